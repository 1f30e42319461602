// SPDX-License-Identifier: MIT
// Version lookup over a block, the block's serialized form and its ELF section reader.
#include "platform/version_info.h"

#include <cstdio>
#include <fstream>
#include <limits>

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

namespace {

// Upper limit of 1,048,576 bytes for the section, so a header's size field cannot demand a larger
// buffer.
constexpr std::uint64_t kMaxVersionSection = 1 << 20;

// Random access into an ELF file of either class and byte order; every read is bounds-checked.
class TElfFile {
 public:
  // Determines the file size, word width and byte order. Each early return leaves valid_ false,
  // and Section then answers with nothing.
  explicit TElfFile(const std::string& fileName) : in_(fileName, std::ios::binary) {
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    std::streamoff end = in_.tellg();
    if (end < 0) return;
    // Must be set before the first Read, which measures its range against size_ and would refuse
    // everything while that is 0.
    size_ = static_cast<std::uint64_t>(end);
    unsigned char ident[16];
    if (!Read(0, ident, sizeof ident)) return;
    if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return;
    // ident[4] is the ELF class, 1 for 32-bit and 2 for 64-bit; ident[5] is the byte order, 1 for
    // little and 2 for big.
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return;
    wide_ = ident[4] == 2;
    bigEndian_ = ident[5] == 2;
    valid_ = true;
  }

  // Reads the section table's position from the file header, loads the header of the section name
  // table, then compares each section's name until one matches and returns a copy of its bytes.
  std::optional<std::string> Section(std::string_view name) {
    if (!valid_) return std::nullopt;
    std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!Field(wide_ ? 0x28 : 0x20, wide_ ? 8 : 4, shoff) ||
        !Field(wide_ ? 0x3A : 0x2E, 2, shentsize) || !Field(wide_ ? 0x3C : 0x30, 2, shnum) ||
        !Field(wide_ ? 0x3E : 0x32, 2, shstrndx))
      return std::nullopt;
    // The minimum entry size also guarantees a non-zero divisor for the divisions below and in
    // Header.
    if (shoff == 0 || shentsize < (wide_ ? 64u : 40u)) return std::nullopt;
    THeader first;
    if (!Header(shoff, 0, shentsize, first)) return std::nullopt;
    // ELF keeps a section count or name table index that does not fit its 16-bit field in section
    // header 0, as that header's size and link.
    if (shnum == 0) shnum = first.Size;  // more than 0xFF00 sections
    if (shstrndx == 0xFFFF) shstrndx = first.Link;
    // A table with more entries than the file has room for is rejected, which also bounds the loop
    // below.
    if (shnum > size_ / shentsize || shstrndx >= shnum) return std::nullopt;
    THeader names;
    if (!Header(shoff, shstrndx, shentsize, names)) return std::nullopt;
    for (std::uint64_t index = 0; index < shnum; ++index) {
      THeader header;
      if (!Header(shoff, index, shentsize, header)) return std::nullopt;
      // The first test must precede the subtraction, which would otherwise wrap. A name without
      // room for itself and its closing NUL cannot match.
      if (header.Name >= names.Size || names.Size - header.Name < name.size() + 1) continue;
      std::string found(name.size() + 1, '\0');
      if (!Read(names.Offset + header.Name, found.data(), found.size())) continue;
      // The NUL is compared too, so a longer name that starts with the wanted one does not match.
      if (std::string_view(found).substr(0, name.size()) != name || found.back() != '\0') continue;
      constexpr std::uint64_t kNoBits = 8;
      // A section of type 8 occupies no bytes in the file. The search ends here and does not try a
      // later section of the same name.
      if (header.Type == kNoBits || header.Size > kMaxVersionSection) return std::nullopt;
      std::string bytes(header.Size, '\0');
      if (!Read(header.Offset, bytes.data(), bytes.size())) return std::nullopt;
      return bytes;
    }
    return std::nullopt;
  }

 private:
  struct THeader {
    std::uint64_t Name = 0, Type = 0, Offset = 0, Size = 0, Link = 0;
  };

  bool Header(std::uint64_t shoff, std::uint64_t index, std::uint64_t entsize, THeader& header) {
    // Rules out wrap-around in shoff + index * entsize before the sum is formed.
    if (index > (std::numeric_limits<std::uint64_t>::max() - shoff) / entsize) return false;
    std::uint64_t at = shoff + index * entsize;
    const int word = wide_ ? 8 : 4;
    // The && order matters: the first Field fails if at lies past the end of the file, so the
    // larger offsets are added only to a position inside it.
    return Field(at, 4, header.Name) && Field(at + 4, 4, header.Type) &&
           Field(at + (wide_ ? 0x18 : 0x10), word, header.Offset) &&
           Field(at + (wide_ ? 0x20 : 0x14), word, header.Size) &&
           Field(at + (wide_ ? 0x28 : 0x18), 4, header.Link);
  }

  // Reads an unsigned integer of at most 8 bytes in the file's byte order. The most significant
  // byte is taken first, which is the last one in a little-endian file.
  bool Field(std::uint64_t at, int width, std::uint64_t& value) {
    unsigned char bytes[8];
    if (!Read(at, bytes, width)) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
      value = (value << 8) | bytes[bigEndian_ ? i : width - 1 - i];
    }
    return true;
  }

  bool Read(std::uint64_t at, void* into, std::uint64_t count) {
    // Written as a subtraction because at + count could wrap and slip past the limit.
    if (at > size_ || count > size_ - at) return false;
    // An earlier short read leaves error flags on the stream that would make the following seek
    // and read fail.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
    return in_.gcount() == static_cast<std::streamsize>(count);
  }

  std::ifstream in_;
  std::uint64_t size_ = 0;
  bool wide_ = false;
  bool bigEndian_ = false;
  bool valid_ = false;
};

}  // namespace

std::optional<TVersionBlock> ReadVersionBlock(const std::string& fileName) {
  try {
    TElfFile file(fileName);
    std::optional<std::string> section = file.Section(kVersionSectionName);
    if (!section) return std::nullopt;
    return DecodeVersionBlock(*section);
  } catch (...) {
    return std::nullopt;
  }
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
