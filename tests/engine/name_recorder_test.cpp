// SPDX-License-Identifier: MIT
// TNameRecorder fed by the evaluator through line calculation: what a line read and wrote.
#include "engine/name_recorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_calc.h"

namespace tallybook {
namespace {

using TNames = std::vector<std::string>;

// Expected holds the variables read, the functions called, the name assigned and the name defined,
// in that order. An empty name means that the line wrote nothing of that kind.
struct TRecordCase {
  const char* Title;
  TNames Before;  // calculated first, under protection when a line starts with "!"
  std::string Line;
  TNameAccess Expected;
};

class NameRecorderTest : public testing::TestWithParam<TRecordCase> {};

// The recorder is attached before the preparing lines run, so the expected values also show that
// nothing from those lines carries over into the record of the last one.
TEST_P(NameRecorderTest, ReadsAndWritesOfTheLine) {
  const TRecordCase& c = GetParam();
  TEvaluator evaluator;
  TLineCalculator calc(evaluator);
  TNameRecorder recorder;
  evaluator.SetRecorder(&recorder);
  for (const std::string& line : c.Before) {
    // front() needs a non-empty string, so Before must not contain an empty line. The protection
    // covers just the one line, without its "!".
    if (line.front() == '!') {
      TProtectionScope protection(evaluator);
      calc.CalcLine(line.substr(1));
    } else {
      calc.CalcLine(line);
    }
  }
  calc.CalcLine(c.Line);
  EXPECT_EQ(recorder.Access().Variables, c.Expected.Variables);
  EXPECT_EQ(recorder.Access().Functions, c.Expected.Functions);
  EXPECT_EQ(recorder.Access().Assigned, c.Expected.Assigned);
  EXPECT_EQ(recorder.Access().Defined, c.Expected.Defined);
}

// Names appear in the order they are first read, spelled as at that reading: "a*b+A" gives a and
// b. In "g(1)", f(y) runs first and reads k, then g's own body reads x, which is free there
// although f has a parameter x. Failed lines such as "q+1" keep their reads but assign nothing,
// not even @.
const TRecordCase kRecordCases[] = {
    {"a bare expression sets @", {}, "1+2", {{}, {}, "@", ""}},
    {"each name once, in any case", {"a=1", "b=2"}, "a*b+A", {{"a", "b"}, {}, "@", ""}},
    {"an assignment reads its right side", {"y=1"}, "x = y + 1", {{"y"}, {}, "x", ""}},
    {"a continued answer reads @", {}, "*2", {{"@"}, {}, "@", ""}},
    {"a definition reads nothing", {}, "f(x)=x*k", {{}, {}, "", "f"}},
    {"a call reads the body's free names, not its parameters",
     {"k=3", "f(x)=x*k"},
     "f(2)",
     {{"k"}, {"f"}, "@", ""}},
    {"nested calls see every running call's parameters",
     {"k=3", "x=1", "f(x)=x*k", "g(y)=f(y)+x"},
     "g(1)",
     {{"k", "x"}, {"g", "f"}, "@", ""}},
    {"an undefined variable is read all the same", {}, "q+1", {{"q"}, {}, "", ""}},
    {"an undefined function is looked up all the same", {}, "h(1)", {{}, {"h"}, "", ""}},
    {"a body's assignment writes a copy", {"s(x)=y=x"}, "s(1)", {{}, {"s"}, "@", ""}},
    {"a body's assignment is not the line's when the line fails after the call",
     {"s(x)=y=x"},
     "s(1)+nope",
     {{"nope"}, {"s"}, "", ""}},
    {"a refused assignment writes nothing", {"!pi=3"}, "pi = 4", {{}, {}, "", ""}},
    {"built-ins are no table's names", {}, "sqrt(4)+max(1,2)", {{}, {}, "@", ""}},
    {"a comment reads nothing", {"a=1"}, "; a+1", {{}, {}, "", ""}},
};

// GoogleTest does not accept blanks or punctuation in test names, so other characters become "_":
// "sets @" turns into "sets__". Names must be unique within the suite, so two titles must not
// differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Lines, NameRecorderTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<TRecordCase>& info) {
                           std::string name;
                           for (const char* p = info.param.Title; *p != '\0'; ++p) {
                             // The cast is needed because isalnum is undefined for negative values
                             // other than EOF, which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// The callback runs once per line, before the next line is calculated, so the recorder and the
// evaluator's rest still describe that line. An empty line gets its call too.
TEST(NameRecorder, EveryLineOfCalcLinesIsSeenWhileItIsTheLast) {
  TEvaluator evaluator;
  TLineCalculator calc(evaluator);
  TNameRecorder recorder;
  evaluator.SetRecorder(&recorder);
  std::vector<std::string> lines{"a=2", "", "b=a*3", "a+b"};
  std::vector<TNameAccess> seen;
  std::vector<std::string> rests;
  calc.CalcLines(lines, [&](std::size_t index) {
    // Stores a copy, since the next line replaces the recorder's contents.
    seen.push_back(recorder.Access());
    rests.push_back(std::to_string(index) + ":" + evaluator.GetRest());
  });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (TNameAccess{{}, {}, "a", ""}));
  // The empty line has cleared the assignment to a that the line before it recorded.
  EXPECT_EQ(seen[1], TNameAccess{});
  EXPECT_EQ(seen[2], (TNameAccess{{"a"}, {}, "b", ""}));
  EXPECT_EQ(seen[3], (TNameAccess{{"a", "b"}, {}, "@", ""}));
  EXPECT_EQ(rests, (TNames{"0:", "1:", "2:", "3:"}));
}

// Only ASCII letters fold: bytes that differ by the case bit elsewhere are other names.
TEST(NameRecorder, NamesCompareAsTheTablesDo) {
  // Pairs such as "[" and "{" (0x5B and 0x7B) or "@" and "`" (0x40 and 0x60) differ just by bit
  // 0x20, like "A" and "a". Folding by that bit without checking for a letter would make them
  // equal.
  const struct {
    std::string_view A, B;
    bool Same;
  } cases[] = {
      {"rate", "rate", true}, {"Rate", "rATE", true}, {"x_1", "X_1", true},
      {"rate", "rat", false}, {"ab", "ac", false},    {"a[", "a{", false},
      {"a@", "a`", false},    {"a^", "a~", false},    {"\xC3\xA9", "\xC3\x89", false},
      {"_", "\x7F", false},   {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameName(c.A, c.B), c.Same) << c.A << " / " << c.B;
    // Swapping the arguments catches a comparison that folds one side only.
    EXPECT_EQ(SameName(c.B, c.A), c.Same) << c.B << " / " << c.A;
  }
}

TEST(NameRecorder, ManyLongNamesAreKeptWhole) {
  // The names' storage grows while a line is read; earlier names must survive it.
  TEvaluator evaluator;
  TLineCalculator calc(evaluator);
  TNameRecorder recorder;
  evaluator.SetRecorder(&recorder);
  TNames expected;
  std::string line = "0";
  for (int i = 0; i < 40; ++i) {
    expected.push_back("variable_with_a_long_name_" + std::to_string(i));
    calc.CalcLine(expected.back() + " = " + std::to_string(i));
    // Each name is read twice in the long line, so the record must hold 40 names and not 80, in
    // the order of reading.
    line += "+" + expected.back() + "+" + expected.back();
  }
  calc.CalcLine(line);
  EXPECT_EQ(recorder.Access().Variables, expected);
  // After the 40 long names a line with a single short one must leave just that one, under its
  // first spelling.
  calc.CalcLine("short = 1");
  calc.CalcLine("short + Short");
  EXPECT_EQ(recorder.Access().Variables, TNames{"short"});
}

}  // namespace
}  // namespace tallybook
