// SPDX-License-Identifier: MIT
// An atexit handler over the window's saver: it reads the editor's buffer, which still lives
// while exit() runs, and saves with the Qt-free files library.
#include "app/session/exit_save.h"

#include <unistd.h>

#include <cstdlib>

#include "files/fd_io.h"
#include "files/worksheet_saver.h"

namespace tallybook {

namespace {

struct TArmed {
  TWorksheetSaver* Saver = nullptr;
  const TExitLines* Lines = nullptr;
};

// Plain data, so nothing of it is destroyed before the handler runs.
TArmed gArmed;
bool gExitSaveFailed = false;

extern "C" void SaveOnExit() {
  const TArmed armed = gArmed;
  gArmed = {};
  if (armed.Saver == nullptr) return;
  // The lines stop the calculation first: exit() destroys the engine's static objects next.
  const std::vector<std::string> lines = (*armed.Lines)();
  ReportExitSave(*armed.Saver, armed.Saver->Save(lines), lines);
}

}  // namespace

void ArmExitSave(TWorksheetSaver& saver, const TExitLines& lines) {
  static const bool registered = std::atexit(SaveOnExit) == 0;
  if (!registered) return;
  gArmed = {&saver, &lines};
}

void DisarmExitSave() {
  gArmed = {};
}

void ReportExitSave(const TWorksheetSaver& saver, const TSaveOutcome& outcome,
                    const std::vector<std::string>& lines) {
  if (outcome.Result == TSaveResult::Failed ||
      (outcome.Result == TSaveResult::Conflict && outcome.RecoveryPath.empty())) {
    gExitSaveFailed = true;
  }
  [[maybe_unused]] const int error =
      WriteAll(STDERR_FILENO, ExitReport(saver.Path(), outcome, lines));
}

int ExitStatus(int status) {
  return gExitSaveFailed && status == 0 ? 1 : status;
}

}  // namespace tallybook
