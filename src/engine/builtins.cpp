// SPDX-License-Identifier: MIT
// The built-in functions, computed in extended precision with explicit failure checks.
#include "engine/builtins.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace tallybook {
namespace {

constexpr Real kTanhLimit = 5678.22249441322L;  // beyond it e^(2x) leaves the extended range

enum class TUnary {
  Abs,
  Sign,
  Sqr,
  Sqrt,
  Ceil,
  Floor,
  Trunc,
  Exp,
  Ln,
  Sin,
  Asinh,
  Cos,
  Atan,
  Coth,
  Acot,
  Acoth,
  Csc,
  Csch,
  Acsc,
  Acsch,
  Sech,
  Asec,
  Asech,
};

struct TUnaryName {
  std::string_view name;
  TUnary function;
};

// In the order of comparison.
constexpr TUnaryName kUnaryNames[] = {
    {"abs", TUnary::Abs},       {"sign", TUnary::Sign},     {"sqr", TUnary::Sqr},
    {"sqrt", TUnary::Sqrt},     {"ceil", TUnary::Ceil},     {"floor", TUnary::Floor},
    {"trunc", TUnary::Trunc},   {"exp", TUnary::Exp},       {"ln", TUnary::Ln},
    {"sin", TUnary::Sin},       {"asinh", TUnary::Asinh},   {"arcsinh", TUnary::Asinh},
    {"cos", TUnary::Cos},       {"atan", TUnary::Atan},     {"arctan", TUnary::Atan},
    {"coth", TUnary::Coth},     {"acot", TUnary::Acot},     {"arccot", TUnary::Acot},
    {"acoth", TUnary::Acoth},   {"arccoth", TUnary::Acoth}, {"csc", TUnary::Csc},
    {"csch", TUnary::Csch},     {"acsc", TUnary::Acsc},     {"arccsc", TUnary::Acsc},
    {"acsch", TUnary::Acsch},   {"arccsch", TUnary::Acsch}, {"sech", TUnary::Sech},
    {"asec", TUnary::Asec},     {"arcsec", TUnary::Asec},   {"asech", TUnary::Asech},
    {"arcsech", TUnary::Asech},
};
static_assert(std::size(kUnaryNames) == 31);

enum class TBinary { Gcd, Lcm, Max, Atan2 };

struct TBinaryName {
  std::string_view name;
  TBinary function;
};

constexpr TBinaryName kBinaryNames[] = {
    {"gcd", TBinary::Gcd},     {"lcm", TBinary::Lcm},       {"max", TBinary::Max},
    {"atan2", TBinary::Atan2}, {"arctan2", TBinary::Atan2},
};

std::string LowerAscii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

[[noreturn]] void Fail(const char* message) {
  throw EEngineError(message);
}

// n / d for a nonzero n: an exactly infinite quotient fails.
Real Divide(Real n, Real d) {
  if (d == 0) Fail(kRealDivisionByZero);
  return CheckReal(n / d);
}

Real Exp(Real x) {
  return CheckReal(std::exp(x));
}

// T = e^x / 2; the hyperbolics are built from it exactly so.
Real HalfExp(Real x) {
  return Exp(x) / 2;
}
Real Cosh(Real x) {
  Real t = HalfExp(x);
  return CheckReal(t + Divide(0.25L, t));
}
Real Sinh(Real x) {
  Real t = HalfExp(x);
  return CheckReal(t - Divide(0.25L, t));
}
Real Tanh(Real x) {
  if (x > kTanhLimit) return 1;
  if (x < -kTanhLimit) return -1;
  Real u = Exp(x);
  u = CheckReal(u * u);
  return (u - 1) / (u + 1);
}

// The x87 sine and cosine leave arguments of 2^63 and more unreduced; they read as 0 here.
Real Sin(Real x) {
  return std::fabs(x) >= kTwoTo63 ? 0 : std::sin(x);
}
Real Cos(Real x) {
  return std::fabs(x) >= kTwoTo63 ? 0 : std::cos(x);
}
Real Tan(Real x) {
  if (std::fabs(x) >= kTwoTo63) Fail(kInvalidOperation);
  return CheckReal(std::tan(x));
}

Real Asinh(Real x) {
  if (x == 0) return 0;
  Real a = std::fabs(x);
  Real r;
  if (a > 1e10L) {
    r = std::log(2.0L) + std::log(a);
  } else {
    Real y = a + a * a / (1 + std::sqrt(1 + a * a));
    r = std::log1p(y);
  }
  return x < 0 ? -r : r;
}

// The low 32 bits of the truncated x as a signed 32-bit integer.
std::int32_t Low32(Real x) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncToInt64(x)));
}
std::int32_t Wrap32(std::int64_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

Variant CallUnary(TUnary function, const Variant& arg) {
  if (function == TUnary::Sign) {
    std::int32_t s = ToInt32(arg);
    return FromInteger(s < 0 ? -1 : (s > 0 ? 1 : 0), VarKind::ShortInt);
  }
  const Real x = ToReal(arg);
  switch (function) {
    case TUnary::Abs:
      return FromReal(std::fabs(x));
    case TUnary::Sign:
      break;
    case TUnary::Sqr:
      return FromReal(CheckReal(x * x));
    case TUnary::Sqrt:
      if (x < 0) Fail(kInvalidOperation);
      return FromReal(std::sqrt(x));
    case TUnary::Ceil: {
      std::int32_t w = Low32(x);
      if (x > 0 && x != std::trunc(x)) w = Wrap32(std::int64_t{w} + 1);
      return FromInteger(w, VarKind::Integer);
    }
    case TUnary::Floor: {
      std::int32_t w = Low32(x);
      if (x < 0 && x != std::trunc(x)) w = Wrap32(std::int64_t{w} - 1);
      return FromInteger(w, VarKind::Integer);
    }
    case TUnary::Trunc:
      return FromInt64(TruncToInt64(x));
    case TUnary::Exp:
      return FromReal(Exp(x));
    case TUnary::Ln:
      if (x < 0) Fail(kInvalidOperation);
      if (x == 0) Fail(kRealDivisionByZero);
      return FromReal(std::log(x));
    case TUnary::Sin:
      return FromReal(Sin(x));
    case TUnary::Asinh:
      return FromReal(Asinh(x));
    case TUnary::Cos:
      return FromReal(Cos(x));
    case TUnary::Atan:
      return FromReal(std::atan(x));
    case TUnary::Coth:
      return FromReal(Divide(1, Tanh(x)));
    case TUnary::Csc:
      // Beyond 2^63 the sine is not taken at all.
      if (std::fabs(x) >= kTwoTo63) return FromReal(Divide(1, x));
      return FromReal(Divide(1, std::sin(x)));
    case TUnary::Csch:
      return FromReal(Divide(1, Sinh(x)));
    case TUnary::Sech:
      return FromReal(Divide(1, Cosh(x)));
    case TUnary::Acot:
    case TUnary::Acoth:
    case TUnary::Acsc:
    case TUnary::Acsch:
    case TUnary::Asec:
    case TUnary::Asech:
      break;
  }
  // The reciprocal rows take the function of 1/x, formed first.
  const Real r = Divide(1, x);
  switch (function) {
    case TUnary::Acot:
      return FromReal(Tan(r));
    case TUnary::Acoth:
      return FromReal(Divide(1, Tan(r)));
    case TUnary::Acsc:
      return FromReal(Sin(r));
    case TUnary::Acsch:
      return FromReal(Divide(1, Sin(r)));
    case TUnary::Asec:
      return FromReal(Cos(r));
    case TUnary::Asech:
      return FromReal(Divide(1, Cos(r)));
    default:
      break;
  }
  Fail(kInvalidOperation);  // unreachable: every row returns above
}

}  // namespace

const std::array<std::string_view, 36> kBuiltinKeywords = {
    "ABS",    "ACOT",    "ACOTH",   "ACSC",   "ACSCH",   "ARCCOT", "ARCCOTH", "ARCCSC", "ARCCSCH",
    "ARCSEC", "ARCSECH", "ARCSINH", "ARCTAN", "ARCTAN2", "ASEC",   "ASECH",   "ASINH",  "ATAN",
    "ATAN2",  "CEIL",    "COS",     "COTH",   "CSC",     "CSCH",   "EXP",     "FLOOR",  "GCD",
    "LCM",    "LN",      "MAX",     "SECH",   "SIGN",    "SIN",    "SQR",     "SQRT",   "TRUNC",
};

bool CallBuiltin(std::string_view name, const std::vector<Variant>& args, int highIndex,
                 Variant& result) {
  // A high index that does not match the arguments is no call of a built-in.
  if (highIndex < 0 || static_cast<std::size_t>(highIndex) >= args.size()) return false;
  if (highIndex == 0) return CallBuiltin1(name, args[0], result);
  if (highIndex == 1) return CallBuiltin2(name, args[0], args[1], result);
  return false;
}

bool CallBuiltin1(std::string_view name, const Variant& arg, Variant& result) {
  const std::string lower = LowerAscii(name);
  for (const TUnaryName& entry : kUnaryNames) {
    if (entry.name == lower) {
      result = CallUnary(entry.function, arg);
      return true;
    }
  }
  return false;
}

bool CallBuiltin2(std::string_view name, const Variant& first, const Variant& second,
                  Variant& result) {
  // Both conversions come before the name is looked at, so they can fail any two-argument call.
  const std::int64_t a = TruncToInt64(ToReal(first));
  const std::int64_t b = TruncToInt64(ToReal(second));
  const std::string lower = LowerAscii(name);
  for (const TBinaryName& entry : kBinaryNames) {
    if (entry.name != lower) continue;
    switch (entry.function) {
      case TBinary::Gcd:
        result = FromInt64(Gcd(b, a));
        return true;
      case TBinary::Lcm:
        result = FromInt64(Lcm(b, a));
        return true;
      case TBinary::Max: {
        const std::int32_t s = ToInt32(second);
        const std::int32_t f = ToInt32(first);
        result = FromInteger(f > s ? f : s, VarKind::Integer);
        return true;
      }
      case TBinary::Atan2: {
        const Real y = ToReal(first);
        const Real x = ToReal(second);
        result = FromReal((y == 0 && x == 0) ? 0 : std::atan2(y, x));
        return true;
      }
    }
  }
  return false;
}

std::int64_t Gcd(std::int64_t p, std::int64_t q) {
  // Gcd(p, q) = Gcd(q rem p, p) until p is 0.
  while (p != 0) {
    // The remainder by -1 is 0; computing it would trap for the most negative q.
    std::int64_t r = (p == -1) ? 0 : q % p;
    q = p;
    p = r;
  }
  return q;
}

std::int64_t Lcm(std::int64_t p, std::int64_t q) {
  const std::int64_t g = Gcd(p, q);
  std::uint64_t m = static_cast<std::uint64_t>(p) * static_cast<std::uint64_t>(q);
  if (static_cast<std::int64_t>(m) < 0) m = 0 - m;
  if (g == 0) Fail(kIntegerDivisionByZero);
  const std::int64_t signedM = static_cast<std::int64_t>(m);
  // Dividing the most negative value by -1 wraps back to it instead of trapping.
  if (g == -1) return static_cast<std::int64_t>(0 - m);
  return signedM / g;
}

}  // namespace tallybook
