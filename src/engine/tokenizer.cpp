// SPDX-License-Identifier: MIT
// TTokenizer: Rest is a buffer and an offset and Taken is kept as a range of that buffer, so
// consuming a token costs nothing but moving the offset.
#include "engine/tokenizer.h"

#include <array>
#include <cstring>
#include <functional>

namespace tallybook {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kMu = "\u03BC";

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::size_t DigitRunLength(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - from;
}

// The length of a valid UTF-8 sequence at the front of text, line breaks included; 0 for a
// byte that starts none. Valid means shortest form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80;  // the range of the second byte, narrowed where the lead demands
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // below: an overlong form
    if (lead == 0xED) high = 0x9F;  // above: a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The run of characters other than stop from the front, line breaks included; it ends at stop,
// at the end, or at a byte that starts no character.
std::size_t RunLengthBefore(std::string_view text, char stop) {
  std::size_t i = 0;
  while (i < text.size() && text[i] != stop) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // ASCII, line breaks included
      ++i;
      continue;
    }
    const std::size_t length = Utf8Length(text.substr(i));
    if (length == 0) break;
    i += length;
  }
  return i;
}

// [+-]?\d*[.]?\d+ at the front: the digits before a point that no digit follows are the
// number, as the pattern gets there by backtracking.
std::size_t MantissaLength(std::string_view text) {
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
  const std::size_t whole = DigitRunLength(text, i);
  const std::size_t point = i + whole;
  if (point + 1 < text.size() && text[point] == '.' && IsDigit(text[point + 1])) {
    return point + 1 + DigitRunLength(text, point + 1);
  }
  return whole == 0 ? 0 : point;
}

// The bytes that may follow an identifier's first: letters, digits and "_".
constexpr auto kIdentifierByte = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = IsIdentifierStart(static_cast<char>(c)) || IsDigit(static_cast<char>(c));
  return table;
}();

// IdentifierLength, inline here so that TakeIdentifier makes no second call.
[[gnu::always_inline]] inline std::size_t IdentifierRun(std::string_view text) {
  if (text.empty() || !IsIdentifierStart(text[0])) return 0;
  std::size_t length = 1;
  while (length < text.size() && kIdentifierByte[static_cast<unsigned char>(text[length])]) {
    ++length;
  }
  return length;
}

bool IsPrefixLetter(char c) {
  return std::string_view("YZEPTGMkhdcmnpfazy").find(c) != std::string_view::npos;
}

}  // namespace

std::size_t BlankRunLength(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size()) {
    const char c = text[length];
    if (c == ' ' || c == '\t') {
      ++length;
    } else if (text.substr(length, kIdeographicSpace.size()) == kIdeographicSpace) {
      length += kIdeographicSpace.size();
    } else {
      break;
    }
  }
  return length;
}

std::size_t CharLength(std::string_view text) {
  if (!text.empty() && (text[0] == '\n' || text[0] == '\r')) return 0;
  return Utf8Length(text);
}

std::size_t NumberLength(std::string_view text) {
  const std::size_t mantissa = MantissaLength(text);
  if (mantissa == 0 || mantissa == text.size()) return mantissa;
  if (text[mantissa] != 'E' && text[mantissa] != 'e') return mantissa;
  std::size_t digits = mantissa + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  const std::size_t exponent = DigitRunLength(text, digits);
  return exponent == 0 ? mantissa : digits + exponent;
}

std::size_t PrefixedNumberLength(std::string_view text) {
  const std::size_t mantissa = MantissaLength(text);
  if (mantissa == 0) return 0;
  return mantissa + PrefixLength(text.substr(mantissa));
}

std::size_t PrefixLength(std::string_view text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case 'd':
      return text.size() > 1 && text[1] == 'a' ? 2 : 1;
    case 'Y':
    case 'Z':
    case 'E':
    case 'P':
    case 'T':
    case 'G':
    case 'M':
    case 'k':
    case 'h':
    case 'c':
    case 'm':
    case 'n':
    case 'p':
    case 'f':
    case 'a':
    case 'z':
    case 'y':
      return 1;
    default:
      return text.starts_with(kMu) ? kMu.size() : 0;
  }
}

std::size_t IdentifierLength(std::string_view text) {
  return IdentifierRun(text);
}

std::size_t UnitLabelLength(std::string_view text) {
  if (text.empty() || text[0] != '[') return 0;
  const std::size_t inside = RunLengthBefore(text.substr(1), ']');
  return 1 + inside < text.size() && text[1 + inside] == ']' ? inside + 2 : 0;
}

std::size_t ParamTextLength(std::string_view text) {
  return RunLengthBefore(text, ')');
}

// Every string of prefix characters splits into prefixes ("da" is "d" and "a" as well), so the
// match is the longest run of them that ends the text.
std::size_t PrefixSuffixLength(std::string_view text) {
  std::size_t start = text.size();
  for (;;) {
    if (start > 0 && IsPrefixLetter(text[start - 1])) {
      --start;
    } else if (start >= kMu.size() && text.substr(start - kMu.size(), kMu.size()) == kMu) {
      start -= kMu.size();
    } else {
      return text.size() - start;
    }
  }
}

TTokenizer::TTokenizer() {
  matcher_.Global = false;
  matcher_.IgnoreCase = false;
}

std::string TTokenizer::Taken() const {
  std::string taken;
  CopyTaken(taken);
  return taken;
}

void TTokenizer::CopyTaken(std::string& out) const {
  if (taken_.empty()) {  // nothing pushed back: one range of the buffer
    out.assign(text_, takenFrom_, pos_ - takenFrom_);
    return;
  }
  out.reserve(taken_.size() + pos_ - takenFrom_);
  out.assign(taken_).append(text_, takenFrom_, pos_ - takenFrom_);
}

std::string TTokenizer::Match(std::string_view subject, std::string_view pattern) const {
  return matcher_.Match(subject, pattern);
}

void TTokenizer::SetText(std::string_view text) {
  const std::less_equal<const char*> atOrBefore;
  const bool inside =
      atOrBefore(text_.data(), text.data()) && atOrBefore(text.data(), text_.data() + text_.size());
  if (inside) {
    text_.assign(text);  // assign copes with text that is a view of Rest itself
  } else {
    text_.clear();  // then an append, cheaper than the general replacement assign makes
    text_.append(text);
  }
  Sync();
  pos_ = 0;
  takenFrom_ = 0;
  taken_.clear();
}

void TTokenizer::RemoveMatch(std::string_view pattern) {
  std::string match = matcher_.Match(Rest(), pattern);
  if (match.empty()) return;
  // The first occurrence of the matched text, which need not be where the pattern matched. A
  // valid UTF-8 needle cannot be found starting inside a character.
  std::size_t at = Rest().find(match);
  text_.erase(pos_ + at, match.size());
  Sync();
}

void TTokenizer::SkipSet(std::string_view charSet) {
  if (charSet == kBlankSet) {
    SkipBlanks();
    return;
  }
  std::string pattern;
  pattern.reserve(charSet.size() + 4);
  pattern.append("^[").append(charSet).append("]+");
  // Only a match at the very front counts: a class with a stray "]" can match further on.
  const TRegExp::TMatch match = matcher_.Find(Rest(), pattern);
  if (match.Found && match.Position == 0) pos_ += match.Length;
}

void TTokenizer::PushBack(std::string_view text) {
  if (text.empty()) return;
  taken_.append(text_, takenFrom_, pos_ - takenFrom_);
  if (text.size() <= pos_) {
    // The consumed bytes in front of Rest are dead now; reuse them. memmove copes with text
    // that is itself a view into the buffer.
    std::memmove(text_.data() + pos_ - text.size(), text.data(), text.size());
    pos_ -= text.size();
  } else {
    std::string joined;
    joined.reserve(text.size() + text_.size() - pos_);
    joined.append(text).append(Rest());
    text_ = std::move(joined);
    Sync();
    pos_ = 0;
  }
  takenFrom_ = pos_;
}

std::string_view TTokenizer::NextCharAfterBlanks(bool peek) {
  SkipBlanks();
  const std::size_t length = FrontCharLength();
  const std::string_view character(data_ + pos_, length);
  if (!peek) pos_ += length;
  return character;
}

int TTokenizer::PeekByteAfterBlanks() {
  SkipBlanks();
  if (AtPrintableAscii()) return static_cast<unsigned char>(data_[pos_]);
  return FrontCharLength() == 0 ? kNoChar : static_cast<unsigned char>(data_[pos_]);
}

void TTokenizer::SkipBlanks() {
  while (pos_ < size_) {
    const char c = data_[pos_];
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '\xE3' &&
               text_.compare(pos_, kIdeographicSpace.size(), kIdeographicSpace) == 0) {
      pos_ += kIdeographicSpace.size();
    } else {
      return;
    }
  }
}

std::size_t TTokenizer::FrontCharLength() const {
  if (pos_ == size_) return 0;
  const char c = data_[pos_];
  if (static_cast<unsigned char>(c) < 0x80) return c == '\n' || c == '\r' ? 0 : 1;
  return CharLength(Rest());
}

std::string_view TTokenizer::TakeNumber(bool peek) {
  return TakeLength(NumberLength(Rest()), peek);
}

std::string_view TTokenizer::TakePrefixedNumber(bool peek) {
  return TakeLength(PrefixedNumberLength(Rest()), peek);
}

std::string_view TTokenizer::TakeIdentifier(bool peek) {
  return TakeLength(IdentifierRun(Rest()), peek);
}

std::string_view TTokenizer::TakeUnitLabel(bool peek) {
  return TakeLength(UnitLabelLength(Rest()), peek);
}

}  // namespace tallybook
