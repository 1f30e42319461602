// SPDX-License-Identifier: MIT
// TEvaluator: statement kinds, grammar, numbers, calls on copies, failure texts, depth limits.
#include "engine/evaluator.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallybook {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__.
// The call to __has_feature stands in an #if of its own, since a preprocessor that doesn't know
// the name could not parse it as part of the outer condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The stack a small-stack thread gets: 1 MiB, more where the sanitizers widen every frame.
constexpr std::size_t kSmallStack = kSanitized ? 4u << 20 : 1u << 20;

std::string Repeat(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Reads "@", the variable that holds the last plain answer, as text. On a fresh evaluator it reads
// "0", which later tests use to show that a failed statement or an assignment left it alone.
std::string AtText(const TEvaluator& evaluator) {
  Variant at;
  evaluator.Variables().GetValue("@", at);
  return ToText(at);
}

// Runs body on a thread of its own with the given stack, as a window or a worker thread would.
void RunOnStack(std::size_t stackSize, const std::function<void()>& body) {
  pthread_attr_t attr;
  // The ASSERT macros return from this helper only, so a failed set-up step means body is not run,
  // the failure is recorded, and the calling test carries on.
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stackSize), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create wants, so
  // body has to travel through arg.
  auto entry = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // The new thread gets the address of the caller's function object, not a copy. The const_cast is
  // there only because pthread_create takes a void*; the entry casts back to const before calling.
  ASSERT_EQ(pthread_create(&thread, &attr, entry, const_cast<std::function<void()>*>(&body)), 0);
  // The join keeps body, and the locals it captured by reference, alive until the thread is done.
  // It also makes what the thread wrote visible to the caller, as PowersAndArgumentsCountAsNesting
  // needs for its shared evaluator.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The message of the EEngineError that statement raises out of Execute, or "" when none does.
std::string ErrorLeavingExecute(TEvaluator& evaluator, std::string_view statement) {
  Variant answer;
  try {
    // The returned bool is dropped, so a statement that fails with an ordinary failure answer
    // gives "" here just like one that succeeds. Only an exception of type EEngineError yields
    // text.
    evaluator.Execute(statement, answer);
  } catch (const EEngineError& e) {
    return e.what();
  }
  return "";
}

// One statement with what it should leave behind. The three optional fields are compared only when
// given: {} in a row means "not checked", while "" means the text must be empty.
struct TStatement {
  std::string Text;
  // The value Execute should return. When it is false, Answer holds the failure text, which is
  // delivered through the same variant as a result.
  bool Succeeds;
  std::string Answer;
  // The text as the evaluator read it, with what it filled in: "*2" becomes "@*2", "2x" becomes
  // "2*x" and "(1+2" becomes "(1+2)". For a definition it is the last parameter read.
  std::optional<std::string> Taken = std::nullopt;
  std::optional<std::string> Rest = std::nullopt;
  std::optional<std::string> At = std::nullopt;  // "@" afterwards
};

// Runs the statement once and then compares the return value, the answer and the optional state.
// The checks are EXPECTs, so one run reports every difference, and the trace adds the statement
// text to each.
void ExpectStatement(TEvaluator& evaluator, const TStatement& s) {
  SCOPED_TRACE("statement: " + s.Text);
  Variant answer;
  EXPECT_EQ(evaluator.Execute(s.Text, answer), s.Succeeds);
  EXPECT_EQ(ToText(answer), s.Answer);
  if (s.Taken) {
    EXPECT_EQ(evaluator.GetTaken(), *s.Taken);
  }
  if (s.Rest) {
    EXPECT_EQ(evaluator.GetRest(), *s.Rest);
  }
  if (s.At) {
    EXPECT_EQ(AtText(evaluator), *s.At);
  }
}

// The rows depend on each other and must stay in order. "x = 5" leaves "@" at 14, because an
// assignment to another variable does not touch it; "2x" then gives 2*5 and moves "@" to 10. The
// body of h names an unknown y, which goes unnoticed at the definition and fails only at the call
// h(2), with the inner failure quoted inside the outer one.
TEST(EvaluatorTest, ChainedStatementsOnOneEvaluator) {
  const TStatement rows[] = {
      {"1+2*3", true, "7", {}, {}, "7"},
      {"*2", true, "14", "@*2", {}, "14"},
      {"x = 5", true, "5", {}, {}, "14"},
      {"2x", true, "10", "2*x", {}, "10"},
      {"f(x)=x*2", true, "[関数定義]", "x", "", "10"},
      {"f(3)", true, "6", {}, {}, "6"},
      {"x", true, "5", {}, {}, "5"},
      {"f(1,2)", false, "f(1,2) [\"f\" 引数不足]", {}, {}, "5"},
      {"h(x)=x+y", true, "[関数定義]", {}, {}, "5"},
      {"h(2)", false, "h(2) [\"h\" 評価失敗(x+y [\"y\" 変数未定義])]", {}, {}, "5"},
  };
  TEvaluator evaluator;
  for (const TStatement& row : rows) ExpectStatement(evaluator, row);

  const TFunction* f = evaluator.Functions().Find("f");
  // A fatal check, because the next lines read through the pointer.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Params, std::vector<std::string>{"x"});
  EXPECT_EQ(f->Body, "x*2");
}

// A statement under test with the lines that prepare its evaluator. Each case gets a new
// evaluator, so rows can be added, removed or moved without affecting others.
struct TSingleCase {
  std::vector<std::string> Before;  // statements run first, on the same fresh evaluator
  TStatement Statement;
};

class SingleStatementTest : public testing::TestWithParam<TSingleCase> {};

TEST_P(SingleStatementTest, OnAFreshEvaluator) {
  TEvaluator evaluator;
  for (const std::string& line : GetParam().Before) {
    Variant ignored;
    // The outcome of a preparing line is ignored on purpose: some cases need one that fails, such
    // as "x = 1/0" before checking that x was not stored. A mistyped preparing line therefore
    // shows up only through the statement that follows.
    evaluator.Execute(line, ignored);
  }
  ExpectStatement(evaluator, GetParam().Statement);
}

// Powers group to the right: 2^3^2 is 2^9 = 512, and a leading sign applies after the power, so
// -2^2 is -4. Integer division cuts toward zero, (-7)\2 = -3, and a remainder takes the sign of
// the left side. Implicit multiplication ranks with division, so 1/2(3) is (1/2)*3 = 1.5. It
// follows a number but not a closing parenthesis: "(2)(3)" stops after "(2)". A unit in brackets
// does not change the value, so 2^2[m]^3 is 2^8 = 256.
const TSingleCase kGrammarCases[] = {
    {{}, {"2^3^2", true, "512"}},
    {{}, {"-2^2", true, "-4"}},
    {{}, {"2^(-1)", true, "0.5"}},
    {{}, {"7$3", true, "1"}},
    {{}, {"-7$3", true, "-1"}},
    {{}, {"(-7)\\2", true, "-3"}},
    {{}, {"7.5$2", true, "1.5"}},
    {{}, {"(-7)$3", true, "-1"}},
    {{}, {"1/2(3)", true, "1.5"}},
    {{}, {"2(3)", true, "6", "2*(3)", ""}},
    {{}, {"(2)(3)", true, "2", "(2)", "(3)"}},
    {{}, {"1+2*3-4/8", true, "6.5"}},
    {{}, {"10-2-3", true, "5"}},
    {{}, {"(1+2", true, "3", "(1+2)", ""}},
    {{}, {"(1,2)", true, "1", "(1)", ",2)"}},
    {{}, {"1 2", true, "1", "1 ", "2"}},
    {{}, {"5[m][s]", true, "5", "5[m]", "[s]"}},
    {{}, {"5[m", true, "5", "5", "[m"}},
    {{}, {"2[m](3)", true, "2", "2[m]", "(3)"}},
    {{}, {"(2)[m]^2", true, "4"}},
    {{}, {"2^2[m]^3", true, "256"}},
    {{}, {"sin(1", true, "0.841470984807897", "sin(1)", ""}},
    {{}, {"max(1, 2)", true, "2"}},
    {{}, {"\u3000 1\t+ 2", true, "3"}},
    // Continuation from "@" for exactly the five operators; a sign starts a new expression.
    {{"7"}, {"$2", true, "1", "@$2"}},
    {{"7"}, {"\\2", true, "3", "@\\2"}},
    {{"7"}, {"/2", true, "3.5", "@/2"}},
    {{"7"}, {"^2", true, "49", "@^2"}},
    {{"7"}, {" *2", true, "14", " @*2"}},
    {{"7"}, {"+2", true, "2", "+2"}},
    {{"7"}, {"-2", true, "-2"}},
    {{"7"}, {"@", true, "7", "@"}},
    {{"7"}, {"@ + 1", true, "8"}},
    {{}, {"@=3", true, "3", "@=3", "", "3"}},
    {{}, {"@ = @ + 1", true, "1", {}, {}, "1"}},
    {{"7"}, {"x=@*2", true, "14", {}, {}, "7"}},
    {{}, {"Rate=5", true, "5"}},
    {{"Rate=5"}, {"RATE*2", true, "10"}},
};
INSTANTIATE_TEST_SUITE_P(Grammar, SingleStatementTest, testing::ValuesIn(kGrammarCases));

// Checks the variant kind behind the printed text. "6/3" and "2^2" stay Double although their
// results are whole, while integer division gives Int64. The initial "@" is a Byte, and negating
// it yields a Smallint.
TEST(EvaluatorTest, KindsOfResults) {
  struct TRow {
    const char* Text;
    VarKind Kind;
  };
  const TRow rows[] = {
      {"7", VarKind::Double},   {"7\\2", VarKind::Int64}, {"6/3", VarKind::Double},
      {"2^2", VarKind::Double}, {"@", VarKind::Byte},     {"-@", VarKind::Smallint},
  };
  for (const TRow& row : rows) {
    // A new evaluator for each row, since "@" must still hold its initial value; with a shared one
    // it would carry the answer of the row before.
    TEvaluator evaluator;
    Variant answer;
    ASSERT_TRUE(evaluator.Execute(row.Text, answer)) << row.Text;
    EXPECT_EQ(answer.Kind(), row.Kind) << row.Text;
  }
}

const TSingleCase kNumberCases[] = {
    {{}, {"3k", true, "3000"}},
    {{}, {"5m[m]", true, "0.005", "5m[m]", ""}},
    {{}, {"2E3", true, "2000"}},
    {{}, {"2E", true, "2E18"}},
    {{}, {"1e5", true, "100000"}},
    {{}, {"1.5E-3", true, "0.0015"}},
    {{}, {".5", true, "0.5"}},
    {{}, {"2M", true, "2000000"}},
    {{}, {"2m", true, "0.002"}},
    {{}, {"47\u03BC", true, "4.7E-5"}},
    {{}, {"3da", true, "30"}},
    {{}, {"1Y", true, "1E24"}},
    {{}, {"1Z", true, "1E21"}},
    {{}, {"1P", true, "1E15"}},
    {{}, {"1T", true, "1000000000000"}},
    {{}, {"1G", true, "1000000000"}},
    {{}, {"1h", true, "100"}},
    {{}, {"1d", true, "0.1"}},
    {{}, {"1c", true, "0.01"}},
    {{}, {"1n", true, "1E-9"}},
    {{}, {"1p", true, "1E-12"}},
    {{}, {"1f", true, "1E-15"}},
    {{}, {"1a", true, "1E-18"}},
    {{}, {"1z", true, "1E-21"}},
    {{}, {"1y", true, "1E-24"}},
    // The micro sign U+00B5 is no prefix and no letter: the number ends before it.
    {{}, {"1\u00B5", true, "1", "1", "\u00B5"}},
    // "K" is no prefix, so it is a name by implicit multiplication.
    {{"K=4"}, {"2K", true, "8", "2*K"}},
    {{"e=3"}, {"2e", true, "6", "2*e"}},
    {{"m=4"}, {"3dam", true, "120", "3da*m"}},
    {{"m=4"}, {"3 m", true, "12", "3 *m"}},
    {{"x=4"}, {"2 x", true, "8"}},
    {{}, {".", false, " '' is not a valid floating point value"}},
    {{}, {"1e400", false, "1e400 Floating point overflow"}},
    // 19 digits fit an unsigned 64-bit integer, 20 nines do not; leading zeros count as digits.
    {{}, {"9999999999999999999", true, "1E19"}},
    {{}, {"99999999999999999999", true, "1E20"}},
    {{}, {"99999999999999999999k", true, "1E23"}},
    {{}, {"0.99999999999999999999", true, "1"}},
    {{}, {"000000000000000000000000000007.5", true, "7.5"}},
    {{}, {"1.234567890123456789", true, "1.23456789012346"}},
    {{}, {"5.e3", true, "5", "5", ".e3"}},
    {{}, {"5.5.5", true, "5.5", "5.5", ".5"}},
    // An "e" that no exponent follows is a name; after an exponent no prefix is read.
    {{"e=3"}, {"2e+e", true, "9", "2*e+e"}},
    {{"k=3"}, {"1E+2k", true, "300", "1E+2*k"}},
};
INSTANTIATE_TEST_SUITE_P(Numbers, SingleStatementTest, testing::ValuesIn(kNumberCases));

const std::string kNul(1, '\0');

const TSingleCase kFailureCases[] = {
    {{}, {"x=", false, "x= [数式がないです...]"}},
    {{}, {"x = ", false, "x =  [\"\" 未対応]"}},
    {{}, {"", false, " [数式がないです...]", "", ""}},
    {{}, {"  ", false, "   [数式がないです...]", "  ", ""}},
    {{}, {"@=", false, "@= [数式がないです...]"}},
    {{}, {"1+", false, "1+ [\"\" 未対応]"}},
    {{}, {"2^-1", false, "2^ [\"-\" 未対応]"}},
    {{}, {"--2", false, "- [\"-\" 未対応]"}},
    {{}, {"1+-2", false, "1+ [\"-\" 未対応]"}},
    {{}, {"2*-3", false, "2* [\"-\" 未対応]"}},
    {{}, {"#", false, " [\"#\" 未対応]"}},
    {{}, {"1+漢", false, "1+ [\"漢\" 未対応]"}},
    // A NUL is a subject like any other character; the failure text keeps it and what follows.
    {{}, {kNul + kNul, false, " [\"" + kNul + "\" 未対応]"}},
    {{"f(x)=x+" + kNul}, {"f(1)", false, "f(1) [\"f\" 評価失敗(x+ [\"" + kNul + "\" 未対応])]"}},
    {{}, {"y+1", false, "y [\"y\" 変数未定義]", "y", "+1"}},
    {{}, {"3 m", false, "3 *m [\"m\" 変数未定義]"}},
    {{}, {"g(2)", false, "g(2) [\"g\" 関数未定義]"}},
    // Arguments are read before the function is looked up.
    {{}, {"nope(y)", false, "nope(y [\"y\" 変数未定義]"}},
    {{}, {"f(1,2,3)", false, "f(1,2,3) [\"f\" 関数未定義]"}},
    {{}, {"1/0", false, "1/0 Floating point division by zero"}},
    {{}, {"0/0", false, "0/0 Invalid floating point operation"}},
    {{}, {"1\\0", false, "1\\0 Floating point division by zero"}},
    {{}, {"1$0", false, "1$0 Floating point division by zero"}},
    {{}, {"1E19\\1", false, "1E19\\1 Invalid floating point operation"}},
    {{}, {"0^(-1)", false, "0^(-1) Floating point division by zero"}},
    {{}, {"0.5^(-20000)", false, "0.5^(-20000) Floating point division by zero"}},
    {{}, {"1e-300^(-17)", false, "1e-300^(-17) Floating point division by zero"}},
    {{}, {"(-8)^(1/3)", false, "(-8)^(1/3) Invalid floating point operation"}},
    {{}, {"10^400", false, "10^400 Floating point overflow"}},
    {{}, {"sqrt(-1)", false, "sqrt(-1) Invalid floating point operation"}},
    // A failed assignment stores nothing, and "@" keeps its value.
    {{"5", "x = 1/0"}, {"x", false, "x [\"x\" 変数未定義]", {}, {}, "5"}},
};
INSTANTIATE_TEST_SUITE_P(Failures, SingleStatementTest, testing::ValuesIn(kFailureCases));

TEST(EvaluatorTest, AssignmentToAProtectedVariableFails) {
  TEvaluator evaluator;
  // The flag matters at the moment of storing: pi is marked read-only because it is set while
  // Protect is on, and it stays so after the flag is cleared. Clearing it lets later statements
  // create ordinary variables.
  evaluator.Variables().Protect = true;
  evaluator.Variables().SetValue("pi", FromReal(3.14L));
  evaluator.Variables().Protect = false;
  // Overwriting a protected variable gives a failure answer. Redefining a protected function
  // raises an exception instead; RedefiningAProtectedFunctionLeavesExecute covers that.
  ExpectStatement(evaluator, {"pi=3", false, "pi=3 [\"pi\" 上書禁止]", {}, {}, "0"});
  ExpectStatement(evaluator, {"pi", true, "3.14"});
}

const TSingleCase kDefinitionCases[] = {
    {{"f(x y)=x*y"}, {"f(2,3)", true, "6"}},
    {{"f(x, y)=x-y"}, {"f(2,3)", true, "-1"}},
    {{}, {"f()=1", true, "[関数定義]", ")=", "1"}},
    {{}, {"f() = 1", true, "[関数定義]", ") = ", "1"}},
    {{"f()=1"}, {"f()", false, "f( [\")\" 未対応]"}},
    {{"f()=1"}, {"f(0)", false, "f(0) [\"f\" 引数不足]"}},
    {{}, {"f(x+1, y)=x", true, "[関数定義]", "y", ""}},
    {{"f(x+1, y)=x"}, {"f(7,8)", true, "7"}},
    // An item that starts with no letter stays as written and still takes an argument.
    {{"f(1)=2"}, {"f(5)", true, "2"}},
    {{"f(x,,y)=x+y"}, {"f(1,2,3)", true, "4"}},
    {{"f(x)=x*2"}, {"F(3)", true, "6"}},
    // No ")" and "=", or an empty body: not a definition, read as an expression.
    {{}, {"f(x)", false, "f(x [\"x\" 変数未定義]"}},
    {{"x=1"}, {"f(x)=", false, "f(x) [\"f\" 関数未定義]"}},
    {{"x=1"}, {"f(x)=  ", false, "f(x) [\"f\" 関数未定義]"}},
    {{"x=1"}, {"f(x", false, "f(x) [\"f\" 関数未定義]"}},
    {{}, {"f(x) 1", false, "f(x [\"x\" 変数未定義]"}},
    // A byte that starts no character ends the parameters before the ")": no definition.
    {{}, {"f(\xFF)=1", false, "f( [\"\" 未対応]"}},
    {{}, {"f(x)\u3000x", false, "f(x [\"x\" 変数未定義]"}},
    {{}, {"f(x)\u3000=\tx*2", true, "[関数定義]"}},
    {{"f(x)\u3000=\tx*2"}, {"f(4)", true, "8"}},
    // A body may be an assignment, acting in the child only, or a definition.
    {{"f(x)=y=x"}, {"f(4)", true, "4", {}, {}, "4"}},
    {{"f(x)=y=x", "f(4)"}, {"y", false, "y [\"y\" 変数未定義]"}},
    {{"f(x)=@=x"}, {"z=f(9)", true, "9", {}, {}, "0"}},
    {{"5", "g(x)=@+x"}, {"g(1)", true, "6"}},
    // Parameters hide variables of their name; a call reads its callers' parameters too, and of
    // two alike the later or the inner one.
    {{"x=100", "f(x)=x*2"}, {"f(3)", true, "6"}},
    {{"5", "f(@)=@+1"}, {"f(1)", true, "2", {}, {}, "2"}},
    {{"f(x, X)=x"}, {"f(1,2)", true, "2"}},
    {{"x=100", "f(x)=g(1)", "g(y)=x+y"}, {"f(5)", true, "6"}},
    {{"f(x)=g(x+1)", "g(x)=x*10"}, {"f(1)", true, "20"}},
    {{"f(x, y)=g(x)", "g(x)=x+y"}, {"f(1,2)+y", false, "f(1,2)+y [\"y\" 変数未定義]"}},
    // A definition that a built-in of its name and arity would hide is refused, as the
    // protection refuses one; another arity is a function of its own.
    {{}, {"sqrt(x)=99", false, "sqrt(x)=99 [\"sqrt\" 上書禁止]", "sqrt(x)=99", ""}},
    {{"7"}, {"GCD(a,b)=a", false, "GCD(a,b)=a [\"GCD\" 上書禁止]", {}, {}, "7"}},
    {{}, {"  atan2(1, y) = 0 ", false, "  atan2(1, y) = 0  [\"atan2\" 上書禁止]"}},
    {{}, {"Max(a b)=a", false, "Max(a b)=a [\"Max\" 上書禁止]"}},
    {{"sin(x)=42"}, {"sin(0)", true, "0"}},
    {{"sin(x)=42"}, {"sin(0,0)", false, "sin(0,0) [\"sin\" 関数未定義]"}},
    {{"sin(x,y)=x+y"}, {"sin(1,2)", true, "3"}},
    {{"max(a)=a*2"}, {"max(4)", true, "8"}},
    {{"sqrt()=5"}, {"sqrt(4)", true, "2"}},
    {{"gcd(a,b,c)=a+b+c"}, {"gcd(1,2,3)", true, "6"}},
    // A function of two parameters gets its arguments as they are, beyond 2^63 too.
    {{"f(a,b)=a+b"}, {"f(1e19, 1)", true, "1E19"}},
    {{"f(a,b)=b"}, {"f(1e19, 2^70)", true, "1.18059162071741E21"}},
    {{"f(x)=g(y)=x"}, {"f(1)", true, "[関数定義]", {}, {}, "[関数定義]"}},
    {{"f(x)=g(y)=x", "f(1)"},
     {"@*2", false, "@*2 Could not convert variant of type (String) into type (Double)"}},
    {{"f(x)=g(y)=x"}, {"f(1)+f(1)", true, "[関数定義][関数定義]"}},
    {{"f(x)=g(x)", "g(x)=1/x"},
     {"f(0)", false,
      "f(0) [\"f\" 評価失敗(g(x) [\"g\" 評価失敗(1/x Floating point division by zero)])]"}},
};
INSTANTIATE_TEST_SUITE_P(Definitions, SingleStatementTest, testing::ValuesIn(kDefinitionCases));

TEST(EvaluatorTest, RefusedDefinitionChangesNoTable) {
  TEvaluator evaluator;
  for (const char* line : {"sqrt(x)=99", "LCM(a,b)=1", "f(x)=sqrt(y)=1"}) {
    Variant answer;
    evaluator.Execute(line, answer);
  }
  EXPECT_EQ(evaluator.Functions().Count(), 1);  // f, whose body is refused only when it runs
  ExpectStatement(evaluator,
                  {"f(1)", false, "f(1) [\"f\" 評価失敗(sqrt(y)=1 [\"sqrt\" 上書禁止])]"});
  ExpectStatement(evaluator, {"sqrt(9)", true, "3"});
}

TEST(EvaluatorTest, DefinitionChangesNoVariable) {
  TEvaluator evaluator;
  ExpectStatement(evaluator, {"3", true, "3"});
  ExpectStatement(evaluator, {"f(x, y)=x*y", true, "[関数定義]", "y", "", "3"});
  // The one variable is "@" itself; the parameters x and y exist only while a call runs.
  EXPECT_EQ(evaluator.Variables().Count(), 1);
  const TFunction* f = evaluator.Functions().Find("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Params, (std::vector<std::string>{"x", "y"}));
}

TEST(EvaluatorTest, CallsLeaveTheCallersTablesAlone) {
  TEvaluator evaluator;
  Variant answer;
  // The body of f is itself a definition and the body of k an assignment, so calling them tries to
  // write to both tables.
  ASSERT_TRUE(evaluator.Execute("f(x)=g(y)=x", answer));
  ASSERT_TRUE(evaluator.Execute("k(x)=t=x", answer));
  // f(1) answers with the definition text and k(2)*0 with a number, and adding the two fails. The
  // tables must be untouched after such a failed statement too.
  ASSERT_TRUE(evaluator.Execute("f(1)+k(2)*0", answer) == false);  // text beside a number
  ASSERT_TRUE(evaluator.Execute("k(2)", answer));
  EXPECT_EQ(evaluator.Functions().Find("g"), nullptr);
  EXPECT_EQ(evaluator.Variables().Find("t"), nullptr);
  EXPECT_EQ(evaluator.Variables().Find("x"), nullptr);
  // Only f and k remain; the g defined inside f went away with the call.
  EXPECT_EQ(evaluator.Functions().Count(), 2);
}

TEST(EvaluatorTest, ParametersShadowProtectedVariables) {
  TEvaluator evaluator;
  evaluator.Variables().Protect = true;
  // Stored while Protect is on, so x is read-only before f and g are defined.
  evaluator.Variables().SetValue("x", FromReal(1));
  evaluator.Variables().Protect = false;
  ExpectStatement(evaluator, {"f(x)=x*10", true, "[関数定義]"});
  // The parameter x takes 2 in spite of the protected x = 1, giving 2*10 = 20. The call g(2) below
  // has no parameter of that name and reads the protected value, 1+2 = 3.
  ExpectStatement(evaluator, {"f(2)", true, "20"});
  ExpectStatement(evaluator, {"g(y)=x+y", true, "[関数定義]"});
  ExpectStatement(evaluator, {"g(2)", true, "3"});
  const TVariable* x = evaluator.Variables().Find("x");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->ReadOnly);
  EXPECT_EQ(ToText(x->Value), "1");
}

// The statement's target and a call's name are read where the line holds them, after text
// pushed back for a product, a ")" or a leading operator.
TEST(EvaluatorTest, NamesOutlastTextPushedBack) {
  TEvaluator evaluator;
  ExpectStatement(evaluator, {"x=4", true, "4"});
  ExpectStatement(evaluator, {"y=2x", true, "8"});
  ExpectStatement(evaluator, {"y", true, "8"});
  ExpectStatement(evaluator, {"z=*2", true, "16"});
  ExpectStatement(evaluator, {"z", true, "16"});
  ExpectStatement(evaluator, {"w=abs((2x", true, "8"});
  ExpectStatement(evaluator, {"w", true, "8"});
  ExpectStatement(evaluator, {"f(a)=a+1", true, "[関数定義]"});
  ExpectStatement(evaluator, {"v=f(2x", true, "9"});
  ExpectStatement(evaluator, {"v", true, "9"});
}

TEST(EvaluatorTest, ABodyWritesWhereNothingReadsIt) {
  TEvaluator evaluator;
  Variant answer;
  evaluator.Variables().Protect = true;
  evaluator.Functions().Protect = true;
  ASSERT_TRUE(evaluator.Execute("pi=3.14", answer));
  ASSERT_TRUE(evaluator.Execute("h(x)=x+1", answer));
  evaluator.Variables().Protect = false;
  evaluator.Functions().Protect = false;
  ExpectStatement(evaluator, {"f(x)=pi=x", true, "[関数定義]"});
  ExpectStatement(evaluator, {"g(x)=h(y)=x", true, "[関数定義]"});
  ExpectStatement(evaluator, {"f(2)", true, "2"});
  ExpectStatement(evaluator, {"g(2)", true, "[関数定義]"});
  ExpectStatement(evaluator, {"pi+h(1)", true, "5.14"});
  EXPECT_EQ(evaluator.Functions().Count(), 3);
  EXPECT_EQ(evaluator.Variables().Count(), 2);
}

TEST(EvaluatorTest, RedefiningAProtectedFunctionLeavesExecute) {
  TEvaluator evaluator;
  Variant answer;
  evaluator.Functions().Protect = true;
  // Defined while Protect is on, which makes f read-only for good; g, defined further down with
  // the flag off, can be redefined.
  ASSERT_TRUE(evaluator.Execute("f(x)=x+1", answer));
  evaluator.Functions().Protect = false;
  ASSERT_TRUE(evaluator.Execute("4", answer));

  // The name is matched without regard to case, but the message quotes the spelling in the
  // statement, "F", not the stored "f".
  EXPECT_EQ(ErrorLeavingExecute(evaluator, "F(y)=y*2"), "[\"F\" 上書禁止]");
  // A marker value: if Execute wrote to the answer before raising, the text would be gone.
  answer = FromText("untouched");
  EXPECT_THROW(evaluator.Execute("f(x)=2", answer), EEngineError);
  EXPECT_EQ(ToText(answer), "untouched");
  EXPECT_EQ(evaluator.Functions().Find("f")->Body, "x+1");
  EXPECT_EQ(AtText(evaluator), "4");
  // Evaluating, not defining, still works; so does a writable function.
  ExpectStatement(evaluator, {"f(1)", true, "2"});
  ExpectStatement(evaluator, {"g(x)=1", true, "[関数定義]"});
  EXPECT_EQ(ErrorLeavingExecute(evaluator, "g(x)=2"), "");
}

TEST(EvaluatorTest, FunctionNamesIgnoreCaseAndTakeTheLatestSpelling) {
  TEvaluator evaluator;
  ExpectStatement(evaluator, {"f(x)=x", true, "[関数定義]"});
  // Replaces f as a whole, spelling and parameter list included. The table keeps one entry, and
  // f(1,2) now takes two arguments.
  ExpectStatement(evaluator, {"F(a,b)=a+b", true, "[関数定義]"});
  EXPECT_EQ(evaluator.Functions().Count(), 1);
  EXPECT_EQ(evaluator.Functions().GetItem(0).Name, "F");
  ExpectStatement(evaluator, {"f(1,2)", true, "3"});
}

// Deep nesting fails with a short answer instead of exhausting the stack.
class DepthTest : public testing::Test {
 protected:
  // Builds a new evaluator and runs everything on the small stack, so recursion that goes too deep
  // crashes the test instead of passing on a roomy main thread. Capturing by reference is fine
  // because RunOnStack joins before it returns.
  void Run(const std::vector<std::string>& before, const TStatement& statement) {
    RunOnStack(kSmallStack, [&] {
      TEvaluator evaluator;
      for (const std::string& line : before) {
        Variant ignored;
        evaluator.Execute(line, ignored);
      }
      ExpectStatement(evaluator, statement);
    });
  }
  static std::string Deep(int count) { return Repeat("(", count); }
};

TEST_F(DepthTest, ParenthesesUpToTheLimitAreRead) {
  const int n = TEvaluator::kMaxNesting - 1;  // the innermost "1" is one more factor
  Run({}, {Deep(n) + "1" + Repeat(")", n), true, "1"});
  // Missing closing parentheses at the end of the text are supplied, so the same depth succeeds
  // without them.
  Run({}, {Deep(n) + "1", true, "1"});
}

TEST_F(DepthTest, ParenthesesBeyondTheLimitFail) {
  // The factor that would open one level too many is the token; Taken stays short.
  const std::string taken = Deep(TEvaluator::kMaxNesting);
  Run({}, {taken + "1", false, taken + " [\"1\" 入れ子が深すぎます]", taken});
  Run({}, {Deep(100000), false, taken + " [\"(\" 入れ子が深すぎます]", taken});
}

TEST_F(DepthTest, PowersAndArgumentsCountAsNesting) {
  // Evaluator and answer are created on the test's own thread and used on the small one. Only
  // Execute has to run there, since that is where the recursion happens.
  Variant answer;
  TEvaluator evaluator;
  RunOnStack(kSmallStack, [&] {
    // Powers group to the right, so each "^" nests one level deeper, just as an opened argument
    // list or parenthesis does.
    EXPECT_FALSE(evaluator.Execute(Repeat("1^", 100000) + "1", answer));
    EXPECT_TRUE(ToText(answer).ends_with(" [\"1\" 入れ子が深すぎます]"));
    EXPECT_FALSE(evaluator.Execute(Repeat("sin(", 100000), answer));
    EXPECT_TRUE(ToText(answer).ends_with(" [\"s\" 入れ子が深すぎます]"));
    EXPECT_FALSE(evaluator.Execute(Repeat("-(", 100000), answer));
    EXPECT_TRUE(ToText(answer).ends_with(" [\"(\" 入れ子が深すぎます]"));
  });
}

TEST_F(DepthTest, RunawayRecursionFailsOnceAtTheOutermostCall) {
  // The failure is reported once. Ordinary failures in a body are wrapped at each level, as in
  // h(2) above, which for a runaway recursion would give a very long answer.
  Run({"f(x)=f(x)"}, {"f(1)", false, "f(1) [\"f\" 再帰が深すぎます]", "f(1)", "", "0"});
  Run({"f(x)=g(x)+1", "g(x)=f(x)*2"}, {"2+f(1)", false, "2+f(1) [\"f\" 再帰が深すぎます]"});
  Run({"f(x)=f(x)"}, {"y=f(1)", false, "y=f(1) [\"f\" 再帰が深すぎます]"});
}

TEST_F(DepthTest, NestingInsideACallFailsOnceAtTheOutermostCall) {
  // The definition is accepted because its body is only stored; the 300 parentheses are counted
  // when f(1) reads it.
  Run({"f(x)=" + Deep(300) + "x"}, {"f(1)", false, "f(1) [\"(\" 入れ子が深すぎます]"});
}

TEST_F(DepthTest, NestingCountsAcrossCalls) {
  // Each alone is fine; together they pass the limit, so stack use adds up instead of multiplying.
  const std::vector<std::string> before = {"f(x)=" + Deep(200) + "x"};
  Run(before, {"f(1)", true, "1"});
  Run(before, {Deep(100) + "1", true, "1"});
  // 100 levels outside plus 200 in the body pass the limit, though each works alone. The text
  // before the message is the outer statement, while the quoted token comes from the body.
  Run(before, {Deep(100) + "f(1)", false, Deep(100) + "f(1) [\"(\" 入れ子が深すぎます]"});
}

TEST_F(DepthTest, DeepestAllowedChainFitsASmallStack) {
  // kMaxCallDepth calls in a chain, the innermost body as deep as the remaining nesting allows.
  std::vector<std::string> before;
  // Each of the kMaxCallDepth calls uses one level, and the innermost x is one more factor. What
  // is left goes to parentheses, so the chain ends exactly at kMaxNesting.
  const int innermost = TEvaluator::kMaxNesting - TEvaluator::kMaxCallDepth - 1;
  before.push_back("f0(x)=" + Deep(innermost) + "x");
  // Each function calls the one before and adds 1, so the last one called with 0 returns
  // kMaxCallDepth - 1; a chain of three would give 0+1+1 = 2.
  for (int k = 1; k < TEvaluator::kMaxCallDepth; ++k) {
    before.push_back("f" + std::to_string(k) + "(x)=f" + std::to_string(k - 1) + "(x)+1");
  }
  const std::string outer = "f" + std::to_string(TEvaluator::kMaxCallDepth - 1) + "(0)";
  Run(before, {outer, true, std::to_string(TEvaluator::kMaxCallDepth - 1)});
  // One more call is too many.
  before.push_back("g(x)=" + outer);
  Run(before, {"g(0)", false, "g(0) [\"f0\" 再帰が深すぎます]"});
}

// f1(x)=x+1 and fk(x)=f(k-1)(x)+f(k-1)(x): fk(1) makes 2^k calls, which no test waits for.
std::vector<std::string> DoublingChain(int count) {
  std::vector<std::string> lines = {"f1(x)=x+1"};
  for (int k = 2; k <= count; ++k) {
    const std::string inner = "f" + std::to_string(k - 1) + "(x)";
    lines.push_back("f" + std::to_string(k) + "(x)=" + inner + "+" + inner);
  }
  return lines;
}

// A stop leaves no answer and no trace in the tables: the statement is as if it never ran.
class StopTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& line : DoublingChain(40))
      ExpectStatement(evaluator_, {line, true, "[関数定義]"});
    ExpectStatement(evaluator_, {"y=1", true, "1"});
    ExpectStatement(evaluator_, {"7", true, "7"});
    evaluator_.SetStopFlag(&stop_);
  }
  // Execute must end with EStopped, with the answer and the tables untouched.
  void ExpectStopped(const std::string& statement) {
    SCOPED_TRACE("statement: " + statement);
    Variant answer = FromText("untouched");
    EXPECT_THROW(evaluator_.Execute(statement, answer), EStopped);
    EXPECT_EQ(ToText(answer), "untouched");
    EXPECT_EQ(AtText(evaluator_), "7");
    EXPECT_EQ(ToText(Value("y")), "1");
    EXPECT_EQ(evaluator_.Variables().Find("q"), nullptr);
  }
  Variant Value(std::string_view name) {
    Variant value;
    evaluator_.Variables().GetValue(name, value);
    return value;
  }

  std::atomic<bool> stop_{false};
  TEvaluator evaluator_;
};

TEST_F(StopTest, SetFlagStopsEveryStatementThatReadsAFactor) {
  // Each row starts from @ = 7 and y = 1.
  const TStatement rows[] = {
      {"1+2", true, "3", {}, {}, "3"},       {"y=5", true, "5", {}, {}, "7"},
      {"@=9", true, "9", {}, {}, "9"},       {"*2", true, "14", "@*2", {}, "14"},
      {"y=f3(2)", true, "12", {}, {}, "7"},  {"sqrt(16)", true, "4", {}, {}, "4"},
      {"((1)", true, "1", "((1))", {}, "1"},
  };
  for (const TStatement& row : rows) {
    stop_ = true;
    ExpectStopped(row.Text);
    stop_ = false;
    ExpectStatement(evaluator_, row);
    evaluator_.Variables().SetValue("@", FromInteger(7, VarKind::Byte));
    evaluator_.Variables().SetValue("y", FromInteger(1, VarKind::Byte));
  }
}

TEST_F(StopTest, DefinitionIsNeverStoppedHalfway) {
  // It reads no factor: the body is stored unread, whole or not at all.
  stop_ = true;
  ExpectStatement(evaluator_, {"g(a,b)=a*f2(b)", true, "[関数定義]"});
  const TFunction* g = evaluator_.Functions().Find("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Params, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(g->Body, "a*f2(b)");
  ExpectStopped("g(1,2)");
}

TEST_F(StopTest, StopInsideNestedCallsLeavesThroughEveryLevel) {
  // Set while f40 runs 2^40 calls deep in child evaluators; none may turn it into an answer.
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop_ = true;
  });
  ExpectStopped("q=f40(1)");
  stopper.join();
  // The nesting and call counts unwound with it: the deepest line and chain still run.
  stop_ = false;
  const int n = TEvaluator::kMaxNesting - 1;
  ExpectStatement(evaluator_, {Repeat("(", n) + "1" + Repeat(")", n), true, "1"});
  ExpectStatement(evaluator_, {"q=f3(1)", true, "8"});
}

}  // namespace
}  // namespace tallybook
