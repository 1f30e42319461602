// SPDX-License-Identifier: MIT
// Tests of the built-in functions, Gcd and Lcm.
#include "engine/builtins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tallybook {
namespace {

// Runs the built-in functions on tables of calls and compares the printed result and its kind, or
// the error message, with what the row expects. FailureOf turns an EEngineError into a string, so
// that successes and failures can share a table. The first tests call CallBuiltin1 and
// CallBuiltin2 directly; the later tables go through ExpectCalls, which derives CallBuiltin's
// index from the argument list. Where a name must not match, the result starts as 7 and must still
// be 7 afterwards. The closing tests call Gcd and Lcm on raw integers and hold kBuiltinKeywords
// against what the dispatchers accept.
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kDivZero = "Floating point division by zero";
constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kDoubleToInteger =
    "Overflow while converting variant of type (Double) into type (Integer)";
constexpr const char* kInt64ToInteger =
    "Overflow while converting variant of type (Int64) into type (Integer)";
// Expected wherever a text value reaches a numeric conversion, so it also serves to show that a
// conversion took place, and in which order.
constexpr const char* kStringToDouble =
    "Could not convert variant of type (String) into type (Double)";

// Its magnitude, 2^63, is one more than the largest Int64, so neither its negation nor its
// quotient by -1 fits in 64 bits.
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// The error text of a call, or "" when it succeeds.
template <class F>
std::string FailureOf(F&& call) {
  // Only EEngineError is caught. An exception of another type leaves the helper and fails the
  // running test instead of passing for an expected message.
  try {
    call();
  } catch (const EEngineError& e) {
    return e.what();
  }
  return "";
}

// The kind stands beside the text because the text alone cannot tell kinds apart: abs of the Int64
// -3 prints "3" but must be a Double.
struct TResultCase {
  const char* name;
  Variant arg;
  const char* text;
  VarKind kind;
};

// Gives a value of kind Double even for a whole number, which the tie rows of Max rely on: R(2)
// against the Integer 2 must come back as a Double.
Variant R(Real x) {
  return FromReal(x);
}

// Expected texts carry at most 15 significant digits with trailing zeros dropped: the root of 2 is
// 1.41421356237310 at 15 digits and so reads 1.4142135623731. Beyond the range of the
// trigonometric functions the rows fix particular answers: sin(1e19) is 0, yet csc(1e19) is 1E-19,
// the reciprocal of the argument itself. exp(-800) is about 1e-348, below the smallest double, and
// must give 0 without an error.
TEST(CallBuiltin1, Results) {
  const TResultCase cases[] = {
      {"abs", R(-2.5), "2.5", VarKind::Double},
      {"abs", FromInt64(-3), "3", VarKind::Double},
      {"sqr", R(3), "9", VarKind::Double},
      {"sqrt", R(0), "0", VarKind::Double},  // the bound of the domain
      {"sqrt", R(2), "1.4142135623731", VarKind::Double},
      {"SQRT", R(4), "2", VarKind::Double},
      {"Sqrt", R(4), "2", VarKind::Double},
      {"trunc", R(-2.7), "-2", VarKind::Int64},
      {"trunc", R(1e18), "1000000000000000000", VarKind::Int64},
      {"exp", R(1), "2.71828182845905", VarKind::Double},
      {"exp", R(-800), "0", VarKind::Double},
      {"ln", R(1), "0", VarKind::Double},
      {"sin", R(1e19), "0", VarKind::Double},
      {"sin", R(-1e19), "0", VarKind::Double},
      {"cos", R(1e19), "0", VarKind::Double},
      {"cos", R(0), "1", VarKind::Double},
      {"asinh", R(3), "1.81844645923207", VarKind::Double},
      {"arcsinh", R(-3), "-1.81844645923207", VarKind::Double},
      {"asinh", R(0), "0", VarKind::Double},
      {"asinh", R(1e-10), "1E-10", VarKind::Double},
      {"asinh", R(1e11), "26.0215832034944", VarKind::Double},
      {"atan", R(1), "0.785398163397448", VarKind::Double},
      {"ARCTAN", R(1), "0.785398163397448", VarKind::Double},
      {"coth", R(1), "1.31303528549933", VarKind::Double},
      {"coth", R(5679), "1", VarKind::Double},  // e^(2x) would leave the extended range
      {"coth", R(-5679), "-1", VarKind::Double},
      {"coth", R(6000), "1", VarKind::Double},
      {"coth", R(-6000), "-1", VarKind::Double},
      {"sech", R(2), "0.26580222883408", VarKind::Double},
      {"sech", R(800), "0", VarKind::Double},
      {"csch", R(1), "0.850918128239322", VarKind::Double},
      {"csc", R(1e19), "1E-19", VarKind::Double},
  };
  for (const TResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.arg) + ")");
    Variant result;
    // Stops the test at a name that is not matched, since the checks below would then read a
    // result that was not set.
    ASSERT_TRUE(CallBuiltin1(c.name, c.arg, result));
    EXPECT_EQ(ToText(result), c.text);
    EXPECT_EQ(result.Kind(), c.kind);
  }
}

// The message is compared whole, so a row tells apart errors that differ only in their cause, such
// as ln(-1) and ln(0).
struct TFailureCase {
  const char* name;
  Variant arg;
  const char* message;
};

// An overflow is reported at two limits with the same text. e^710 is about 2.2e308, which the
// extended range holds but a double, ending near 1.8e308, does not; e^20000 leaves both. A trunc
// that does not fit in 64 bits is an invalid operation instead, not an overflow.
TEST(CallBuiltin1, Failures) {
  const TFailureCase cases[] = {
      {"sqrt", R(-1), kInvalid},
      {"ln", R(-1), kInvalid},
      {"ln", R(0), kDivZero},
      {"coth", R(0), kDivZero},
      {"coth", R(1e-20), kDivZero},  // e^x rounds to 1, so tanh is 0
      {"csc", R(0), kDivZero},
      {"csch", R(0), kDivZero},
      {"exp", R(710), kOverflow},
      {"exp", R(20000), kOverflow},   // beyond the extended range
      {"sech", R(12000), kOverflow},  // e^x beyond the extended range
      {"sqr", R(1e200), kOverflow},
      {"trunc", R(1e19), kInvalid},
      {"abs", FromText("[関数定義]"), kStringToDouble},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.arg) + ")");
    Variant result = FromInteger(7, VarKind::Integer);
    // The returned flag needs no check: a name that is not matched raises nothing, so FailureOf
    // gives "" and the comparison fails.
    EXPECT_EQ(FailureOf([&] { CallBuiltin1(c.name, c.arg, result); }), c.message);
  }
}

// The names cover functions that are not offered, such as tan, two built-ins that take two
// arguments, a name with something added (sqrt2), a name cut short (ab) and full-width letters.
TEST(CallBuiltin1, OtherNamesAreNoBuiltins) {
  for (const char* name : {"tan", "sinh", "tanh", "gcd", "max", "", "sqrt2", "ab", "ｓｉｎ"}) {
    SCOPED_TRACE(name);
    Variant result = FromInteger(7, VarKind::Integer);
    // The argument is not converted for a name that is not matched.
    EXPECT_FALSE(CallBuiltin1(name, FromText("text"), result));
    // A caller may go on to look the name up elsewhere, so a refused call must leave the result as
    // it was.
    EXPECT_EQ(ToText(result), "7");
  }
}

struct TBinaryCase {
  const char* name;
  Variant first;
  Variant second;
  const char* text;  // the result, or the failure's message
  VarKind kind;      // Empty for a failure
};

// The sign of a gcd follows from Euclid's steps with a remainder that takes the sign of the
// dividend. For 12 and -18 the remainders are 12, -6 and 0, which leaves -6; for -12 and 18 they
// are -12, 6 and 0, which leaves 6. An lcm has the sign of the gcd of the same operands in the
// same order: 216 / -6 is -36. The last zero row of atan2 departs from the C function, which
// answers pi for a negative zero as second argument.
TEST(CallBuiltin2, ResultsAndFailures) {
  const TBinaryCase cases[] = {
      {"gcd", R(12), R(18), "6", VarKind::Int64},
      {"gcd", R(12), R(-18), "-6", VarKind::Int64},
      {"gcd", R(-12), R(18), "6", VarKind::Int64},
      {"gcd", R(-12), R(-18), "-6", VarKind::Int64},
      {"gcd", R(-7), R(3), "-1", VarKind::Int64},
      {"gcd", R(7), R(-3), "1", VarKind::Int64},
      {"gcd", R(0), R(5), "5", VarKind::Int64},
      {"gcd", R(5), R(0), "5", VarKind::Int64},
      {"gcd", R(0), R(-5), "-5", VarKind::Int64},
      {"gcd", R(0), R(0), "0", VarKind::Int64},
      {"gcd", R(5), R(-5), "-5", VarKind::Int64},  // only equal magnitudes show the order
      {"gcd", R(-5), R(5), "5", VarKind::Int64},
      {"GCD", R(12.9), R(18.2), "6", VarKind::Int64},
      {"lcm", R(4), R(6), "12", VarKind::Int64},
      {"lcm", R(12), R(-18), "-36", VarKind::Int64},
      {"lcm", R(-7), R(3), "-21", VarKind::Int64},
      {"lcm", R(0), R(5), "0", VarKind::Int64},
      {"lcm", R(5), R(-5), "-5", VarKind::Int64},
      {"lcm", R(-5), R(5), "5", VarKind::Int64},
      {"lcm", R(0), R(0), "Division by zero", VarKind::Empty},
      {"atan2", R(1), R(0), "1.5707963267949", VarKind::Double},
      {"atan2", R(0), R(-1), "3.14159265358979", VarKind::Double},
      {"atan2", R(-1), R(-1), "-2.35619449019234", VarKind::Double},
      {"atan2", R(0), R(0), "0", VarKind::Double},
      {"atan2", R(0), Negate(R(0)), "0", VarKind::Double},
      {"ARCTAN2", R(1), R(1), "0.785398163397448", VarKind::Double},
  };
  for (const TBinaryCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.first) + ", " + ToText(c.second) + ")");
    Variant result;
    // Stays false when the call throws, because the assignment inside the lambda is then not
    // reached.
    bool matched = false;
    std::string failure =
        FailureOf([&] { matched = CallBuiltin2(c.name, c.first, c.second, result); });
    // A failing row is judged by its message alone; neither the flag nor the result has a defined
    // meaning after a throw.
    if (c.kind == VarKind::Empty) {
      EXPECT_EQ(failure, c.text);
    } else {
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(matched);
      EXPECT_EQ(ToText(result), c.text);
      EXPECT_EQ(result.Kind(), c.kind);
    }
  }
}

TEST(CallBuiltin2, OtherNamesAreNoBuiltins) {
  for (const char* name : {"atan", "min", "sqrt", "gcd2", ""}) {
    SCOPED_TRACE(name);
    Variant result = FromInteger(7, VarKind::Integer);
    EXPECT_FALSE(CallBuiltin2(name, R(1), R(2), result));
    EXPECT_EQ(ToText(result), "7");
  }
}

// The index is that of the last argument, not the count: 0 selects the functions of one argument,
// 1 those of two, and 2 matches nothing even for a name such as max.
TEST(CallBuiltin, DispatchesOnTheHighIndex) {
  Variant result = FromInteger(7, VarKind::Integer);
  EXPECT_TRUE(CallBuiltin("sqrt", {R(9)}, 0, result));
  EXPECT_EQ(ToText(result), "3");
  EXPECT_TRUE(CallBuiltin("max", {R(1), R(5)}, 1, result));
  EXPECT_EQ(ToText(result), "5");
  // The calls above left 5 in the result, so it is set again before the refusals, which share the
  // one check for 7 below.
  result = FromInteger(7, VarKind::Integer);
  EXPECT_FALSE(CallBuiltin("max", {R(1), R(5), R(9)}, 2, result));
  // A known name with the wrong number of arguments is refused like an unknown one, without an
  // error.
  EXPECT_FALSE(CallBuiltin("sqrt", {R(1), R(5)}, 1, result));
  EXPECT_FALSE(CallBuiltin("max", {R(1)}, 0, result));
  EXPECT_FALSE(CallBuiltin("sqrt", {}, 0, result));  // no argument to read
  EXPECT_EQ(ToText(result), "7");
  // A name that is no built-in of two arguments takes its arguments unconverted.
  bool matched = true;
  // 1e19 lies beyond Int64, so truncating it would raise an invalid operation; the empty failure
  // shows that it was left alone. The flag starts as true so that the false checked next can only
  // come from the call.
  EXPECT_EQ(FailureOf([&] { matched = CallBuiltin("f", {R(1), R(1e19)}, 1, result); }), "");
  EXPECT_FALSE(matched);
}

// One call of one or two arguments: its result and kind, or its failure (kind Empty).
struct TCallCase {
  const char* name;
  std::vector<Variant> args;
  const char* text;
  VarKind kind;
};

// Takes functions of one and of two arguments in one table; the length of the argument list
// decides which dispatcher is reached.
void ExpectCalls(const std::vector<TCallCase>& cases) {
  for (const TCallCase& c : cases) {
    std::string call = std::string(c.name) + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      call += (i > 0 ? ", " : "") + ToText(c.args[i]);
    }
    SCOPED_TRACE(call + ")");
    Variant result;
    bool matched = false;
    // One argument gives 0 and two give 1, the index CallBuiltin expects.
    const int high = static_cast<int>(c.args.size()) - 1;
    const std::string failure =
        FailureOf([&] { matched = CallBuiltin(c.name, c.args, high, result); });
    if (c.kind == VarKind::Empty) {
      EXPECT_EQ(failure, c.text);
    } else {
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(matched);
      EXPECT_EQ(ToText(result), c.text);
      EXPECT_EQ(result.Kind(), c.kind);
    }
  }
}

// Free to serve as a marker because no row expects a successful result of kind Empty.
constexpr VarKind kFails = VarKind::Empty;

// These functions are the inverse functions applied to 1/x: asec(2) is acos(0.5), or pi/3. The
// domain is therefore turned inside out, and 0.999999999999 fails for acsc because its reciprocal
// lies just above 1. Zero must report the division, not the domain. acot is odd, so arccot(-4) is
// -0.2449..., not that value plus pi.
TEST(InverseFunctionsOfTheReciprocal, ValuesAndDomains) {
  ExpectCalls({
      {"acot", {R(4)}, "0.244978663126864", VarKind::Double},
      {"arccot", {R(-4)}, "-0.244978663126864", VarKind::Double},
      {"acot", {R(1e-300)}, "1.5707963267949", VarKind::Double},  // 1/x beyond the doubles
      {"acot", {R(0)}, kDivZero, kFails},
      {"acoth", {R(2)}, "0.549306144334055", VarKind::Double},
      {"arccoth", {R(-2)}, "-0.549306144334055", VarKind::Double},
      {"acoth", {R(1)}, kDivZero, kFails},  // the poles of atanh
      {"acoth", {R(-1)}, kDivZero, kFails},
      {"acoth", {R(0.999999999999)}, kInvalid, kFails},
      {"acoth", {R(-0.5)}, kInvalid, kFails},
      {"acoth", {R(0)}, kDivZero, kFails},
      {"acsc", {R(2)}, "0.523598775598299", VarKind::Double},
      {"acsc", {R(1)}, "1.5707963267949", VarKind::Double},  // the ends of the domain
      {"arccsc", {R(-1)}, "-1.5707963267949", VarKind::Double},
      {"acsc", {R(0.999999999999)}, kInvalid, kFails},
      {"acsc", {R(-0.999999999999)}, kInvalid, kFails},
      {"acsc", {R(0)}, kDivZero, kFails},
      {"acsch", {R(4)}, "0.247466461547263", VarKind::Double},
      {"arccsch", {R(-4)}, "-0.247466461547263", VarKind::Double},
      {"acsch", {R(1e-19)}, "44.4422639474468", VarKind::Double},
      {"acsch", {R(0)}, kDivZero, kFails},
      {"asec", {R(2)}, "1.0471975511966", VarKind::Double},
      {"asec", {R(1)}, "0", VarKind::Double},
      {"arcsec", {R(-1)}, "3.14159265358979", VarKind::Double},
      {"asec", {R(0.999999999999)}, kInvalid, kFails},
      {"asec", {R(-0.999999999999)}, kInvalid, kFails},
      {"asec", {R(0)}, kDivZero, kFails},
      {"asech", {R(0.5)}, "1.31695789692482", VarKind::Double},
      {"arcsech", {R(1)}, "0", VarKind::Double},  // 1/x = 1, the end of acosh's domain
      {"asech", {R(1.000000000001)}, kInvalid, kFails},
      {"asech", {R(-0.5)}, kInvalid, kFails},
      {"asech", {R(0)}, kDivZero, kFails},
  });
}

// The fractions catch a conversion to an integer before the test: 0.4 would become 0 and lose its
// sign. 3e9 does the same for a detour through 32 bits and -1e19 for one through 64.
TEST(Sign, OfTheRealValue) {
  ExpectCalls({
      {"sign", {R(0.4)}, "1", VarKind::ShortInt},
      {"sign", {R(0.5)}, "1", VarKind::ShortInt},
      {"sign", {R(-0.4)}, "-1", VarKind::ShortInt},
      {"sign", {R(-1.5)}, "-1", VarKind::ShortInt},
      {"sign", {R(1e-300)}, "1", VarKind::ShortInt},
      {"sign", {R(0)}, "0", VarKind::ShortInt},
      {"sign", {Negate(R(0))}, "0", VarKind::ShortInt},
      {"sign", {R(3e9)}, "1", VarKind::ShortInt},
      {"sign", {R(-1e19)}, "-1", VarKind::ShortInt},
      {"sign", {R(1.7e308)}, "1", VarKind::ShortInt},
      {"sign", {FromInt64(-7)}, "-1", VarKind::ShortInt},
      {"sign", {FromInt64(3000000000)}, "1", VarKind::ShortInt},
      {"sign", {FromText("a")}, kStringToDouble, kFails},
  });
}

// The kind follows the value, not the argument: a result from -2147483648 to 2147483647 is an
// Integer, a larger one an Int64, and one outside Int64 an error. So floor of the Int64 -5 is an
// Integer. 4294967296.5 would show a cut to 32 bits, which leaves 1 of 4294967297.
// 9007199254740993 is 2^53 + 1, which no double holds, so a detour through Double would print a
// final 2.
TEST(CeilFloor, TrueCeilingAndFloor) {
  ExpectCalls({
      {"ceil", {R(2.1)}, "3", VarKind::Integer},
      {"ceil", {R(-2.1)}, "-2", VarKind::Integer},
      {"ceil", {R(-0.5)}, "0", VarKind::Integer},
      {"ceil", {R(2)}, "2", VarKind::Integer},
      {"ceil", {R(2147483646.5)}, "2147483647", VarKind::Integer},  // the last Integer
      {"ceil", {R(2147483647.5)}, "2147483648", VarKind::Int64},
      {"ceil", {R(-2147483648.5)}, "-2147483648", VarKind::Integer},
      {"ceil", {R(-2147483649)}, "-2147483649", VarKind::Int64},
      {"ceil", {R(3e9)}, "3000000000", VarKind::Int64},
      {"ceil", {R(4294967296.5)}, "4294967297", VarKind::Int64},
      {"ceil", {R(9.2e18)}, "9200000000000000000", VarKind::Int64},
      {"ceil", {R(-9223372036854775808.0)}, "-9223372036854775808", VarKind::Int64},
      {"ceil", {R(9223372036854775808.0)}, kInvalid, kFails},
      {"ceil", {R(1e19)}, kInvalid, kFails},
      {"floor", {R(-2.1)}, "-3", VarKind::Integer},
      {"floor", {R(-0.5)}, "-1", VarKind::Integer},
      {"floor", {R(2)}, "2", VarKind::Integer},
      {"floor", {R(2.9)}, "2", VarKind::Integer},
      {"floor", {R(-2147483647.5)}, "-2147483648", VarKind::Integer},  // the first Integer
      {"floor", {R(-2147483648.5)}, "-2147483649", VarKind::Int64},
      {"floor", {R(2147483648)}, "2147483648", VarKind::Int64},
      {"floor", {R(-3e9)}, "-3000000000", VarKind::Int64},
      {"floor", {R(-9223372036854775808.0)}, "-9223372036854775808", VarKind::Int64},
      {"floor", {R(-1e19)}, kInvalid, kFails},
      {"floor", {R(9223372036854775808.0)}, kInvalid, kFails},
      // An integer is its own ceiling and floor, all 64 bits of it.
      {"ceil", {FromInt64(9007199254740993)}, "9007199254740993", VarKind::Int64},
      {"floor", {FromInt64(INT64_MAX)}, "9223372036854775807", VarKind::Int64},
      {"floor", {FromInt64(-5)}, "-5", VarKind::Integer},
      {"ceil", {FromText("a")}, kStringToDouble, kFails},
  });
}

// The winner is handed back with its own kind, not converted to a common one. The pair -0.5 and
// -0.4 would tie at 0 if truncated, and the tie would wrongly answer -0.5. Likewise 2^53 as a
// Double and 2^53 + 1 as an Int64 would tie as doubles and answer the first.
TEST(Max, TheLargerArgumentAsItIs) {
  ExpectCalls({
      {"max", {R(0.1), R(0.2)}, "0.2", VarKind::Double},
      {"max", {R(0.2), R(0.1)}, "0.2", VarKind::Double},
      {"max", {R(2.5), R(2)}, "2.5", VarKind::Double},
      {"max", {R(-0.5), R(-0.4)}, "-0.4", VarKind::Double},
      {"max", {R(-3), FromInt64(-4)}, "-3", VarKind::Double},
      {"max", {FromInt64(-4), R(-3)}, "-3", VarKind::Double},
      {"max", {R(3e9), R(1)}, "3000000000", VarKind::Double},
      {"max", {R(1), R(1e19)}, "1E19", VarKind::Double},
      {"max", {FromInt64(5), R(2)}, "5", VarKind::Int64},
      {"max", {R(2), FromInteger(3, VarKind::Integer)}, "3", VarKind::Integer},
      // A tie answers the first argument.
      {"max", {FromInteger(2, VarKind::Integer), R(2)}, "2", VarKind::Integer},
      {"max", {R(2), FromInteger(2, VarKind::Integer)}, "2", VarKind::Double},
      // Int64 values beyond 2^53 are compared exactly, not as the doubles nearest to them.
      {"max",
       {FromInt64(9007199254740992), FromInt64(9007199254740993)},
       "9007199254740993",
       VarKind::Int64},
      {"max",
       {R(9007199254740992.0), FromInt64(9007199254740993)},
       "9007199254740993",
       VarKind::Int64},
      {"max", {FromText("a"), R(1)}, kStringToDouble, kFails},
      {"max", {R(1), FromText("a")}, kStringToDouble, kFails},
  });
}

// 1e19 is the probe: it fits a Double but not an Int64, so atan2 and max must accept it while gcd
// and lcm refuse it. -2^63 is still accepted, 2^63 is not. Where both arguments are bad, the
// message tells which was converted first.
TEST(TwoArguments, OnlyGcdAndLcmTruncate) {
  ExpectCalls({
      {"atan2", {R(1e19), R(1)}, "1.5707963267949", VarKind::Double},
      {"arctan2", {R(1), R(-1e300)}, "3.14159265358979", VarKind::Double},
      {"max", {R(1e19), R(-1e19)}, "1E19", VarKind::Double},
      {"gcd", {R(12.9), R(18.2)}, "6", VarKind::Int64},
      {"gcd", {R(-9223372036854775808.0), R(2)}, "2", VarKind::Int64},
      {"gcd", {R(9223372036854775808.0), R(2)}, kInvalid, kFails},
      {"gcd", {R(2), R(-1e19)}, kInvalid, kFails},
      {"lcm", {R(1e19), R(2)}, kInvalid, kFails},
      {"lcm", {R(2), R(9223372036854775808.0)}, kInvalid, kFails},
      // The first argument is converted first.
      {"gcd", {R(1e19), FromText("a")}, kInvalid, kFails},
      {"lcm", {FromText("a"), R(1e19)}, kStringToDouble, kFails},
  });
  Variant result = FromInteger(7, VarKind::Integer);
  for (const char* name : {"nosuch", "f", "sqrt"}) {
    SCOPED_TRACE(name);
    // Both arguments would fail a conversion, and nothing here catches an exception, so the names
    // must be refused before the arguments are looked at.
    EXPECT_FALSE(CallBuiltin2(name, R(1e19), FromText("a"), result));
  }
  EXPECT_EQ(ToText(result), "7");
}

// The result is an Int64 when it fits and a Double otherwise. The product may leave 64 bits
// although the answer does not: 3e9 times 5e9 is 1.5e19, but divided by the gcd 1e9 it is
// 15000000000. The sign decides at the edge: -2^63 with -1 gives -2^63, an Int64, while -2^63 with
// 1 gives +2^63, one too many, and so a Double.
TEST(Lcm, ExactBeyond64Bits) {
  ExpectCalls({
      {"lcm", {R(3e9), R(5e9)}, "15000000000", VarKind::Int64},
      {"lcm", {R(3037000500.0), R(3037000500.0)}, "3037000500", VarKind::Int64},
      {"lcm", {R(4), R(6)}, "12", VarKind::Int64},
      {"lcm", {R(12), R(-18)}, "-36", VarKind::Int64},  // the sign of gcd(-18, 12)
      {"lcm", {R(-12), R(18)}, "36", VarKind::Int64},
      {"lcm", {R(-7), R(3)}, "-21", VarKind::Int64},
      {"lcm", {R(0), R(5)}, "0", VarKind::Int64},
      {"lcm", {R(0), R(0)}, "Division by zero", kFails},
      // The Int64 range is used to its ends, on both sides.
      {"lcm", {R(4611686018427387904.0), R(2)}, "4611686018427387904", VarKind::Int64},
      {"lcm", {R(4611686018427387904.0), R(-4)}, "-4611686018427387904", VarKind::Int64},
      {"lcm", {R(-9223372036854775808.0), R(-1)}, "-9223372036854775808", VarKind::Int64},
      {"lcm", {R(-1), R(-9223372036854775808.0)}, "-9223372036854775808", VarKind::Int64},
      {"lcm", {R(-9223372036854775808.0), R(1)}, "9.22337203685478E18", VarKind::Double},
      {"lcm", {R(4611686018427387904.0), R(3)}, "1.38350580552822E19", VarKind::Double},
      {"lcm",
       {R(9223372036854774784.0), R(9007199254740989.0)},
       "8.30767497365572E34",
       VarKind::Double},
      {"lcm",
       {R(-9223372036854774784.0), R(-9007199254740989.0)},
       "-8.30767497365572E34",
       VarKind::Double},
  });
  // Rounded once from the exact 28329587211199450184704; through 64 bits first it would be
  // 28329587211199454378* instead.
  Variant result;
  ASSERT_TRUE(CallBuiltin2("lcm", R(4611686018427388928.0), R(6143), result));
  // Compared as a double because the text could not show the difference: at 15 digits both
  // candidates print as 2.83295872111995E22.
  EXPECT_EQ(result.DoubleValue(), 28329587211199450184704.0);
}

// Calls the integer functions without the conversion from Variant. In C++ the least Int64 divided
// by -1, and its remainder too, are undefined, and the x86 division instruction traps on them, so
// a plain % or / in these functions could end the whole test program.
TEST(GcdLcm, ExtremeOperandsDoNotTrap) {
  struct TCase {
    std::int64_t p, q, gcd, lcm;
  };
  const TCase cases[] = {
      {-1, kMin64, -1, kMin64},  // the remainder and the quotient by -1 wrap
      {kMin64, -1, -1, kMin64},
      {0, kMin64, kMin64, 0},
      {4611686018427387904, 4, 4, 4611686018427387904},  // the product leaves 64 bits
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.p) + ", " + std::to_string(c.q));
    EXPECT_EQ(Gcd(c.p, c.q), c.gcd);
    // Lcm answers in 128 bits, so the expected value is widened instead of the result being
    // narrowed, which could hide a wrong upper half.
    EXPECT_TRUE(Lcm(c.p, c.q) == TInt128{c.lcm});
  }
}

// Ties the keyword list to the dispatchers from both sides: a listed name must be matched by one
// of them, and the two totals at the end must be adjusted when a built-in is added or removed.
TEST(BuiltinKeywords, AreTheBuiltinNamesSorted) {
  EXPECT_TRUE(std::is_sorted(kBuiltinKeywords.begin(), kBuiltinKeywords.end()));
  int unary = 0;
  int binary = 0;
  for (std::string_view keyword : kBuiltinKeywords) {
    SCOPED_TRACE(keyword);
    // Sorting alone would let a name stand twice in a row.
    EXPECT_EQ(std::count(kBuiltinKeywords.begin(), kBuiltinKeywords.end(), keyword), 1);
    Variant result;
    // No argument lies in every domain: a failure, too, says the name was matched.
    bool matched = false;
    // The failure is tested first because that runs the call and sets the flag read after it.
    // acoth(1), for one, throws and leaves the flag false, yet its name was matched.
    unary += !FailureOf([&] { matched = CallBuiltin1(keyword, R(1), result); }).empty() || matched;
    matched = false;
    binary +=
        !FailureOf([&] { matched = CallBuiltin2(keyword, R(1), R(1), result); }).empty() || matched;
    // The two flags add up to 1 only if the name belongs to exactly one number of arguments.
    EXPECT_EQ(IsBuiltin(keyword, 1) + IsBuiltin(keyword, 2), 1);
    std::string lower(keyword);
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(IsBuiltin(lower, 1) + IsBuiltin(lower, 2), 1);
  }
  EXPECT_FALSE(IsBuiltin("sqrt", 0));
  EXPECT_FALSE(IsBuiltin("max", 3));
  EXPECT_TRUE(IsBuiltin("Sqrt", 1));
  EXPECT_FALSE(IsBuiltin("sqrt", 2));
  // A name matches whole, in any letter case, and only ASCII letters fold.
  EXPECT_TRUE(IsBuiltin("ArcCotH", 1));
  EXPECT_FALSE(IsBuiltin("arccoth2", 1));
  EXPECT_FALSE(IsBuiltin("arccothx", 1));
  // The explicit length keeps the zero byte in the name; built from the literal alone, the view
  // would end before it and be a valid "sin".
  EXPECT_FALSE(IsBuiltin(std::string_view("sin\0", 4), 1));
  EXPECT_FALSE(IsBuiltin("si", 1));
  EXPECT_FALSE(IsBuiltin("sin ", 1));
  EXPECT_FALSE(IsBuiltin("s\xC9n", 1));
  // 0x12 with the bit 0x20 set is the digit 2, so folding case by setting that bit on any
  // character would turn this into "atan2".
  EXPECT_FALSE(IsBuiltin("atan\x12", 2));
  EXPECT_EQ(unary, 31);
  // The five are gcd, lcm, max and both spellings, atan2 and arctan2; an alias counts as a keyword
  // of its own.
  EXPECT_EQ(binary, 5);
}

}  // namespace
}  // namespace tallybook
