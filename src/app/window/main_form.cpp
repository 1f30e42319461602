// SPDX-License-Identifier: MIT
// The notebook window: layout, start-up, the Enter commands, the search and the exit save.
#include "app/window/main_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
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
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "app/editor/scroll_on_grow.h"
#include "app/editor/theme.h"
#include "app/editor/typed_text.h"
#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/line_notes.h"
#include "app/session/error_report.h"
#include "app/session/exit_save.h"
#include "app/session/file_drop.h"
#include "app/session/window_settings.h"
#include "app/session/worksheet_launcher.h"
#include "app/session/worksheet_owner.h"
#include "app/window/info_form.h"
#include "app/window/window_keys.h"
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

// Rewrites the pane from shown to lines, both its lines as the pane holds them: each line that
// differs is replaced on its own, lines beyond the old end are appended and those beyond the new
// end removed. One changed variable among thousands costs two lines' edits ("@" and its own),
// and the pane stays where it was scrolled. Where most lines differ it is written anew.
void UpdatePaneLines(QPlainTextEdit& pane, const std::vector<std::string>& shown,
                     const std::vector<std::string>& lines) {
  QTextDocument& document = *pane.document();
  const std::size_t common = std::min(shown.size(), lines.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < common && changed.size() <= common / 2; ++i) {
    if (shown[i] != lines[i]) changed.push_back(i);
  }
  if (common == 0 || changed.size() > common / 2 ||
      static_cast<std::size_t>(document.blockCount()) != shown.size()) {
    pane.setPlainText(JoinPane(lines));
    return;
  }
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (const std::size_t i : changed) {
    const QTextBlock block = document.findBlockByNumber(static_cast<int>(i));
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdString(lines[i]));
  }
  const QTextBlock last = document.findBlockByNumber(static_cast<int>(common - 1));
  if (lines.size() > common) {
    cursor.setPosition(last.position() + last.length() - 1);
    const std::vector<std::string> tail(lines.begin() + static_cast<std::ptrdiff_t>(common),
                                        lines.end());
    cursor.insertText(QLatin1Char('\n') + JoinPane(tail));
  } else if (shown.size() > common) {
    cursor.setPosition(last.position() + last.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.endEditBlock();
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
  // Nothing to undo in a read-only pane; its partial rewrites would pile up there.
  pane->setUndoRedoEnabled(false);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Read-only, but the keyboard can still move through it and select, as F6 brings it the focus.
  pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ApplyPaneTheme(*pane, pane->palette());
  return pane;
}

// The names sorted case-insensitively, each once: of names equal but for case the first given
// stays. Sorted once rather than inserted one by one, which took quadratic time.
QStringList SortedKeywords(QStringList names) {
  const auto less = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  std::stable_sort(names.begin(), names.end(), less);
  const auto end = std::unique(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  });
  names.erase(end, names.end());
  return names;
}

// The accessible name and description of each widget, by object name.
struct TWidgetDescription {
  const char* Name;
  const char* AccessibleName;
  const char* Description;
};

constexpr TWidgetDescription kWidgetDescriptions[] = {
    {"MainForm", QT_TRANSLATE_NOOP("tallybook::TMainForm", "計算ノート"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシートの各行を計算して答えを行末に書く")},
    {"MainMenu", QT_TRANSLATE_NOOP("tallybook::TMainForm", "メニュー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "F10 または Alt+↓ で開く")},
    {"MenuHelp", QT_TRANSLATE_NOOP("tallybook::TMainForm", "その他"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "バージョン情報の窓を開く項目")},
    {"CoolBar1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索バー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索ボックスを収める帯")},
    {"Edit1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm",
                       "正規表現で検索。Enter か F3 で次を探し、Esc でワークシートに戻る")},
    {"SynEdit1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシート"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm",
                       "Enter で行を計算して次行へ、Ctrl+Enter で計算のみ、Alt+Enter で全行計算")},
    {"Splitter1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "区切り"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシートとペインの高さを分ける")},
    {"PageControl1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果、変数、関数、定義済の四つのタブ")},
    {"TabResult", QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "最後に計算した行")},
    {"TabVariable", QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数の一覧")},
    {"TabFunction", QT_TRANSLATE_NOOP("tallybook::TMainForm", "関数"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ユーザー関数の一覧")},
    {"TabDef", QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "起動時に読んだ定義済ファイル")},
    {"MemResults", QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "最後に計算した行の読んだ式、残り、答え")},
    {"MemVariables", QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数とその値の一覧")},
    {"MemFunctions", QT_TRANSLATE_NOOP("tallybook::TMainForm", "関数ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ユーザー関数の定義の一覧")},
    {"MemDef", QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済ファイルの行と答え。書き換えできない")},
    {"ScrollLeftButton", QT_TRANSLATE_NOOP("tallybook::TMainForm", "左のタブへ"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "隠れた左のタブを見せる")},
    {"ScrollRightButton", QT_TRANSLATE_NOOP("tallybook::TMainForm", "右のタブへ"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "隠れた右のタブを見せる")},
    {"Bevel1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "余白"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態バーの上の空き")},
    {"StatusBar1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態バー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "キーのヒントと検索の誤りを表示")},
    {"StatusText1", QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "キーのヒントまたは検索の誤り")},
};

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
  // 13 pixels at 96 dpi, in points so the desktop's font DPI and scale enlarge it.
  font.setPointSizeF(9.75);
  font.setStyleHint(QFont::Monospace);
  return font;
}

QString StatusHint(Qt::KeyboardModifiers state) {
  state &= kStateKeys;
  if (state == Qt::ShiftModifier) return TMainForm::tr("SHIFT+ENTERで空行追加");
  if (state == Qt::ControlModifier) return TMainForm::tr("CTRL+ENTERで計算のみ");
  if (state == Qt::AltModifier) return TMainForm::tr("ALT+ENTERで全行計算");
  return TMainForm::tr("ENTERで計算して次行に移動");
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
  // The editor takes its own keys, Esc among them (see SynEdit1KeyDown), and the search box's Esc
  // stops too (see TWindowKeys); this serves the panes. Bound to the panes only, so it never
  // shadows the search box's Esc.
  ActionStop = new QAction(this);
  ActionStop->setObjectName(QStringLiteral("ActionStop"));
  ActionStop->setShortcut(Qt::Key_Escape);
  ActionStop->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  ActionStop->setEnabled(false);
  PageControl1->addAction(ActionStop);
  connect(ActionStop, &QAction::triggered, this, [this] { FWorker.RequestStop(); });
  connect(new TFileDrop(this), &TFileDrop::FilesDropped, this, &TMainForm::OpenWorksheets);
  if (IsReadOnly()) {
    setWindowTitle(windowTitle() + QString::fromUtf8(kReadOnlyMark));
    SynEdit1->setReadOnly(true);
    return;
  }
  // Connected after loading, so only edits start the autosave.
  TimerAutosave = new QTimer(this);
  TimerAutosave->setObjectName(QStringLiteral("TimerAutosave"));
  TimerAutosave->setSingleShot(true);
  TimerAutosave->setInterval(ReadPreference(kAutosaveDelay));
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
  MenuHelp = menuBar->addMenu(tr("その他"));
  MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
  MenuVersion = MenuHelp->addAction(tr("バージョン..."));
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
      {"TabResult", "MemResults", QT_TR_NOOP("結果"), &MemResults},
      {"TabVariable", "MemVariables", QT_TR_NOOP("変数"), &MemVariables},
      {"TabFunction", "MemFunctions", QT_TR_NOOP("関数"), &MemFunctions},
      {"TabDef", "MemDef", QT_TR_NOOP("定義済"), &MemDef},
  };
  for (const auto& t : tabs) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QString::fromLatin1(t.tab));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    *t.field = MakePane(QString::fromLatin1(t.pane), page);
    pageLayout->addWidget(*t.field);
    PageControl1->addTab(page, tr(t.caption));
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
  PreviewText1 = new QLabel(statusBar);
  PreviewText1->setObjectName(QStringLiteral("PreviewText1"));
  statusBar->addPermanentWidget(PreviewText1);
  setStatusBar(statusBar);

  DescribeWidgets();
  FTypedText = new TTypedText(SynEdit1);
  FNotes = new TLineNotes(SynEdit1, FEvaluator, FLineCalc, FWorker, PreviewText1);
  new TScrollOnGrow(SynEdit1);
  auto* windowKeys = new TWindowKeys(this, SynEdit1, Edit1, PageControl1, MenuHelp,
                                     [this] { FindText(Edit1->text()); });
  windowKeys->SetSearchEscape([this] { FWorker.RequestStop(); });
  FollowPalette(this, [this] {
    const QPalette palette = QApplication::palette();
    ApplyTheme(*SynEdit1, ThemeColors(palette));
    for (QPlainTextEdit* pane : {MemResults, MemVariables, MemFunctions, MemDef})
      ApplyPaneTheme(*pane, palette);
  });
  new TWindowSettings(this, Splitter1, PageControl1);

  SynEdit1->setFocus();
}

void TMainForm::DescribeWidgets() {
  for (const TWidgetDescription& d : kWidgetDescriptions) {
    QWidget* widget = objectName() == QLatin1String(d.Name)
                          ? this
                          : findChild<QWidget*>(QString::fromLatin1(d.Name));
    if (widget == nullptr) continue;
    widget->setAccessibleName(tr(d.AccessibleName));
    widget->setAccessibleDescription(tr(d.Description));
  }
  // The tabs themselves are told by their pages' descriptions.
  for (int i = 0; i < PageControl1->count(); ++i) {
    const QString description = PageControl1->widget(i)->accessibleDescription();
    PageControl1->setTabToolTip(i, description);
    PageControl1->setTabWhatsThis(i, description);
  }
  PageControl1->tabBar()->setAccessibleDescription(tr("ペインを選ぶタブ"));
  // Qt's own parts: the tool bar's overflow button, the splitter's grip, the size grip.
  for (QWidget* part : CoolBar1->findChildren<QAbstractButton*>()) {
    part->setAccessibleName(tr("検索バーの続き"));
    part->setAccessibleDescription(tr("帯に収まらない部分を見せる"));
  }
  for (int i = 0; i < Splitter1->count(); ++i) {
    Splitter1->handle(i)->setAccessibleName(Splitter1->accessibleName());
    Splitter1->handle(i)->setAccessibleDescription(Splitter1->accessibleDescription());
  }
  for (QSizeGrip* grip : statusBar()->findChildren<QSizeGrip*>()) {
    grip->setAccessibleName(tr("大きさのつまみ"));
    grip->setAccessibleDescription(tr("窓の大きさを変える"));
  }
}

void TMainForm::FormCreate() {
  const std::string exe = ExecutablePath();
  setWindowTitle(QString::fromStdString(
      FormCaption(exe, GetVersionValue("FileVersion", exe), objectName().toStdString())));
  if (FLocations.Named) {
    setWindowTitle(WorksheetCaptionName(FLocations.TextFileName, QDir::homePath()) +
                   QStringLiteral(" - ") + windowTitle());
  }

  FTextFileName = FLocations.TextFileName;
  FDefFileName = FLocations.DefFileName;

  TDefinitions definitions;
  if (!LoadFiles(definitions)) return;

  std::optional<QString> error;
  {
    TProtectionScope protection(FEvaluator);
    try {
      FLineCalc.CalcLines(definitions.Lines);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
  }
  // A long list of predefinitions took a QTextDocument most of the start-up to take in; it
  // waits for its tab, as the other panes do.
  if (!definitions.Lines.empty()) FDefinitionsPane = PaneLines(definitions.Lines);
  CopyPanes();
  if (error) {
    ShowErrorReport(*error);
    return;
  }
  BuildKeywords();
}

// False when a file could not be read: the later start-up steps are left undone.
bool TMainForm::LoadFiles(TDefinitions& definitions) {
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
    FSaver.SetUnreadable(tr("起動時に読めなかったワークシート %1 は上書きしません")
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
  if (!definitions.Cuts.empty()) ShowErrorReport(CutLinesReport(FDefFileName, definitions.Cuts));
  return true;
}

void TMainForm::OpenWorksheets(const QStringList& files) {
  for (const QString& file : files) {
    if (WorksheetTarget(file) == WorksheetTarget(FTextFileName)) {
      BringToFront();
    } else if (!OpenWorksheetWindow(file)) {
      ShowErrorReport(tr("%1 を別の窓で開けませんでした").arg(file));
    }
  }
}

void TMainForm::FormDestroy() {
  StopCalculationForExit();
  SaveAtExit();
}

void TMainForm::BuildKeywords() {
  QStringList names = SynEdit1->Lexer().Keywords();
  const std::vector<std::string> functions = FEvaluator.Functions().Names();
  const std::vector<std::string> variables = FEvaluator.Variables().Names();
  names.reserve(names.size() + static_cast<qsizetype>(functions.size() + variables.size()));
  for (const std::string& name : functions) names.push_back(QString::fromStdString(name));
  for (const std::string& name : variables) names.push_back(QString::fromStdString(name));
  FKeywords = SortedKeywords(std::move(names));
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
  if (index == kDefinitionsTab && FDefinitionsPane) {
    MemDef->setPlainText(JoinPane(*FDefinitionsPane));
    FDefinitionsPane.reset();
    return;
  }
  if (index < PaneResults || index > PaneFunctions || !FPaneStale[index]) return;
  // The tables are the worker's until it ends; a tab opened meanwhile is filled afterwards.
  if (FWorker.Running()) return;
  FPaneStale[index] = false;
  const std::vector<std::string>& lines = index == PaneResults     ? FLineCalc.Results()
                                          : index == PaneVariables ? FLineCalc.Variables()
                                                                   : FLineCalc.Functions();
  std::vector<std::string> shown = PaneLines(lines);
  if (shown == FPaneShown[index]) return;
  QPlainTextEdit* pane = index == PaneResults     ? MemResults
                         : index == PaneVariables ? MemVariables
                                                  : MemFunctions;
  UpdatePaneLines(*pane, FPaneShown[index], shown);
  FPaneShown[index] = std::move(shown);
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
    if (SynEdit1->isListActive()) {
      // Enter in the completion list completes the name and calculates nothing; Ctrl+Enter and
      // Alt+Enter ask for a calculation, so they close the list and calculate the line as typed.
      if ((state & (Qt::ControlModifier | Qt::AltModifier)) == 0) return false;
      SynEdit1->cancelList();
    }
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
  // One undo step up to the answers written back, however long the worker takes: the editor is
  // read-only until then, so no other edit gets into it.
  SynEdit1->beginUndoAction();
  std::string typed;
  if (state == Qt::AltModifier) {
    MoveTypedAnswersDown();
  } else {
    typed = TypedAnswer(line).Typed;
  }
  FCommand = TCalcCommand{state, line, column, SynEdit1->LineCount(), std::move(typed)};
  FStatusBeforeCalc = StatusText();
  std::vector<std::string> job = state == Qt::AltModifier
                                     ? SynEdit1->Lines()
                                     : std::vector<std::string>{SynEdit1->LineText(line)};
  FNotes->CalculationStarting(job.size());
  FWorker.Start(std::move(job));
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

// Writes the answers back as the command would have at once, panes copied once.
void TMainForm::FinishCalculation(bool reportErrors) {
  if (!FCommand || FWorker.Running()) return;
  const TCalcCommand command = std::move(*FCommand);
  FCommand.reset();
  TCalcOutcome outcome = FWorker.TakeOutcome();
  std::vector<TLineFacts> facts = FNotes->TakeJobFacts();
  facts.resize(std::min(facts.size(), outcome.Done));
  const bool progressShown = FProgressShown;
  EndBusy();
  {
    TRepaintSuspension suspension({MemResults, MemVariables, MemFunctions});
    if (command.State == Qt::AltModifier) {
      // The lines from a failing or stopped one on keep their texts.
      SynEdit1->ReplaceLines(outcome.Before, outcome.Lines);
      FNotes->Recalculated(std::move(facts), outcome.Lines);
      SynEdit1->SetCaret(command.Line, command.Column);
    } else if (outcome.Done == 1) {
      SynEdit1->ReplaceLine(command.Line, outcome.Lines.front());
      if (!facts.empty()) FNotes->Calculated(command.Line, facts.front());
      if (!command.Typed.empty()) {
        InsertLineBelow(command.Line, command.Typed);
      } else if (command.State != Qt::ControlModifier &&
                 command.Line == SynEdit1->LineCount() - 1) {
        SynEdit1->AppendEmptyLine();
      }
      if (command.State == Qt::ControlModifier) {
        SynEdit1->SetCaret(command.Line, command.Column);
      } else {
        SynEdit1->SetCaret(command.Line + 1, command.Column);
      }
    }
    CopyPanes();
  }
  SynEdit1->endUndoAction();
  if (outcome.Stopped) {
    const int line =
        command.State == Qt::AltModifier ? static_cast<int>(outcome.Done) : command.Line;
    SetStatusText(CalcStatusText(command.State == Qt::AltModifier, line, command.LineCount, true));
  } else if (progressShown) {
    SetStatusText(FStatusBeforeCalc);
  }
  if (reportErrors && !outcome.Error.empty())
    ShowErrorReport(QString::fromStdString(outcome.Error));
}

void TMainForm::StopCalculationForExit() {
  if (!FCommand) return;
  FWorker.RequestStop();
  if (FWorker.Wait(std::chrono::milliseconds(kExitStopWaitMs))) {
    FinishCalculation(false);
  } else {
    AbandonCalculation();
  }
}

void TMainForm::AbandonCalculation() {
  if (!FCommand) return;
  FWorker.RequestStop();
  FCommand.reset();
  EndBusy();
  SynEdit1->endUndoAction();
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

TAnswerSplit TMainForm::TypedAnswer(int line) const {
  return SplitTypedAnswer(SynEdit1->LineText(line), FTypedText->TypedRuns(line));
}

void TMainForm::InsertLineBelow(int line, const std::string& text) {
  if (line + 1 < SynEdit1->LineCount()) {
    SynEdit1->InsertEmptyLine(line + 1);
  } else {
    SynEdit1->AppendEmptyLine();
  }
  SynEdit1->ReplaceLine(line + 1, text);
}

// Bottom up, so the lines still to be looked at keep their numbers. Only a line holding typed
// text can hold a typed answer.
void TMainForm::MoveTypedAnswersDown() {
  const std::vector<int> typed = FTypedText->LinesWithTypedText();
  for (auto it = typed.rbegin(); it != typed.rend(); ++it) {
    const int line = *it;
    const TAnswerSplit split = TypedAnswer(line);
    if (split.Typed.empty()) continue;
    SynEdit1->ReplaceLine(line, split.Line);
    InsertLineBelow(line, split.Typed);
  }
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
    const QRegularExpression pattern(text, QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid()) {
      SetStatusText(pattern.errorString());
    } else {
      found = FindInLines(pattern);
    }
  }
  if (!found) SynEdit1->SelectBytes(0, 0);
}

// Each line on its own, from the caret on, so "^" and "$" are the line's ends and no match
// takes in a line break. Scintilla counts UTF-8 bytes, QString UTF-16 units.
// The lines are read from the editor one at a time from the caret's, rather than the whole text
// first, so a match near the caret costs the same in any size of worksheet.
bool TMainForm::FindInLines(const QRegularExpression& pattern) {
  const int count = SynEdit1->WrittenLineCount();
  const int caretLine = SynEdit1->CaretLine();
  int fromByte = SynEdit1->CaretPosition() - SynEdit1->LineStartPosition(caretLine);
  for (int i = caretLine; i < count; ++i, fromByte = 0) {
    const std::string bytes = SynEdit1->LineText(i);
    const QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const qsizetype from =
        QString::fromUtf8(bytes.data(), std::min<qsizetype>(fromByte, bytes.size())).size();
    QRegularExpressionMatch match = pattern.match(line, from);
    // An empty match at the caret would stop every later search there: look one character
    // further, both halves of a UTF-16 pair, since an offset between them matches nothing.
    if (i == caretLine && match.hasMatch() && match.capturedLength() == 0 &&
        match.capturedStart() == from) {
      if (from >= line.size()) continue;
      const bool pair = line.at(from).isHighSurrogate() && from + 1 < line.size() &&
                        line.at(from + 1).isLowSurrogate();
      match = pattern.match(line, from + (pair ? 2 : 1));
    }
    if (!match.hasMatch()) continue;
    const QStringView view(line);
    const int start =
        SynEdit1->LineStartPosition(i) + fromByte +
        static_cast<int>(view.mid(from, match.capturedStart() - from).toUtf8().size());
    const int end = start + static_cast<int>(match.capturedView().toUtf8().size());
    SynEdit1->SelectBytes(start, end);
    return true;
  }
  return false;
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
      message =
          QString::fromStdString(outcome.Problem) +
          tr("\n編集内容は %1 に保存しました").arg(QString::fromStdString(outcome.RecoveryPath));
      break;
    case TSaveResult::Failed:
      message = QString::fromStdString(outcome.Problem) +
                tr("\n編集内容の控えも書けませんでした: ") +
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
  StopCalculationForExit();
  if (!IsReadOnly() && !FExitRequested && !SaveWorksheet()) {
    ShowErrorReport(tr("保存できないため、ウィンドウを閉じません"));
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TMainForm::BringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

}  // namespace tallybook
