// SPDX-License-Identifier: MIT
// TScrollOnGrow: when the editor grows, lines above scroll into the new room instead of empty
// space opening below the last line.
#pragma once

#include <QObject>

class QsciScintilla;

namespace tallybook {

// The first line to show after the view grows from oldVisible to newVisible lines: the empty
// space below the last line stays as it was, and line 0 stays the top-most.
int FirstLineAfterGrowth(int firstLine, int lineCount, int oldVisible, int newVisible);

class TScrollOnGrow : public QObject {
  Q_OBJECT

 public:
  explicit TScrollOnGrow(QsciScintilla* editor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QsciScintilla* editor_;
};

}  // namespace tallybook
