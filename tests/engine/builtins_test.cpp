// SPDX-License-Identifier: MIT
// Tests of the built-in functions, Gcd and Lcm.
#include "engine/builtins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace tallybook {
namespace {

constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kDivZero = "Floating point division by zero";
constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kDoubleToInteger =
    "Overflow while converting variant of type (Double) into type (Integer)";
constexpr const char* kInt64ToInteger =
    "Overflow while converting variant of type (Int64) into type (Integer)";
constexpr const char* kStringToDouble =
    "Could not convert variant of type (String) into type (Double)";

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// The error text of a call, or "" when it succeeds.
template <class F>
std::string FailureOf(F&& call) {
  try {
    call();
  } catch (const EEngineError& e) {
    return e.what();
  }
  return "";
}

struct TResultCase {
  const char* name;
  Variant arg;
  const char* text;
  VarKind kind;
};

Variant R(Real x) {
  return FromReal(x);
}

TEST(CallBuiltin1, Results) {
  const TResultCase cases[] = {
      {"abs", R(-2.5), "2.5", VarKind::Double},
      {"abs", FromInt64(-3), "3", VarKind::Double},
      {"sign", R(0.4), "0", VarKind::ShortInt},
      {"sign", R(0.5), "0", VarKind::ShortInt},
      {"sign", R(0.6), "1", VarKind::ShortInt},
      {"sign", R(-1.5), "-1", VarKind::ShortInt},
      {"sign", R(-0.5), "0", VarKind::ShortInt},
      {"sign", FromInt64(-7), "-1", VarKind::ShortInt},
      {"sqr", R(3), "9", VarKind::Double},
      {"sqrt", R(0), "0", VarKind::Double},  // the bound of the domain
      {"sqrt", R(2), "1.4142135623731", VarKind::Double},
      {"SQRT", R(4), "2", VarKind::Double},
      {"Sqrt", R(4), "2", VarKind::Double},
      {"ceil", R(2.1), "3", VarKind::Integer},
      {"ceil", R(-2.1), "-2", VarKind::Integer},
      {"ceil", R(-0.5), "0", VarKind::Integer},
      {"ceil", R(2), "2", VarKind::Integer},
      {"ceil", R(3000000000.0), "-1294967296", VarKind::Integer},
      {"ceil", R(4294967296.5), "1", VarKind::Integer},
      {"ceil", R(2147483647.5), "-2147483648", VarKind::Integer},  // wraps on the step up
      {"floor", R(-2.1), "-3", VarKind::Integer},
      {"floor", R(-0.5), "-1", VarKind::Integer},
      {"floor", R(2), "2", VarKind::Integer},
      {"floor", R(2.9), "2", VarKind::Integer},
      {"floor", R(-2147483648.5), "2147483647", VarKind::Integer},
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
      {"acot", R(4), "0.255341921221036", VarKind::Double},
      {"arccot", R(4), "0.255341921221036", VarKind::Double},
      {"acoth", R(2), "1.83048772171245", VarKind::Double},
      {"asec", R(2), "0.877582561890373", VarKind::Double},
      {"asec", R(1e-19), "0", VarKind::Double},
      {"asech", R(2), "1.13949392732455", VarKind::Double},
      {"acsc", R(4), "0.247403959254523", VarKind::Double},
      {"acsc", R(1e-19), "0", VarKind::Double},
      {"acsch", R(4), "4.04197250122107", VarKind::Double},
  };
  for (const TResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.arg) + ")");
    Variant result;
    ASSERT_TRUE(CallBuiltin1(c.name, c.arg, result));
    EXPECT_EQ(ToText(result), c.text);
    EXPECT_EQ(result.Kind(), c.kind);
  }
}

struct TFailureCase {
  const char* name;
  Variant arg;
  const char* message;
};

TEST(CallBuiltin1, Failures) {
  const TFailureCase cases[] = {
      {"sqrt", R(-1), kInvalid},
      {"ln", R(-1), kInvalid},
      {"ln", R(0), kDivZero},
      {"coth", R(0), kDivZero},
      {"coth", R(1e-20), kDivZero},  // e^x rounds to 1, so tanh is 0
      {"csc", R(0), kDivZero},
      {"csch", R(0), kDivZero},
      {"acot", R(0), kDivZero},
      {"acoth", R(0), kDivZero},
      {"acsc", R(0), kDivZero},
      {"acsch", R(0), kDivZero},
      {"asec", R(0), kDivZero},
      {"asech", R(0), kDivZero},
      {"acot", R(1e-19), kInvalid},  // tan of 1e19
      {"arccoth", R(1e-19), kInvalid},
      {"acsch", R(1e-19), kDivZero},  // the sine of 1e19 reads as 0
      {"asech", R(1e-19), kDivZero},
      {"exp", R(710), kOverflow},
      {"exp", R(20000), kOverflow},   // beyond the extended range
      {"sech", R(12000), kOverflow},  // e^x beyond the extended range
      {"sqr", R(1e200), kOverflow},
      {"sign", R(3000000000.0), kDoubleToInteger},
      {"sign", FromInt64(3000000000), kInt64ToInteger},
      {"sign", R(1e19), kInvalid},
      {"ceil", R(1e19), kInvalid},
      {"floor", R(-1e19), kInvalid},
      {"trunc", R(1e19), kInvalid},
      {"abs", FromText("[関数定義]"), kStringToDouble},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.arg) + ")");
    Variant result = FromInteger(7, VarKind::Integer);
    EXPECT_EQ(FailureOf([&] { CallBuiltin1(c.name, c.arg, result); }), c.message);
  }
}

TEST(CallBuiltin1, OtherNamesAreNoBuiltins) {
  for (const char* name : {"tan", "sinh", "tanh", "gcd", "max", "", "sqrt2", "ab", "ｓｉｎ"}) {
    SCOPED_TRACE(name);
    Variant result = FromInteger(7, VarKind::Integer);
    // The argument is not converted for a name that is not matched.
    EXPECT_FALSE(CallBuiltin1(name, FromText("text"), result));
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
      {"lcm", R(3037000500.0), R(3037000500.0), "3037000499", VarKind::Int64},  // wraps
      {"lcm", R(0), R(0), "Division by zero", VarKind::Empty},
      {"max", R(2.5), R(2), "2", VarKind::Integer},
      {"max", R(2.6), R(2), "3", VarKind::Integer},
      {"max", R(-0.5), R(-0.4), "0", VarKind::Integer},
      {"max", R(-3), FromInt64(-4), "-3", VarKind::Integer},
      {"max", R(3e9), R(1), kDoubleToInteger, VarKind::Empty},
      // The second argument is converted first.
      {"max", R(3e9), FromInt64(5000000000), kInt64ToInteger, VarKind::Empty},
      {"atan2", R(1), R(0), "1.5707963267949", VarKind::Double},
      {"atan2", R(0), R(-1), "3.14159265358979", VarKind::Double},
      {"atan2", R(-1), R(-1), "-2.35619449019234", VarKind::Double},
      {"atan2", R(0), R(0), "0", VarKind::Double},
      {"atan2", R(0), Negate(R(0)), "0", VarKind::Double},
      {"ARCTAN2", R(1), R(1), "0.785398163397448", VarKind::Double},
      {"atan2", R(1e19), R(1), kInvalid, VarKind::Empty},
      // The conversion before the name check fails any two-argument call, the first first.
      {"nosuch", R(1), R(-1e19), kInvalid, VarKind::Empty},
      {"nosuch", FromText("a"), R(1e19), kStringToDouble, VarKind::Empty},
      {"gcd", R(1e19), FromText("a"), kInvalid, VarKind::Empty},
  };
  for (const TBinaryCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + ToText(c.first) + ", " + ToText(c.second) + ")");
    Variant result;
    bool matched = false;
    std::string failure =
        FailureOf([&] { matched = CallBuiltin2(c.name, c.first, c.second, result); });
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

TEST(CallBuiltin, DispatchesOnTheHighIndex) {
  Variant result = FromInteger(7, VarKind::Integer);
  EXPECT_TRUE(CallBuiltin("sqrt", {R(9)}, 0, result));
  EXPECT_EQ(ToText(result), "3");
  EXPECT_TRUE(CallBuiltin("max", {R(1), R(5)}, 1, result));
  EXPECT_EQ(ToText(result), "5");
  result = FromInteger(7, VarKind::Integer);
  EXPECT_FALSE(CallBuiltin("max", {R(1), R(5), R(9)}, 2, result));
  EXPECT_FALSE(CallBuiltin("sqrt", {R(1), R(5)}, 1, result));
  EXPECT_FALSE(CallBuiltin("max", {R(1)}, 0, result));
  EXPECT_FALSE(CallBuiltin("sqrt", {}, 0, result));  // no argument to read
  EXPECT_EQ(ToText(result), "7");
  EXPECT_EQ(FailureOf([&] { CallBuiltin("f", {R(1), R(1e19)}, 1, result); }), kInvalid);
}

TEST(GcdLcm, ExtremeOperandsDoNotTrap) {
  struct TCase {
    std::int64_t p, q, gcd, lcm;
  };
  const TCase cases[] = {
      {-1, kMin64, -1, kMin64},  // the remainder and the quotient by -1 wrap
      {kMin64, -1, -1, kMin64},
      {0, kMin64, kMin64, 0},
      {4611686018427387904, 4, 4, 0},  // the product wraps to 0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.p) + ", " + std::to_string(c.q));
    EXPECT_EQ(Gcd(c.p, c.q), c.gcd);
    EXPECT_EQ(Lcm(c.p, c.q), c.lcm);
  }
}

TEST(BuiltinKeywords, AreTheBuiltinNamesSorted) {
  EXPECT_TRUE(std::is_sorted(kBuiltinKeywords.begin(), kBuiltinKeywords.end()));
  int unary = 0;
  int binary = 0;
  for (std::string_view keyword : kBuiltinKeywords) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(std::count(kBuiltinKeywords.begin(), kBuiltinKeywords.end(), keyword), 1);
    Variant result;
    unary += CallBuiltin1(keyword, R(1), result) ? 1 : 0;
    binary += CallBuiltin2(keyword, R(1), R(1), result) ? 1 : 0;
  }
  EXPECT_EQ(unary, 31);
  EXPECT_EQ(binary, 5);
}

}  // namespace
}  // namespace tallybook
