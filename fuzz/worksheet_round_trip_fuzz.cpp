// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a worksheet, writes it and reads it again: the lines must come back,
// and a file in one line-break style written unedited must come back byte for byte. Then every
// line is edited (an answer appended) and must read back as edited.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace {

using tallybook::DecodeWorksheet;
using tallybook::EncodeWorksheet;
using tallybook::ETextError;
using tallybook::TWorksheet;

[[noreturn]] void Fail(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "worksheet_round_trip_fuzz: %s (%zu bytes)\n", what, bytes.size());
  std::abort();
}

TWorksheet ReadBack(const std::string& bytes, const char* what) {
  try {
    return DecodeWorksheet(bytes, "written");
  } catch (const ETextError&) {
    Fail(what, bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TWorksheet sheet;
  try {
    sheet = DecodeWorksheet(bytes, "input");
  } catch (const ETextError&) {
    return 0;  // not text: never written
  }
  const std::string written = EncodeWorksheet(sheet);
  if (ReadBack(written, "written text unreadable").Lines != sheet.Lines) {
    Fail("lines changed by a round trip", bytes);
  }
  const std::string rejoined =
      tallybook::JoinLines(tallybook::SplitLines(bytes), tallybook::DetectLineBreak(bytes));
  if (rejoined == bytes && written != bytes) Fail("unedited file written with other bytes", bytes);

  for (std::string& line : sheet.Lines) line += "\t\uFF1D 1";
  if (ReadBack(EncodeWorksheet(sheet), "edited text unreadable").Lines != sheet.Lines) {
    Fail("edited lines changed by a round trip", bytes);
  }
  return 0;
}
