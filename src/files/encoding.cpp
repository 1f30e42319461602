// SPDX-License-Identifier: MIT
// CP932 through glibc iconv (on Windows the code-page functions), UTF-8 validation, and the
// choice between the two.
#include "files/encoding.h"

#ifdef _WIN32
#include "files/windows/cp932_windows.h"
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/file_error.h"

namespace tallybook {

#ifndef _WIN32
class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw EFileError(std::string("iconv ") + from + " -> " + to + ": " + std::strerror(errno));
    }
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  ~TIconv() { iconv_close(cd_); }

  // Appends the conversion of in to out. Returns npos, or the offset in `in` where conversion
  // stopped on an invalid or incomplete sequence (out then holds what came before it).
  std::size_t Convert(std::string_view in, std::string& out, std::size_t reserve) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::size_t done = out.size();
    out.resize(done + reserve);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = out.data() + done;
      std::size_t dstLeft = out.size() - done;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      done = out.size() - dstLeft;
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2 + 16);
        continue;
      }
      out.resize(done);
      return in.size() - srcLeft;  // EILSEQ or EINVAL (a character cut off at the end)
    }
    out.resize(done);
    return std::string_view::npos;
  }

 private:
  iconv_t cd_;
};
#endif

namespace {

// The length of the run of ASCII bytes at the start, eight bytes at a time.
std::size_t AsciiPrefix(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

std::string ByteProblem(std::string_view what, unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string(what) + " (byte " + hex + ")";
}

}  // namespace

std::string DecodeCp932(std::string_view bytes, std::string_view fileName) {
  TIconv cd("UTF-8", "CP932");
  std::string out;
  std::size_t bad = cd.Convert(bytes, out, bytes.size() * 3 + 16);
  if (bad != std::string_view::npos) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[bad]));
    throw EFileError("\"" + std::string(fileName) + "\": not valid Shift-JIS (CP932): byte " + hex +
                     " at offset " + std::to_string(bad));
  }
  return out;
}

bool EncodeCp932(std::string_view utf8, std::string& bytes) {
  TCp932Encoder encoder;
  return encoder.Encode(utf8, bytes);
}

TCp932Encoder::TCp932Encoder()
    : to_(std::make_unique<TIconv>("CP932", "UTF-8")),
      back_(std::make_unique<TIconv>("UTF-8", "CP932")) {}

TCp932Encoder::~TCp932Encoder() = default;

bool TCp932Encoder::Reproduces(std::string_view utf8, std::string_view bytes) {
  again_.clear();
  return to_->Convert(utf8, again_, utf8.size() + 16) == std::string_view::npos && again_ == bytes;
}

bool TCp932Encoder::Encode(std::string_view utf8, std::string& bytes) {
  std::string out;
  if (to_->Convert(utf8, out, utf8.size() + 16) != std::string_view::npos) return false;
  // iconv maps some characters one way only (U+00A5 -> 0x5C, U+301C -> 0x8160): reject them.
  again_.clear();
  if (back_->Convert(out, again_, out.size() * 3 + 16) != std::string_view::npos ||
      again_ != utf8) {
    return false;
  }
  bytes = std::move(out);
  return true;
}

std::size_t FindBadUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      i += AsciiPrefix(text.substr(i));
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    if (i + 1 >= n || s[i + 1] < lo || s[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

namespace {

// Text that is valid UTF-8 and CP932 alike, judged by what each reading makes of it. A UTF-8
// character of three or four bytes (kana, kanji, "€") is taken as UTF-8. When every other
// character is of two bytes (Latin, Greek, Hebrew letters), CP932 wins once its reading holds at
// least as many double-byte characters: "; ﾃア" (C3 83 41) is katakana, not "ÃA", while
// "café" (only half-width katakana in CP932) and "Größe" (one kanji for two letters) stay UTF-8.
constexpr std::size_t kAmbiguousPairs = 64;

TEncoding DecideValidUtf8(std::string_view text) {
  std::size_t twoByte = 0;
  // From one byte beyond ASCII to the next, over the ASCII between eight bytes at a time.
  for (std::size_t i = AsciiPrefix(text); i < text.size();
       i += 1 + AsciiPrefix(text.substr(i + 1))) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xE0) return TEncoding::Utf8;
    // Japanese text whose every byte pair also forms UTF-8 is a chance of short texts only: a
    // longer valid text is UTF-8, and is not converted whole to find out.
    if (c >= 0xC0 && ++twoByte > kAmbiguousPairs) return TEncoding::Utf8;
  }
  std::size_t doubleByte = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      i += AsciiPrefix(text.substr(i));
    } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++doubleByte;
      i += 2;
    } else {
      ++i;
    }
  }
  if (doubleByte < twoByte) return TEncoding::Utf8;
  TIconv cd("UTF-8", "CP932");
  std::string out;
  return cd.Convert(text, out, text.size() * 3 + 16) == std::string_view::npos ? TEncoding::Cp932
                                                                               : TEncoding::Utf8;
}

// The rule of DetectEncoding for text past its ASCII start.
TEncoding DecideNonAscii(std::string_view text) {
  return FindBadUtf8(text) == std::string_view::npos ? DecideValidUtf8(text) : TEncoding::Cp932;
}

}  // namespace

TEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return TEncoding::Utf8Bom;
  const std::size_t ascii = AsciiPrefix(bytes);
  if (ascii == bytes.size()) return TEncoding::Cp932;
  return DecideNonAscii(bytes.substr(ascii));
}

TTextDecoder::TTextDecoder() = default;
TTextDecoder::TTextDecoder(TEncoding encoding) : encoding_(encoding) {}
TTextDecoder::~TTextDecoder() = default;

bool TTextDecoder::Decode(std::string_view line, std::string_view& text, TBadText& bad) {
  std::size_t mark = 0;
  if (firstLine_) {
    firstLine_ = false;
    if (encoding_ != TEncoding::Cp932 && line.starts_with(kUtf8Bom)) {
      encoding_ = TEncoding::Utf8Bom;
      mark = kUtf8Bom.size();
      line.remove_prefix(mark);
    }
  }
  const std::size_t ascii = AsciiPrefix(line);
  if (ascii == line.size()) {
    text = line;
    return true;
  }
  if (!encoding_) encoding_ = DecideNonAscii(line.substr(ascii));
  if (*encoding_ == TEncoding::Cp932) {
    if (DecodeCp932Line(line, ascii, text, bad)) return true;
    bad.Offset += mark;
    return false;
  }
  const std::size_t at = FindBadUtf8(line.substr(ascii));
  if (at == std::string_view::npos) {
    text = line;
    return true;
  }
  bad.Offset = mark + ascii + at;
  bad.Problem = ByteProblem("not valid UTF-8", static_cast<unsigned char>(line[ascii + at]));
  return false;
}

bool TTextDecoder::DecodeCp932Line(std::string_view line, std::size_t ascii, std::string_view& text,
                                   TBadText& bad) {
  if (!cp932_) cp932_ = std::make_unique<TIconv>("UTF-8", "CP932");
  converted_.assign(line.substr(0, ascii));
  const std::string_view rest = line.substr(ascii);
  const std::size_t at = cp932_->Convert(rest, converted_, rest.size() * 3 + 16);
  if (at == std::string_view::npos) {
    text = converted_;
    return true;
  }
  bad.Offset = ascii + at;
  // Both encodings are named when the line is not UTF-8 either, as in a UTF-8 file with a
  // stray byte.
  const bool utf8 = FindBadUtf8(rest) == std::string_view::npos;
  bad.Problem =
      ByteProblem(utf8 ? "not valid Shift-JIS (CP932)" : "neither UTF-8 nor Shift-JIS (CP932)",
                  static_cast<unsigned char>(rest[at]));
  return false;
}

}  // namespace tallybook
