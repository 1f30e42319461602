// SPDX-License-Identifier: MIT
// Reading a QLockFile's owner without Qt, on Windows: the process is asked for by its id.
#include <windows.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "files/worksheet_lock.h"

namespace tallybook {

std::string WorksheetLockPath(const std::string& worksheetPath) {
  const std::size_t end = worksheetPath.find_last_of("\\/:");
  const std::string folder =
      end == std::string::npos ? std::string() : worksheetPath.substr(0, end + 1);
  const std::string base = end == std::string::npos ? worksheetPath : worksheetPath.substr(end + 1);
  return folder + "." + base + ".lock";
}

bool IsWorksheetLockHeld(const std::string& lockPath) {
  std::string text;
  try {
    text = ReadFileBytes(lockPath);
  } catch (const EFileError&) {
    return false;
  }
  std::vector<std::string_view> lines = SplitLineViews(text);
  unsigned long pid = 0;
  std::string_view first = lines[0];
  auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), pid);
  if (ec != std::errc() || end != first.data() + first.size() || pid == 0) return false;
  // A process id means nothing on another machine, so a different host name in the third line
  // counts as held unasked.
  if (lines.size() > 2 && !lines[2].empty()) {
    char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof host;
    if (GetComputerNameA(host, &size) && lines[2] != std::string_view(host, size)) return true;
  }
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // Access denied still proves that the process exists.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool alive = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

}  // namespace tallybook
