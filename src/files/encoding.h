// SPDX-License-Identifier: MIT
// The two encodings of worksheet and predefinitions files, CP932 and UTF-8, told apart by their
// bytes, and the decoder that turns their lines into UTF-8 one at a time as they arrive.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallybook {

class TIconv;

enum class TEncoding { Cp932, Utf8, Utf8Bom };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// CP932 <-> UTF-8 through iconv. Decoding a byte sequence that is not CP932 raises EFileError
// naming the byte offset of the first bad byte; encoding returns false when a character has no
// CP932 form.
std::string DecodeCp932(std::string_view bytes, std::string_view fileName);
// Also false for a character that iconv would store as a look-alike (U+00A5 as 0x5C, which reads
// back as a backslash): whatever it encodes decodes to the same text.
bool EncodeCp932(std::string_view utf8, std::string& bytes);

// EncodeCp932 for many texts in a row, with its conversions opened once.
class TCp932Encoder {
 public:
  TCp932Encoder();
  ~TCp932Encoder();
  TCp932Encoder(const TCp932Encoder&) = delete;
  TCp932Encoder& operator=(const TCp932Encoder&) = delete;

  bool Encode(std::string_view utf8, std::string& bytes);
  // Whether iconv writes exactly these bytes for the text (they then read back as it).
  bool Reproduces(std::string_view utf8, std::string_view bytes);

 private:
  std::unique_ptr<TIconv> to_;
  std::unique_ptr<TIconv> back_;
  std::string again_;
};

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF included), or npos when the text is valid.
std::size_t FindBadUtf8(std::string_view text);

// A whole file's encoding: a UTF-8 byte-order mark means UTF-8; otherwise valid UTF-8 that holds
// a non-ASCII character is UTF-8, unless it is valid CP932 as well and reads as Japanese rather
// than as two-byte letters (see encoding.cpp); anything else is CP932. A CP932 file with answers
// is never valid UTF-8 ("＝" is 0x81 0x81 after a tab), and ASCII reads the same either way.
TEncoding DetectEncoding(std::string_view bytes);

// Where a line stops being text: the offset of its first bad byte and what is wrong there.
struct TBadText {
  std::size_t Offset = 0;
  std::string Problem;  // "not valid UTF-8 (byte 0xC3)"
};

class TTextDecoder {
 public:
  // The lines decide, as they arrive: a byte-order mark on the first line means UTF-8; until
  // then ASCII lines pass, and the first line with another byte settles the encoding by the
  // rule of DetectEncoding applied to that line.
  TTextDecoder();
  // The encoding is known beforehand, from DetectEncoding over the whole file.
  explicit TTextDecoder(TEncoding encoding);
  ~TTextDecoder();
  TTextDecoder(const TTextDecoder&) = delete;
  TTextDecoder& operator=(const TTextDecoder&) = delete;

  // The next line, without its break, as UTF-8 (the first line without its byte-order mark);
  // text stays valid until the next call. False when the line holds bytes that are not text in
  // the encoding; bad then tells where, counting from the line's first byte.
  bool Decode(std::string_view line, std::string_view& text, TBadText& bad);

  // None while every line so far was ASCII.
  std::optional<TEncoding> Encoding() const { return encoding_; }

 private:
  bool DecodeCp932Line(std::string_view line, std::size_t ascii, std::string_view& text,
                       TBadText& bad);

  std::optional<TEncoding> encoding_;
  bool firstLine_ = true;
  std::string converted_;
  std::unique_ptr<TIconv> cp932_;  // opened for the first CP932 line that is not ASCII
};

}  // namespace tallybook
