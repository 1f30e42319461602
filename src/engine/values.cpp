// SPDX-License-Identifier: MIT
// Variant arithmetic, conversions, the 15-digit text form and the reading of number literals.
#include "engine/values.h"

#include <locale.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tallybook {

namespace {

[[noreturn]] void Fail(const std::string& message) {
  throw EEngineError(message);
}

[[noreturn]] void FailConvert(VarKind from, VarKind to) {
  Fail(std::string(kCannotConvert) + KindName(from) + kIntoType + KindName(to) + ")");
}

[[noreturn]] void FailRangeToInteger(VarKind from) {
  Fail(std::string(kOverflowConverting) + KindName(from) + kIntoInteger);
}

// A function-local static is built on first use, so the separator is ready even when another
// file's static initialiser asks for it.
std::string& SeparatorStorage() {
  static std::string separator = ".";
  return separator;
}

// How an operand takes part in Add, Subtract and Multiply. Empty counts as the integer 0, as it
// does in ToReal and ToInt32.
enum class Lane { Small, Wide, Real, Text };

// Every kind not named here is Small: Byte, ShortInt, Smallint, Integer and Empty. Empty works as
// 0 because a default Variant keeps int_ at 0, which IntegerValue then returns.
Lane LaneOf(const Variant& v) {
  switch (v.Kind()) {
    case VarKind::Int64:
      return Lane::Wide;
    case VarKind::Double:
      return Lane::Real;
    case VarKind::String:
      return Lane::Text;
    default:
      return Lane::Small;
  }
}

enum class Op { Add, Subtract, Multiply };

Real ApplyReal(Op op, Real a, Real b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Subtract:
      return a - b;
    case Op::Multiply:
      return a * b;
  }
  return 0;
}

// Returns false when the exact result does not fit T. The builtins detect this without the
// undefined behaviour of a signed overflow, and the caller then ignores *result and redoes the sum
// in reals.
template <typename T>
bool ApplyChecked(Op op, T a, T b, T* result) {
  switch (op) {
    case Op::Add:
      return !__builtin_add_overflow(a, b, result);
    case Op::Subtract:
      return !__builtin_sub_overflow(a, b, result);
    case Op::Multiply:
      return !__builtin_mul_overflow(a, b, result);
  }
  return false;
}

// Picks the narrowest lane that holds both operands and widens to Double on overflow instead of
// failing. Integer 2147483647 plus 1 does not fit 32 bits, so it becomes the Double 2147483648; it
// does not become an Int64.
Variant Arithmetic(Op op, const Variant& left, const Variant& right) {
  const Lane l = LaneOf(left);
  const Lane r = LaneOf(right);
  if (l == Lane::Text || r == Lane::Text) {
    if (op == Op::Add && l == Lane::Text && r == Lane::Text) {
      // Each @+@ doubles a text; without a bound a few lines would exhaust memory.
      if (left.StringValue().size() + right.StringValue().size() > kMaxTextBytes)
        throw EEngineError(kTextTooLong);
      return FromText(left.StringValue() + right.StringValue());
    }
    // One text operand is enough to get here, as are two texts under Subtract or Multiply. Text is
    // not parsed as a number.
    FailConvert(VarKind::String, VarKind::Double);
  }
  // Two small operands give an Integer whatever their own kinds, so Byte 200 plus Byte 100 is
  // Integer 300. If either is Int64 and neither is Double, the next branch works in 64 bits and
  // the result stays Int64 even when it is small.
  if (l == Lane::Small && r == Lane::Small) {
    std::int32_t result;
    if (ApplyChecked<std::int32_t>(op, static_cast<std::int32_t>(left.IntegerValue()),
                                   static_cast<std::int32_t>(right.IntegerValue()), &result)) {
      return FromInteger(result, VarKind::Integer);
    }
  } else if (l != Lane::Real && r != Lane::Real) {
    std::int64_t result;
    if (ApplyChecked<std::int64_t>(op, left.IntegerValue(), right.IntegerValue(), &result)) {
      return FromInt64(result);
    }
  }
  // Two doubles (or integers redone after an overflow) never leave the extended range here;
  // FromReal catches a result beyond the double range.
  return FromReal(ApplyReal(op, ToReal(left), ToReal(right)));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

static_assert(std::numeric_limits<Real>::digits == 64, "the x87 extended format");

// Powers of ten that an extended real holds exactly (5^27 < 2^64).
constexpr int kMaxExactPow10 = kMaxExactScale;

Real ExactPow10(int k) {
  static const auto table = [] {
    std::array<Real, kMaxExactPow10 + 1> t{};
    Real p = 1;
    for (auto& entry : t) {
      entry = p;
      p *= 10;
    }
    return t;
  }();
  return table[k];
}

#ifndef _WIN32
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
#endif

// "00" to "99", for writing digits two at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void WritePair(std::uint32_t n, char* out) {  // n < 100
  std::memcpy(out, &kDigitPairs[2 * n], 2);
}

void WriteFourDigits(std::uint32_t n, char* out) {  // n < 10^4
  WritePair(n / 100, out);
  WritePair(n % 100, out + 2);
}

// n from 10^14 to below 10^15 as its 15 digits: 1, 2, 4, 4 and 4 of them, each group from its
// own division so that the divisions do not wait for one another.
void WriteFifteenDigits(std::uint64_t n, char* out) {
  const auto high = static_cast<std::uint32_t>(n / 100000000);  // 7 digits
  const auto low = static_cast<std::uint32_t>(n % 100000000);
  out[0] = static_cast<char>('0' + high / 1000000);
  const std::uint32_t middle = high % 1000000;
  WritePair(middle / 10000, out + 1);
  WriteFourDigits(middle % 10000, out + 3);
  WriteFourDigits(low / 10000, out + 7);
  WriteFourDigits(low % 10000, out + 11);
}

// The rest of a y from 10^14 to 10^15 below its units place, in units of 2^-fraction: above
// Low it exceeds 0.4985, above High it is 0.5005 or more (both as extended reals).
struct TRestBounds {
  std::uint64_t Low;
  std::uint64_t High;
};
constexpr int kFewestFractionBits = 14;  // 2^49 <= y < 10^15
constexpr auto kRestBounds = [] {
  std::array<TRestBounds, 4> bounds{};
  for (int i = 0; i < 4; ++i) {
    const Real unit = static_cast<Real>(std::uint64_t{1} << (kFewestFractionBits + i));
    bounds[i] = {static_cast<std::uint64_t>(0.4985L * unit),
                 static_cast<std::uint64_t>(0.5005L * unit)};
  }
  return bounds;
}();

// The 15 digits of FifteenDigits as an integer from 10^14 to 10^15 and x's decimal exponent
// (x is about digits times 10^(e10 - 14)), from one extended multiplication or division by an
// exact power of ten. False where that cannot decide them: x beyond that table, or x's digits
// after the 15th too near where they round up.
bool QuickFifteenDigits(double x, std::uint64_t& digits, int& e10) {
  if (!(x >= 1e-13 && x < 1e41)) return false;
  // floor(log10 x) is this or one more. floor(e log10 2) in integers, exact for |e| < 1650, far
  // beyond the exponents here: the extended-real floor switched the x87 rounding mode twice per
  // answer, which made the speed of the whole calculation swing by a tenth with the code's
  // placement in memory.
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // ilogb of a normal double, which x is here, without the call.
  e10 = ((static_cast<int>(bits >> 52) - 1023) * 78913) >> 18;
  Real y = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int m = 14 - e10;
    if (m < -kMaxExactPow10 || m > kMaxExactPow10) return false;
    // One rounding: y is within 2^-64 of itself, about 5e-5 of a unit of its last whole digit.
    y = m >= 0 ? x * ExactPow10(m) : x / ExactPow10(-m);
    if (y < 1e15L) break;
    ++e10;
  }
  if (!(y >= 1e14L && y < 1e15L)) return false;
  // The whole part and the rest from y's bits, without a conversion to an integer, which on the
  // x87 switches the rounding mode twice: y is its 64 significand bits times 2^(exponent - 63),
  // and from 2^46 to 2^50 the units place is bit 14 to 17.
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &y, sizeof significand);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&y) + sizeof significand,
              sizeof signAndExponent);
  const int fraction = 63 - ((signAndExponent & 0x7FFF) - 16383);
  digits = significand >> fraction;
  const std::uint64_t rest = significand & ((std::uint64_t{1} << fraction) - 1);
  // The 18-digit rounding ends in 500 or more exactly when the rest is 0.4995 or more; the
  // bounds are no whole numbers of the rest's units.
  const TRestBounds& bounds = kRestBounds[fraction - kFewestFractionBits];
  if (rest > bounds.Low && rest <= bounds.High) return false;
  if (rest > bounds.High) ++digits;
  return true;
}

// 18 digits and room to copy 16 bytes from any of the first 16.
using TDigits = char[32];

// The significant digits of x > 0 in the answer's form, trailing zeros dropped: its 18 digits,
// rounded half up to 15. Returns how many there are; 0.d1d2... times 10^exponent is x so rounded.
int FifteenDigits(double x, TDigits& digits, int& exponent) {
  std::uint64_t whole;
  int e10;
  if (QuickFifteenDigits(x, whole, e10)) {
    exponent = e10 + 1;
    if (whole == 1000000000000000ull) {  // rounded up into the next power of ten
      whole /= 10;
      ++exponent;
    }
    WriteFifteenDigits(whole, digits);
    int n = 15;
    while (n > 1 && digits[n - 1] == '0') --n;
    return n;
  }

  char buf[40];
  // 18 significant digits of the exact binary value, rounded to nearest with ties to even.
  const auto conv = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
  // buf is "d.ddddddddddddddddde[+-]xx"
  digits[0] = buf[0];
  for (int i = 1; i < 18; ++i) digits[i] = buf[i + 1];
  std::from_chars(buf + 20 + (buf[20] == '+' ? 1 : 0), conv.ptr, exponent);
  exponent += 1;

  int n = 15;
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits[0] = '1';
      n = 1;
      exponent += 1;
    } else {
      ++digits[i];
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  return n;
}

// The answer of a double d, not 0 nor a whole number below 10^15, written from text on; returns
// its end. It takes at most 21 bytes beside the separator ("-0.000" and 15 digits, or "-", 15
// digits and "E-324"), and writes up to 16 bytes beyond what it takes.
constexpr std::size_t kMaxAnswerBytes = 21 + 16;
constexpr std::size_t kShortSeparator = 16;

char* WriteDouble(double d, std::string_view sep, char* text) {
  TDigits digits;
  int exponent = 0;  // the value is 0.d1d2... times 10^exponent
  const int n = FifteenDigits(std::fabs(d), digits, exponent);
  char* p = text;
  // Up to 15 digits in one copy of a fixed size, which needs no call.
  const auto put = [&p](const char* from, std::size_t count) {
    std::memcpy(p, from, 16);
    p += count;
  };
  const auto putSeparator = [&p, sep] {
    if (sep.size() == 1) {
      *p++ = sep[0];
    } else {
      std::memcpy(p, sep.data(), sep.size());
      p += sep.size();
    }
  };
  if (d < 0) *p++ = '-';
  if (exponent > 15 || exponent < -3) {
    *p++ = digits[0];
    if (n > 1) {
      putSeparator();
      put(digits + 1, n - 1);
    }
    *p++ = 'E';
    p = std::to_chars(p, p + 5, exponent - 1).ptr;
  } else if (exponent <= 0) {
    *p++ = '0';
    putSeparator();
    for (int i = exponent; i < 0; ++i) *p++ = '0';
    put(digits, n);
  } else if (n <= exponent) {
    put(digits, n);
    for (int i = n; i < exponent; ++i) *p++ = '0';
  } else {
    put(digits, exponent);
    putSeparator();
    put(digits + exponent, n - exponent);
  }
  return p;
}

void AppendInteger(std::int64_t n, std::string& out) {
  char buf[20];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

}  // namespace

const char* KindName(VarKind kind) {
  switch (kind) {
    case VarKind::Empty:
      return "Empty";
    case VarKind::Smallint:
      return "Smallint";
    case VarKind::Integer:
      return "Integer";
    case VarKind::Double:
      return "Double";
    case VarKind::ShortInt:
      return "ShortInt";
    case VarKind::Byte:
      return "Byte";
    case VarKind::Int64:
      return "Int64";
    case VarKind::String:
      return "String";
  }
  return "Unknown";
}

const std::string& Variant::StringValue() const {
  static const std::string empty;
  return text_ ? *text_ : empty;
}

// Empty is not an integer here, although arithmetic counts it as 0.
bool Variant::IsSmallInteger() const {
  switch (kind_) {
    case VarKind::Byte:
    case VarKind::ShortInt:
    case VarKind::Smallint:
    case VarKind::Integer:
      return true;
    default:
      return false;
  }
}

bool Variant::IsInteger() const {
  return IsSmallInteger() || kind_ == VarKind::Int64;
}

Variant Add(const Variant& left, const Variant& right) {
  return Arithmetic(Op::Add, left, right);
}

Variant Subtract(const Variant& left, const Variant& right) {
  return Arithmetic(Op::Subtract, left, right);
}

Variant Multiply(const Variant& left, const Variant& right) {
  return Arithmetic(Op::Multiply, left, right);
}

// Both operands become reals first, so 7 divided by 2 is 3.5 and a text operand fails before the
// zero test. A zero divisor, Empty included, is caught here: 0/0 is an invalid operation and any
// other dividend a division by zero.
Variant Divide(const Variant& left, const Variant& right) {
  const Real a = ToReal(left);
  const Real b = ToReal(right);
  if (b == 0) Fail(a == 0 ? kInvalidOperation : kRealDivisionByZero);
  return FromReal(a / b);
}

Variant Negate(const Variant& value) {
  const std::int64_t n = value.IntegerValue();
  switch (value.Kind()) {
    case VarKind::Empty:
      return value;
    case VarKind::Byte:
      // A Byte has no negative values, so its result moves to Smallint, which holds the whole
      // range from -255 to 0.
      return MakeSmallint(static_cast<std::int16_t>(-n));
    // Negation stays in the width of the kind, so the most negative value maps to itself.
    case VarKind::ShortInt:
      return FromInteger(static_cast<std::int8_t>(static_cast<std::uint8_t>(-n)),
                         VarKind::ShortInt);
    case VarKind::Smallint:
      return MakeSmallint(static_cast<std::int16_t>(static_cast<std::uint16_t>(-n)));
    case VarKind::Integer:
      // The subtraction is done unsigned, where wrapping is defined; negating the lowest value as
      // a signed number would overflow. The Int64 case below does the same.
      return FromInteger(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(n)),
                         VarKind::Integer);
    case VarKind::Int64:
      return FromInt64(static_cast<std::int64_t>(0u - static_cast<std::uint64_t>(n)));
    case VarKind::Double:
      return FromReal(-static_cast<Real>(value.DoubleValue()));
    case VarKind::String:
      break;
  }
  FailConvert(VarKind::String, VarKind::Double);
}

void FailStringToDouble() {
  FailConvert(VarKind::String, VarKind::Double);
}

void FailNotFinite(Real x) {
  Fail(std::isnan(x) ? kInvalidOperation : kRealOverflow);
}

std::int32_t ToInt32(const Variant& value) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  switch (value.Kind()) {
    case VarKind::Int64: {
      const std::int64_t n = value.IntegerValue();
      if (n < kMin || n > kMax) FailRangeToInteger(VarKind::Int64);
      return static_cast<std::int32_t>(n);
    }
    case VarKind::Double: {
      const double d = value.DoubleValue();
      // Written as a negated "less than" so that NaN, which fails every comparison, is rejected
      // together with infinities and magnitudes of 2^63 or more.
      if (!(std::fabs(d) < static_cast<double>(kTwoTo63))) Fail(kInvalidOperation);
      // d - floor(d) is exact for every double, so the halfway test is exact too.
      const double low = std::floor(d);
      const double frac = d - low;
      double rounded = low;
      // Floor works toward minus infinity, so one rule serves both signs: 2.5 has low 2, which is
      // even, and gives 2; 3.5 gives 4; -2.5 has low -3, which is odd, and gives -2.
      if (frac > 0.5 || (frac == 0.5 && std::fmod(low, 2.0) != 0)) rounded = low + 1;
      // The range is tested after rounding, because rounding can cross it: 2147483647.5 rounds to
      // 2147483648 and fails, while -2147483648.5 rounds to -2147483648 and passes.
      if (rounded < static_cast<double>(kMin) || rounded > static_cast<double>(kMax)) {
        FailRangeToInteger(VarKind::Double);
      }
      return static_cast<std::int32_t>(rounded);
    }
    case VarKind::String:
      FailConvert(VarKind::String, VarKind::Integer);
    default:
      return static_cast<std::int32_t>(value.IntegerValue());
  }
}

std::int64_t TruncToInt64(Real x) {
  // The bounds differ on purpose: -2^63 is an int64 but 2^63 is not. NaN fails both comparisons
  // and so ends here too, before a cast that would be undefined for it.
  if (!(x >= -kTwoTo63 && x < kTwoTo63)) Fail(kInvalidOperation);
  return static_cast<std::int64_t>(x);
}

std::string ToText(const Variant& value) {
  std::string out;
  AppendText(value, out);
  return out;
}

void AppendText(const Variant& value, std::string& out) {
  switch (value.Kind()) {
    case VarKind::Empty:
      return;
    case VarKind::String:
      out += value.StringValue();
      return;
    case VarKind::Double:
      break;
    default:
      AppendInteger(value.IntegerValue(), out);
      return;
  }
  const double d = value.DoubleValue();
  if (d == 0) {
    out += '0';
    return;
  }
  // A whole number below 10^15 has at most 15 digits, all exact: its answer is the integer.
  if (std::fabs(d) < 1e15 && d == std::trunc(d)) {
    AppendInteger(static_cast<std::int64_t>(d), out);
    return;
  }

  const std::string& sep = DecimalSeparator();
  // Written whole and appended once: an append per piece costs more than the digits.
  if (sep.size() <= kShortSeparator) {
    char text[kMaxAnswerBytes + kShortSeparator];
    out.append(text, WriteDouble(d, sep, text) - text);
  } else {
    std::string text(kMaxAnswerBytes + sep.size(), '\0');
    out.append(text.data(), WriteDouble(d, sep, text.data()) - text.data());
  }
}

Variant FromInteger(std::int32_t n, VarKind kind) {
  // Stays false for kinds this function does not build, such as Smallint and Int64, so those throw
  // as well.
  bool fits = false;
  switch (kind) {
    case VarKind::Integer:
      fits = true;
      break;
    case VarKind::ShortInt:
      fits = n >= -128 && n <= 127;
      break;
    case VarKind::Byte:
      fits = n >= 0 && n <= 255;
      break;
    default:
      break;
  }
  if (!fits) {
    throw std::invalid_argument(std::string("FromInteger: ") + std::to_string(n) +
                                " is not a value of kind " + KindName(kind));
  }
  // The unused payload fields keep their defaults. Equality compares every field including the
  // kind, so a leftover value would make equal numbers differ, and Integer 5 is not equal to Int64
  // 5.
  Variant v;
  v.kind_ = kind;
  v.int_ = n;
  return v;
}

Variant FromInt64(std::int64_t n) {
  Variant v;
  v.kind_ = VarKind::Int64;
  v.int_ = n;
  return v;
}

Variant FromText(std::string_view s) {
  Variant v;
  v.kind_ = VarKind::String;
  v.text_ = std::make_unique<std::string>(s);
  return v;
}

Variant MakeSmallint(std::int16_t n) {
  Variant v;
  v.kind_ = VarKind::Smallint;
  v.int_ = n;
  return v;
}

Real ParseReal(std::string_view s) {
  const auto invalid = [&]() -> Real { Fail("'" + std::string(s) + kNotAReal); };
  std::size_t i = 0;
  const std::size_t end = s.size();
  while (i < end && s[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // The significant digits without the point; `scale` is the power of ten they are multiplied by.
  std::string mantissa;
  std::int64_t scale = 0;
  bool any = false;
  for (; i < end && IsDigit(s[i]); ++i) {
    any = true;
    if (!mantissa.empty() || s[i] != '0') mantissa += s[i];
  }
  if (i < end && s[i] == '.') {
    any = true;
    for (++i; i < end && IsDigit(s[i]); ++i) {
      if (!mantissa.empty() || s[i] != '0') mantissa += s[i];
      --scale;
    }
  }
  if (!any) return invalid();
  while (!mantissa.empty() && mantissa.back() == '0') {
    mantissa.pop_back();
    ++scale;
  }

  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    int exponent = 0;
    while (i < end && IsDigit(s[i]) && exponent < 500) exponent = exponent * 10 + (s[i++] - '0');
    scale += negativeExponent ? -exponent : exponent;
  }
  while (i < end && s[i] == ' ') ++i;
  if (i != end) return invalid();

  Real value = 0;
  if (mantissa.empty()) {
    value = 0;
  } else if (mantissa.size() <= 19 && scale >= -kMaxExactPow10 && scale <= kMaxExactPow10) {
    std::uint64_t m = 0;
    for (char c : mantissa) m = m * 10 + static_cast<std::uint64_t>(c - '0');
    value = ScaledDecimal(m, static_cast<int>(scale));
  } else {
    mantissa += 'e';
    mantissa += std::to_string(scale);
#ifdef _WIN32
    // mingw-w64's own strtold, in extended precision; the programs keep LC_NUMERIC at "C".
    value = std::strtold(mantissa.c_str(), nullptr);
#else
    value = strtold_l(mantissa.c_str(), nullptr, CLocale());
#endif
    // Underflow reads as a subnormal or zero; only a value beyond the extended range is invalid.
    if (std::isinf(value)) return invalid();
  }
  return negative ? -value : value;
}

Real ScaledDecimal(std::uint64_t digits, int scale) {
  // Both operands are exact in extended precision, so one multiplication or division rounds
  // correctly, as strtold would.
  const Real m = static_cast<Real>(digits);
  return scale >= 0 ? m * ExactPow10(scale) : m / ExactPow10(-scale);
}

Real RealPower(Real base, Real exponent) {
  if (std::isnan(base) || std::isnan(exponent)) Fail(kInvalidOperation);
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  // A whole exponent within 32 bits is exact as a double, where the test and the conversion
  // need no change of the x87 rounding mode, as truncating an extended real does (twice).
  const double whole = static_cast<double>(exponent);
  if (std::fabs(exponent) <= 2147483647.0L && whole == exponent && whole == std::trunc(whole)) {
    const auto n = static_cast<std::int64_t>(whole);
    std::uint64_t bits = static_cast<std::uint64_t>(n < 0 ? -n : n);
    Real running = base;
    Real result = 1;
    while (bits != 0) {
      if (bits & 1) result *= running;
      bits >>= 1;
      // The square after the highest bit is never used, so it must not overflow on its own.
      if (bits != 0) running *= running;
    }
    if (std::isinf(result)) Fail(kRealOverflow);
    if (n < 0) {
      // 1 divided by the power: a power that underflowed to zero fails as that division does.
      if (result == 0) Fail(kRealDivisionByZero);
      result = 1 / result;
      if (std::isinf(result)) Fail(kRealOverflow);
    }
    return result;
  }
  if (base < 0) Fail(kInvalidOperation);
  if (base == 0) Fail(kRealDivisionByZero);  // exponent < 0 here: ln 0 is minus infinity
  return CheckReal(std::exp(exponent * std::log(base)));
}

void SetDecimalSeparator(std::string_view separator) {
  SeparatorStorage().assign(separator.empty() ? std::string_view(".") : separator);
}

const std::string& DecimalSeparator() {
  return SeparatorStorage();
}

// The limit is that of the extended range: 1e400 passes here and fails only when FromReal narrows
// it to a double.
Real CheckReal(Real x) {
  if (std::isnan(x)) Fail(kInvalidOperation);
  if (std::isinf(x)) Fail(kRealOverflow);
  return x;
}

}  // namespace tallybook
