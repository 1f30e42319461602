// SPDX-License-Identifier: MIT
// TOutputBuffer: chunked writing to a file descriptor.
#include "cli/output_buffer.h"

#include <unistd.h>

#include <system_error>

#include "files/fd_io.h"

namespace tallybook {

TOutputBuffer::TOutputBuffer(int fd) : fd_(fd) {
  // Pending text stays below kFlushAt between calls, so at most 262143 bytes plus a text of up to
  // 4096 fit without reallocating.
  buffer_.reserve(kFlushAt + 4096);
}

void TOutputBuffer::Flush() {
  if (buffer_.empty()) return;
  int error = WriteAll(fd_, buffer_);
  // Emptied before the error check, so a Flush after a failed one does not send the same bytes
  // again.
  buffer_.clear();
  if (error != 0)
    throw std::system_error(error, std::generic_category(), "cannot write the output");
}

void TOutputBuffer::WriteDirectly(std::string_view text) {
  if (int error = WriteAll(fd_, text); error != 0)
    throw std::system_error(error, std::generic_category(), "cannot write the output");
}

}  // namespace tallybook
