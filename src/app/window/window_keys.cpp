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
      FWindow(window),
      FEditor(editor),
      FSearch(search),
      FPanes(panes),
      FMenu(menu),
      FFindNext(std::move(findNext)) {
  setObjectName(QStringLiteral("WindowKeys"));
  const Qt::ShortcutContext inWindow = Qt::WindowShortcut;
  AddShortcut(window, QKeySequence::Find, inWindow, [this] {
    FSearch->setFocus(Qt::ShortcutFocusReason);
    FSearch->selectAll();
  });
  AddShortcut(window, QKeySequence::FindNext, inWindow, [this] {
    FSearch->setFocus(Qt::ShortcutFocusReason);
    if (!FSearch->text().isEmpty()) FFindNext();
  });
  AddShortcut(search, Qt::Key_Escape, Qt::WidgetShortcut, [this] {
    if (FSearchEscape) FSearchEscape();
    FEditor->setFocus(Qt::ShortcutFocusReason);
  });
  AddShortcut(window, Qt::Key_F6, inWindow, [this] { Cycle(true); });
  AddShortcut(window, Qt::SHIFT | Qt::Key_F6, inWindow, [this] { Cycle(false); });
  AddShortcut(window, Qt::Key_F10, inWindow, [this] { OpenMenu(); });
  AddShortcut(window, Qt::ALT | Qt::Key_Down, inWindow, [this] { OpenMenu(); });
  window->installEventFilter(this);
}

QWidget* TWindowKeys::NextStop(QWidget* from, bool forward) const {
  QWidget* pane = FPanes->currentWidget();
  if (pane) {
    // The pane's text view, not the page that holds it.
    if (auto* view = pane->findChild<QPlainTextEdit*>()) pane = view;
  }
  const std::array<QWidget*, 3> stops{FEditor, FSearch, pane ? pane : FEditor};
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
  FWindow->menuBar()->setActiveAction(FMenu->menuAction());
  if (!FMenu->actions().isEmpty()) FMenu->setActiveAction(FMenu->actions().first());
}

// The menu bar takes a lone Alt tap as a request for its keyboard mode and then keeps the keys
// that follow; the notebook's users hold Alt to read its hint, so the tap never reaches it.
bool TWindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow && event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) &&
        (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
