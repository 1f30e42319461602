// SPDX-License-Identifier: MIT
// Version lookup over blocks, their serialized form, and the block of real files.
#include "platform/version_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tallybook {
namespace {

using namespace std::string_literals;

// The low half holds the language and the high half the code page, while query paths put the
// language first: 0x04E40409 becomes "040904E4".
constexpr std::uint32_t kUsAnsi = 0x04E40409;    // language 0409, code page 04E4
constexpr std::uint32_t kJapanese = 0x04B00411;  // language 0411, code page 04B0

// Each string sets up one edge of the lookup. The s suffix on "abc \0def" keeps the bytes after
// the NUL, which a plain literal would lose on conversion. "Comment" is stored without a final s
// so that asking for "Comments" must miss.
TVersionBlock SampleBlock() {
  return {{kUsAnsi, kJapanese},
          {{"\\StringFileInfo\\040904E4\\FileVersion", " \t 0.8.9.29\r\n "},
           {"\\StringFileInfo\\040904E4\\Cut", "abc \0def"s},
           {"\\StringFileInfo\\040904E4\\Controls",
            "\x01\x1f"
            "x y\x20\x7f"},
           {"\\StringFileInfo\\040904E4\\Japanese", "計算ノート "},
           {"\\StringFileInfo\\040904E4\\Empty", ""},
           {"\\StringFileInfo\\040904E4\\Blanks", "   "},
           {"\\StringFileInfo\\040904E4\\Comment", ""},
           {"\\StringFileInfo\\041104B0\\OnlySecond", "found"}}};
}

struct TLookupCase {
  const char* Key;
  std::string Expected;
};

class VersionLookup : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(VersionLookup, FirstTranslationTrimmedAndCut) {
  EXPECT_EQ(GetVersionValue(GetParam().Key, SampleBlock()), GetParam().Expected);
}

// The value is cut at the first NUL before it is trimmed; the other way round, "abc \0def" would
// keep its blank. Trimming removes control characters and blanks at both ends, but 0x7F stays and
// so shields the blank before it. Bytes of UTF-8 text must not count as low values, or the
// Japanese name would lose its end.
INSTANTIATE_TEST_SUITE_P(
    Values, VersionLookup,
    ::testing::Values(TLookupCase{"FileVersion", "0.8.9.29"}, TLookupCase{"Cut", "abc"},
                      TLookupCase{"Controls", "x y\x20\x7f"}, TLookupCase{"Japanese", "計算ノート"},
                      TLookupCase{"Empty", ""}, TLookupCase{"Blanks", ""},
                      TLookupCase{"OnlySecond", ""}, TLookupCase{"Comments", ""},
                      TLookupCase{"fileversion", ""}, TLookupCase{"", ""}));

// FileVersion is still among the strings, but without a translation there is no language and code
// page to build its path from.
TEST(VersionLookup, EmptyTranslationTableFindsNothing) {
  TVersionBlock block = SampleBlock();
  block.Translations.clear();
  EXPECT_EQ(GetVersionValue("FileVersion", block), "");
}

// Swapping the order swaps which key is found, which shows there is no fallback to the second
// entry.
TEST(VersionLookup, OnlyTheFirstTranslationIsTried) {
  TVersionBlock block = SampleBlock();
  block.Translations = {kJapanese, kUsAnsi};
  EXPECT_EQ(GetVersionValue("OnlySecond", block), "found");
  EXPECT_EQ(GetVersionValue("FileVersion", block), "");
}

TEST(VersionLookup, PathHasFourUpperCaseDigitsEach) {
  EXPECT_EQ(VersionQueryPath(kUsAnsi, "FileVersion"), "\\StringFileInfo\\040904E4\\FileVersion");
  EXPECT_EQ(VersionQueryPath(kJapanese, "X"), "\\StringFileInfo\\041104B0\\X");
  // Both halves are padded to four digits: the low half gives ABCD, the zero high half 0000. An
  // empty name still leaves the closing backslash.
  EXPECT_EQ(VersionQueryPath(0x0000ABCDu, ""), "\\StringFileInfo\\ABCD0000\\");
}

// The sample holds blanks, control characters and an embedded NUL, so passing shows that the
// coding stores strings untouched and that trimming belongs to the lookup.
TEST(VersionBlockCoding, RoundTripKeepsEverything) {
  const TVersionBlock block = SampleBlock();
  std::optional<TVersionBlock> decoded = DecodeVersionBlock(EncodeVersionBlock(block));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Translations, block.Translations);
  EXPECT_EQ(decoded->Strings, block.Strings);
}

TEST(VersionBlockCoding, EveryTruncationIsRejected) {
  const std::string bytes = EncodeVersionBlock(SampleBlock());
  // The loop stops one byte short of the full size, so the complete block is not among the
  // rejected ones.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeVersionBlock(std::string_view(bytes).substr(0, size))) << size;
  }
  // Bytes after a complete block are tolerated, so a decoder that insisted on an exact length
  // would fail here.
  EXPECT_TRUE(DecodeVersionBlock(bytes + "padding"));
}

TEST(VersionBlockCoding, CorruptHeadersAreRejected) {
  std::string bytes = EncodeVersionBlock(SampleBlock());
  std::string badMagic = bytes;
  badMagic[0] = 'X';
  std::string badFormat = bytes;
  badFormat[4] = 2;
  std::string hugeCount = bytes;
  // The four bytes at offset 8 become a count far beyond what the data can hold, which the decoder
  // must refuse instead of trusting it for reading or allocation.
  hugeCount.replace(8, 4, "\xff\xff\xff\x7f");
  for (const std::string& corrupt : {badMagic, badFormat, hugeCount}) {
    EXPECT_FALSE(DecodeVersionBlock(corrupt));
  }
}

// The test executable carries a version block generated like the program's.
TEST(OwnVersionBlock, ReadsTheRunningExecutable) {
  // Passing a path instead of a block makes the lookup read that file. The expected values must
  // stay in step with the block built into this executable.
  const std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  const std::pair<const char*, const char*> cases[] = {
      {"FileVersion", "0.8.9.29"},
      {"FileDescription", "Tallybook 計算ノート"},
      {"InternalName", "version_info_test"},
      {"OriginalFilename", "version_info_test"},
      {"CompanyName", ""},
      {"LegalCopyright", ""},
      {"Comments", ""},  // the block holds "Comment"
      {"ProductName", ""},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(GetVersionValue(key, exe), expected) << key;
  // Only presence is checked for these two. Names match exactly, so the key has to keep this
  // spelling.
  EXPECT_NE(GetVersionValue("DeveropEnvironment", exe), "");
  EXPECT_NE(GetVersionValue("Thanks", exe), "");
}

class FilesWithoutBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the string must be writable, and it
    // holds the real directory name only after the call.
    std::string pattern = ::testing::TempDir() + "version_info_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(FilesWithoutBlock, GiveEmptyValues) {
  std::ifstream in(ExecutablePath(), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Guards the steps below, which overwrite header bytes and take the first 64, against an
  // executable that could not be read.
  ASSERT_GT(exe.size(), 4096u);
  std::string noSections = exe;
  // The string is built with an explicit length because a literal of NULs would convert to an
  // empty one and shorten the file.
  noSections.replace(0x28, 8, std::string(8, '\0'));  // section table offset of an ELF64 file

  // Besides damaged copies, the list holds a missing path, a directory and an empty name: failing
  // to open or read must also end in an empty value, not an exception.
  const std::string files[] = {
      Write("text.txt", "FileVersion=1.0\n"),
      Write("empty", ""),
      Write("truncated", exe.substr(0, exe.size() / 2)),
      Write("header_only", exe.substr(0, 64)),
      Write("no_sections", noSections),
      (dir_ / "missing").string(),
      dir_.string(),
      "/bin/sh",
      "",
  };
  for (const std::string& file : files) EXPECT_EQ(GetVersionValue("FileVersion", file), "") << file;
  // The whole copy still carries its block, so the reader really reads the named file.
  EXPECT_EQ(GetVersionValue("FileVersion", Write("copy", exe)), "0.8.9.29");
}

}  // namespace
}  // namespace tallybook
