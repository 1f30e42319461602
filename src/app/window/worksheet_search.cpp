// SPDX-License-Identifier: MIT
// The search over the worksheet's lines.
#include "app/window/worksheet_search.h"

#include <QRegularExpression>
#include <QStringView>
#include <algorithm>

namespace tallybook {

// Each line on its own, from the caret on, so "^" and "$" are the line's ends and no match
// takes in a line break. Scintilla counts UTF-8 bytes, QString UTF-16 units.
// The lines are read one at a time from the caret's, rather than the whole text first, so a
// match near the caret costs the same in any size of worksheet.
TWorksheetSearch::TResult TWorksheetSearch::Find(const QString& text, int lineCount, int caretLine,
                                                 int caretByte, const TLineText& lineText) {
  TResult result;
  if (text.isEmpty()) return result;
  const QRegularExpression pattern(text, QRegularExpression::CaseInsensitiveOption);
  if (!pattern.isValid()) {
    result.Error = pattern.errorString();
    return result;
  }
  int fromByte = caretByte;
  for (int i = caretLine; i < lineCount; ++i, fromByte = 0) {
    const std::string bytes = lineText(i);
    const QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const qsizetype from =
        QString::fromUtf8(bytes.data(), std::min<qsizetype>(fromByte, bytes.size())).size();
    QRegularExpressionMatch match = pattern.match(line, from);
    // An empty match at the caret would stop every later search there: look one character
    // further, both halves of a UTF-16 pair, since an offset between them matches nothing.
    if (i == caretLine && match.hasMatch() && match.capturedLength() == 0 &&
        match.capturedStart() == from) {
      if (from >= line.size()) continue;
      const bool pair = line.at(from).isHighSurrogate() && from + 1 < line.size() &&
                        line.at(from + 1).isLowSurrogate();
      match = pattern.match(line, from + (pair ? 2 : 1));
    }
    if (!match.hasMatch()) continue;
    const QStringView view(line);
    const int start =
        fromByte + static_cast<int>(view.mid(from, match.capturedStart() - from).toUtf8().size());
    const int end = start + static_cast<int>(match.capturedView().toUtf8().size());
    result.Match = TSearchMatch{i, start, end};
    return result;
  }
  return result;
}

}  // namespace tallybook
