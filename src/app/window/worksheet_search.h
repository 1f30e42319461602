// SPDX-License-Identifier: MIT
// TWorksheetSearch: the search box's regular expression over the worksheet's lines, from the
// caret on. It reads lines through a function, so it runs without a window or an editor.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace tallybook {

// A match in one line, in UTF-8 bytes from the line's start.
struct TSearchMatch {
  int Line = 0;
  int StartByte = 0;
  int EndByte = 0;
  bool operator==(const TSearchMatch&) const = default;
};

class TWorksheetSearch {
 public:
  using TLineText = std::function<std::string(int line)>;

  struct TResult {
    std::optional<TSearchMatch> Match;
    QString Error;  // the pattern's error, when it is no valid expression
  };

  // Looks for text, case-insensitively, in lines caretLine to lineCount - 1, starting at
  // caretByte of the caret's line. An empty text finds nothing.
  static TResult Find(const QString& text, int lineCount, int caretLine, int caretByte,
                      const TLineText& lineText);
};

}  // namespace tallybook
