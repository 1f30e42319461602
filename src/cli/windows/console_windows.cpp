// SPDX-License-Identifier: MIT
// Console code pages and descriptor modes.
#include "cli/windows/console_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tallybook {

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
}

}  // namespace tallybook
