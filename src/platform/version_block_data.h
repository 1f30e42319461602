// SPDX-License-Identifier: MIT
// The byte layout of a version block, written at compile time into the executable's own section.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tallybook {

// Name of the ELF section that holds an executable's version block.
inline constexpr std::string_view kVersionSectionName = ".tallybook_ver";
inline constexpr std::string_view kVersionBlockMagic = "TBVB";
inline constexpr std::uint32_t kVersionBlockFormat = 1;

// One string value stored under its full query path, e.g. "\StringFileInfo\040904E4\FileVersion".
struct TVersionBlockString {
  std::string_view Path;
  std::string_view Value;
};

// Layout, all integers 32-bit little-endian: magic "TBVB", format 1, translation count,
// translations, string count, then per string its path length, path, value length, value.
template <class TPut>
constexpr void WriteVersionBlock(TPut&& put, std::span<const std::uint32_t> translations,
                                 std::span<const TVersionBlockString> strings) {
  auto putU32 = [&put](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) put(static_cast<unsigned char>(value >> shift));
  };
  auto putText = [&put, &putU32](std::string_view text) {
    putU32(static_cast<std::uint32_t>(text.size()));
    for (char c : text) put(static_cast<unsigned char>(c));
  };
  for (char c : kVersionBlockMagic) put(static_cast<unsigned char>(c));
  putU32(kVersionBlockFormat);
  putU32(static_cast<std::uint32_t>(translations.size()));
  for (std::uint32_t translation : translations) putU32(translation);
  putU32(static_cast<std::uint32_t>(strings.size()));
  for (const TVersionBlockString& entry : strings) {
    putText(entry.Path);
    putText(entry.Value);
  }
}

constexpr std::size_t EncodedVersionBlockSize(std::span<const std::uint32_t> translations,
                                              std::span<const TVersionBlockString> strings) {
  std::size_t size = 0;
  WriteVersionBlock([&size](unsigned char) { ++size; }, translations, strings);
  return size;
}

template <std::size_t Size>
constexpr std::array<unsigned char, Size> EncodeVersionBlock(
    std::span<const std::uint32_t> translations, std::span<const TVersionBlockString> strings) {
  std::array<unsigned char, Size> bytes{};
  std::size_t at = 0;
  WriteVersionBlock([&bytes, &at](unsigned char byte) { bytes[at++] = byte; }, translations,
                    strings);
  return bytes;
}

}  // namespace tallybook
