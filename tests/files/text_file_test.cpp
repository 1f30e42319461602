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
  EXPECT_EQ(sheet.Encoding, TEncoding::Cp932);
  TEncoding encoding = TEncoding::Utf8;
  std::string written = EncodeWorksheet(sheet, &encoding);
  EXPECT_EQ(encoding, TEncoding::Cp932);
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
                   true},
        // Characters with two or three codes come back in the code they were read in: IBM
        // "Ⅰ" (FA4A, iconv writes NEC 8754), "∵" as NEC, IBM and JIS, "纊" as NEC-selected IBM
        // (ED40) and IBM (FA5C), "¬" as JIS, NEC-selected IBM and IBM.
        TRoundTrip{"DoublyCodedCharacters",
                   "; \xD7\xFA\x4A\n\xFA\x4A \x87\x54\n\x87\x9A\xFA\x5B\x81\xE6\n"
                   "\xED\x40\xFA\x5C\n\x81\xCA\xEE\xF9\xFA\x54",
                   {"; \uFF97\u2160", "\u2160 \u2160", "\u2235\u2235\u2235", "\u7E8A\u7E8A",
                    "\uFFE2\uFFE2\uFFE2"},
                   TLineBreak::Lf,
                   true},
        // A line in iconv's code beside one in the other, and the same text in both codes.
        TRoundTrip{"CanonicalBesideOtherCode",
                   "\xFA\x4A\n\x87\x54 x",
                   {"\u2160", "\u2160 x"},
                   TLineBreak::Lf,
                   true},
        TRoundTrip{"SameTextInBothCodes",
                   "\xFA\x4A\n\x87\x54\n\xFA\x4A",
                   {"\u2160", "\u2160", "\u2160"},
                   TLineBreak::Lf,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// A line edited since it was read keeps each character's other code as read; a line that is
// the same text again gets the bytes it was read with, wherever it moved to.
TEST_F(TextFileTest, EditedLinesKeepTheCodesTheFileUses) {
  TWorksheet sheet = ReadWorksheetFile(Put("sheet.txt", "\xFA\x4A=1\n; \x87\x9A\n"));
  sheet.Lines = {"; \u2235", "\u2160=1\t\uFF1D 1", "\u2235\u2160\u2160", "\u2170"};
  EXPECT_EQ(EncodeWorksheet(sheet),
            "; \x87\x9A\n\xFA\x4A=1\t\x81\x81 1\n\x87\x9A\xFA\x4A\xFA\x4A\n\xFA\x40");
}

TEST_F(TextFileTest, BadWorksheetIsRefusedAndLeftAlone) {
  const std::string bytes = "a=1\r\nb=\xFF";
  std::string path = Put("bad.txt", bytes);
  EXPECT_ERROR(
      ReadWorksheetFile(path), ETextError,
      "\"" + path + "\": line 2, column 3: neither UTF-8 nor Shift-JIS (CP932) (byte 0xFF)");
  EXPECT_EQ(Slurp(path), bytes);
}

TEST_F(TextFileTest, MissingFileNamesPathAndReason) {
  std::string path = PathOf("none.txt");
  EXPECT_ERROR(ReadWorksheetFile(path), EFileError, Has{path, "No such file or directory"});
  EXPECT_ERROR(ReadDefinitionsFile(path), EFileError, Has{path, "No such file or directory"});
}

struct TEncodingCase {
  const char* name;
  std::string bytes;
  TEncoding encoding;
  Lines lines;
};

class WorksheetEncoding : public TextFileTest,
                          public ::testing::WithParamInterface<TEncodingCase> {};

// Read in its encoding and written back unedited, a worksheet keeps every byte.
TEST_P(WorksheetEncoding, IsReadAndKept) {
  const TEncodingCase& c = GetParam();
  const std::string path = Put("sheet.txt", c.bytes);
  TWorksheet sheet = ReadWorksheetFile(path);
  EXPECT_EQ(sheet.Encoding, c.encoding);
  EXPECT_EQ(sheet.Lines, c.lines);
  TEncoding written = TEncoding::Cp932;
  EXPECT_EQ(EncodeWorksheet(sheet, &written), c.bytes);
  EXPECT_EQ(written, c.encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WorksheetEncoding,
    ::testing::Values(
        TEncodingCase{"Cp932WithAnswers",
                      "x=47\x83\xCA\t\x81\x81 4.7E-5\r\nx",
                      TEncoding::Cp932,
                      {"x=47\u03BC\t\uFF1D 4.7E-5", "x"}},
        TEncodingCase{"Cp932WithoutAnswers", "; \x8A\xBF\n", TEncoding::Cp932, {"; \u6F22", ""}},
        TEncodingCase{"Utf8WithoutMark",
                      "x = 47\xCE\xBC\nx\t\xEF\xBC\x9D 4.7E-5",
                      TEncoding::Utf8,
                      {"x = 47\u03BC", "x\t\uFF1D 4.7E-5"}},
        TEncodingCase{"Utf8WithMark",
                      "\xEF\xBB\xBFx=\xE2\x82\xAC\nx\xE3\x80\x9C",
                      TEncoding::Utf8Bom,
                      {"x=\u20AC", "x\u301C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, TextThatIsNotValidNamesLineAndColumn) {
  struct {
    std::string bytes;
    std::string where;
  } const cases[] = {
      {"a=1\r\n\x83\xCA\r\nb=\x80",
       "line 3, column 3: neither UTF-8 nor Shift-JIS (CP932) (byte 0x80)"},
      {"\xEF\xBB\xBF"
       "ab\n\xC3(",
       "line 2, column 1: not valid UTF-8 (byte 0xC3)"},
      // Not UTF-8 (the answer's 0x81 0x81), so CP932, in which line 3 is not text either.
      {"\xCE\xBC=1\n\t\x81\x81 1\n\x80",
       "line 3, column 1: neither UTF-8 nor Shift-JIS (CP932) (byte 0x80)"},
  };
  for (const auto& c : cases) {
    const std::string path = Put("bad.txt", c.bytes);
    EXPECT_ERROR(ReadWorksheetFile(path), ETextError, "\"" + path + "\": " + c.where);
  }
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
      {"\xCE\xBC=1e-6\n", {"\u03BC=1e-6"}},  // UTF-8
      {"\xEF\xBB\xBFk=1\r\n", {"k=1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadDefinitionsFile(Put("t.def", c.bytes)).Lines, c.lines) << c.bytes;
  }
}

TEST_F(TextFileTest, DefinitionLinesAreCutAtACharacterBoundary) {
  const std::string kanji = "\x8A\xBF";  // two bytes in CP932, three in UTF-8
  struct {
    std::string line;      // CP932, or UTF-8 where it says so
    std::string expected;  // UTF-8
    std::size_t bytes;     // the line's size in CP932
    std::size_t kept;
  } const cases[] = {
      {std::string(4096, 'a'), std::string(4096, 'a'), 4096, 4096},
      {std::string(5000, 'a'), std::string(4096, 'a'), 5000, 4096},
      {std::string(4094, 'a') + kanji + "b", std::string(4094, 'a') + "\u6F22", 4097, 4096},
      {std::string(4095, 'a') + kanji, std::string(4095, 'a'), 4097, 4095},  // no half character
      {std::string(4095, 'a') + "\xB1\xB1", std::string(4095, 'a') + "\uFF71", 4097, 4096},
      // In UTF-8 the same text is cut where its CP932 form would be.
      {"\u6F22" + std::string(4094, 'a'), "\u6F22" + std::string(4094, 'a'), 4096, 4096},
      {"\u6F22" + std::string(4095, 'a'), "\u6F22" + std::string(4094, 'a'), 4097, 4096},
      {std::string(4095, 'a') + "\uFF71\uFF71", std::string(4095, 'a') + "\uFF71", 4097, 4096},
  };
  for (const auto& c : cases) {
    const TDefinitions definitions =
        ReadDefinitionsFile(Put("long.def", "x=1\r\n" + c.line + "\r\ny=2"));
    ASSERT_EQ(definitions.Lines.size(), 3u);
    EXPECT_EQ(definitions.Lines[1], c.expected) << c.line.size();
    EXPECT_EQ(definitions.Lines[2], "y=2");
    if (c.bytes == c.kept) {
      EXPECT_TRUE(definitions.Cuts.empty()) << c.line.size();
      continue;
    }
    ASSERT_EQ(definitions.Cuts.size(), 1u) << c.line.size();
    EXPECT_EQ(definitions.Cuts[0].Line, 2u);
    EXPECT_EQ(definitions.Cuts[0].Bytes, c.bytes);
    EXPECT_EQ(definitions.Cuts[0].Kept, c.kept);
  }
  // A bad byte past the cut still makes the file unreadable.
  std::string bad = Put("bad.def", std::string(4100, 'a') + "\x80");
  EXPECT_ERROR(ReadDefinitionsFile(bad), ETextError, Has{bad, "line 1, column 4101"});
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
