// SPDX-License-Identifier: MIT
// Reading a QLockFile's owner without Qt.
#include "files/worksheet_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

#include "files/fd_io.h"
#include "files/text_file.h"

namespace tallybook {

std::string WorksheetLockPath(const std::string& worksheetPath) {
  std::size_t slash = worksheetPath.rfind('/');
  std::string folder =
      slash == std::string::npos ? std::string() : worksheetPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? worksheetPath : worksheetPath.substr(slash + 1);
  return folder + "." + base + ".lock";
}

bool IsWorksheetLockHeld(const std::string& lockPath) {
  int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::string text;
  int error = ReadAll(fd, text);
  ::close(fd);
  if (error != 0) return false;
  std::vector<std::string_view> lines = SplitLineViews(text);
  long long pid = 0;
  std::string_view first = lines[0];
  auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), pid);
  if (ec != std::errc() || end != first.data() + first.size() || pid <= 0) return false;
  if (lines.size() > 2 && !lines[2].empty()) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && lines[2] != std::string_view(host)) {
      return true;
    }
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace tallybook
