// SPDX-License-Identifier: MIT
// Keeping the editor's view filled when it grows.
#include "app/scroll_on_grow.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace tallybook {

int FirstLineAfterGrowth(int firstLine, int lineCount, int oldVisible, int newVisible) {
  if (newVisible <= oldVisible) return firstLine;
  // Only a view that already reaches past the last line opens new empty room below it.
  const int emptyBefore = firstLine + oldVisible - lineCount;
  if (emptyBefore < 0) return firstLine;
  return std::max(0, firstLine - (newVisible - oldVisible));
}

TScrollOnGrow::TScrollOnGrow(QsciScintilla* editor) : QObject(editor), FEditor(editor) {
  setObjectName(QStringLiteral("ScrollOnGrow"));
  editor->viewport()->installEventFilter(this);
}

// The viewport's resize reaches Scintilla after this filter, so the old line count on screen is
// still Scintilla's; the new one is read once it has taken the new size.
bool TScrollOnGrow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == FEditor->viewport()) {
    const int oldVisible =
        static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    const int first = FEditor->firstVisibleLine();
    QTimer::singleShot(0, this, [this, oldVisible, first] {
      const int newVisible =
          static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
      if (FEditor->firstVisibleLine() != first) return;  // scrolled meanwhile
      const int target = FirstLineAfterGrowth(first, FEditor->lines(), oldVisible, newVisible);
      if (target != first) FEditor->setFirstVisibleLine(target);
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
