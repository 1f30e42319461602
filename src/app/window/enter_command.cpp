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
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor/type_ahead.h"
#include "app/editor/worksheet_editor.h"
#include "app/notes/line_notes.h"
#include "app/notes/stale_marks.h"
#include "app/session/calc_worker.h"
#include "app/session/error_report.h"
#include "app/session/preferences.h"
#include "app/window/panes.h"
#include "engine/line_calc.h"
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

// What a job leaves once its answers are written back, freed on the worker's thread.
struct TJobRemains {
  TCalcOutcome Outcome;
  std::vector<TLineFacts> Facts;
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

// Where the caret goes on a line whose answer was written back. Keys that waited for the
// calculation were typed at the line as it stood: a caret at the end of the line, behind its old
// answer, stays behind the new answer, so what comes next lands there and not inside the number.
// Otherwise the caret keeps its column.
int ColumnAfterWriteBack(std::string_view before, int column, bool keysWaiting) {
  if (!keysWaiting || OldAnswerStart(before) == std::string_view::npos) return column;
  return static_cast<std::size_t>(column) >= CharacterCount(before)
             ? std::numeric_limits<int>::max()
             : column;
}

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

QString StartUpStatusText(int line, int lineCount, bool stopped) {
  return (stopped ? QStringLiteral("起動時の計算を%1行中%2行目で中止しました")
                  : QStringLiteral("起動時の計算中 (%1行中%2行目)  Escで中止"))
      .arg(lineCount)
      .arg(line + 1);
}

void ApplyLocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}

TEnterCommand::TEnterCommand(TWorksheetEditor& editor, TCalcWorker& worker, TLineNotes& notes,
                             TTypedText& typedText, TPanes& panes, QLabel& status, QLabel& waiting,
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
      releaseTimer_(new QTimer(this)),
      stopAction_(new QAction(this)),
      typeAhead_(new TTypeAhead(
          &editor, [this] { return Running(); }, &waiting)) {
  setObjectName(QStringLiteral("EnterCommand"));
  connect(&worker_, &TCalcWorker::Finished, this, [this] { Finish(); });
  progressTimer_->setObjectName(QStringLiteral("progressTimer"));
  connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
  releaseTimer_->setObjectName(QStringLiteral("releaseTimer"));
  releaseTimer_->setSingleShot(true);
  releaseTimer_->setInterval(kReleaseDelayMs);
  // On the worker's thread, after the job it may run by then.
  connect(releaseTimer_, &QTimer::timeout, this, [this] { worker_.Discard(nullptr, true); });
  // The loading of a large worksheet left as much freed as a job.
  if (static_cast<std::size_t>(editor_.LineCount()) >= kReleaseMemoryLines) releaseTimer_->start();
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
  if (Running() && event->key() == Qt::Key_Escape) {
    worker_.RequestStop();
    return true;
  }
  // Kept while a calculation runs, and behind what already waits, as typed.
  if (typeAhead_->Keep(*event)) return true;
  // The status bar shows the progress; a lone modifier reaches the read-only editor.
  if (Running()) return enter;
  if (enter) {
    // Enter always runs its command on the line as typed; only Tab or a click completes.
    if (editor_.isListActive()) editor_.cancelList();
    Run(state);
    return true;
  }
  // The keys applied after a calculation leave its outcome in the status bar.
  if (!typeAhead_->Releasing()) status_.setText(StatusHint(state));
  return false;
}

bool TEnterCommand::KeepTyped(const QEvent& event) {
  return typeAhead_->Keep(event);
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
  if (state == Qt::AltModifier) {
    StartAllLines();
  } else {
    Start({editor_.LineText(line)});
  }
}

void TEnterCommand::RunAtStart() {
  if (worker_.Running()) return;
  command_ = TCalcCommand{Qt::AltModifier,       editor_.CaretLine(),
                          editor_.CaretColumn(), editor_.WrittenLineCount(),
                          std::string(),         true};
  StartAllLines();
}

void TEnterCommand::Start(std::vector<std::string> job) {
  statusBeforeCalc_ = status_.text();
  notes_.CalculationStarting(job.size());
  worker_.Start(std::move(job));
  WaitOrGoOn();
}

void TEnterCommand::StartAllLines() {
  statusBeforeCalc_ = status_.text();
  auto text = std::make_shared<const std::string>(editor_.LinesText());
  notes_.CalculationStarting(static_cast<std::size_t>(editor_.WrittenLineCount()));
  worker_.StartText(text);
  jobLines_ = SplitAtLineFeeds(*text);
  WaitOrGoOn();
}

void TEnterCommand::WaitOrGoOn() {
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
  if (outcome.Before.empty()) outcome.Before = std::exchange(jobLines_, {});
  std::vector<TLineFacts> facts = notes_.TakeJobFacts();
  facts.resize(std::min(facts.size(), outcome.Done));
  const bool progressShown = progressShown_;
  const bool keysWaiting = typeAhead_->Waiting() > 0;
  EndBusy();
  {
    std::vector<QWidget*> tables;
    for (std::size_t i = 0; i < kPaneRows.size(); ++i) {
      if (kPaneRows[i].Lines != nullptr) tables.push_back(panes_.All()[i]);
    }
    TRepaintSuspension suspension(tables);
    if (command.AtStart) {
      notes_.Restored(std::move(facts), outcome.Before, outcome.Lines);
    } else if (command.State == Qt::AltModifier) {
      // The lines from a failing or stopped one on keep their texts.
      const TStaleMarks::TChecksHeld held(notes_.Stale());
      editor_.ReplaceLines(outcome.Before, outcome.Lines);
      notes_.Recalculated(std::move(facts), outcome.Lines);
      // A line the run did not reach kept its text, so its column stands as it would anyway.
      editor_.SetCaret(command.Line, ColumnAfterWriteBack(outcome.Before[command.Line],
                                                          command.Column, keysWaiting));
    } else if (outcome.Done == 1) {
      editor_.ReplaceLine(command.Line, outcome.Lines.front());
      if (!facts.empty()) notes_.Calculated(command.Line, facts.front());
      if (!command.Typed.empty()) {
        InsertLineBelow(command.Line, command.Typed);
      } else if (command.State != Qt::ControlModifier && command.Line == editor_.LineCount() - 1) {
        editor_.AppendEmptyLine();
      }
      if (command.State == Qt::ControlModifier) {
        editor_.SetCaret(command.Line,
                         ColumnAfterWriteBack(outcome.Before.front(), command.Column, keysWaiting));
      } else {
        editor_.SetCaret(command.Line + 1, command.Column);
      }
    }
    panes_.Copy();
  }
  if (!command.AtStart) editor_.endUndoAction();
  if (outcome.Stopped) {
    const int line =
        command.State == Qt::AltModifier ? static_cast<int>(outcome.Done) : command.Line;
    status_.setText(command.AtStart ? StartUpStatusText(line, command.LineCount, true)
                                    : CalcStatusText(command.State == Qt::AltModifier, line,
                                                     command.LineCount, true));
  } else if (progressShown) {
    status_.setText(statusBeforeCalc_);
  }
  // A line after loading that redefines a predefined function stops the calculation there; it
  // is told when Enter reaches that line.
  if (reportErrors && !outcome.Error.empty() && !command.AtStart)
    ShowErrorReport(QString::fromStdString(outcome.Error));
  if (outcome.Before.size() >= kReleaseMemoryLines) releaseTimer_->start();
  worker_.Discard(std::make_shared<TJobRemains>(std::move(outcome), std::move(facts)), false);
  typeAhead_->Release();
}

void TEnterCommand::StopForExit() {
  // What waited is applied as typed; a calculation it starts is stopped in turn.
  while (command_) {
    worker_.RequestStop();
    if (worker_.Wait(std::chrono::milliseconds(kExitStopWaitMs))) {
      Finish(false);
    } else {
      Abandon();
      typeAhead_->Release();
    }
  }
}

std::vector<std::string> TEnterCommand::LinesForExit() {
  std::vector<std::string> lines = editor_.Lines();
  // exit() destroys the engine's static objects next: the calculation must be over by then.
  worker_.StopAndWait();
  // The calculation after loading writes nothing back, at exit neither.
  if (!command_ || command_->AtStart) return lines;
  const TCalcOutcome outcome = worker_.TakeOutcome();
  const bool allLines = command_->State == Qt::AltModifier;
  const std::size_t first = allLines ? 0 : static_cast<std::size_t>(command_->Line);
  for (std::size_t i = 0; i < outcome.Done && i < outcome.Lines.size(); ++i) {
    if (first + i < lines.size()) lines[first + i] = outcome.Lines[i];
  }
  if (!allLines && outcome.Done == 1 && !command_->Typed.empty() && first < lines.size()) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first) + 1, command_->Typed);
  }
  return lines;
}

void TEnterCommand::Abandon() {
  if (!command_) return;
  worker_.RequestStop();
  const bool atStart = command_->AtStart;
  command_.reset();
  jobLines_ = {};
  EndBusy();
  if (!atStart) editor_.endUndoAction();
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
  status_.setText(command_->AtStart ? StartUpStatusText(line, command_->LineCount, false)
                                    : CalcStatusText(allLines, line, command_->LineCount, false));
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
