// SPDX-License-Identifier: MIT
// The worksheet lock on Windows: an exclusive LockFileEx on the lock file beside the worksheet.
// The save replaces the worksheet file itself (ReplaceFileW), so the lock lives on a file the
// save never touches; the system drops it, and the file, when the last handle closes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "files/file_error.h"
#include "files/file_save.h"
#include "files/windows/wide_text.h"
#include "files/worksheet_lock.h"

namespace tallybook {

std::string WorksheetLockPath(const std::string& worksheetPath) {
  const std::size_t end = worksheetPath.find_last_of("\\/:");
  const std::string folder =
      end == std::string::npos ? std::string() : worksheetPath.substr(0, end + 1);
  const std::string base = end == std::string::npos ? worksheetPath : worksheetPath.substr(end + 1);
  return folder + "." + base + ".lock";
}

TWorksheetLock::~TWorksheetLock() {
  Release();
}

TWorksheetLock::TState TWorksheetLock::Take(const std::string& path) {
  Release();
  problem_.clear();
  target_ = ResolveSaveTarget(path);
  const std::string lockPath = WorksheetLockPath(target_);
  HANDLE file =
      CreateFileW(WideFromUtf8(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    problem_ = "Cannot lock \"" + lockPath + "\" (error " + std::to_string(GetLastError()) + ")";
    return TState::Unavailable;
  }
  OVERLAPPED at{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return TState::Held;
    problem_ = "Cannot lock \"" + lockPath + "\" (error " + std::to_string(error) + ")";
    return TState::Unavailable;
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
  if (fd_ < 0) {
    CloseHandle(file);
    problem_ = "Cannot lock \"" + lockPath + "\"";
    return TState::Unavailable;
  }
  onName_ = true;
  return TState::Taken;
}

void TWorksheetLock::Release() {
  if (fd_ < 0) return;
  // Closing the handle drops its lock.
  _close(fd_);
  fd_ = -1;
  onName_ = false;
}

pid_t TWorksheetLock::Holder(const std::string& /*path*/) {
  return 0;  // Windows names no holder of a byte-range lock
}

bool IsWorksheetLockHeld(const std::string& path) {
  TWorksheetLock probe;
  return probe.Take(path) == TWorksheetLock::TState::Held;
}

}  // namespace tallybook
