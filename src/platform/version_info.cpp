// SPDX-License-Identifier: MIT
// Version lookup over a block and the block's serialized form.
#include "platform/version_info.h"

#include <cstdio>

#include "platform/version_block_data.h"

namespace tallybook {

// Finds version strings in a block and moves blocks between memory, bytes and ELF files. For a
// file, control runs from GetVersionValue to ReadVersionBlock, where TElfFile copies out the named
// section and DecodeVersionBlock parses it through TBlockReader; the lookup then builds a query
// path from the first translation and searches the strings. Each stage hands failure on as an
// empty optional, which the outermost call turns into an empty string. Lengths and offsets taken
// from the input are compared with the bytes at hand before they are used.
std::optional<std::string> QueryVersionValue(const TVersionBlock& block, std::string_view path) {
  for (const auto& [entryPath, value] : block.Strings) {
    // The first match wins when a path occurs twice, and the value is returned as a copy.
    if (entryPath == path) return value;
  }
  return std::nullopt;
}

std::string VersionQueryPath(std::uint32_t translation, std::string_view key) {
  char digits[9];
  // The low half, the language, is printed first: 0x04E40409 becomes "040904E4". Eight digits and
  // the closing NUL fill the array exactly.
  std::snprintf(digits, sizeof digits, "%04X%04X", static_cast<unsigned>(translation & 0xFFFFu),
                static_cast<unsigned>(translation >> 16));
  std::string path = "\\StringFileInfo\\";
  path += digits;
  path += '\\';
  path += key;
  return path;
}

std::string GetVersionValue(std::string_view key, const TVersionBlock& block) {
  if (block.Translations.empty()) return {};
  std::optional<std::string> value =
      QueryVersionValue(block, VersionQueryPath(block.Translations.front(), key));
  if (!value || value->empty()) return {};
  std::string_view text(*value);
  // Without a NUL, find gives npos and the whole text stays. The view points into value, so the
  // result has to be copied out before value goes away.
  text = text.substr(0, text.find('\0'));
  // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
  // negative and get trimmed as blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string EncodeVersionBlock(const TVersionBlock& block) {
  std::vector<TVersionBlockString> strings;
  strings.reserve(block.Strings.size());
  // These entries are views into the block's own strings, which stay in place until the bytes are
  // written.
  for (const auto& [path, value] : block.Strings) strings.push_back({path, value});
  std::string bytes;
  // Using the same writer as the compile-time encoder keeps both serialized forms identical.
  WriteVersionBlock([&bytes](unsigned char byte) { bytes.push_back(static_cast<char>(byte)); },
                    block.Translations, strings);
  return bytes;
}

namespace {

// Reads the serialized block front to back; every read checks the remaining length.
class TBlockReader {
 public:
  explicit TBlockReader(std::string_view bytes) : rest_(bytes) {}

  bool U32(std::uint32_t& value) {
    if (rest_.size() < 4) return false;
    value = 0;
    // The loop starts at the last byte because the integers are little-endian: 09 04 E4 04 reads
    // as 0x04E40409.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(rest_[i]);
    rest_.remove_prefix(4);
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t size = 0;
    // The length prefix is already consumed when the second check fails, so a reader that has
    // returned false must not be used further; DecodeVersionBlock gives up at the first failure.
    if (!U32(size) || rest_.size() < size) return false;
    text.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool Magic() {
    // On input shorter than the magic, substr yields what there is and the comparison fails, so no
    // separate length check is needed.
    if (rest_.substr(0, kVersionBlockMagic.size()) != kVersionBlockMagic) return false;
    rest_.remove_prefix(kVersionBlockMagic.size());
    return true;
  }
  std::size_t Remaining() const { return rest_.size(); }

 private:
  // Only a view: the bytes given to the constructor must outlive the reader.
  std::string_view rest_;
};

}  // namespace

std::optional<TVersionBlock> DecodeVersionBlock(std::string_view bytes) {
  TBlockReader reader(bytes);
  std::uint32_t format = 0, count = 0;
  if (!reader.Magic() || !reader.U32(format) || format != kVersionBlockFormat) return std::nullopt;
  TVersionBlock block;
  // Counts are checked against the bytes left so a corrupt count cannot demand a huge vector.
  if (!reader.U32(count) || count > reader.Remaining() / 4) return std::nullopt;
  block.Translations.resize(count);
  for (std::uint32_t& translation : block.Translations) {
    if (!reader.U32(translation)) return std::nullopt;
  }
  // A string entry takes at least 8 bytes, two length words with empty texts, so 24 remaining
  // bytes allow a count of at most 3.
  if (!reader.U32(count) || count > reader.Remaining() / 8) return std::nullopt;
  block.Strings.resize(count);
  for (auto& [path, value] : block.Strings) {
    if (!reader.Text(path) || !reader.Text(value)) return std::nullopt;
  }
  return block;
}

std::string GetVersionValue(std::string_view key, const std::string& fileName) {
  // ReadVersionBlock handles its own exceptions; this block also covers the lookup and its string
  // allocations.
  try {
    std::optional<TVersionBlock> block = ReadVersionBlock(fileName);
    return block ? GetVersionValue(key, *block) : std::string();
  } catch (...) {
    return {};
  }
}

}  // namespace tallybook
