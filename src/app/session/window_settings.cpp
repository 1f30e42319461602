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
    : QObject(window), window_(window), splitter_(splitter), tabs_(tabs) {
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
    window_->resize(size);
    window_->move(place);
  }
  if (settings.value(QStringLiteral("Maximized")).toBool()) {
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
  }
  splitterSizes_.clear();
  for (const QVariant& value : settings.value(QStringLiteral("Splitter")).toList()) {
    splitterSizes_ << value.toInt();
  }
  if (splitterSizes_.size() != splitter_->count()) splitterSizes_.clear();
  // The open tab by its page's name, so a tab added later moves no saved choice; an older
  // version's index is read until the next save replaces it.
  int tab = tabs_->currentIndex();
  const QString open = settings.value(QStringLiteral("OpenTab")).toString();
  if (!open.isEmpty()) {
    for (int i = 0; i < tabs_->count(); ++i) {
      if (tabs_->widget(i)->objectName() == open) tab = i;
    }
  } else {
    tab = settings.value(QStringLiteral("Tab"), tab).toInt();
  }
  if (tab >= 0 && tab < tabs_->count()) tabs_->setCurrentIndex(tab);
}

void TWindowSettings::Save() const {
  QSettings settings(FileName(), QSettings::IniFormat);
  settings.beginGroup(kGroup);
  const bool maximized = (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  settings.setValue(QStringLiteral("Maximized"), maximized);
  // A maximised window keeps the place and size it goes back to.
  if (!maximized) {
    settings.setValue(QStringLiteral("Position"), window_->pos());
    settings.setValue(QStringLiteral("Size"), window_->size());
  }
  QVariantList sizes;
  for (int size : splitter_->sizes()) sizes << size;
  settings.setValue(QStringLiteral("Splitter"), sizes);
  if (QWidget* page = tabs_->currentWidget()) {
    settings.setValue(QStringLiteral("OpenTab"), page->objectName());
  }
  settings.remove(QStringLiteral("Tab"));
}

void TWindowSettings::FitOnScreen() {
  if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // The frame is known once the window is shown; before that it is the client area alone.
  const QRect frame(window_->pos(), window_->frameGeometry().size());
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect fitted = FitInside(frame, screen->availableGeometry());
  if (fitted.size() != frame.size())
    window_->resize(window_->size() - (frame.size() - fitted.size()));
  if (fitted.topLeft() != frame.topLeft()) window_->move(fitted.topLeft());
}

bool TWindowSettings::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      FitOnScreen();
      // Sizes in pixels mean something only once the window has its size and layout.
      if (!splitterSizes_.isEmpty()) splitter_->setSizes(splitterSizes_);
    } else if (event->type() == QEvent::Close) {
      Save();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tallybook
