// SPDX-License-Identifier: MIT
// CP932 and UTF-8: the conversions, the choice between them and the line decoder.
#include "files/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "support/expect_error.h"

namespace tallybook {
namespace {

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
      // the edges of each lead byte's range and of its second byte's
      {"\xC1\xBF", 0},             // overlong two-byte lead
      {"\xC2\x80\xDF\xBF", npos},  // the first and last two-byte leads
      {"\xE0\xA0\x80\xED\x9F\xBF", npos},
      {"\xF0\x8F\xBF\xBF", 0},  // overlong, four bytes
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", npos},
      {"\xF5\x80\x80\x80", 0},  // leads beyond U+10FFFF
      {"\xF7\xBF\xBF\xBF", 0},
      {"\xF8\x88\x80\x80\x80", 0},
      {"\xF0\x90\x80", 0},  // four-byte character cut off
  };
  for (const auto& c : cases) EXPECT_EQ(FindBadUtf8(c.text), c.offset) << c.text;
}

struct TDetectCase {
  const char* name;
  std::string bytes;
  TEncoding encoding;
};

class DetectEncodingTest : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(DetectEncodingTest, FollowsMarkThenValidityThenCp932) {
  EXPECT_EQ(DetectEncoding(GetParam().bytes), GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DetectEncodingTest,
    ::testing::Values(TDetectCase{"Empty", "", TEncoding::Cp932},
                      TDetectCase{"Ascii", "a=1\r\nb=2\\3", TEncoding::Cp932},
                      // "＝" is 0x81 0x81: a continuation byte straight after the tab.
                      TDetectCase{"Cp932WithAnswer", "1+2\t\x81\x81 3\r\n", TEncoding::Cp932},
                      TDetectCase{"Cp932WithoutAnswer", "x = 47\x83\xCA", TEncoding::Cp932},
                      TDetectCase{"Utf8", "x = 47\xCE\xBC\n\xE6\xBC\xA2", TEncoding::Utf8},
                      TDetectCase{"Utf8WithMark", "\xEF\xBB\xBFx = 1", TEncoding::Utf8Bom},
                      TDetectCase{"MarkBeforeBadBytes", "\xEF\xBB\xBF\xFF", TEncoding::Utf8Bom},
                      TDetectCase{"Utf8BrokenLater",
                                  "\xCE\xBC\n" + std::string(70000, 'a') + "\xFF",
                                  TEncoding::Cp932},
                      // Half-width "ﾃｽ" is also "ý" in UTF-8: valid UTF-8 wins.
                      TDetectCase{"Cp932ThatIsUtf8", "\xC3\xBD", TEncoding::Utf8},
                      // "ﾃア" against "ÃA", NEC "ﾗⅠ" against Hebrew "ׇT": the katakana and the
                      // numeral of two bytes win over letters of two bytes, one for one.
                      TDetectCase{"Cp932KatakanaThatIsUtf8", "; \xC3\x83\x41", TEncoding::Cp932},
                      TDetectCase{"Cp932NumeralThatIsUtf8", "; \xD7\x87\x54", TEncoding::Cp932},
                      // Fewer double-byte characters than letters: "Größe" is "Grﾃｶﾃ" and a kanji.
                      TDetectCase{"Utf8LettersOverOneKanji",
                                  "Gr\xC3\xB6\xC3\x9F"
                                  "e",
                                  TEncoding::Utf8},
                      TDetectCase{"Utf8LatinLetter", "caf\xC3\xA9", TEncoding::Utf8},
                      // "€" in CP932 would be a kanji and "ｬ"; a three-byte character is UTF-8.
                      TDetectCase{"Utf8ThreeByteSymbol", "; \xE2\x82\xAC", TEncoding::Utf8},
                      // "Å": its CP932 reading ends inside a double-byte character.
                      TDetectCase{"Utf8ThatIsNoCp932", "\xC3\x85", TEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

struct TDecodeCase {
  const char* name;
  std::optional<TEncoding> known;  // none: the lines decide
  std::vector<std::string> lines;
  std::vector<std::string> texts;  // of the lines before the bad one, or of all
  std::optional<TEncoding> encoding;
  std::string problem = {};  // empty: every line is text
  std::size_t offset = 0;
};

class TextDecoderTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(TextDecoderTest, DecodesLinesUntilOneIsNotText) {
  const TDecodeCase& c = GetParam();
  std::optional<TTextDecoder> decoder;
  if (c.known) {
    decoder.emplace(*c.known);
  } else {
    decoder.emplace();
  }
  std::vector<std::string> texts;
  TBadText bad;
  for (const std::string& line : c.lines) {
    std::string_view text;
    if (!decoder->Decode(line, text, bad)) break;
    texts.emplace_back(text);
  }
  EXPECT_EQ(texts, c.texts);
  EXPECT_EQ(decoder->Encoding(), c.encoding);
  if (c.problem.empty()) {
    EXPECT_EQ(texts.size(), c.lines.size());
  } else {
    ASSERT_LT(texts.size(), c.lines.size());
    EXPECT_EQ(bad.Problem, c.problem);
    EXPECT_EQ(bad.Offset, c.offset);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextDecoderTest,
    ::testing::Values(
        TDecodeCase{"AsciiLeavesItOpen", {}, {"a=1", "", "b"}, {"a=1", "", "b"}, {}},
        TDecodeCase{"Utf8Decides",
                    {},
                    {"a=1", "x=47\xCE\xBC", "\xE6\xBC\xA2\t\xEF\xBC\x9D 1"},
                    {"a=1", "x=47\u03BC", "\u6F22\t\uFF1D 1"},
                    TEncoding::Utf8},
        TDecodeCase{"Cp932Decides",
                    {},
                    {"a=1", "x=47\x83\xCA\t\x81\x81 1", "\x8A\xBF\xB1"},
                    {"a=1", "x=47\u03BC\t\uFF1D 1", "\u6F22\uFF71"},
                    TEncoding::Cp932},
        TDecodeCase{"Cp932KatakanaThatIsUtf8Decides",
                    {},
                    {"a=1", "; \xC3\x83\x41"},
                    {"a=1", "; \uFF83\u30A2"},
                    TEncoding::Cp932},
        TDecodeCase{"MarkOnTheFirstLine",
                    {},
                    {"\xEF\xBB\xBF"
                     "a",
                     "\xCE\xBC"},
                    {"a", "\u03BC"},
                    TEncoding::Utf8Bom},
        TDecodeCase{"MarkLaterIsACharacter",
                    {},
                    {"a",
                     "\xEF\xBB\xBF"
                     "b"},
                    {"a", "\uFEFFb"},
                    TEncoding::Utf8},
        TDecodeCase{"Cp932AfterUtf8",
                    {},
                    {"\xCE\xBC", "1", "x\x83\xCA"},
                    {"\u03BC", "1"},
                    TEncoding::Utf8,
                    "not valid UTF-8 (byte 0x83)",
                    1},
        TDecodeCase{"BadCp932",
                    {},
                    {"\x83\xCA", "ab\x80"},
                    {"\u03BC"},
                    TEncoding::Cp932,
                    "neither UTF-8 nor Shift-JIS (CP932) (byte 0x80)",
                    2},
        TDecodeCase{"Utf8AfterCp932",
                    {},
                    {"\x83\xCA", "x\xC4\x81"},  // "xā": 0xC4 is "ﾄ", then 0x81 has no trail
                    {"\u03BC"},
                    TEncoding::Cp932,
                    "not valid Shift-JIS (CP932) (byte 0x81)",
                    2},
        TDecodeCase{"NeitherOnTheDecidingLine",
                    {},
                    {"1", "x=\xFF"},
                    {"1"},
                    TEncoding::Cp932,
                    "neither UTF-8 nor Shift-JIS (CP932) (byte 0xFF)",
                    2},
        TDecodeCase{"OffsetCountsTheMark",
                    {},
                    {"\xEF\xBB\xBF"
                     "ab\xC3("},
                    {},
                    TEncoding::Utf8Bom,
                    "not valid UTF-8 (byte 0xC3)",
                    5},
        // Known from the whole file, the encoding wins over what a line alone would suggest.
        TDecodeCase{
            "KnownCp932", TEncoding::Cp932, {"\xCE\xBC"}, {"\uFF8E\uFF7C"}, TEncoding::Cp932},
        TDecodeCase{"KnownUtf8WithMark",
                    TEncoding::Utf8Bom,
                    {"\xEF\xBB\xBF"
                     "1",
                     "\xCE\xBC"},
                    {"1", "\u03BC"},
                    TEncoding::Utf8Bom}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallybook
