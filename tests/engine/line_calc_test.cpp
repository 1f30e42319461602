// SPDX-License-Identifier: MIT
// TLineCalculator: answers written behind lines, comments and empty lines, the three panes.
#include "engine/line_calc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/regexp.h"
#include "support/scan_inputs.h"

namespace tallybook {
namespace {

using TLines = std::vector<std::string>;

// Builds the text expected from a calculated line. Nested calls give a line with several marks, so
// Answered(Answered("1+2", "5"), "6") ends in the outer answer 6.
std::string Answered(const std::string& line, const std::string& answer) {
  return line + std::string(kAnswerMark) + answer;
}

class LineCalcTest : public testing::Test {
 protected:
  // A write-protected f, as a predefinitions file would leave it.
  void ProtectFunctionF() {
    // A function or variable made while these flags are up stays write-protected after they go
    // down. Lowering them again lets the later lines of a test make ordinary names.
    evaluator_.Functions().Protect = true;
    evaluator_.Variables().Protect = true;
    calc_.CalcLine("f(x)=x+1");
    evaluator_.Functions().Protect = false;
    evaluator_.Variables().Protect = false;
  }

  // The message of the EEngineError CalcLine lets through, or "" when it returns.
  std::string ErrorThrough(const std::string& line) {
    // Other exception types are not caught here, so they fail the calling test instead of passing
    // for a refusal.
    try {
      calc_.CalcLine(line);
    } catch (const EEngineError& e) {
      return e.what();
    }
    return "";
  }

  // Must stay declared before calc_, whose initializer uses it. Tests change flags and tables here
  // and see the effect through calc_, since both work on the same state.
  TEvaluator evaluator_;
  TLineCalculator calc_{evaluator_};
};

// One line for a fresh calculator: the text CalcLine gives back, old answers replaced, and the
// rows of the results pane afterwards.
struct TLineCase {
  std::string Line;
  std::string Returned;
  TLines Results;
};

class CalculatedLineTest : public LineCalcTest, public testing::WithParamInterface<TLineCase> {};

// Each row gets its own fixture, so the generation is 1 after its single line. Failing lines such
// as "y+1" raise it as well.
TEST_P(CalculatedLineTest, AnswerAndResultsPane) {
  const TLineCase& c = GetParam();
  EXPECT_EQ(calc_.CalcLine(c.Line), c.Returned);
  EXPECT_EQ(calc_.Results(), c.Results);
  EXPECT_EQ(calc_.Generation(), 1u);
}

// The last three pane rows are the text that was read, the text left unread and the answer. A
// failure puts its message in front as a fourth row: "y+1" stops at the unknown y, leaving "+1"
// unread. "*2" continues the previous answer @, which is 0 on a new calculator, so it is read as
// "@*2" and gives 0.
const TLineCase kCalculatedLines[] = {
    {"1+2", Answered("1+2", "3"), {"[式] 1+2", "[残] ", "[答] 3"}},
    {Answered("1+2", "5"), Answered("1+2", "3"), {"[式] 1+2", "[残] ", "[答] 3"}},
    {Answered(Answered("1+2", "5"), "6"), Answered("1+2", "3"), {"[式] 1+2", "[残] ", "[答] 3"}},
    // A tab and "＝" without the blank is no answer mark.
    {"1+2\t\uFF1D5", Answered("1+2\t\uFF1D5", "3"), {"[式] 1+2\t", "[残] \uFF1D5", "[答] 3"}},
    // A ";" after the first non-blank character makes no comment.
    {"1+2 ; note", Answered("1+2 ; note", "3"), {"[式] 1+2 ", "[残] ; note", "[答] 3"}},
    {"  1", Answered("  1", "1"), {"[式]   1", "[残] ", "[答] 1"}},
    {"   ",
     Answered("   ", "    [数式がないです...]"),
     {"    [数式がないです...]", "[式]    ", "[残] ", "[答]     [数式がないです...]"}},
    {"f(x)=x*2", Answered("f(x)=x*2", "[関数定義]"), {"[式] x", "[残] ", "[答] [関数定義]"}},
    {"y+1",
     Answered("y+1", "y [\"y\" 変数未定義]"),
     {"y [\"y\" 変数未定義]", "[式] y", "[残] +1", "[答] y [\"y\" 変数未定義]"}},
    {"*2", Answered("*2", "0"), {"[式] @*2", "[残] ", "[答] 0"}},
};
INSTANTIATE_TEST_SUITE_P(Lines, CalculatedLineTest, testing::ValuesIn(kCalculatedLines));

// Such lines lose an old answer but change nothing else: "; x=5" with the answer 5 comes back as
// "; x=5", and x keeps its 3. Blanks before the ";" may include the wide U+3000.
TEST_F(LineCalcTest, CommentsAndEmptyLinesAreNotCalculated) {
  // Gives the panes known contents, so that a later change would show. An assignment stores into x
  // and leaves @ at 0.
  calc_.CalcLine("x=1+2");
  const TLines results = calc_.Results();
  const TLines variables = calc_.Variables();
  const struct {
    std::string Line;
    std::string Returned;
  } rows[] = {
      {"; note", "; note"},
      {Answered("; x=5", "5"), "; x=5"},
      {Answered("\u3000 \t;x=5", "5"), "\u3000 \t;x=5"},
      {"", ""},
      {Answered("", "3"), ""},
      {Answered(Answered("", "3"), "4"), ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(calc_.CalcLine(row.Line), row.Returned) << row.Line;
  }
  // Still 1 from "x=1+2": none of the six rows counted as a calculation.
  EXPECT_EQ(calc_.Generation(), 1u);
  EXPECT_EQ(calc_.Results(), results);
  EXPECT_EQ(calc_.Variables(), variables);
  EXPECT_EQ(calc_.Variables(), (TLines{"@=0", "x=3"}));
}

// The pieces CalcQuestion leaves make the text CalcLine gives, on a calculator of its own.
TEST_F(LineCalcTest, CalcQuestionLeavesThePiecesOfCalcLinesText) {
  // The second calculator needs its own evaluator, because the lines assign x and define f. Both
  // sides then start each line from equal tables.
  TEvaluator pieceEvaluator;
  TLineCalculator pieceCalc(pieceEvaluator);
  const std::string lines[] = {
      "x=1+2",
      Answered("x*2", "old"),
      Answered("; x=5", "5"),
      Answered("", "3"),
      "",
      Answered("1+", "old"),
      Answered("f(a)=a*x", "old"),
      Answered("f(2)", "old"),
      "2 \t\uFF1D \r 3",
  };
  for (const std::string& line : lines) {
    const std::string whole = calc_.CalcLine(line);
    // CalcQuestion returns how many bytes of the line come before the answer. For "x*2" with an
    // old answer that is 3, and with x=3 LastAnswer gives "6", which joins to the same text as
    // CalcLine.
    const std::size_t length = pieceCalc.CalcQuestion(line);
    ASSERT_LE(length, line.size()) << line;
    std::string pieces = line.substr(0, length);
    // A comment or an empty line takes no mark, so the leading piece alone has to equal CalcLine's
    // text.
    if (pieceCalc.LastOutcome() != TLineOutcome::NotCalculated) {
      pieces += std::string(kAnswerMark) + pieceCalc.LastAnswer();
    }
    EXPECT_EQ(pieces, whole) << line;
    EXPECT_EQ(pieceCalc.LastOutcome(), calc_.LastOutcome()) << line;
    EXPECT_EQ(pieceCalc.Results(), calc_.Results()) << line;
    EXPECT_EQ(pieceCalc.Generation(), calc_.Generation()) << line;
  }
}

// KeepTaken(false) blanks the text behind the first label, while the unread rest, the answer and
// the returned line stay the same. Going from false to true and back shows that the setting can
// change between lines.
TEST_F(LineCalcTest, WithoutTakenTheResultsPaneShowsItsLabelAlone) {
  const struct {
    bool Keep;
    TLines Results;
  } rows[] = {
      {false, {"[式] ", "[残] +1", "[答] y [\"y\" 変数未定義]"}},
      {true, {"[式] y", "[残] +1", "[答] y [\"y\" 変数未定義]"}},
      {false, {"[式] ", "[残] +1", "[答] y [\"y\" 変数未定義]"}},  // none left over
  };
  for (const auto& row : rows) {
    calc_.KeepTaken(row.Keep);
    calc_.CalcLine("x=2");
    EXPECT_EQ(calc_.CalcLine("y+1"), Answered("y+1", "y [\"y\" 変数未定義]")) << row.Keep;
    TLines results = calc_.Results();
    // Erasing the first element of an empty vector is undefined, so the test has to end here if
    // the pane has no rows.
    ASSERT_FALSE(results.empty());
    results.erase(results.begin());  // the failure text, which names what was read either way
    EXPECT_EQ(results, row.Results) << row.Keep;
    EXPECT_EQ(calc_.LastRest(), "+1") << row.Keep;
  }
}

// Before the first calculation even @ is absent from the variables, although later listings begin
// with it.
TEST_F(LineCalcTest, PanesStartEmpty) {
  EXPECT_TRUE(calc_.Results().empty());
  EXPECT_TRUE(calc_.Variables().empty());
  EXPECT_TRUE(calc_.Functions().empty());
  EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::NotCalculated);
}

// Variables and functions are listed in the order they were made, with @ first. Parameters
// separated by a blank in "g(a b)" are listed with a comma.
TEST_F(LineCalcTest, ListingsFollowTheTables) {
  calc_.CalcLine("r=2");
  EXPECT_EQ(calc_.Variables(), (TLines{"@=0", "r=2"}));
  EXPECT_TRUE(calc_.Functions().empty());
  calc_.CalcLine("area(r)=r*r*3");
  calc_.CalcLine("g(a b)=a");
  // With r=2 the body r*r*3 gives 12. A bare expression stores its answer in @, which is why the
  // listing then begins with "@=12".
  calc_.CalcLine("area(r)");
  EXPECT_EQ(calc_.Variables(), (TLines{"@=12", "r=2"}));
  EXPECT_EQ(calc_.Functions(), (TLines{"area(r)=r*r*3", "g(a,b)=a"}));
}

// The panes are built when read; a failed line followed by a comment must still show as failed.
TEST_F(LineCalcTest, PanesReadLateEqualPanesReadAfterEveryLine) {
  // The lines mix successes, failures, comments and a redefinition. F(y,z) replaces f(x) because
  // names ignore case, so one function remains and f(a,b) returns its first argument, a=1.
  const TLines lines = {"a=1", "; c",   "b=a+1",    "f(x)=x", "",      "F(y,z)=y",
                        "q",   "@=b*2", "c=f(a,b)", "zz+1",   "; done"};
  TEvaluator eager;
  TLineCalculator eagerCalc(eager);
  TLines results, variables, functions;
  // This calculator has its panes read after each line, the fixture's calculator once at the end.
  // Equal results mean that reading a pane does not influence later ones.
  for (const std::string& line : lines) {
    eagerCalc.CalcLine(line);
    results = eagerCalc.Results();
    variables = eagerCalc.Variables();
    functions = eagerCalc.Functions();
  }
  // CalcLines writes the answers into the vector it is given, so it gets a copy of the constant
  // lines.
  TLines copy = lines;
  calc_.CalcLines(copy);
  EXPECT_EQ(calc_.Results(), results);
  EXPECT_EQ(calc_.Results(), (TLines{"zz [\"zz\" 変数未定義]", "[式] zz", "[残] +1",
                                     "[答] zz [\"zz\" 変数未定義]"}));
  EXPECT_EQ(calc_.Variables(), variables);
  EXPECT_EQ(calc_.Functions(), functions);
  // @ is 4 from "@=b*2" with b=2. The later assignment to c and the failed "zz+1" leave it alone.
  EXPECT_EQ(calc_.Variables(), (TLines{"@=4", "a=1", "b=2", "c=1"}));
  EXPECT_EQ(calc_.Functions(), (TLines{"F(y,z)=y"}));
}

// The vector is rewritten in place, and later lines use what earlier ones stored: a=2 gives b=6,
// then a+b gives 8 in place of the old 99. The results pane describes the last line.
TEST_F(LineCalcTest, CalcLinesAnswersEveryLineInOrder) {
  TLines lines = {"a=2", "b=a*3", Answered("a+b", "99")};
  calc_.CalcLines(lines);
  EXPECT_EQ(lines, (TLines{Answered("a=2", "2"), Answered("b=a*3", "6"), Answered("a+b", "8")}));
  EXPECT_EQ(calc_.Variables(), (TLines{"@=8", "a=2", "b=6"}));
  EXPECT_EQ(calc_.Results(), (TLines{"[式] a+b", "[残] ", "[答] 8"}));
}

TEST_F(LineCalcTest, ManyAssignmentsListEveryVariable) {
  TLines lines;
  for (int i = 0; i < 10000; ++i)
    lines.push_back("v" + std::to_string(i) + "=" + std::to_string(i));
  calc_.CalcLines(lines);
  EXPECT_EQ(lines.back(), Answered("v9999=9999", "9999"));
  // 10000 variables plus @. As @ takes index 0, v5000 stands at 5001, which also shows the order
  // of assignment, since sorting by name would put it elsewhere.
  ASSERT_EQ(calc_.Variables().size(), 10001u);
  EXPECT_EQ(calc_.Variables().front(), "@=0");
  EXPECT_EQ(calc_.Variables()[5001], "v5000=5000");
  EXPECT_EQ(calc_.Generation(), 10000u);
}

// Each line reports its own outcome; a line left uncalculated after a failure says so.
TEST_F(LineCalcTest, EachLineReportsItsOutcome) {
  using enum TLineOutcome;
  const struct {
    std::string Line;
    TLineOutcome Outcome;
  } rows[] = {
      {"1", Succeeded},      {"1/0", Failed},  {"; comment", NotCalculated},
      {"f(x)=1", Succeeded}, {"x=", Failed},   {"", NotCalculated},
      {"2", Succeeded},      {"y+1", Failed},  {Answered("", "3"), NotCalculated},
      {"q=f(2)", Succeeded}, {"g(2)", Failed}, {"  \t; x=1/0", NotCalculated},
  };
  // The rows share one calculator and depend on their order: "q=f(2)" succeeds because "f(x)=1"
  // was calculated earlier.
  for (const auto& row : rows) {
    calc_.CalcLine(row.Line);
    EXPECT_EQ(calc_.LastOutcome(), row.Outcome) << row.Line;
  }
}

// Redefining a protected function leaves CalcLine as an exception, not as an answer behind the
// line, and the panes and generation stay as "v=2" left them.
TEST_F(LineCalcTest, RedefiningAProtectedFunctionPassesThroughCalcLine) {
  ProtectFunctionF();
  calc_.CalcLine("v=2");
  const TLines results = calc_.Results();
  const TLines variables = calc_.Variables();
  const TLines functions = calc_.Functions();
  const std::uint64_t generation = calc_.Generation();

  EXPECT_EQ(ErrorThrough(Answered("f(x)=x*2", "old")), "[\"f\" 上書禁止]");
  // The name is matched without regard to case, but the message quotes it as typed.
  EXPECT_EQ(ErrorThrough("F(a)=a"), "[\"F\" 上書禁止]");
  EXPECT_EQ(calc_.Results(), results);
  EXPECT_EQ(calc_.Variables(), variables);
  EXPECT_EQ(calc_.Functions(), (TLines{"f(x)=x+1"}));
  EXPECT_EQ(calc_.Functions(), functions);
  EXPECT_EQ(calc_.Generation(), generation);
  // The exception also resets the outcome, which was Succeeded after "v=2".
  EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::NotCalculated);
  // The protected function can still be called, and other lines still calculate.
  EXPECT_EQ(calc_.CalcLine("f(v)"), Answered("f(v)", "3"));
}

// Lines before the refused one keep their new answers. The refused line keeps its old answer, and
// the lines behind it are not calculated, so b does not appear among the variables.
TEST_F(LineCalcTest, RedefinitionStopsCalcLinesAtThatLine) {
  ProtectFunctionF();
  TLines lines = {"a=1", Answered("f(x)=0", "old"), "b=2", "a+b"};
  const TLines before = lines;
  try {
    calc_.CalcLines(lines);
    ADD_FAILURE() << "CalcLines returned";
  } catch (const EEngineError& e) {
    EXPECT_STREQ(e.what(), "[\"f\" 上書禁止]");
  }
  EXPECT_EQ(lines[0], Answered("a=1", "1"));
  EXPECT_EQ(lines[1], before[1]);
  EXPECT_EQ(lines[2], before[2]);
  EXPECT_EQ(lines[3], before[3]);
  EXPECT_EQ(calc_.Results(), (TLines{"[式] a=1", "[残] ", "[答] 1"}));
  EXPECT_EQ(calc_.Variables(), (TLines{"@=0", "a=1"}));
}

// A stop is an exception too, not a failure answer. The old answers stay in the lines and w is not
// assigned.
TEST_F(LineCalcTest, StopPassesThroughAndLeavesLinesAndPanes) {
  calc_.CalcLine("v=2");
  const TLines results = calc_.Results();
  const TLines variables = calc_.Variables();
  const std::uint64_t generation = calc_.Generation();
  std::atomic<bool> stop{true};
  // The evaluator gets the flag's address, so clearing stop further down is enough to let lines
  // calculate again.
  evaluator_.SetStopFlag(&stop);

  EXPECT_THROW(calc_.CalcLine(Answered("w=v*3", "old")), EStopped);
  TLines lines = {"; note", "", Answered("v+1", "old"), "w=4"};
  const TLines before = lines;
  EXPECT_THROW(calc_.CalcLines(lines), EStopped);
  EXPECT_EQ(lines, before);
  EXPECT_EQ(calc_.Results(), results);
  EXPECT_EQ(calc_.Variables(), variables);
  EXPECT_EQ(calc_.Generation(), generation);
  EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::NotCalculated);
  stop = false;
  EXPECT_EQ(calc_.CalcLine(Answered("w=v*3", "old")), Answered("w=v*3", "6"));
}

// Unlike a protected function, a protected variable turns the assignment into a failure answer
// that CalcLine returns. The flag is already down by then: the protection belongs to pi itself.
TEST_F(LineCalcTest, ProtectedVariableGetsAFailureAnswer) {
  evaluator_.Variables().Protect = true;
  calc_.CalcLine("pi=3.14159");
  evaluator_.Variables().Protect = false;
  EXPECT_EQ(calc_.CalcLine("pi=3"), Answered("pi=3", "pi=3 [\"pi\" 上書禁止]"));
  EXPECT_EQ(calc_.Results().front(), "pi=3 [\"pi\" 上書禁止]");
  EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::Failed);
}

// A built-in's name is refused with a failure answer, not an exception, and nothing enters the
// function table. The old answer claims a successful definition and has to be replaced.
TEST_F(LineCalcTest, DefinitionABuiltinHidesGetsAFailureAnswer) {
  EXPECT_EQ(calc_.CalcLine(Answered("sqrt(x)=99", "[関数定義]")),
            Answered("sqrt(x)=99", "sqrt(x)=99 [\"sqrt\" 上書禁止]"));
  EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::Failed);
  EXPECT_EQ(calc_.Functions(), std::vector<std::string>{});
}

TEST(UnreadTextTest, RestUpToACommentWithoutTrailingBlanks) {
  const struct {
    std::string Question, Rest;
    std::size_t Start, Length;
  } rows[] = {
      {"1,5+1", ",5+1", 1, 4},
      {"1,5+1 ;note", ",5+1 ;note", 1, 4},
      {"1,5+1\t\u3000 \u3000;", ",5+1\t\u3000 \u3000;", 1, 4},
      {"3.2\u4E07", "\u4E07", 3, 3},
      {"7 ;x", ";x", 2, 0},  // a trailing comment is no unread text
      {"1 2 ", "2 ", 2, 1},
      {"1", "", 1, 0},
      {"f(x)", "(x", 0, 0},  // a Rest that does not end the question tells nothing
      {"12", "12 3", 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Question);
    const TTextRun run = UnreadText(row.Question, row.Rest);
    EXPECT_EQ(run.Length, row.Length);
    // A run of length 0 has no position to compare, so the Start given in those rows is not
    // checked.
    if (row.Length > 0) {
      EXPECT_EQ(run.Start, row.Start);
    }
  }
}

TEST(OldAnswerStartTest, FirstMarkFollowedByCharactersOnly) {
  const std::string mark(kAnswerMark);
  // Start is a byte offset into the line. With "a\nb" behind the first mark the second one counts:
  // 1 byte for "1", the mark, then 3 bytes make 4 + mark.size(). A mark with nothing behind it
  // still counts, as an empty answer.
  const struct {
    std::string Line;
    std::size_t Start;
  } rows[] = {
      {"1+2", std::string::npos},
      {"1+2" + mark + "3", 3},
      {mark, 0},
      {"1" + mark + "2" + mark + "3", 1},
      // A line break or a bad byte behind a mark spoils that mark, not a later one.
      {"1" + mark + "a\nb" + mark + "c", 4 + mark.size()},
      {"1" + mark + "\xFF", std::string::npos},
      {"1" + mark + "\xFF" + mark, 2 + mark.size()},
      {"1\t\uFF1D", std::string::npos},
  };
  for (const auto& row : rows) EXPECT_EQ(OldAnswerStart(row.Line), row.Start) << row.Line;
}

// The scanner against the pattern on every suffix of the fuzz seeds' lines and random lines.
TEST(OldAnswerStartTest, AgreesWithThePattern) {
  TRegExp regexp;
  std::size_t found = 0;
  for (const std::string& line : test::ScanInputs(20261223, 20000)) {
    // Running up to and including size() also tries the empty suffix. A suffix may begin inside a
    // multi-byte character, which puts stray bytes at its start.
    for (std::size_t from = 0; from <= line.size(); ++from) {
      const std::string_view text = std::string_view(line).substr(from);
      const TRegExp::TMatch match = regexp.Find(text, kOldAnswerPattern);
      if (!match.Found) {
        ASSERT_EQ(OldAnswerStart(text), std::string_view::npos) << "on \"" << text << "\"";
        continue;
      }
      // The pattern's match has to reach the end of the text, so comparing the start position
      // settles the whole match.
      ASSERT_EQ(match.Position + match.Length, text.size());
      ASSERT_EQ(OldAnswerStart(text), match.Position) << "on \"" << text << "\"";
      ++found;
    }
  }
  // Keeps the test from passing on inputs that hardly ever contain an answer mark.
  EXPECT_GT(found, 10000u);
}

TEST(ProtectionScopeTest, ProtectsOnlyWhileItLastsAndUnwindsOnTheStop) {
  TEvaluator evaluator;
  TLineCalculator calc(evaluator);
  TLines lines = {"g(x)=x", "k=1", "g(x)=2*x", "m=2"};
  try {
    // Lives inside the try block, so unwinding runs its destructor before the handler, and the
    // flags are down when they are checked. The exception comes from "g(x)=2*x", as the first g
    // was made under protection.
    const TProtectionScope protection(evaluator);
    EXPECT_TRUE(evaluator.Functions().Protect);
    EXPECT_TRUE(evaluator.Variables().Protect);
    calc.CalcLines(lines);
    ADD_FAILURE() << "the second definition of g should stop the lines";
  } catch (const EEngineError&) {
  }
  EXPECT_FALSE(evaluator.Functions().Protect);
  EXPECT_FALSE(evaluator.Variables().Protect);
  // k was made inside the scope and stays read-only after it ends, while n, made later, can be
  // changed.
  EXPECT_TRUE(evaluator.Variables().Find("k")->ReadOnly);
  EXPECT_EQ(lines[3], "m=2");  // left uncalculated
  calc.CalcLine("n=3");
  EXPECT_FALSE(evaluator.Variables().Find("n")->ReadOnly);
}

}  // namespace
}  // namespace tallybook
