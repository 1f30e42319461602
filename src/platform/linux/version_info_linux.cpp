// SPDX-License-Identifier: MIT
// The running executable's path and the version block in an ELF file's own section.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "platform/version_block_data.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

constexpr std::uint64_t kMaxVersionSection = 1 << 20;

// Random access into an ELF file of either class and byte order; every read is bounds-checked.
class TElfFile {
 public:
  explicit TElfFile(const std::string& fileName) : in_(fileName, std::ios::binary) {
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    std::streamoff end = in_.tellg();
    if (end < 0) return;
    size_ = static_cast<std::uint64_t>(end);
    unsigned char ident[16];
    if (!Read(0, ident, sizeof ident)) return;
    if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return;
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return;
    wide_ = ident[4] == 2;
    bigEndian_ = ident[5] == 2;
    valid_ = true;
  }

  std::optional<std::string> Section(std::string_view name) {
    if (!valid_) return std::nullopt;
    std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!Field(wide_ ? 0x28 : 0x20, wide_ ? 8 : 4, shoff) ||
        !Field(wide_ ? 0x3A : 0x2E, 2, shentsize) || !Field(wide_ ? 0x3C : 0x30, 2, shnum) ||
        !Field(wide_ ? 0x3E : 0x32, 2, shstrndx))
      return std::nullopt;
    if (shoff == 0 || shentsize < (wide_ ? 64u : 40u)) return std::nullopt;
    THeader first;
    if (!Header(shoff, 0, shentsize, first)) return std::nullopt;
    if (shnum == 0) shnum = first.Size;  // more than 0xFF00 sections
    if (shstrndx == 0xFFFF) shstrndx = first.Link;
    if (shnum > size_ / shentsize || shstrndx >= shnum) return std::nullopt;
    THeader names;
    if (!Header(shoff, shstrndx, shentsize, names)) return std::nullopt;
    for (std::uint64_t index = 0; index < shnum; ++index) {
      THeader header;
      if (!Header(shoff, index, shentsize, header)) return std::nullopt;
      if (header.Name >= names.Size || names.Size - header.Name < name.size() + 1) continue;
      std::string found(name.size() + 1, '\0');
      if (!Read(names.Offset + header.Name, found.data(), found.size())) continue;
      if (std::string_view(found).substr(0, name.size()) != name || found.back() != '\0') continue;
      constexpr std::uint64_t kNoBits = 8;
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
    if (index > (std::numeric_limits<std::uint64_t>::max() - shoff) / entsize) return false;
    std::uint64_t at = shoff + index * entsize;
    const int word = wide_ ? 8 : 4;
    return Field(at, 4, header.Name) && Field(at + 4, 4, header.Type) &&
           Field(at + (wide_ ? 0x18 : 0x10), word, header.Offset) &&
           Field(at + (wide_ ? 0x20 : 0x14), word, header.Size) &&
           Field(at + (wide_ ? 0x28 : 0x18), 4, header.Link);
  }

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
    if (at > size_ || count > size_ - at) return false;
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

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace tallybook
