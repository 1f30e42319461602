// SPDX-License-Identifier: MIT
// The worksheet's save decisions: skip an unchanged text, write the worksheet, else a copy.
#include "files/worksheet_saver.h"

#include <sys/stat.h>

#include <utility>

#include "files/file_save.h"

namespace tallybook {

TWorksheetSaver::TWorksheetSaver(std::string path, std::string recoveryFolder)
    : FPath(std::move(path)), FRecoveryFolder(std::move(recoveryFolder)) {}

void TWorksheetSaver::SetLoaded(const TWorksheet& sheet) {
  FLineBreak = sheet.LineBreak;
  FEncoding = sheet.Encoding;
  // Encoded, not as read: a CP932 text that iconv would write with other bytes (NEC and IBM
  // duplicate codes) still counts as unchanged, so the file keeps its bytes.
  FSavedBytes = EncodeWorksheet(sheet);
}

void TWorksheetSaver::SetUnreadable(std::string problem) {
  FUnreadable = std::move(problem);
}

void TWorksheetSaver::SetFormat(TEncoding encoding, TLineBreak lineBreak) {
  FEncoding = encoding;
  FLineBreak = lineBreak;
}

TSaveOutcome TWorksheetSaver::Save(const std::vector<std::string>& lines) {
  if (FUnreadable) {
    // An empty editor holds nothing the unread file could lose.
    if (lines.size() == 1 && lines[0].empty()) return {};
    return Recover(lines, *FUnreadable);
  }
  const std::string bytes = EncodeWorksheet({lines, FLineBreak, FEncoding});
  if (FSavedBytes == bytes) return {};
  try {
    const std::string target = ResolveSaveTarget(FPath);
#ifdef _WIN32
    const std::string folder = target.substr(0, target.find_last_of("\\/") + 1);
#else
    const std::string folder = target.substr(0, target.rfind('/') + 1);
#endif
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) != 0) CreatePrivateFolders(folder);
    // An in-place save first puts the whole text beside the recovery copies.
    WriteFileAtomically(FPath, bytes, FRecoveryFolder);
    FSavedBytes = bytes;
    return {TSaveResult::Saved, {}, {}, {}};
  } catch (const EFileError& e) {
    return Recover(lines, e.what());
  }
}

TSaveOutcome TWorksheetSaver::Recover(const std::vector<std::string>& lines, std::string problem) {
  TSaveOutcome outcome{TSaveResult::Recovered, std::move(problem), {}, {}};
  // UTF-8 with a byte-order mark holds every character and reads back as a worksheet.
  const std::string bytes = EncodeWorksheet({lines, FLineBreak, TEncoding::Utf8Bom});
  if (!FRecoveryPath.empty() && bytes == FRecoveryBytes) {
    outcome.RecoveryPath = FRecoveryPath;
    return outcome;
  }
  bool written = false;
  if (!FRecoveryPath.empty()) {
    try {
      WriteFileAtomically(FRecoveryPath, bytes);
      written = true;
    } catch (const EFileError&) {
      // The copy went or cannot be replaced: a new one follows.
    }
  }
  if (!written) {
    try {
      FRecoveryPath = WriteRecoveryCopy(FRecoveryFolder, bytes);
    } catch (const EFileError& e) {
      outcome.Result = TSaveResult::Failed;
      outcome.RecoveryProblem = e.what();
      return outcome;
    }
  }
  FRecoveryBytes = bytes;
  outcome.RecoveryPath = FRecoveryPath;
  return outcome;
}

}  // namespace tallybook
