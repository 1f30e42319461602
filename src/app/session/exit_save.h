// SPDX-License-Identifier: MIT
// The save on the way out of exit(): Qt ends the process so when the X server or the Wayland
// compositor goes away, with the window and its editor still alive but never destroyed.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tallybook {

class TWorksheetSaver;
struct TSaveOutcome;

// The text an exit saves: the editor's lines with the answers of a calculation it stopped.
using TExitLines = std::function<std::vector<std::string>()>;

// From now on an exit() saves the lines through the saver, once, and reports the outcome on
// stderr. Both must outlive the program's exit. One worksheet is armed at a time; arming again
// replaces it.
void ArmExitSave(TWorksheetSaver& saver, const TExitLines& lines);
// The window goes (and saved on its own way out): exit() saves nothing.
void DisarmExitSave();

// Tells a save on the way out on stderr, the text itself when nothing else holds it, and
// remembers whether the worksheet and the recovery folder both failed.
void ReportExitSave(const TWorksheetSaver& saver, const TSaveOutcome& outcome,
                    const std::vector<std::string>& lines);
// The exit status to end with: status, or 1 when an exit save left the text in neither the
// worksheet nor the recovery folder.
int ExitStatus(int status);

}  // namespace tallybook
