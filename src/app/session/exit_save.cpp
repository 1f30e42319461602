// SPDX-License-Identifier: MIT
// An atexit handler over the window's saver: it reads the editor's buffer, which still lives
// while exit() runs, and saves with the Qt-free files library.
#include "app/session/exit_save.h"

#include <cstdio>
#include <cstdlib>

#include "app/editor/worksheet_editor.h"
#include "app/session/calc_worker.h"
#include "files/worksheet_saver.h"

namespace tallybook {

namespace {

struct TArmed {
  TWorksheetSaver* Saver = nullptr;
  const TWorksheetEditor* Editor = nullptr;
  TCalcWorker* Worker = nullptr;
};

// Plain data, so nothing of it is destroyed before the handler runs.
TArmed gArmed;

extern "C" void SaveOnExit() {
  const TArmed armed = gArmed;
  gArmed = {};
  if (armed.Saver == nullptr) return;
  // exit() destroys the engine's static objects next: the calculation must be over by then.
  armed.Worker->StopAndWait();
  const TSaveOutcome outcome = armed.Saver->Save(armed.Editor->Lines());
  switch (outcome.Result) {
    case TSaveResult::Unchanged:
      break;
    case TSaveResult::Saved:
      std::fprintf(stderr, "tallybook: saved %s on the way out\n", armed.Saver->Path().c_str());
      break;
    case TSaveResult::Recovered:
      std::fprintf(stderr, "tallybook: %s\ntallybook: the text is in %s\n", outcome.Problem.c_str(),
                   outcome.RecoveryPath.c_str());
      break;
    case TSaveResult::Failed:
      std::fprintf(stderr, "tallybook: %s\ntallybook: no recovery copy either: %s\n",
                   outcome.Problem.c_str(), outcome.RecoveryProblem.c_str());
      break;
  }
}

}  // namespace

void ArmExitSave(TWorksheetSaver& saver, const TWorksheetEditor& editor, TCalcWorker& worker) {
  static const bool registered = std::atexit(SaveOnExit) == 0;
  if (!registered) return;
  gArmed = {&saver, &editor, &worker};
}

void DisarmExitSave() {
  gArmed = {};
}

}  // namespace tallybook
