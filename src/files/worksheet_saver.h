// SPDX-License-Identifier: MIT
// TWorksheetSaver: where the worksheet's text goes on a save — into the worksheet when it changed
// since it was read or last written, into a private recovery copy when that fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/text_file.h"

namespace tallybook {

enum class TSaveResult {
  Unchanged,  // the file already holds this text: nothing was written
  Saved,      // the worksheet holds the text now
  Recovered,  // the worksheet could not take it; the recovery copy holds it
  Failed,     // neither could be written: only the caller still has the text
};

struct TSaveOutcome {
  TSaveResult Result = TSaveResult::Unchanged;
  std::string Problem;          // why the worksheet was not written
  std::string RecoveryPath;     // the copy that holds the text
  std::string RecoveryProblem;  // why not even the copy could be written
};

// No Qt: the window's saves and the save on the way out of exit() share it.
class TWorksheetSaver {
 public:
  TWorksheetSaver(std::string path, std::string recoveryFolder);

  // The worksheet as read at start-up: its line break and encoding are kept, its text counts as
  // saved. Without a call the file is taken to be missing, and the first save creates it.
  void SetLoaded(const TWorksheet& sheet);
  // A worksheet that could not be read is never written: the problem is given as the reason,
  // and a text other than an empty editor goes to the recovery copy.
  void SetUnreadable(std::string problem);

  // The encoding and line break of the saves from now on, as the user chose them: the next
  // save writes the text in that form even when it did not change.
  void SetFormat(TEncoding encoding, TLineBreak lineBreak);
  TEncoding Encoding() const { return FEncoding; }
  TLineBreak LineBreak() const { return FLineBreak; }

  // Lines are the editor's, UTF-8 without their breaks.
  TSaveOutcome Save(const std::vector<std::string>& lines);

  const std::string& Path() const { return FPath; }
  const std::string& RecoveryFolder() const { return FRecoveryFolder; }

 private:
  TSaveOutcome Recover(const std::vector<std::string>& lines, std::string problem);

  std::string FPath;
  std::string FRecoveryFolder;
  TLineBreak FLineBreak = TLineBreak::CrLf;
  TEncoding FEncoding = TEncoding::Cp932;
  std::optional<std::string> FUnreadable;  // the reason the worksheet is never written
  std::optional<std::string> FSavedBytes;  // what the file holds as far as this run knows
  std::string FRecoveryPath;               // this run's copy, rewritten by later failures
  std::string FRecoveryBytes;
};

}  // namespace tallybook
