// SPDX-License-Identifier: MIT
// The worksheets opened last, newest first, kept in the settings file that every window shares.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace tallybook {

inline constexpr int kRecentFilesMax = 8;

// path first, an equal entry (after cleaning) dropped, at most kRecentFilesMax kept.
QStringList WithRecentFile(const QStringList& files, const QString& path);

// The list, without empty entries; from the user's settings when none are given.
QStringList RecentFiles(const QSettings& settings);
QStringList RecentFiles();
void RememberRecentFile(QSettings& settings, const QString& path);
void RememberRecentFile(const QString& path);

}  // namespace tallybook
