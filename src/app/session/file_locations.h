// SPDX-License-Identifier: MIT
// Where the notebook keeps its worksheet, reads its predefinitions and leaves recovery copies.
#pragma once

#include <QString>

namespace tallybook {

struct TFileLocations {
  QString TextFileName;    // the worksheet, loaded at start-up and saved at exit
  QString DefFileName;     // the predefinitions, never written
  QString RecoveryFolder;  // per-user folder for copies of a worksheet that could not be saved
  bool Portable = false;   // the worksheet lies beside the executable
  bool Named = false;      // a worksheet other than the default one: the caption names it
  // Where neither the worksheet nor the predefinitions lie yet, the commented starter file is
  // written as the predefinitions at start-up.
  bool CreateStarter = false;
};

// The extension is what follows the last "." after the last "/"; without one it is appended:
// "/opt/tb/tallybook" -> "/opt/tb/tallybook.txt", "/a.b/c" -> "/a.b/c.txt".
QString ReplaceExtension(const QString& path, const QString& extension);

// Both beside the executable only in a portable copy: its folder is writable and already holds
// the worksheet or the predefinitions. Otherwise the worksheet lives in the data folder, so a
// build folder or /usr/bin never receives one, and the predefinitions are taken from beside the
// executable when they lie there.
TFileLocations ResolveFileLocations(const QString& exePath, const QString& dataFolder,
                                    bool exeFolderWritable, bool textBesideExe, bool defBesideExe);

// The locations for the running executable and the user's data folder.
TFileLocations DefaultFileLocations();

// The defaults with file as the worksheet, made absolute from currentFolder and cleaned
// ("../b.txt" from "/w/a" is "/w/b.txt"); the predefinitions and the recovery folder stay.
// The default worksheet's own path gives the defaults back, not Named.
TFileLocations WorksheetLocations(const TFileLocations& defaults, const QString& file,
                                  const QString& currentFolder);

// How the caption names a worksheet: its file name, then its folder with the home folder as
// "~": "/home/u/notes/sums.txt" gives "sums.txt (~/notes)".
QString WorksheetCaptionName(const QString& path, const QString& homeFolder);

}  // namespace tallybook
