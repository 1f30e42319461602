// SPDX-License-Identifier: MIT
// Launchers: freedesktop .desktop files that start a program with the argument "/starup".
#include "platform/shortcut.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/fd_io.h"

namespace tallybook {

std::string EscapeDesktopString(std::string_view value) {
  std::string escaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case ' ':
        escaped += (i == 0 || i + 1 == value.size()) ? "\\s" : " ";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return EscapeDesktopString(quoted);
}

std::string ShortcutFileName(std::string_view folder, std::string_view linkName) {
  if (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string name(folder);
  name += '/';
  name += linkName;
  name += ".desktop";
  return name;
}

std::string ShortcutWorkingDirectory(std::string_view target) {
  std::size_t slash = target.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(target.substr(0, slash == 0 ? 1 : slash));
}

std::string DesktopEntryText(std::string_view target, std::string_view linkName) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeDesktopString(linkName) + "\n";
  // "/starup" (sic): the launchers' fixed start argument, spelled so on purpose as it always was.
  text += "Exec=" + QuoteExecArgument(target) + " /starup\n";
  std::string path = ShortcutWorkingDirectory(target);
  if (!path.empty()) text += "Path=" + EscapeDesktopString(path) + "\n";
  return text;
}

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
