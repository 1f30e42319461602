// SPDX-License-Identifier: MIT
// Worksheet and predefinitions files: encodings, line breaks, the line cut and atomic saving.
#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_save.h"
#include "support/expect_error.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-text-file-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
    return PathOf(name);
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

struct TRoundTrip {
  const char* name;
  std::string bytes;
  Lines lines;
  TLineBreak lineBreak;
  bool reproduced;  // written back unedited gives the same bytes
};

class WorksheetRoundTrip : public TextFileTest, public ::testing::WithParamInterface<TRoundTrip> {};

TEST_P(WorksheetRoundTrip, ReadsLinesAndStyleAndWritesBack) {
  const TRoundTrip& c = GetParam();
  TWorksheet sheet = ReadWorksheetFile(Put("sheet.txt", c.bytes));
  EXPECT_EQ(sheet.Lines, c.lines);
  EXPECT_EQ(sheet.LineBreak, c.lineBreak);
  EXPECT_FALSE(sheet.Utf8);
  bool utf8 = true;
  std::string written = EncodeWorksheet(sheet, &utf8);
  EXPECT_FALSE(utf8);
  if (c.reproduced) {
    EXPECT_EQ(written, c.bytes);
  }
  // Whatever was written reads back as the same lines.
  EXPECT_EQ(ReadWorksheetFile(Put("again.txt", written)).Lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, WorksheetRoundTrip,
    ::testing::Values(
        TRoundTrip{"Lf", "a=1\nb=2\na+b", {"a=1", "b=2", "a+b"}, TLineBreak::Lf, true},
        TRoundTrip{"Cr", "a=1\rb=2\ra+b", {"a=1", "b=2", "a+b"}, TLineBreak::Cr, true},
        TRoundTrip{"CrLf", "a=1\r\nb=2\r\na+b", {"a=1", "b=2", "a+b"}, TLineBreak::CrLf, true},
        TRoundTrip{"TrailingLf", "a\nb\n", {"a", "b", ""}, TLineBreak::Lf, true},
        TRoundTrip{"TrailingCrLf", "a\r\n", {"a", ""}, TLineBreak::CrLf, true},
        TRoundTrip{"BlankLines", "\n\n", {"", "", ""}, TLineBreak::Lf, true},
        TRoundTrip{"NoBreak", "1+2", {"1+2"}, TLineBreak::CrLf, true},
        TRoundTrip{"Empty", "", {""}, TLineBreak::CrLf, true},
        TRoundTrip{"Mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}, TLineBreak::CrLf, false},
        TRoundTrip{"LfCr", "a\n\rb", {"a", "", "b"}, TLineBreak::CrLf, false},
        // 1+2, tab, "＝", blank, 3, then "μ" and "漢" and half-width "ｱ" in a comment.
        TRoundTrip{"Cp932Text",
                   "1+2\t\x81\x81 3\r\n;\x83\xCA\x8A\xBF\xB1\x81\x40\\",
                   {"1+2\t\uFF1D 3", ";\u03BC\u6F22\uFF71\u3000\\"},
                   TLineBreak::CrLf,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TCharCase {
  std::string cp932;
  std::string utf8;
};

TEST(Cp932Test, CharactersMapBothWays) {
  const TCharCase cases[] = {
      {"a=1; ~x", "a=1; ~x"},
      {"7\\2", "7\\2"},  // 0x5C stays the backslash operator, not the yen sign
      {"\x81\x81", "\uFF1D"},
      {"\x81\x40", "\u3000"},
      {"\x83\xCA", "\u03BC"},
      {"\x8A\xBF", "\u6F22"},
      {"\xB1\xDF", "\uFF71\uFF9F"},
      {"\x87\x40", "\u2460"},  // a vendor extension: circled digit one
      {std::string("\0", 1), std::string("\0", 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeCp932(c.cp932, "f"), c.utf8) << c.utf8;
    std::string bytes;
    ASSERT_TRUE(EncodeCp932(c.utf8, bytes)) << c.utf8;
    EXPECT_EQ(bytes, c.cp932) << c.utf8;
  }
}

TEST(Cp932Test, CharactersWithoutAFaithfulFormDoNotEncode) {
  const char* const cases[] = {
      "\u20AC",       // euro sign: no form at all
      "\u00A9",       // copyright sign
      "x=\u00A5100",  // yen sign: iconv would write 0x5C, which reads back as "\"
      "1\u301C2",     // wave dash: iconv would write the full-width tilde
      "\u203E",       // overline: iconv would write "~"
      "\xFF\xFE",     // not UTF-8 to begin with
      "\U0001F600",   // outside the BMP
  };
  for (const char* text : cases) {
    std::string bytes = "untouched";
    EXPECT_FALSE(EncodeCp932(text, bytes)) << text;
    EXPECT_EQ(bytes, "untouched");
  }
}

TEST(Cp932Test, BadByteNamesFileAndOffset) {
  struct {
    std::string bytes;
    std::string where;
  } const cases[] = {
      {"abc\x80", "byte 0x80 at offset 3"},
      {"\xA0", "byte 0xA0 at offset 0"},
      {"ok\x81\x81\xFD", "byte 0xFD at offset 4"},
      {"12\x85\x9F", "byte 0x85 at offset 2"},  // lead byte with an unassigned trail
      {"1+\x81", "byte 0x81 at offset 2"},      // a double-byte character cut off at the end
      {"\x81\n2", "byte 0x81 at offset 0"},     // a line break is never a trail byte
  };
  for (const auto& c : cases) {
    EXPECT_ERROR(DecodeCp932(c.bytes, "/x/sheet.txt"), EFileError,
                 Has{"\"/x/sheet.txt\"", c.where});
  }
}

TEST_F(TextFileTest, BadWorksheetIsRefusedAndLeftAlone) {
  const std::string bytes = "a=1\r\nb=\xFF";
  std::string path = Put("bad.txt", bytes);
  EXPECT_ERROR(ReadWorksheetFile(path), EFileError, Has{path, "offset 7"});
  EXPECT_EQ(Slurp(path), bytes);
}

TEST_F(TextFileTest, MissingFileNamesPathAndReason) {
  std::string path = PathOf("none.txt");
  EXPECT_ERROR(ReadWorksheetFile(path), EFileError, Has{path, "No such file or directory"});
  EXPECT_ERROR(ReadDefinitionsFile(path), EFileError, Has{path, "No such file or directory"});
}

TEST_F(TextFileTest, ByteOrderMarkMeansUtf8) {
  std::string path = Put("u.txt", "\xEF\xBB\xBFx=\u20AC\nx\u301C");
  TWorksheet sheet = ReadWorksheetFile(path);
  EXPECT_TRUE(sheet.Utf8);
  EXPECT_EQ(sheet.Lines, (Lines{"x=\u20AC", "x\u301C"}));
  EXPECT_EQ(sheet.LineBreak, TLineBreak::Lf);
  EXPECT_EQ(EncodeWorksheet(sheet), Slurp(path));

  std::string bad = Put("bad.txt",
                        "\xEF\xBB\xBF"
                        "ab\xC3(");
  EXPECT_ERROR(ReadWorksheetFile(bad), EFileError, Has{bad, "UTF-8", "offset 5"});
}

TEST(EncodeWorksheetTest, ChoosesCp932OnlyWhenEveryCharacterFits) {
  struct {
    Lines lines;
    bool utf8Flag;
    bool expectUtf8;
  } const cases[] = {
      {{"a=1", "\u6F22=2"}, false, false},
      {{"a=1", "p=\u20AC"}, false, true},
      {{"a=1", "y=\u00A5"}, false, true},
      {{"a=1"}, true, true},  // read as UTF-8, kept so
  };
  for (const auto& c : cases) {
    TWorksheet sheet{c.lines, TLineBreak::Lf, c.utf8Flag};
    bool utf8 = !c.expectUtf8;
    std::string bytes = EncodeWorksheet(sheet, &utf8);
    EXPECT_EQ(utf8, c.expectUtf8) << c.lines.back();
    std::string text = JoinLines(c.lines, TLineBreak::Lf);
    if (c.expectUtf8) {
      EXPECT_EQ(bytes, "\xEF\xBB\xBF" + text);
    } else {
      EXPECT_EQ(DecodeCp932(bytes, "f"), text);
    }
  }
}

TEST(FindBadUtf8Test, FindsFirstMalformedSequence) {
  const std::size_t npos = std::string_view::npos;
  struct {
    std::string text;
    std::size_t offset;
  } const cases[] = {
      {"", npos},
      {"plain \\ text", npos},
      {"\u00B5\u6F22\U0001F600\uFF1D", npos},
      {"ab\x80", 2},             // stray continuation byte
      {"a\xC3", 1},              // cut off
      {"a\xC0\xAF", 1},          // overlong "/"
      {"a\xE0\x80\xAF", 1},      // overlong, three bytes
      {"a\xED\xA0\x80", 1},      // a surrogate
      {"a\xF4\x90\x80\x80", 1},  // above U+10FFFF
      {"\xE6\xBC\xA2\xE6\xBC", 3},
      {"x\xFFy", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindBadUtf8(c.text), c.offset) << c.text;
}

TEST_F(TextFileTest, DefinitionsEndingWithBreakAddNoLine) {
  struct {
    std::string bytes;
    Lines lines;
  } const cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"pi=3.14\r\n", {"pi=3.14"}},
      {"a=1\n\nf(x)=x\r", {"a=1", "", "f(x)=x"}},
      {"a=1\r\rb=2", {"a=1", "", "b=2"}},
      {"\x83\xCA=1e-6\n", {"\u03BC=1e-6"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDefinitionsFile(Put("t.def", c.bytes)), c.lines) << c.bytes;
  }
}

TEST_F(TextFileTest, DefinitionLinesAreCutAtACharacterBoundary) {
  const std::string kanji = "\x8A\xBF";  // two bytes in CP932, three in UTF-8
  struct {
    std::string line;      // CP932
    std::string expected;  // UTF-8
  } const cases[] = {
      {std::string(4096, 'a'), std::string(4096, 'a')},
      {std::string(5000, 'a'), std::string(4096, 'a')},
      {std::string(4094, 'a') + kanji + "b", std::string(4094, 'a') + "\u6F22"},
      {std::string(4095, 'a') + kanji, std::string(4095, 'a')},  // never half a character
      {std::string(4095, 'a') + "\xB1\xB1", std::string(4095, 'a') + "\uFF71"},
  };
  for (const auto& c : cases) {
    Lines lines = ReadDefinitionsFile(Put("long.def", c.line + "\r\nx=1"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.expected) << c.line.size();
    EXPECT_EQ(lines[1], "x=1");
  }
  // A bad byte past the cut still makes the file unreadable.
  std::string bad = Put("bad.def", std::string(4100, 'a') + "\x80");
  EXPECT_ERROR(ReadDefinitionsFile(bad), EFileError, Has{bad, "offset 4100"});
}

TEST_F(TextFileTest, AtomicWriteCreatesAndReplaces) {
  std::string path = PathOf("sheet.txt");
  mode_t mask = ::umask(022);
  WriteFileAtomically(path, "first");
  ::umask(mask);
  EXPECT_EQ(Slurp(path), "first");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  WriteFileAtomically(path, std::string("second\0", 7));
  EXPECT_EQ(Slurp(path), std::string("second\0", 7));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // the old file's mode is kept

  WriteFileAtomically(path, "");
  EXPECT_EQ(Slurp(path), "");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"sheet.txt"}));  // no temporary left
}

TEST_F(TextFileTest, AtomicWriteThroughLinkReplacesItsTarget) {
  std::string real = Put("real.txt", "old");
  std::string link = PathOf("link.txt");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "new");
}

TEST_F(TextFileTest, FailedAtomicWriteLeavesEverythingAsItWas) {
  // Tests may run as root, where permissions stop nothing: fail by the shape of the path.
  fs::create_directory(dir_ / "folder");
  Put("folder/inside.txt", "kept");
  std::string plain = Put("plain.txt", "old contents");
  struct {
    std::string path;
    std::string reason;
  } const cases[] = {
      {PathOf("folder"), "Is a directory"},
      {PathOf("plain.txt") + "/sheet.txt", "Not a directory"},
      {PathOf("missing/sheet.txt"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_ERROR(WriteFileAtomically(c.path, "new contents"), EFileError, Has{c.path, c.reason});
  }
  EXPECT_EQ(Slurp(plain), "old contents");
  EXPECT_EQ(Slurp(PathOf("folder/inside.txt")), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain.txt"}));
}

TEST(LinesTest, SplitJoinAndStyle) {
  struct {
    std::string text;
    Lines lines;
    TLineBreak lineBreak;
  } const cases[] = {
      {"", {""}, TLineBreak::CrLf},
      {"\r", {"", ""}, TLineBreak::Cr},
      {"\n", {"", ""}, TLineBreak::Lf},
      {"\r\n", {"", ""}, TLineBreak::CrLf},
      {"\r\r\n", {"", "", ""}, TLineBreak::CrLf},
      {"a\tb", {"a\tb"}, TLineBreak::CrLf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines);
    EXPECT_EQ(DetectLineBreak(c.text), c.lineBreak);
  }
  EXPECT_EQ(JoinLines({"a", "b", ""}, TLineBreak::Cr), "a\rb\r");
  EXPECT_EQ(JoinLines({}, TLineBreak::CrLf), "");
}

}  // namespace
}  // namespace tallybook
