// SPDX-License-Identifier: MIT
// Descriptor I/O with EINTR and partial transfers handled in one place.
#include "files/fd_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tallybook {

int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so p and left move on by n: of 10 bytes with 4
    // taken, the next call offers the last 6.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteSyncClose(int fd, std::string_view bytes) {
  int error = WriteAll(fd, bytes);
#ifdef _WIN32
  if (error == 0 && ::_commit(fd) != 0) error = errno;  // FlushFileBuffers on the handle
#else
  // Skipped after a failed write, so the first errno is the one returned.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
#endif
  // Closing happens even after a failure, but its errno counts only when nothing failed earlier.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

ssize_t ReadSome(int fd, char* into, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int ReadAll(int fd, std::string& bytes) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // Only a hint that saves regrowth: the loop below reads to the end whatever size fstat gave.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(st.st_size));
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    // What was read before the failure stays appended to bytes.
    if (n < 0) return errno;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace tallybook
