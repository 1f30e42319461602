// SPDX-License-Identifier: MIT
// TMainMenu: the window's menu bar: files (new, open, save as, recent, export, print, quit),
// editing (copy the answer among the usual), the view's text size and notes, the settings, the
// predefinitions file and the version, and help on keys and the language.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "files/text_file.h"
#include "files/worksheet_export.h"

class QAction;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPrinter;

namespace tallybook {

class TWorksheetEditor;
class TWorksheetSaver;
struct TSaveOutcome;

// How save-as writes a worksheet: as it was read, or in the encoding and line break chosen.
struct TSaveFormat {
  std::optional<TEncoding> Encoding;  // none: keep
  TLineBreak LineBreak = TLineBreak::CrLf;
};

// What the menu acts on; the window gives it.
struct TMenuHost {
  QMainWindow* Window = nullptr;
  TWorksheetEditor* Editor = nullptr;
  QLineEdit* SearchBox = nullptr;
  TWorksheetSaver* Saver = nullptr;  // nullptr: a read-only window, which saves nothing
  QString DefFileName;
  std::function<void(const QString& text)> ShowStatus;
  // Tells a save of the window's own worksheet as the window tells its saves: a file another
  // program changed is taken in or asked about.
  std::function<void(const TSaveOutcome& outcome)> ReportSave;
  // Each file in a window of its own; the window's own worksheet is raised instead.
  std::function<void(const QStringList& files)> OpenWorksheets;
  std::function<void()> ShowVersion;
  std::function<void()> ShowSettings;
  // The window's options on the view menu, each shown checked when on.
  std::function<void(bool on)> SetPreview, SetCompletion, SetNotes;
  std::function<bool()> PreviewOn, CompletionOn, NotesOn;
};

// The dialogs the menu asks; tests replace them. An empty path or false is a cancel.
struct TMenuDialogs {
  std::function<QString(QWidget* parent, const QString& title)> ChooseOpen;
  // The file to create: for New, or (with a format) for Save As.
  std::function<QString(QWidget* parent, const QString& title, TSaveFormat* format)> ChooseSave;
  std::function<QString(QWidget* parent, TExportFormat* format)> ChooseExport;
  // Shows the print dialog on printer; false when it was cancelled.
  std::function<bool(QWidget* parent, QPrinter& printer)> ChoosePrint;
};

class TMainMenu : public QObject {
  Q_OBJECT

 public:
  // Builds the menu bar into host.Window; "その他" (MenuHelp) keeps "バージョン..." (MenuVersion).
  explicit TMainMenu(TMenuHost host);

  // The menu F10 opens.
  QMenu* FirstMenu() const { return fileMenu_; }
  QMenu* ClassicMenu() const { return helpMenu_; }

  // Replaces the dialogs (an empty member keeps the standard one); returns the previous set.
  static TMenuDialogs SetDialogs(TMenuDialogs dialogs);

  // The save-as choices as file dialog filters, in order, and the format of each.
  static QStringList SaveFormatFilters();
  static TSaveFormat SaveFormatOf(int filterIndex);

  // Ctrl+Shift+C: the caret line's answer, or those of the selected lines one per line.
  void CopyAnswer();
  void NewWorksheet();
  void OpenWorksheet();
  void SaveWorksheetAs();
  void ExportWorksheet();
  void PrintWorksheet();
  void OpenDefinitions();
  void ShowKeys();
  void ShowLanguage();
  void FillRecentMenu();

  static QString KeysText();
  static QString LanguageText();

 private:
  QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QString& description,
                     std::function<void()> run);
  // The selected lines, or the caret's line alone.
  std::vector<std::string> ChosenLines() const;
  QString WorksheetTitle() const;
  void ShowText(const char* name, const QString& title, const QString& html);

  TMenuHost host_;
  QMenu* fileMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;   // "その他"
  QMenu* guideMenu_ = nullptr;  // "ヘルプ"
};

}  // namespace tallybook
