// SPDX-License-Identifier: MIT
// Opening files and addresses with the desktop's handler, file properties, window placement.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Right and bottom are exclusive, as in a Windows RECT: width = Right - Left.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// Opens a file, folder, web or mail address with the desktop's default handler; with non-empty
// parameters a local program is started with them in its own folder. Never reports a failure.
void ShellOpen(const std::string& fileName, const std::string& parameters = {});

// Asks the file manager over the session bus to show the file's properties; returns at once and
// does nothing when no file manager answers.
void ShowFileProperties(const std::string& fileName);

// True for an address with a scheme ("https:", "MailTo:", "file:"): letters first, then letters,
// digits, "+", "-" or "." up to a colon, at least two characters so no path is mistaken for one.
bool HasUrlScheme(std::string_view fileName);

// The text handed to the opener: an address with its scheme lower-cased, or a local path as a
// file URI made absolute against currentDir.
std::string ShellOpenTarget(std::string_view fileName, std::string_view currentDir);

// The folder a started program runs in: the path up to and including its last "/"; empty for a
// bare name or an address.
std::string ShellWorkingDirectory(std::string_view fileName);

// The working folder ShellExecute gets on Windows: everything up to and including the last "\" or
// ":" ("C:\Tools\a.txt" gives "C:\Tools\", "https://x" gives "https:"); empty for a bare name.
std::string ShellExecuteDirectory(std::string_view fileName);

// The file URI of an absolute path, as QUrl::fromLocalFile encodes it: "/a b/x#1" gives
// "file:///a%20b/x%231". A leading "//" counts as "/".
std::string FileUri(std::string_view absolutePath);

// The top-left corner that centres a form on the work area, origin included:
// (left + (right - left - width) / 2, top + (bottom - top - height) / 2), dividing toward zero.
TPoint CenterOnWorkArea(TRect workArea, int formWidth, int formHeight);

// The primary screen's available geometry; all zero without a screen.
TRect WorkArea();

// CenterOnWorkArea over WorkArea(), for a window of the given size.
TPoint CenterOnWorkArea(int formWidth, int formHeight);

}  // namespace tallybook
