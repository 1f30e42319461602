// SPDX-License-Identifier: MIT
// Inputs for holding a hand-written scanner to the pattern it stands for: the lines of the fuzz
// seeds, and seeded random lines made of the pieces where scanners and patterns could part.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_files.h"

namespace tallybook::test {

// Every line of every seed in the fuzz corpus (TALLYBOOK_FUZZ_CORPUS), cut at LF only, so
// CR and bad bytes stay in.
inline std::vector<std::string> CorpusLines() {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(TALLYBOOK_FUZZ_CORPUS)) {
    const std::string bytes = ReadBytes(entry.path());
    std::size_t start = 0;
    while (start <= bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
  }
  EXPECT_GT(lines.size(), 100u) << "the fuzz corpus seems missing: " << TALLYBOOK_FUZZ_CORPUS;
  return lines;
}

// As many lines as count asks, of up to 24 pieces each; the same for a seed on every platform.
inline std::vector<std::string> RandomLines(std::uint32_t seed, int count) {
  using namespace std::string_view_literals;
  // Pieces of the language, then where a scanner could part from its pattern: mu and the micro
  // sign, characters of three and four bytes, the answer mark, line breaks, NUL, a cut
  // ideographic space, lone lead and continuation bytes, an overlong form, a surrogate and a
  // value above U+10FFFF.
  // clang-format off
  static const std::string_view kPieces[] = {
      "0", "1", "5", "9", "12", ".", "+", "-", "E", "e", "Y", "Z", "P", "T", "G", "M", "k", "h",
      "d", "a", "da", "c", "m", "n", "p", "f", "z", "y", "K", "x", "_", "A", "q9", "(", ")",
      "[", "]", "[m]", "[\u03A9]", ",", "@", "*", "/", "\\", "$", "^", ";", "=", " ", "\t",
      "\u3000", "\u03BC", "\u00B5", "\u6F22", "\uFF1D", "\uFF15", "\U0001F600", "\t\uFF1D ",
      "\n", "\r", "\0"sv, "\xE3\x80", "\xCE", "\xBC", "\xE0", "\xC3", "\xFF", "\xC0\x80",
      "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x9F\xBF"};
  // clang-format on
  constexpr std::size_t kCount = sizeof kPieces / sizeof kPieces[0];
  std::mt19937 random(seed);  // its sequence is fixed by the standard; distributions are not
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string line;
    const std::uint32_t pieces = random() % 25;
    for (std::uint32_t k = 0; k < pieces; ++k) line += kPieces[random() % kCount];
    lines.push_back(std::move(line));
  }
  return lines;
}

// The corpus lines followed by the random ones.
inline std::vector<std::string> ScanInputs(std::uint32_t seed, int randomCount) {
  std::vector<std::string> lines = CorpusLines();
  for (std::string& line : RandomLines(seed, randomCount)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace tallybook::test
