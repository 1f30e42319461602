// SPDX-License-Identifier: MIT
// TWindowKeys: the main window's keyboard paths: Ctrl+F and F3 into the search box, Esc back to
// the editor, F6 and Shift+F6 round editor, search box and pane, F10 and Alt+Down to the menu,
// and a lone Alt tap that leaves the focus where it is.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

class QLineEdit;
class QMainWindow;
class QMenu;
class QTabWidget;
class QWidget;

namespace tallybook {

class TWindowKeys : public QObject {
  Q_OBJECT

 public:
  // findNext searches for the search box's text from the caret on. Install after the window's
  // menu bar exists, so the Alt filter sees the keys before the menu bar does.
  TWindowKeys(QMainWindow* window, QWidget* editor, QLineEdit* search, QTabWidget* panes,
              QMenu* menu, std::function<void()> findNext);

  // The widget F6 moves to from the focused one, forward or back.
  QWidget* NextStop(QWidget* from, bool forward) const;

  // Esc in the search box runs this besides going back to the editor: the search box's Esc
  // shadows the window's own, and a running calculation must still stop.
  void SetSearchEscape(std::function<void()> escape) { searchEscape_ = std::move(escape); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Cycle(bool forward);
  void OpenMenu();

  QMainWindow* window_;
  QWidget* editor_;
  QLineEdit* search_;
  QTabWidget* panes_;
  QMenu* menu_;
  std::function<void()> findNext_;
  std::function<void()> searchEscape_;
};

}  // namespace tallybook
