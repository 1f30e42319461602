// SPDX-License-Identifier: MIT
// Saving and restoring the main window's geometry and layout through QSettings.
#include "app/session/window_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <algorithm>

namespace tallybook {

namespace {

const QString kGroup = QStringLiteral("MainWindow");

}  // namespace

QRect FitInside(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  fitted.moveLeft(
      std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
  fitted.moveTop(
      std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
  return fitted;
}

TWindowSettings::TWindowSettings(QMainWindow* window, QSplitter* splitter, QTabWidget* tabs)
    : QObject(window), FWindow(window), FSplitter(splitter), FTabs(tabs) {
  setObjectName(QStringLiteral("WindowSettings"));
  Restore();
  FitOnScreen();
  window->installEventFilter(this);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &TWindowSettings::Save);
}

QString TWindowSettings::FileName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
  return folder + QStringLiteral("/tallybook/tallybook.conf");
}

void TWindowSettings::Restore() {
  QSettings settings(FileName(), QSettings::IniFormat);
  settings.beginGroup(kGroup);
  const QPoint place = settings.value(QStringLiteral("Position")).toPoint();
  const QSize size = settings.value(QStringLiteral("Size")).toSize();
  if (settings.contains(QStringLiteral("Position")) && size.isValid()) {
    FWindow->resize(size);
    FWindow->move(place);
  }
  if (settings.value(QStringLiteral("Maximized")).toBool()) {
    FWindow->setWindowState(FWindow->windowState() | Qt::WindowMaximized);
  }
  FSplitterSizes.clear();
  for (const QVariant& value : settings.value(QStringLiteral("Splitter")).toList()) {
    FSplitterSizes << value.toInt();
  }
  if (FSplitterSizes.size() != FSplitter->count()) FSplitterSizes.clear();
  // The open tab by its page's name, so a tab added later moves no saved choice; an older
  // version's index is read until the next save replaces it.
  int tab = FTabs->currentIndex();
  const QString open = settings.value(QStringLiteral("OpenTab")).toString();
  if (!open.isEmpty()) {
    for (int i = 0; i < FTabs->count(); ++i) {
      if (FTabs->widget(i)->objectName() == open) tab = i;
    }
  } else {
    tab = settings.value(QStringLiteral("Tab"), tab).toInt();
  }
  if (tab >= 0 && tab < FTabs->count()) FTabs->setCurrentIndex(tab);
}

void TWindowSettings::Save() const {
  QSettings settings(FileName(), QSettings::IniFormat);
  settings.beginGroup(kGroup);
  const bool maximized = (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  settings.setValue(QStringLiteral("Maximized"), maximized);
  // A maximised window keeps the place and size it goes back to.
  if (!maximized) {
    settings.setValue(QStringLiteral("Position"), FWindow->pos());
    settings.setValue(QStringLiteral("Size"), FWindow->size());
  }
  QVariantList sizes;
  for (int size : FSplitter->sizes()) sizes << size;
  settings.setValue(QStringLiteral("Splitter"), sizes);
  if (QWidget* page = FTabs->currentWidget()) {
    settings.setValue(QStringLiteral("OpenTab"), page->objectName());
  }
  settings.remove(QStringLiteral("Tab"));
}

void TWindowSettings::FitOnScreen() {
  if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // The frame is known once the window is shown; before that it is the client area alone.
  const QRect frame(FWindow->pos(), FWindow->frameGeometry().size());
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect fitted = FitInside(frame, screen->availableGeometry());
  if (fitted.size() != frame.size())
    FWindow->resize(FWindow->size() - (frame.size() - fitted.size()));
  if (fitted.topLeft() != frame.topLeft()) FWindow->move(fitted.topLeft());
}

bool TWindowSettings::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow) {
    if (event->type() == QEvent::Show && !FShown) {
      FShown = true;
      FitOnScreen();
      // Sizes in pixels mean something only once the window has its size and layout.
      if (!FSplitterSizes.isEmpty()) FSplitter->setSizes(FSplitterSizes);
    } else if (event->type() == QEvent::Close) {
      Save();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
