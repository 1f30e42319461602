// SPDX-License-Identifier: MIT
// Opening another worksheet: a notebook of its own, started on that file.
#pragma once

#include <QString>
#include <functional>

namespace tallybook {

using TWorksheetLauncher = std::function<bool(const QString& file)>;

// Starts "tallybook -- FILE" from the running executable, detached and without a shell, so no
// file name is ever read as an option or a command; false when it could not be started.
bool OpenWorksheetWindow(const QString& file);

// Replaces the start (an empty launcher restores it); returns the previous launcher.
TWorksheetLauncher SetWorksheetLauncher(TWorksheetLauncher launcher);

}  // namespace tallybook
