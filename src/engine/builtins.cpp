// SPDX-License-Identifier: MIT
// The built-in functions, computed in extended precision with explicit failure checks.
#include "engine/builtins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tallybook {
namespace {

constexpr Real kTanhLimit = 5678.22249441322L;  // beyond it e^(2x) leaves the extended range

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

// cosh x = T + 1/(4T) and sinh x = T - 1/(4T) with T = e^x / 2, each step checked: they fail
// where e^x overflows or underflows to 0.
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

Real Abs(Real x) {
  return std::fabs(x);
}
Real Sqr(Real x) {
  return CheckReal(x * x);
}
Real Sqrt(Real x) {
  if (x < 0) Fail(kInvalidOperation);
  return std::sqrt(x);
}
Real Ln(Real x) {
  if (x < 0) Fail(kInvalidOperation);
  if (x == 0) Fail(kRealDivisionByZero);
  return std::log(x);
}
Real Atan(Real x) {
  return std::atan(x);
}
Real Csc(Real x) {
  // Beyond 2^63 the sine is not taken at all.
  if (std::fabs(x) >= kTwoTo63) return Divide(1, x);
  return Divide(1, std::sin(x));
}

// 1 / f(x), failing where f(x) is 0.
template <Real (*F)(Real)>
Real OneOver(Real x) {
  return Divide(1, F(x));
}

// The low 32 bits of the truncated x as a signed 32-bit integer.
std::int32_t Low32(Real x) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncToInt64(x)));
}
std::int32_t Wrap32(std::int64_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}

std::int64_t ToWhole(const Variant& value) {
  return TruncToInt64(ToReal(value));
}

// The arguments of one call: [1] is null for a one-argument function.
using TArgs = std::array<const Variant*, 2>;

// f of x = ToReal of the argument, stored as a Double.
template <Real (*F)(Real)>
Variant OfReal(const TArgs& args) {
  return FromReal(F(ToReal(*args[0])));
}

// f of 1/x, the reciprocal formed (and checked) first.
template <Real (*F)(Real)>
Variant OfReciprocal(const TArgs& args) {
  return FromReal(F(Divide(1, ToReal(*args[0]))));
}

Variant Sign(const TArgs& args) {
  const std::int32_t s = ToInt32(*args[0]);
  return FromInteger(s < 0 ? -1 : (s > 0 ? 1 : 0), VarKind::ShortInt);
}

Variant Ceil(const TArgs& args) {
  const Real x = ToReal(*args[0]);
  std::int32_t w = Low32(x);
  if (x > 0 && x != std::trunc(x)) w = Wrap32(std::int64_t{w} + 1);
  return FromInteger(w, VarKind::Integer);
}

Variant Floor(const TArgs& args) {
  const Real x = ToReal(*args[0]);
  std::int32_t w = Low32(x);
  if (x < 0 && x != std::trunc(x)) w = Wrap32(std::int64_t{w} - 1);
  return FromInteger(w, VarKind::Integer);
}

Variant Trunc(const TArgs& args) {
  return FromInt64(ToWhole(*args[0]));
}

// The second argument goes first: the sign of a gcd or lcm follows from this order
// (gcd(12, -18) = -6, gcd(-12, 18) = 6), and answers already written depend on it.
Variant GcdOf(const TArgs& args) {
  return FromInt64(Gcd(ToWhole(*args[1]), ToWhole(*args[0])));
}
Variant LcmOf(const TArgs& args) {
  return FromInt64(Lcm(ToWhole(*args[1]), ToWhole(*args[0])));
}

// The second argument is converted first, so its failure is the one reported.
Variant Max(const TArgs& args) {
  const std::int32_t s = ToInt32(*args[1]);
  const std::int32_t f = ToInt32(*args[0]);
  return FromInteger(f > s ? f : s, VarKind::Integer);
}

Variant Atan2(const TArgs& args) {
  const Real y = ToReal(*args[0]);
  const Real x = ToReal(*args[1]);
  return FromReal((y == 0 && x == 0) ? 0 : std::atan2(y, x));
}

struct TBuiltin {
  std::string_view Name;  // in capitals; a call matches it in any letter case
  int Arity;
  Variant (*Function)(const TArgs& args);
};

// A function with two names has a row for each.
constexpr TBuiltin kBuiltins[] = {
    {"ABS", 1, OfReal<Abs>},
    {"SIGN", 1, Sign},
    {"SQR", 1, OfReal<Sqr>},
    {"SQRT", 1, OfReal<Sqrt>},
    {"CEIL", 1, Ceil},
    {"FLOOR", 1, Floor},
    {"TRUNC", 1, Trunc},
    {"EXP", 1, OfReal<Exp>},
    {"LN", 1, OfReal<Ln>},
    {"SIN", 1, OfReal<Sin>},
    {"ASINH", 1, OfReal<Asinh>},
    {"ARCSINH", 1, OfReal<Asinh>},
    {"COS", 1, OfReal<Cos>},
    {"ATAN", 1, OfReal<Atan>},
    {"ARCTAN", 1, OfReal<Atan>},
    {"COTH", 1, OfReal<OneOver<Tanh>>},
    // Not inverse functions: acot x is tan(1/x), acsc x sin(1/x), asec x cos(1/x), and each
    // "h" form the reciprocal of its plain one. Worksheets rely on these values.
    {"ACOT", 1, OfReciprocal<Tan>},
    {"ARCCOT", 1, OfReciprocal<Tan>},
    {"ACOTH", 1, OfReciprocal<OneOver<Tan>>},
    {"ARCCOTH", 1, OfReciprocal<OneOver<Tan>>},
    {"CSC", 1, OfReal<Csc>},
    {"CSCH", 1, OfReal<OneOver<Sinh>>},
    {"ACSC", 1, OfReciprocal<Sin>},
    {"ARCCSC", 1, OfReciprocal<Sin>},
    {"ACSCH", 1, OfReciprocal<OneOver<Sin>>},
    {"ARCCSCH", 1, OfReciprocal<OneOver<Sin>>},
    {"SECH", 1, OfReal<OneOver<Cosh>>},
    {"ASEC", 1, OfReciprocal<Cos>},
    {"ARCSEC", 1, OfReciprocal<Cos>},
    {"ASECH", 1, OfReciprocal<OneOver<Cos>>},
    {"ARCSECH", 1, OfReciprocal<OneOver<Cos>>},
    {"GCD", 2, GcdOf},
    {"LCM", 2, LcmOf},
    {"MAX", 2, Max},
    {"ATAN2", 2, Atan2},
    {"ARCTAN2", 2, Atan2},
};

constexpr int CountArity(int arity) {
  int count = 0;
  for (const TBuiltin& row : kBuiltins) count += row.Arity == arity ? 1 : 0;
  return count;
}
static_assert(CountArity(1) == 31 && CountArity(2) == 5);

constexpr auto kSortedNames = [] {
  std::array<std::string_view, std::size(kBuiltins)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kBuiltins[i].Name;
  std::sort(names.begin(), names.end());
  return names;
}();
static_assert(std::adjacent_find(kSortedNames.begin(), kSortedNames.end()) == kSortedNames.end());

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

bool MatchesName(std::string_view name, std::string_view capitals) {
  if (name.size() != capitals.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperAscii(name[i]) != capitals[i]) return false;
  }
  return true;
}

const TBuiltin* FindBuiltin(std::string_view name, int arity) {
  for (const TBuiltin& row : kBuiltins) {
    if (row.Arity == arity && MatchesName(name, row.Name)) return &row;
  }
  return nullptr;
}

}  // namespace

constinit const std::span<const std::string_view> kBuiltinKeywords{kSortedNames};

bool CallBuiltin(std::string_view name, const std::vector<Variant>& args, int highIndex,
                 Variant& result) {
  // A high index that does not match the arguments is no call of a built-in.
  if (highIndex < 0 || static_cast<std::size_t>(highIndex) >= args.size()) return false;
  if (highIndex == 0) return CallBuiltin1(name, args[0], result);
  if (highIndex == 1) return CallBuiltin2(name, args[0], args[1], result);
  return false;
}

bool CallBuiltin1(std::string_view name, const Variant& arg, Variant& result) {
  const TBuiltin* row = FindBuiltin(name, 1);
  if (row == nullptr) return false;
  result = row->Function({&arg, nullptr});
  return true;
}

bool CallBuiltin2(std::string_view name, const Variant& first, const Variant& second,
                  Variant& result) {
  // Both conversions come before the name is looked at, so they can fail any two-argument call.
  ToWhole(first);
  ToWhole(second);
  const TBuiltin* row = FindBuiltin(name, 2);
  if (row == nullptr) return false;
  result = row->Function({&first, &second});
  return true;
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
