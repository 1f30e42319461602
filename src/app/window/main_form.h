// SPDX-License-Identifier: MIT
// TMainForm: the notebook window. It owns the evaluator and the worker, lays out the editor, the
// search box and the panes, and wires them to the Enter commands, the notes and the saving.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/calc_worker.h"
#include "app/session/exit_save.h"
#include "app/session/file_locations.h"
#include "app/session/preferences.h"
#include "app/window/enter_command.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "files/worksheet_saver.h"

class QAction;
class QFileSystemWatcher;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

namespace tallybook {

class TLineNotes;
class TMainMenu;
class TSettingsForm;
class TPanes;
class TTypedText;
class TWorksheetEditor;

// The window's font: "ＭＳ ゴシック" 9.75 pt (13 px at 96 dpi), or an installed Japanese
// monospace face instead.
QFont MainFormFont();

// Whether this window owns its worksheet or only shows it while another window owns it.
enum class TWorksheetAccess { Owner, ReadOnly };

// The caption's mark of a window that shows a worksheet it does not own.
inline constexpr const char* kReadOnlyMark = " [読み取り専用]";

// The window's parts, for the tests and benchmarks that drive it.
struct TMainFormParts {
  TWorksheetEditor* Editor;
  QLineEdit* SearchBox;
  QToolBar* SearchBar;
  QSplitter* Splitter;
  TPanes* Panes;
  QLabel* StatusText;
  QLabel* PreviewText;
  QLabel* WaitingText;  // shown while typing waits for a calculation
  QMenu* HelpMenu;
  QAction* VersionAction;
  QTimer* AutosaveTimer;  // null in a read-only window
  TLineNotes* Notes;
  TTypedText* TypedText;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // Start-up runs here; the files are read from and written to the given locations. A read-only
  // window never writes the worksheet and its editor takes no typing.
  explicit TMainForm(const TFileLocations& locations,
                     TWorksheetAccess access = TWorksheetAccess::Owner, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Line calculation with the panes copied into the window, on the window's thread; the Enter
  // commands run it on the worker instead.
  std::string CalcLine(std::string_view line);
  void CalcLines(std::vector<std::string>& lines);
  // Searches the editor forward from the caret for the regular expression text.
  void FindText(const QString& text);

  // Saves the worksheet unless the file already holds the text (Ctrl+S, the autosave and every
  // exit path); false when not even a recovery copy could take it.
  bool SaveWorksheet();
  // The save of an exit: a failure is reported once, and the program still ends.
  void SaveAtExit();
  // An exit was asked for (a signal): a failed save no longer keeps the window open.
  void SetExitRequested() { exitRequested_ = true; }
  // Shows the window in front, as asked for by a second start on the same worksheet.
  void BringToFront();
  bool IsReadOnly() const { return access_ == TWorksheetAccess::ReadOnly; }
  // An Enter command's calculation runs on the worker; the editor is read-only meanwhile.
  bool IsCalculating() const { return enterCommand_->Running(); }

  const QStringList& Keywords() const { return keywords_; }
  QStringList HighlightedKeywords() const;
  QString StatusText() const;
  TEvaluator& Evaluator() { return evaluator_; }
  const QString& TextFileName() const { return locations_.TextFileName; }
  const QString& DefFileName() const { return locations_.DefFileName; }
  TMainFormParts Parts() const;

  // Takes the settings file's preferences: the autosave delay, the notes, the font and the form
  // of a worksheet that has no file yet.
  void ApplyPreferences();
  // The settings dialog, beside the window; its changes apply at once.
  void ShowSettings();

 public slots:
  void ShowVersion();

 protected:
  void changeEvent(QEvent* event) override;
  // A close that would lose the text (nothing could be written) is refused.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenu();
  void CreateSearchBar();
  void CreateEditorAndPanes();
  void CreateStatusBar();
  void CreateHelpers();
  void CreateMainMenu();
  void CreateSaving();
  void LoadAtStart();
  void BuildKeywords();
  bool SearchBoxKeyPress(QKeyEvent* event);
  // Each file in a window of its own; this window's own worksheet comes to the front instead.
  void OpenWorksheets(const QStringList& files);
  // Reports a save's failure unless the same one was reported last; false when nothing holds
  // the text. Takes a reloaded file's text and asks how a conflict ends.
  bool ReportSave(const TSaveOutcome& outcome, bool always);
  // The file's text in the editor, the caret kept on its line.
  void TakeReloadedText(const std::vector<std::string>& lines, bool told);
  void AskAboutConflict(const TSaveOutcome& outcome);
  // Another program's change, once it settled: taken in, or asked about, before any save.
  void CheckDisk();
  void WatchWorksheet();

  QMenu* helpMenu_ = nullptr;           // the "その他" menu
  QAction* versionAction_ = nullptr;    // opens the information window
  QToolBar* searchBar_ = nullptr;       // holds the search box
  QLineEdit* searchBox_ = nullptr;      // Enter looks for its pattern
  TWorksheetEditor* editor_ = nullptr;  // the worksheet; Enter runs the commands
  QSplitter* splitter_ = nullptr;       // the editor above, the panes below
  TPanes* panes_ = nullptr;             // results, variables, functions, predefinitions
  QLabel* statusText_ = nullptr;        // key hints and search pattern errors
  QString searchError_;                 // the error the last search wrote there, if any
  QLabel* previewText_ = nullptr;       // the status bar's right: what Enter would answer
  TMainMenu* menu_ = nullptr;           // the menu bar's menus and what they do
  TSettingsForm* settings_ = nullptr;   // made when first asked for
  QLabel* waitingText_ = nullptr;       // that typing waits for a calculation, and how much
  TLineNotes* notes_ = nullptr;         // preview, unread and stale marks, completion, tips
  TTypedText* typedText_ = nullptr;     // which of the editor's text the user typed
  TEnterCommand* enterCommand_ = nullptr;
  QAction* saveAction_ = nullptr;          // Ctrl+S: save now
  QTimer* autosaveTimer_ = nullptr;        // started by an edit while not running; then saves
  QTimer* diskCheckTimer_ = nullptr;       // a change on disk settles, then CheckDisk
  QFileSystemWatcher* watcher_ = nullptr;  // tells of another program's change early

  TFileLocations locations_;
  TEvaluator evaluator_;
  TLineCalculator lineCalc_;  // holds the window's extra tokenizer
  TCalcWorker worker_;        // runs lineCalc_ for the Enter commands; after it, so it ends first
  QStringList keywords_;

  TWorksheetAccess access_;
  TWorksheetSaver saver_;
  QString lastReport_;          // the save failure shown last, not shown again while it lasts
  bool exitRequested_ = false;  // a close goes through even when nothing could be saved
  bool leaving_ = false;        // the window goes: nothing is asked, the saves say where text is
  bool asking_ = false;         // the conflict box is open
  bool conflictPut_ = false;    // the conflict box was closed undecided: only Ctrl+S asks again
  TExitLines exitLines_;        // for the save on the way out of exit()
  bool newWorksheet_ = false;   // no file held the worksheet at start-up
};

}  // namespace tallybook
