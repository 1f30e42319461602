// SPDX-License-Identifier: MIT
// TWorksheetSaver: where the worksheet's text goes on a save — into the worksheet when it changed
// since it was read or last written, into a private recovery copy when that fails or when
// another program changed the file meanwhile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/disk_state.h"
#include "files/text_file.h"

namespace tallybook {

enum class TSaveResult {
  Unchanged,  // the file already holds this text: nothing was written
  Saved,      // the worksheet holds the text now
  Reloaded,   // another program changed the file, the editor had no edits: Lines holds the file
  Conflict,   // the file and the editor both changed: nothing was overwritten, the copy has it
  Recovered,  // the worksheet could not take it; the recovery copy holds it
  Failed,     // neither the worksheet nor the recovery folder took it: see RecoveryPath
};

struct TSaveOutcome {
  TSaveResult Result = TSaveResult::Unchanged;
  std::string Problem;             // why the worksheet was not written
  std::string RecoveryPath;        // the copy that holds the text; with Failed one outside the
                                   // recovery folder, or empty when only the caller has the text
  std::string RecoveryProblem;     // why the recovery folder could not take the copy
  bool Rewritten = false;          // Saved: the file had gone (deleted or renamed away)
  std::vector<std::string> Lines;  // Reloaded: the file's lines now
};

// No Qt: the window's saves and the save on the way out of exit() share it.
class TWorksheetSaver {
 public:
  TWorksheetSaver(std::string path, std::string recoveryFolder);

  // Reads the worksheet at start-up: its line break and encoding are kept, its text counts as
  // saved, and what the file looked like is remembered. EFileError when it cannot be read.
  TWorksheet Load();
  // The worksheet as read at start-up, taken to be what the file holds now.
  void SetLoaded(const TWorksheet& sheet);
  // A worksheet that could not be read is never written: the problem is given as the reason,
  // and a text other than an empty editor goes to the recovery copy.
  void SetUnreadable(std::string problem);
  // Where a copy goes, in order, when not even the recovery folder takes it.
  void SetFallbackFolders(std::vector<std::string> folders) {
    fallbackFolders_ = std::move(folders);
  }

  // The encoding and line break of the saves from now on, as the user chose them: the next
  // save writes the text in that form even when it did not change.
  void SetFormat(TEncoding encoding, TLineBreak lineBreak);
  TEncoding Encoding() const { return encoding_; }
  TLineBreak LineBreak() const { return lineBreak_; }

  // Lines are the editor's, UTF-8 without their breaks. The file is first compared with what
  // was last read or written: a change by another program is never overwritten. Without
  // mayReload a changed file under an unedited text is left for a later save to take.
  TSaveOutcome Save(const std::vector<std::string>& lines, bool mayReload = true);

  // Ends a conflict. Reload: the file's text (Lines of a Reloaded outcome, or Failed with the
  // reason). Overwrite: the editor's text replaces the file's.
  TSaveOutcome Reload();
  TSaveOutcome Overwrite(const std::vector<std::string>& lines);
  bool InConflict() const { return conflict_; }
  // Writes the text to another file in the worksheet's style; EFileError on failure.
  void SaveCopyAs(const std::string& path, const std::vector<std::string>& lines) const;

  const std::string& Path() const { return path_; }
  const std::string& RecoveryFolder() const { return recoveryFolder_; }

 private:
  // encoding is the one the bytes are in, recorded on the file.
  TSaveOutcome Write(const std::string& bytes, TEncoding encoding, bool rewritten,
                     const std::vector<std::string>& lines);
  TSaveOutcome TakeDiskText(const std::string& bytes, const TDiskState& state);
  // The sheet's style and text as what the file in that state holds.
  void Adopt(const TWorksheet& sheet, const TDiskState& state);
  TSaveOutcome Recover(const std::vector<std::string>& lines, std::string problem);
  std::string EncodeCopy(const std::vector<std::string>& lines) const;

  std::string path_;
  std::string recoveryFolder_;
  std::vector<std::string> fallbackFolders_;
  TLineBreak lineBreak_ = TLineBreak::CrLf;
  TEncoding encoding_ = TEncoding::Cp932;
  TCp932Forms forms_;
  std::optional<std::string> unreadable_;  // the reason the worksheet is never written
  std::optional<std::string> savedBytes_;  // what the file holds as far as this run knows
  TDiskState disk_;                        // the file when last read or written; none at first
  bool conflict_ = false;                  // the file changed under edits: it is not written
  std::string recoveryPath_;               // this run's copy, rewritten by later failures
  std::string recoveryBytes_;
  std::string recoveryProblem_;   // why the recovery folder last refused a copy
  bool recoveryOutside_ = false;  // the copy is in a fallback folder, not the recovery folder
};

// The folders a copy falls back to: the worksheet's own, XDG_RUNTIME_DIR, TMPDIR (else /tmp)
// and HOME, each once.
std::vector<std::string> DefaultFallbackFolders(const std::string& worksheetPath);

// What the way out of the program tells on standard error about a save; when nothing holds the
// text it carries the text itself, between two marked lines.
std::string ExitReport(const std::string& path, const TSaveOutcome& outcome,
                       const std::vector<std::string>& lines);

}  // namespace tallybook
