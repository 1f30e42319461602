// SPDX-License-Identifier: MIT
// The menus through the real window: every item with its shortcut and description, copying
// answers, open and save as under the owner rules, recent files, export compared byte for byte,
// printing to PDF, the predefinitions file and the help texts.
#include "app/window/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "app/editor/worksheet_editor.h"
#include "app/session/error_report.h"
#include "app/session/recent_files.h"
#include "app/session/window_settings.h"
#include "app/session/worksheet_launcher.h"
#include "app/window/main_form.h"
#include "files/starter_definitions.h"
#include "files/worksheet_lock.h"
#include "support/window_fixture.h"

using tallybook::TMainForm;
using tallybook::TMainMenu;
using tallybook::TMenuDialogs;
using tallybook::TSaveFormat;

namespace {

// An unreadable file gives a marker instead of empty bytes, so a comparison can tell a file that
// was never written from one written empty.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

// Puts exact bytes on disk and replaces older content. A failed check here records the failure but
// returns from this helper only, so the calling test runs on to its own checks.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// Each test drives a real window over files in the fixture's folder. Dialogs, the launcher and the
// error report are replaced by functions that answer from the fields below or write into them, so
// a test sets the answers, triggers an action by its object name, then reads files, lists and
// status text. No dialog blocks and no second process starts. The functions capture this object,
// which is why init and cleanup must stay a pair.
class TMainMenuTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_;
  // A reference to the fixture's own pointer, not a copy, so it follows whichever window was
  // opened last, and resetting it in cleanup destroys the fixture's window. It must be declared
  // after window_, because members are initialised in order of declaration.
  std::unique_ptr<TMainForm>& form_ = window_.Owned();
  // Messages received by the error report hook, in order. A test of a successful path expects this
  // list to stay empty.
  QStringList reports_;
  // Files handed to the launcher, in order. An entry stands both for opening a worksheet in a
  // window of its own and for bringing its owner's window to the front, as both go through the
  // launcher.
  QStringList launched_;
  tallybook::TWorksheetLauncher previousLauncher_;
  TMenuDialogs previousDialogs_;
  // What the replaced dialogs answer.
  QString chosen_;
  // The save form, the export format and the PDF path are not reset by init, so a value set in one
  // test is still there in the next. A test whose result depends on one of them sets it first.
  TSaveFormat format_;
  tallybook::TExportFormat exportFormat_ = tallybook::TExportFormat::Csv;
  QString pdf_;

  QString Path(const QString& name) const { return window_.Path(name); }
  // The worksheet must be on disk before the window opens, because the window reads it from there.
  // An empty argument still creates the file, with no bytes in it.
  TMainForm& Open(const QByteArray& sheet) {
    WriteBytes(Path("tallybook.txt"), sheet);
    return window_.Open();
  }
  tallybook::TWorksheetEditor& Editor() { return window_.Editor(); }
  // Looks the action up by object name and runs it as a click in the menu would. The replaced
  // dialogs answer at once, so the effects can be checked straight after the call. A disabled
  // action does nothing when triggered.
  void Trigger(const char* action) {
    auto* item = form_->findChild<QAction*>(action);
    QVERIFY2(item != nullptr, action);
    item->trigger();
  }

 private slots:
  // Runs before each test function and, for the table-driven ones, before each row. The folder is
  // emptied and the configuration directory pointed into it before a window opens, so settings and
  // recent files do not leak from one run to the next or into the user's own.
  void init() {
    QVERIFY(window_.Valid());
    QDir(window_.Folder()).removeRecursively();
    QVERIFY(QDir().mkpath(window_.Folder()));
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    reports_.clear();
    launched_.clear();
    chosen_.clear();
    tallybook::SetErrorReportHook([this](const QString& message) { reports_ << message; });
    // Returning true tells the caller that the launch worked, so the window goes on as if the
    // other one had opened.
    previousLauncher_ = tallybook::SetWorksheetLauncher([this](const QString& file) {
      launched_ << file;
      return true;
    });
    // An empty chosen_ is the answer a cancelled file dialog gives.
    TMenuDialogs dialogs;
    dialogs.ChooseOpen = [this](QWidget*, const QString&) { return chosen_; };
    dialogs.ChooseSave = [this](QWidget*, const QString&, TSaveFormat* format) {
      // The format is filled in only if the caller passed somewhere to put it; with null the
      // answer is the path alone.
      if (format != nullptr) *format = format_;
      return chosen_;
    };
    dialogs.ChooseExport = [this](QWidget*, tallybook::TExportFormat* format) {
      *format = exportFormat_;
      return chosen_;
    };
    // Sends the print job to a PDF file, so no printer is needed. An empty pdf_ returns false,
    // which plays the user cancelling the dialog.
    dialogs.ChoosePrint = [this](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf_);
      return !pdf_.isEmpty();
    };
    previousDialogs_ = TMainMenu::SetDialogs(dialogs);
  }
  // The window goes first, while the replaced functions are still in place, and only then are the
  // former dialogs and launcher put back. Qt Test runs this after a failed test too, so the next
  // one starts from the same state.
  void cleanup() {
    form_.reset();
    TMainMenu::SetDialogs(previousDialogs_);
    tallybook::SetWorksheetLauncher(previousLauncher_);
    tallybook::SetErrorReportHook({});
  }

  void everyItemHasItsMenuShortcutAndDescription_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    // The action's object name doubles as the row's tag, so a failure names the item. Leaving out
    // the keys means the action must have no shortcut of its own.
    const auto row = [](const char* menu, const char* action, const char* text,
                        QKeySequence keys = {}) {
      QTest::newRow(action) << menu << action << QString::fromUtf8(text) << keys;
    };
    row("fileMenu", "newAction", "新規(&N)...", QKeySequence(Qt::CTRL | Qt::Key_N));
    row("fileMenu", "openAction", "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    row("fileMenu", "saveAsAction", "名前を付けて保存(&A)...",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    row("fileMenu", "exportAction", "エクスポート(&E)...");
    row("fileMenu", "printAction", "印刷(&P)...", QKeySequence(Qt::CTRL | Qt::Key_P));
    row("fileMenu", "quitAction", "終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The part after the tab is only shown in the shortcut column of the menu. The action itself
    // has an empty shortcut, so it does not take the key away from the widget that has the focus.
    row("editMenu", "undoAction", "元に戻す(&U)\tCtrl+Z");
    row("editMenu", "redoAction", "やり直し(&R)\tCtrl+Y");
    row("editMenu", "cutAction", "切り取り(&T)\tCtrl+X");
    row("editMenu", "copyAction", "コピー(&C)\tCtrl+C");
    row("editMenu", "copyAnswerAction", "答えをコピー(&A)",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    row("editMenu", "pasteAction", "貼り付け(&P)\tCtrl+V");
    row("editMenu", "findAction", "検索(&F)\tCtrl+F");
    row("viewMenu", "zoomInAction", "文字を大きく(&L)", QKeySequence(Qt::CTRL | Qt::Key_Plus));
    row("viewMenu", "zoomOutAction", "文字を小さく(&S)", QKeySequence(Qt::CTRL | Qt::Key_Minus));
    row("viewMenu", "zoomResetAction", "文字を標準の大きさに(&N)",
        QKeySequence(Qt::CTRL | Qt::Key_0));
    row("viewMenu", "previewAction", "プレビュー(&P)");
    row("viewMenu", "completionAction", "補完(&C)");
    row("viewMenu", "notesAction", "注記(&M)");
    row("helpMenu", "openDefinitionsAction", "定義ファイルを開く(&D)");
    row("helpMenu", "versionAction", "バージョン...");
    row("guideMenu", "keysAction", "キー操作(&K)", QKeySequence(Qt::Key_F1));
    row("guideMenu", "languageAction", "計算の書き方(&L)");
    row("guideMenu", "guideVersionAction", "バージョン(&V)...");
  }
  void everyItemHasItsMenuShortcutAndDescription() {
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    Open("");
    auto* item = form_->findChild<QAction*>(action);
    QVERIFY(item != nullptr);
    // Looks only among the menu's direct entries, so an item that moved into a submenu fails here
    // even though findChild still finds it.
    QVERIFY(form_->findChild<QMenu*>(menu)->actions().contains(item));
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcut(), keys);
    QVERIFY(!item->statusTip().isEmpty());
  }

  // Compares the whole list of titles, so adding, renaming or reordering a menu needs a change
  // here. The loop expects each entry of the bar to carry a menu; a plain action there would give
  // a null pointer.
  void menusInTheirOrderWithNames() {
    Open("");
    QStringList titles;
    for (QAction* menu : form_->menuBar()->actions()) {
      titles << menu->text();
      QVERIFY(!menu->menu()->accessibleName().isEmpty());
      QVERIFY(!menu->menu()->accessibleDescription().isEmpty());
    }
    QCOMPARE(titles, (QStringList{"ファイル(&F)", "編集(&E)", "表示(&V)", "その他", "ヘルプ(&H)"}));
    QCOMPARE(form_->findChild<QMenu*>("fileMenu")->accessibleName(), QStringLiteral("ファイル"));
  }

  void copyAnswer_data() {
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toColumn");
    QTest::addColumn<QString>("copied");  // empty: nothing
    QTest::addColumn<QString>("status");
    QTest::newRow("caret line") << 1 << 2 << 1 << 2 << "42"
                                << "答えをコピーしました";
    QTest::newRow("within one line") << 1 << 0 << 1 << 3 << "42"
                                     << "答えをコピーしました";
    QTest::newRow("several lines") << 0 << 1 << 3 << 1 << "4700\n42\nb [\"b\" 変数未定義]"
                                   << "3 行の答えをコピーしました";
    QTest::newRow("ending at a line's start") << 0 << 0 << 2 << 0 << "4700\n42"
                                              << "2 行の答えをコピーしました";
    QTest::newRow("line without an answer") << 2 << 0 << 2 << 0 << ""
                                            << "この行には答えがありません";
    QTest::newRow("lines without answers") << 4 << 0 << 5 << 1 << ""
                                           << "選んだ行には答えがありません";
  }
  void copyAnswer() {
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, toLine);
    QFETCH(int, toColumn);
    QFETCH(QString, copied);
    QFETCH(QString, status);
    Open(
        "r = 4.7k\t\xEF\xBC\x9D 4700\n6*7\t\xEF\xBC\x9D 42\n; note\n"
        "b\t\xEF\xBC\x9D b [\"b\" \xE5\xA4\x89\xE6\x95\xB0\xE6\x9C\xAA\xE5\xAE\x9A\xE7\xBE\xA9]\n"
        "x\n\n");
    // A known text goes in first, so the rows that copy nothing can show that the clipboard was
    // left alone and not emptied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    if (fromLine == toLine && fromColumn == toColumn) {
      Editor().SetCaret(fromLine, fromColumn);
    } else {
      Editor().setSelection(fromLine, fromColumn, toLine, toColumn);
    }
    Trigger("copyAnswerAction");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             copied.isEmpty() ? QStringLiteral("before") : copied);
    QCOMPARE(form_->StatusText(), status);
  }

  // Sends the real key press where the other test triggers the action. Qt delivers a shortcut only
  // within the active window, hence the show, the wait and the focus. The last check makes sure
  // that the key left the line's text as it was.
  void copyAnswerKey() {
    Open("6*7\t\xEF\xBC\x9D 42\n");
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Editor().setFocus();
    Editor().SetCaret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
    QCOMPARE(Editor().LineText(0), std::string("6*7\t\xEF\xBC\x9D 42"));
  }

  // Another worksheet opens in a window of its own; the window's own comes to the front. Both
  // join the recent files, newest first, which open the same way.
  void openAndRecentFilesFollowTheOwnerRules() {
    Open("1");
    chosen_ = Path("other.txt");
    Trigger("openAction");
    chosen_ = Path("tallybook.txt");
    Trigger("openAction");
    // Only one launch for two opens: tallybook.txt is the window's own worksheet, so choosing it
    // starts nothing, yet it still moves to the top of the recent files.
    QCOMPARE(launched_, QStringList{Path("other.txt")});
    QCOMPARE(tallybook::RecentFiles(), (QStringList{Path("tallybook.txt"), Path("other.txt")}));
    chosen_ = Path("new.txt");
    Trigger("newAction");
    QCOMPARE(launched_, (QStringList{Path("other.txt"), Path("new.txt")}));
    QVERIFY(!QFile::exists(Path("new.txt")));  // created by its window's first save

    auto* recent = form_->findChild<QMenu*>("recentMenu");
    // The menu is filled when it is about to show, so the signal is raised by hand in place of
    // opening it. The list is now new.txt, tallybook.txt, other.txt, which puts other.txt at index
    // 2 with the mnemonic 3.
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QCOMPARE(recent->actions().size(), 3);
    QCOMPARE(recent->actions()[2]->text(), QStringLiteral("&3 ") + Path("other.txt"));
    recent->actions()[2]->trigger();
    QCOMPARE(launched_.last(), Path("other.txt"));
    QCOMPARE(tallybook::RecentFiles().first(), Path("other.txt"));
  }

  // Ten files go in, /f0 to /f9, and eight stay: /f9 down to /f2, with the two oldest dropped. The
  // path /a/../f5 is then cleaned to /f5, which is already listed, so it moves to the front and
  // the size stays at eight.
  void recentFilesKeepEightNewestFirst() {
    QStringList files;
    for (int i = 0; i < 10; ++i) files = tallybook::WithRecentFile(files, QString("/f%1").arg(i));
    QCOMPARE(files.size(), tallybook::kRecentFilesMax);
    QCOMPARE(files.first(), QStringLiteral("/f9"));
    QCOMPARE(files.last(), QStringLiteral("/f2"));
    files = tallybook::WithRecentFile(files, QStringLiteral("/a/../f5"));
    QCOMPARE(files.size(), tallybook::kRecentFilesMax);
    QCOMPARE(files.mid(0, 3), (QStringList{"/f5", "/f9", "/f8"}));
  }

  // The filter is the index that SaveFormatOf turns into a form; 0 keeps the form the worksheet
  // was read in. The source has 5 ASCII bytes, a line break and one character of 3 bytes in UTF-8
  // or 2 in Shift-JIS, so the four rows come to 9, 10, 9 and 8 bytes. No line break is added at
  // the end.
  void saveAsWritesTheChosenFormAndMovesOn_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("bytes");
    // The worksheet was read as UTF-8 with LF.
    QTest::newRow("kept") << 0 << QByteArray("x = 1\n\xE7\xA8\x8E");
    QTest::newRow("UTF-8 CR LF") << 2 << QByteArray("x = 1\r\n\xE7\xA8\x8E");
    QTest::newRow("Shift-JIS CR LF") << 3 << QByteArray("x = 1\r\n\x90\xC5");
    QTest::newRow("Shift-JIS LF") << 4 << QByteArray("x = 1\n\x90\xC5");
  }
  void saveAsWritesTheChosenFormAndMovesOn() {
    QFETCH(int, filter);
    QFETCH(QByteArray, bytes);
    Open("x = 1\n\xE7\xA8\x8E");
    // The window has to be visible first, or the later check that it is hidden would hold without
    // the save doing anything.
    form_->show();
    format_ = TMainMenu::SaveFormatOf(filter);
    chosen_ = Path("copy.txt");
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("copy.txt")), bytes);
    // After the copy is written, it is opened through the launcher and this window disappears, so
    // the user goes on in the new file.
    QCOMPARE(launched_, QStringList{Path("copy.txt")});
    QVERIFY(!form_->isVisible());
    QCOMPARE(tallybook::RecentFiles().first(), Path("copy.txt"));
    QVERIFY(reports_.isEmpty());
  }

  // Choosing the window's own file rewrites it in the new form, with CR LF and two bytes for the
  // last character, and launches nothing because the window already shows it. An ordinary save
  // afterwards must still succeed and replace the content.
  void saveAsOntoItselfChangesItsForm() {
    Open("x = 1\n\xE7\xA8\x8E");
    format_ = TMainMenu::SaveFormatOf(3);
    chosen_ = Path("tallybook.txt");
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("x = 1\r\n\x90\xC5"));
    QVERIFY(launched_.isEmpty());
    Editor().SetLines({"y = 2"});
    QVERIFY(form_->SaveWorksheet());
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("y = 2"));
  }

  // The file dialog asked before a file there is replaced: it is written over, whatever it held.
  void saveAsOverAnExistingFileReplacesIt() {
    Open("x = 1");
    WriteBytes(Path("old.txt"), "someone's");
    // No form is set here: a single ASCII line without a line break has the same bytes in UTF-8
    // and Shift-JIS with either line ending.
    chosen_ = Path("old.txt");
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("old.txt")), QByteArray("x = 1"));
    QCOMPARE(launched_, QStringList{Path("old.txt")});
    QVERIFY(reports_.isEmpty());
  }

  // Onto itself after another program changed the file: that change is taken in, as any save
  // of the window takes it, and not written over.
  void saveAsOntoItselfTakesAnotherProgramsChange() {
    Open("x = 1");
    // Written after the window has read the file, so the disk is newer than what the window knows.
    // The window has no edits of its own, and the result is the outside text in both the file and
    // the editor.
    WriteBytes(Path("tallybook.txt"), "x = 1\nEXT");
    chosen_ = Path("tallybook.txt");
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("x = 1\nEXT"));
    QCOMPARE(Editor().Lines(), (std::vector<std::string>{"x = 1", "EXT"}));
    QVERIFY(reports_.isEmpty());
  }

  // A worksheet another window owns is not written over; that window comes to the front.
  void saveAsOntoAnOwnedWorksheetRaisesItsWindow() {
    Open("x = 1");
    WriteBytes(Path("owned.txt"), "mine");
    // The lock plays the other window. It has to stay in scope until the checks are done, and the
    // check for Taken makes sure that the worksheet really is owned before the save is tried.
    tallybook::TWorksheetLock lock;
    QCOMPARE(lock.Take(Path("owned.txt").toStdString()), tallybook::TWorksheetLock::TState::Taken);
    chosen_ = Path("owned.txt");
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("owned.txt")), QByteArray("mine"));
    QCOMPARE(launched_, QStringList{Path("owned.txt")});
    QVERIFY(form_->StatusText().contains(QStringLiteral("別の窓で開いています")));
  }

  // A file that cannot be written is reported and nothing moves on; a cancelled print prints
  // nothing; a read-only window does not write the worksheet it shows.
  void failuresAndRefusalsWriteNothing() {
    Open("x = 1");
    // A plain file stands where a folder would have to be, so creating anything below it fails
    // whatever rights the user running the test has.
    WriteBytes(Path("plain"), "");
    chosen_ = Path("plain/copy.txt");
    format_ = TMainMenu::SaveFormatOf(1);
    Trigger("saveAsAction");
    QCOMPARE(reports_.size(), 1);
    QVERIFY2(reports_[0].startsWith(Path("plain/copy.txt")), qPrintable(reports_[0]));
    QVERIFY(launched_.isEmpty());
    chosen_ = Path("plain/sheet.csv");
    Trigger("exportAction");
    QCOMPARE(reports_.size(), 2);
    // With no PDF path the print dialog answers as cancelled. That is not an error, so the number
    // of reports stays at 2, and the status must not claim that something was printed.
    pdf_.clear();
    Trigger("printAction");
    QCOMPARE(reports_.size(), 2);
    QVERIFY(form_->StatusText() != QStringLiteral("印刷しました"));

    // Opens the same worksheet again without rewriting it, and form_ now refers to the read-only
    // window. The refusal shows up in the status text.
    window_.Open(tallybook::TWorksheetAccess::ReadOnly);
    chosen_ = Path("tallybook.txt");
    format_ = TMainMenu::SaveFormatOf(1);
    Trigger("saveAsAction");
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("x = 1"));
    QCOMPARE(form_->StatusText(),
             QStringLiteral("読み取り専用の窓はこのワークシートに保存できません"));
  }

  void recentMenuWithoutFilesSaysSo() {
    window_.Open();
    // The temporary settings object writes the removal out when it is destroyed at the end of the
    // statement. The menu reads the list on aboutToShow, so removing it after the window opened is
    // early enough. What is left is one disabled entry, so there is nothing to trigger.
    QSettings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat).remove("RecentFiles");
    auto* recent = form_->findChild<QMenu*>("recentMenu");
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions()[0]->text(), QStringLiteral("（なし）"));
    QVERIFY(!recent->actions()[0]->isEnabled());
  }

  // In the CSV each line becomes a row of expression and answer ending in CR LF. The note fills
  // the first column and leaves the second empty, max(1, 2) is quoted because it contains a comma,
  // and the empty lines at the end of the sheet give no rows.
  void exportWritesTheTableByteForByte() {
    Open("; \xE6\x8A\xB5\xE6\x8A\x97\nr = 4.7k\t\xEF\xBC\x9D 4700\nmax(1, 2)\t\xEF\xBC\x9D 2\n\n");
    chosen_ = Path("sheet.csv");
    exportFormat_ = tallybook::TExportFormat::Csv;
    Trigger("exportAction");
    QCOMPARE(ReadBytes(Path("sheet.csv")),
             QByteArray("\xEF\xBB\xBF\xE5\xBC\x8F,\xE7\xAD\x94\r\n; \xE6\x8A\xB5\xE6\x8A\x97,\r\n"
                        "r = 4.7k,4700\r\n\"max(1, 2)\",2\r\n"));
    chosen_ = Path("sheet.html");
    exportFormat_ = tallybook::TExportFormat::Html;
    Trigger("exportAction");
    // The style names the editor's current font, which differs between machines, so it is read
    // from the editor instead of being written into the expected text. The folder in the title is
    // likewise taken at run time, in canonical form with symbolic links resolved.
    const QByteArray family = Editor().font().family().toUtf8();
    QCOMPARE(ReadBytes(Path("sheet.html")),
             "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<title>tallybook.txt (" +
                 QDir(window_.Folder()).canonicalPath().toUtf8() +
                 ")</title>\n"
                 "<style>\nbody { background: #ffffff; color: #000000; font-family: \"" +
                 family +
                 "\", monospace; }\ntable { border-collapse: collapse; }\n"
                 "caption { text-align: left; font-weight: bold; padding: 4px 8px; }\n"
                 "th, td { text-align: left; vertical-align: top; padding: 2px 8px; white-space: "
                 "pre-wrap; border-bottom: 1px solid #e0e0e0; }\ntd.answer { color: #6d6d6d; }\n"
                 "td.comment { color: #008000; }\n</style>\n</head>\n<body>\n<table>\n"
                 "<caption>tallybook.txt (" +
                 QDir(window_.Folder()).canonicalPath().toUtf8() +
                 ")</caption>\n<thead><tr><th scope=\"col\">\xE5\xBC\x8F</th><th scope=\"col\">"
                 "\xE7\xAD\x94</th></tr></thead>\n<tbody>\n"
                 "<tr><td class=\"comment\" colspan=\"2\">; \xE6\x8A\xB5\xE6\x8A\x97</td></tr>\n"
                 "<tr><td>r = 4.7k</td><td class=\"answer\">4700</td></tr>\n"
                 "<tr><td>max(1, 2)</td><td class=\"answer\">2</td></tr>\n"
                 "</tbody>\n</table>\n</body>\n</html>\n");
    QVERIFY(reports_.isEmpty());
  }

  // Reads the PDF back with an external tool, and is skipped, not failed, where that is not
  // installed. Only the file name, the page label and one answer are looked for, since the exact
  // layout depends on fonts.
  void printToPdfReadsBack() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
      QSKIP("pdftotext (poppler-utils) is not installed");
    }
    Open("; \xE6\x8A\xB5\xE6\x8A\x97\n6*7\t\xEF\xBC\x9D 42\n");
    pdf_ = Path("sheet.pdf");
    Trigger("printAction");
    QProcess reader;
    // The final dash makes pdftotext write to standard output, which is read once the process has
    // ended, with a limit of 60 seconds.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf_, "-"});
    QVERIFY(reader.waitForFinished(60000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("tallybook.txt")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1 ページ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("＝ 42")), qPrintable(text));
    QCOMPARE(form_->StatusText(), QStringLiteral("印刷しました"));
  }

  // The starter is written when none lie there, never over the user's own.
  void definitionsOpenInAWindowOfTheirOwn() {
    Open("");
    Trigger("openDefinitionsAction");
    QCOMPARE(launched_, QStringList{Path("tallybook.def")});
    QCOMPARE(ReadBytes(Path("tallybook.def")),
             QByteArray::fromStdString(std::string(tallybook::StarterDefinitions())));
    QCOMPARE(form_->StatusText(),
             QStringLiteral("定義ファイルを別の窓で開きました。変更は次の起動から有効です"));
    // Replaces the starter with the user's own text; the second request must open it and leave
    // these bytes as they are.
    WriteBytes(Path("tallybook.def"), "mine = 1");
    Trigger("openDefinitionsAction");
    QCOMPARE(ReadBytes(Path("tallybook.def")), QByteArray("mine = 1"));
  }

  void helpShowsTheKeysAndTheLanguage() {
    Open("");
    Trigger("keysAction");
    auto* keys = form_->findChild<QDialog*>("keysDialog");
    QVERIFY(keys != nullptr);
    const QString keyText = keys->findChild<QTextBrowser*>()->toPlainText();
    QVERIFY(keyText.contains(QStringLiteral("Ctrl+Shift+C")));
    QVERIFY(keyText.contains(QStringLiteral("Alt+Enter")));
    Trigger("keysAction");  // asked again: still one on show
    // findChildren counts hidden dialogs as well as visible ones, so a second request that left
    // another dialog behind would give 2.
    QCOMPARE(form_->findChildren<QDialog*>("keysDialog").size(), 1);
    QVERIFY(!keys->isVisible());
    Trigger("languageAction");
    auto* language = form_->findChild<QDialog*>("languageDialog");
    QVERIFY(language != nullptr);
    QVERIFY(language->findChild<QTextBrowser*>()->toPlainText().contains(
        QStringLiteral("f(x, y) = x*y + 1")));
  }

  // The zoom is a step count relative to the normal size, starting at 0: two steps in give 2, one
  // out gives 1, and reset returns to 0. The L suffix matches the long that SendScintilla returns,
  // as QCOMPARE wants both sides of the same type.
  void zoomChangesTheTextSize() {
    Open("");
    Trigger("zoomInAction");
    Trigger("zoomInAction");
    QCOMPARE(Editor().SendScintilla(QsciScintillaBase::SCI_GETZOOM), 2L);
    Trigger("zoomOutAction");
    QCOMPARE(Editor().SendScintilla(QsciScintillaBase::SCI_GETZOOM), 1L);
    Trigger("zoomResetAction");
    QCOMPARE(Editor().SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0L);
  }
};

// Supplies main with a QApplication, which widgets need, and runs the private slots as tests. The
// moc include below is needed because a class with Q_OBJECT is defined in a source file, and it
// must come after that class.
QTEST_MAIN(TMainMenuTest)
#include "main_menu_test.moc"
