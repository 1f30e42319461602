// SPDX-License-Identifier: MIT
// The Qt side of the shell helpers: the desktop opener, the file manager's D-Bus call, screens.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QUrl>
#include <string>

#include "platform/shell.h"

namespace tallybook {

namespace {

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void ShellOpen(const std::string& fileName, const std::string& parameters) {
  try {
    if (fileName.empty()) return;
    if (!parameters.empty() && !HasUrlScheme(fileName)) {
      QProcess::startDetached(QString::fromStdString(fileName),
                              QProcess::splitCommand(QString::fromStdString(parameters)),
                              QString::fromStdString(ShellWorkingDirectory(fileName)));
      return;
    }
    // The opener needs the platform integration that only a GUI application provides.
    if (!HaveGuiApplication()) return;
    const std::string target = ShellOpenTarget(fileName, CurrentDirectory());
    QDesktopServices::openUrl(QUrl(QString::fromStdString(target), QUrl::TolerantMode));
  } catch (...) {
  }
}

void ShowFileProperties(const std::string& fileName) {
  try {
    if (fileName.empty() || QCoreApplication::instance() == nullptr) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const std::string path =
        fileName.front() == '/' ? fileName : CurrentDirectory() + "/" + fileName;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QString::fromStdString(FileUri(path))} << QString();
    // Sent without waiting for a reply, so a missing or slow file manager never blocks the window.
    bus.send(call);
  } catch (...) {
  }
}

TRect WorkArea() {
  if (!HaveGuiApplication()) return {};
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  return {area.x(), area.y(), area.x() + area.width(), area.y() + area.height()};
}

}  // namespace tallybook
