// SPDX-License-Identifier: MIT
// Included before every source of the files library and tallybook-calc on Windows: the
// descriptor flags of their POSIX calls mean binary, not inherited, as they do on Linux (text mode
// would turn LF into CR LF, CR LF into LF and stop at Ctrl+Z).
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC (O_NOINHERIT | O_BINARY)
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

// Windows knows no symbolic links in these calls: a name's state is its file's.
inline int lstat(const char* path, struct stat* state) {
  return stat(path, state);
}
