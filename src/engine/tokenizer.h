// SPDX-License-Identifier: MIT
// TTokenizer: cuts one line into the pieces the evaluator reads, each recognised by a pattern
// matched at the front of the unread text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/regexp.h"

namespace tallybook {

// The blanks the engine skips: ideographic space, space and tab.
inline constexpr std::string_view kBlankSet = "\u3000 \t";

// The patterns of the tokens. Each is read by a scanner below that gives the byte length of
// the pattern's match at the front of a text, 0 for none; the tests hold each to its pattern.
inline constexpr std::string_view kBlankRunPattern = "^[\u3000 \t]+";
inline constexpr std::string_view kCharPattern = "^.";
inline constexpr std::string_view kNumberPattern = "^[+-]?\\d*[.]?\\d+([Ee][+-]?\\d+)?";
// The "μ" is U+03BC, the Greek letter; the micro sign U+00B5 is no prefix.
inline constexpr std::string_view kPrefixedNumberPattern =
    "^[+-]?\\d*[.]?\\d+([YZEPTGMkh]|da|[dcm\u03BCnpfazy])?";
inline constexpr std::string_view kIdentifierPattern = "^[A-Za-z_]+[A-Za-z0-9_]*";
inline constexpr std::string_view kUnitLabelPattern = "^[[][^]]*[]]";
// The SI prefix at the end of a number's text; its scanner gives the length of that suffix.
inline constexpr std::string_view kPrefixPattern = "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$";
// The parameter text of a definition, after its "(".
inline constexpr std::string_view kParamTextPattern = "^[^)]+";

std::size_t BlankRunLength(std::string_view text);
// One character: valid UTF-8 other than CR and LF.
std::size_t CharLength(std::string_view text);
std::size_t NumberLength(std::string_view text);
std::size_t PrefixedNumberLength(std::string_view text);
// The one SI prefix at the front of text, as kPrefixedNumberPattern reads it after the digits.
std::size_t PrefixLength(std::string_view text);
std::size_t IdentifierLength(std::string_view text);
std::size_t UnitLabelLength(std::string_view text);
std::size_t PrefixSuffixLength(std::string_view text);
std::size_t ParamTextLength(std::string_view text);

class TTokenizer {
 public:
  // PeekByte's answer where PeekChar gives the empty text.
  static constexpr int kNoChar = -1;

  TTokenizer();
  TTokenizer(const TTokenizer&) = delete;
  TTokenizer& operator=(const TTokenizer&) = delete;

  // The input not yet consumed. Views the tokenizer hands out (Rest, characters, tokens) last
  // until the next SetText, RemoveMatch or PushBack (but see PushBack): consuming moves no bytes.
  std::string_view Rest() const { return std::string_view(data_ + pos_, size_ - pos_); }
  // Everything consumed since the last SetText, skipped blanks and pushed text included, in
  // consumption order; built when asked for.
  std::string Taken() const;
  // Taken into out, reusing out's storage.
  void CopyTaken(std::string& out) const;

  // The first match of pattern in subject, or the empty text. Changes nothing.
  std::string Match(std::string_view subject, std::string_view pattern) const;

  void SetText(std::string_view text);
  // Back to the state SetText left; only while nothing has been pushed back since.
  void Restart() {
    pos_ = 0;
    takenFrom_ = 0;
  }
  // Removes the first match of pattern from Rest, wherever it stands; Taken is unchanged.
  void RemoveMatch(std::string_view pattern);
  // Consumes the leading run of characters of the class charSet ("^[charSet]+"); the blank set
  // is read by its scanner.
  void SkipSet(std::string_view charSet);
  // Skips blanks (even when peeking), then returns the next character; consumes it unless peek.
  // Empty at the end of Rest, and also where Rest starts with a line break or a bad UTF-8 byte.
  std::string_view NextChar(bool peek) {
    if (!AtPrintableAscii()) return NextCharAfterBlanks(peek);
    const std::string_view character(data_ + pos_, 1);
    if (!peek) ++pos_;
    return character;
  }
  // The next character, left in Rest (the blanks before it are consumed all the same).
  std::string_view PeekChar() { return NextChar(true); }
  // The next character, consumed.
  std::string_view TakeChar() { return NextChar(false); }
  // The first byte of what PeekChar returns, or kNoChar when that is empty: the evaluator's way
  // to branch on a character without comparing texts. Blanks are skipped as by PeekChar.
  int PeekByte() {
    if (AtPrintableAscii()) return data_[pos_];
    if (pos_ == size_) return kNoChar;
    if (data_[pos_] == ' ') {  // the usual blank, one between two tokens
      ++pos_;
      if (AtPrintableAscii()) return data_[pos_];
    }
    return PeekByteAfterBlanks();
  }
  void TakeAll() { pos_ = size_; }
  // Puts text in front of Rest; it reaches Taken when it is consumed later. Once at least
  // text.size() bytes are consumed it writes over the last that many alone, so views of the
  // bytes consumed before them stay as they were.
  void PushBack(std::string_view text);

  // The next length bytes of Rest, which the caller has read as a token: no blanks skipped.
  std::string_view TakeBytes(std::size_t length) { return TakeLength(length, false); }
  std::string_view TakeNumber(bool peek);          // kNumberPattern
  std::string_view TakePrefixedNumber(bool peek);  // kPrefixedNumberPattern
  std::string_view TakeIdentifier(bool peek);      // kIdentifierPattern
  std::string_view TakeUnitLabel(bool peek);       // kUnitLabelPattern

 private:
  // The common case, a character from "!" to "~": no blank to skip, and one byte long. pos_ is
  // at most size_, where text_ holds its terminating NUL, so the end needs no test of its own.
  bool AtPrintableAscii() const {
    return static_cast<unsigned char>(data_[pos_] - '!') <= '~' - '!';
  }
  // NextChar and PeekByte where blanks, the end or a character beyond ASCII may come first.
  std::string_view NextCharAfterBlanks(bool peek);
  int PeekByteAfterBlanks();
  void SkipBlanks();
  std::size_t FrontCharLength() const;
  std::string_view TakeLength(std::size_t length, bool peek) {
    const std::string_view token(data_ + pos_, length);
    if (!peek) pos_ += length;
    return token;
  }
  void Sync() {
    data_ = text_.data();
    size_ = text_.size();
  }

  TRegExp matcher_;
  std::string text_;  // Rest is text_ from pos_ on
  // text_'s bytes and size, read without the string's checks; Sync renews them after a change.
  const char* data_ = text_.data();
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  // Taken is taken_ followed by text_[takenFrom_, pos_). PushBack writes over consumed bytes, so
  // it first moves them into taken_.
  std::size_t takenFrom_ = 0;
  std::string taken_;
};

}  // namespace tallybook
