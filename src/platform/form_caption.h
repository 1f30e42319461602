// SPDX-License-Identifier: MIT
// Window captions that carry the program's title and version.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

// The title a window toolkit derives from the executable: its file name without the folder and
// without everything from the first dot, all but the first character lower-cased (ASCII). The
// folder ends at the last "/" (on Windows also "\" or ":").
// "/opt/x/TallyBook.bin.x" gives "Tallybook".
std::string ApplicationTitle(std::string_view exePath);

// The executable's title + " Ver." + version + " - " + the window's component name; "Ver."
// stays when the version is empty. ("/opt/Tallybook.exe", "0.8.9.29", "InfoForm") gives
// "Tallybook Ver.0.8.9.29 - InfoForm".
std::string FormCaption(std::string_view exePath, std::string_view fileVersion,
                        std::string_view componentName);

}  // namespace tallybook
