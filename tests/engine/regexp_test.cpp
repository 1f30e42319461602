// SPDX-License-Identifier: MIT
// TRegExp: the matching rules the tokenizer and the evaluator rely on, bad patterns, bad UTF-8.
#include "engine/regexp.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/errors.h"
#include "support/expect_error.h"

namespace tallybook {
namespace {

// Checks the pattern matching that TRegExp offers through Find, which reports Found, Position and
// Length, and Match, which returns the matched text. A table of pattern and subject pairs feeds
// one parameterised test that asks both calls the same question, so the two answers must agree.
// The tests after it cover errors from bad patterns, reuse of compiled patterns when text or flags
// change, null views, and several threads compiling the same patterns. IgnoreCase is a setting on
// the object, read at the time of a call, so it has to be set before Find or Match.
struct TFindCase {
  const char* name;
  std::string pattern;
  std::string subject;
  bool ignoreCase;
  bool found;
  // Rows with found set to false leave this at 0, and the test does not look at it for them.
  std::size_t position;  // bytes
  std::string match;
};

class TRegExpFind : public ::testing::TestWithParam<TFindCase> {};

TEST_P(TRegExpFind, FirstLeftmostMatch) {
  const TFindCase& c = GetParam();
  TRegExp regexp;
  regexp.IgnoreCase = c.ignoreCase;
  TRegExp::TMatch match = regexp.Find(c.subject, c.pattern);
  // Stops the row here on a mismatch, since Position and Length mean nothing when the two sides
  // disagree about Found.
  ASSERT_EQ(match.Found, c.found);
  // Runs for misses too: Match returns an empty string both for no match and for an empty match,
  // so only Found tells "x*" on "" from "z" on "abc".
  EXPECT_EQ(regexp.Match(c.subject, c.pattern), c.match);
  if (c.found) {
    EXPECT_EQ(match.Position, c.position);
    EXPECT_EQ(match.Length, c.match.size());
  }
}

const TFindCase kFindCases[] = {
    {"LeftmostGreedy", "a+", "baaab", false, true, 1, "aaa"},
    {"AlternativesInOrder", "d|da", "da", false, true, 0, "d"},
    {"AlternationBacktracks", "(d|da)m", "dam", false, true, 0, "dam"},
    {"EmptyPatternMatchesAtStart", "", "abc", false, true, 0, ""},
    {"EmptySubject", "x*", "", false, true, 0, ""},
    {"NoMatch", "z", "abc", false, false, 0, ""},
    {"CaseSensitive", "M", "m", false, false, 0, ""},
    {"IgnoreCase", "M", "m", true, true, 0, "m"},
    {"IgnoreCaseBeyondAscii", "\u03BC", "\u039C", true, true, 0, "\u039C"},
    {"DollarOnlyAtTheVeryEnd", "a$", "a\n", false, false, 0, ""},
    {"DollarAtEnd", "a$", "aba", false, true, 2, "a"},
    {"CaretOnlyAtStart", "^b", "a\nb", false, false, 0, ""},
    {"CaretAnchors", "^a", "ba", false, false, 0, ""},
    {"BracketFirstInClassIsLiteral", "[]]", "a]b", false, true, 1, "]"},
    {"BracketFirstInNegatedClassIsLiteral", "[^]]+", "]ab]", false, true, 1, "ab"},
    {"OpeningBracketClass", "[[]", "a[", false, true, 1, "["},
    {"DotClassIsLiteral", "[.]", "1x.5", false, true, 2, "."},
    {"DigitIsAsciiOnly", "\\d+", "\uFF11\uFF122", false, true, 6, "2"},
    {"FullWidthDigitsNoDigit", "\\d", "\uFF11\uFF12", false, false, 0, ""},
    {"DotIsOneCharacter", ".", "\u6F22x", false, true, 0, "\u6F22"},
    {"DotIsFourByteCharacter", ".", "\U0001F600", false, true, 0, "\U0001F600"},
    {"DotSkipsLineFeed", ".", "\nx", false, true, 1, "x"},
    {"DotSkipsCarriageReturn", ".", "\rx", false, true, 1, "x"},
    {"PositionInBytes", "x", "\u6F22x", false, true, 3, "x"},
    {"MuInClassIsGreek", "[\u03BC]", "\u03BC", false, true, 0, "\u03BC"},
    {"MicroSignIsNotMu", "[\u03BC]", "\u00B5", false, false, 0, ""},
    // The patterns the evaluator and line calculation hand to Match.
    {"ParameterText", "^[^)]+", "x, y)=x*y", false, true, 0, "x, y"},
    {"ParameterTextEmpty", "^[^)]+", ")=1", false, false, 0, ""},
    {"PrefixDa", "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$", "5da", false, true, 1, "da"},
    {"PrefixKilo", "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$", "2.5k", false, true, 3, "k"},
    {"PrefixMu", "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$", "5\u03BC", false, true, 1, "\u03BC"},
    {"PrefixNone", "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$", "25", false, false, 0, ""},
    {"OldAnswer", "\t\uFF1D .*$", "1+2\t\uFF1D 3", false, true, 3, "\t\uFF1D 3"},
    {"OldAnswerFromTheFirstMarker", "\t\uFF1D .*$", "1\t\uFF1D 2\t\uFF1D 3", false, true, 1,
     "\t\uFF1D 2\t\uFF1D 3"},
    {"OldAnswerNeedsTheMarker", "\t\uFF1D .*$", "1+2\t=3", false, false, 0, ""},
    // Bad UTF-8 in the subject: the bad bytes never match as characters.
    {"BadByteAlone", ".", "\xFF", false, false, 0, ""},
    {"BadByteSkipped", ".",
     "\xFF"
     "a",
     false, true, 1, "a"},
    {"TruncatedSequence", ".", "\xE6\xBC", false, false, 0, ""},
    {"LoneContinuationBytes", "[^]]+", "\x80\x80", false, false, 0, ""},
    {"OverlongSlash", "[/]", "\xC0\xAF/", false, true, 2, "/"},
    {"Surrogate", ".", "\xED\xA0\x80", false, false, 0, ""},
    {"RunStopsAtBadByte", ".+",
     "ab\xFF"
     "cd",
     false, true, 0, "ab"},
};

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TRegExpFind, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TRegExp, BadPatternRaisesWithPcreMessage) {
  const struct {
    std::string_view pattern;
    const char* message;
  } cases[] = {
      {"(", "missing closing parenthesis"},
      {"[]", "missing terminating ] for character class"},
      {"a{2,1}", "numbers out of order in {} quantifier"},
      {"*", "quantifier does not follow a repeatable item"},
      {"\xFF", "UTF-8 error: illegal byte (0xfe or 0xff)"},
      {"(", "missing closing parenthesis"},  // a failed compile is not remembered as a success
  };
  // One object serves all rows, so the last "(" is asked of a TRegExp that has already failed on
  // that pattern.
  TRegExp regexp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_ERROR(regexp.Match("abc", c.pattern), EEngineError, c.message);
  }
}

// The cache must tell patterns apart by their text and their flags, not by where they live.
TEST(TRegExp, CacheKeysOnTextAndFlags) {
  // The same pattern text is matched three times with only the flag changed; a cache keyed on text
  // alone would repeat the first answer.
  TRegExp regexp;
  EXPECT_EQ(regexp.Match("m", "M"), "");
  regexp.IgnoreCase = true;
  EXPECT_EQ(regexp.Match("m", "M"), "m");
  regexp.IgnoreCase = false;
  EXPECT_EQ(regexp.Match("m", "M"), "");

  std::string pattern = "a";
  EXPECT_EQ(regexp.Match("ab", pattern), "a");
  // Rewrites the string in place: address and length stay equal and only the text differs, so a
  // cache that compared pointers would still answer "a".
  pattern[0] = 'b';
  EXPECT_EQ(regexp.Match("ab", pattern), "b");
}

// A default string_view has a null data pointer and length 0. It must act as an empty string,
// which an empty pattern matches and "a" does not.
TEST(TRegExp, NullEmptyViews) {
  TRegExp regexp;
  EXPECT_TRUE(regexp.Find(std::string_view(), std::string_view()).Found);
  EXPECT_FALSE(regexp.Find(std::string_view(), "a").Found);
}

// Threads compile and match the same new patterns at once; every answer must still be right.
TEST(TRegExp, SeveralThreads) {
  constexpr int kThreads = 6;
  constexpr int kPatterns = 200;
  // One slot per thread, sized before any thread starts, so the threads write to different
  // elements and need no lock.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      TRegExp regexp;
      for (int i = 0; i < kPatterns; ++i) {
        // For i = 7 the pattern is ^a{8}x7 and the subject is eight a's and "x7!". Match must
        // return all but the "!", and a "b" in front must defeat the ^. The trailing number keeps
        // the 200 patterns distinct.
        std::string pattern = "^a{" + std::to_string(i % 50 + 1) + "}x" + std::to_string(i);
        std::string subject = std::string(i % 50 + 1, 'a') + "x" + std::to_string(i) + "!";
        if (regexp.Match(subject, pattern) != subject.substr(0, subject.size() - 1)) ++failures[t];
        if (regexp.Find("b" + subject, pattern).Found) ++failures[t];
      }
    });
  }
  // Joining first makes the counts complete before they are read, and keeps failures alive while
  // the threads hold a reference to it.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tallybook
