// SPDX-License-Identifier: MIT
// The worksheet and predefinitions files: CP932 or UTF-8 text, lines ending at CR LF, LF or CR.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "files/encoding.h"
#include "files/file_error.h"

namespace tallybook {

enum class TLineBreak { CrLf, Lf, Cr };

// CP932 bytes as read that iconv would write otherwise: the characters with two codes (NEC and
// IBM extensions; "Ⅰ" is 0x8754 or 0xFA4A). A line that is written unchanged gets its bytes
// back, and each such character keeps the form it was read in, also in lines edited since.
// Empty when iconv gives back every line's bytes.
struct TCp932Forms {
  std::unordered_map<std::string, std::string> Lines;       // a line's text -> its bytes as read
  std::unordered_map<std::string, std::string> Characters;  // one character's UTF-8 -> its bytes
  // Lines of the same text as an earlier one but other bytes: index -> text and bytes.
  std::unordered_map<std::size_t, std::pair<std::string, std::string>> AtLine;
};

struct TWorksheet {
  std::vector<std::string> Lines;  // UTF-8
  TLineBreak LineBreak = TLineBreak::CrLf;
  TEncoding Encoding = TEncoding::Cp932;  // as read, and kept when written; new sheets are CP932
  TCp932Forms Forms;                      // of a CP932 sheet as read
};

// The break style: CR without LF gives CR, LF without CR gives LF, anything else CR LF.
TLineBreak DetectLineBreak(std::string_view text);
// Lines end at CR LF, LF or CR; a break at the very end gives an empty last line.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines as views into text.
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines, TLineBreak lineBreak);

// The whole file as bytes; EFileError with the system's message and the path on failure.
std::string ReadFileBytes(const std::string& path);

// A worksheet's lines in the encoding DetectEncoding finds; ETextError names the file, the line
// and the column of the first byte that is not text.
TWorksheet DecodeWorksheet(std::string_view bytes, const std::string& fileName);
// The same for the file at path as it was read: the encoding its last save recorded on it (an
// extended attribute) is kept when the bytes are text in it, so that a short sheet that could be
// either stays what it was saved as.
TWorksheet DecodeWorksheetFile(std::string_view bytes, const std::string& path);
TWorksheet ReadWorksheetFile(const std::string& path);
// Records on the file the encoding a save wrote it in; a file system without extended attributes
// leaves the choice to the bytes.
void RecordWorksheetEncoding(const std::string& path, TEncoding encoding);
// Encodes a worksheet in its encoding: UTF-8 as read, with or without its mark; CP932 while every
// character has a CP932 form (in the forms it was read in), otherwise UTF-8 with a mark, so that
// nothing is lost.
std::string EncodeWorksheet(const TWorksheet& sheet, TEncoding* written = nullptr);

// The longest a predefinitions line may be, in bytes of its CP932 form (also for a UTF-8 file,
// so that a line means the same however it is stored).
inline constexpr std::size_t kMaxDefinitionLineBytes = 4096;

// A predefinitions line that was longer and lost its end: Line counts from 1, and both sizes are
// in bytes of the CP932 form.
struct TCutLine {
  std::size_t Line = 0;
  std::size_t Bytes = 0;
  std::size_t Kept = 0;
};

struct TDefinitions {
  std::vector<std::string> Lines;  // UTF-8, each cut to kMaxDefinitionLineBytes
  std::vector<TCutLine> Cuts;      // the lines that were cut, in order
};

// The predefinitions in the encoding DetectEncoding finds: a break at the end adds no line; each
// line keeps at most 4,096 bytes (cut at a character boundary), but the whole file must be text.
TDefinitions DecodeDefinitions(std::string_view bytes, const std::string& fileName);
TDefinitions ReadDefinitionsFile(const std::string& path);

}  // namespace tallybook
