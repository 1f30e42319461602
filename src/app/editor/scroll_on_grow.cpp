// SPDX-License-Identifier: MIT
// Keeping the editor's view filled when it grows.
#include "app/editor/scroll_on_grow.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QResizeEvent>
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

TScrollOnGrow::TScrollOnGrow(QsciScintilla* editor) : QObject(editor), editor_(editor) {
  setObjectName(QStringLiteral("ScrollOnGrow"));
  editor->viewport()->installEventFilter(this);
}

// Scintilla may learn the new size before or after this filter sees the viewport's resize, so
// both line counts come from the event's sizes; the scroll waits until Scintilla has settled.
bool TScrollOnGrow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == editor_->viewport()) {
    const auto* resize = static_cast<const QResizeEvent*>(event);
    const int lineHeight =
        static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    if (lineHeight <= 0 || !resize->oldSize().isValid()) return false;
    const int oldVisible = resize->oldSize().height() / lineHeight;
    const int newVisible = resize->size().height() / lineHeight;
    const int first = editor_->firstVisibleLine();
    const int target = FirstLineAfterGrowth(first, editor_->lines(), oldVisible, newVisible);
    if (target == first) return false;
    QTimer::singleShot(0, this, [this, target] { editor_->setFirstVisibleLine(target); });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
