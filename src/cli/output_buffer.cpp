// SPDX-License-Identifier: MIT
// TOutputBuffer: chunked writing to a file descriptor.
#include "cli/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/values.h"

namespace tallybook {

// Write appends before it tests the size, so the buffer can pass kFlushAt by one piece; the extra
// 4096 bytes take a piece up to that length without reallocating.
TOutputBuffer::TOutputBuffer(int fd) : fd_(fd) {
  buffer_.reserve(kFlushAt + 4096);
}

void TOutputBuffer::Flush() {
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since the calls that follow may change errno.
      int error = errno;
      buffer_.clear();
      throw EEngineError(std::string("cannot write the output: ") + std::strerror(error));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

}  // namespace tallybook
