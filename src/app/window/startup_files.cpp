// SPDX-License-Identifier: MIT
// The start-up's file reading and its reports.
#include "app/window/startup_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "app/session/error_report.h"
#include "files/file_save.h"
#include "files/worksheet_saver.h"

namespace tallybook {

namespace {

// One line per predefinition that was cut: its file, its line, its size and what was kept.
QString CutLinesReport(const QString& file, const std::vector<TCutLine>& cuts) {
  QStringList lines;
  for (const TCutLine& cut : cuts) {
    lines << QStringLiteral(
                 "%1 の %2 行目は %3 バイトあり、%4 バイトを超えるため %5 バイトまで読みました")
                 .arg(file)
                 .arg(cut.Line)
                 .arg(cut.Bytes)
                 .arg(kMaxDefinitionLineBytes)
                 .arg(cut.Kept);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool LoadStartupFiles(const TFileLocations& locations, bool readOnly, TWorksheetEditor& editor,
                      TWorksheetSaver& saver, TDefinitions& definitions) {
  const QString& textFileName = locations.TextFileName;
  const QString& defFileName = locations.DefFileName;
  const std::string textFile = textFileName.toStdString();
  // Temporary files of a save that was killed; an owner alone may judge them stale.
  std::vector<std::string> others;
  if (!readOnly) RemoveStaleTempFiles(textFile, &others);
  if (!others.empty()) {
    QStringList names;
    for (const std::string& other : others) names << QString::fromStdString(other);
    ShowErrorReport(
        QCoreApplication::translate("tallybook::TMainForm",
                                    "一時ファイルの名前に通常のファイルでないものがあり、"
                                    "消していません:\n%1")
            .arg(names.join(QLatin1Char('\n'))));
  }
  try {
    // A FIFO or a device would block the start or never end; it is refused, never written.
    CheckRegularFile(textFile);
    if (QFileInfo::exists(textFileName)) {
      // Read by the saver, which remembers what the file looked like for the saves to come.
      const TWorksheet sheet = saver.Load();
      editor.SetLines(sheet.Lines.empty() ? std::vector<std::string>{std::string()} : sheet.Lines);
      editor.setModified(false);
    }
  } catch (const std::exception& e) {
    saver.SetUnreadable(
        QCoreApplication::translate("tallybook::TMainForm",
                                    "起動時に読めなかったワークシート %1 は上書きしません")
            .arg(textFileName)
            .toStdString());
    ShowErrorReport(QString::fromStdString(e.what()));
    return false;
  }
  try {
    CheckRegularFile(defFileName.toStdString());
    if (QFileInfo::exists(defFileName)) {
      definitions = ReadDefinitionsFile(defFileName.toStdString());
    }
  } catch (const std::exception& e) {
    ShowErrorReport(QString::fromStdString(e.what()));
    return false;
  }
  if (!definitions.Cuts.empty()) ShowErrorReport(CutLinesReport(defFileName, definitions.Cuts));
  return true;
}

}  // namespace tallybook
