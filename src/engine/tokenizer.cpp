// SPDX-License-Identifier: MIT
// TTokenizer: Rest is a buffer and an offset, so consuming a token costs its own length only.
#include "engine/tokenizer.h"

#include <cstring>

namespace tallybook {

namespace {

constexpr std::string_view kNumberPattern = "^[+-]?\\d*[.]?\\d+([Ee][+-]?\\d+)?";
// The "μ" is U+03BC, the Greek letter; the micro sign U+00B5 is no prefix.
constexpr std::string_view kPrefixedNumberPattern =
    "^[+-]?\\d*[.]?\\d+([YZEPTGMkh]|da|[dcm\u03BCnpfazy])?";
constexpr std::string_view kIdentifierPattern = "^[A-Za-z_]+[A-Za-z0-9_]*";
constexpr std::string_view kUnitLabelPattern = "^[[][^]]*[]]";
constexpr std::string_view kFirstCharPattern = "^.";

constexpr std::string_view kIdeographicSpace = "\u3000";

// The byte length of the blanks at the front of text: what "^[　 \t]+" matches there.
std::size_t BlankRunLength(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size()) {
    char c = text[length];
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

}  // namespace

TTokenizer::TTokenizer() {
  matcher_.Global = false;
  matcher_.IgnoreCase = false;
}

std::string_view TTokenizer::Rest() const {
  return std::string_view(text_).substr(pos_);
}

std::string TTokenizer::Match(std::string_view subject, std::string_view pattern) const {
  return matcher_.Match(subject, pattern);
}

void TTokenizer::SetText(std::string_view text) {
  text_.assign(text);  // assign copes with text that is a view of Rest itself
  pos_ = 0;
  taken_.clear();
}

void TTokenizer::RemoveMatch(std::string_view pattern) {
  std::string match = matcher_.Match(Rest(), pattern);
  if (match.empty()) return;
  // The first occurrence of the matched text, which need not be where the pattern matched. A
  // valid UTF-8 needle cannot be found starting inside a character.
  std::size_t at = Rest().find(match);
  text_.erase(pos_ + at, match.size());
}

void TTokenizer::SkipSet(std::string_view charSet) {
  if (charSet == kBlankSet) {
    Consume(BlankRunLength(Rest()));
    return;
  }
  std::string pattern;
  pattern.reserve(charSet.size() + 4);
  pattern.append("^[").append(charSet).append("]+");
  TakePattern(pattern, false);
}

std::string TTokenizer::NextChar(bool peek) {
  SkipSet(kBlankSet);
  std::string_view rest = Rest();
  if (rest.empty()) return {};
  // Anchored, so a line break or a bad byte in front is "no character" rather than letting
  // "." find one further on, whose length would then be cut from the wrong place.
  unsigned char first = static_cast<unsigned char>(rest.front());
  if (first < 0x80 && first != '\n' && first != '\r') {
    std::string character(1, rest.front());
    if (!peek) Consume(1);
    return character;
  }
  return TakePattern(kFirstCharPattern, peek);
}

void TTokenizer::PushBack(std::string_view text) {
  if (text.empty()) return;
  if (text.size() <= pos_) {
    // The consumed bytes in front of Rest are dead; reuse them. memmove copes with text that
    // is itself a view into the buffer.
    std::memmove(text_.data() + pos_ - text.size(), text.data(), text.size());
    pos_ -= text.size();
    return;
  }
  std::string joined;
  joined.reserve(text.size() + text_.size() - pos_);
  joined.append(text).append(Rest());
  text_ = std::move(joined);
  pos_ = 0;
}

std::string TTokenizer::TakeNumber(bool peek) {
  return TakePattern(kNumberPattern, peek);
}

std::string TTokenizer::TakePrefixedNumber(bool peek) {
  return TakePattern(kPrefixedNumberPattern, peek);
}

std::string TTokenizer::TakeIdentifier(bool peek) {
  return TakePattern(kIdentifierPattern, peek);
}

std::string TTokenizer::TakeUnitLabel(bool peek) {
  return TakePattern(kUnitLabelPattern, peek);
}

// Only a match at the very front counts: consuming cuts bytes from the front of Rest. The fixed
// patterns are anchored; a SkipSet class with a stray "]" could otherwise match further on.
std::string TTokenizer::TakePattern(std::string_view pattern, bool peek) {
  std::string_view rest = Rest();
  TRegExp::TMatch match = matcher_.Find(rest, pattern);
  if (!match.Found || match.Position != 0 || match.Length == 0) return {};
  std::string text(rest.substr(0, match.Length));
  if (!peek) Consume(match.Length);
  return text;
}

void TTokenizer::Consume(std::size_t length) {
  taken_.append(text_, pos_, length);
  pos_ += length;
}

}  // namespace tallybook
