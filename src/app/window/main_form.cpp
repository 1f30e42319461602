// SPDX-License-Identifier: MIT
// The notebook window: its layout, its start-up and its wiring to the commands and the saving.
#include "app/window/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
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
#include "app/session/save_conflict.h"
#include "app/session/window_settings.h"
#include "app/session/worksheet_launcher.h"
#include "app/session/worksheet_owner.h"
#include "app/window/info_form.h"
#include "app/window/main_menu.h"
#include "app/window/panes.h"
#include "app/window/settings_form.h"
#include "app/window/startup_files.h"
#include "app/window/widget_descriptions.h"
#include "app/window/window_keys.h"
#include "app/window/worksheet_search.h"
#include "engine/builtins.h"
#include "files/starter_definitions.h"
#include "platform/form_caption.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

// The names sorted case-insensitively, each once: of names equal but for case the first given
// stays. Sorted once rather than inserted one by one, which took quadratic time.
QStringList SortedKeywords(QStringList names) {
  // The sort and the unique below must agree on what counts as equal. Both compare without case,
  // so names that differ only in case end up side by side and count as one.
  const auto less = [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  // A stable sort keeps equal names in the order given, which is what lets the first spelling win.
  // {"sin", "abs", "Sin"} becomes abs, sin, Sin, and the step below drops Sin.
  std::stable_sort(names.begin(), names.end(), less);
  // std::unique compares neighbours only, so it depends on the sort above. It moves the kept names
  // forward and leaves a tail that the erase cuts off.
  const auto end = std::unique(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  });
  names.erase(end, names.end());
  return names;
}

}  // namespace

QFont MainFormFont() {
  // hasFamily knows a face by its English and its localised name alike: under a Japanese
  // locale the database lists IPAGothic as "IPAゴシック".
  QString family = QStringLiteral("ＭＳ ゴシック");
  if (!QFontDatabase::hasFamily(family)) {
    family = QStringLiteral("IPAGothic");
    if (!QFontDatabase::hasFamily(family)) {
      // The last resort returns the desktop's fixed font as it is, at the system's own size, not
      // the 9.75 points set below.
      return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
  }
  QFont font(family);
  // 13 pixels at 96 dpi, in points so the desktop's font DPI and scale enlarge it.
  font.setPointSizeF(9.75);
  // The hint matters only if Qt has to substitute the family: the replacement is then still looked
  // for among fixed-width faces.
  font.setStyleHint(QFont::Monospace);
  return font;
}

// Members are built in the order the header declares them, not in the order of this list:
// evaluator_, then lineCalc_ on it, then worker_ on that. The calls in the body are ordered too,
// since each Create step uses widgets made by an earlier one, and loading comes before the Enter
// commands and the saving exist.
TMainForm::TMainForm(const TFileLocations& locations, TWorksheetAccess access, QWidget* parent)
    : QMainWindow(parent),
      locations_(locations),
      lineCalc_(evaluator_),
      worker_(lineCalc_),
      access_(access),
      saver_(locations.TextFileName.toStdString(), locations.RecoveryFolder.toStdString()) {
  setObjectName(QStringLiteral("MainForm"));
  setFont(MainFormFont());
  resize(483, 449);
  move(292, 151);
  // Without this, QMainWindow offers its own context menu of toolbars, from which the search bar
  // could be hidden.
  setContextMenuPolicy(Qt::NoContextMenu);
  CreateMenu();
  CreateSearchBar();
  CreateEditorAndPanes();
  CreateStatusBar();
  DescribeWidgets(*this, *panes_->Tabs(), *searchBar_, *splitter_);
  CreateHelpers();
  editor_->setFocus();
  LoadAtStart();
  // Has to follow LoadAtStart, which sets newWorksheet_. The autosave timer does not exist yet, so
  // its interval is skipped here and CreateSaving reads the preference itself.
  ApplyPreferences();
  // IsCalculating dereferences enterCommand_ without a check, so this must exist before
  // CreateSaving connects the timers and the save action that ask it. The event handlers that can
  // run earlier test the pointer for null.
  enterCommand_ = new TEnterCommand(*editor_, worker_, *notes_, *typedText_, *panes_, *statusText_,
                                    *waitingText_, *panes_->Tabs(), IsReadOnly(), this);
  connect(new TFileDrop(this), &TFileDrop::FilesDropped, this, &TMainForm::OpenWorksheets);
  if (IsReadOnly()) {
    // Appended after LoadAtStart has composed the caption, which would otherwise replace the mark.
    setWindowTitle(windowTitle() + QString::fromUtf8(kReadOnlyMark));
    editor_->setReadOnly(true);
  } else {
    CreateSaving();
  }
  // Comes last, so that in an owner's window any text the calculation writes already counts as an
  // edit and starts the autosave.
  if (ReadPreference(kCalculateAtStart) != 0) enterCommand_->RunAtStart();
}

// The calculation is stopped first, then leaving_ makes ReportSave skip the conflict question. The
// lines are read once, so that the text given to the saver is the same text that ReportExitSave
// gets when the save did not go through.
TMainForm::~TMainForm() {
  enterCommand_->StopForExit();
  leaving_ = true;
  if (!IsReadOnly()) {
    if (autosaveTimer_ != nullptr) autosaveTimer_->stop();
    const std::vector<std::string> lines = editor_->Lines();
    const TSaveOutcome outcome = saver_.Save(lines);
    ReportSave(outcome, false);
    // What remains are the results Conflict, Recovered and Failed, where the worksheet file does
    // not hold these lines.
    if (outcome.Result != TSaveResult::Unchanged && outcome.Result != TSaveResult::Saved &&
        outcome.Result != TSaveResult::Reloaded) {
      ReportExitSave(saver_, outcome, lines);
    }
  }
  // The exit save was armed with saver_ and exitLines_, which die with this window, so it has to
  // be disarmed before the members are destroyed.
  DisarmExitSave();
}

// The braces fill TMainFormParts by position, so the order must follow its fields. Three
// neighbours are all QLabel pointers; swapping them would still compile.
TMainFormParts TMainForm::Parts() const {
  return {editor_,        searchBox_,   searchBar_,   splitter_, panes_,
          statusText_,    previewText_, waitingText_, helpMenu_, versionAction_,
          autosaveTimer_, notes_,       typedText_};
}

// The menus follow in CreateHelpers, once the editor and the notes they act on exist.
void TMainForm::CreateMenu() {
  QMenuBar* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  setMenuBar(menuBar);
}

// Fills a TMenuHost with callbacks, so the menu needs no knowledge of TMainForm. TMainMenu calls
// PreviewOn, CompletionOn and NotesOn while it is being built, so notes_ must exist before this
// runs.
void TMainForm::CreateMainMenu() {
  TMenuHost host;
  host.Window = this;
  host.Editor = editor_;
  host.SearchBox = searchBox_;
  host.Saver = &saver_;
  host.DefFileName = locations_.DefFileName;
  host.ShowStatus = [this](const QString& text) { statusText_->setText(text); };
  host.ReportSave = [this](const TSaveOutcome& outcome) { ReportSave(outcome, true); };
  host.OpenWorksheets = [this](const QStringList& files) { OpenWorksheets(files); };
  host.ShowVersion = [this] { ShowVersion(); };
  host.ShowSettings = [this] { ShowSettings(); };
  // The returned function holds the preference by reference, so what is passed here must outlive
  // the menu; a local would dangle. It stores 1 or 0, and ApplyPreferences then carries the value
  // to notes_, from which the menu reads its check marks back.
  const auto toggle = [this](const TPreference& preference) {
    return [this, &preference](bool on) {
      WritePreference(preference, on ? 1 : 0);
      ApplyPreferences();
    };
  };
  host.SetPreview = toggle(kPreviewOn);
  host.SetCompletion = toggle(kCompletionOn);
  host.SetNotes = toggle(kNotesOn);
  host.PreviewOn = [this] { return notes_->PreviewOn(); };
  host.CompletionOn = [this] { return notes_->CompletionOn(); };
  host.NotesOn = [this] { return notes_->MarksOn(); };
  menu_ = new TMainMenu(std::move(host));
  helpMenu_ = menu_->ClassicMenu();
  // Looked up by object name, which must stay equal to the name TMainMenu gives the item;
  // otherwise the pointer is null.
  versionAction_ = helpMenu_->findChild<QAction*>(QStringLiteral("versionAction"));
}

void TMainForm::CreateSearchBar() {
  searchBar_ = new QToolBar(this);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->setMovable(false);
  searchBar_->setFloatable(false);
  // Disables the action Qt provides for hiding the toolbar, so that the search box stays
  // reachable.
  searchBar_->toggleViewAction()->setEnabled(false);
  searchBar_->setMinimumHeight(21);
  searchBox_ = new QLineEdit(searchBar_);
  searchBox_->setObjectName(QStringLiteral("searchBox"));
  // The search pattern is ASCII-minded: no input-method composition by default.
  searchBox_->setInputMethodHints(Qt::ImhPreferLatin);
  // Routes the box's key presses through eventFilter to SearchBoxKeyPress, which turns Enter into
  // a search.
  searchBox_->installEventFilter(this);
  searchBar_->addWidget(searchBox_);
  addToolBar(Qt::TopToolBarArea, searchBar_);
}

void TMainForm::CreateEditorAndPanes() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  splitter_ = new QSplitter(Qt::Vertical, central);
  splitter_->setObjectName(QStringLiteral("splitter"));
  splitter_->setHandleWidth(3);
  // Dragging the handle stops at a pane's minimum size instead of folding the editor or the tabs
  // away.
  splitter_->setChildrenCollapsible(false);

  editor_ = new TWorksheetEditor(splitter_);
  editor_->setObjectName(QStringLiteral("editor"));
  editor_->ApplyFont(font());
  editor_->installEventFilter(this);
  QStringList builtinNames;
  // The lexer starts with the built-in names alone. BuildKeywords later adds those the definitions
  // made; if start-up stops early, this list stays in use. The size is passed along because a
  // string_view need not end in a null character.
  for (std::string_view name : kBuiltinKeywords)
    builtinNames << QString::fromUtf8(name.data(), name.size());
  editor_->Lexer().SetKeywords(builtinNames);

  panes_ = new TPanes(lineCalc_, worker_, splitter_);
  // addWidget moves a widget that is already a child of the splitter to the end, so these two
  // calls fix the indexes used below: 0 for the editor, 1 for the tabs.
  splitter_->addWidget(editor_);
  splitter_->addWidget(panes_->Tabs());
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  // Only the proportion counts, since the splitter scales the sizes to its real height. At 560
  // pixels the editor gets about 500 and the tabs 60, unless a minimum size asks for more.
  splitter_->setSizes({1000, 120});
  layout->addWidget(splitter_, 1);

  auto* statusGap = new QFrame(central);
  statusGap->setObjectName(QStringLiteral("statusGap"));
  statusGap->setFrameShape(QFrame::NoFrame);
  statusGap->setFixedHeight(5);
  layout->addWidget(statusGap);
  setCentralWidget(central);
}

void TMainForm::CreateStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setSizeGripEnabled(true);
  statusText_ = new QLabel(bar);
  statusText_->setObjectName(QStringLiteral("statusText"));
  // An ordinary status bar widget, so a menu item's status tip covers it for a while. The two
  // permanent labels added below stay visible meanwhile.
  bar->addWidget(statusText_, 1);
  previewText_ = new QLabel(bar);
  previewText_->setObjectName(QStringLiteral("previewText"));
  bar->addPermanentWidget(previewText_);
  waitingText_ = new QLabel(bar);
  waitingText_->setObjectName(QStringLiteral("waitingText"));
  bar->addPermanentWidget(waitingText_);
  setStatusBar(bar);
}

// The parts that watch the editor and the window: notes, keys, colours and remembered layout.
void TMainForm::CreateHelpers() {
  typedText_ = new TTypedText(editor_);
  // Must precede CreateMainMenu, whose toggles ask notes_ for their state at once. The menu in
  // turn must precede TWindowKeys, which is given its first menu.
  notes_ = new TLineNotes(editor_, evaluator_, lineCalc_, worker_, previewText_);
  CreateMainMenu();
  new TScrollOnGrow(editor_);
  auto* windowKeys = new TWindowKeys(this, editor_, searchBox_, panes_->Tabs(), menu_->FirstMenu(),
                                     [this] { FindText(searchBox_->text()); });
  windowKeys->SetSearchEscape([this] { worker_.RequestStop(); });
  FollowPalette(this, [this] {
    // The palette is read anew on each run instead of being captured, so the editor and the panes
    // get their colours from the same current palette.
    const QPalette palette = QApplication::palette();
    ApplyTheme(*editor_, ThemeColors(palette));
    for (QPlainTextEdit* pane : panes_->All()) ApplyPaneTheme(*pane, palette);
  });
  new TWindowSettings(this, splitter_, panes_->Tabs());
}

// Connected after loading, so only edits start the autosave.
void TMainForm::CreateSaving() {
  autosaveTimer_ = new QTimer(this);
  autosaveTimer_->setObjectName(QStringLiteral("autosaveTimer"));
  // Single-shot together with the isActive test below means the delay runs from the first unsaved
  // edit. With a delay of 2000 ms, edits at 0, 500 and 1900 ms are saved together at 2000; an edit
  // at 2100 is saved at 4100.
  autosaveTimer_->setSingleShot(true);
  autosaveTimer_->setInterval(ReadPreference(kAutosaveDelay));
  connect(autosaveTimer_, &QTimer::timeout, this, [this] { SaveWorksheet(); });
  // Not restarted by later keys: continuous typing is saved every two seconds.
  connect(editor_, &QsciScintilla::textChanged, this, [this] {
    if (!autosaveTimer_->isActive()) autosaveTimer_->start();
  });
  saveAction_ = new QAction(this);
  saveAction_->setObjectName(QStringLiteral("saveAction"));
  saveAction_->setShortcut(QKeySequence::Save);
  addAction(saveAction_);
  // Stops the pending autosave, as this save covers the same text. It passes true to ReportSave,
  // which SaveWorksheet does not, so a conflict put off earlier is asked about again and a
  // repeated failure is shown again.
  connect(saveAction_, &QAction::triggered, this, [this] {
    autosaveTimer_->stop();
    ReportSave(saver_.Save(editor_->Lines(), !IsCalculating()), true);
  });
  diskCheckTimer_ = new QTimer(this);
  diskCheckTimer_->setObjectName(QStringLiteral("diskCheckTimer"));
  // Each fileChanged signal restarts the timer, so a burst of writes leads to one CheckDisk,
  // kDiskSettleMs after the last of them.
  diskCheckTimer_->setSingleShot(true);
  diskCheckTimer_->setInterval(kDiskSettleMs);
  connect(diskCheckTimer_, &QTimer::timeout, this, [this] { CheckDisk(); });
  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, diskCheckTimer_,
          static_cast<void (QTimer::*)()>(&QTimer::start));
  WatchWorksheet();
  saver_.SetFallbackFolders(DefaultFallbackFolders(locations_.TextFileName.toStdString()));
  // Kept in a member rather than a local so that it lives until the destructor disarms the exit
  // save.
  exitLines_ = [this] { return enterCommand_->LinesForExit(); };
  ArmExitSave(saver_, exitLines_);
}

// Sets the caption, makes the starter definitions if due, loads the files, evaluates the
// definitions and then collects the keywords. When LoadStartupFiles returns false the last two
// steps are skipped, but newWorksheet_ is already set for ApplyPreferences.
void TMainForm::LoadAtStart() {
  const std::string exe = ExecutablePath();
  setWindowTitle(QString::fromStdString(
      FormCaption(exe, GetVersionValue("FileVersion", exe), objectName().toStdString())));
  if (locations_.Named) {
    setWindowTitle(WorksheetCaptionName(locations_.TextFileName, QDir::homePath()) +
                   QStringLiteral(" - ") + windowTitle());
  }

  // Only a first start gets the starter: under a worksheet already written, new protected
  // names would change what its lines answer.
  const QFileInfo worksheet(locations_.TextFileName);
  // Recorded before anything is loaded or saved. A link whose target is missing also reports that
  // it does not exist, which is why the condition below tests isSymLink as well and makes no
  // starter then.
  newWorksheet_ = !worksheet.exists();
  if (locations_.CreateStarter && !IsReadOnly() && newWorksheet_ && !worksheet.isSymLink()) {
    try {
      CreateStarterDefinitions(locations_.DefFileName.toStdString());
    } catch (const std::exception& e) {
      // A failure here is shown in the status bar and start-up goes on without the starter.
      statusText_->setText(
          tr("定義ファイルを作れませんでした: %1").arg(QString::fromStdString(e.what())));
    }
  }
  TDefinitions definitions;
  if (!LoadStartupFiles(locations_, IsReadOnly(), *editor_, saver_, definitions)) return;

  // The error is kept and reported after the block, so the scope has ended and the panes are
  // filled before the report appears.
  std::optional<QString> error;
  {
    // The inner braces end the scope right after the definitions, also when one throws, so the
    // worksheet's own lines are calculated outside it.
    TProtectionScope protection(evaluator_);
    try {
      lineCalc_.CalcLines(definitions.Lines);
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
  }
  // A long list of predefinitions took a QTextDocument most of the start-up to take in; it
  // waits for its tab, as the other panes do.
  if (!definitions.Lines.empty()) panes_->SetDefinitions(definitions.Lines);
  panes_->Copy();
  if (error) {
    ShowErrorReport(*error);
    // After a failed definition the keywords are not rebuilt, and highlighting keeps the built-in
    // names.
    return;
  }
  BuildKeywords();
}

// Runs at start-up, after a change in the settings dialog and after a menu toggle, so it must bear
// repetition and a null autosave timer. Setting the interval of a running QTimer restarts it, so a
// save that is pending then waits the full new delay.
void TMainForm::ApplyPreferences() {
  if (autosaveTimer_ != nullptr) autosaveTimer_->setInterval(ReadPreference(kAutosaveDelay));
  notes_->SetPreviewOn(ReadPreference(kPreviewOn) != 0);
  notes_->SetCompletionOn(ReadPreference(kCompletionOn) != 0);
  notes_->SetMarksOn(ReadPreference(kNotesOn) != 0);
  const QFont chosen = TSettingsForm::SettingsFont(MainFormFont());
  // Most calls change no font, so the comparison keeps them from setting it again. The editor is
  // given its font separately from the window.
  if (chosen != font()) {
    setFont(chosen);
    editor_->ApplyFont(chosen);
  }
  // A worksheet that has no file yet is written in the form chosen for new ones.
  if (newWorksheet_ && !QFileInfo::exists(locations_.TextFileName)) {
    // The value 1 picks UTF-8 or LF; any other value gives Shift-JIS or CR LF. Once the file
    // exists this is skipped, so a changed preference does not convert a worksheet already
    // written.
    saver_.SetFormat(ReadPreference(kNewEncoding) == 1 ? TEncoding::Utf8 : TEncoding::Cp932,
                     ReadPreference(kNewLineBreak) == 1 ? TLineBreak::Lf : TLineBreak::CrLf);
  }
}

void TMainForm::ShowSettings() {
  if (settings_ == nullptr) {
    settings_ = new TSettingsForm(this, MainFormFont(), [this] { ApplyPreferences(); });
  }
  // The form is kept between uses, so it reloads its values each time: the menu's toggles may have
  // changed them since.
  settings_->Load();
  settings_->show();
  settings_->raise();
  settings_->activateWindow();
}

void TMainForm::OpenWorksheets(const QStringList& files) {
  for (const QString& file : files) {
    // Both paths go through WorksheetTarget instead of being compared as given. A file that cannot
    // be opened is reported and the loop goes on with the next one.
    if (WorksheetTarget(file) == WorksheetTarget(locations_.TextFileName)) {
      BringToFront();
    } else if (!OpenWorksheetWindow(file)) {
      ShowErrorReport(tr("%1 を別の窓で開けませんでした").arg(file));
    }
  }
}

// The lexer's present names go in first and SortedKeywords keeps the first spelling, so a built-in
// sin wins over a defined Sin.
void TMainForm::BuildKeywords() {
  QStringList names = editor_->Lexer().Keywords();
  const std::vector<std::string> functions = evaluator_.Functions().Names();
  const std::vector<std::string> variables = evaluator_.Variables().Names();
  names.reserve(names.size() + static_cast<qsizetype>(functions.size() + variables.size()));
  for (const std::string& name : functions) names.push_back(QString::fromStdString(name));
  for (const std::string& name : variables) names.push_back(QString::fromStdString(name));
  keywords_ = SortedKeywords(std::move(names));
  editor_->Lexer().SetKeywords(keywords_);
}

QStringList TMainForm::HighlightedKeywords() const {
  return editor_->Lexer().Keywords();
}

QString TMainForm::StatusText() const {
  return statusText_->text();
}

std::string TMainForm::CalcLine(std::string_view line) {
  std::string result = lineCalc_.CalcLine(line);
  panes_->Copy();
  return result;
}

void TMainForm::CalcLines(std::vector<std::string>& lines) {
  // The engine rewrites its panes per line; the window copies them once, after the last one.
  struct TCopyAtEnd {
    // The copy sits in a destructor so that it also happens when CalcLines throws, and the panes
    // then show what the lines before the failure did.
    TPanes& panes;
    ~TCopyAtEnd() { panes.Copy(); }
  } copyAtEnd{*panes_};
  lineCalc_.CalcLines(lines);
}

// The editor's and the search box's key presses reach the window before the widget itself; a
// handler that returns true consumes the key.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // What an input method commits waits with the keys while a calculation runs.
  if (event->type() == QEvent::InputMethod && watched == editor_ && enterCommand_ != nullptr &&
      enterCommand_->KeepTyped(*event)) {
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // Keys reach the editor while the constructor still builds the window.
    if (watched == editor_ && enterCommand_ != nullptr)
      return enterCommand_->KeyDown(static_cast<QKeyEvent*>(event));
    if (watched == searchBox_) return SearchBoxKeyPress(static_cast<QKeyEvent*>(event));
  }
  return QMainWindow::eventFilter(watched, event);
}

// Returns true for both the main and the keypad Enter, so the line edit never sees them; other
// keys pass through.
bool TMainForm::SearchBoxKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  FindText(searchBox_->text());
  return true;
}

// The search works with a line and a byte offset inside it, the editor with byte positions in the
// whole text. A caret at 25 on a line starting at 20 is passed as 5; a match at bytes 3 to 7 of a
// line starting at 40 selects 43 to 47.
void TMainForm::FindText(const QString& text) {
  const int caretLine = editor_->CaretLine();
  const TWorksheetSearch::TResult result =
      TWorksheetSearch::Find(text, editor_->WrittenLineCount(), caretLine,
                             editor_->CaretPosition() - editor_->LineStartPosition(caretLine),
                             [this](int line) { return editor_->LineText(line); });
  // An error left standing would blame a later pattern that compiled.
  if (statusText_->text() == searchError_) statusText_->clear();
  // Remembered so that the next search can tell its own old error from a message written by
  // something else, which it leaves standing.
  searchError_ = result.Error;
  if (!result.Error.isEmpty()) statusText_->setText(result.Error);
  if (!result.Match) {
    // Without a match the earlier hit must not stay selected, as it would look like a result of
    // this search.
    editor_->SelectBytes(0, 0);
    return;
  }
  const int lineStart = editor_->LineStartPosition(result.Match->Line);
  editor_->SelectBytes(lineStart + result.Match->StartByte, lineStart + result.Match->EndByte);
}

void TMainForm::ShowVersion() {
  ShowInfoWindow(this, &locations_);
}

void TMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // Change events can arrive while the constructor is still running, before enterCommand_
    // exists.
    if (enterCommand_ != nullptr) {
      enterCommand_->LocaleChanged();
    } else {
      ApplyLocaleDecimalSeparator();
    }
  }
  QMainWindow::changeEvent(event);
}

bool TMainForm::SaveWorksheet() {
  // True because a read-only window has nothing to lose, so callers can go on.
  if (IsReadOnly()) return true;
  // A file that changed under a running calculation is taken in once the answers are written.
  return ReportSave(saver_.Save(editor_->Lines(), !IsCalculating()), false);
}

// Returns whether the text is held somewhere, which closeEvent uses to decide if the window may
// go. Cases that need no error box return from the switch; the others build a message and break to
// the common report at the end.
bool TMainForm::ReportSave(const TSaveOutcome& outcome, bool always) {
  QString message;
  const QString copy = QString::fromStdString(outcome.RecoveryPath);
  switch (outcome.Result) {
    case TSaveResult::Unchanged:
      return true;
    case TSaveResult::Saved:
      // Forgets the last failure, so the same one is shown again if it returns after a good save.
      lastReport_.clear();
      if (outcome.Rewritten) {
        statusText_->setText(
            tr("%1 がなくなっていたため、元の場所に書き直しました").arg(locations_.TextFileName));
      }
      // A first save may just have created the file, and the watcher drops a path whose file was
      // removed or replaced, so the watch is renewed here.
      WatchWorksheet();
      return true;
    case TSaveResult::Reloaded:
      lastReport_.clear();
      TakeReloadedText(outcome.Lines, true);
      return true;
    case TSaveResult::Conflict:
      // Not while a calculation runs: its answers go into the editor's text when it ends.
      if (!leaving_ && !exitRequested_ && !asking_ && !IsCalculating() &&
          (always || !conflictPut_)) {
        AskAboutConflict(outcome);
        return true;
      }
      message = ConflictMessage(locations_.TextFileName, copy);
      if (!leaving_ && !exitRequested_) {
        // Asked already: the copy is kept up to date without another box.
        statusText_->setText(message.section(u'\n', 0, 0));
        // With the question put off, the recovery copy is what holds the text; without one the
        // answer is false and a close is refused.
        return !copy.isEmpty();
      }
      if (copy.isEmpty() && leaving_) message += tr("\n編集内容は標準エラー出力に書き出します");
      break;
    case TSaveResult::Recovered:
      message =
          QString::fromStdString(outcome.Problem) + tr("\n編集内容は %1 に保存しました").arg(copy);
      break;
    case TSaveResult::Failed:
      message = QString::fromStdString(outcome.Problem) +
                tr("\n編集内容の控えも書けませんでした: ") +
                QString::fromStdString(outcome.RecoveryProblem);
      if (!copy.isEmpty()) {
        message += tr("\n編集内容は %1 に保存しました").arg(copy);
      } else if (leaving_) {
        message += tr("\n編集内容は標準エラー出力に書き出します");
      }
      break;
  }
  // An autosave that keeps failing the same way reports once, not every two seconds.
  if (always || message != lastReport_) {
    lastReport_ = message;
    ShowErrorReport(message);
  }
  // A recovery path means the text is held. Without one, Recovered still counts as held, while
  // Failed and Conflict do not.
  return !copy.isEmpty() ||
         (outcome.Result != TSaveResult::Failed && outcome.Result != TSaveResult::Conflict);
}

void TMainForm::TakeReloadedText(const std::vector<std::string>& lines, bool told) {
  const int line = editor_->CaretLine();
  const int column = editor_->CaretColumn();
  editor_->SetLines(lines);
  editor_->setModified(false);
  editor_->SetCaret(std::min(line, editor_->LineCount() - 1), column);
  // The reload is no edit of the user's.
  if (autosaveTimer_ != nullptr) autosaveTimer_->stop();
  if (told) {
    statusText_->setText(
        tr("%1 が他のプログラムで変更されたため、読み込み直しました").arg(locations_.TextFileName));
  }
  WatchWorksheet();
}

void TMainForm::AskAboutConflict(const TSaveOutcome& outcome) {
  // The box runs its own event loop, so timers can fire while it is open. This flag keeps
  // ReportSave from opening a second box and makes CheckDisk return early.
  asking_ = true;
  // The qualified name calls the free function that shows the box; unqualified, the call would
  // find this method.
  const TConflictAnswer answer = tallybook::AskAboutConflict(
      this, ConflictMessage(locations_.TextFileName, QString::fromStdString(outcome.RecoveryPath)),
      QFileInfo(locations_.TextFileName).absolutePath());
  asking_ = false;
  // Cleared for any answer and set again on the branches below that leave the conflict unresolved.
  conflictPut_ = false;
  switch (answer.Choice) {
    case TConflictChoice::Later:
      conflictPut_ = true;
      statusText_->setText(
          tr("%1 は上書きしていません。Ctrl+Sで選び直せます").arg(locations_.TextFileName));
      return;
    case TConflictChoice::Overwrite: {
      const TSaveOutcome outcome = saver_.Overwrite(editor_->Lines());
      // If the file changed yet again, the outcome may be another conflict. As asking_ is already
      // false, this call can then ask anew.
      ReportSave(outcome, true);
      if (outcome.Result == TSaveResult::Saved) {
        statusText_->setText(tr("%1 を編集内容で上書きしました").arg(locations_.TextFileName));
      }
      return;
    }
    case TConflictChoice::SaveAs:
      if (WorksheetTarget(answer.FileName) == WorksheetTarget(locations_.TextFileName)) {
        conflictPut_ = true;
        ShowErrorReport(
            tr("%1 はこのワークシートです。別の名前を選んでください").arg(answer.FileName));
        return;
      }
      try {
        // The copy has to be on disk before the fall-through to Reload replaces the editor's text.
        // If writing fails, the method returns with the text untouched.
        saver_.SaveCopyAs(answer.FileName.toStdString(), editor_->Lines());
      } catch (const EFileError& e) {
        ShowErrorReport(QString::fromStdString(e.what()));
        conflictPut_ = true;
        return;
      }
      if (!OpenWorksheetWindow(answer.FileName)) {
        ShowErrorReport(tr("%1 を別の窓で開けませんでした").arg(answer.FileName));
      }
      [[fallthrough]];
    case TConflictChoice::Reload: {
      const TSaveOutcome reloaded = saver_.Reload();
      if (reloaded.Result == TSaveResult::Reloaded) {
        TakeReloadedText(reloaded.Lines, false);
        statusText_->setText(answer.Choice == TConflictChoice::SaveAs
                                 ? tr("編集内容を %1 に保存し、%2 を読み込み直しました")
                                       .arg(answer.FileName, locations_.TextFileName)
                                 : tr("%1 を読み込み直しました").arg(locations_.TextFileName));
      } else {
        // The editor keeps its text and the conflict stands, to be asked about again at Ctrl+S.
        conflictPut_ = true;
        ShowErrorReport(QString::fromStdString(reloaded.Problem));
      }
      return;
    }
  }
}

void TMainForm::CheckDisk() {
  // A program that saves by renaming a new file into place ends the old watch, so it is renewed
  // before anything else.
  WatchWorksheet();
  if (IsCalculating()) {
    // Tries again after another kDiskSettleMs for as long as the calculation runs.
    diskCheckTimer_->start();
    return;
  }
  // A file gone for a moment (an editor's rename-save) is written again only by a save.
  if (asking_ || !QFileInfo::exists(locations_.TextFileName)) return;
  SaveWorksheet();
}

// May be called at any time: it does nothing in a read-only window, which has no watcher, nor for
// a path already watched or a file that does not exist yet.
void TMainForm::WatchWorksheet() {
  if (watcher_ != nullptr && !watcher_->files().contains(locations_.TextFileName) &&
      QFileInfo(locations_.TextFileName).isFile()) {
    watcher_->addPath(locations_.TextFileName);
  }
}

void TMainForm::SaveAtExit() {
  if (IsReadOnly()) return;
  if (autosaveTimer_ != nullptr) autosaveTimer_->stop();
  // While set, ReportSave opens no conflict box. The former value is put back afterwards, since
  // the window may live on.
  const bool leaving = std::exchange(leaving_, true);
  SaveWorksheet();
  leaving_ = leaving;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  enterCommand_->StopForExit();
  // After an exit request the save is skipped here and left to the destructor, so a failure cannot
  // hold the window open.
  if (!IsReadOnly() && !exitRequested_ && !SaveWorksheet()) {
    ShowErrorReport(tr("保存できないため、ウィンドウを閉じません"));
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TMainForm::BringToFront() {
  // show alone would leave a minimised window minimised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

}  // namespace tallybook
