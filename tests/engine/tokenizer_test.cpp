// SPDX-License-Identifier: MIT
// TTokenizer: each operation's result, the Rest it leaves and what it appends to Taken.
#include "engine/tokenizer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/regexp.h"
#include "support/scan_inputs.h"

namespace tallybook {
namespace {

// Checks TTokenizer, which reads a text piece by piece: what has been read collects in Taken and
// what is left is Rest. A table of cases runs five reading operations through RunOp, each from a
// state prepared by Load, and compares the result, Rest and Taken, both when taking and when
// peeking. Separate tests cover pushing text back, removing a match, skipping a set of characters
// and reading a whole line. The last part compares the length functions, such as NumberLength,
// with the regular expressions they stand for, on every suffix of many generated lines.
enum class TOp { NextChar, Number, PrefixedNumber, Identifier, UnitLabel };

const char* OpName(TOp op) {
  switch (op) {
    case TOp::NextChar:
      return "NextChar";
    case TOp::Number:
      return "TakeNumber";
    case TOp::PrefixedNumber:
      return "TakePrefixedNumber";
    case TOp::Identifier:
      return "TakeIdentifier";
    case TOp::UnitLabel:
      return "TakeUnitLabel";
  }
  return "";
}

// Copies each result into a string of its own, so the comparison does not depend on the
// tokenizer's buffer.
std::string RunOp(TTokenizer& tokenizer, TOp op, bool peek) {
  switch (op) {
    case TOp::NextChar:
      return std::string(tokenizer.NextChar(peek));
    case TOp::Number:
      return std::string(tokenizer.TakeNumber(peek));
    case TOp::PrefixedNumber:
      return std::string(tokenizer.TakePrefixedNumber(peek));
    case TOp::Identifier:
      return std::string(tokenizer.TakeIdentifier(peek));
    case TOp::UnitLabel:
      return std::string(tokenizer.TakeUnitLabel(peek));
  }
  return {};
}

// Loads "@" + rest and takes the "@", so Rest is rest with consumed bytes in front of it and
// Taken is not empty: an operation that overwrites Taken or cuts at the buffer start shows.
void Load(TTokenizer& tokenizer, const std::string& rest) {
  tokenizer.SetText("@" + rest);
  // A fatal check needs a function returning void and leaves only Load, so after a failure here
  // the calling test still runs on.
  ASSERT_EQ(tokenizer.NextChar(false), "@");
  ASSERT_EQ(tokenizer.Rest(), rest);
}

struct TTakeCase {
  TOp op;
  bool peek;
  // Rest before the operation; after is the Rest it must leave, and appended is what Taken must
  // gain. The two differ from a plain split at the result when blanks are skipped: NextChar
  // returns one character, but Taken gains the blanks in front of it as well.
  std::string before;
  std::string result;
  std::string after;
  std::string appended;
};

// The ideographic space, three bytes in UTF-8 (E3 80 80), which counts as a blank like space and
// tab.
const std::string kIdeo = "\u3000";
const std::string kKan = "\u6F22";
const std::string kMu = "\u03BC";     // Greek small letter mu: a prefix
const std::string kMicro = "\u00B5";  // micro sign: no prefix

// Only NextChar skips blanks; the Take operations return nothing when a blank comes first. A
// number ends before a point or an exponent letter that no digit follows, so "5." gives "5" and
// "1e" gives "1". With prefixes, "da" wins over "d", and a capital E is a prefix and not an
// exponent: "2E5" gives "2E" and leaves "5", while "1e5" gives just "1". A unit label needs its
// closing bracket, otherwise nothing is taken.
const TTakeCase kTakeCases[] = {
    // NextChar skips blanks into Taken, also when peeking.
    {TOp::NextChar, true, "  ;x", ";", ";x", "  "},
    {TOp::NextChar, true, "", "", "", ""},
    {TOp::NextChar, true, " \t" + kIdeo, "", "", " \t" + kIdeo},
    {TOp::NextChar, false, "\t" + kIdeo + kKan + "x", kKan, "x", "\t" + kIdeo + kKan},
    {TOp::NextChar, false, "+1", "+", "1", "+"},
    {TOp::NextChar, false, kMu + "x", kMu, "x", kMu},
    {TOp::NextChar, false, "\U0001F600!", "\U0001F600", "!", "\U0001F600"},
    {TOp::NextChar, false, "\t", "", "", "\t"},
    // Half an ideographic space is no blank, and no character either.
    {TOp::NextChar, false, "\xE3\x80x", "", "\xE3\x80x", ""},
    {TOp::Number, false, " 5", "", " 5", ""},
    {TOp::Number, false, "1.x", "1", ".x", "1"},
    {TOp::Number, false, ".5", ".5", "", ".5"},
    {TOp::Number, false, "1.5E-3*2", "1.5E-3", "*2", "1.5E-3"},
    {TOp::Number, false, "-2.5e+10)", "-2.5e+10", ")", "-2.5e+10"},
    {TOp::Number, false, "1e", "1", "e", "1"},
    {TOp::Number, false, "5.", "5", ".", "5"},
    {TOp::Number, false, "\uFF15", "", "\uFF15", ""},
    {TOp::PrefixedNumber, false, "5da", "5da", "", "5da"},
    {TOp::PrefixedNumber, false, "5d", "5d", "", "5d"},
    {TOp::PrefixedNumber, false, "2M", "2M", "", "2M"},
    {TOp::PrefixedNumber, false, "2m", "2m", "", "2m"},
    {TOp::PrefixedNumber, false, "1e5", "1", "e5", "1"},
    {TOp::PrefixedNumber, false, "2E5", "2E", "5", "2E"},
    {TOp::PrefixedNumber, false, "2.5k*(", "2.5k", "*(", "2.5k"},
    {TOp::PrefixedNumber, false, "3kk", "3k", "k", "3k"},
    {TOp::PrefixedNumber, false, "5" + kMu + "s", "5" + kMu, "s", "5" + kMu},
    {TOp::PrefixedNumber, false, "5" + kMicro, "5", kMicro, "5"},
    {TOp::PrefixedNumber, false, "x5", "", "x5", ""},
    {TOp::Identifier, false, "_x1(", "_x1", "(", "_x1"},
    {TOp::Identifier, false, "1x", "", "1x", ""},
    {TOp::Identifier, false, "sin(0.5)", "sin", "(0.5)", "sin"},
    {TOp::Identifier, false, "x" + kKan, "x", kKan, "x"},
    {TOp::UnitLabel, false, "[km/h]*2", "[km/h]", "*2", "[km/h]"},
    {TOp::UnitLabel, false, "[]", "[]", "", "[]"},
    {TOp::UnitLabel, false, "[m", "", "[m", ""},
    {TOp::UnitLabel, false, "[m][s]", "[m]", "[s]", "[m]"},
    {TOp::UnitLabel, false, "[" + kKan + "]", "[" + kKan + "]", "", "[" + kKan + "]"},
    {TOp::UnitLabel, false, " [m]", "", " [m]", ""},
    // Bad UTF-8 never matches as a character, so nothing is cut inside it.
    {TOp::NextChar, false,
     "\xFF"
     "x",
     "",
     "\xFF"
     "x",
     ""},
    {TOp::NextChar, true, " \xE6\xBC", "", "\xE6\xBC", " "},
    {TOp::NextChar, false, "\xC0\x80", "", "\xC0\x80", ""},
    {TOp::NextChar, false, "\xED\xA0\x80", "", "\xED\xA0\x80", ""},
    {TOp::NextChar, false, "\xE6\xBC\xA2\xFF", kKan, "\xFF", kKan},
    {TOp::Number, false, "1\xFF", "1", "\xFF", "1"},
    {TOp::PrefixedNumber, false, "5\xCE", "5", "\xCE", "5"},
    {TOp::Identifier, false,
     "ab\xFF"
     "c",
     "ab",
     "\xFF"
     "c",
     "ab"},
    {TOp::UnitLabel, false, "[\xFF]", "", "[\xFF]", ""},
};

class TTokenizerTake : public ::testing::TestWithParam<TTakeCase> {};

TEST_P(TTokenizerTake, ResultRestAndTaken) {
  const TTakeCase& c = GetParam();
  TTokenizer tokenizer;
  Load(tokenizer, c.before);
  EXPECT_EQ(RunOp(tokenizer, c.op, c.peek), c.result);
  EXPECT_EQ(tokenizer.Rest(), c.after);
  // The "@" from Load must still be in front, which shows that the operation added to Taken and
  // did not replace it.
  EXPECT_EQ(tokenizer.Taken(), "@" + c.appended);
}

// Peeking gives the same result; a Take then changes nothing, NextChar only skips the blanks.
TEST_P(TTokenizerTake, PeekingChangesNothingButBlanks) {
  const TTakeCase& c = GetParam();
  TTokenizer tokenizer;
  Load(tokenizer, c.before);
  EXPECT_EQ(RunOp(tokenizer, c.op, true), c.result);
  std::string blanks;
  // Works out the skipped blanks from the lengths: for "  ;x" Rest is ";x", so 4 - 2 = 2 bytes
  // went to Taken. For the Take operations it stays empty, so Rest must be the full text.
  if (c.op == TOp::NextChar) blanks = c.before.substr(0, c.before.size() - tokenizer.Rest().size());
  EXPECT_EQ(tokenizer.Rest(), c.before.substr(blanks.size()));
  EXPECT_EQ(tokenizer.Taken(), "@" + blanks);
  EXPECT_EQ(RunOp(tokenizer, c.op, true), c.result) << "a second peek";
}

INSTANTIATE_TEST_SUITE_P(Cases, TTokenizerTake, ::testing::ValuesIn(kTakeCases),
                         [](const auto& info) {
                           // Many rows use the same operation, so the row's index is added to keep
                           // names unique, as in "NextChar_0".
                           return std::string(OpName(info.param.op)) + "_" +
                                  std::to_string(info.index);
                         });

TEST(TTokenizer, EmptyAfterConstruction) {
  TTokenizer tokenizer;
  EXPECT_EQ(tokenizer.Rest(), "");
  EXPECT_EQ(tokenizer.Taken(), "");
  EXPECT_EQ(tokenizer.NextChar(false), "");
}

TEST(TTokenizer, SetTextStartsAfresh) {
  TTokenizer tokenizer;
  tokenizer.SetText("ab(c)");
  tokenizer.TakeIdentifier(false);
  tokenizer.SetText("xy");
  EXPECT_EQ(tokenizer.Rest(), "xy");
  EXPECT_EQ(tokenizer.Taken(), "");
  // Loading what follows a piece of Rest, as a definition does with its parameter text.
  tokenizer.SetText("f(x)=x*2");
  tokenizer.TakeIdentifier(false);
  tokenizer.NextChar(false);
  // Passes a view of the tokenizer's own text back to it, so SetText must cope with a source that
  // lies in the buffer it is about to replace. Rest is "x)=x*2" here, and dropping one byte gives
  // ")=x*2".
  tokenizer.SetText(tokenizer.Rest().substr(1));
  EXPECT_EQ(tokenizer.Rest(), ")=x*2");
  EXPECT_EQ(tokenizer.Taken(), "");
}

TEST(TTokenizer, PushBackThenNextChar) {
  TTokenizer tokenizer;
  Load(tokenizer, "2");
  // Pushed text goes in front of Rest and is not counted as read; it enters Taken only when
  // NextChar takes it.
  tokenizer.PushBack("*");
  EXPECT_EQ(tokenizer.Rest(), "*2");
  EXPECT_EQ(tokenizer.Taken(), "@");
  EXPECT_EQ(tokenizer.NextChar(false), "*");
  EXPECT_EQ(tokenizer.Rest(), "2");
  EXPECT_EQ(tokenizer.Taken(), "@*");
}

// Each PushBack writes over consumed bytes; Taken keeps them, in order, however many pushes.
TEST(TTokenizer, TakenKeepsWhatPushesWroteOver) {
  TTokenizer tokenizer;
  // Plays through an implied multiplication sign: a "*" is pushed after a number that a name
  // follows, so "2x" is read as "2*x".
  tokenizer.SetText("2x+ 3y");
  EXPECT_EQ(tokenizer.TakeNumber(false), "2");
  tokenizer.PushBack("*");
  EXPECT_EQ(tokenizer.TakeChar(), "*");
  // Keeps the view over later pushes on purpose, to check at the end that it still reads "x".
  const std::string_view x = tokenizer.TakeIdentifier(false);
  EXPECT_EQ(x, "x");
  EXPECT_EQ(tokenizer.TakeChar(), "+");
  // The peek moves the blank before 3 into Taken, which is why it appears in "2*x+ 3".
  EXPECT_EQ(tokenizer.PeekChar(), "3");
  EXPECT_EQ(tokenizer.TakeNumber(false), "3");
  tokenizer.PushBack("*");
  EXPECT_EQ(tokenizer.Taken(), "2*x+ 3");
  EXPECT_EQ(tokenizer.TakeChar(), "*");
  EXPECT_EQ(tokenizer.TakeIdentifier(false), "y");
  tokenizer.PushBack(")");
  EXPECT_EQ(tokenizer.TakeChar(), ")");
  EXPECT_EQ(tokenizer.Rest(), "");
  EXPECT_EQ(tokenizer.Taken(), "2*x+ 3*y)");
  EXPECT_EQ(x, "x");  // the pushes wrote over later bytes only
  // Starts with other content to show that CopyTaken replaces the string and does not append to
  // it.
  std::string copy = "old text";
  tokenizer.CopyTaken(copy);
  EXPECT_EQ(copy, "2*x+ 3*y)");
}

// PeekByte branches as PeekChar would: the first byte of that character, kNoChar for none.
TEST(TTokenizer, PeekByteIsTheFirstByteOfPeekChar) {
  const std::string inputs[] = {"",         "  ",       " +1",
                                "\u3000x",  kMu + "2",  "\xFF",
                                "\n1",      "\r",       std::string("\0", 1),
                                "\xE3\x80", " ",        " \u3000x",
                                " \t1",     " \xFF",    " \n1",
                                " " + kMu,  " \xE3\x80"};
  for (const std::string& input : inputs) {
    // Uses two tokenizers because both calls move leading blanks into Taken; on a single one the
    // second call would no longer meet them.
    TTokenizer bytes, chars;
    bytes.SetText(input);
    chars.SetText(input);
    const int byte = bytes.PeekByte();
    const std::string_view c = chars.PeekChar();
    // The conversion to unsigned char matters for multi-byte characters: the first byte of the
    // Greek mu is 0xCE, expected as 206 and not as a negative char.
    EXPECT_EQ(byte, c.empty() ? TTokenizer::kNoChar : static_cast<unsigned char>(c[0])) << input;
    EXPECT_EQ(bytes.Rest(), chars.Rest()) << input;
    EXPECT_EQ(bytes.Taken(), chars.Taken()) << input;
  }
}

// Pushed text may fit in front of Rest in the buffer or not, and may be a view of Rest itself.
TEST(TTokenizer, PushBackAnyLength) {
  // With "abc" and one character consumed, "*" fits into the byte already read, while "xyz" needs
  // more room than that; with nothing consumed there is no room in front at all. Rest must come
  // out the same way in each case, and an empty push must change nothing.
  struct TCase {
    std::string text;
    std::size_t taken;  // characters consumed before the push
    std::string pushed;
    std::string rest;
  } cases[] = {
      {"abc", 0, "@", "@abc"},    {"abc", 1, "*", "*bc"}, {"abc", 2, "*", "*c"},
      {"abc", 1, "xyz", "xyzbc"}, {"abc", 3, ")", ")"},   {"abc", 1, "", "bc"},
      {"", 0, "(", "("},
  };
  for (const TCase& c : cases) {
    TTokenizer tokenizer;
    tokenizer.SetText(c.text);
    for (std::size_t i = 0; i < c.taken; ++i) tokenizer.NextChar(false);
    // Kept as a copy from before the push, since PushBack must leave Taken as it was even where it
    // writes over bytes already read.
    std::string taken = tokenizer.Taken();
    tokenizer.PushBack(c.pushed);
    EXPECT_EQ(tokenizer.Rest(), c.rest) << c.text << " after " << c.taken << " + " << c.pushed;
    EXPECT_EQ(tokenizer.Taken(), taken);
  }

  TTokenizer tokenizer;
  tokenizer.SetText("ab");
  // The pushed view is Rest itself, so its bytes must survive while the buffer is rearranged: "ab"
  // in front of "ab" gives "abab".
  tokenizer.PushBack(tokenizer.Rest());
  EXPECT_EQ(tokenizer.Rest(), "abab");
  tokenizer.SetText("abcdef");
  tokenizer.TakeIdentifier(false);
  // Six bytes have been consumed, so here the pushes have room in front of Rest, unlike the one
  // above.
  tokenizer.PushBack("ab");
  tokenizer.PushBack(tokenizer.Rest());
  EXPECT_EQ(tokenizer.Rest(), "abab");
  tokenizer.NextChar(false);
  // Rest is "bab" after one character is taken; the pushed view is its last two bytes, "ab", which
  // gives "abbab".
  tokenizer.PushBack(tokenizer.Rest().substr(1));
  EXPECT_EQ(tokenizer.Rest(), "abbab");
}

TEST(TTokenizer, RemoveMatch) {
  struct TCase {
    std::string rest;
    std::string pattern;
    std::string after;
  } cases[] = {
      {"1+2\t\uFF1D 3", "\t\uFF1D .*$", "1+2"},
      {"1+2\t\uFF1D 3\t\uFF1D 4", "\t\uFF1D .*$", "1+2"},
      {"1+2", "\t\uFF1D .*$", "1+2"},
      {"\t\uFF1D ", "\t\uFF1D .*$", ""},
      {"a1b2", "\\d", "ab2"},
      // The first occurrence of the matched text goes, even before where the pattern matched.
      {"bab", "b$", "ab"},
      {kKan + "x" + kKan, kKan + "$", "x" + kKan},
      {"abc", "x*", "abc"},
  };
  for (const TCase& c : cases) {
    TTokenizer tokenizer;
    Load(tokenizer, c.rest);
    // The pattern only decides which text goes: "\\d" on "a1b2" finds "1" and leaves "ab2". An
    // empty match, like a miss, removes nothing, and Taken is not touched.
    tokenizer.RemoveMatch(c.pattern);
    EXPECT_EQ(tokenizer.Rest(), c.after) << c.rest << " without " << c.pattern;
    EXPECT_EQ(tokenizer.Taken(), "@");
  }
}

// SkipSet's own class pattern and its shortcut for the blank set must agree on every input.
TEST(TTokenizer, SkipSetBlankShortcutAgreesWithPattern) {
  const std::string inputs[] = {
      "",
      " ",
      "\t\t x",
      kIdeo + " " + kIdeo + "1",
      "x ",
      "\xE3\x80",
      "\xE3\x80\x80\xE3\x80",
      " \xFF",
      "\u3001",
      "\n ",
  };
  // Holds the blank characters in another order, so that this set does not take the shortcut and
  // goes through the class pattern.
  const std::string reordered = "\t" + kIdeo + " ";
  for (const std::string& input : inputs) {
    TTokenizer blankSet, pattern;
    Load(blankSet, input);
    Load(pattern, input);
    blankSet.SkipSet(kBlankSet);
    pattern.SkipSet(reordered);
    EXPECT_EQ(blankSet.Rest(), pattern.Rest()) << input;
    EXPECT_EQ(blankSet.Taken(), pattern.Taken()) << input;
  }
}

TEST(TTokenizer, SkipSetOtherClasses) {
  // The set becomes the inside of a bracket class, so its syntax applies: "0-9" is a range, a
  // leading "^" negates, and "]" in first place is literal. Only a run at the very front is
  // skipped, so "x1" keeps its digit when the set is "0-9".
  struct TCase {
    std::string rest;
    std::string set;
    std::string after;
  } cases[] = {
      {"123abc", "0-9", "abc"},
      {"]]x", "]", "x"},
      {"abc", "^a", "abc"},
      {"bca", "^a", "a"},
      {"x1", "0-9", "x1"},
      // A stray "]" turns the class into an alternative that matches further on, not at the
      // front; nothing leading is skipped then.
      {"xb]", "a]|b", "xb]"},
  };
  for (const TCase& c : cases) {
    TTokenizer tokenizer;
    Load(tokenizer, c.rest);
    tokenizer.SkipSet(c.set);
    EXPECT_EQ(tokenizer.Rest(), c.after) << c.rest << " skipping " << c.set;
    // Taken must gain just the skipped front part: "123abc" without its digits leaves "abc" and
    // Taken reads "@123".
    EXPECT_EQ(tokenizer.Taken(), "@" + c.rest.substr(0, c.rest.size() - c.after.size()));
  }
}

TEST(TTokenizer, MatchChangesNothing) {
  TTokenizer tokenizer;
  Load(tokenizer, "5da");
  // Match works on the text it is given and not on Rest, so Rest and Taken must be as Load left
  // them.
  EXPECT_EQ(tokenizer.Match("5da", "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$"), "da");
  EXPECT_EQ(tokenizer.Match("x, y)=1", "^[^)]+"), "x, y");
  EXPECT_EQ(tokenizer.Match("m", "M"), "");
  EXPECT_EQ(tokenizer.Rest(), "5da");
  EXPECT_EQ(tokenizer.Taken(), "@");
}

// Reads a line the way the evaluator does; everything read ends in Taken, in order.
TEST(TTokenizer, WholeLineEndsInTaken) {
  const std::string line = "x1 = 2.5k*(3+sin(0.5))[m]\t" + kIdeo + "5" + kMu + " " + kKan;
  TTokenizer tokenizer;
  tokenizer.SetText(line);
  std::vector<std::string> pieces;
  // Peeking moves blanks into Taken and shows which operation fits the next character. This is how
  // the blanks of the line end up in Taken too, and an empty result means that the text is used
  // up.
  for (std::string_view c = tokenizer.NextChar(true); !c.empty(); c = tokenizer.NextChar(true)) {
    // The size check keeps multi-byte characters out, and the cast is needed because isalpha is
    // undefined for negative values.
    if (c == "_" || (c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])))) {
      pieces.emplace_back(tokenizer.TakeIdentifier(false));
    } else if (c == "." || (c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0])))) {
      pieces.emplace_back(tokenizer.TakePrefixedNumber(false));
    } else if (c == "[") {
      pieces.emplace_back(tokenizer.TakeUnitLabel(false));
    } else {
      pieces.emplace_back(tokenizer.NextChar(false));
    }
  }
  const std::vector<std::string> expected = {"x1", "=",   "2.5k", "*", "(",   "3",       "+", "sin",
                                             "(",  "0.5", ")",    ")", "[m]", "5" + kMu, kKan};
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(tokenizer.Rest(), "");
  EXPECT_EQ(tokenizer.Taken(), line);
}

// Pairs a regular expression with the function that must give the same answer without it.
struct TScannerCase {
  const char* name;
  std::string_view pattern;
  // Returns the length in bytes of the match, or 0 when there is none.
  std::size_t (*scanner)(std::string_view);
  bool atEnd;  // the pattern matches a suffix rather than a prefix
};

const TScannerCase kScanners[] = {
    {"BlankRun", kBlankRunPattern, BlankRunLength, false},
    {"Char", kCharPattern, CharLength, false},
    {"Number", kNumberPattern, NumberLength, false},
    {"PrefixedNumber", kPrefixedNumberPattern, PrefixedNumberLength, false},
    {"Identifier", kIdentifierPattern, IdentifierLength, false},
    {"UnitLabel", kUnitLabelPattern, UnitLabelLength, false},
    {"Prefix", kPrefixPattern, PrefixSuffixLength, true},
    {"ParamText", kParamTextPattern, ParamTextLength, false},
};

class TScannerAgreement : public ::testing::TestWithParam<TScannerCase> {};

// Every byte offset of every input starts a Rest the tokenizer may be asked to read.
TEST_P(TScannerAgreement, SameLengthAsThePatternOnEverySuffix) {
  const TScannerCase& c = GetParam();
  TRegExp regexp;
  std::size_t checked = 0, matched = 0;
  for (const std::string& line : test::ScanInputs(20261222, 20000)) {
    // Steps by bytes, so some texts start inside a multi-byte character and count as bad UTF-8;
    // the last one, at line.size(), is empty.
    for (std::size_t from = 0; from <= line.size(); ++from) {
      const std::string_view text = std::string_view(line).substr(from);
      const TRegExp::TMatch match = regexp.Find(text, c.pattern);
      // Stays 0 when the pattern does not match, which is what the scanner must return then.
      std::size_t expected = 0;
      if (match.Found) {
        // A bare length tells where the match lies only if it touches a known edge: the end of the
        // text for atEnd patterns, the start for the others. This checks that the pattern itself
        // keeps to that before the lengths are compared.
        ASSERT_EQ(c.atEnd ? match.Position + match.Length : match.Position,
                  c.atEnd ? text.size() : 0);
        expected = match.Length;
      }
      ASSERT_EQ(c.scanner(text), expected) << "on \"" << text << "\"";
      ++checked;
      // Counts only matches that are not empty, as a scanner returning 0 every time would agree
      // with all the rest.
      if (expected != 0) ++matched;
    }
  }
  // Inputs where the pattern never matched would prove nothing.
  EXPECT_GT(matched, checked / 100) << matched << " matches in " << checked << " texts";
}

INSTANTIATE_TEST_SUITE_P(Patterns, TScannerAgreement, ::testing::ValuesIn(kScanners),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallybook
