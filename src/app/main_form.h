// SPDX-License-Identifier: MIT
// TMainForm: the notebook window. It owns the evaluator, loads and saves the worksheet, runs the
// predefinitions under protection and turns Enter into the calculation commands.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_locations.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "files/text_file.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QFrame;

namespace tallybook {

class TWorksheetEditor;

// The decimal separator of answers from the user's locale; "." when the locale has none.
void ApplyLocaleDecimalSeparator();

// The window's font: "ＭＳ ゴシック" 13 px, or an installed Japanese monospace face instead.
QFont MainFormFont();

// The status texts shown for a key-down by the exact state of Shift, Ctrl and Alt.
QString StatusHint(Qt::KeyboardModifiers state);

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // Start-up runs here; the files are read from and written to the given locations.
  explicit TMainForm(const TFileLocations& locations, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Line calculation with the panes copied into the window.
  std::string CalcLine(std::string_view line);
  void CalcLines(std::vector<std::string>& lines);
  // Searches the editor forward from the caret for the regular expression text.
  void FindText(const QString& text);

  // Saves the worksheet for the exit; a second call saves again only after further edits.
  void SaveAtExit();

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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum TPane { PaneResults = 0, PaneVariables = 1, PaneFunctions = 2 };

  void CreateComponents();
  void FormCreate();
  void FormDestroy();
  bool SynEdit1KeyDown(QKeyEvent* event);
  bool Edit1KeyPress(QKeyEvent* event);
  void RunEnterCommand(Qt::KeyboardModifiers state);
  void BuildKeywords();
  void CopyPanes();
  void RefreshPane(int index);
  void SetStatusText(const QString& text);
  void WriteBack(const std::vector<std::string>& lines);
  QString WriteRecoveryFile(const std::vector<std::string>& lines, QString* error);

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

  TFileLocations FLocations;
  QString FTextFileName;
  QString FDefFileName;
  TEvaluator FEvaluator;
  TLineCalculator FLineCalc;  // holds the window's extra tokenizer
  QStringList FKeywords;

  TLineBreak FLineBreak = TLineBreak::CrLf;  // the worksheet's, kept when it is saved
  TEncoding FEncoding = TEncoding::Cp932;    // the worksheet's encoding, kept likewise
  bool FWorksheetUnreadable = false;         // never overwrite a worksheet we could not read
  bool FExitSaved = false;                   // a later exit save waits for further edits

  std::uint64_t FCopiedGeneration = 0;  // the calculator's generation the panes were copied at
  std::array<bool, 3> FPaneStale{};     // by TPane: the pane waits for its tab to be opened
  std::array<std::vector<std::string>, 3> FPaneShown;  // by TPane: the lines it shows
};

}  // namespace tallybook
