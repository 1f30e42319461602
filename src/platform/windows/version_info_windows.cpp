// SPDX-License-Identifier: MIT
// The running executable's path and a file's VERSIONINFO resource, read with version.dll.
#include <windows.h>

#include <string>
#include <vector>

#include "files/notebook_files.h"
#include "files/windows/wide_text.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

// The string value under a query path, cut at its reported length; nothing when absent.
std::optional<std::string> QueryString(const std::vector<unsigned char>& data,
                                       const std::string& path) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring widePath = WideFromUtf8(path);
  if (!VerQueryValueW(data.data(), widePath.c_str(), &value, &length) || value == nullptr) {
    return std::nullopt;
  }
  return Utf8FromWide(std::wstring_view(static_cast<const wchar_t*>(value), length));
}

}  // namespace

// The resource cannot be enumerated, so the block holds the known keys under every translation.
std::optional<TVersionBlock> ReadVersionBlock(const std::string& fileName) {
  try {
    const std::wstring wideName = WideFromUtf8(fileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(wideName.c_str(), &handle);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(wideName.c_str(), 0, size, data.data())) return std::nullopt;
    TVersionBlock block;
    void* table = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &table, &length) &&
        table != nullptr) {
      // Each entry: the language in the low word, the code page in the high word.
      const auto* entries = static_cast<const DWORD*>(table);
      block.Translations.assign(entries, entries + length / sizeof(DWORD));
    }
    for (std::uint32_t translation : block.Translations) {
      for (std::string_view key : VersionKeyNames) {
        const std::string path = VersionQueryPath(translation, key);
        if (std::optional<std::string> value = QueryString(data, path)) {
          block.Strings.emplace_back(path, std::move(*value));
        }
      }
    }
    return block;
  } catch (...) {
    return std::nullopt;
  }
}

std::string ExecutablePath() {
  return RunningProgramPath();
}

}  // namespace tallybook
