// SPDX-License-Identifier: MIT
// Variant, the value of every expression, and the arithmetic, conversions and text form on it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/errors.h"

namespace tallybook {

// Reals are computed in x87 extended precision; a Variant stores them rounded to double.
using Real = long double;

// 2^63: every int64 magnitude but -2^63 lies below it, and beyond it the x87 sine, cosine and
// tangent leave their argument unreduced.
inline constexpr Real kTwoTo63 = 9223372036854775808.0L;

// The kinds of a value, each with a fixed code; KindName gives the names that the conversion
// failure messages print.
enum class VarKind : std::uint16_t {
  Empty = 0,
  Smallint = 2,
  Integer = 3,
  Double = 5,
  ShortInt = 16,
  Byte = 17,
  Int64 = 20,
  String = 256,
};

// "Smallint", "Int64", "String", ... as the failure messages spell them.
const char* KindName(VarKind kind);

class Variant {
 public:
  Variant() = default;  // Empty
  // Only a String holds a text, on the heap, so that the other values stay small and copy
  // without touching one.
  Variant(const Variant& other)
      : kind_(other.kind_),
        int_(other.int_),
        double_(other.double_),
        text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  Variant(Variant&& other) noexcept = default;
  Variant& operator=(const Variant& other) {
    if (this != &other) {
      text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
      kind_ = other.kind_;
      int_ = other.int_;
      double_ = other.double_;
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept = default;
  ~Variant() = default;

  VarKind Kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == VarKind::Empty; }
  bool IsString() const { return kind_ == VarKind::String; }
  // True for Byte, ShortInt, Smallint and Integer.
  bool IsSmallInteger() const;
  // True for the small integer kinds and Int64.
  bool IsInteger() const;

  // Payload accessors; each is valid only for the matching kinds.
  std::int64_t IntegerValue() const { return int_; }  // any integer kind
  double DoubleValue() const { return double_; }      // Double
  const std::string& StringValue() const;             // String

  friend bool operator==(const Variant& a, const Variant& b) {
    return a.kind_ == b.kind_ && a.int_ == b.int_ && a.double_ == b.double_ &&
           a.StringValue() == b.StringValue();
  }

 private:
  friend Variant FromReal(Real x);
  friend Variant FromInteger(std::int32_t n, VarKind kind);
  friend Variant FromInt64(std::int64_t n);
  friend Variant FromText(std::string_view s);
  friend Variant MakeSmallint(std::int16_t n);

  VarKind kind_ = VarKind::Empty;
  std::int64_t int_ = 0;
  double double_ = 0.0;
  std::unique_ptr<std::string> text_;  // null but for a String
};

// The longest text Add builds; a longer concatenation fails with kTextTooLong.
inline constexpr std::size_t kMaxTextBytes = 1 << 20;

// Empty operands count as the integer 0; a String operand fails unless both are texts in Add.
Variant Add(const Variant& left, const Variant& right);
Variant Subtract(const Variant& left, const Variant& right);
Variant Multiply(const Variant& left, const Variant& right);
Variant Divide(const Variant& left, const Variant& right);  // always a Double
Variant Negate(const Variant& value);

// Out of line, so that the inline callers stay small.
[[noreturn]] void FailStringToDouble();
[[noreturn]] void FailNotFinite(Real x);  // kInvalidOperation for a NaN, else kRealOverflow

inline Real ToReal(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::Double:
      return value.DoubleValue();
    case VarKind::Int64:
      // Through double on purpose: magnitudes above 2^53 lose their last digits.
      return static_cast<double>(value.IntegerValue());
    case VarKind::String:
      FailStringToDouble();
    default:
      return static_cast<Real>(value.IntegerValue());
  }
}
std::int32_t ToInt32(const Variant& value);  // rounds halves to even
std::int64_t TruncToInt64(Real x);           // truncates toward zero
std::string ToText(const Variant& value);
// ToText's text appended to out, so that a caller can keep one buffer from answer to answer.
void AppendText(const Variant& value, std::string& out);

// Rounds once to double; fails beyond the double range. Inline: an extended real passed to a
// call goes through memory.
inline Variant FromReal(Real x) {
  const double d = static_cast<double>(x);
  // A NaN stays one in double and only an infinity or a value beyond the range becomes infinite.
  if (!std::isfinite(d)) FailNotFinite(x);
  Variant v;
  v.kind_ = VarKind::Double;
  v.double_ = d;
  return v;
}
// kind: Integer, ShortInt or Byte; a value outside the kind is a caller's fault and throws
// std::invalid_argument.
Variant FromInteger(std::int32_t n, VarKind kind);
Variant FromInt64(std::int64_t n);
Variant FromText(std::string_view s);
Variant MakeSmallint(std::int16_t n);

Real ParseReal(std::string_view s);
// digits times 10^scale, rounded once as ParseReal rounds the literal that spells it; scale
// within kMaxExactScale either way.
inline constexpr int kMaxExactScale = 27;
Real ScaledDecimal(std::uint64_t digits, int scale);
Real RealPower(Real base, Real exponent);

// The decimal separator of ToText. The front ends set it from the user's locale; "." by default
// and when the locale gives none (an empty separator).
void SetDecimalSeparator(std::string_view separator);
const std::string& DecimalSeparator();

// Checks a real result of a built-in or an operator: NaN fails with kInvalidOperation, an
// infinity with kRealOverflow. Returns x.
Real CheckReal(Real x);

}  // namespace tallybook
