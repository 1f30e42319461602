// SPDX-License-Identifier: MIT
// Saving on Windows: the whole text goes to a temporary file beside the target, is flushed to
// disk, and replaces the target in one step (ReplaceFileW keeps its attributes and security; a new
// file is moved in with MoveFileExW). Names are UTF-16.
#include <windows.h>

#include <atomic>
#include <charconv>
#include <ctime>
#include <string>

#include "files/file_save.h"
#include "files/windows/file_windows.h"
#include "files/windows/wide_text.h"

namespace tallybook {

namespace {

std::atomic<unsigned> tempCounter{0};

struct TPathParts {
  std::string Folder;  // with its final separator; "" for a bare name
  std::string Base;
};

TPathParts SplitPath(const std::string& path) {
  const std::size_t end = path.find_last_of("\\/:");
  if (end == std::string::npos) return {"", path};
  return {path.substr(0, end + 1), path.substr(end + 1)};
}

std::string TempPrefix(const TPathParts& parts) {
  return "." + parts.Base + ".tmp-";
}

// Writes every byte to a new file and flushes it to the disk; false with the error code.
DWORD WriteNewFile(const std::wstring& name, std::string_view bytes) {
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD error = 0;
  while (!bytes.empty() && error == 0) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = GetLastError();
    } else {
      bytes.remove_prefix(written);
    }
  }
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error != 0) DeleteFileW(name.c_str());
  return error;
}

// The full path with backslashes: Win32 takes "/" and relative names, but ReplaceFileW under Wine
// takes neither.
std::wstring NativeName(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  if (name.empty() || name.starts_with(L"\\\\?\\")) return name;
  const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return name;
  full.resize(length);
  return full;
}

bool ProcessIsGone(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool exited = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return exited;
}

}  // namespace

// Windows users rarely meet symbolic links, and ReplaceFileW replaces a link itself: the path is
// the target.
std::string ResolveSaveTarget(const std::string& path) {
  return path;
}

void CreatePrivateFolders(const std::string& path) {
  std::string prefix;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '\\' && path[at] != '/') continue;
    prefix = path.substr(0, at);
    // "C:" and "" (before a leading separator) are no folders to create.
    if (prefix.empty() || prefix.back() == ':' || prefix == "\\" || prefix == "\\\\") continue;
    const std::wstring name = WideFromUtf8(prefix);
    if (CreateDirectoryW(name.c_str(), nullptr)) continue;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) {
      throw EFileError(WindowsError("Cannot create folder", prefix, error));
    }
  }
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    throw EFileError(WindowsError("Cannot use folder", path, GetLastError()));
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw EFileError(WindowsError("Cannot use folder", path, ERROR_DIRECTORY));
  }
}

void CheckRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw EFileError("\"" + path + "\": not a regular file but a folder");
  }
  if (attributes & FILE_ATTRIBUTE_DEVICE) {
    throw EFileError("\"" + path + "\": not a regular file but a device");
  }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& /*safetyFolder*/) {
  const std::wstring target = NativeName(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw EFileError(WindowsError("Cannot write", path, ERROR_DIRECTORY));
  }
  CheckRegularFile(path);
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
    throw EFileError("Cannot write \"" + path + "\": the file is read-only");
  }
  const TPathParts parts = SplitPath(path);
  std::wstring temp;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    temp = NativeName(parts.Folder + TempPrefix(parts) + std::to_string(GetCurrentProcessId()) +
                      "-" + std::to_string(tempCounter++));
    error = WriteNewFile(temp, bytes);
  }
  if (error != 0) throw EFileError(WindowsError("Cannot write", path, error));
  bool replaced = false;
  if (exists) {
    // ReplaceFileW is to carry them over, but not every implementation does (Wine's does not);
    // set here they also survive the MoveFileExW fallback.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes & kKept) SetFileAttributesW(temp.c_str(), attributes & kKept);
    replaced = ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                            nullptr, nullptr);
    error = replaced ? 0 : GetLastError();
  }
  // A new file, or a file system where ReplaceFileW cannot work (it leaves both files then).
  if (!replaced && (!exists || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                    error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_NOT_SUPPORTED ||
                    error == ERROR_INVALID_PARAMETER)) {
    replaced = MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    error = replaced ? 0 : GetLastError();
  }
  if (!replaced) {
    DeleteFileW(temp.c_str());
    throw EFileError(WindowsError("Cannot write", path, error));
  }
}

std::string WriteRecoveryCopy(const std::string& folder, std::string_view bytes) {
  CreatePrivateFolders(folder);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const bool separated = folder.ends_with('\\') || folder.ends_with('/');
  const std::string stem = (separated ? folder : folder + "\\") + "tallybook-recovery-" + stamp;
  std::string path;
  DWORD error = ERROR_FILE_EXISTS;
  for (int n = 1; n <= 1000 && error == ERROR_FILE_EXISTS; ++n) {
    path = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
    error = WriteNewFile(WideFromUtf8(path), bytes);
  }
  if (error != 0) throw EFileError(WindowsError("Cannot write", path, error));
  return path;
}

int RemoveStaleTempFiles(const std::string& path) {
  const TPathParts parts = SplitPath(path);
  const std::string prefix = TempPrefix(parts);
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = WideFromUtf8(parts.Folder + prefix + "*");
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Utf8FromWide(found.cFileName);
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    unsigned long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid == 0 || end == rest.data() + rest.size() || *end != '-') continue;
    if (pid == GetCurrentProcessId() || !ProcessIsGone(pid)) continue;
    if (DeleteFileW(WideFromUtf8(parts.Folder + name).c_str())) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

}  // namespace tallybook
