// SPDX-License-Identifier: MIT
// The notebook's predefinitions on Windows: beside its executable, else in the user's roaming
// application data (%APPDATA%\Tallybook), as the notebook finds them.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "files/notebook_files.h"
#include "files/windows/wide_text.h"

namespace tallybook {

namespace {

bool Exists(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder's access rules, not its read-only flag, decide: a file made there tells.
bool FolderWritable(const std::string& folder) {
  const std::wstring probe =
      WideFromUtf8(folder + "\\.tallybook-probe-" + std::to_string(GetCurrentProcessId()));
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

std::string NotebookDefinitionsFor(std::string_view programPath, const char* /*xdgDataHome*/,
                                   const char* /*home*/) {
  const std::size_t end = programPath.find_last_of("\\/");
  const std::string folder(end == std::string_view::npos ? "." : programPath.substr(0, end));
  const char* appData = std::getenv("APPDATA");
  const std::string dataFolder = appData != nullptr && appData[0] != '\0'
                                     ? std::string(appData) + "\\Tallybook"
                                     : std::string();
  return ResolveNotebookDefinitions(folder, dataFolder, FolderWritable(folder),
                                    Exists(folder + "\\tallybook.txt"),
                                    Exists(folder + "\\tallybook.def"));
}

std::string RunningProgramPath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return Utf8FromWide(std::wstring_view(buffer.data(), length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tallybook
