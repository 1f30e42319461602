// SPDX-License-Identifier: MIT
// TMainForm: the notebook window. It owns the evaluator, loads and saves the worksheet, runs the
// predefinitions under protection and turns Enter into the calculation commands.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor/typed_text.h"
#include "app/session/calc_worker.h"
#include "app/session/file_locations.h"
#include "app/session/preferences.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "files/text_file.h"
#include "files/worksheet_saver.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QRegularExpression;
class QSplitter;
class QTabWidget;
class QToolBar;
class QFrame;
class QTimer;

namespace tallybook {

class TLineNotes;
class TWorksheetEditor;

// The decimal separator of answers from the user's locale; "." when the locale has none.
void ApplyLocaleDecimalSeparator();

// The window's font: "ＭＳ ゴシック" 9.75 pt (13 px at 96 dpi), or an installed Japanese
// monospace face instead.
QFont MainFormFont();

// The status texts shown for a key-down by the exact state of Shift, Ctrl and Alt.
QString StatusHint(Qt::KeyboardModifiers state);

// The status text of a calculation that runs long, or that Esc stopped: line is the editor's
// line (from 0) being calculated; lineCount counts the lines of an Alt+Enter (allLines).
QString CalcStatusText(bool allLines, int line, int lineCount, bool stopped);

// Whether this window owns its worksheet or only shows it while another window owns it.
enum class TWorksheetAccess { Owner, ReadOnly };

// The caption's mark of a window that shows a worksheet it does not own.
inline constexpr const char* kReadOnlyMark = " [読み取り専用]";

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
  void SetExitRequested() { FExitRequested = true; }
  // Shows the window in front, as asked for by a second start on the same worksheet.
  void BringToFront();
  bool IsReadOnly() const { return FAccess == TWorksheetAccess::ReadOnly; }
  // An Enter command's calculation runs on the worker; the editor is read-only meanwhile.
  bool IsCalculating() const { return FCommand.has_value(); }

  const QStringList& Keywords() const { return FKeywords; }
  QStringList HighlightedKeywords() const;
  QString StatusText() const;
  TEvaluator& Evaluator() { return FEvaluator; }
  const QString& TextFileName() const { return FTextFileName; }
  const QString& DefFileName() const { return FDefFileName; }

 public slots:
  void MenuVersionClick();

 protected:
  void changeEvent(QEvent* event) override;
  // A close that would lose the text (nothing could be written) is refused.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum TPane { PaneResults = 0, PaneVariables = 1, PaneFunctions = 2 };
  static constexpr int kDefinitionsTab = 3;

  void CreateComponents();
  void FormCreate();
  void FormDestroy();
  bool SynEdit1KeyDown(QKeyEvent* event);
  bool Edit1KeyPress(QKeyEvent* event);
  void RunEnterCommand(Qt::KeyboardModifiers state);
  // With reportErrors false an engine error that ended the job is not shown: the window goes.
  void FinishCalculation(bool reportErrors = true);
  // The calculation of a window that goes stops as Esc stops it: the lines done keep their new
  // answers. A job that does not end within kExitStopWaitMs is abandoned, the text as it stands.
  void StopCalculationForExit();
  // Stops the calculation of a window that goes: its outcome is dropped, the text stays.
  void AbandonCalculation();
  void EndBusy();
  void ShowCalcProgress();
  bool FindInLines(const QRegularExpression& pattern);
  void BuildKeywords();
  void CopyPanes();
  void RefreshPane(int index);
  void SetStatusText(const QString& text);
  void DescribeWidgets();
  // Typed text behind an answer is kept on a new line below rather than dropped with the answer.
  TAnswerSplit TypedAnswer(int line) const;
  void InsertLineBelow(int line, const std::string& text);
  void MoveTypedAnswersDown();
  bool LoadFiles(TDefinitions& definitions);
  // Each file in a window of its own; this window's own worksheet comes to the front instead.
  void OpenWorksheets(const QStringList& files);
  // Reports a save's failure unless the same one was reported last; false when nothing holds
  // the text.
  bool ReportSave(const TSaveOutcome& outcome, bool always);

  // Each widget's field name is also its Qt object name, by which tests look it up.
  QMenu* MenuHelp = nullptr;               // the "その他" menu
  QAction* MenuVersion = nullptr;          // opens the information window
  QToolBar* CoolBar1 = nullptr;            // holds the search box
  QLineEdit* Edit1 = nullptr;              // search box: Enter looks for its pattern
  TWorksheetEditor* SynEdit1 = nullptr;    // the worksheet; Enter runs the commands
  QSplitter* Splitter1 = nullptr;          // the editor above, the panes below
  QTabWidget* PageControl1 = nullptr;      // the four panes' tabs
  QPlainTextEdit* MemResults = nullptr;    // last line: text read, text left over, answer
  QPlainTextEdit* MemVariables = nullptr;  // the variables table
  QPlainTextEdit* MemFunctions = nullptr;  // the user functions table
  QPlainTextEdit* MemDef = nullptr;        // the predefinitions as read at start-up
  QFrame* Bevel1 = nullptr;                // a 5-pixel gap above the status bar
  QLabel* StatusText1 = nullptr;           // key hints and search pattern errors
  QLabel* PreviewText1 = nullptr;          // the status bar's right: what Enter would answer
  TLineNotes* FNotes = nullptr;            // preview, unread and stale marks, completion, tips
  TTypedText* FTypedText = nullptr;        // which of the editor's text the user typed
  QAction* ActionSave = nullptr;           // Ctrl+S: save now
  QTimer* TimerAutosave = nullptr;         // restarted by every edit; saves when it runs out
  QTimer* TimerCalcProgress = nullptr;     // shows and renews the progress of a long calculation
  QAction* ActionStop = nullptr;           // Esc: stops the calculation

  TFileLocations FLocations;
  QString FTextFileName;
  QString FDefFileName;
  TEvaluator FEvaluator;
  TLineCalculator FLineCalc;  // holds the window's extra tokenizer
  TCalcWorker FWorker;        // runs FLineCalc for the Enter commands; after it, so it ends first
  QStringList FKeywords;

  TWorksheetAccess FAccess;
  TWorksheetSaver FSaver;
  QString FLastReport;          // the save failure shown last, not shown again while it lasts
  bool FExitRequested = false;  // a close goes through even when nothing could be saved

  // The Enter command whose calculation runs, with the caret it started from.
  struct TCalcCommand {
    Qt::KeyboardModifiers State;
    int Line = 0;
    int Column = 0;
    int LineCount = 0;  // the editor's lines when it started
    std::string Typed;  // typed behind the line's old answer: goes to a line of its own
  };
  std::optional<TCalcCommand> FCommand;
  bool FProgressShown = false;
  QString FStatusBeforeCalc;    // back in the status bar when a long calculation ends
  bool FLocaleChanged = false;  // to apply once the worker no longer formats answers

  std::uint64_t FCopiedGeneration = 0;  // the calculator's generation the panes were copied at
  std::array<bool, 3> FPaneStale{};     // by TPane: the pane waits for its tab to be opened
  std::array<std::vector<std::string>, 3> FPaneShown;  // by TPane: the lines it shows
  // The predefinitions pane's lines, written into it when its tab is first opened.
  std::optional<std::vector<std::string>> FDefinitionsPane;
};

}  // namespace tallybook
