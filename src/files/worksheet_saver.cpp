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
    : path_(std::move(path)), recoveryFolder_(std::move(recoveryFolder)) {}

TWorksheet TWorksheetSaver::Load() {
  std::string bytes;
  const TDiskState state = ReadDiskState(path_, &bytes);
  if (!state.Exists) throw EFileError("Cannot open \"" + path_ + "\": No such file or directory");
  const TWorksheet sheet = DecodeWorksheetFile(bytes, path_);
  Adopt(sheet, state);
  return sheet;
}

void TWorksheetSaver::SetLoaded(const TWorksheet& sheet) {
  TDiskState state;
  try {
    std::string bytes;
    state = ReadDiskState(path_, &bytes);
  } catch (const EFileError&) {
    // Taken as missing: the first save then writes the text.
  }
  Adopt(sheet, state);
}

void TWorksheetSaver::Adopt(const TWorksheet& sheet, const TDiskState& state) {
  lineBreak_ = sheet.LineBreak;
  encoding_ = sheet.Encoding;
  forms_ = sheet.Forms;
  // Encoded, not as read: a text whose mixed line breaks would be written as one style still
  // counts as unchanged, so the file keeps its bytes.
  savedBytes_ = EncodeWorksheet(sheet);
  disk_ = state;
}

void TWorksheetSaver::SetUnreadable(std::string problem) {
  unreadable_ = std::move(problem);
}

void TWorksheetSaver::SetFormat(TEncoding encoding, TLineBreak lineBreak) {
  encoding_ = encoding;
  lineBreak_ = lineBreak;
}

TSaveOutcome TWorksheetSaver::Save(const std::vector<std::string>& lines, bool mayReload) {
  if (unreadable_) {
    // An empty editor holds nothing the unread file could lose.
    if (lines.size() == 1 && lines[0].empty()) return {};
    return Recover(lines, *unreadable_);
  }
  TEncoding written = encoding_;
  const std::string bytes = EncodeWorksheet({lines, lineBreak_, encoding_, forms_}, &written);
  const std::string conflict = "\"" + path_ + "\" was changed by another program";
  if (conflict_) {
    TSaveOutcome outcome = Recover(lines, conflict);
    outcome.Result = TSaveResult::Conflict;
    return outcome;
  }
  std::string disk;
  TDiskState now;
  try {
    now = ReadDiskState(path_, &disk);
  } catch (const EFileError& e) {
    // What cannot be compared is not overwritten.
    return Recover(lines, e.what());
  }
  if (disk_.Exists && !now.Exists) return Write(bytes, written, true, lines);
  if (now.Exists && (!disk_.Exists || now.Hash != disk_.Hash)) {
    // The editor's text is what the file held: the new file takes its place.
    if (bytes == savedBytes_.value_or(std::string())) {
      if (!mayReload) return {};
      TSaveOutcome outcome = TakeDiskText(disk, now);
      if (outcome.Result == TSaveResult::Reloaded) return outcome;
    }
    conflict_ = true;
    TSaveOutcome outcome = Recover(lines, conflict);
    outcome.Result = TSaveResult::Conflict;
    return outcome;
  }
  // The same text, perhaps under a new identity (touched, or rewritten by a rename-save).
  if (now.Exists) disk_ = now;
  if (savedBytes_ == bytes) return {};
  return Write(bytes, written, false, lines);
}

TSaveOutcome TWorksheetSaver::Write(const std::string& bytes, TEncoding encoding, bool rewritten,
                                    const std::vector<std::string>& lines) {
  try {
    const std::string target = ResolveSaveTarget(path_);
#ifdef _WIN32
    const std::string folder = target.substr(0, target.find_last_of("\\/") + 1);
#else
    const std::string folder = target.substr(0, target.rfind('/') + 1);
#endif
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) != 0) CreatePrivateFolders(folder);
    // An in-place save first puts the whole text beside the recovery copies.
    WriteFileAtomically(path_, bytes, recoveryFolder_);
    RecordWorksheetEncoding(path_, encoding);
    savedBytes_ = bytes;
    disk_ = WrittenDiskState(path_, bytes);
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
    const TWorksheet sheet = DecodeWorksheetFile(bytes, path_);
    Adopt(sheet, state);
    conflict_ = false;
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
    state = ReadDiskState(path_, &bytes);
  } catch (const EFileError& e) {
    TSaveOutcome outcome;
    outcome.Result = TSaveResult::Failed;
    outcome.Problem = e.what();
    return outcome;
  }
  if (!state.Exists) {
    TSaveOutcome outcome;
    outcome.Result = TSaveResult::Failed;
    outcome.Problem = "\"" + path_ + "\" is gone";
    return outcome;
  }
  TSaveOutcome outcome = TakeDiskText(bytes, state);
  // The editor's text now lives in the copy alone: a later failure writes a copy of its own.
  if (outcome.Result == TSaveResult::Reloaded) recoveryPath_.clear();
  return outcome;
}

TSaveOutcome TWorksheetSaver::Overwrite(const std::vector<std::string>& lines) {
  conflict_ = false;
  try {
    std::string bytes;
    disk_ = ReadDiskState(path_, &bytes);
  } catch (const EFileError& e) {
    return Recover(lines, e.what());
  }
  savedBytes_.reset();
  return Save(lines);
}

void TWorksheetSaver::SaveCopyAs(const std::string& path,
                                 const std::vector<std::string>& lines) const {
  WriteFileAtomically(path, EncodeWorksheet({lines, lineBreak_, encoding_, forms_}));
}

std::string TWorksheetSaver::EncodeCopy(const std::vector<std::string>& lines) const {
  // UTF-8 with a byte-order mark holds every character and reads back as a worksheet.
  return EncodeWorksheet({lines, lineBreak_, TEncoding::Utf8Bom, {}});
}

TSaveOutcome TWorksheetSaver::Recover(const std::vector<std::string>& lines, std::string problem) {
  TSaveOutcome outcome;
  outcome.Result = TSaveResult::Recovered;
  outcome.Problem = std::move(problem);
  const std::string bytes = EncodeCopy(lines);
  bool written = !recoveryPath_.empty() && bytes == recoveryBytes_;
  if (!written && !recoveryPath_.empty()) {
    try {
      WriteFileAtomically(recoveryPath_, bytes);
      written = true;
    } catch (const EFileError&) {
      // The copy went or cannot be replaced: a new one follows.
    }
  }
  if (!written) {
    try {
      recoveryPath_ = WriteRecoveryCopy(recoveryFolder_, bytes);
      recoveryOutside_ = false;
      recoveryProblem_.clear();
      written = true;
    } catch (const EFileError& e) {
      recoveryProblem_ = e.what();
    }
  }
  for (std::size_t i = 0; !written && i < fallbackFolders_.size(); ++i) {
    try {
      recoveryPath_ = WriteRecoveryCopy(fallbackFolders_[i], bytes);
      recoveryOutside_ = true;
      written = true;
    } catch (const EFileError&) {
      // The next folder, then standard error at the way out.
    }
  }
  if (!written) {
    recoveryPath_.clear();
    recoveryBytes_.clear();
    outcome.Result = TSaveResult::Failed;
    outcome.RecoveryProblem = recoveryProblem_;
    return outcome;
  }
  recoveryBytes_ = bytes;
  outcome.RecoveryPath = recoveryPath_;
  if (recoveryOutside_) {
    outcome.Result = TSaveResult::Failed;
    outcome.RecoveryProblem = recoveryProblem_;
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
