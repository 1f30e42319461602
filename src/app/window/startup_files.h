// SPDX-License-Identifier: MIT
// Reading the worksheet and the predefinitions when a window starts.
#pragma once

#include "app/session/file_locations.h"
#include "files/text_file.h"

namespace tallybook {

class TWorksheetEditor;
class TWorksheetSaver;

// Puts the worksheet into the editor and reads the predefinitions; a read-only window leaves a
// killed save's temporary files alone. False when a file could not be read, which is reported:
// the later start-up steps are left undone, and the saver never overwrites the unread text.
bool LoadStartupFiles(const TFileLocations& locations, bool readOnly, TWorksheetEditor& editor,
                      TWorksheetSaver& saver, TDefinitions& definitions);

}  // namespace tallybook
