// SPDX-License-Identifier: MIT
// The worksheet and predefinitions files: Shift-JIS (CP932) text, lines ending at CR LF, LF or CR.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace tallybook {

enum class TLineBreak { CrLf, Lf, Cr };

struct TWorksheet {
  std::vector<std::string> Lines;  // UTF-8
  TLineBreak LineBreak = TLineBreak::CrLf;
  bool Utf8 = false;  // read from (and to be written as) UTF-8 with a byte-order mark
};

// CP932 <-> UTF-8 through iconv. Decoding a byte sequence that is not CP932 raises EFileError
// naming the byte offset of the first bad byte; encoding returns false when a character has no
// CP932 form.
std::string DecodeCp932(std::string_view bytes, std::string_view fileName);
// Also false for a character that iconv would store as a look-alike (U+00A5 as 0x5C, which reads
// back as a backslash): whatever it encodes decodes to the same text.
bool EncodeCp932(std::string_view utf8, std::string& bytes);

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF included), or npos when the text is valid.
std::size_t FindBadUtf8(std::string_view text);

// The break style: CR without LF gives CR, LF without CR gives LF, anything else CR LF.
TLineBreak DetectLineBreak(std::string_view text);
// Lines end at CR LF, LF or CR; a break at the very end gives an empty last line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines as views into text.
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines, TLineBreak lineBreak);

// The whole file as bytes; EFileError with the system's message and the path on failure.
std::string ReadFileBytes(const std::string& path);

// Reads a worksheet; a file that starts with a UTF-8 byte-order mark is read as UTF-8.
TWorksheet ReadWorksheetFile(const std::string& path);
// Encodes a worksheet: CP932 when every character has a CP932 form (and Utf8 is false),
// otherwise UTF-8 with a byte-order mark.
std::string EncodeWorksheet(const TWorksheet& sheet, bool* wroteUtf8 = nullptr);
// The longest a predefinitions line may be, in bytes of its CP932 form.
inline constexpr std::size_t kMaxDefinitionLineBytes = 4096;

// The predefinitions file: a break at the end adds no line; each line keeps at most 4,096 bytes
// of CP932 (cut at a character boundary).
std::vector<std::string> ReadDefinitionsFile(const std::string& path);

}  // namespace tallybook
