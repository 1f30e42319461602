// SPDX-License-Identifier: MIT
// Launchers that start a program with the argument "/starup": freedesktop .desktop files, and
// shell links (.lnk) on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tallybook {

// A string value of a desktop entry: "\" "\n" "\t" "\r" escaped, and a blank as "\s" where a
// reader would trim it (first or last character).
std::string EscapeDesktopString(std::string_view value);

// One Exec argument: in double quotes with "\"", "`", "$" and "\" backslash-escaped, "%" as "%%",
// then escaped as a string value: `/a b/x` gives `"/a b/x"`, `/a\b` gives `"/a\\\\b"`.
std::string QuoteExecArgument(std::string_view argument);

// "<folder>/<linkName>.desktop", one trailing "/" of the folder dropped.
std::string ShortcutFileName(std::string_view folder, std::string_view linkName);

// The target's folder without its final "/", except that the root keeps it; "" for a bare name.
std::string ShortcutWorkingDirectory(std::string_view target);

// The launcher's text: [Desktop Entry], Type=Application, Name, Exec (target, "/starup") and Path.
std::string DesktopEntryText(std::string_view target, std::string_view linkName);

// "<folder>\<linkName>.lnk", one trailing "\" of the folder dropped.
std::string LnkFileName(std::string_view folder, std::string_view linkName);

// The target's path part (up to its last "\" or ":") without its final "\", except that a drive
// root keeps it: "C:\Tools\a.exe" gives "C:\Tools", "C:\a.exe" gives "C:\"; "" for a bare name.
std::string LnkWorkingDirectory(std::string_view target);

// The text of a failed COM result: the system's message, or "OLE エラー %.8x" without one.
std::string ComErrorText(std::uint32_t result, std::string_view systemMessage);

// Writes the launcher into the folder; raises std::system_error with the system's message when the
// file cannot be written (an empty folder counts as a missing one). On Windows a shell link, and
// std::runtime_error with ComErrorText of the failed COM result.
void CreateShortcut(const std::string& target, const std::string& folder,
                    const std::string& linkName);

}  // namespace tallybook
