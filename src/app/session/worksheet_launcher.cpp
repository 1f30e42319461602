// SPDX-License-Identifier: MIT
// Starting a notebook on another worksheet.
#include "app/session/worksheet_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <utility>

#include "platform/version_info.h"

namespace tallybook {

namespace {

TWorksheetLauncher& Launcher() {
  static TWorksheetLauncher launcher;
  return launcher;
}

}  // namespace

bool OpenWorksheetWindow(const QString& file) {
  // An empty std::function tests false, so without a replacement the real process is started.
  if (Launcher()) return Launcher()(file);
  QString program = QString::fromStdString(ExecutablePath());
  if (program.isEmpty()) program = QCoreApplication::applicationFilePath();
  // The result tells only whether the process started, not whether it could open the file; being
  // detached, it outlives this one.
  return QProcess::startDetached(program, {QStringLiteral("--"), file});
}

TWorksheetLauncher SetWorksheetLauncher(TWorksheetLauncher launcher) {
  return std::exchange(Launcher(), std::move(launcher));
}

}  // namespace tallybook
