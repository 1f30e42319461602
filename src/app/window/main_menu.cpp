// SPDX-License-Identifier: MIT
// The menu bar's items and what each does; dialogs go through replaceable functions.
#include "app/window/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_printer.h"
#include "app/session/error_report.h"
#include "app/session/file_locations.h"
#include "app/session/recent_files.h"
#include "app/session/worksheet_launcher.h"
#include "app/session/worksheet_owner.h"
#include "files/file_save.h"
#include "files/starter_definitions.h"
#include "files/worksheet_lock.h"
#include "files/worksheet_saver.h"

namespace tallybook {

namespace {

// One row of the save dialog's type list. The filter is kept untranslated and goes through tr when
// the list is built, so it follows the language in use then.
struct TSaveFormatRow {
  const char* Filter;
  TSaveFormat Format;
};

// A filter's position is the index that SaveFormatOf takes, so text and format must stay in the
// same row: index 2 is UTF-8 with CR LF. The first row's empty format means keeping the
// worksheet's present encoding and line breaks.
const TSaveFormatRow kSaveFormats[] = {
    {QT_TRANSLATE_NOOP("tallybook::TMainMenu", "今の文字コードと改行のまま (*.txt)"), {}},
    {QT_TRANSLATE_NOOP("tallybook::TMainMenu", "UTF-8、改行 LF (*.txt)"),
     {TEncoding::Utf8, TLineBreak::Lf}},
    {QT_TRANSLATE_NOOP("tallybook::TMainMenu", "UTF-8、改行 CR LF (*.txt)"),
     {TEncoding::Utf8, TLineBreak::CrLf}},
    {QT_TRANSLATE_NOOP("tallybook::TMainMenu", "Shift-JIS、改行 CR LF (*.txt)"),
     {TEncoding::Cp932, TLineBreak::CrLf}},
    {QT_TRANSLATE_NOOP("tallybook::TMainMenu", "Shift-JIS、改行 LF (*.txt)"),
     {TEncoding::Cp932, TLineBreak::Lf}},
};

// The real dialogs. The three that choose a file return an empty string when the user cancels,
// which the callers take as a request to do nothing.
TMenuDialogs StandardDialogs() {
  TMenuDialogs dialogs;
  dialogs.ChooseOpen = [](QWidget* parent, const QString& title) {
    return QFileDialog::getOpenFileName(
        parent, title, QString(), TMainMenu::tr("ワークシート (*.txt);;すべてのファイル (*)"));
  };
  dialogs.ChooseSave = [](QWidget* parent, const QString& title, TSaveFormat* format) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A null format marks the dialog for a new worksheet; otherwise the user also picks the
    // encoding and line breaks through the file type.
    if (format == nullptr) {
      // A new worksheet that exists already is opened as it is, never emptied.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      dialog.setNameFilter(TMainMenu::tr("ワークシート (*.txt)"));
    } else {
      dialog.setNameFilters(TMainMenu::SaveFormatFilters());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // The dialog gives back the chosen filter as text, so it is looked up in the same translated
    // list. If it is not found the index is -1, and SaveFormatOf answers with the format that
    // keeps things as they are.
    if (format != nullptr) {
      *format = TMainMenu::SaveFormatOf(
          static_cast<int>(TMainMenu::SaveFormatFilters().indexOf(dialog.selectedNameFilter())));
    }
    return dialog.selectedFiles().first();
  };
  dialogs.ChooseExport = [](QWidget* parent, TExportFormat* format) {
    QFileDialog dialog(parent, TMainMenu::tr("エクスポート"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = {TMainMenu::tr("CSV、表計算ソフト用 (*.csv)"),
                                 TMainMenu::tr("HTML、ウェブページ (*.html)")};
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Follows the chosen type, so a name typed without an extension gets the matching one: report
    // becomes report.html under the HTML filter.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters](const QString& filter) {
                       dialog.setDefaultSuffix(filter == filters[1] ? QStringLiteral("html")
                                                                    : QStringLiteral("csv"));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = dialog.selectedFiles().first();
    // The extension of the final path decides, not the filter. page.HTM is written as HTML even
    // under the CSV filter, and page.txt as CSV even under the HTML one.
    const bool html = path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                      path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive);
    *format = html ? TExportFormat::Html : TExportFormat::Csv;
    return path;
  };
  // The dialog writes the user's choices into the caller's printer, which PrintWorksheet then
  // prints with.
  dialogs.ChoosePrint = [](QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  return dialogs;
}

// One set for the whole program, made at first use and shared by all menus, so a replacement
// through SetDialogs affects every window in the process.
TMenuDialogs& Dialogs() {
  static TMenuDialogs dialogs = StandardDialogs();
  return dialogs;
}

// Gives the plain name for screen readers and tooltips. "元に戻す(&U)\tCtrl+Z" becomes "元に戻す", and
// "新規(&N)..." becomes "新規...". The second removal takes out an ampersand that stands outside such
// brackets.
QString WithoutMnemonic(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\t.*$")));
  return text.remove(u'&');
}

}  // namespace

// Functions left empty are filled with the standard ones, so callers can replace a single dialog
// and the menu never calls an empty function. The former set is returned so that it can be put
// back later.
TMenuDialogs TMainMenu::SetDialogs(TMenuDialogs dialogs) {
  const TMenuDialogs standard = StandardDialogs();
  if (!dialogs.ChooseOpen) dialogs.ChooseOpen = standard.ChooseOpen;
  if (!dialogs.ChooseSave) dialogs.ChooseSave = standard.ChooseSave;
  if (!dialogs.ChooseExport) dialogs.ChooseExport = standard.ChooseExport;
  if (!dialogs.ChoosePrint) dialogs.ChoosePrint = standard.ChoosePrint;
  return std::exchange(Dialogs(), std::move(dialogs));
}

QStringList TMainMenu::SaveFormatFilters() {
  QStringList filters;
  for (const TSaveFormatRow& row : kSaveFormats) filters << tr(row.Filter);
  return filters;
}

TSaveFormat TMainMenu::SaveFormatOf(int filterIndex) {
  // Covers the -1 of a failed lookup as well as an index past the end.
  if (filterIndex < 0 || filterIndex >= static_cast<int>(std::size(kSaveFormats))) return {};
  return kSaveFormats[filterIndex].Format;
}

// The base class is initialised first, so host.Window is read before host is moved into host_.
// From then on the body must use host_, as the parameter has been emptied.
TMainMenu::TMainMenu(TMenuHost host) : QObject(host.Window), host_(std::move(host)) {
  QMainWindow* window = host_.Window;
  QMenuBar* bar = window->menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));
  // The object name is what findChild looks for, so it stays untranslated, while the accessible
  // name is derived from the visible text.
  const auto addMenu = [&](const char* name, const QString& text, const QString& description) {
    QMenu* menu = bar->addMenu(text);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setAccessibleName(WithoutMnemonic(text));
    menu->setAccessibleDescription(description);
    return menu;
  };

  fileMenu_ = addMenu("fileMenu", tr("ファイル(&F)"), tr("ワークシートを開く、保存する、書き出す"));
  AddAction(fileMenu_, "newAction", tr("新規(&N)..."), tr("新しいワークシートを別の窓で始める"),
            [this] { NewWorksheet(); })
      ->setShortcut(Qt::CTRL | Qt::Key_N);
  AddAction(fileMenu_, "openAction", tr("開く(&O)..."), tr("ワークシートを別の窓で開く"), [this] {
    OpenWorksheet();
  })->setShortcut(Qt::CTRL | Qt::Key_O);
  QAction* saveAs =
      AddAction(fileMenu_, "saveAsAction", tr("名前を付けて保存(&A)..."),
                tr("ワークシートを別の名前と文字コードで保存する"), [this] { SaveWorksheetAs(); });
  saveAs->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  recentMenu_ = fileMenu_->addMenu(tr("最近使ったファイル(&R)"));
  recentMenu_->setObjectName(QStringLiteral("recentMenu"));
  recentMenu_->setAccessibleName(WithoutMnemonic(recentMenu_->title()));
  recentMenu_->setAccessibleDescription(tr("最近開いたワークシート"));
  // Filled when it opens rather than here, so it shows the list as it stands at that moment.
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  fileMenu_->addSeparator();
  AddAction(fileMenu_, "exportAction", tr("エクスポート(&E)..."),
            tr("質問と答えの表を CSV か HTML に書き出す"), [this] { ExportWorksheet(); });
  AddAction(fileMenu_, "printAction", tr("印刷(&P)..."), tr("印刷する、または PDF に保存する"),
            [this] { PrintWorksheet(); })
      ->setShortcut(Qt::CTRL | Qt::Key_P);
  fileMenu_->addSeparator();
  // Goes through the window's closeEvent, which saves first and may refuse to close.
  AddAction(fileMenu_, "quitAction", tr("終了(&X)"), tr("保存してこの窓を閉じる"), [this] {
    host_.Window->close();
  })->setShortcut(Qt::CTRL | Qt::Key_Q);

  // The editor and the search box take their own editing keys; the menu shows them only.
  editMenu_ = addMenu("editMenu", tr("編集(&E)"), tr("元に戻す、コピー、答えのコピー、検索"));
  // The part after the tab is only displayed; no shortcut is registered. An item of this menu that
  // calls setShortcut, as the one for copying answers does, works through the action itself.
  AddAction(editMenu_, "undoAction", tr("元に戻す(&U)\tCtrl+Z"), tr("最後の編集を取り消す"),
            [this] { host_.Editor->undo(); });
  AddAction(editMenu_, "redoAction", tr("やり直し(&R)\tCtrl+Y"), tr("取り消した編集をやり直す"),
            [this] { host_.Editor->redo(); });
  editMenu_->addSeparator();
  AddAction(editMenu_, "cutAction", tr("切り取り(&T)\tCtrl+X"), tr("選んだ文字を切り取る"),
            [this] { host_.Editor->cut(); });
  AddAction(editMenu_, "copyAction", tr("コピー(&C)\tCtrl+C"), tr("選んだ文字をコピーする"),
            [this] { host_.Editor->copy(); });
  QAction* copyAnswer = AddAction(editMenu_, "copyAnswerAction", tr("答えをコピー(&A)"),
                                  tr("行の答えだけをコピーする。複数行を選べば答えを一行ずつ"),
                                  [this] { CopyAnswer(); });
  copyAnswer->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
  AddAction(editMenu_, "pasteAction", tr("貼り付け(&P)\tCtrl+V"), tr("コピーした文字を貼り付ける"),
            [this] { host_.Editor->paste(); });
  editMenu_->addSeparator();
  AddAction(editMenu_, "findAction", tr("検索(&F)\tCtrl+F"), tr("検索ボックスへ移る"), [this] {
    host_.SearchBox->setFocus(Qt::ShortcutFocusReason);
    host_.SearchBox->selectAll();
  });

  viewMenu_ = addMenu("viewMenu", tr("表示(&V)"), tr("文字の大きさと、行の横に出す情報"));
  // Two shortcuts, because on many keyboards the plus sign shares a key with the equals sign and
  // would need Shift.
  AddAction(viewMenu_, "zoomInAction", tr("文字を大きく(&L)"), tr("ワークシートの文字を大きくする"),
            [this] { host_.Editor->zoomIn(); })
      ->setShortcuts(
          {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  AddAction(viewMenu_, "zoomOutAction", tr("文字を小さく(&S)"),
            tr("ワークシートの文字を小さくする"), [this] { host_.Editor->zoomOut(); })
      ->setShortcut(Qt::CTRL | Qt::Key_Minus);
  // The editor's zoom is an offset from the font's own size, so 0 restores it.
  AddAction(viewMenu_, "zoomResetAction", tr("文字を標準の大きさに(&N)"),
            tr("ワークシートの文字を標準の大きさに戻す"), [this] { host_.Editor->zoomTo(0); })
      ->setShortcut(Qt::CTRL | Qt::Key_0);
  viewMenu_->addSeparator();
  // Adds a check item whose state lives in the window. It is given one function to set the state
  // and one to read it; the item's own check mark is just a display of what the second returns.
  const auto addToggle = [this](const char* name, const QString& text, const QString& description,
                                const std::function<void(bool)>& set,
                                const std::function<bool()>& on) {
    // The empty function leaves the item unconnected in AddAction, since its handler below needs
    // the action itself.
    QAction* action = AddAction(viewMenu_, name, text, description, {});
    action->setCheckable(true);
    // A host may leave these functions out. The item is then shown greyed out and nothing is
    // connected.
    action->setEnabled(static_cast<bool>(set) && static_cast<bool>(on));
    if (!set || !on) return;
    action->setChecked(on());
    // The window's state decides, so a mark left behind by the settings dialog does no harm.
    connect(action, &QAction::triggered, this, [action, set, on] {
      set(!on());
      const QSignalBlocker quiet(action);
      action->setChecked(on());
    });
    // The settings dialog can change the same preference, so the mark is read again whenever the
    // menu opens.
    connect(viewMenu_, &QMenu::aboutToShow, action, [action, on] {
      const QSignalBlocker quiet(action);
      action->setChecked(on());
    });
  };
  addToggle("previewAction", tr("プレビュー(&P)"), tr("Enter で書く答えを行の後ろに薄く見せる"),
            host_.SetPreview, host_.PreviewOn);
  addToggle("completionAction", tr("補完(&C)"), tr("名前を二文字打つと候補を出す"),
            host_.SetCompletion, host_.CompletionOn);
  addToggle("notesAction", tr("注記(&M)"), tr("読まれなかった部分と古い答えの印、名前の上のヒント"),
            host_.SetNotes, host_.NotesOn);

  helpMenu_ = addMenu("helpMenu", tr("その他"), tr("設定、定義ファイル、バージョン情報"));
  // The item is left out altogether when the host has no settings to show.
  if (host_.ShowSettings) {
    AddAction(helpMenu_, "settingsAction", tr("設定(&S)..."), tr("保存の間隔や表示を変える"),
              host_.ShowSettings);
  }
  AddAction(helpMenu_, "openDefinitionsAction", tr("定義ファイルを開く(&D)"),
            tr("定義ファイルを別の窓で開く。変更は次の起動から有効"),
            [this] { OpenDefinitions(); });
  helpMenu_->addSeparator();
  // TMainForm finds this item by its object name inside this menu. The entry in the guide menu
  // does the same and therefore has a name of its own.
  AddAction(helpMenu_, "versionAction", tr("バージョン..."), tr("バージョン情報の窓を開く"),
            host_.ShowVersion);

  guideMenu_ = addMenu("guideMenu", tr("ヘルプ(&H)"), tr("キー操作と計算の書き方"));
  AddAction(guideMenu_, "keysAction", tr("キー操作(&K)"), tr("キーとその働きの一覧"), [this] {
    ShowKeys();
  })->setShortcut(Qt::Key_F1);
  AddAction(guideMenu_, "languageAction", tr("計算の書き方(&L)"), tr("式、変数、関数の書き方"),
            [this] { ShowLanguage(); });
  guideMenu_->addSeparator();
  AddAction(guideMenu_, "guideVersionAction", tr("バージョン(&V)..."),
            tr("バージョン情報の窓を開く"), host_.ShowVersion);

  // The window's own worksheet joins the recent files too, however it was opened.
  if (host_.Saver != nullptr) RememberRecentFile(QString::fromStdString(host_.Saver->Path()));
}

// Creates an item, names it and connects its function if there is one. The action is returned so
// that the caller can add a shortcut or make it checkable.
QAction* TMainMenu::AddAction(QMenu* menu, const char* name, const QString& text,
                              const QString& description, std::function<void()> run) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setStatusTip(description);
  action->setToolTip(WithoutMnemonic(text));
  if (run) connect(action, &QAction::triggered, this, std::move(run));
  // Shortcuts work while the window is active, whichever of its parts has the focus.
  host_.Window->addAction(action);
  return action;
}

std::vector<std::string> TMainMenu::ChosenLines() const {
  TWorksheetEditor& editor = *host_.Editor;
  int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
  editor.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  // The editor reports -1 when nothing is selected, which is why the line numbers start out at
  // that value and are tested first.
  if (lineFrom < 0 || lineFrom == lineTo) return {editor.LineText(editor.CaretLine())};
  // A selection that ends at a line's start, as a dragged run of whole lines does, leaves it.
  if (indexTo == 0) --lineTo;
  std::vector<std::string> lines;
  for (int line = lineFrom; line <= lineTo; ++line) lines.push_back(editor.LineText(line));
  return lines;
}

void TMainMenu::CopyAnswer() {
  const std::vector<std::string> lines = ChosenLines();
  const std::optional<std::string> answers = JoinAnswers(lines);
  // No answer in the chosen lines: the clipboard keeps what it had, and the message depends on
  // whether one or several lines were chosen.
  if (!answers) {
    host_.ShowStatus(lines.size() > 1 ? tr("選んだ行には答えがありません")
                                      : tr("この行には答えがありません"));
    return;
  }
  const QString text = QString::fromStdString(*answers);
  QGuiApplication::clipboard()->setText(text);
  // Counted from the copied text, not from the chosen lines: "4\n7" has one line break, so two
  // answers are reported.
  const qsizetype count = text.count(u'\n') + 1;
  host_.ShowStatus(count > 1 ? tr("%1 行の答えをコピーしました").arg(count)
                             : tr("答えをコピーしました"));
}

void TMainMenu::NewWorksheet() {
  // The null format selects the dialog's mode for new worksheets. Nothing is written here; the
  // path goes to the host, which opens it in another window.
  const QString path = Dialogs().ChooseSave(host_.Window, tr("新しいワークシート"), nullptr);
  if (path.isEmpty()) return;
  RememberRecentFile(path);
  host_.OpenWorksheets({path});
}

void TMainMenu::OpenWorksheet() {
  const QString path = Dialogs().ChooseOpen(host_.Window, tr("ワークシートを開く"));
  if (path.isEmpty()) return;
  RememberRecentFile(path);
  host_.OpenWorksheets({path});
}

void TMainMenu::FillRecentMenu() {
  // QMenu deletes the actions it owns on clear, and their connections go with them, so refilling
  // the menu leaves no old handlers behind.
  recentMenu_->clear();
  const QStringList files = RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString file = files[i];
    // The number doubles as the item's access key: the first file, with i at 0, reads "1" and
    // opens with the key 1.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(file));
    action->setStatusTip(file);
    connect(action, &QAction::triggered, this, [this, file] {
      RememberRecentFile(file);
      host_.OpenWorksheets({file});
    });
  }
  // An empty list still shows one disabled item, so that the submenu does not open blank.
  if (files.isEmpty()) recentMenu_->addAction(tr("（なし）"))->setEnabled(false);
}

// There are three ways on from the dialog. The window's own file is saved in place with the chosen
// format; a file another window holds is left alone and that window is brought up; any other path
// gets a copy, which opens in a new window while this one closes.
void TMainMenu::SaveWorksheetAs() {
  TWorksheetSaver& saver = *host_.Saver;
  TSaveFormat format;
  const QString path = Dialogs().ChooseSave(host_.Window, tr("名前を付けて保存"), &format);
  if (path.isEmpty()) return;
  const TEncoding encoding = format.Encoding.value_or(saver.Encoding());
  // Whether an encoding was chosen decides for both values, because the line break alone cannot
  // say that nothing was chosen. With the first filter both come from the current saver; with
  // UTF-8 and LF both come from the format.
  const TLineBreak lineBreak = format.Encoding ? format.LineBreak : saver.LineBreak();
  const std::vector<std::string> lines = host_.Editor->Lines();
  const QString target = WorksheetTarget(path);
  // Both sides are passed through WorksheetTarget, so the comparison is between targets and not
  // between the paths as typed.
  if (target == WorksheetTarget(QString::fromStdString(saver.Path()))) {
    if (host_.Editor->isReadOnly()) {
      host_.ShowStatus(tr("読み取り専用の窓はこのワークシートに保存できません"));
      return;
    }
    // Changes the window's own saver, so later automatic saves keep the new format too.
    saver.SetFormat(encoding, lineBreak);
    const TSaveOutcome outcome = saver.Save(lines);
    if (outcome.Result == TSaveResult::Saved || outcome.Result == TSaveResult::Unchanged) {
      host_.ShowStatus(tr("%1 に保存しました").arg(path));
    } else if (host_.ReportSave) {
      // Conflicts and failures go the same way as those of Ctrl+S, including the question about a
      // conflict.
      host_.ReportSave(outcome);
    } else {
      ShowErrorReport(QString::fromStdString(outcome.Problem));
    }
    return;
  }
  // A worksheet another window owns is that window's to write: it comes to the front instead.
  if (IsWorksheetLockHeld(target.toStdString())) {
    host_.OpenWorksheets({path});
    host_.ShowStatus(tr("%1 は別の窓で開いています。保存しませんでした").arg(path));
    return;
  }
  // A second saver for the new path leaves the window's own saver on its file, which is still
  // needed when this window closes. It shares the recovery folder.
  TWorksheetSaver copy(path.toStdString(), saver.RecoveryFolder());
  copy.SetFormat(encoding, lineBreak);
  // The file dialog asked before replacing a file that is there: it is written over.
  const TSaveOutcome outcome = copy.Overwrite(lines);
  // Only a file really written at the chosen path will do. Text that merely reached the recovery
  // folder counts as a failure here, and the window stays open.
  if (outcome.Result != TSaveResult::Saved) {
    ShowErrorReport(
        tr("%1 に保存できませんでした: %2").arg(path, QString::fromStdString(outcome.Problem)));
    return;
  }
  RememberRecentFile(path);
  // The worksheet goes on in a window of its own file; this one closes, saving its own.
  if (!OpenWorksheetWindow(path)) {
    ShowErrorReport(tr("%1 に保存しましたが、窓を開けませんでした").arg(path));
    // The copy exists, but this window stays, or the user would be left without any window on the
    // worksheet.
    return;
  }
  // Last of all, once the new window has been started. The close runs through closeEvent, so this
  // worksheet is saved to its own file.
  host_.Window->close();
}

QString TMainMenu::WorksheetTitle() const {
  if (host_.Saver == nullptr) return host_.Window->windowTitle();
  return WorksheetCaptionName(QString::fromStdString(host_.Saver->Path()), QDir::homePath());
}

void TMainMenu::ExportWorksheet() {
  TExportFormat format = TExportFormat::Csv;
  const QString path = Dialogs().ChooseExport(host_.Window, &format);
  if (path.isEmpty()) return;
  // Colours are taken from the theme for the current palette, so an export made under a dark
  // palette carries that palette's colours.
  const TThemeColors colors = ThemeColors(QApplication::palette());
  TExportStyle style;
  style.Paper = colors.Paper.name().toStdString();
  style.Text = colors.Text.name().toStdString();
  style.Comment = colors.Comment.name().toStdString();
  style.Answer = colors.Answer.name().toStdString();
  style.Rule = colors.Margin.name().toStdString();
  // The quotes are for CSS, where a family name may contain spaces; monospace stands in on a
  // machine without the font.
  style.FontFamily = "\"" + host_.Editor->font().family().toStdString() + "\", monospace";
  TExportTexts texts;
  texts.Question = tr("式").toStdString();
  texts.Answer = tr("答").toStdString();
  // The text to translate is a language code, not a word to show. A translation replaces it with
  // its own code, so the page's declared language matches its headings.
  texts.Language = tr("ja", "the language of the exported page's own texts").toStdString();
  texts.Title = WorksheetTitle().toStdString();
  TWorksheetExport writer(format, texts, style);
  // Building the document and writing it share one handler, so a failure in either is reported and
  // the success message is not reached.
  try {
    WriteFileAtomically(path.toStdString(), writer.Document(host_.Editor->Lines()));
  } catch (const std::exception& e) {
    ShowErrorReport(QString::fromStdString(e.what()));
    return;
  }
  host_.ShowStatus(tr("%1 に書き出しました").arg(path));
}

void TMainMenu::PrintWorksheet() {
  TWorksheetPrinter printer(WorksheetTitle(), host_.Editor->font());
  // False means the user cancelled, so the method ends without a message; a failed print, in
  // contrast, is reported.
  if (!Dialogs().ChoosePrint(host_.Window, printer)) return;
  if (!printer.Print(*host_.Editor)) {
    ShowErrorReport(tr("印刷できませんでした"));
    return;
  }
  host_.ShowStatus(tr("印刷しました"));
}

void TMainMenu::OpenDefinitions() {
  try {
    // Runs before the window is opened, so that there is a file to show; if it throws, no window
    // is opened.
    CreateStarterDefinitions(host_.DefFileName.toStdString());
  } catch (const std::exception& e) {
    ShowErrorReport(QString::fromStdString(e.what()));
    return;
  }
  host_.OpenWorksheets({host_.DefFileName});
  // The definitions are evaluated in LoadAtStart alone, so the message tells the user that edits
  // count from the next start.
  host_.ShowStatus(tr("定義ファイルを別の窓で開きました。変更は次の起動から有効です"));
}

void TMainMenu::ShowText(const char* name, const QString& title, const QString& html) {
  // One of each: asked again, the one on show closes and a fresh one opens.
  if (auto* before = host_.Window->findChild<QDialog*>(QString::fromLatin1(name))) {
    // The closing dialog is deleted a little later and is still a child of the window until then.
    // Without its name, a search for this name can no longer find it instead of the new one.
    before->setObjectName(QString());
    before->close();
  }
  auto* dialog = new QDialog(host_.Window);
  dialog->setObjectName(QString::fromLatin1(name));
  // Nobody keeps a pointer to the dialog; it deletes itself when closed, and the window as its
  // parent deletes it otherwise.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setAccessibleName(title);
  dialog->setAccessibleDescription(tr("閉じるには Esc"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QTextBrowser(dialog);
  text->setObjectName(QStringLiteral("helpText"));
  text->setAccessibleName(title);
  text->setAccessibleDescription(tr("説明の本文"));
  text->setHtml(html);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so it ends the dialog the same way as Esc.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(560, 480);
  // Shown without blocking, so the user can type in the worksheet while reading.
  dialog->show();
}

void TMainMenu::ShowKeys() {
  ShowText("keysDialog", tr("キー操作"), KeysText());
}

void TMainMenu::ShowLanguage() {
  ShowText("languageDialog", tr("計算の書き方"), LanguageText());
}

// The rows are marked for translation here and translated in the loop below, at each call. They
// are plain text with no link to the real shortcuts, so a changed key has to be changed here as
// well.
QString TMainMenu::KeysText() {
  const struct {
    const char* Keys;
    const char* Does;
  } rows[] = {
      {QT_TR_NOOP("Enter"),
       QT_TR_NOOP("行を計算して答えを書き、次の行へ移る（最後の行では新しい行へ）")},
      {QT_TR_NOOP("Shift+Enter"),
       QT_TR_NOOP("カーソルの行に空行を入れる（最後の行では何もしない）")},
      {QT_TR_NOOP("Ctrl+Enter"), QT_TR_NOOP("行を計算する。カーソルは動かない")},
      {QT_TR_NOOP("Alt+Enter"), QT_TR_NOOP("すべての行を上から順に計算する")},
      {QT_TR_NOOP("Esc"), QT_TR_NOOP("計算中なら止める。計算中の行は元のまま")},
      {QT_TR_NOOP("Ctrl+S"), QT_TR_NOOP("今すぐ保存する（最後の編集の少し後にも保存される）")},
      {QT_TR_NOOP("Ctrl+Shift+C"), QT_TR_NOOP("答えだけをコピーする。複数行を選べば一行に一つ")},
      {QT_TR_NOOP("Ctrl+F"), QT_TR_NOOP("検索ボックスに移る")},
      {QT_TR_NOOP("F3"), QT_TR_NOOP("次を検索する")},
      {QT_TR_NOOP("Enter (検索ボックス)"),
       QT_TR_NOOP("正規表現を探す（大文字小文字は区別しない）")},
      {QT_TR_NOOP("Esc (検索ボックス)"), QT_TR_NOOP("ワークシートへ戻る")},
      {QT_TR_NOOP("F6, Shift+F6"), QT_TR_NOOP("ワークシート、検索ボックス、ペインの間を移る")},
      {QT_TR_NOOP("F10, Alt+↓"), QT_TR_NOOP("メニューを開く")},
      {QT_TR_NOOP("Ctrl++, Ctrl+-, Ctrl+0"),
       QT_TR_NOOP("文字を大きく、小さく、標準の大きさにする")},
      {QT_TR_NOOP("Ctrl+N, Ctrl+O"),
       QT_TR_NOOP("新しいワークシート、ワークシートを開く（別の窓で）")},
      {QT_TR_NOOP("Ctrl+Shift+S"), QT_TR_NOOP("別の名前や文字コードで保存する")},
      {QT_TR_NOOP("Ctrl+P"), QT_TR_NOOP("印刷、PDF に保存")},
      {QT_TR_NOOP("Ctrl+Q"), QT_TR_NOOP("保存して窓を閉じる")},
      {QT_TR_NOOP("Tab"), QT_TR_NOOP("字下げする。補完の一覧では名前を補う")},
  };
  QString html = QStringLiteral("<table cellpadding=\"3\">");
  for (const auto& row : rows) {
    // Both texts are escaped because they go into HTML. Passing them in one arg call fills the
    // places in a single pass, so a percent sign in the first text is not taken for a placeholder.
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                .arg(tr(row.Keys).toHtmlEscaped(), tr(row.Does).toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

// The answers are written out, not calculated, and some rows build on those above: r is 4700, so
// 2r is 9400 and *2 continues to 18800; f(2, 3) is 2*3 + 1 = 7. Changing one row means checking
// the ones after it.
QString TMainMenu::LanguageText() {
  const struct {
    const char* Line;
    const char* Answer;
    const char* Note;
  } rows[] = {
      {"r = 4.7k", "4700", QT_TR_NOOP("変数に代入する。k、M、m、μ などの SI 接頭語が使える")},
      {"2r", "9400", QT_TR_NOOP("数のすぐ後の名前や括弧は掛け算")},
      {"*2", "18800", QT_TR_NOOP("* / \\ $ ^ で始まる行は直前の答え @ から続ける")},
      {"f(x, y) = x*y + 1", "[関数定義]", QT_TR_NOOP("関数を定義する")},
      {"f(2, 3)", "7", QT_TR_NOOP("定義した関数を呼ぶ")},
      {"7\\2", "3", QT_TR_NOOP("整数の商。7$3 は余りの 1")},
      {"5m[m] + 2.5e-3", "0.0075", QT_TR_NOOP("角括弧の単位は読み飛ばす")},
      {"sqrt(2", "1.4142135623731", QT_TR_NOOP("閉じ括弧がなければ補う")},
      {"; メモ", "", QT_TR_NOOP("; で始まる行は注記で、計算しない")},
  };
  QString html = QStringLiteral("<table cellpadding=\"3\">");
  for (const auto& row : rows) {
    // The note row has no answer, and its cell stays empty instead of showing a lone equals sign.
    const QString answer =
        *row.Answer == '\0' ? QString() : QStringLiteral("＝ ") + QString::fromUtf8(row.Answer);
    html += QStringLiteral("<tr><td><code>%1</code></td><td><code>%2</code></td><td>%3</td></tr>")
                .arg(QString::fromUtf8(row.Line).toHtmlEscaped(), answer.toHtmlEscaped(),
                     tr(row.Note).toHtmlEscaped());
  }
  // The function names are part of a translated text and not read from the engine, so the list has
  // to be kept in step by hand.
  html += QStringLiteral("</table><p>%1</p><p>%2</p>")
              .arg(tr("組み込み関数: abs, sign, sqr, sqrt, ceil, floor, trunc, exp, ln, sin, cos, "
                      "atan, asinh, coth, csc, csch, sech, acot, acoth, acsc, acsch, asec, "
                      "asech、二引数の gcd, lcm, max, atan2。")
                       .toHtmlEscaped(),
                   tr("定義ファイル（その他 › 定義ファイルを開く）の pi, e, tan, log10, log2, "
                      "round, deg, rad, hypot なども使える。誤りはその行の答えになる。")
                       .toHtmlEscaped());
  return html;
}

}  // namespace tallybook
