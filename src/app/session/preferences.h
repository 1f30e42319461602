// SPDX-License-Identifier: MIT
// Every delay and limit of the window in one place: its default, its range and, where a user
// may change it, the key under which the settings file holds it.
#pragma once

#include <cstddef>

class QSettings;

namespace tallybook {

// A key of nullptr marks a value fixed in the program; ReadPreference then gives the default.
struct TPreference {
  const char* Key;
  int Default;
  int Min;
  int Max;
};

// The longest an edit waits to be saved, also while typing goes on.
inline constexpr TPreference kAutosaveDelay{"Preferences/AutosaveDelayMs", 2000, 100, 600000};
// How long after the last key the preview calculates the caret's line.
inline constexpr TPreference kPreviewDelay{"Preferences/PreviewDelayMs", 150, 0, 10000};
// How many characters of a name open the completion list.
inline constexpr TPreference kCompletionThreshold{"Preferences/CompletionThreshold", 2, 1, 20};
// 1: a window calculates its worksheet's lines once after loading, writing nothing, so their
// variables and functions exist; 0: the lines wait for Enter, as in the classic start.
inline constexpr TPreference kCalculateAtStart{"Preferences/CalculateAtStart", 1, 0, 1};

// The view menu's switches, 1 on and 0 off: the preview, completion and call tips, and the marks
// with the hover tips.
inline constexpr TPreference kPreviewOn{"Preferences/Preview", 1, 0, 1};
inline constexpr TPreference kCompletionOn{"Preferences/Completion", 1, 0, 1};
inline constexpr TPreference kNotesOn{"Preferences/Notes", 1, 0, 1};
// The form of a worksheet that did not exist: 0 Shift-JIS (CP932) or 1 UTF-8, and 0 CR LF or
// 1 LF.
inline constexpr TPreference kNewEncoding{"Preferences/NewWorksheetEncoding", 0, 0, 1};
inline constexpr TPreference kNewLineBreak{"Preferences/NewWorksheetLineBreak", 0, 0, 1};
// The worksheet's font as QFont::toString() gives it; empty for the window's own.
inline constexpr const char* kFontKey = "Preferences/Font";

// A calculation that ends within the first delay is waited for and shows nothing; one that runs
// past the second shows its progress and a busy cursor until it ends.
inline constexpr TPreference kQuietCalc{nullptr, 50, 50, 50};
inline constexpr TPreference kCalcProgressDelay{nullptr, 500, 500, 500};
// How long an exit waits for a stopped calculation to end before leaving the text as it stands.
inline constexpr TPreference kExitStopWait{nullptr, 400, 400, 400};
// A pane shows at most this many bytes of a line, then "…": its text view lays out a whole line
// at some 35 bytes a character, which would make a pasted 100 MB line cost gigabytes.
inline constexpr TPreference kPaneLine{nullptr, 64 * 1024, 64 * 1024, 64 * 1024};
// How long a change that another program made to the worksheet may settle before it is read.
inline constexpr TPreference kDiskSettle{nullptr, 300, 300, 300};
// The most characters of an answer or value the preview and the tips show.
inline constexpr TPreference kShownText{nullptr, 1000, 1000, 1000};
// Freed memory is given back this long after the loading or a job of at least the lines below
// (giving it back takes some milliseconds at 100,000 lines); at once, a job soon after would
// fault the pages in anew (some 25 ms at 100,000 lines).
inline constexpr TPreference kReleaseDelay{nullptr, 5000, 5000, 5000};
inline constexpr TPreference kReleaseLines{nullptr, 10000, 10000, 10000};

inline constexpr int kAutosaveDelayMs = kAutosaveDelay.Default;
inline constexpr int kPreviewDelayMs = kPreviewDelay.Default;
inline constexpr int kQuietCalcMs = kQuietCalc.Default;
inline constexpr int kCalcProgressDelayMs = kCalcProgressDelay.Default;
inline constexpr int kExitStopWaitMs = kExitStopWait.Default;
inline constexpr std::size_t kPaneLineBytes = kPaneLine.Default;
inline constexpr int kShownChars = kShownText.Default;
inline constexpr int kDiskSettleMs = kDiskSettle.Default;
inline constexpr int kReleaseDelayMs = kReleaseDelay.Default;
inline constexpr std::size_t kReleaseMemoryLines = kReleaseLines.Default;

// The value the settings hold under the preference's key, kept inside its range; the default
// where the key is absent, not a whole number, or the value is fixed.
int ReadPreference(const TPreference& preference, const QSettings& settings);
// The same from the user's settings file (TWindowSettings::FileName()).
int ReadPreference(const TPreference& preference);
// Writes the value, kept inside the range, into the user's settings file.
void WritePreference(const TPreference& preference, int value);
// Every key a user may set taken out of the settings file, so the defaults hold again.
void ResetPreferences();

}  // namespace tallybook
