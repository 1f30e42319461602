// SPDX-License-Identifier: MIT
// The save on the way out of exit(): Qt ends the process so when the X server or the Wayland
// compositor goes away, with the window and its editor still alive but never destroyed.
#pragma once

namespace tallybook {

class TCalcWorker;
class TWorksheetEditor;
class TWorksheetSaver;

// From now on an exit() stops the worker's calculation, then saves the editor's text through the
// saver, once, and reports the outcome on stderr. One worksheet is armed at a time; arming again
// replaces it.
void ArmExitSave(TWorksheetSaver& saver, const TWorksheetEditor& editor, TCalcWorker& worker);
// The window goes (and saved on its own way out): exit() saves nothing.
void DisarmExitSave();

}  // namespace tallybook
