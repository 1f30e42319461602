// SPDX-License-Identifier: MIT
// The built-in functions, computed in extended precision with explicit failure checks.
#include "engine/builtins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
// Outside its domain an inverse function gives NaN, which FromReal fails as an invalid
// operation; only the poles of atanh need a failure of their own.
Real Asin(Real x) {
  return std::asin(x);
}
Real Acos(Real x) {
  return std::acos(x);
}
Real Atanh(Real x) {
  if (std::fabs(x) == 1) Fail(kRealDivisionByZero);
  return std::atanh(x);
}
Real Acosh(Real x) {
  return std::acosh(x);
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

std::int64_t ToWhole(const Variant& value) {
  return TruncToInt64(ToReal(value));
}

// The value itself for an integer kind (an Int64 holds more digits than ToReal keeps), else
// ToReal: every Variant is exact as an extended real.
Real ExactReal(const Variant& value) {
  return value.IsInteger() ? static_cast<Real>(value.IntegerValue()) : ToReal(value);
}

// An Integer when n fits 32 bits, else an Int64.
Variant FromWhole(std::int64_t n) {
  if (n >= INT32_MIN && n <= INT32_MAX) {
    return FromInteger(static_cast<std::int32_t>(n), VarKind::Integer);
  }
  return FromInt64(n);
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
  const Real x = ToReal(*args[0]);
  return FromInteger(x < 0 ? -1 : (x > 0 ? 1 : 0), VarKind::ShortInt);
}

// Integer arguments are their own ceiling and floor; a real is rounded on the reals, and the
// whole number it gives fails from 2^63 as trunc does.
template <Real (*Round)(Real)>
Variant Whole(const TArgs& args) {
  const Variant& arg = *args[0];
  if (arg.IsInteger()) return FromWhole(arg.IntegerValue());
  return FromWhole(TruncToInt64(Round(ToReal(arg))));
}
Real Ceiling(Real x) {
  return std::ceil(x);
}
Real Floor(Real x) {
  return std::floor(x);
}

Variant Trunc(const TArgs& args) {
  return FromInt64(ToWhole(*args[0]));
}

// The second argument goes first: the sign of a gcd or lcm follows from this order
// (gcd(12, -18) = -6, gcd(-12, 18) = 6), and answers already written depend on it. The first
// argument is converted first, so its failure is the one reported.
Variant GcdOf(const TArgs& args) {
  const std::int64_t a = ToWhole(*args[0]);
  const std::int64_t b = ToWhole(*args[1]);
  return FromInt64(Gcd(b, a));
}
Variant LcmOf(const TArgs& args) {
  const std::int64_t a = ToWhole(*args[0]);
  const std::int64_t b = ToWhole(*args[1]);
  const TInt128 m = Lcm(b, a);
  if (m >= INT64_MIN && m <= INT64_MAX) return FromInt64(static_cast<std::int64_t>(m));
  // Converted straight from the exact value, so the Double is rounded once.
  return FromReal(static_cast<double>(m));
}

// Compared exactly as reals; the larger argument is the answer in its own kind, the first on a
// tie (max(2, 2.0) is the Integer 2).
Variant Max(const TArgs& args) {
  return ExactReal(*args[1]) > ExactReal(*args[0]) ? *args[1] : *args[0];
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
    {"CEIL", 1, Whole<Ceiling>},
    {"FLOOR", 1, Whole<Floor>},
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
    // The inverse functions of the reciprocal: acot x = atan(1/x), acsch x = asinh(1/x).
    {"ACOT", 1, OfReciprocal<Atan>},
    {"ARCCOT", 1, OfReciprocal<Atan>},
    {"ACOTH", 1, OfReciprocal<Atanh>},
    {"ARCCOTH", 1, OfReciprocal<Atanh>},
    {"CSC", 1, OfReal<Csc>},
    {"CSCH", 1, OfReal<OneOver<Sinh>>},
    {"ACSC", 1, OfReciprocal<Asin>},
    {"ARCCSC", 1, OfReciprocal<Asin>},
    {"ACSCH", 1, OfReciprocal<Asinh>},
    {"ARCCSCH", 1, OfReciprocal<Asinh>},
    {"SECH", 1, OfReal<OneOver<Cosh>>},
    {"ASEC", 1, OfReciprocal<Acos>},
    {"ARCSEC", 1, OfReciprocal<Acos>},
    {"ASECH", 1, OfReciprocal<Acosh>},
    {"ARCSECH", 1, OfReciprocal<Acosh>},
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

constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// A name of up to eight bytes in capitals as one integer, its first byte lowest: the key of the
// rows' hash table.
constexpr std::size_t kMaxPackedName = 8;
constexpr std::uint64_t PackedCapitals(std::string_view name) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    bits |= std::uint64_t{static_cast<unsigned char>(UpperAscii(name[i]))} << (8 * i);
  }
  return bits;
}

// PackedCapitals of a name at run time: its bytes gathered in a register (a copy of a varying
// length through memory stalls the load after it), the lower-case ASCII letters raised all at
// once (each byte's top bit marks "a" to "z" in 7 bits, and no byte above 0x7F).
std::uint64_t PackedCapitalsOf(std::string_view name) {
  std::uint64_t bits = 0;
  for (std::size_t i = name.size(); i-- > 0;) {
    bits = bits << 8 | static_cast<unsigned char>(name.data()[i]);
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t low = bits & (kOnes * 0x7F);
  const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = fromA & ~pastZ & ~bits & (kOnes * 0x80);
  return bits - (lower >> 2);
}

constexpr auto kPackedNames = [] {
  std::array<std::uint64_t, std::size(kBuiltins)> packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = PackedCapitals(kBuiltins[i].Name);
  return packed;
}();

// Where a packed name and arity start looking in kSlots.
constexpr std::size_t SlotOf(std::uint64_t packed, int arity) {
  return static_cast<std::size_t>(
      ((packed + static_cast<std::uint64_t>(arity)) * 0x9E3779B97F4A7C15ull) >> 57);  // 128 slots
}

// Open addressing over the rows: each slot holds a row's index plus one, 0 where free.
constexpr auto kSlots = [] {
  std::array<std::uint8_t, 128> slots{};
  for (std::size_t row = 0; row < std::size(kBuiltins); ++row) {
    std::size_t i = SlotOf(kPackedNames[row], kBuiltins[row].Arity);
    while (slots[i] != 0) i = (i + 1) % slots.size();
    slots[i] = static_cast<std::uint8_t>(row + 1);
  }
  return slots;
}();
static_assert(std::size(kBuiltins) * 2 <= kSlots.size());
static_assert(std::all_of(std::begin(kBuiltins), std::end(kBuiltins),
                          [](const TBuiltin& row) { return row.Name.size() <= kMaxPackedName; }));

const TBuiltin* FindBuiltin(std::string_view name, int arity) {
  if (name.size() > kMaxPackedName) return nullptr;
  const std::uint64_t packed = PackedCapitalsOf(name);
  for (std::size_t i = SlotOf(packed, arity); kSlots[i] != 0; i = (i + 1) % kSlots.size()) {
    const std::size_t row = kSlots[i] - 1;
    // The sizes too: a name ending in NUL bytes packs as the shorter one does.
    if (kPackedNames[row] == packed && kBuiltins[row].Arity == arity &&
        kBuiltins[row].Name.size() == name.size()) {
      return &kBuiltins[row];
    }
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

bool IsBuiltin(std::string_view name, std::size_t arity) {
  return (arity == 1 || arity == 2) && FindBuiltin(name, static_cast<int>(arity)) != nullptr;
}

bool CallBuiltin2(std::string_view name, const Variant& first, const Variant& second,
                  Variant& result) {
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

TInt128 Lcm(std::int64_t p, std::int64_t q) {
  const std::int64_t g = Gcd(p, q);
  if (g == 0) Fail(kIntegerDivisionByZero);
  // |p| |q| / |g| on 128 bits, where it cannot wrap; the sign is that of g.
  const auto magnitude = [](std::int64_t n) {
    return n < 0 ? TUInt128(0) - TUInt128(n) : TUInt128(n);
  };
  const TUInt128 m = magnitude(p) * magnitude(q) / magnitude(g);
  return g < 0 ? -static_cast<TInt128>(m) : static_cast<TInt128>(m);
}

}  // namespace tallybook
