// SPDX-License-Identifier: MIT
// The notebook window: layout, start-up, the Enter commands, the search and the exit save.
#include "app/main_form.h"

#include <QAction>
#include <QDateTime>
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
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "app/error_report.h"
#include "app/info_form.h"
#include "app/worksheet_editor.h"
#include "app/worksheet_lexer.h"
#include "engine/builtins.h"
#include "platform/form_caption.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

// Moves worksheet text from the editor through the line calculator and back, and mirrors the
// calculator's tables in read-only panes. Construction builds the widgets first and loads the
// files second, because loading fills those widgets. Key presses come in through the event filter,
// which hands the editor's to the Enter commands and the search box's to the regular expression
// search. Both calculation wrappers end in CopyPanes, which refreshes just the visible pane, while
// a tab change refreshes the one it opens. Destruction saves the worksheet, falling back to a
// recovery copy.
constexpr Qt::KeyboardModifiers kStateKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Panes do not repaint while a command runs, and always repaint again afterwards.
class TRepaintSuspension {
 public:
  explicit TRepaintSuspension(std::initializer_list<QWidget*> widgets) : widgets_(widgets) {
    for (QWidget* w : widgets_) w->setUpdatesEnabled(false);
  }
  ~TRepaintSuspension() {
    // Updates are switched on unconditionally, not restored to an earlier state, so a nested
    // suspension over the same pane would end the outer one early.
    for (QWidget* w : widgets_) w->setUpdatesEnabled(true);
  }
  TRepaintSuspension(const TRepaintSuspension&) = delete;
  TRepaintSuspension& operator=(const TRepaintSuspension&) = delete;

 private:
  // A vector rather than the initializer_list: the list's backing array is gone after the
  // constructor call, and the destructor still needs the pointers.
  std::vector<QWidget*> widgets_;
};

// Makes all edits during its lifetime one undo step, so a single undo takes back a whole Enter
// command. The destructor closes the step on an exception too.
class TUndoGroup {
 public:
  explicit TUndoGroup(QsciScintilla& editor) : editor_(editor) { editor_.beginUndoAction(); }
  ~TUndoGroup() { editor_.endUndoAction(); }
  // A copy would close the same undo action a second time.
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  QsciScintilla& editor_;
};

// Puts a line break between lines but none after the last: "a" and "b" give "a\nb", and an empty
// vector gives an empty string.
QString JoinPane(const std::vector<std::string>& lines) {
  std::string text;
  std::size_t size = 0;
  // The extra byte per line covers the separators and is one more than needed: "ab" and "c"
  // reserve 5 bytes for a text of 4.
  for (const std::string& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  return QString::fromStdString(text);
}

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

QPlainTextEdit* MakePane(const QString& name, QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(name);
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  // With both bars permanent, the text area keeps its size whatever the pane holds.
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  pane->setPalette(palette);
  return pane;
}

// Inserts name into the case-insensitively sorted list unless an equal name is there already.
void AddKeyword(QStringList& list, const QString& name) {
  // The same case-blind comparison decides order and equality; lower_bound relies on the list
  // having been sorted by it.
  auto less = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  auto at = std::lower_bound(list.begin(), list.end(), name, less);
  // lower_bound stops at the first name not less than the new one, so an equal name can only be
  // here. The spelling that came first stays: adding "SIN" to a list with "sin" changes nothing.
  if (at != list.end() && at->compare(name, Qt::CaseInsensitive) == 0) return;
  list.insert(at, name);
}

}  // namespace

// Reads the default locale at the moment of the call, so it has to run again after a locale
// change; changeEvent does that.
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
      // This early return keeps the system font's own size; the 13 pixels below apply to the two
      // named families.
      return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
  }
  QFont font(family);
  font.setPixelSize(13);
  font.setStyleHint(QFont::Monospace);
  return font;
}

QString StatusHint(Qt::KeyboardModifiers state) {
  // Drops other flags such as the keypad's, which would defeat the exact comparisons below.
  state &= kStateKeys;
  // Equality, not a bit test: Ctrl and Shift together match none of the three and get the plain
  // Enter hint, just as RunEnterCommand treats them as plain Enter.
  if (state == Qt::ShiftModifier) return QStringLiteral("SHIFT+ENTERで空行追加");
  if (state == Qt::ControlModifier) return QStringLiteral("CTRL+ENTERで計算のみ");
  if (state == Qt::AltModifier) return QStringLiteral("ALT+ENTERで全行計算");
  return QStringLiteral("ENTERで計算して次行に移動");
}

TMainForm::TMainForm(const TFileLocations& locations, QWidget* parent)
    : QMainWindow(parent), FLocations(locations), FLineCalc(FEvaluator) {
  // The name must be set before FormCreate, which passes it to FormCaption.
  setObjectName(QStringLiteral("MainForm"));
  CreateComponents();
  FormCreate();
}

// Saving belongs in this destructor body: the editor is a child widget, which the base class
// destructor deletes only afterwards.
TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::CreateComponents() {
  // Comes first because the editor below takes its font from font().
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
  // With this action disabled and the context menu off, the user has no menu entry that hides the
  // search box.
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
  // Start-up begins with the built-in names alone. BuildKeywords later reads them back from the
  // lexer and adds to them, so they must be set here.
  QStringList designed;
  for (std::string_view name : kBuiltinKeywords)
    designed << QString::fromUtf8(name.data(), name.size());
  SynEdit1->Lexer().SetKeywords(designed);

  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // Row order is part of the logic: a tab's index is used as a TPane value, so the first three
  // rows must stay results, variables, functions. The fourth, index 3, lies outside TPane and is
  // never refreshed. Each row holds the address of the field that the loop fills.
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
  // Connected after the tabs exist, since adding the first one already changes the current index
  // and would call RefreshPane during construction.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int index) { RefreshPane(index); });

  Splitter1->addWidget(SynEdit1);
  Splitter1->addWidget(PageControl1);
  // Extra height from enlarging the window goes to the editor; the panes keep theirs.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // Together these exceed the window's 449 pixels, so they act as proportions rather than as real
  // heights.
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

// Runs in a fixed order: worksheet, predefinitions, panes, keywords. A failure is reported and
// ends start-up at that point, so an unreadable worksheet also means that no predefinitions run,
// and the lexer keeps just the built-in names. A missing file is no failure: the defaults for line
// break and encoding stay, or the definitions are empty.
void TMainForm::FormCreate() {
  const std::string exe = ExecutablePath();
  setWindowTitle(QString::fromStdString(
      FormCaption(exe, GetVersionValue("FileVersion", exe), objectName().toStdString())));

  FTextFileName = FLocations.TextFileName;
  FDefFileName = FLocations.DefFileName;

  if (QFileInfo::exists(FTextFileName)) {
    try {
      const TWorksheet sheet = ReadWorksheetFile(FTextFileName.toStdString());
      // The editor gets at least one line, so an empty file becomes a single empty line.
      SynEdit1->SetLines(sheet.Lines.empty() ? std::vector<std::string>{std::string()}
                                             : sheet.Lines);
      SynEdit1->setModified(false);
      FLineBreak = sheet.LineBreak;
      FEncoding = sheet.Encoding;
    } catch (const std::exception& e) {
      // Makes SaveAtExit write a recovery copy instead of replacing the file.
      FWorksheetUnreadable = true;
      ShowErrorReport(QString::fromStdString(e.what()));
      return;
    }
  }

  TDefinitions definitions;
  if (QFileInfo::exists(FDefFileName)) {
    try {
      definitions = ReadDefinitionsFile(FDefFileName.toStdString());
    } catch (const std::exception& e) {
      ShowErrorReport(QString::fromStdString(e.what()));
      return;
    }
    // Cut lines are reported but do not stop start-up; the kept part of each still runs below.
    if (!definitions.Cuts.empty()) ShowErrorReport(CutLinesReport(FDefFileName, definitions.Cuts));
  }

  // Holds the message until the protection scope has closed and the panes are filled, so the
  // report is not shown in the middle of that work.
  std::optional<QString> error;
  {
    // Lives only in this block, so lines the user enters later are calculated outside it.
    TProtectionScope protection(FEvaluator);
    try {
      FLineCalc.CalcLines(definitions.Lines);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
  }
  if (!definitions.Lines.empty()) MemDef->setPlainText(JoinPane(definitions.Lines));
  // Needed here because the calculator was called directly, not through the wrapper that copies
  // the panes. It runs after a failure as well, showing what the lines before it achieved.
  CopyPanes();
  if (error) {
    ShowErrorReport(*error);
    return;
  }
  BuildKeywords();
}

void TMainForm::FormDestroy() {
  SaveAtExit();
}

// Merges the lexer's names, the functions and the variables, in that order, so on a clash that
// differs only in case the earlier source's spelling stays. It runs once, at the end of a
// successful start-up; names defined later do not join the list.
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
    // A destructor, so the copy also happens when the calculator throws partway and the panes
    // match the point it reached.
    ~TCopyAtEnd() { form.CopyPanes(); }
  } copyAtEnd{*this};
  FLineCalc.CalcLines(lines);
}

void TMainForm::CopyPanes() {
  // An unchanged generation means the calculator's panes are as they were at the last copy, so
  // there is nothing to do.
  if (FLineCalc.Generation() == FCopiedGeneration) return;
  FCopiedGeneration = FLineCalc.Generation();
  // Marks all three, then the refresh below clears one: with the variables tab open the flags go
  // from true, true, true to true, false, true.
  FPaneStale.fill(true);
  // Only the pane on show is copied now; the others when their tab is opened.
  RefreshPane(PageControl1->currentIndex());
}

void TMainForm::RefreshPane(int index) {
  // The range test must come before the array access: the index is 3 on the predefinitions tab and
  // -1 when no tab is current.
  if (index < PaneResults || index > PaneFunctions || !FPaneStale[index]) return;
  FPaneStale[index] = false;
  const std::vector<std::string>& lines = index == PaneResults     ? FLineCalc.Results()
                                          : index == PaneVariables ? FLineCalc.Variables()
                                                                   : FLineCalc.Functions();
  // setPlainText would reset the pane's scroll position and selection, so equal content is left
  // alone.
  if (lines == FPaneShown[index]) return;
  FPaneShown[index] = lines;
  QPlainTextEdit* pane = index == PaneResults     ? MemResults
                         : index == PaneVariables ? MemVariables
                                                  : MemFunctions;
  pane->setPlainText(JoinPane(lines));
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
  // Key_Return is the main key and Key_Enter the keypad's; both run the commands and are kept from
  // the editor, which would otherwise insert a line break.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    RunEnterCommand(state);
    return true;
  }
  SetStatusText(StatusHint(state));
  return false;
}

// Runs one Enter command as a single undo step. An error is stored and reported only after the
// block, when the undo step is closed and the panes repaint again.
void TMainForm::RunEnterCommand(Qt::KeyboardModifiers state) {
  std::optional<QString> error;
  {
    TRepaintSuspension suspension({MemResults, MemVariables, MemFunctions});
    TUndoGroup undo(*SynEdit1);
    // Caret and column are read before any edit, since replacing text can move the caret.
    const int line = SynEdit1->CaretLine();
    const int column = SynEdit1->CaretColumn();
    try {
      if (state == Qt::ShiftModifier) {
        if (line < SynEdit1->LineCount() - 1) {
          SynEdit1->InsertEmptyLine(line);
          SynEdit1->SetCaret(line, 0);
        }
      } else if (state == Qt::ControlModifier) {
        // CalcLine finishes before ReplaceLine is entered, so a line that fails to calculate keeps
        // its text, and the caret stays too.
        SynEdit1->ReplaceLine(line, CalcLine(SynEdit1->LineText(line)));
        SynEdit1->SetCaret(line, column);
      } else if (state == Qt::AltModifier) {
        std::vector<std::string> lines = SynEdit1->Lines();
        try {
          CalcLines(lines);
        } catch (...) {
          WriteBack(lines);  // the lines above the failing one keep their new answers
          SynEdit1->SetCaret(line, column);
          // Passed on so that the outer handler records the message.
          throw;
        }
        WriteBack(lines);
        SynEdit1->SetCaret(line, column);
      } else {
        SynEdit1->ReplaceLine(line, CalcLine(SynEdit1->LineText(line)));
        if (line == SynEdit1->LineCount() - 1) SynEdit1->AppendEmptyLine();
        SynEdit1->SetCaret(line + 1, column);
      }
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
  }
  if (error) ShowErrorReport(*error);
}

void TMainForm::WriteBack(const std::vector<std::string>& lines) {
  SynEdit1->ReplaceLines(lines);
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

// Searches from the caret to the end without wrapping. An empty text, an invalid pattern or no
// match puts an empty selection at the start of the document, so the next search begins at the
// top.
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
      // Decoding just the bytes before the caret gives its UTF-16 offset: after "aé" the caret is
      // at byte 3, and the decoded text has size 2.
      const QString before = QString::fromUtf8(bytes.constData(), caret);
      const QString document = QString::fromUtf8(bytes);
      qsizetype from = before.size();
      // Matching the whole document from an offset, rather than a cut-off tail, lets "^" and
      // lookbehind see the text before the caret.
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
        // Adds the UTF-8 length of the text between caret and match. In "aéかb" with the caret
        // after "é", a search for "b" starts from offset 2 and matches at 3; "か" takes 3 bytes, so
        // start is 3 + 3 = 6 and end is 7.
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
  if (event->type() == QEvent::LocaleChange) ApplyLocaleDecimalSeparator();
  QMainWindow::changeEvent(event);
}

// Returns the path written, or an empty string when neither folder worked. The temporary folder is
// tried only if the recovery folder fails.
QString TMainForm::WriteRecoveryFile(const std::vector<std::string>& lines, QString* error) {
  TWorksheet sheet;
  sheet.Lines = lines;
  sheet.LineBreak = FLineBreak;
  sheet.Encoding = TEncoding::Utf8Bom;  // a recovery copy holds every character
  const std::string bytes = EncodeWorksheet(sheet);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (const QString& folder : {FLocations.RecoveryFolder, QDir::tempPath()}) {
    // A folder that is unset or cannot be created is skipped without a message, so *error can stay
    // empty even on failure.
    if (folder.isEmpty() || !QDir().mkpath(folder)) continue;
    QString path = QDir(folder).filePath(QStringLiteral("tallybook-recovery-%1.txt").arg(stamp));
    // Avoids replacing an earlier copy from the same second: the second one ends in "-2", the
    // third in "-3".
    for (int n = 2; QFileInfo::exists(path); ++n) {
      path =
          QDir(folder).filePath(QStringLiteral("tallybook-recovery-%1-%2.txt").arg(stamp).arg(n));
    }
    try {
      WriteFileAtomically(path.toStdString(), bytes);
      return path;
    } catch (const std::exception& e) {
      // The last failure's message wins, and it remains even if the next folder succeeds, so
      // callers must go by the returned path.
      if (error != nullptr) *error = QString::fromStdString(e.what());
    }
  }
  return QString();
}

void TMainForm::SaveAtExit() {
  // The first call goes on even with no edits; later calls need the modified flag, so the
  // destructor does not repeat a save already made.
  if (FExitSaved && !SynEdit1->isModified()) return;
  FExitSaved = true;
  const std::vector<std::string> lines = SynEdit1->Lines();
  // Flag and state are cleared before writing, so a failed save is not tried again, or reported
  // again, until there are new edits.
  SynEdit1->setModified(false);

  QString problem;
  if (FWorksheetUnreadable) {
    // An empty editor holds nothing the unread file could lose; the file stays as it is.
    if (lines.size() == 1 && lines[0].empty()) return;
    problem =
        QStringLiteral("起動時に読めなかったワークシート %1 は上書きしません").arg(FTextFileName);
  } else {
    TWorksheet sheet;
    sheet.Lines = lines;
    sheet.LineBreak = FLineBreak;
    sheet.Encoding = FEncoding;
    try {
      // The worksheet's folder may not exist yet at the first save.
      QDir().mkpath(QFileInfo(FTextFileName).absolutePath());
      // The text is encoded completely before writing starts. A throw from either step leads to
      // the recovery copy below instead of losing the edits.
      WriteFileAtomically(FTextFileName.toStdString(), EncodeWorksheet(sheet));
      return;
    } catch (const std::exception& e) {
      problem = QString::fromStdString(e.what());
    }
  }
  QString recoveryError;
  const QString recovery = WriteRecoveryFile(lines, &recoveryError);
  if (recovery.isEmpty()) {
    ShowErrorReport(problem + QStringLiteral("\n編集内容の控えも書けませんでした: ") +
                    recoveryError);
  } else {
    ShowErrorReport(problem + QStringLiteral("\n編集内容は %1 に保存しました").arg(recovery));
  }
}

}  // namespace tallybook
