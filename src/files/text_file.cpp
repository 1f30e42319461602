// SPDX-License-Identifier: MIT
// Reading worksheets and predefinitions in their encoding, and line splitting.
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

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

bool IsCp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Once a line's bytes are not what iconv writes for its text, every line with a character that
// is not ASCII keeps its bytes, since iconv may not give them back once a character is written
// in the other code; and the double-byte characters read in their other code are noted.
TCp932Forms FindCp932Forms(const std::vector<std::string_view>& raw,
                           const std::vector<std::string>& lines) {
  TCp932Forms forms;
  TCp932Encoder encoder;
  std::string bytes;
  const auto ascii = [](std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0; });
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string_view line = raw[i];
    if (ascii(line) || encoder.Reproduces(lines[i], line)) continue;
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
      if (!IsCp932Lead(static_cast<unsigned char>(line[at]))) continue;
      const std::string_view code = line.substr(at++, 2);
      const std::string character = DecodeCp932(code, {});
      if (!encoder.Encode(character, bytes) || bytes != code) {
        forms.Characters.emplace(character, code);
      }
    }
    forms.Lines.emplace(lines[i], line);
  }
  if (forms.Lines.empty()) return forms;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (ascii(raw[i])) continue;
    const auto [read, added] = forms.Lines.emplace(lines[i], raw[i]);
    if (!added && read->second != raw[i]) forms.AtLine.emplace(i, std::pair(lines[i], raw[i]));
  }
  return forms;
}

// A line edited since it was read: runs without a character of its own form go through iconv.
bool EncodeWithForms(std::string_view text, const TCp932Forms& forms, TCp932Encoder& encoder,
                     std::string& bytes) {
  bytes.clear();
  std::string run;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    NextCodePoint(text, i);
    const auto form = forms.Characters.find(std::string(text.substr(at, i - at)));
    if (form == forms.Characters.end()) continue;
    if (!encoder.Encode(text.substr(start, at - start), run)) return false;
    bytes += run;
    bytes += form->second;
    start = i;
  }
  if (!encoder.Encode(text.substr(start), run)) return false;
  bytes += run;
  return true;
}

// The CP932 form of a sheet read with forms of its own, line by line; false when a character
// has no CP932 form.
bool EncodeCp932Lines(const TWorksheet& sheet, std::string& bytes) {
  const std::string_view br = sheet.LineBreak == TLineBreak::Lf   ? "\n"
                              : sheet.LineBreak == TLineBreak::Cr ? "\r"
                                                                  : "\r\n";
  TCp932Encoder encoder;
  std::string line;
  bytes.clear();
  for (std::size_t i = 0; i < sheet.Lines.size(); ++i) {
    if (i > 0) bytes += br;
    const auto at = sheet.Forms.AtLine.find(i);
    const auto read = sheet.Forms.Lines.find(sheet.Lines[i]);
    if (at != sheet.Forms.AtLine.end() && at->second.first == sheet.Lines[i]) {
      bytes += at->second.second;
    } else if (read != sheet.Forms.Lines.end()) {
      bytes += read->second;
    } else if (EncodeWithForms(sheet.Lines[i], sheet.Forms, encoder, line)) {
      bytes += line;
    } else {
      return false;
    }
  }
  return true;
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

namespace {

constexpr const char* kEncodingAttribute = "user.tallybook.encoding";
constexpr std::string_view kCp932Name = "CP932";
constexpr std::string_view kUtf8Name = "UTF-8";

TWorksheet DecodeIn(std::string_view bytes, const std::string& fileName, TEncoding encoding) {
  TWorksheet sheet;
  sheet.Encoding = encoding;
  // CP932 trail bytes are 0x40 and above, so CR and LF are breaks in either encoding.
  sheet.LineBreak = DetectLineBreak(bytes);
  const std::vector<std::string_view> raw = SplitLineViews(bytes);
  sheet.Lines = DecodeLines(raw, sheet.Encoding, fileName);
  if (sheet.Encoding == TEncoding::Cp932) sheet.Forms = FindCp932Forms(raw, sheet.Lines);
  return sheet;
}

// "CP932 12 1767366000.123456789": the encoding with the size and modification time of what the
// save wrote, so that a change by another program makes the record count for nothing.
std::string EncodingRecord(std::string_view name, const struct stat& st) {
  return std::string(name) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// The encoding the file's last save recorded, if the file is still what it wrote.
std::optional<TEncoding> RecordedEncoding(std::string_view bytes, const std::string& path) {
  char value[64];
  const ssize_t size = ::getxattr(path.c_str(), kEncodingAttribute, value, sizeof value);
  struct stat st;
  if (size <= 0 || ::stat(path.c_str(), &st) != 0 ||
      static_cast<std::size_t>(st.st_size) != bytes.size()) {
    return std::nullopt;
  }
  const std::string_view record(value, static_cast<std::size_t>(size));
  if (record == EncodingRecord(kUtf8Name, st) && FindBadUtf8(bytes) == std::string_view::npos) {
    return TEncoding::Utf8;
  }
  if (record != EncodingRecord(kCp932Name, st)) return std::nullopt;
  try {
    DecodeCp932(bytes, path);
  } catch (const EFileError&) {
    return std::nullopt;
  }
  return TEncoding::Cp932;
}

}  // namespace

TWorksheet DecodeWorksheet(std::string_view bytes, const std::string& fileName) {
  return DecodeIn(bytes, fileName, DetectEncoding(bytes));
}

TWorksheet DecodeWorksheetFile(std::string_view bytes, const std::string& path) {
  TEncoding encoding = DetectEncoding(bytes);
  if (encoding != TEncoding::Utf8Bom) {
    encoding = RecordedEncoding(bytes, path).value_or(encoding);
  }
  return DecodeIn(bytes, path, encoding);
}

TWorksheet ReadWorksheetFile(const std::string& path) {
  return DecodeWorksheetFile(ReadFileBytes(path), path);
}

void RecordWorksheetEncoding(const std::string& path, TEncoding encoding) {
  // The mark tells a UTF-8 file with one by itself.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return;
  const std::string record =
      EncodingRecord(encoding == TEncoding::Cp932 ? kCp932Name : kUtf8Name, st);
  ::setxattr(path.c_str(), kEncodingAttribute, record.data(), record.size(), 0);
}

std::string EncodeWorksheet(const TWorksheet& sheet, TEncoding* written) {
  std::string text = JoinLines(sheet.Lines, sheet.LineBreak);
  std::string bytes;
  TEncoding encoding = sheet.Encoding;
  if (encoding == TEncoding::Cp932 &&
      !(sheet.Forms.Lines.empty() ? EncodeCp932(text, bytes) : EncodeCp932Lines(sheet, bytes))) {
    encoding = TEncoding::Utf8Bom;
  }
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
