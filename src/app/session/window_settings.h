// SPDX-License-Identifier: MIT
// TWindowSettings: the main window's place and size, its splitter and its active tab (by its
// page's object name), kept in the user's XDG config folder and restored at the next start,
// always fully on screen.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QMainWindow;
class QSplitter;
class QTabWidget;

namespace tallybook {

// frame moved, and shrunk where it is larger, so that it lies fully inside available.
QRect FitInside(const QRect& frame, const QRect& available);

class TWindowSettings : public QObject {
  Q_OBJECT

 public:
  // Restores what the last run saved, or keeps the window's designed place and size; either is
  // then fitted into the screen's available area. Saves when the window closes or the
  // application quits.
  TWindowSettings(QMainWindow* window, QSplitter* splitter, QTabWidget* tabs);

  // ~/.config/tallybook/tallybook.conf, or under $XDG_CONFIG_HOME.
  static QString FileName();
  void Save() const;
  // Moves the window fully inside the available area of the screen it is mostly on.
  void FitOnScreen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restore();

  QMainWindow* window_;
  QSplitter* splitter_;
  QTabWidget* tabs_;
  bool shown_ = false;
  QList<int> splitterSizes_;  // restored, applied when the window is first shown
};

}  // namespace tallybook
