// SPDX-License-Identifier: MIT
// TRegExp: the pattern matcher behind the tokenizer, over PCRE2 in UTF mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallybook {

// Matches with ECMAScript-like rules: case-sensitive unless IgnoreCase, the first leftmost match
// only, "$" only at the very end of the subject, "\d" ASCII digits, "]" right after "[" or "[^"
// literal, "." any character but CR or LF; bytes that are not valid UTF-8 never match. Compiled
// patterns are cached for the whole process and safe to share between threads, so handing the
// same pattern on every call costs one lookup. A pattern PCRE2 cannot compile, or a match that
// runs into PCRE2's limits, raises EEngineError with PCRE2's own message.
class TRegExp {
 public:
  // Has no effect: Find and Match stop at the first match whatever it says. It stays so that
  // code setting up a matcher can state the mode it relies on, as the tokenizer does.
  bool Global = false;
  bool IgnoreCase = false;

  // The first match of pattern in subject; found is false when there is none.
  struct TMatch {
    bool Found = false;
    std::size_t Position = 0;  // byte offset into the subject
    std::size_t Length = 0;    // byte length of the match
  };
  TMatch Find(std::string_view subject, std::string_view pattern) const;

  // The matched text, or the empty text when there is no match.
  std::string Match(std::string_view subject, std::string_view pattern) const;
};

}  // namespace tallybook
