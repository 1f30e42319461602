// SPDX-License-Identifier: MIT
// TTokenizer: cuts one line into the pieces the evaluator reads, each recognised by a pattern
// matched at the front of the unread text.
#pragma once

#include <string>
#include <string_view>

#include "engine/regexp.h"

namespace tallybook {

// The blanks the engine skips: ideographic space, space and tab.
inline constexpr std::string_view kBlankSet = "\u3000 \t";

class TTokenizer {
 public:
  TTokenizer();

  // The input not yet consumed, and everything consumed since the last SetText (skipped blanks
  // included), in consumption order. The view of Rest lasts until the tokenizer next changes.
  std::string_view Rest() const;
  const std::string& Taken() const { return taken_; }

  // The first match of pattern in subject, or the empty text. Changes nothing.
  std::string Match(std::string_view subject, std::string_view pattern) const;

  void SetText(std::string_view text);
  // Removes the first match of pattern from Rest, wherever it stands; Taken is unchanged.
  void RemoveMatch(std::string_view pattern);
  // Consumes the leading run of characters of the class charSet ("^[charSet]+"); the blank set
  // is skipped without the matcher, with the same result.
  void SkipSet(std::string_view charSet);
  // Skips blanks (even when peeking), then returns the next character; consumes it unless peek.
  // Empty at the end of Rest, and also where Rest starts with a line break or a bad UTF-8 byte.
  std::string NextChar(bool peek);
  // The next character, left in Rest (the blanks before it are consumed all the same).
  std::string PeekChar() { return NextChar(true); }
  // The next character, consumed.
  std::string TakeChar() { return NextChar(false); }
  // Puts text in front of Rest; it reaches Taken when it is consumed later.
  void PushBack(std::string_view text);

  std::string TakeNumber(bool peek);          // ^[+-]?\d*[.]?\d+([Ee][+-]?\d+)?
  std::string TakePrefixedNumber(bool peek);  // the number without exponent, one SI prefix
  std::string TakeIdentifier(bool peek);      // ^[A-Za-z_]+[A-Za-z0-9_]*
  std::string TakeUnitLabel(bool peek);       // ^[[][^]]*[]]

 private:
  std::string TakePattern(std::string_view pattern, bool peek);
  void Consume(std::size_t length);

  TRegExp matcher_;
  std::string text_;  // Rest is text_ from pos_ on
  std::size_t pos_ = 0;
  std::string taken_;
};

}  // namespace tallybook
