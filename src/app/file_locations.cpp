// SPDX-License-Identifier: MIT
// The worksheet and predefinitions paths derived from the executable's path.
#include "app/file_locations.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/version_info.h"

namespace tallybook {

QString ReplaceExtension(const QString& path, const QString& extension) {
  // lastIndexOf gives -1 for a missing character, so a bare "notes" compares -1 with -1 and takes
  // the appending branch.
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot > slash) return path.left(dot) + extension;
  return path + extension;
}

// Touches no disk: what is known about the folders comes in as arguments, so the choice depends on
// them alone.
TFileLocations ResolveFileLocations(const QString& exePath, const QString& dataFolder,
                                    bool exeFolderWritable, bool defBesideExe) {
  TFileLocations locations;
  locations.RecoveryFolder = dataFolder;
  locations.TextFileName = ReplaceExtension(exePath, QStringLiteral(".txt"));
  locations.DefFileName = ReplaceExtension(exePath, QStringLiteral(".def"));
  if (exeFolderWritable) return locations;
  const QString baseName = QFileInfo(exePath).fileName();
  const QString inData = QDir(dataFolder).filePath(baseName);
  locations.TextFileName = ReplaceExtension(inData, QStringLiteral(".txt"));
  // Otherwise DefFileName keeps the path beside the executable set above. For "/opt/tb/tallybook"
  // and data folder "/data", the worksheet is then "/data/tallybook.txt" and the predefinitions
  // stay "/opt/tb/tallybook.def".
  if (!defBesideExe) locations.DefFileName = ReplaceExtension(inData, QStringLiteral(".def"));
  return locations;
}

TFileLocations DefaultFileLocations() {
  const QString exePath = QString::fromStdString(ExecutablePath());
  // "tallybook" rather than the application id, so the notebook and tallybook-calc --help
  // agree on ~/.local/share/tallybook whatever the application's name.
  QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without a data location the home folder itself is used, with no subfolder added.
  dataFolder = dataFolder.isEmpty() ? QDir::homePath() : dataFolder + QStringLiteral("/tallybook");
  const QString exeFolder = QFileInfo(exePath).absolutePath();
  // Asks about the folder, not about an existing worksheet in it. encodeName gives the byte form
  // of the path that the system call expects.
  const bool writable = ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0;
  const bool defBeside = QFileInfo::exists(ReplaceExtension(exePath, QStringLiteral(".def")));
  return ResolveFileLocations(exePath, dataFolder, writable, defBeside);
}

}  // namespace tallybook
