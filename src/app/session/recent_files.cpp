// SPDX-License-Identifier: MIT
// The recent worksheets under one key of the settings file.
#include "app/session/recent_files.h"

#include <QDir>
#include <QSettings>

#include "app/session/window_settings.h"

namespace tallybook {

namespace {

constexpr const char* kRecentFilesKey = "RecentFiles";

}  // namespace

QStringList WithRecentFile(const QStringList& files, const QString& path) {
  const QString cleaned = QDir::cleanPath(path);
  QStringList recent{cleaned};
  for (const QString& file : files) {
    // Tested before each append, so path itself counts towards the limit: with eight other entries
    // stored, the last of them falls out; if path was already among the eight, all eight stay.
    if (recent.size() == kRecentFilesMax) break;
    // Entries are compared cleaned but kept as they were stored, so "/w/a/../b.txt" gives way to a
    // new "/w/b.txt".
    if (!file.isEmpty() && QDir::cleanPath(file) != cleaned) recent << file;
  }
  return recent;
}

QStringList RecentFiles(const QSettings& settings) {
  QStringList files = settings.value(QLatin1String(kRecentFilesKey)).toStringList();
  // Empty entries go before the cut, otherwise they would use up places among the kRecentFilesMax
  // that are returned.
  files.removeAll(QString());
  return files.mid(0, kRecentFilesMax);
}

QStringList RecentFiles() {
  const QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  return RecentFiles(settings);
}

void RememberRecentFile(QSettings& settings, const QString& path) {
  settings.setValue(QLatin1String(kRecentFilesKey), WithRecentFile(RecentFiles(settings), path));
}

void RememberRecentFile(const QString& path) {
  QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  RememberRecentFile(settings, path);
}

}  // namespace tallybook
