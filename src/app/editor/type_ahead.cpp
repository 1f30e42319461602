// SPDX-License-Identifier: MIT
// Type-ahead: events are cloned when kept and sent to the editor, through its filters, when
// released.
#include "app/editor/type_ahead.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <utility>

namespace tallybook {

namespace {

// A lone modifier types nothing; its press only shows a hint.
bool TypesSomething(const QEvent& event) {
  if (event.type() == QEvent::InputMethod) {
    return !static_cast<const QInputMethodEvent&>(event).commitString().isEmpty();
  }
  if (event.type() != QEvent::KeyPress) return false;
  switch (static_cast<const QKeyEvent&>(event).key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
      return false;
    default:
      return true;
  }
}

}  // namespace

QString TypeAheadStatusText(int count) {
  return QCoreApplication::translate("tallybook::TTypeAhead", "入力 %1 件は計算の後に反映")
      .arg(count);
}

TTypeAhead::TTypeAhead(QWidget* editor, std::function<bool()> busy, QLabel* status)
    : QObject(editor), editor_(editor), busy_(std::move(busy)), status_(status) {
  setObjectName(QStringLiteral("TypeAhead"));
  ShowWaiting();
}

TTypeAhead::~TTypeAhead() = default;

bool TTypeAhead::Keep(const QEvent& event) {
  if (releasing_ || !TypesSomething(event)) return false;
  if (kept_.empty() && !busy_()) return false;
  kept_.emplace_back(event.clone());
  ShowWaiting();
  return true;
}

void TTypeAhead::Release() {
  // An Enter handed over may end its calculation at once, which releases again from within.
  if (releasing_) return;
  releasing_ = true;
  while (!kept_.empty() && !busy_()) {
    const std::unique_ptr<QEvent> event = std::move(kept_.front());
    kept_.pop_front();
    QCoreApplication::sendEvent(editor_, event.get());
  }
  releasing_ = false;
  ShowWaiting();
}

void TTypeAhead::ShowWaiting() {
  if (status_ != nullptr) {
    status_->setText(kept_.empty() ? QString() : TypeAheadStatusText(Waiting()));
    status_->setVisible(!kept_.empty());
  }
  emit WaitingChanged(Waiting());
}

}  // namespace tallybook
