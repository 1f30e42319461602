// SPDX-License-Identifier: MIT
// The worksheet's save decisions: compare the file with what this run last saw, skip an
// unchanged text, write the worksheet, else a copy, and where no copy goes, say so.
#include "files/worksheet_saver.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "files/file_save.h"

namespace tallybook {

TWorksheetSaver::TWorksheetSaver(std::string path, std::string recoveryFolder)
    : FPath(std::move(path)), FRecoveryFolder(std::move(recoveryFolder)) {}

TWorksheet TWorksheetSaver::Load() {
  std::string bytes;
  const TDiskState state = ReadDiskState(FPath, &bytes);
  if (!state.Exists) throw EFileError("Cannot open \"" + FPath + "\": No such file or directory");
  const TWorksheet sheet = DecodeWorksheetFile(bytes, FPath);
  Adopt(sheet, state);
  return sheet;
}

void TWorksheetSaver::SetLoaded(const TWorksheet& sheet) {
  TDiskState state;
  try {
    std::string bytes;
    state = ReadDiskState(FPath, &bytes);
  } catch (const EFileError&) {
    // Taken as missing: the first save then writes the text.
  }
  Adopt(sheet, state);
}

void TWorksheetSaver::Adopt(const TWorksheet& sheet, const TDiskState& state) {
  FLineBreak = sheet.LineBreak;
  FEncoding = sheet.Encoding;
  FForms = sheet.Forms;
  // Encoded, not as read: a text whose mixed line breaks would be written as one style still
  // counts as unchanged, so the file keeps its bytes.
  FSavedBytes = EncodeWorksheet(sheet);
  FDisk = state;
}

void TWorksheetSaver::SetUnreadable(std::string problem) {
  FUnreadable = std::move(problem);
}

void TWorksheetSaver::SetFormat(TEncoding encoding, TLineBreak lineBreak) {
  FEncoding = encoding;
  FLineBreak = lineBreak;
}

TSaveOutcome TWorksheetSaver::Save(const std::vector<std::string>& lines, bool mayReload) {
  if (FUnreadable) {
    // An empty editor holds nothing the unread file could lose.
    if (lines.size() == 1 && lines[0].empty()) return {};
    return Recover(lines, *FUnreadable);
  }
  TEncoding written = FEncoding;
  const std::string bytes = EncodeWorksheet({lines, FLineBreak, FEncoding, FForms}, &written);
  const std::string conflict = "\"" + FPath + "\" was changed by another program";
  if (FConflict) {
    TSaveOutcome outcome = Recover(lines, conflict);
    outcome.Result = TSaveResult::Conflict;
    return outcome;
  }
  std::string disk;
  TDiskState now;
  try {
    now = ReadDiskState(FPath, &disk);
  } catch (const EFileError& e) {
    // What cannot be compared is not overwritten.
    return Recover(lines, e.what());
  }
  if (FDisk.Exists && !now.Exists) return Write(bytes, written, true, lines);
  if (now.Exists && (!FDisk.Exists || now.Hash != FDisk.Hash)) {
    // The editor's text is what the file held: the new file takes its place.
    if (bytes == FSavedBytes.value_or(std::string())) {
      if (!mayReload) return {};
      TSaveOutcome outcome = TakeDiskText(disk, now);
      if (outcome.Result == TSaveResult::Reloaded) return outcome;
    }
    FConflict = true;
    TSaveOutcome outcome = Recover(lines, conflict);
    outcome.Result = TSaveResult::Conflict;
    return outcome;
  }
  // The same text, perhaps under a new identity (touched, or rewritten by a rename-save).
  if (now.Exists) FDisk = now;
  if (FSavedBytes == bytes) return {};
  return Write(bytes, written, false, lines);
}

TSaveOutcome TWorksheetSaver::Write(const std::string& bytes, TEncoding encoding, bool rewritten,
                                    const std::vector<std::string>& lines) {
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
    RecordWorksheetEncoding(FPath, encoding);
    FSavedBytes = bytes;
    FDisk = WrittenDiskState(FPath, bytes);
    TSaveOutcome outcome;
    outcome.Result = TSaveResult::Saved;
    outcome.Rewritten = rewritten;
    return outcome;
  } catch (const EFileError& e) {
    return Recover(lines, e.what());
  }
}

// Takes the file's bytes as the worksheet's text; Failed with the reason when they are no text.
TSaveOutcome TWorksheetSaver::TakeDiskText(const std::string& bytes, const TDiskState& state) {
  TSaveOutcome outcome;
  try {
    const TWorksheet sheet = DecodeWorksheetFile(bytes, FPath);
    Adopt(sheet, state);
    FConflict = false;
    outcome.Result = TSaveResult::Reloaded;
    outcome.Lines = sheet.Lines.empty() ? std::vector<std::string>{std::string()} : sheet.Lines;
  } catch (const EFileError& e) {
    outcome.Result = TSaveResult::Failed;
    outcome.Problem = e.what();
  }
  return outcome;
}

TSaveOutcome TWorksheetSaver::Reload() {
  std::string bytes;
  TDiskState state;
  try {
    state = ReadDiskState(FPath, &bytes);
  } catch (const EFileError& e) {
    TSaveOutcome outcome;
    outcome.Result = TSaveResult::Failed;
    outcome.Problem = e.what();
    return outcome;
  }
  if (!state.Exists) {
    TSaveOutcome outcome;
    outcome.Result = TSaveResult::Failed;
    outcome.Problem = "\"" + FPath + "\" is gone";
    return outcome;
  }
  TSaveOutcome outcome = TakeDiskText(bytes, state);
  // The editor's text now lives in the copy alone: a later failure writes a copy of its own.
  if (outcome.Result == TSaveResult::Reloaded) FRecoveryPath.clear();
  return outcome;
}

TSaveOutcome TWorksheetSaver::Overwrite(const std::vector<std::string>& lines) {
  FConflict = false;
  try {
    std::string bytes;
    FDisk = ReadDiskState(FPath, &bytes);
  } catch (const EFileError& e) {
    return Recover(lines, e.what());
  }
  FSavedBytes.reset();
  return Save(lines);
}

void TWorksheetSaver::SaveCopyAs(const std::string& path,
                                 const std::vector<std::string>& lines) const {
  WriteFileAtomically(path, EncodeWorksheet({lines, FLineBreak, FEncoding, FForms}));
}

std::string TWorksheetSaver::EncodeCopy(const std::vector<std::string>& lines) const {
  // UTF-8 with a byte-order mark holds every character and reads back as a worksheet.
  return EncodeWorksheet({lines, FLineBreak, TEncoding::Utf8Bom, {}});
}

TSaveOutcome TWorksheetSaver::Recover(const std::vector<std::string>& lines, std::string problem) {
  TSaveOutcome outcome;
  outcome.Result = TSaveResult::Recovered;
  outcome.Problem = std::move(problem);
  const std::string bytes = EncodeCopy(lines);
  bool written = !FRecoveryPath.empty() && bytes == FRecoveryBytes;
  if (!written && !FRecoveryPath.empty()) {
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
      FRecoveryOutside = false;
      FRecoveryProblem.clear();
      written = true;
    } catch (const EFileError& e) {
      FRecoveryProblem = e.what();
    }
  }
  for (std::size_t i = 0; !written && i < FFallbackFolders.size(); ++i) {
    try {
      FRecoveryPath = WriteRecoveryCopy(FFallbackFolders[i], bytes);
      FRecoveryOutside = true;
      written = true;
    } catch (const EFileError&) {
      // The next folder, then standard error at the way out.
    }
  }
  if (!written) {
    FRecoveryPath.clear();
    FRecoveryBytes.clear();
    outcome.Result = TSaveResult::Failed;
    outcome.RecoveryProblem = FRecoveryProblem;
    return outcome;
  }
  FRecoveryBytes = bytes;
  outcome.RecoveryPath = FRecoveryPath;
  if (FRecoveryOutside) {
    outcome.Result = TSaveResult::Failed;
    outcome.RecoveryProblem = FRecoveryProblem;
  }
  return outcome;
}

std::vector<std::string> DefaultFallbackFolders(const std::string& worksheetPath) {
  std::vector<std::string> folders;
  const auto add = [&folders](std::string folder) {
    if (folder.empty()) return;
    for (const std::string& known : folders) {
      if (known == folder) return;
    }
    folders.push_back(std::move(folder));
  };
  const std::size_t slash = worksheetPath.rfind('/');
  add(slash == std::string::npos ? std::string(".") : worksheetPath.substr(0, slash + 1));
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr) add(runtime);
  const char* temporary = std::getenv("TMPDIR");
  add(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
  const char* home = std::getenv("HOME");
  if (home != nullptr) add(home);
  return folders;
}

std::string ExitReport(const std::string& path, const TSaveOutcome& outcome,
                       const std::vector<std::string>& lines) {
  const std::string name = "tallybook: ";
  std::string report;
  switch (outcome.Result) {
    case TSaveResult::Unchanged:
    case TSaveResult::Reloaded:
      return report;
    case TSaveResult::Saved:
      if (outcome.Rewritten) report = name + path + " had gone and was written again\n";
      return report + name + "saved " + path + " on the way out\n";
    case TSaveResult::Conflict:
    case TSaveResult::Recovered:
      report = name + outcome.Problem + "\n";
      break;
    case TSaveResult::Failed:
      report = name + outcome.Problem + "\n";
      if (!outcome.RecoveryProblem.empty()) {
        report += name + "no recovery copy either: " + outcome.RecoveryProblem + "\n";
      }
      break;
  }
  if (!outcome.RecoveryPath.empty())
    return report + name + "the text is in " + outcome.RecoveryPath + "\n";
  report += name + "nowhere else to keep it: the text of " + path + " follows\n";
  report += "----- tallybook: begin of the text -----\n";
  report += JoinLines(lines, TLineBreak::Lf);
  report += "\n----- tallybook: end of the text -----\n";
  return report;
}

}  // namespace tallybook
