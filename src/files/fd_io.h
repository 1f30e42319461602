// SPDX-License-Identifier: MIT
// Reading and writing whole buffers on a file descriptor, retrying after a signal interrupts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tallybook {

// Writes every byte; returns 0, or the errno of the write that failed (a partial write is
// continued, EINTR retried).
[[nodiscard]] int WriteAll(int fd, std::string_view bytes);

// WriteAll, then fsync and close (always closed); returns 0 or the first errno.
[[nodiscard]] int WriteSyncClose(int fd, std::string_view bytes);

// One read of at most size bytes, retried after EINTR: the count read, 0 at the end, or -1 with
// errno set.
[[nodiscard]] ssize_t ReadSome(int fd, char* into, std::size_t size);

// Appends everything up to the end of the input to bytes; returns 0 or the errno of the failure.
[[nodiscard]] int ReadAll(int fd, std::string& bytes);

}  // namespace tallybook
