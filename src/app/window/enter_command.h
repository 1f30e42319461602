// SPDX-License-Identifier: MIT
// TEnterCommand: Enter, Ctrl+Enter, Shift+Enter and Alt+Enter in the editor, and the hand-off of
// their calculation to the worker: waited for when short, shown with its progress and stoppable
// with Esc when long, its answers written back as one undo step.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/typed_text.h"

class QAction;
class QKeyEvent;
class QLabel;
class QTimer;
class QWidget;

namespace tallybook {

class TCalcWorker;
class TLineNotes;
class TPanes;
class TTypeAhead;
class TWorksheetEditor;

// The status texts shown for a key-down by the exact state of Shift, Ctrl and Alt.
QString StatusHint(Qt::KeyboardModifiers state);

// The status text of a calculation that runs long, or that Esc stopped: line is the editor's
// line (from 0) being calculated; lineCount counts the lines of an Alt+Enter (allLines).
QString CalcStatusText(bool allLines, int line, int lineCount, bool stopped);

// The status text of the calculation of a worksheet's lines after loading, as CalcStatusText.
QString StartUpStatusText(int line, int lineCount, bool stopped);

// The decimal separator of answers from the user's locale; "." when the locale has none.
void ApplyLocaleDecimalSeparator();

class TEnterCommand : public QObject {
  Q_OBJECT

 public:
  // status is the status bar's text, waiting the part that tells that typing waits; stopScope
  // takes the Esc that stops a calculation. A read-only window's editor stays read-only when a
  // calculation ends.
  TEnterCommand(TWorksheetEditor& editor, TCalcWorker& worker, TLineNotes& notes,
                TTypedText& typedText, TPanes& panes, QLabel& status, QLabel& waiting,
                QWidget& stopScope, bool readOnly, QObject* parent);

  // The editor's key-down: shows the key hint, or runs a command, or keeps the key for after
  // the calculation; true when the key was taken.
  bool KeyDown(QKeyEvent* event);
  // An input method's text for the editor: kept, and true, while typing waits.
  bool KeepTyped(const QEvent& event);
  void Run(Qt::KeyboardModifiers state);
  // Calculates the lines as they stand, once, after loading: nothing is written back, the
  // tables get their variables and functions, and the notes mark the answers that differ.
  void RunAtStart();
  bool Running() const { return command_.has_value(); }
  void RequestStop();
  // The calculation of a window that goes stops as Esc stops it: the lines done keep their new
  // answers. A job that does not end within kExitStopWaitMs is abandoned, the text as it stands.
  // What was typed meanwhile is applied, and a calculation it starts stopped the same way.
  void StopForExit();
  // The editor's lines with the answers of a calculation that exit() ends: the window can no
  // longer take them, the text saved gets them as Esc would give them.
  std::vector<std::string> LinesForExit();
  // The worker formats answers with the separator: it changes only between calculations.
  void LocaleChanged();

 private:
  // With reportErrors false an engine error that ended the job is not shown: the window goes.
  void Finish(bool reportErrors = true);
  // Stops the calculation of a window that goes: its outcome is dropped, the text stays.
  void Abandon();
  // Starts the command's job on the worker and waits briefly for it.
  void Start(std::vector<std::string> job);
  // The editor's lines as one text for the worker; their copies for the write-back are split
  // while the worker calculates.
  void StartAllLines();
  void WaitOrGoOn();
  void EndBusy();
  void ShowProgress();
  // Typed text behind an answer is kept on a new line below rather than dropped with the answer.
  TAnswerSplit TypedAnswer(int line) const;
  void InsertLineBelow(int line, const std::string& text);
  void MoveTypedAnswersDown();

  TWorksheetEditor& editor_;
  TCalcWorker& worker_;
  TLineNotes& notes_;
  TTypedText& typedText_;
  TPanes& panes_;
  QLabel& status_;
  bool readOnly_;
  QTimer* progressTimer_;  // shows and renews the progress of a long calculation
  QTimer* releaseTimer_;   // gives back the memory a large job freed
  QAction* stopAction_;    // Esc in the panes: stops the calculation
  TTypeAhead* typeAhead_;  // what is typed meanwhile, applied when the calculation ends

  // The command whose calculation runs, with the caret it started from.
  struct TCalcCommand {
    Qt::KeyboardModifiers State;
    int Line = 0;
    int Column = 0;
    int LineCount = 0;     // the editor's lines when it started
    std::string Typed;     // typed behind the line's old answer: goes to a line of its own
    bool AtStart = false;  // the calculation after loading, which writes nothing back
  };
  std::optional<TCalcCommand> command_;
  std::vector<std::string> jobLines_;  // the lines of a job started from the text, as they were
  bool progressShown_ = false;
  QString statusBeforeCalc_;    // back in the status bar when a long calculation ends
  bool localeChanged_ = false;  // to apply once the worker no longer formats answers
};

}  // namespace tallybook
