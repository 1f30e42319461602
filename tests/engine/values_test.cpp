// SPDX-License-Identifier: MIT
// Kinds of results, overflow into reals, failures, the text form and the reading of literals.
#include "engine/values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/expect_error.h"

namespace tallybook {
namespace {

// Exercises the arithmetic, conversions, text form and literal parsing of engine values by
// comparing exact kinds, digits and error messages. Tables of named cases drive the parameterized
// tests for the binary operators, failures and integer negation, while the other tests loop over
// local tables or generated numbers. Short builder functions fix the kind of each operand, because
// the kind decides how an operation computes and what it returns. Expected errors are matched on
// their message text, so the strings shared here must equal what the engine throws. The decimal
// separator is state shared by the whole process, and the tests that change it put it back
// afterwards.
const std::string kInvalidOp = "Invalid floating point operation";
const std::string kDivByZero = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";
const std::string kStringToDouble = "Could not convert variant of type (String) into type (Double)";

// The builders make the kind of an operand visible in the tables: Int(1) and Big(1) hold the same
// number, yet they compare unequal and lead to different result kinds.
Variant Int(std::int32_t n) {
  return FromInteger(n, VarKind::Integer);
}
// The parameter is wider than the kind, so a number outside -128 to 127 reaches FromInteger and is
// refused with std::invalid_argument instead of being narrowed on the way in.
Variant Short(std::int32_t n) {
  return FromInteger(n, VarKind::ShortInt);
}
Variant Byte(std::int32_t n) {
  return FromInteger(n, VarKind::Byte);
}
// Unlike Byte and Short, this narrows at the call: an argument outside -32768 to 32767 is
// converted to std::int16_t before MakeSmallint sees it, so table entries must stay in range.
Variant Small(std::int16_t n) {
  return MakeSmallint(n);
}
Variant Big(std::int64_t n) {
  return FromInt64(n);
}
// The argument is already rounded to a double before FromReal receives it. Cases that need
// extended precision or a magnitude beyond DBL_MAX must call FromReal directly.
Variant Dbl(double d) {
  return FromReal(d);
}
Variant Text(const char* s) {
  return FromText(s);
}

using BinaryOp = Variant (*)(const Variant&, const Variant&);

// Kind and text are both checked because the text alone is ambiguous: "3" could be an Integer, an
// Int64 or a Double. The name becomes part of the test's name, so it must be unique in the table
// and made of letters, digits or underscores.
struct ArithmeticCase {
  const char* name;
  BinaryOp op;
  Variant left;
  Variant right;
  VarKind kind;
  const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const ArithmeticCase& c, std::ostream* os) {
  *os << c.name;
}

class ArithmeticTest : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticTest, KindAndValue) {
  const ArithmeticCase& c = GetParam();
  const Variant result = c.op(c.left, c.right);
  EXPECT_EQ(result.Kind(), c.kind) << KindName(result.Kind());
  EXPECT_EQ(ToText(result), c.text);
}

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// An Integer overflow goes straight to Double and never to Int64: 65536 * 65536 is 4294967296,
// which would fit an Int64 but is expected as a Double. Results too small for a double are no
// failure: 1e-400 becomes 0, and 1e-320 lands on the nearest subnormal, shown as
// 9.99988867182683E-321.
INSTANTIATE_TEST_SUITE_P(
    Values, ArithmeticTest,
    ::testing::Values(
        // Two small integer kinds give an Integer; a Byte widens without sign.
        ArithmeticCase{"ByteByte", Add, Byte(200), Byte(100), VarKind::Integer, "300"},
        ArithmeticCase{"ShortSmall", Add, Short(-128), Small(-32768), VarKind::Integer, "-32896"},
        ArithmeticCase{"ByteMinusInt", Subtract, Byte(0), Int(1), VarKind::Integer, "-1"},
        ArithmeticCase{"IntTimesShort", Multiply, Int(-3), Short(7), VarKind::Integer, "-21"},
        ArithmeticCase{"IntsFit", Add, Int(2147483646), Int(1), VarKind::Integer, "2147483647"},
        // Overflow of 32 bits is redone in reals.
        ArithmeticCase{"IntAddOverflow", Add, Int(kMax32), Int(1), VarKind::Double, "2147483648"},
        ArithmeticCase{"IntAddBig", Add, Int(2000000000), Int(2000000000), VarKind::Double,
                       "4000000000"},
        ArithmeticCase{"IntSubOverflow", Subtract, Int(kMin32), Int(1), VarKind::Double,
                       "-2147483649"},
        ArithmeticCase{"IntMulOverflow", Multiply, Int(65536), Int(65536), VarKind::Double,
                       "4294967296"},
        // Int64 beside another integer kind gives an Int64.
        ArithmeticCase{"Int64Int", Add, Big(5000000000), Int(1), VarKind::Int64, "5000000001"},
        ArithmeticCase{"ByteInt64", Subtract, Byte(1), Big(2), VarKind::Int64, "-1"},
        ArithmeticCase{"Int64Small", Multiply, Big(3), Small(-4), VarKind::Int64, "-12"},
        ArithmeticCase{"Int64Int64Small", Add, Big(1), Big(2), VarKind::Int64, "3"},
        ArithmeticCase{"Int64Extreme", Subtract, Big(kMax64), Big(kMax64), VarKind::Int64, "0"},
        // Overflow of 64 bits is redone in reals.
        ArithmeticCase{"Int64AddOverflow", Add, Big(9000000000000000000), Big(9000000000000000000),
                       VarKind::Double, "1.8E19"},
        ArithmeticCase{"Int64SubOverflow", Subtract, Big(kMin64), Int(1), VarKind::Double,
                       "-9.22337203685478E18"},
        ArithmeticCase{"Int64MulOverflow", Multiply, Big(4294967296), Big(4294967296),
                       VarKind::Double, "1.84467440737096E19"},
        // Any Double operand gives a Double.
        ArithmeticCase{"IntDouble", Add, Int(1), Dbl(0.5), VarKind::Double, "1.5"},
        ArithmeticCase{"DoubleInt64", Multiply, Dbl(2), Big(3), VarKind::Double, "6"},
        ArithmeticCase{"DoubleDouble", Subtract, Dbl(0.5), Dbl(3), VarKind::Double, "-2.5"},
        ArithmeticCase{"ByteDouble", Add, Byte(0), Dbl(1), VarKind::Double, "1"},
        ArithmeticCase{"Tiny", Multiply, Dbl(1e-200), Dbl(1e-200), VarKind::Double, "0"},
        ArithmeticCase{"Subnormal", Multiply, Dbl(1e-300), Dbl(1e-20), VarKind::Double,
                       "9.99988867182683E-321"},
        // Divide always gives a Double.
        ArithmeticCase{"DivideExact", Divide, Int(6), Int(3), VarKind::Double, "2"},
        ArithmeticCase{"DivideHalf", Divide, Int(7), Int(2), VarKind::Double, "3.5"},
        ArithmeticCase{"DivideInt64", Divide, Big(1), Byte(4), VarKind::Double, "0.25"},
        ArithmeticCase{"DivideThird", Divide, Int(1), Int(3), VarKind::Double, "0.333333333333333"},
        ArithmeticCase{"DivideTiny", Divide, Dbl(1e-300), Dbl(1e300), VarKind::Double, "0"},
        // Two texts add up to their concatenation, left first.
        ArithmeticCase{"Concatenate", Add, Text("[関数定義]"), Text("ab"), VarKind::String,
                       "[関数定義]ab"}),
    [](const ::testing::TestParamInfo<ArithmeticCase>& info) { return info.param.name; });

// The operation is stored as a callable so that it runs inside the assertion that expects the
// error. Evaluated while the table is being built, it would throw before a test could catch it.
struct FailureCase {
  const char* name;
  std::function<void()> action;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, Message) {
  EXPECT_ERROR(GetParam().action(), EEngineError, GetParam().message);
}

// Zero divided by zero is an invalid operation, while a nonzero number divided by zero, negative
// zero included, is a division by zero. Add accepts text only when both operands are text: "1" + 1
// fails although the text looks like a number. 1e300 / 1e-300 is 1e600, which an extended real can
// hold, so that overflow comes from the limit of the double result.
INSTANTIATE_TEST_SUITE_P(
    Values, FailureTest,
    ::testing::Values(
        FailureCase{"OneByZero", [] { Divide(Int(1), Int(0)); }, kDivByZero},
        FailureCase{"MinusOneByNegativeZero", [] { Divide(Dbl(-1), Negate(Dbl(0))); }, kDivByZero},
        FailureCase{"ZeroByZero", [] { Divide(Dbl(0), Byte(0)); }, kInvalidOp},
        FailureCase{"QuotientBeyondDouble", [] { Divide(Dbl(1e300), Dbl(1e-300)); }, kOverflow},
        FailureCase{"ProductBeyondDouble", [] { Multiply(Dbl(1e200), Dbl(1e200)); }, kOverflow},
        FailureCase{"SumBeyondDouble", [] { Add(Dbl(DBL_MAX), Dbl(DBL_MAX)); }, kOverflow},
        FailureCase{"TextMinusText", [] { Subtract(Text("a"), Text("b")); }, kStringToDouble},
        FailureCase{"TextPlusNumber", [] { Add(Text("1"), Int(1)); }, kStringToDouble},
        FailureCase{"NumberPlusText", [] { Add(Dbl(1), Text("1")); }, kStringToDouble},
        FailureCase{"TextTimesText", [] { Multiply(Text("2"), Text("3")); }, kStringToDouble},
        FailureCase{"DivideText", [] { Divide(Int(1), Text("2")); }, kStringToDouble},
        FailureCase{"NegateText", [] { Negate(Text("1")); }, kStringToDouble},
        FailureCase{"ToRealText", [] { ToReal(Text("1")); }, kStringToDouble},
        FailureCase{"ToInt32Text", [] { ToInt32(Text("1")); },
                    "Could not convert variant of type (String) into type (Integer)"},
        FailureCase{"FromRealInfinity", [] { FromReal(std::numeric_limits<Real>::infinity()); },
                    kOverflow},
        FailureCase{"FromRealNaN", [] { FromReal(std::numeric_limits<Real>::quiet_NaN()); },
                    kInvalidOp},
        FailureCase{"FromRealAboveDouble", [] { FromReal(ParseReal("1e400")); }, kOverflow},
        FailureCase{"FromRealBelowDouble", [] { FromReal(-ParseReal("1e309")); }, kOverflow},
        FailureCase{"CheckRealNaN", [] { CheckReal(std::nanl("")); }, kInvalidOp},
        FailureCase{"CheckRealInfinity", [] { CheckReal(-std::numeric_limits<Real>::infinity()); },
                    kOverflow}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Doubles next to DBL_MAX are 2^971 apart. Adding 2^-55 of DBL_MAX moves it by about 2^969, a
// quarter of that gap, so the value rounds back to DBL_MAX and must not be reported as an overflow
// merely for being larger.
TEST(ValuesTest, FromRealRoundsOnceAndNeverFailsOnUnderflow) {
  // Just above the largest double, but rounding to it.
  EXPECT_EQ(FromReal(static_cast<Real>(DBL_MAX) * (1 + 0x1p-55L)).DoubleValue(), DBL_MAX);
  // Halfway to the next binade rounds away from the largest double and overflows.
  EXPECT_ERROR(FromReal(static_cast<Real>(DBL_MAX) * (1 + 0x1p-53L)), EEngineError, kOverflow);
  EXPECT_EQ(FromReal(0x1p-1074L).DoubleValue(), 0x1p-1074);
  // 2^-1074 is the smallest positive double. 2^-1080 is less than half of it and therefore rounds
  // to zero, which FromReal returns as an ordinary Double.
  EXPECT_EQ(FromReal(0x1p-1080L).DoubleValue(), 0.0);
  EXPECT_EQ(FromReal(-0x1p-1080L).Kind(), VarKind::Double);
  // 1 + 2^-53 is a tie between two doubles and goes to the even one.
  EXPECT_EQ(FromReal(1 + 0x1p-53L).DoubleValue(), 1.0);
  // The extra 2^-60 lifts the value just above the tie, so it must go up to the next double. All
  // 61 bits fit the 64-bit significand of an extended real, so this small excess is still there
  // when the rounding happens.
  EXPECT_EQ(FromReal(1 + 0x1p-53L + 0x1p-60L).DoubleValue(), 1 + 0x1p-52);
}

TEST(ValuesTest, IntermediatesKeepTheExtendedRange) {
  // (1e300 * 1e300) / 1e300 overflows a double in the middle but not a real.
  const Real product = ToReal(Dbl(1e300)) * ToReal(Dbl(1e300));
  // CheckReal lets 1e600 through because it is finite as a real; the double limit applies only in
  // FromReal. A chain of operations therefore has to stay in reals until its end, since storing
  // the product as a Variant would already fail with an overflow.
  EXPECT_EQ(FromReal(CheckReal(product) / 1e300L).DoubleValue(), 1e300);
}

// One 64-bit field holds the expected number for every integer kind, as IntegerValue is compared
// in that width. Doubles need a different comparison and have their own test.
struct NegateCase {
  const char* name;
  Variant value;
  VarKind kind;
  std::int64_t integer;
};

void PrintTo(const NegateCase& c, std::ostream* os) {
  *os << c.name;
}

class NegateTest : public ::testing::TestWithParam<NegateCase> {};

TEST_P(NegateTest, StaysInItsWidth) {
  const NegateCase& c = GetParam();
  const Variant result = Negate(c.value);
  EXPECT_EQ(result.Kind(), c.kind);
  EXPECT_EQ(result.IntegerValue(), c.integer);
}

// Negation does not redo an overflow in reals as Add and Subtract do. The negative of a minimum
// does not fit its kind and wraps back to itself: 128 does not fit a ShortInt, so -128 stays -128.
// Byte is the exception in kind, as it has no negative numbers: its result is a Smallint, wide
// enough for -255.
INSTANTIATE_TEST_SUITE_P(
    Values, NegateTest,
    ::testing::Values(NegateCase{"ByteZero", Byte(0), VarKind::Smallint, 0},
                      NegateCase{"ByteMax", Byte(255), VarKind::Smallint, -255},
                      NegateCase{"Short", Short(5), VarKind::ShortInt, -5},
                      NegateCase{"ShortMin", Short(-128), VarKind::ShortInt, -128},
                      NegateCase{"SmallintMin", Small(-32768), VarKind::Smallint, -32768},
                      NegateCase{"Integer", Int(-7), VarKind::Integer, 7},
                      NegateCase{"IntegerMin", Int(kMin32), VarKind::Integer, kMin32},
                      NegateCase{"Int64", Big(kMax64), VarKind::Int64, -kMax64},
                      NegateCase{"Int64Min", Big(kMin64), VarKind::Int64, kMin64}),
    [](const ::testing::TestParamInfo<NegateCase>& info) { return info.param.name; });

TEST(ValuesTest, NegateDouble) {
  EXPECT_EQ(Negate(Dbl(2.5)).DoubleValue(), -2.5);
  const Variant negativeZero = Negate(Dbl(0));
  // The sign bit is tested directly because -0.0 == 0.0 is true, so a plain comparison would not
  // notice a lost sign. The sign survives in the value but is dropped in the text.
  EXPECT_TRUE(std::signbit(negativeZero.DoubleValue()));
  EXPECT_EQ(ToText(negativeZero), "0");
  EXPECT_EQ(ToText(Negate(Byte(0))), "0");
}

TEST(ValuesTest, ToRealOfEachKind) {
  EXPECT_EQ(ToReal(Variant()), 0);
  EXPECT_EQ(ToReal(Byte(255)), 255);
  EXPECT_EQ(ToReal(Short(-128)), -128);
  EXPECT_EQ(ToReal(Small(-32768)), -32768);
  EXPECT_EQ(ToReal(Int(kMin32)), kMin32);
  // The expectation widens the double 0.1 and is not written as 0.1L, which is a different, closer
  // approximation of one tenth. Widening must add no digits of its own.
  EXPECT_EQ(ToReal(Dbl(0.1)), static_cast<Real>(0.1));
  // An Int64 goes through the nearest double, ties to even.
  EXPECT_EQ(ToReal(Big(9007199254740993)), 9007199254740992.0L);
  // 9007199254740995 lies halfway between the doubles ending in 994 and 996 and goes to 996, whose
  // significand is even. A direct conversion to an extended real would keep the number exact, so
  // these cases pin down the detour through double. The same detour turns kMax64 into 2^63.
  EXPECT_EQ(ToReal(Big(9007199254740995)), 9007199254740996.0L);
  EXPECT_EQ(ToReal(Big(kMax64)), 9223372036854775808.0L);
}

struct ToInt32Case {
  Variant value;
  std::int32_t expected;
};

// The range is judged after rounding: 2147483647.4 becomes kMax32, and -2147483648.5 is a tie that
// goes to the even kMin32, so both are accepted. 2.4999999999999996 and 0.5000000000000001 are the
// doubles right next to a tie and must not be treated as one.
TEST(ValuesTest, ToInt32RoundsHalvesToEven) {
  const ToInt32Case cases[] = {
      {Dbl(0.5), 0},
      {Dbl(1.5), 2},
      {Dbl(2.5), 2},
      {Dbl(3.5), 4},
      {Dbl(-0.5), 0},
      {Dbl(-1.5), -2},
      {Dbl(-2.5), -2},
      {Dbl(2.4999999999999996), 2},
      {Dbl(0.5000000000000001), 1},
      {Dbl(-2.6), -3},
      {Dbl(2147483647.4), kMax32},
      {Dbl(-2147483648.5), kMin32},
      {Dbl(1e-300), 0},
      {Byte(255), 255},
      {Short(-128), -128},
      {Small(-32768), -32768},
      {Int(kMin32), kMin32},
      {Big(kMax32), kMax32},
      {Big(kMin32), kMin32},
      {Variant(), 0},
  };
  for (const ToInt32Case& c : cases) {
    EXPECT_EQ(ToInt32(c.value), c.expected) << ToText(c.value);
  }
}

// Doubles fail in two ways. Values that leave 32 bits but stay well inside 64 bits report a
// conversion overflow, while those of magnitude 2^63 or more report an invalid operation. -2^63
// falls in the second group although an Int64 can hold it, and the same number given as an Int64
// reports the Int64 overflow instead.
TEST(ValuesTest, ToInt32Failures) {
  const std::string fromDouble =
      "Overflow while converting variant of type (Double) into type (Integer)";
  const std::string fromInt64 =
      "Overflow while converting variant of type (Int64) into type (Integer)";
  const std::pair<Variant, std::string> cases[] = {
      {Dbl(3000000000.0), fromDouble},
      {Dbl(2147483647.5), fromDouble},  // rounds to the even 2147483648
      {Dbl(-2147483648.6), fromDouble},
      {Dbl(9.2e18), fromDouble},
      {Dbl(1e19), kInvalidOp},
      {Dbl(-9223372036854775808.0), kInvalidOp},
      {Dbl(DBL_MAX), kInvalidOp},
      {Big(2147483648), fromInt64},
      {Big(kMin64), fromInt64},
  };
  for (const auto& [value, message] : cases) {
    SCOPED_TRACE(ToText(value));
    EXPECT_ERROR(ToInt32(value), EEngineError, message);
  }
}

// Unlike ToInt32, this drops the fraction without rounding, and it accepts -2^63. The case
// 4611686018427387903.5 is 2^62 - 0.5, which needs 63 bits: passing through a double would round
// it to 2^62 and give a result one too large.
TEST(ValuesTest, TruncToInt64TruncatesTowardZero) {
  const std::pair<Real, std::int64_t> cases[] = {
      {2.9L, 2},
      {-2.9L, -2},
      {0.999L, 0},
      {-0.0L, 0},
      {9223372036854775807.0L, kMax64},  // exact in extended precision
      {-9223372036854775808.0L, kMin64},
      {-9223372036854775807.0L, -9223372036854775807},
      {4611686018427387903.5L, 4611686018427387903},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(TruncToInt64(x), expected);
}

// The limits are tight: 2^63 is the first whole number above the range and -2^63 - 1 the first
// below it. Both are exact in a 64-bit significand, so neither collapses onto a value that would
// be accepted.
TEST(ValuesTest, TruncToInt64Failures) {
  const Real cases[] = {9.3e18L,
                        9223372036854775808.0L,
                        -9223372036854775809.0L,
                        1e300L,
                        std::numeric_limits<Real>::infinity(),
                        std::numeric_limits<Real>::quiet_NaN()};
  for (Real x : cases) {
    SCOPED_TRACE(static_cast<double>(x));
    EXPECT_ERROR(TruncToInt64(x), EEngineError, kInvalidOp);
  }
}

struct TextCase {
  Variant value;
  const char* text;
};

TEST(ValuesTest, ToTextOfDoubles) {
  const TextCase cases[] = {
      {Dbl(0), "0"},
      {Negate(Dbl(0)), "0"},
      {Dbl(100), "100"},
      {Dbl(0.5), "0.5"},
      {Dbl(-2.5), "-2.5"},
      {Divide(Int(1), Int(3)), "0.333333333333333"},
      {Divide(Int(2), Int(3)), "0.666666666666667"},
      {Add(FromReal(ParseReal("0.1")), FromReal(ParseReal("0.2"))), "0.3"},
      {FromReal(std::sqrt(2.0L)), "1.4142135623731"},
      {Dbl(0.0001), "0.0001"},
      {Dbl(0.00001), "1E-5"},
      {Dbl(0.00012345), "0.00012345"},
      {Dbl(-1.5e-7), "-1.5E-7"},
      {Dbl(999999999999999), "999999999999999"},
      {Dbl(1e15), "1E15"},
      {Dbl(999999999999999.6), "1E15"},
      {Dbl(999999999999999.4), "999999999999999"},
      {Dbl(99999999999999.95), "100000000000000"},
      {Dbl(1234567890123456), "1.23456789012346E15"},
      {Dbl(1.8e19), "1.8E19"},
      {Dbl(DBL_MAX), "1.79769313486232E308"},
      {Dbl(-DBL_MAX), "-1.79769313486232E308"},
      {Dbl(0x1p-1074), "4.94065645841247E-324"},
      {Dbl(123.456), "123.456"},
      {Dbl(1e14), "100000000000000"},
      {Dbl(0.99999999999999995), "1"},
      {Dbl(9.9999999999999995e-5), "0.0001"},  // rounds up into the plain form
      {Dbl(1e100), "1E100"},
      // Exactly 1.2345678901239049984...: the 18-digit rounding gives ...905, which then rounds up.
      {Dbl(1.234567890123905), "1.23456789012391"},
      {Dbl(2.5e-10), "2.5E-10"},
      // Whole numbers below 10^15 in magnitude are written as integers, larger ones are not.
      {Dbl(-42), "-42"},
      {Dbl(-999999999999999), "-999999999999999"},
      {Dbl(-1e15), "-1E15"},
      {Dbl(-100000000000000), "-100000000000000"},
      {Dbl(-0.5), "-0.5"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(ToText(c.value), c.text) << static_cast<double>(c.value.DoubleValue());
  }
}

// The digits ToText shows and their scale: text = 0.digits times 10^exponent, digits without
// leading or trailing zeros.
std::pair<std::string, int> ShownDigits(const std::string& text) {
  // The sign is dropped because DefinedDigits works on the absolute value.
  std::string mantissa = text.substr(text[0] == '-' ? 1 : 0);
  int exponent = 0;
  const std::size_t e = mantissa.find('E');
  if (e != std::string::npos) {
    // The exponent form has one digit before the point, whereas the pair counts from 0.digits,
    // hence the + 1. For "1.5E-7" the digits are 15 and the exponent is -6, as 0.15 * 10^-6 is the
    // same number.
    exponent = std::stoi(mantissa.substr(e + 1)) + 1;
    mantissa.resize(e);
    const std::size_t point = mantissa.find('.');
    if (point != std::string::npos) mantissa.erase(point, 1);
  } else {
    const std::size_t point = mantissa.find('.');
    // In the plain form the number of digits before the point is the exponent: 3 for both
    // "123.456" and "100". The search expects a "." here, so this helper works only while the
    // default separator is set.
    exponent = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    if (point != std::string::npos) mantissa.erase(point, 1);
  }
  // Each leading zero removed moves the first digit one place closer to the point. "0.0001" starts
  // with exponent 1 and digits 00001, loses four zeros and ends as 1 with exponent -3. Trailing
  // zeros can be removed without touching the exponent, because the scale is counted from the
  // front.
  while (!mantissa.empty() && mantissa.front() == '0') {
    mantissa.erase(0, 1);
    --exponent;
  }
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  return {mantissa, exponent};
}

// The answer's digits by their definition, through printf: the exact value to 18 digits, then
// rounded half up to 15.
std::pair<std::string, int> DefinedDigits(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(x));
  // The output has the fixed layout d.ddddddddddddddddd followed by e, a sign and the exponent.
  // The point at index 1 is skipped, the 17 decimals start at index 2, and the sign of the
  // exponent is at index 20, where atoi begins to read.
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
  int exponent = std::atoi(buf + 20) + 1;
  // Only the 16th digit decides, after printf has already rounded to 18. For 1.2345678901239049984
  // the 18 digits are 123456789012390500, so the 16th is 5 and the result is 123456789012391,
  // although the exact value lies below the tie.
  const bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    // A negative index means that all 15 digits were nines and the carry ran off the front.
    // 999999999999999 rounded up becomes the single digit 1 with an exponent one higher, that is
    // 0.1 * 10^16 in place of 0.999999999999999 * 10^15.
    if (i < 0) {
      digits = "1";
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

// ToText takes a shortcut through the shortest digits; it must agree with the definition on
// doubles of every magnitude, subnormals included, and on decimals next to a rounding tie.
TEST(ValuesTest, ToTextDigitsFollowTheirDefinition) {
  // The fixed seed makes a failure repeatable. The generator's sequence is set by the C++
  // standard, and the code reduces it with % instead of a library distribution, whose results may
  // differ between implementations.
  std::mt19937_64 random(20261222);
  std::vector<double> values;
  for (int i = 0; i < 120000; ++i) {
    double x;
    // The mask clears the sign bit, so the generated doubles are not negative. Shifting right by
    // 12 to 63 also clears the exponent field and leaves a subnormal, or occasionally zero. An
    // exponent field of all ones gives an infinity or a NaN, which the loop at the end skips.
    std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFull;
    // One in six a subnormal, of any width.
    if (i % 6 == 0) bits >>= 12 + random() % 52;
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
  }
  for (int i = 0; i < 150000; ++i) {
    // 1 to 17 random digits at a random scale; with 16 digits ending in 5, a 15-digit tie; with
    // 4995 after 15, a rounding to 18 digits that just reaches the tie; 9s, the next decade.
    const int length = 1 + static_cast<int>(random() % 17);
    std::string text;
    for (int k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
    if (length == 16) text.back() = '5';
    // With 15 digits in front, digits 16 to 19 are 4995. Rounding to 18 digits turns 499 followed
    // by a 5 into 500, so the 16th digit becomes 5 and the answer rounds up, although the decimal
    // itself is below the tie.
    if (i % 3 == 1) text = text.substr(0, 15) + "4995" + std::to_string(random() % 100);
    if (i % 50 == 2) text = std::string(15 + random() % 3, '9') + std::to_string(random() % 10);
    text = "0." + text + "e" + std::to_string(static_cast<int>(random() % 80) - 40);
    const double x = std::strtod(text.c_str(), nullptr);
    values.push_back(x);
    // The decimal text is seldom exactly a double, so the neighbours on both sides are tested too;
    // between them they catch a tie that is decided the wrong way.
    values.push_back(std::nextafter(x, 0.0));
    values.push_back(std::nextafter(x, 1e300));
  }
  // This sequence of 1, 4, 13, 40 and so on covers whole numbers of every length and crosses
  // 10^15, where the text changes from the plain form to the exponent form.
  for (double x = 1; x < 1e17; x = x * 3 + 1) values.push_back(x);
  for (int k = -320; k <= 308; ++k) values.push_back(std::pow(10.0, k));
  for (const double x : values) {
    if (x == 0 || !std::isfinite(x)) continue;  // "0" has a form of its own
    // An assertion that ends the test keeps one broken rule from printing many thousands of
    // failures. The hexadecimal form shows the failing double exactly, so it can be copied into a
    // table of cases.
    ASSERT_EQ(ShownDigits(ToText(FromReal(x))), DefinedDigits(x)) << std::hexfloat << x;
  }
}

TEST(ValuesTest, ToTextOfOtherKinds) {
  const TextCase cases[] = {
      {Variant(), ""},
      {Byte(0), "0"},
      {Short(-128), "-128"},
      {Small(-32768), "-32768"},
      {Int(kMin32), "-2147483648"},
      {Big(kMax64), "9223372036854775807"},
      {Big(kMin64), "-9223372036854775808"},
      {Text("評価失敗(x"), "評価失敗(x"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ToText(c.value), c.text) << KindName(c.value.Kind());
}

class SeparatorTest : public ::testing::Test {
 protected:
  // This runs even when an assertion in the test has failed. Without it a changed separator would
  // leak into later tests in the same process and break their expected texts.
  void TearDown() override { SetDecimalSeparator("."); }
};

TEST_F(SeparatorTest, ToTextUsesTheSeparator) {
  EXPECT_EQ(DecimalSeparator(), ".");
  SetDecimalSeparator(",");
  EXPECT_EQ(DecimalSeparator(), ",");
  EXPECT_EQ(ToText(Dbl(-2.5)), "-2,5");
  EXPECT_EQ(ToText(Dbl(0.0001)), "0,0001");
  EXPECT_EQ(ToText(Dbl(1.8e19)), "1,8E19");
  EXPECT_EQ(ToText(Dbl(100)), "100");
  EXPECT_EQ(ToText(Big(-12)), "-12");
  // Literals keep the point whatever the separator.
  EXPECT_EQ(ParseReal("2.5"), 2.5L);
  // The comma is refused even while it is the active separator, so text written by ToText cannot
  // in general be read back by ParseReal.
  EXPECT_ERROR(ParseReal("2,5"), EEngineError, "'2,5' is not a valid floating point value");
  SetDecimalSeparator("");
  EXPECT_EQ(DecimalSeparator(), ".");
  SetDecimalSeparator(".");
  EXPECT_EQ(ToText(Dbl(-2.5)), "-2.5");
}

// The longest answers with separators around the length where the text is laid out elsewhere.
TEST_F(SeparatorTest, LongSeparatorsFitTheLongestAnswers) {
  // The lengths pass one at a time from 23 to 26, so that a limit that is off by one shows up, and
  // 300 goes far beyond them.
  for (std::size_t length : {1u, 2u, 23u, 24u, 25u, 26u, 300u}) {
    const std::string sep(length, '~');
    SetDecimalSeparator(sep);
    // Without the separator this answer has 21 characters: the sign, 15 digits and E-300. The next
    // line has 20, because the plain form of a small number adds a leading 0 and three zeros after
    // the separator.
    EXPECT_EQ(ToText(Dbl(-1.23456789012345e-300)), "-1" + sep + "23456789012345E-300");
    EXPECT_EQ(ToText(Dbl(-0.000123456789012345)), "-0" + sep + "000123456789012345");
    EXPECT_EQ(ToText(Dbl(-12345.6789012345)), "-12345" + sep + "6789012345");
  }
}

struct ParseCase {
  const char* text;
  Real value;
};

// Digits may be absent on either side of the point, or on both, and an exponent without digits
// counts as no exponent, so "1e-" reads as 1. 18446744073709551617 is 2^64 + 1, one bit too long
// for the significand; it is a tie between 2^64 and 2^64 + 2 and goes to the even 2^64.
TEST(ValuesTest, ParseRealReadsLiterals) {
  const ParseCase cases[] = {
      {"12.5e-3", 0.0125L},
      {".", 0},
      {"1e", 1},
      {"1E+", 1},
      {"1e-", 1},
      {"0", 0},
      {"007", 7},
      {"  42  ", 42},
      {"+3.", 3},
      {"-.5", -0.5L},
      {".25e2", 25},
      {"1.5E3", 1500},
      {"0.1", 0.1L},
      {"123456789012345678901234567890", 123456789012345678901234567890.0L},
      {"0.000000000000000000000000000001", 1e-30L},
      {"1e0000000000000000000001", 10},
      {"1e999", 1e999L},
      {"1e-999", 1e-999L},
      {"1e-4999", 0},  // underflow reads as zero
      {"18446744073709551615", 18446744073709551615.0L},
      {"18446744073709551617", 18446744073709551616.0L},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ParseReal(c.text), c.value) << c.text;
  // The minus sign applies even when no digit follows. The sign bit is tested because negative
  // zero compares equal to zero.
  EXPECT_TRUE(std::signbit(ParseReal("-.")));
}

// Only spaces may surround a literal; tabs and full-width digits are refused. The written exponent
// has a limit of its own: "1e-4999" reads as zero, whereas "1e-5000" is an error although its
// value is just as negligible. "1e4999" fails because the number exceeds the extended range.
TEST(ValuesTest, ParseRealRejects) {
  const char* cases[] = {"",       " ",    "-",   "+",     "e5",   "1.2.3", "1e5000", "1e-5000",
                         "1e4999", "1 2",  "\t1", "1\t",   "１",   "0x10",  "1e+-2",  "inf",
                         "nan",    "1.5k", "--1", "1e2.5", "1ee2", "1,5"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_ERROR(ParseReal(text), EEngineError,
                 std::string("'") + text + "' is not a valid floating point value");
  }
}

TEST(ValuesTest, ParseRealRoundsLikeStrtold) {
  // Literals of every length and scale must be the nearest extended value to the decimal text.
  std::mt19937_64 random(20240521);
  for (int i = 0; i < 20000; ++i) {
    // Up to 21 digits on each side give as many as 42, far more than the 19 or so that a 64-bit
    // significand can hold. If both counts are zero the text is like ".e5", where strtold finds no
    // number and returns 0, so ParseReal has to read it as zero too.
    const int intDigits = static_cast<int>(random() % 22);
    const int fracDigits = static_cast<int>(random() % 22);
    std::string text;
    for (int d = 0; d < intDigits; ++d) text += static_cast<char>('0' + random() % 10);
    text += '.';
    for (int d = 0; d < fracDigits; ++d) text += static_cast<char>('0' + random() % 10);
    text += 'e';
    text += std::to_string(static_cast<int>(random() % 81) - 40);
    const Real expected = std::strtold(text.c_str(), nullptr);
    ASSERT_EQ(ParseReal(text), expected) << text;
  }
}

struct PowerCase {
  Real base;
  Real exponent;
  Real expected;
};

TEST(ValuesTest, RealPower) {
  const PowerCase cases[] = {
      {0, 0, 1},
      {-5, 0, 1},
      {0, 2, 0},
      {0, 0.5L, 0},
      {-2, 3, -8},
      {-2, 4, 16},
      {2, -3, 0.125L},
      {10, 22, 1e22L},
      {2, 62, 0x1p62L},
      {1, 2147483647, 1},
      {-1, -2147483647, -1},
      {4, 0.5L, 2},
      {10, 400, 1e400L},
      {0.5L, 16440, 0x1p-16440L},
      {1e-300L, 17, 0},  // underflows, no failure
      // The square after the highest bit (10^8192) is never used and must not fail the power.
      {10, -4096, 1e-4096L},
  };
  for (const PowerCase& c : cases) {
    const Real result = RealPower(c.base, c.exponent);
    // The quotient is compared with 1 because values such as 1e400 do not fit the double that
    // EXPECT_NEAR takes. An expected zero cannot be a divisor, so the result is then divided by 1
    // and compared with 0 itself.
    EXPECT_NEAR(static_cast<double>(result / (c.expected == 0 ? 1 : c.expected)),
                c.expected == 0 ? 0.0 : 1.0, 1e-15)
        << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent);
  }
  // Whole exponents are exact by repeated squaring.
  EXPECT_EQ(RealPower(3, 40), 12157665459056928801.0L);
  EXPECT_EQ(RealPower(-2, 3), -8);
  EXPECT_EQ(ToText(FromReal(RealPower(2, 0.5L))), "1.4142135623731");
}

// A negative base needs a whole exponent, and 2147483648 no longer counts as one although
// 2147483647 does. Negative exponents compute the positive power first and then its reciprocal, so
// 10^-5000 fails on 10^5000 instead of underflowing to zero. The third number of each case is not
// read here.
TEST(ValuesTest, RealPowerFailures) {
  const std::pair<PowerCase, std::string> cases[] = {
      {{-8, 1.0L / 3, 0}, kInvalidOp},
      {{-2, 0.5L, 0}, kInvalidOp},
      {{-2, 2147483648.0L, 0}, kInvalidOp},  // too large to count as a whole exponent
      {{0, -1, 0}, kDivByZero},
      {{0, -2147483647, 0}, kDivByZero},
      {{0, -0.5L, 0}, kDivByZero},
      {{0, -1e10L, 0}, kDivByZero},
      {{10, 5000, 0}, kOverflow},
      {{10, -5000, 0}, kOverflow},  // the power itself leaves the extended range
      {{2, 2147483648.0L, 0}, kOverflow},
      // The power underflows to zero, so its reciprocal is a division by zero.
      {{1e-300L, -20, 0}, kDivByZero},
      {{1e-300L, -17, 0}, kDivByZero},
      {{0.5L, -20000, 0}, kDivByZero},
      {{10, 1e10L + 0.5L, 0}, kOverflow},
      {{std::numeric_limits<Real>::quiet_NaN(), 2, 0}, kInvalidOp},
  };
  for (const auto& [c, message] : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.base)) + " ^ " +
                 std::to_string(static_cast<double>(c.exponent)));
    EXPECT_ERROR(RealPower(c.base, c.exponent), EEngineError, message);
  }
}

TEST(ValuesTest, KindsAndNames) {
  const std::pair<Variant, const char*> cases[] = {
      {Variant(), "Empty"},   {Small(1), "Smallint"}, {Int(1), "Integer"}, {Dbl(1), "Double"},
      {Short(1), "ShortInt"}, {Byte(1), "Byte"},      {Big(1), "Int64"},   {Text(""), "String"},
  };
  for (const auto& [value, name] : cases) {
    EXPECT_STREQ(KindName(value.Kind()), name);
    const VarKind k = value.Kind();
    // Integer belongs to the small kinds; among the integer kinds only Int64 is left out. That is
    // the split that decides whether Add, Subtract and Multiply work in 32 or 64 bits.
    const bool small = k == VarKind::Smallint || k == VarKind::Integer || k == VarKind::ShortInt ||
                       k == VarKind::Byte;
    EXPECT_EQ(value.IsSmallInteger(), small) << name;
    EXPECT_EQ(value.IsInteger(), small || k == VarKind::Int64) << name;
    EXPECT_EQ(value.IsEmpty(), k == VarKind::Empty) << name;
    EXPECT_EQ(value.IsString(), k == VarKind::String) << name;
  }
  EXPECT_EQ(Text("x"), Text("x"));
  // Equality takes the kind into account, so two variants with the same number in different kinds
  // are not equal.
  EXPECT_NE(Int(1), Big(1));
}

// A number that does not fit the requested kind, or a kind that is not an integer, throws
// std::invalid_argument and not EEngineError, so code that catches only engine errors will not see
// it. The limits of a kind are themselves valid, as -128 shows.
TEST(ValuesTest, FromIntegerRejectsValuesOutsideTheKind) {
  EXPECT_THROW(FromInteger(256, VarKind::Byte), std::invalid_argument);
  EXPECT_THROW(FromInteger(-1, VarKind::Byte), std::invalid_argument);
  EXPECT_THROW(FromInteger(128, VarKind::ShortInt), std::invalid_argument);
  EXPECT_THROW(FromInteger(1, VarKind::Double), std::invalid_argument);
  EXPECT_EQ(FromInteger(-128, VarKind::ShortInt).IntegerValue(), -128);
}

// The answer "@" before the first calculation.
TEST(ValuesTest, InitialAnswer) {
  const Variant at = Byte(0);
  EXPECT_EQ(ToText(at), "0");
  const Variant negated = Negate(at);
  EXPECT_EQ(negated.Kind(), VarKind::Smallint);
  EXPECT_EQ(ToText(negated), "0");
  // The literal passes through a Real, so even a whole number such as 1 becomes a Double, and
  // adding it turns the Byte answer into a Double as well.
  const Variant next = Add(at, FromReal(ParseReal("1")));
  EXPECT_EQ(next.Kind(), VarKind::Double);
  EXPECT_EQ(ToText(next), "1");
}

TEST(ValuesTest, TextConcatenationIsBounded) {
  const std::string half(kMaxTextBytes / 2, 'x');
  // The limit counts bytes and is inclusive: two halves that fill it exactly are accepted, and one
  // more byte makes the next call fail. The size comparison relies on kMaxTextBytes being even, as
  // an odd value would lose a byte in the division.
  EXPECT_EQ(Add(FromText(half), FromText(half)).StringValue().size(), kMaxTextBytes);
  EXPECT_ERROR(Add(FromText(half), FromText(half + "y")), EEngineError, "String too long");
}

// Each failure is followed by a valid operation in the same thread, so an error state left over
// from the throw would show up as a wrong or failing result in the next line.
TEST(ValuesTest, FailedOperationLeavesNothingBehind) {
  EXPECT_ERROR(Divide(Int(1), Int(0)), EEngineError, kDivByZero);
  EXPECT_EQ(ToText(Divide(Int(1), Int(4))), "0.25");
  EXPECT_ERROR(FromReal(ParseReal("1e400")), EEngineError, kOverflow);
  EXPECT_EQ(ToText(Multiply(Dbl(2), Dbl(3))), "6");
}

}  // namespace
}  // namespace tallybook
