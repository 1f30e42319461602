// SPDX-License-Identifier: MIT
// The notebook window: layout, start-up, the Enter commands, the search and the exit save.
#include "app/main_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "app/error_report.h"
#include "app/exit_save.h"
#include "app/info_form.h"
#include "app/worksheet_editor.h"
#include "app/worksheet_lexer.h"
#include "engine/builtins.h"
#include "files/file_save.h"
#include "platform/form_caption.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

constexpr Qt::KeyboardModifiers kStateKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Panes do not repaint while a command runs, and always repaint again afterwards.
class TRepaintSuspension {
 public:
  explicit TRepaintSuspension(std::initializer_list<QWidget*> widgets) : widgets_(widgets) {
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

// The lines as a pane shows them: each at most kPaneLineBytes, cut at a character and marked.
std::vector<std::string> PaneLines(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  shown.reserve(lines.size());
  for (const std::string& line : lines) {
    if (line.size() <= kPaneLineBytes) {
      shown.push_back(line);
      continue;
    }
    std::size_t cut = kPaneLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    shown.push_back(line.substr(0, cut) + "\u2026");
  }
  return shown;
}

QString JoinPane(const std::vector<std::string>& lines) {
  std::string text;
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  return QString::fromStdString(text);
}

QPlainTextEdit* MakePane(const QString& name, QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(name);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  pane->setPalette(palette);
  return pane;
}

// Inserts name into the case-insensitively sorted list unless an equal name is there already.
void AddKeyword(QStringList& list, const QString& name) {
  auto less = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  auto at = std::lower_bound(list.begin(), list.end(), name, less);
  if (at != list.end() && at->compare(name, Qt::CaseInsensitive) == 0) return;
  list.insert(at, name);
}

}  // namespace

void ApplyLocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  SetDecimalSeparator(point.isEmpty() ? std::string(".") : point.toStdString());
}

QFont MainFormFont() {
  const QStringList families = QFontDatabase::families();
  QString family = QStringLiteral("ＭＳ ゴシック");
  if (!families.contains(family)) {
    family = QStringLiteral("IPAGothic");
    if (!families.contains(family)) {
      return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
  }
  QFont font(family);
  font.setPixelSize(13);
  font.setStyleHint(QFont::Monospace);
  return font;
}

QString StatusHint(Qt::KeyboardModifiers state) {
  state &= kStateKeys;
  if (state == Qt::ShiftModifier) return QStringLiteral("SHIFT+ENTERで空行追加");
  if (state == Qt::ControlModifier) return QStringLiteral("CTRL+ENTERで計算のみ");
  if (state == Qt::AltModifier) return QStringLiteral("ALT+ENTERで全行計算");
  return QStringLiteral("ENTERで計算して次行に移動");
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

TMainForm::TMainForm(const TFileLocations& locations, TWorksheetAccess access, QWidget* parent)
    : QMainWindow(parent),
      FLocations(locations),
      FLineCalc(FEvaluator),
      FWorker(FLineCalc),
      FAccess(access),
      FSaver(locations.TextFileName.toStdString(), locations.RecoveryFolder.toStdString()) {
  setObjectName(QStringLiteral("MainForm"));
  CreateComponents();
  FormCreate();
  connect(&FWorker, &TCalcWorker::Finished, this, [this] { FinishCalculation(); });
  TimerCalcProgress = new QTimer(this);
  TimerCalcProgress->setObjectName(QStringLiteral("TimerCalcProgress"));
  connect(TimerCalcProgress, &QTimer::timeout, this, [this] { ShowCalcProgress(); });
  // The editor takes its own keys, Esc among them (see SynEdit1KeyDown); this serves the rest.
  ActionStop = new QAction(this);
  ActionStop->setObjectName(QStringLiteral("ActionStop"));
  ActionStop->setShortcut(Qt::Key_Escape);
  ActionStop->setEnabled(false);
  addAction(ActionStop);
  connect(ActionStop, &QAction::triggered, this, [this] { FWorker.RequestStop(); });
  if (IsReadOnly()) {
    setWindowTitle(windowTitle() + QString::fromUtf8(kReadOnlyMark));
    SynEdit1->setReadOnly(true);
    return;
  }
  // Connected after loading, so only edits start the autosave.
  TimerAutosave = new QTimer(this);
  TimerAutosave->setObjectName(QStringLiteral("TimerAutosave"));
  TimerAutosave->setSingleShot(true);
  TimerAutosave->setInterval(kAutosaveDelayMs);
  connect(TimerAutosave, &QTimer::timeout, this, [this] { SaveWorksheet(); });
  connect(SynEdit1, &QsciScintilla::textChanged, TimerAutosave,
          static_cast<void (QTimer::*)()>(&QTimer::start));
  ActionSave = new QAction(this);
  ActionSave->setObjectName(QStringLiteral("ActionSave"));
  ActionSave->setShortcut(QKeySequence::Save);
  addAction(ActionSave);
  connect(ActionSave, &QAction::triggered, this, [this] {
    TimerAutosave->stop();
    ReportSave(FSaver.Save(SynEdit1->Lines()), true);
  });
  ArmExitSave(FSaver, *SynEdit1, FWorker);
}

TMainForm::~TMainForm() {
  FormDestroy();
  DisarmExitSave();
}

void TMainForm::CreateComponents() {
  setFont(MainFormFont());
  resize(483, 449);
  move(292, 151);

  QMenuBar* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MainMenu"));
  setMenuBar(menuBar);
  MenuHelp = menuBar->addMenu(QStringLiteral("その他"));
  MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
  MenuVersion = MenuHelp->addAction(QStringLiteral("バージョン..."));
  MenuVersion->setObjectName(QStringLiteral("MenuVersion"));
  connect(MenuVersion, &QAction::triggered, this, &TMainForm::MenuVersionClick);

  CoolBar1 = new QToolBar(this);
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  CoolBar1->setMovable(false);
  CoolBar1->setFloatable(false);
  CoolBar1->toggleViewAction()->setEnabled(false);
  CoolBar1->setMinimumHeight(21);
  setContextMenuPolicy(Qt::NoContextMenu);
  Edit1 = new QLineEdit(CoolBar1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // The search pattern is ASCII-minded: no input-method composition by default.
  Edit1->setInputMethodHints(Qt::ImhPreferLatin);
  Edit1->installEventFilter(this);
  CoolBar1->addWidget(Edit1);
  addToolBar(Qt::TopToolBarArea, CoolBar1);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Splitter1 = new QSplitter(Qt::Vertical, central);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  Splitter1->setChildrenCollapsible(false);

  SynEdit1 = new TWorksheetEditor(Splitter1);
  SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
  SynEdit1->ApplyFont(font());
  SynEdit1->installEventFilter(this);
  QStringList builtinNames;
  for (std::string_view name : kBuiltinKeywords)
    builtinNames << QString::fromUtf8(name.data(), name.size());
  SynEdit1->Lexer().SetKeywords(builtinNames);

  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  const struct {
    const char* tab;
    const char* pane;
    const char* caption;
    QPlainTextEdit** field;
  } tabs[] = {
      {"TabResult", "MemResults", "結果", &MemResults},
      {"TabVariable", "MemVariables", "変数", &MemVariables},
      {"TabFunction", "MemFunctions", "関数", &MemFunctions},
      {"TabDef", "MemDef", "定義済", &MemDef},
  };
  for (const auto& t : tabs) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QString::fromLatin1(t.tab));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    *t.field = MakePane(QString::fromLatin1(t.pane), page);
    pageLayout->addWidget(*t.field);
    PageControl1->addTab(page, QString::fromUtf8(t.caption));
  }
  PageControl1->setCurrentIndex(0);
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int index) { RefreshPane(index); });

  Splitter1->addWidget(SynEdit1);
  Splitter1->addWidget(PageControl1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({1000, 120});
  layout->addWidget(Splitter1, 1);

  Bevel1 = new QFrame(central);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::NoFrame);
  Bevel1->setFixedHeight(5);
  layout->addWidget(Bevel1);
  setCentralWidget(central);

  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatusBar1"));
  statusBar->setSizeGripEnabled(true);
  StatusText1 = new QLabel(statusBar);
  StatusText1->setObjectName(QStringLiteral("StatusText1"));
  statusBar->addWidget(StatusText1, 1);
  setStatusBar(statusBar);

  SynEdit1->setFocus();
}

void TMainForm::FormCreate() {
  const std::string exe = ExecutablePath();
  setWindowTitle(QString::fromStdString(
      FormCaption(exe, GetVersionValue("FileVersion", exe), objectName().toStdString())));

  FTextFileName = FLocations.TextFileName;
  FDefFileName = FLocations.DefFileName;

  std::vector<std::string> definitions;
  if (!LoadFiles(definitions)) return;

  std::optional<QString> error;
  {
    TProtectionScope protection(FEvaluator);
    try {
      FLineCalc.CalcLines(definitions);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
  }
  if (!definitions.empty()) MemDef->setPlainText(JoinPane(PaneLines(definitions)));
  CopyPanes();
  if (error) {
    ShowErrorReport(*error);
    return;
  }
  BuildKeywords();
}

// False when a file could not be read: the later start-up steps are left undone.
bool TMainForm::LoadFiles(std::vector<std::string>& definitions) {
  const std::string textFile = FTextFileName.toStdString();
  // Temporary files of a save that was killed; an owner alone may judge them stale.
  if (!IsReadOnly()) RemoveStaleTempFiles(textFile);
  try {
    // A FIFO or a device would block the start or never end; it is refused, never written.
    CheckRegularFile(textFile);
    if (QFileInfo::exists(FTextFileName)) {
      const TWorksheet sheet = ReadWorksheetFile(textFile);
      SynEdit1->SetLines(sheet.Lines.empty() ? std::vector<std::string>{std::string()}
                                             : sheet.Lines);
      SynEdit1->setModified(false);
      FSaver.SetLoaded(sheet);
    }
  } catch (const std::exception& e) {
    FSaver.SetUnreadable(QStringLiteral("起動時に読めなかったワークシート %1 は上書きしません")
                             .arg(FTextFileName)
                             .toStdString());
    ShowErrorReport(QString::fromStdString(e.what()));
    return false;
  }
  try {
    CheckRegularFile(FDefFileName.toStdString());
    if (QFileInfo::exists(FDefFileName)) {
      definitions = ReadDefinitionsFile(FDefFileName.toStdString());
    }
  } catch (const std::exception& e) {
    ShowErrorReport(QString::fromStdString(e.what()));
    return false;
  }
  return true;
}

void TMainForm::FormDestroy() {
  SaveAtExit();
}

void TMainForm::BuildKeywords() {
  FKeywords.clear();
  for (const QString& name : SynEdit1->Lexer().Keywords()) AddKeyword(FKeywords, name);
  for (const std::string& name : FEvaluator.Functions().Names()) {
    AddKeyword(FKeywords, QString::fromStdString(name));
  }
  for (const std::string& name : FEvaluator.Variables().Names()) {
    AddKeyword(FKeywords, QString::fromStdString(name));
  }
  SynEdit1->Lexer().SetKeywords(FKeywords);
}

QStringList TMainForm::HighlightedKeywords() const {
  return SynEdit1->Lexer().Keywords();
}

QString TMainForm::StatusText() const {
  return StatusText1->text();
}

void TMainForm::SetStatusText(const QString& text) {
  StatusText1->setText(text);
}

std::string TMainForm::CalcLine(std::string_view line) {
  std::string result = FLineCalc.CalcLine(line);
  CopyPanes();
  return result;
}

void TMainForm::CalcLines(std::vector<std::string>& lines) {
  // The engine rewrites its panes per line; the window copies them once, after the last one.
  struct TCopyAtEnd {
    TMainForm& form;
    ~TCopyAtEnd() { form.CopyPanes(); }
  } copyAtEnd{*this};
  FLineCalc.CalcLines(lines);
}

void TMainForm::CopyPanes() {
  if (FLineCalc.Generation() != FCopiedGeneration) {
    FCopiedGeneration = FLineCalc.Generation();
    FPaneStale.fill(true);
  }
  // Only the pane on show is copied now; the others when their tab is opened.
  RefreshPane(PageControl1->currentIndex());
}

void TMainForm::RefreshPane(int index) {
  if (index < PaneResults || index > PaneFunctions || !FPaneStale[index]) return;
  // The tables are the worker's until it ends; a tab opened meanwhile is filled afterwards.
  if (FWorker.Running()) return;
  FPaneStale[index] = false;
  const std::vector<std::string>& lines = index == PaneResults     ? FLineCalc.Results()
                                          : index == PaneVariables ? FLineCalc.Variables()
                                                                   : FLineCalc.Functions();
  std::vector<std::string> shown = PaneLines(lines);
  if (shown == FPaneShown[index]) return;
  FPaneShown[index] = std::move(shown);
  QPlainTextEdit* pane = index == PaneResults     ? MemResults
                         : index == PaneVariables ? MemVariables
                                                  : MemFunctions;
  pane->setPlainText(JoinPane(FPaneShown[index]));
}

bool TMainForm::SynEdit1KeyDown(QKeyEvent* event) {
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
  if (IsCalculating()) {
    // The status bar shows the progress; keys other than these reach the read-only editor.
    if (event->key() == Qt::Key_Escape) FWorker.RequestStop();
    return enter || event->key() == Qt::Key_Escape;
  }
  if (enter) {
    RunEnterCommand(state);
    return true;
  }
  SetStatusText(StatusHint(state));
  return false;
}

void TMainForm::RunEnterCommand(Qt::KeyboardModifiers state) {
  // A window closed while calculating may be shown again before its worker has ended.
  if (FWorker.Running()) return;
  const int line = SynEdit1->CaretLine();
  const int column = SynEdit1->CaretColumn();
  if (state == Qt::ShiftModifier) {
    TUndoGroup undo(*SynEdit1);
    if (line < SynEdit1->LineCount() - 1) {
      SynEdit1->InsertEmptyLine(line);
      SynEdit1->SetCaret(line, 0);
    }
    return;
  }
  FCommand = TCalcCommand{state, line, column, SynEdit1->LineCount()};
  FStatusBeforeCalc = StatusText();
  FWorker.Start(state == Qt::AltModifier ? SynEdit1->Lines()
                                         : std::vector<std::string>{SynEdit1->LineText(line)});
  // Waited for without serving events: a short calculation looks as if it ran right here.
  if (FWorker.Wait(std::chrono::milliseconds(kQuietCalcMs))) {
    FinishCalculation();
    return;
  }
  // The worker goes on; Finished ends the command. Meanwhile no line may move under it.
  SynEdit1->setReadOnly(true);
  ActionStop->setEnabled(true);
  TimerCalcProgress->start(kCalcProgressDelayMs - kQuietCalcMs);
}

// Writes the answers back as the command would have at once: one undo step, panes copied once.
void TMainForm::FinishCalculation() {
  if (!FCommand || FWorker.Running()) return;
  const TCalcCommand command = *FCommand;
  FCommand.reset();
  TCalcOutcome outcome = FWorker.TakeOutcome();
  const bool progressShown = FProgressShown;
  EndBusy();
  {
    TRepaintSuspension suspension({MemResults, MemVariables, MemFunctions});
    TUndoGroup undo(*SynEdit1);
    if (command.State == Qt::AltModifier) {
      // The lines from a failing or stopped one on keep their texts.
      SynEdit1->ReplaceLines(outcome.Before, outcome.Lines);
      SynEdit1->SetCaret(command.Line, command.Column);
    } else if (outcome.Done == 1) {
      SynEdit1->ReplaceLine(command.Line, outcome.Lines.front());
      if (command.State == Qt::ControlModifier) {
        SynEdit1->SetCaret(command.Line, command.Column);
      } else {
        if (command.Line == SynEdit1->LineCount() - 1) SynEdit1->AppendEmptyLine();
        SynEdit1->SetCaret(command.Line + 1, command.Column);
      }
    }
    CopyPanes();
  }
  if (outcome.Stopped) {
    const int line =
        command.State == Qt::AltModifier ? static_cast<int>(outcome.Done) : command.Line;
    SetStatusText(CalcStatusText(command.State == Qt::AltModifier, line, command.LineCount, true));
  } else if (progressShown) {
    SetStatusText(FStatusBeforeCalc);
  }
  if (!outcome.Error.empty()) ShowErrorReport(QString::fromStdString(outcome.Error));
}

void TMainForm::AbandonCalculation() {
  if (!FCommand) return;
  FWorker.RequestStop();
  FCommand.reset();
  EndBusy();
}

void TMainForm::EndBusy() {
  TimerCalcProgress->stop();
  ActionStop->setEnabled(false);
  SynEdit1->setReadOnly(IsReadOnly());
  if (std::exchange(FProgressShown, false)) {
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETCURSOR,
                            static_cast<unsigned long>(QsciScintillaBase::SC_CURSORNORMAL));
  }
  if (FLocaleChanged && !FWorker.Running()) {
    FLocaleChanged = false;
    ApplyLocaleDecimalSeparator();
  }
}

void TMainForm::ShowCalcProgress() {
  if (!FCommand) return;
  if (!FProgressShown) {
    FProgressShown = true;
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETCURSOR,
                            static_cast<unsigned long>(QsciScintillaBase::SC_CURSORWAIT));
    TimerCalcProgress->start(kCalcProgressDelayMs / 5);
  }
  const bool allLines = FCommand->State == Qt::AltModifier;
  const int line = allLines ? static_cast<int>(FWorker.Progress()) : FCommand->Line;
  SetStatusText(CalcStatusText(allLines, line, FCommand->LineCount, false));
}

// The editor's and the search box's key presses reach the window before the widget itself; a
// handler that returns true consumes the key.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (watched == SynEdit1) return SynEdit1KeyDown(static_cast<QKeyEvent*>(event));
    if (watched == Edit1) return Edit1KeyPress(static_cast<QKeyEvent*>(event));
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::Edit1KeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  FindText(Edit1->text());
  return true;
}

void TMainForm::FindText(const QString& text) {
  bool found = false;
  if (!text.isEmpty()) {
    // Line-wise anchors, as a line editor's search reads "^" and "$".
    const QRegularExpression pattern(
        text, QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    if (!pattern.isValid()) {
      SetStatusText(pattern.errorString());
    } else {
      // Scintilla counts UTF-8 bytes, QString UTF-16 units: convert at both ends of the match.
      const QByteArray bytes = SynEdit1->TextBytes();
      const int caret = SynEdit1->CaretPosition();
      const QString before = QString::fromUtf8(bytes.constData(), caret);
      const QString document = QString::fromUtf8(bytes);
      qsizetype from = before.size();
      QRegularExpressionMatch match = pattern.match(document, from);
      // An empty match at the caret would stop every later search there: look one character
      // further, both halves of a UTF-16 pair, since an offset between them matches nothing.
      if (match.hasMatch() && match.capturedLength() == 0 && match.capturedStart() == from &&
          from < document.size()) {
        const bool pair = document.at(from).isHighSurrogate() && from + 1 < document.size() &&
                          document.at(from + 1).isLowSurrogate();
        match = pattern.match(document, from + (pair ? 2 : 1));
      }
      if (match.hasMatch()) {
        const int start =
            caret +
            static_cast<int>(
                QStringView(document).mid(from, match.capturedStart() - from).toUtf8().size());
        const int end =
            start + static_cast<int>(QStringView(document)
                                         .mid(match.capturedStart(), match.capturedLength())
                                         .toUtf8()
                                         .size());
        SynEdit1->SelectBytes(start, end);
        found = true;
      }
    }
  }
  if (!found) SynEdit1->SelectBytes(0, 0);
}

void TMainForm::MenuVersionClick() {
  ShowInfoWindow(this, &FLocations);
}

void TMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // The worker formats answers with the separator: it changes only between calculations.
    if (FWorker.Running()) {
      FLocaleChanged = true;
    } else {
      ApplyLocaleDecimalSeparator();
    }
  }
  QMainWindow::changeEvent(event);
}

bool TMainForm::SaveWorksheet() {
  if (IsReadOnly()) return true;
  return ReportSave(FSaver.Save(SynEdit1->Lines()), false);
}

bool TMainForm::ReportSave(const TSaveOutcome& outcome, bool always) {
  QString message;
  switch (outcome.Result) {
    case TSaveResult::Unchanged:
      return true;
    case TSaveResult::Saved:
      FLastReport.clear();
      return true;
    case TSaveResult::Recovered:
      message = QString::fromStdString(outcome.Problem) +
                QStringLiteral("\n編集内容は %1 に保存しました")
                    .arg(QString::fromStdString(outcome.RecoveryPath));
      break;
    case TSaveResult::Failed:
      message = QString::fromStdString(outcome.Problem) +
                QStringLiteral("\n編集内容の控えも書けませんでした: ") +
                QString::fromStdString(outcome.RecoveryProblem);
      break;
  }
  // An autosave that keeps failing the same way reports once, not every two seconds.
  if (always || message != FLastReport) {
    FLastReport = message;
    ShowErrorReport(message);
  }
  return outcome.Result != TSaveResult::Failed;
}

void TMainForm::SaveAtExit() {
  if (IsReadOnly()) return;
  if (TimerAutosave != nullptr) TimerAutosave->stop();
  SaveWorksheet();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!IsReadOnly() && !FExitRequested && !SaveWorksheet()) {
    ShowErrorReport(QStringLiteral("保存できないため、ウィンドウを閉じません"));
    event->ignore();
    return;
  }
  AbandonCalculation();
  QMainWindow::closeEvent(event);
}

void TMainForm::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

}  // namespace tallybook
