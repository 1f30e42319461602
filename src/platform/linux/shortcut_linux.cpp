// SPDX-License-Identifier: MIT
// Writing a launcher file into a folder.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "files/fd_io.h"
#include "platform/shortcut.h"

namespace tallybook {

namespace {

// The message names the folder, so the user sees which one is missing or not writable.
[[noreturn]] void RaiseSystemError(int error, const std::string& folder) {
  throw std::system_error(error, std::generic_category(), folder.empty() ? "(no folder)" : folder);
}

}  // namespace

void CreateShortcut(const std::string& target, const std::string& folder,
                    const std::string& linkName) {
  if (folder.empty()) RaiseSystemError(ENOENT, folder);
  const std::string fileName = ShortcutFileName(folder, linkName);
  const std::string text = DesktopEntryText(target, linkName);
  // Executable like other launchers, so desktops run it without asking whether to trust it.
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) RaiseSystemError(errno, folder);
  if (int error = WriteAll(fd, text); error != 0) {
    ::close(fd);
    RaiseSystemError(error, folder);
  }
  if (::close(fd) != 0) RaiseSystemError(errno, folder);
}

}  // namespace tallybook
