// SPDX-License-Identifier: MIT
// The code-page converter: the whole text in one call, and character by character only to find
// where a bad one stands.
#include "files/windows/cp932_windows.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "files/file_error.h"

namespace tallybook {

namespace {

constexpr UINT kCp932 = 932;

// The UTF-16 form of bytes in a code page; false when a byte sequence is not valid there.
bool ToWide(UINT codePage, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > INT_MAX / 2) return false;
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(),
                             length) == length;
}

// Appends the bytes of UTF-16 text in a code page; false when a character has no exact form
// there (CP932 would write a default character or a best-fit look-alike).
bool AppendFromWide(UINT codePage, std::wstring_view wide, std::string& out) {
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  const bool utf8 = codePage == CP_UTF8;
  BOOL usedDefault = FALSE;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* defaulted = utf8 ? nullptr : &usedDefault;
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, defaulted);
  if (length <= 0 || usedDefault) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length));
  return WideCharToMultiByte(codePage, flags, wide.data(), size, out.data() + at, length, nullptr,
                             defaulted) == length &&
         !usedDefault;
}

bool ConvertWhole(bool toUtf8, std::string_view in, std::string& out) {
  std::wstring wide;
  const std::size_t at = out.size();
  if (!ToWide(toUtf8 ? kCp932 : CP_UTF8, in, wide) ||
      !AppendFromWide(toUtf8 ? CP_UTF8 : kCp932, wide, out)) {
    out.resize(at);
    return false;
  }
  return true;
}

// The length of the character at the start of text: by CP932's lead bytes, or by UTF-8's.
std::size_t CharacterLength(bool fromCp932, std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (fromCp932) return IsDBCSLeadByteEx(kCp932, lead) ? 2 : 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Where the first single byte stands that CP932 leaves undefined (0x80, 0xA0, 0xFD to 0xFF):
// Windows maps them to U+0080 and private-use characters, glibc's CP932 rejects them, and a
// worksheet must read the same everywhere. npos when there is none.
std::size_t FindUndefinedCp932Byte(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF)) {
      ++at;
    } else if (IsDBCSLeadByteEx(kCp932, byte)) {
      at += 2;  // a trail byte may be 0x80 or 0xA0
    } else {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

TIconv::TIconv(const char* to, const char* from) {
  const std::string_view target(to), source(from);
  if (target == "UTF-8" && source == "CP932") {
    toUtf8_ = true;
  } else if (target == "CP932" && source == "UTF-8") {
    toUtf8_ = false;
  } else {
    throw EFileError("no converter " + std::string(source) + " -> " + std::string(target));
  }
}

std::size_t TIconv::Convert(std::string_view in, std::string& out, std::size_t reserve) {
  out.reserve(out.size() + reserve);
  const std::size_t undefined = toUtf8_ ? FindUndefinedCp932Byte(in) : std::string_view::npos;
  if (undefined != std::string_view::npos) {
    const std::size_t before = Convert(in.substr(0, undefined), out, 0);
    return before != std::string_view::npos ? before : undefined;
  }
  if (ConvertWhole(toUtf8_, in, out)) return std::string_view::npos;
  // Surrogate pairs stay together: a UTF-8 character is whole, and CP932 has none beyond the BMP.
  std::size_t at = 0;
  while (at < in.size()) {
    const std::size_t length = CharacterLength(toUtf8_, in.substr(at));
    if (at + length > in.size() || !ConvertWhole(toUtf8_, in.substr(at, length), out)) break;
    at += length;
  }
  return at;
}

}  // namespace tallybook
