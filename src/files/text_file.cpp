// SPDX-License-Identifier: MIT
// Reading worksheets and predefinitions in their encoding, and line splitting.
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/fd_io.h"
#include "files/file_error.h"

namespace tallybook {
namespace {

[[maybe_unused]] std::string SystemError(const std::string& what, const std::string& path,
                                         int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

// The width of a character in CP932: one byte for ASCII and the half-width katakana, two for
// every other character (a character without a CP932 form counts as two as well).
std::size_t Cp932Width(char32_t c) {
  return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
}

// Decodes one UTF-8 character at text[i] (the text is valid) and moves i past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> extra);
  for (std::size_t k = 0; k < extra; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c;
}

// Cuts the line after the last whole character that fits in maxBytes of its CP932 form; true
// when it was cut, with its CP932 size and the size kept in cut. A character never takes more
// bytes in CP932 than in UTF-8, so a line of at most maxBytes bytes needs no look.
bool CutToCp932Bytes(std::string& line, std::size_t maxBytes, TCutLine& cut) {
  if (line.size() <= maxBytes) return false;
  std::size_t bytes = 0;
  std::size_t end = std::string::npos;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t start = i;
    const std::size_t width = Cp932Width(NextCodePoint(line, i));
    if (end == std::string::npos && bytes + width > maxBytes) {
      end = start;
      cut.Kept = bytes;
    }
    bytes += width;
  }
  if (end == std::string::npos) return false;
  line.resize(end);
  cut.Bytes = bytes;
  return true;
}

// Every line decoded; ETextError at the first that is not text.
std::vector<std::string> DecodeLines(const std::vector<std::string_view>& raw, TEncoding encoding,
                                     const std::string& fileName) {
  TTextDecoder decoder(encoding);
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  for (std::string_view line : raw) {
    std::string_view text;
    TBadText bad;
    if (!decoder.Decode(line, text, bad)) {
      throw ETextError(fileName, lines.size() + 1, bad.Offset + 1, bad.Problem);
    }
    lines.emplace_back(text);
  }
  return lines;
}

}  // namespace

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

#ifndef _WIN32  // there by its UTF-16 name, in windows/
std::string ReadFileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFileError(SystemError("Cannot open", path, errno));
  std::string bytes;
  int error = ReadAll(fd, bytes);
  ::close(fd);
  if (error != 0) throw EFileError(SystemError("Cannot read", path, error));
  return bytes;
}
#endif

TWorksheet DecodeWorksheet(std::string_view bytes, const std::string& fileName) {
  TWorksheet sheet;
  sheet.Encoding = DetectEncoding(bytes);
  // CP932 trail bytes are 0x40 and above, so CR and LF are breaks in either encoding.
  sheet.LineBreak = DetectLineBreak(bytes);
  sheet.Lines = DecodeLines(SplitLineViews(bytes), sheet.Encoding, fileName);
  return sheet;
}

TWorksheet ReadWorksheetFile(const std::string& path) {
  return DecodeWorksheet(ReadFileBytes(path), path);
}

std::string EncodeWorksheet(const TWorksheet& sheet, TEncoding* written) {
  std::string text = JoinLines(sheet.Lines, sheet.LineBreak);
  std::string bytes;
  TEncoding encoding = sheet.Encoding;
  if (encoding == TEncoding::Cp932 && !EncodeCp932(text, bytes)) encoding = TEncoding::Utf8Bom;
  if (encoding != TEncoding::Cp932) {
    const std::string_view mark = encoding == TEncoding::Utf8Bom ? kUtf8Bom : "";
    bytes.reserve(mark.size() + text.size());
    bytes.assign(mark);
    bytes += text;
  }
  if (written != nullptr) *written = encoding;
  return bytes;
}

TDefinitions DecodeDefinitions(std::string_view bytes, const std::string& fileName) {
  std::vector<std::string_view> raw = SplitLineViews(bytes);
  if (raw.back().empty()) raw.pop_back();  // a break at the end adds no line
  TDefinitions definitions;
  definitions.Lines = DecodeLines(raw, DetectEncoding(bytes), fileName);
  for (std::size_t i = 0; i < definitions.Lines.size(); ++i) {
    TCutLine cut;
    cut.Line = i + 1;
    if (CutToCp932Bytes(definitions.Lines[i], kMaxDefinitionLineBytes, cut)) {
      definitions.Cuts.push_back(cut);
    }
  }
  return definitions;
}

TDefinitions ReadDefinitionsFile(const std::string& path) {
  return DecodeDefinitions(ReadFileBytes(path), path);
}

}  // namespace tallybook
