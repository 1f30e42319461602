// SPDX-License-Identifier: MIT
// CP932 conversion through glibc iconv and line splitting.
#include "files/text_file.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/fd_io.h"
#include "files/file_error.h"

namespace tallybook {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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

  // Converts all of in into out. Returns npos, or the offset in `in` where conversion stopped
  // on an invalid or incomplete sequence.
  std::size_t Convert(std::string_view in, std::string& out, std::size_t reserve) {
    out.assign(reserve, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t done = 0;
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

std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

// A lead byte of a CP932 double-byte character.
bool IsCp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::size_t Cp932CutPoint(std::string_view line, std::size_t maxBytes) {
  if (line.size() <= maxBytes) return line.size();
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t width = IsCp932Lead(static_cast<unsigned char>(line[i])) ? 2 : 1;
    if (i + width > maxBytes) break;
    i += width;
  }
  return i;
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
  TIconv cd("CP932", "UTF-8");
  std::string out;
  if (cd.Convert(utf8, out, utf8.size() + 16) != std::string_view::npos) return false;
  // iconv maps some characters one way only (U+00A5 -> 0x5C, U+301C -> 0x8160): reject them.
  TIconv back("UTF-8", "CP932");
  std::string again;
  if (back.Convert(out, again, out.size() * 3 + 16) != std::string_view::npos || again != utf8) {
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
      ++i;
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

TLineBreak DetectLineBreak(std::string_view text) {
  bool cr = text.find('\r') != std::string_view::npos;
  bool lf = text.find('\n') != std::string_view::npos;
  if (cr && !lf) return TLineBreak::Cr;
  if (lf && !cr) return TLineBreak::Lf;
  return TLineBreak::CrLf;
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitLineViews(text);
  return {views.begin(), views.end()};
}

std::string JoinLines(const std::vector<std::string>& lines, TLineBreak lineBreak) {
  std::string_view br = lineBreak == TLineBreak::Lf   ? "\n"
                        : lineBreak == TLineBreak::Cr ? "\r"
                                                      : "\r\n";
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + br.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += br;
    text += lines[i];
  }
  return text;
}

std::string ReadFileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFileError(SystemError("Cannot open", path, errno));
  std::string bytes;
  int error = ReadAll(fd, bytes);
  ::close(fd);
  if (error != 0) throw EFileError(SystemError("Cannot read", path, error));
  return bytes;
}

TWorksheet ReadWorksheetFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  TWorksheet sheet;
  std::string text;
  if (std::string_view(bytes).starts_with(kUtf8Bom)) {
    std::string_view body = std::string_view(bytes).substr(kUtf8Bom.size());
    std::size_t bad = FindBadUtf8(body);
    if (bad != std::string_view::npos) {
      throw EFileError("\"" + path + "\": not valid UTF-8: byte at offset " +
                       std::to_string(bad + kUtf8Bom.size()));
    }
    text = body;
    sheet.Utf8 = true;
  } else {
    text = DecodeCp932(bytes, path);
  }
  sheet.LineBreak = DetectLineBreak(text);
  sheet.Lines = SplitLines(text);
  return sheet;
}

std::string EncodeWorksheet(const TWorksheet& sheet, bool* wroteUtf8) {
  std::string text = JoinLines(sheet.Lines, sheet.LineBreak);
  std::string bytes;
  bool utf8 = sheet.Utf8 || !EncodeCp932(text, bytes);
  if (utf8) {
    bytes.reserve(kUtf8Bom.size() + text.size());
    bytes.assign(kUtf8Bom);
    bytes += text;
  }
  if (wroteUtf8 != nullptr) *wroteUtf8 = utf8;
  return bytes;
}

std::vector<std::string> ReadDefinitionsFile(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  DecodeCp932(bytes, path);  // the whole file must be CP932, beyond any cut included
  // CP932 trail bytes are 0x40 and above, so CR and LF are always breaks.
  std::vector<std::string_view> raw = SplitLineViews(bytes);
  if (raw.back().empty()) raw.pop_back();  // a break at the end adds no line
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  for (std::string_view line : raw) {
    lines.push_back(
        DecodeCp932(line.substr(0, Cp932CutPoint(line, kMaxDefinitionLineBytes)), path));
  }
  return lines;
}

}  // namespace tallybook
