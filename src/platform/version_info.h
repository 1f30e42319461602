// SPDX-License-Identifier: MIT
// Version blocks: the string values a file carries about itself, looked up by key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallybook {

// A version block: a translation table and string values by query path. Each translation is
// language | (code page << 16); the executable's own block has the single entry 0x04E40409.
struct TVersionBlock {
  std::vector<std::uint32_t> Translations;
  std::vector<std::pair<std::string, std::string>> Strings;  // query path, value
};

// The fourteen key names a block may be asked for: the twelve standard ones, then
// "DeveropEnvironment" (misspelled as the blocks store it) and "Thanks".
inline constexpr std::array<std::string_view, 14> VersionKeyNames = {
    "Comments",       "CompanyName",     "FileDescription",    "FileVersion",  "InternalName",
    "LegalCopyright", "LegalTrademarks", "OriginalFilename",   "PrivateBuild", "ProductName",
    "ProductVersion", "SpecialBuild",    "DeveropEnvironment", "Thanks"};

// The value stored under an exact query path, or nothing.
std::optional<std::string> QueryVersionValue(const TVersionBlock& block, std::string_view path);

// "\StringFileInfo\" + four upper-case hex digits of the language, four of the code page, "\" +
// key: "\StringFileInfo\040904E4\FileVersion" for translation 0x04E40409.
std::string VersionQueryPath(std::uint32_t translation, std::string_view key);

// The key's value under the block's first translation only, cut at its first NUL and trimmed of
// characters of code 32 or below at both ends; empty when anything is missing.
std::string GetVersionValue(std::string_view key, const TVersionBlock& block);

// Serialized form (see version_block_data.h); decoding rejects every malformed or truncated
// input and ignores bytes after a complete block.
std::string EncodeVersionBlock(const TVersionBlock& block);
std::optional<TVersionBlock> DecodeVersionBlock(std::string_view bytes);

// The version block of an ELF file, from its ".tallybook_ver" section; nothing when the file
// cannot be read, is no ELF file, or has no well-formed block. On Windows the file's VERSIONINFO
// resource: its translation table and, under each translation, the VersionKeyNames it holds.
std::optional<TVersionBlock> ReadVersionBlock(const std::string& fileName);

// GetVersionValue over the named file's block; empty in every failure case, never throws.
std::string GetVersionValue(std::string_view key, const std::string& fileName);

// The running executable's full path (/proc/self/exe; GetModuleFileNameW), or empty.
std::string ExecutablePath();

}  // namespace tallybook
