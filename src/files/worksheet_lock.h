// SPDX-License-Identifier: MIT
// The lock that makes one notebook the owner of a worksheet. The notebook takes it with
// QLockFile; the batch calculator, which has no Qt, only asks whether someone holds it.
#pragma once

#include <string>

namespace tallybook {

// The lock beside the worksheet: "/home/u/tallybook.txt" -> "/home/u/.tallybook.txt.lock".
std::string WorksheetLockPath(const std::string& worksheetPath);

// True while a live process on this machine holds the lock file (QLockFile's format: the pid on
// the first line, the host name on the third). A missing, empty or stale lock is not held; a
// lock taken on another host counts as held, since its process cannot be checked from here.
bool IsWorksheetLockHeld(const std::string& lockPath);

}  // namespace tallybook
