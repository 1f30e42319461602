// SPDX-License-Identifier: MIT
// The worksheet and predefinitions paths derived from the executable's path.
#include "app/session/file_locations.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/version_info.h"

namespace tallybook {

QString ReplaceExtension(const QString& path, const QString& extension) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot > slash) return path.left(dot) + extension;
  return path + extension;
}

TFileLocations ResolveFileLocations(const QString& exePath, const QString& dataFolder,
                                    bool exeFolderWritable, bool textBesideExe, bool defBesideExe) {
  TFileLocations locations;
  locations.RecoveryFolder = dataFolder;
  locations.TextFileName = ReplaceExtension(exePath, QStringLiteral(".txt"));
  locations.DefFileName = ReplaceExtension(exePath, QStringLiteral(".def"));
  locations.Portable = exeFolderWritable && (textBesideExe || defBesideExe);
  if (locations.Portable) return locations;
  const QString baseName = QFileInfo(exePath).fileName();
  const QString inData = QDir(dataFolder).filePath(baseName);
  locations.TextFileName = ReplaceExtension(inData, QStringLiteral(".txt"));
  if (!defBesideExe) locations.DefFileName = ReplaceExtension(inData, QStringLiteral(".def"));
  return locations;
}

TFileLocations DefaultFileLocations() {
#ifdef _WIN32
  const QString exePath = QDir::fromNativeSeparators(QString::fromStdString(ExecutablePath()));
  // The user's roaming application data, which follows the user from machine to machine.
  QString dataFolder = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
  dataFolder = dataFolder.isEmpty() ? QDir::homePath() : dataFolder + QStringLiteral("/Tallybook");
  const QString exeFolder = QFileInfo(exePath).absolutePath();
  // The folder's access rules, not its read-only flag, decide: a file made there tells.
  QTemporaryFile probe(exeFolder + QStringLiteral("/.tallybook-probe-XXXXXX"));
  const bool writable = probe.open();
#else
  const QString exePath = QString::fromStdString(ExecutablePath());
  // "tallybook" rather than the application id, so the notebook and tallybook-calc --help
  // agree on ~/.local/share/tallybook whatever the application's name.
  QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  dataFolder = dataFolder.isEmpty() ? QDir::homePath() : dataFolder + QStringLiteral("/tallybook");
  const QString exeFolder = QFileInfo(exePath).absolutePath();
  const bool writable = ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0;
#endif
  // A link counts, dangling or not: it is the user's way to put the worksheet elsewhere.
  const auto besideExe = [&exePath](const char* extension) {
    const QFileInfo file(ReplaceExtension(exePath, QString::fromLatin1(extension)));
    return file.exists() || file.isSymLink();
  };
  TFileLocations locations =
      ResolveFileLocations(exePath, dataFolder, writable, besideExe(".txt"), besideExe(".def"));
  locations.CreateStarter = true;
  return locations;
}

TFileLocations WorksheetLocations(const TFileLocations& defaults, const QString& file,
                                  const QString& currentFolder) {
  TFileLocations locations = defaults;
  locations.TextFileName = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(file));
  locations.Named = locations.TextFileName != QDir::cleanPath(defaults.TextFileName);
  return locations;
}

QString WorksheetCaptionName(const QString& path, const QString& homeFolder) {
  const QFileInfo file(path);
  QString folder = file.absolutePath();
  const QString home = QDir::cleanPath(homeFolder);
  if (!home.isEmpty() && home != QStringLiteral("/")) {
    if (folder == home) {
      folder = QStringLiteral("~");
    } else if (folder.startsWith(home + u'/')) {
      folder = QStringLiteral("~") + folder.mid(home.size());
    }
  }
  return QStringLiteral("%1 (%2)").arg(file.fileName(), folder);
}

}  // namespace tallybook
