// SPDX-License-Identifier: MIT
// The Enter commands and their calculation on the worker.
#include "app/window/enter_command.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "app/notes/line_notes.h"
#include "app/session/calc_worker.h"
#include "app/session/error_report.h"
#include "app/session/preferences.h"
#include "app/window/panes.h"
#include "engine/values.h"

namespace tallybook {

namespace {

constexpr Qt::KeyboardModifiers kStateKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Panes do not repaint while a command runs, and always repaint again afterwards.
class TRepaintSuspension {
 public:
  explicit TRepaintSuspension(const std::vector<QWidget*>& widgets) : widgets_(widgets) {
    for (QWidget* w : widgets_) w->setUpdatesEnabled(false);
  }
  ~TRepaintSuspension() {
    for (QWidget* w : widgets_) w->setUpdatesEnabled(true);
  }
  TRepaintSuspension(const TRepaintSuspension&) = delete;
  TRepaintSuspension& operator=(const TRepaintSuspension&) = delete;

 private:
  std::vector<QWidget*> widgets_;
};

class TUndoGroup {
 public:
  explicit TUndoGroup(QsciScintilla& editor) : editor_(editor) { editor_.beginUndoAction(); }
  ~TUndoGroup() { editor_.endUndoAction(); }
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  QsciScintilla& editor_;
};

}  // namespace

QString StatusHint(Qt::KeyboardModifiers state) {
  state &= kStateKeys;
  if (state == Qt::ShiftModifier)
    return QCoreApplication::translate("tallybook::TMainForm", "SHIFT+ENTERで空行追加");
  if (state == Qt::ControlModifier)
    return QCoreApplication::translate("tallybook::TMainForm", "CTRL+ENTERで計算のみ");
  if (state == Qt::AltModifier)
    return QCoreApplication::translate("tallybook::TMainForm", "ALT+ENTERで全行計算");
  return QCoreApplication::translate("tallybook::TMainForm", "ENTERで計算して次行に移動");
}

QString CalcStatusText(bool allLines, int line, int lineCount, bool stopped) {
  if (allLines) {
    return (stopped ? QStringLiteral("全行計算を%1行中%2行目で中止しました")
                    : QStringLiteral("全行計算中 (%1行中%2行目)  Escで中止"))
        .arg(lineCount)
        .arg(line + 1);
  }
  return (stopped ? QStringLiteral("%1行目の計算を中止しました")
                  : QStringLiteral("%1行目を計算中  Escで中止"))
      .arg(line + 1);
}

void ApplyLocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}

TEnterCommand::TEnterCommand(TWorksheetEditor& editor, TCalcWorker& worker, TLineNotes& notes,
                             TTypedText& typedText, TPanes& panes, QLabel& status,
                             QWidget& stopScope, bool readOnly, QObject* parent)
    : QObject(parent),
      editor_(editor),
      worker_(worker),
      notes_(notes),
      typedText_(typedText),
      panes_(panes),
      status_(status),
      readOnly_(readOnly),
      progressTimer_(new QTimer(this)),
      stopAction_(new QAction(this)) {
  setObjectName(QStringLiteral("EnterCommand"));
  connect(&worker_, &TCalcWorker::Finished, this, [this] { Finish(); });
  progressTimer_->setObjectName(QStringLiteral("progressTimer"));
  connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
  // The editor takes its own keys, Esc among them (see KeyDown), and the search box's Esc stops
  // too (see TWindowKeys); this serves the panes. Bound to the panes only, so it never shadows
  // the search box's Esc.
  stopAction_->setObjectName(QStringLiteral("stopAction"));
  stopAction_->setShortcut(Qt::Key_Escape);
  stopAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  stopAction_->setEnabled(false);
  stopScope.addAction(stopAction_);
  connect(stopAction_, &QAction::triggered, this, [this] { RequestStop(); });
}

void TEnterCommand::RequestStop() {
  worker_.RequestStop();
}

bool TEnterCommand::KeyDown(QKeyEvent* event) {
  Qt::KeyboardModifiers state = event->modifiers() & kStateKeys;
  // A modifier key's own press counts in the state, so holding Ctrl shows the Ctrl hint.
  switch (event->key()) {
    case Qt::Key_Shift:
      state |= Qt::ShiftModifier;
      break;
    case Qt::Key_Control:
      state |= Qt::ControlModifier;
      break;
    case Qt::Key_Alt:
      state |= Qt::AltModifier;
      break;
    default:
      break;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (Running()) {
    // The status bar shows the progress; keys other than these reach the read-only editor.
    if (event->key() == Qt::Key_Escape) worker_.RequestStop();
    return enter || event->key() == Qt::Key_Escape;
  }
  if (enter) {
    if (editor_.isListActive()) {
      // Enter in the completion list completes the name and calculates nothing; Ctrl+Enter and
      // Alt+Enter ask for a calculation, so they close the list and calculate the line as typed.
      if ((state & (Qt::ControlModifier | Qt::AltModifier)) == 0) return false;
      editor_.cancelList();
    }
    Run(state);
    return true;
  }
  status_.setText(StatusHint(state));
  return false;
}

void TEnterCommand::Run(Qt::KeyboardModifiers state) {
  // A window closed while calculating may be shown again before its worker has ended.
  if (worker_.Running()) return;
  const int line = editor_.CaretLine();
  const int column = editor_.CaretColumn();
  if (state == Qt::ShiftModifier) {
    TUndoGroup undo(editor_);
    if (line < editor_.LineCount() - 1) {
      editor_.InsertEmptyLine(line);
      editor_.SetCaret(line, 0);
    }
    return;
  }
  // One undo step up to the answers written back, however long the worker takes: the editor is
  // read-only until then, so no other edit gets into it.
  editor_.beginUndoAction();
  std::string typed;
  if (state == Qt::AltModifier) {
    MoveTypedAnswersDown();
  } else {
    typed = TypedAnswer(line).Typed;
  }
  command_ = TCalcCommand{state, line, column, editor_.LineCount(), std::move(typed)};
  statusBeforeCalc_ = status_.text();
  std::vector<std::string> job =
      state == Qt::AltModifier ? editor_.Lines() : std::vector<std::string>{editor_.LineText(line)};
  notes_.CalculationStarting(job.size());
  worker_.Start(std::move(job));
  // Waited for without serving events: a short calculation looks as if it ran right here.
  if (worker_.Wait(std::chrono::milliseconds(kQuietCalcMs))) {
    Finish();
    return;
  }
  // The worker goes on; Finished ends the command. Meanwhile no line may move under it.
  editor_.setReadOnly(true);
  stopAction_->setEnabled(true);
  progressTimer_->start(kCalcProgressDelayMs - kQuietCalcMs);
}

// Writes the answers back as the command would have at once, panes copied once.
void TEnterCommand::Finish(bool reportErrors) {
  if (!command_ || worker_.Running()) return;
  const TCalcCommand command = std::move(*command_);
  command_.reset();
  TCalcOutcome outcome = worker_.TakeOutcome();
  std::vector<TLineFacts> facts = notes_.TakeJobFacts();
  facts.resize(std::min(facts.size(), outcome.Done));
  const bool progressShown = progressShown_;
  EndBusy();
  {
    std::vector<QWidget*> tables;
    for (std::size_t i = 0; i < kPaneRows.size(); ++i) {
      if (kPaneRows[i].Lines != nullptr) tables.push_back(panes_.All()[i]);
    }
    TRepaintSuspension suspension(tables);
    if (command.State == Qt::AltModifier) {
      // The lines from a failing or stopped one on keep their texts.
      editor_.ReplaceLines(outcome.Before, outcome.Lines);
      notes_.Recalculated(std::move(facts), outcome.Lines);
      editor_.SetCaret(command.Line, command.Column);
    } else if (outcome.Done == 1) {
      editor_.ReplaceLine(command.Line, outcome.Lines.front());
      if (!facts.empty()) notes_.Calculated(command.Line, facts.front());
      if (!command.Typed.empty()) {
        InsertLineBelow(command.Line, command.Typed);
      } else if (command.State != Qt::ControlModifier && command.Line == editor_.LineCount() - 1) {
        editor_.AppendEmptyLine();
      }
      if (command.State == Qt::ControlModifier) {
        editor_.SetCaret(command.Line, command.Column);
      } else {
        editor_.SetCaret(command.Line + 1, command.Column);
      }
    }
    panes_.Copy();
  }
  editor_.endUndoAction();
  if (outcome.Stopped) {
    const int line =
        command.State == Qt::AltModifier ? static_cast<int>(outcome.Done) : command.Line;
    status_.setText(
        CalcStatusText(command.State == Qt::AltModifier, line, command.LineCount, true));
  } else if (progressShown) {
    status_.setText(statusBeforeCalc_);
  }
  if (reportErrors && !outcome.Error.empty())
    ShowErrorReport(QString::fromStdString(outcome.Error));
}

void TEnterCommand::StopForExit() {
  if (!command_) return;
  worker_.RequestStop();
  if (worker_.Wait(std::chrono::milliseconds(kExitStopWaitMs))) {
    Finish(false);
  } else {
    Abandon();
  }
}

void TEnterCommand::Abandon() {
  if (!command_) return;
  worker_.RequestStop();
  command_.reset();
  EndBusy();
  editor_.endUndoAction();
}

void TEnterCommand::EndBusy() {
  progressTimer_->stop();
  stopAction_->setEnabled(false);
  editor_.setReadOnly(readOnly_);
  if (std::exchange(progressShown_, false)) {
    editor_.SendScintilla(QsciScintillaBase::SCI_SETCURSOR,
                          static_cast<unsigned long>(QsciScintillaBase::SC_CURSORNORMAL));
  }
  if (localeChanged_ && !worker_.Running()) {
    localeChanged_ = false;
    ApplyLocaleDecimalSeparator();
  }
}

void TEnterCommand::LocaleChanged() {
  if (worker_.Running()) {
    localeChanged_ = true;
  } else {
    ApplyLocaleDecimalSeparator();
  }
}

void TEnterCommand::ShowProgress() {
  if (!command_) return;
  if (!progressShown_) {
    progressShown_ = true;
    editor_.SendScintilla(QsciScintillaBase::SCI_SETCURSOR,
                          static_cast<unsigned long>(QsciScintillaBase::SC_CURSORWAIT));
    progressTimer_->start(kCalcProgressDelayMs / 5);
  }
  const bool allLines = command_->State == Qt::AltModifier;
  const int line = allLines ? static_cast<int>(worker_.Progress()) : command_->Line;
  status_.setText(CalcStatusText(allLines, line, command_->LineCount, false));
}

TAnswerSplit TEnterCommand::TypedAnswer(int line) const {
  return SplitTypedAnswer(editor_.LineText(line), typedText_.TypedRuns(line));
}

void TEnterCommand::InsertLineBelow(int line, const std::string& text) {
  if (line + 1 < editor_.LineCount()) {
    editor_.InsertEmptyLine(line + 1);
  } else {
    editor_.AppendEmptyLine();
  }
  editor_.ReplaceLine(line + 1, text);
}

// Bottom up, so the lines still to be looked at keep their numbers. Only a line holding typed
// text can hold a typed answer.
void TEnterCommand::MoveTypedAnswersDown() {
  const std::vector<int> typed = typedText_.LinesWithTypedText();
  for (auto it = typed.rbegin(); it != typed.rend(); ++it) {
    const int line = *it;
    const TAnswerSplit split = TypedAnswer(line);
    if (split.Typed.empty()) continue;
    editor_.ReplaceLine(line, split.Line);
    InsertLineBelow(line, split.Typed);
  }
}

}  // namespace tallybook
