// SPDX-License-Identifier: MIT
// The main window's shortcuts and its filter of lone Alt taps.
#include "app/window/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <array>

namespace tallybook {

namespace {

QShortcut* AddShortcut(QWidget* owner, const QKeySequence& keys, Qt::ShortcutContext context,
                       std::function<void()> action) {
  auto* shortcut = new QShortcut(keys, owner);
  shortcut->setContext(context);
  QObject::connect(shortcut, &QShortcut::activated, owner, std::move(action));
  return shortcut;
}

}  // namespace

TWindowKeys::TWindowKeys(QMainWindow* window, QWidget* editor, QLineEdit* search, QTabWidget* panes,
                         QMenu* menu, std::function<void()> findNext)
    : QObject(window),
      window_(window),
      editor_(editor),
      search_(search),
      panes_(panes),
      menu_(menu),
      findNext_(std::move(findNext)) {
  setObjectName(QStringLiteral("WindowKeys"));
  const Qt::ShortcutContext inWindow = Qt::WindowShortcut;
  AddShortcut(window, QKeySequence::Find, inWindow, [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
  });
  AddShortcut(window, QKeySequence::FindNext, inWindow, [this] {
    search_->setFocus(Qt::ShortcutFocusReason);
    if (!search_->text().isEmpty()) findNext_();
  });
  AddShortcut(search, Qt::Key_Escape, Qt::WidgetShortcut, [this] {
    if (searchEscape_) searchEscape_();
    editor_->setFocus(Qt::ShortcutFocusReason);
  });
  AddShortcut(window, Qt::Key_F6, inWindow, [this] { Cycle(true); });
  AddShortcut(window, Qt::SHIFT | Qt::Key_F6, inWindow, [this] { Cycle(false); });
  AddShortcut(window, Qt::Key_F10, inWindow, [this] { OpenMenu(); });
  AddShortcut(window, Qt::ALT | Qt::Key_Down, inWindow, [this] { OpenMenu(); });
  window->installEventFilter(this);
}

QWidget* TWindowKeys::NextStop(QWidget* from, bool forward) const {
  QWidget* pane = panes_->currentWidget();
  if (pane) {
    // The pane's text view, not the page that holds it.
    if (auto* view = pane->findChild<QPlainTextEdit*>()) pane = view;
  }
  const std::array<QWidget*, 3> stops{editor_, search_, pane ? pane : editor_};
  int at = 0;
  for (int i = 0; i < 3; ++i) {
    if (from && (from == stops[i] || stops[i]->isAncestorOf(from))) at = i;
  }
  return stops[(at + (forward ? 1 : 2)) % 3];
}

void TWindowKeys::Cycle(bool forward) {
  NextStop(QApplication::focusWidget(), forward)->setFocus(Qt::ShortcutFocusReason);
}

void TWindowKeys::OpenMenu() {
  // Opened from the keyboard, the menu's first item is the active one, so Enter takes it.
  window_->menuBar()->setActiveAction(menu_->menuAction());
  if (!menu_->actions().isEmpty()) menu_->setActiveAction(menu_->actions().first());
}

// The menu bar takes a lone Alt tap as a request for its keyboard mode and then keeps the keys
// that follow; the notebook's users hold Alt to read its hint, so the tap never reaches it.
bool TWindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) &&
        (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
