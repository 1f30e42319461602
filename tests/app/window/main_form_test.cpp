// SPDX-License-Identifier: MIT
// The notebook window driven as a user would: keys into the editor and the search box, files in
// a temporary folder, uncaught errors captured from the default error report.
#include "app/window/main_form.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/type_ahead.h"
#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/hover_tips.h"
#include "app/notes/stale_marks.h"
#include "app/session/calc_worker.h"
#include "app/session/error_report.h"
#include "app/session/save_conflict.h"
#include "app/session/window_settings.h"
#include "app/session/worksheet_launcher.h"
#include "app/window/enter_command.h"
#include "app/window/panes.h"
#include "engine/builtins.h"
#include "engine/values.h"
#include "files/starter_definitions.h"
#include "files/text_file.h"
#include "support/window_fixture.h"

using tallybook::TMainForm;
using tallybook::TWorksheetEditor;
using TLines = std::vector<std::string>;
// QTest::addColumn and QFETCH keep table cells in a QVariant, so the vector type has to be known
// to Qt's meta-type system. The macro specialises a Qt template and must therefore stand at global
// scope, before the unnamed namespace opens.
Q_DECLARE_METATYPE(TLines)

namespace {

// The bytes are UTF-8: one for the tab, three for the wide sign, one for the blank. In caret
// columns the mark counts three, since columns count characters. The end of Answered("f22(1)",
// "9") is thus column 6 + 3 + 1 = 10, which the type-ahead rows rely on.
const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ "

// Builds the text an editor line must have after a calculation. Nothing is calculated here: the
// test supplies the answer, so Answered("1+2", "3") is "1+2", the mark and "3".
std::string Answered(const std::string& line, const std::string& answer) {
  return line + kMark + answer;
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison with an
// expected empty worksheet fails when the file was never written. The file is opened without text
// translation, so CR and LF come back as they are on disk.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

// Writes in place: the file keeps its inode and only its content is replaced. A failing check here
// ends this helper alone. The test is marked as failed, but its next statement still runs.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Tells whether a new file was put in place of the old one, which a comparison of the content
// cannot show. A path that cannot be examined gives 0.
ino_t Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Expected bytes for a worksheet kept in CP932. Text with a character outside that encoding gives
// a marker instead of partial bytes, so the comparison that uses it fails visibly.
QByteArray Cp932(const std::string& utf8) {
  std::string bytes;
  if (!tallybook::EncodeCp932(utf8, bytes)) return QByteArray("<not cp932>");
  return QByteArray::fromStdString(bytes);
}

// Predefinitions f1(x)=x+1 and fk(x)=f(k-1)(x)+f(k-1)(x): fk(1) makes 2^k calls. f22 runs about
// a second; f40 runs for days, so a test ends it or the test fails on its own time limit.
QByteArray DoublingChain() {
  QByteArray lines = "f1(x)=x+1\n";
  // For k=2 the line is "f2(x)=f1(x)+f1(x)". Each step doubles the value, so fk(x) is 2^(k-1)
  // times (x+1): f22(1) is 2097152*2 = 4194304 and f22(2) is 2097152*3 = 6291456, the answers the
  // type-ahead rows expect.
  for (int k = 2; k <= 40; ++k) {
    const QByteArray inner = "f" + QByteArray::number(k - 1) + "(x)";
    lines += "f" + QByteArray::number(k) + "(x)=" + inner + "+" + inner + "\n";
  }
  return lines;
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  // The counter becomes a child of the widget it watches. Created on the stack it must go before
  // that widget does, which holds in a test because the window is closed only in cleanup().
  explicit TPaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int Count = 0;

 protected:
  // Sees the events before the widget does. Passing them on to the base class, which returns
  // false, lets the widget still handle its paint events; returning true would swallow them and
  // leave the widget unpainted.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return QObject::eventFilter(watched, event);
  }
};

// What another program does to the open worksheet.
enum TChange { Append, RenameSave, Remove, RenameAway };
// Stands in for a second program by acting on the path directly, without telling the window. The
// window can learn of the change only from the disk. A failed check inside ends this function, not
// the test that called it.
void Change(const QString& path, TChange change) {
  switch (change) {
    case Append:
      WriteBytes(path, ReadBytes(path) + "\nEXT");
      break;
    // The new content is written beside the worksheet and then renamed over it, as many editors
    // save. The path then leads to another inode, so this exercises a change that a watch tied to
    // the old file would not follow. The old content has to be read before the rename.
    case RenameSave: {
      const QByteArray bytes = ReadBytes(path) + "\nEXT";
      WriteBytes(path + "~", bytes);
      QCOMPARE(
          ::rename(QFile::encodeName(path + "~").constData(), QFile::encodeName(path).constData()),
          0);
      break;
    }
    case Remove:
      QVERIFY(QFile::remove(path));
      break;
    // The old bytes live on under the ".old" name, so a test can check that a later save goes to
    // the original path and leaves the moved file alone.
    case RenameAway:
      QVERIFY(QFile::rename(path, path + ".old"));
      break;
  }
}

}  // namespace

// Qt Test runs the private slots as tests, once for each row of the slot's "_data" table if it has
// one. init() runs before each row and cleanup() after it, also when a check has failed. A failing
// QVERIFY or QCOMPARE returns from the function it stands in, so cleaning up belongs in cleanup()
// or a scope guard.
class TMainFormTest : public QObject {
  Q_OBJECT

 private:
  // Must stay declared before form_, whose initialiser calls into it: members are initialised in
  // the order of their declaration.
  tallybook::TWindowFixture window_;
  // The messages caught by the hook that init() installs. CheckReports() compares the list and
  // empties it. A test that checks the list directly has to clear it before its next
  // CheckReports().
  QStringList reports_;
  QStringList asked_;  // the conflict questions, answered with answer_
  // Read when the conflict hook is called, not when a test starts, so a test sets it before the
  // save or the wait that may raise the question. init() puts it back to its default.
  tallybook::TConflictAnswer answer_;
  // A reference to the fixture's own pointer, not a second owner. A test that needs special file
  // locations assigns a new window here, and Editor(), Pane() and Close() then work on that window
  // too.
  std::unique_ptr<TMainForm>& form_ = window_.Owned();

  QString Path(const QString& name) const { return window_.Path(name); }
  tallybook::TFileLocations Locations() const { return window_.Locations(); }
  // Opens the window without showing it. That is enough for keys sent straight to a widget; tests
  // of shortcuts, focus or painting have to show it as well.
  TMainForm& Open(tallybook::TWorksheetAccess access = tallybook::TWorksheetAccess::Owner) {
    return window_.Open(access);
  }
  // Shown and active, as keyboard shortcuts need.
  TMainForm& OpenShown() {
    TMainForm& form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    // QVERIFY contains a plain return, which does not compile in a function that returns a
    // reference. The lambda gives it a void function to return from. On a failed wait the test is
    // marked as failed and this function still goes on.
    [&form] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
    Editor().setFocus();
    return form;
  }
  // Null for a read-only window, which has no autosave timer; readOnlyWindowNeverSaves checks just
  // that.
  QTimer* Autosave() { return window_.Autosave(); }
  void Close() { window_.Close(); }
  TWorksheetEditor& Editor() { return window_.Editor(); }
  QLineEdit& SearchBox() { return window_.SearchBox(); }
  // A pane as the user sees it: its tab opened first.
  QString Pane(tallybook::TPaneFill fill) { return window_.PaneText(fill); }
  // Lines and columns count from 0, and a column is a character, not a byte or a UTF-16 unit: "半径"
  // ends at column 2, and one emoji takes one column.
  void Caret(int line, int column) { Editor().SetCaret(line, column); }
  void CheckCaret(int line, int column) {
    QCOMPARE(Editor().CaretLine(), line);
    QCOMPARE(Editor().CaretColumn(), column);
  }
  // Checks the whole list, in order, so an unexpected extra message fails as well. Emptying it
  // afterwards lets a test check one phase at a time, for example the start and then the save at
  // exit.
  void CheckReports(const QStringList& expected) {
    QCOMPARE(reports_, expected);
    reports_.clear();
  }
  // Drags the files over the widget and lets go: the action the drop was taken with, or
  // IgnoreAction. The modifier asks for a move, as a file manager's drag proposes one.
  static Qt::DropAction Drop(QWidget& target, const QStringList& files) {
    // The mime data is only pointed to by the two events, so it has to live until both have been
    // delivered. sendEvent delivers them before it returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint centre = target.rect().center();
    // All three actions are offered while Shift proposes a move. A result of CopyAction is
    // therefore the window's own choice and not the default of the event.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(centre, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &enter);
    // A drop follows only an accepted enter event, as in a real drag. Sending it regardless would
    // test a path that a desktop does not take.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(centre, actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  // Gives bare file names, so a caller joins them with the recovery folder to read a copy. If the
  // folder was never made the list is empty, which the tests use as proof that no copy was
  // written.
  QStringList RecoveryFiles() {
    return QDir(Path("recovery")).entryList({"tallybook-recovery-*.txt"}, QDir::Files);
  }

 private slots:
  // Everything a window reads at its start is set up here, before a test opens one: an empty
  // folder, the environment variables for settings and temporary files, and the two hooks. A test
  // that needs a file at start-up writes it before it calls Open().
  void init() {
    QVERIFY(window_.Valid());
    // Removing the whole folder first keeps worksheets, settings and recovery copies of the row
    // before from leaking into this one. Its content would otherwise change what the next window
    // loads.
    QDir(window_.Folder()).removeRecursively();
    QVERIFY(QDir().mkpath(window_.Folder()));
    // The window's remembered layout goes to this test's own folder.
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    // Copies that fall back past the recovery folder land here, not in /tmp.
    qputenv("TMPDIR", Path("tmp").toUtf8());
    reports_.clear();
    // Collecting the messages replaces showing them. The lambda holds a pointer to this object,
    // which is one reason why cleanup() takes the hook out again.
    tallybook::SetErrorReportHook([this](const QString& message) { reports_ << message; });
    asked_.clear();
    answer_ = {};
    // Returns an answer at once, so a save that meets a conflict runs to its end within the same
    // call. The questions are counted by the length of asked_.
    tallybook::SetConflictHook([this](const QString& message) {
      asked_ << message;
      return answer_;
    });
  }
  void cleanup() {
    // The window goes first, because closing it saves and can still report an error or ask about a
    // conflict. With the hooks already removed those messages would no longer reach the test.
    Close();
    tallybook::SetErrorReportHook({});
    tallybook::SetConflictHook({});
  }

  void layoutCarriesObjectNames() {
    TMainForm& form = Open();
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    // The names are an interface: other tests find the parts by them, such as "editor",
    // "searchBox" and "variablesPane". The lookup is for QObject and not QWidget because a name
    // like "versionAction" belongs to an action. On a failure the missing name is printed.
    for (const char* name :
         {"menuBar", "helpMenu", "versionAction", "searchBar", "searchBox", "editor", "splitter",
          "panes", "results", "resultsPane", "variables", "variablesPane", "functions",
          "functionsPane", "definitions", "definitionsPane", "statusGap", "statusBar"}) {
      QVERIFY2(form.findChild<QObject*>(name) != nullptr, name);
    }
    auto* tabs = form.Parts().Panes->Tabs();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("結果"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("変数"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("関数"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("定義済"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(form.Parts().Panes->Pane(tallybook::TPaneFill::Results)->isReadOnly());
    QCOMPARE(form.Parts().Splitter->handleWidth(), 3);
    // This test executable carries no version block: "Ver." stands alone.
    QCOMPARE(form.windowTitle(), QStringLiteral("main_form_test Ver. - MainForm"));
    QVERIFY(form.StatusText().isEmpty());
  }

  void startWithoutFiles() {
    TMainForm& form = Open();
    QStringList expected{QStringLiteral("@")};
    // The expected order is part of the check: "@" first, then the built-in names in the order of
    // their table. A string_view need not end in a NUL byte, so its length is passed along.
    for (std::string_view name : tallybook::kBuiltinKeywords) {
      expected << QString::fromUtf8(name.data(), name.size());
    }
    QCOMPARE(form.Keywords(), expected);
    QCOMPARE(form.HighlightedKeywords(), expected);
    QCOMPARE(Editor().Lines(), TLines{""});
    QVERIFY(Pane(tallybook::TPaneFill::Results).isEmpty());
    QVERIFY(Pane(tallybook::TPaneFill::Definitions).isEmpty());
    CheckReports({});
  }

  // The values of a row follow the order of the columns below: the text and caret before, the key,
  // then the text and caret after. Key and modifiers travel as int and are cast back in
  // enterCommands().
  void enterCommands_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<TLines>("expected");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretColumn");
    const int none = Qt::NoModifier;
    const int enter = Qt::Key_Return;
    QTest::newRow("plain, last line appends")
        << TLines{"1+2"} << 0 << 3 << enter << none << TLines{Answered("1+2", "3"), ""} << 1 << 0;
    QTest::newRow("plain, other line moves down") << TLines{"1+2", "abc"} << 0 << 1 << enter << none
                                                  << TLines{Answered("1+2", "3"), "abc"} << 1 << 1;
    // The caret comes from column 4 of "10*3", but "ab" has only two characters, so it lands at
    // the smaller of the two, column 2.
    QTest::newRow("plain keeps the column as far as the line is long")
        << TLines{"10*3", "ab"} << 0 << 4 << enter << none << TLines{Answered("10*3", "30"), "ab"}
        << 1 << 2;
    // The old "5" and its mark are replaced, not followed by a second mark. Calculating a line
    // again must not make it grow.
    QTest::newRow("plain replaces an old answer")
        << TLines{Answered("1+2", "5"), "x"} << 0 << 0 << enter << none
        << TLines{Answered("1+2", "3"), "x"} << 1 << 0;
    QTest::newRow("keypad enter is plain")
        << TLines{"2*4"} << 0 << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
        << TLines{Answered("2*4", "8"), ""} << 1 << 0;
    // Only one modifier on its own selects another command. Two together, here and in the next
    // row, fall back to what plain Enter does.
    QTest::newRow("ctrl+shift is plain")
        << TLines{"2*4", "y"} << 0 << 0 << enter << int(Qt::ControlModifier | Qt::ShiftModifier)
        << TLines{Answered("2*4", "8"), "y"} << 1 << 0;
    QTest::newRow("shift+alt is plain")
        << TLines{"2*4", "y"} << 0 << 0 << enter << int(Qt::AltModifier | Qt::ShiftModifier)
        << TLines{Answered("2*4", "8"), "y"} << 1 << 0;
    QTest::newRow("comment line moves down without answer")
        << TLines{"; note", "z"} << 0 << 2 << enter << none << TLines{"; note", "z"} << 1 << 1;
    QTest::newRow("shift on the last line does nothing")
        << TLines{"a", "b"} << 1 << 1 << enter << int(Qt::ShiftModifier) << TLines{"a", "b"} << 1
        << 1;
    // The new line goes above the caret's line: "3" moves from index 2 to index 3, and the caret
    // stays at index 2, in the empty line, at column 0. On the last line, as in the row before,
    // the same key changes nothing.
    QTest::newRow("shift on line 3 of 5 inserts a line")
        << TLines{"1", "2", "3", "4", "5"} << 2 << 1 << enter << int(Qt::ShiftModifier)
        << TLines{"1", "2", "", "3", "4", "5"} << 2 << 0;
    QTest::newRow("ctrl calculates in place")
        << TLines{"1+2", "q"} << 0 << 2 << enter << int(Qt::ControlModifier)
        << TLines{Answered("1+2", "3"), "q"} << 0 << 2;
    // The counterpart of the first row: plain Enter on the last line adds an empty line and moves
    // there, Ctrl+Enter writes the answer and leaves both the line count and the caret alone.
    QTest::newRow("ctrl on the last line appends nothing")
        << TLines{"7"} << 0 << 1 << enter << int(Qt::ControlModifier) << TLines{Answered("7", "7")}
        << 0 << 1;
    // The order matters: a is 2 before b=a*3 gives 6, and only then does a+b give 8. The empty
    // line gets no answer, and the caret stays where it was although all lines were visited.
    QTest::newRow("alt calculates every line in order")
        << TLines{"a=2", "b=a*3", "", "a+b"} << 1 << 3 << enter << int(Qt::AltModifier)
        << TLines{Answered("a=2", "2"), Answered("b=a*3", "6"), "", Answered("a+b", "8")} << 1 << 3;
  }
  void enterCommands() {
    QFETCH(TLines, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(TLines, expected);
    QFETCH(int, caretLine);
    QFETCH(int, caretColumn);
    Open();
    // The text is put in after the window has opened, so no calculation after loading has seen it.
    Editor().SetLines(lines);
    Caret(line, column);
    QTest::keyClick(&Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Editor().Lines(), expected);
    CheckCaret(caretLine, caretColumn);
    CheckReports({});
    // A short calculation shows no sign of the worker.
    QVERIFY(!form_->IsCalculating());
    QVERIFY(!Editor().isReadOnly());
    // The keypad flag is masked out because it says where the key is, not which command is meant.
    // With none of the three modifiers left the status text must be empty; otherwise it is the
    // hint for the held keys.
    const auto held = Qt::KeyboardModifiers(modifiers) &
                      (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(form_->StatusText(), held ? tallybook::StatusHint(held) : QString());
    // The whole command is one undo step.
    Editor().undo();
    // One undo has to bring back the text from before the key, however many lines the command
    // changed. The rows in which nothing changes hold too, so SetLines() itself must leave no undo
    // step behind.
    QCOMPARE(Editor().Lines(), lines);
  }

  void enterFillsThePanes() {
    Open();
    Editor().SetLines({"r=6*7"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    // The pane splits the line into the part that was read as a formula, the rest that was not,
    // and the answer. Here the whole line was read, so the middle part is empty but its line is
    // still there.
    QCOMPARE(Pane(tallybook::TPaneFill::Results), QString::fromUtf8("[式] r=6*7\n[残] \n[答] 42"));
    // An assignment leaves "@" at 0. It is a plain expression that writes there, as the step
    // "a1+1" in the next test shows.
    QCOMPARE(Pane(tallybook::TPaneFill::Variables), QString::fromUtf8("@=0\nr=42"));
    // Replacing the text does not reset the evaluator: variables and functions from the earlier
    // lines stay defined.
    Editor().SetLines({"h(x)=x+1"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Pane(tallybook::TPaneFill::Functions), QString::fromUtf8("h(x)=x+1"));
  }

  // The pane on show is rewritten line by line: after each Enter it reads as the whole listing.
  void panesFollowEachEnterLineByLine() {
    Open();
    // The test keeps its own model of the listing, in the order in which the variables came into
    // being and with "@" first. Each step changes this model, and the pane must then equal it as a
    // whole, so a line updated at the wrong place is caught.
    std::vector<std::pair<std::string, std::string>> variables = {{"@", "0"}};
    std::vector<std::string> sheet;
    for (int i = 0; i < 10; ++i) {
      sheet.push_back("a" + std::to_string(i) + "=" + std::to_string(i));
      variables.emplace_back("a" + std::to_string(i), std::to_string(i));
    }
    // The variables tab is opened before anything is calculated, so the pane is on show during
    // each of the updates below. A hidden pane could be filled later in one go and would not test
    // the line-by-line path.
    window_.Tabs().setCurrentIndex(1);
    Editor().SetLines(sheet);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    const struct {
      const char* Line;
      const char* Name;
      const char* Value;
    } steps[] = {
        {"a5=50", "a5", "50"},  // in the middle
        {"a0=7", "a0", "7"},    // the first after "@"
        {"b=1", "b", "1"},      // a new one at the end
        {"a9=9", "a9", "9"},    // the same value: nothing changes
        {"a1+1", "@", "2"},     // an answer
        {"c=2", "c", "2"},
    };
    for (const auto& step : steps) {
      Editor().SetLines({step.Line});
      QTest::keyClick(&Editor(), Qt::Key_Return);
      // A known name keeps its place and gets the new value, an unknown one goes to the end. For
      // "a1+1" the name is "@": a1 still holds 1, so the first entry changes from 0 to 2 and the
      // rest stays.
      const auto at = std::find_if(variables.begin(), variables.end(),
                                   [&](const auto& entry) { return entry.first == step.Name; });
      if (at == variables.end()) {
        variables.emplace_back(step.Name, step.Value);
      } else {
        at->second = step.Value;
      }
      QStringList expected;
      for (const auto& [name, value] : variables)
        expected << QString::fromStdString(name + "=" + value);
      QCOMPARE(Pane(tallybook::TPaneFill::Variables), expected.join(u'\n'));
    }
    Editor().SetLines({"h(x)=x+1"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Pane(tallybook::TPaneFill::Functions), QStringLiteral("h(x)=x+1"));
    // The function has the same name as before, so its line is replaced. Two lines, or the old
    // body, would mean that the pane did not notice a change behind an unchanged name.
    Editor().SetLines({"h(x)=x+2"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Pane(tallybook::TPaneFill::Functions), QStringLiteral("h(x)=x+2"));
  }

  // A pane shows a start of a long line, cut at a character; the editor keeps the whole line.
  void longLinesAreCutInThePanes() {
    Open();
    std::string rest;
    while (rest.size() <= tallybook::kPaneLineBytes) rest += "\xE3\x81\x82";  // "あ"
    // The "1 " in front makes the line calculable: the answer is 1, and the long text behind it
    // becomes the rest. Each added character has three bytes, so the rest is between one and three
    // bytes over the limit and just has to be cut.
    const std::string line = "1 " + rest;
    Editor().SetLines({line});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().LineText(0), Answered(line, "1"));
    const QStringList pane = Pane(tallybook::TPaneFill::Results).split(u'\n');
    QCOMPARE(pane.size(), 3);
    QCOMPARE(pane[0], QString::fromUtf8("[式] 1 "));
    QCOMPARE(pane[2], QString::fromUtf8("[答] 1"));
    const QByteArray cut = pane[1].toUtf8();
    QVERIFY(cut.startsWith("[\xE6\xAE\x8B] \xE3\x81\x82"));  // "[残] あ"
    QVERIFY(cut.endsWith("\xE3\x81\x82\xE2\x80\xA6"));       // "あ…", no broken character
    QVERIFY(!pane[1].contains(QChar::ReplacementCharacter));
    // The "…" takes three bytes on top of the limit. The "[残] " in front has six bytes and counts
    // as part of the limited length; were it extra, the line would be longer than this bound.
    // Cutting at a whole character can give up at most two bytes.
    QVERIFY(cut.size() <= qsizetype(tallybook::kPaneLineBytes + 3));
    QVERIFY(cut.size() > qsizetype(tallybook::kPaneLineBytes - 3));
  }

  // Alt+Enter goes from top to bottom once and does not look ahead. In the first run y is unknown
  // when x=y is reached, so that line gets an error text as its answer, although y=5 is calculated
  // right after. The second run finds y and replaces the error text with 5.
  void altUsesValuesFromBefore() {
    Open();
    Editor().SetLines({"x=y", "y=5"});
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    const TLines first = Editor().Lines();
    QVERIFY(first[0].find("変数未定義") != std::string::npos);
    QCOMPARE(first[1], Answered("y=5", "5"));
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(Editor().Lines(), (TLines{Answered("x=y", "5"), Answered("y=5", "5")}));
  }

  // "line" is both the caret's line when the command starts and the line into which the waiting
  // keys are typed. "stopped" is the text after the Esc but without those keys.
  void escStopsALongCalculation_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("escIn");  // the object name of the widget that takes the Esc
    QTest::addColumn<int>("line");
    QTest::addColumn<TLines>("stopped");
    QTest::addColumn<QString>("variables");
    // f40 runs far longer than any test, so the second line is where each command gets stuck until
    // Esc. Its old answer "old" is there to show that a stopped line does not lose what it had.
    const TLines sheet{"a=2", Answered("q=f40(2)", "old"), "b=a*3"};
    // Alt+Enter has finished the first line when it reaches f40, so that answer is kept and a=2 is
    // in the variables. The third line is never reached, which is why b is in no expected listing.
    const TLines firstDone{Answered("a=2", "2"), sheet[1], sheet[2]};
    const QString editor = QStringLiteral("editor");
    QTest::newRow("enter") << int(Qt::NoModifier) << editor << 1 << sheet << "@=0";
    QTest::newRow("ctrl+enter") << int(Qt::ControlModifier) << editor << 1 << sheet << "@=0";
    QTest::newRow("alt+enter") << int(Qt::AltModifier) << editor << 2 << firstDone << "@=0\na=2";
    QTest::newRow("alt+enter, Esc in the search box")
        << int(Qt::AltModifier) << QStringLiteral("searchBox") << 2 << firstDone << "@=0\na=2";
    QTest::newRow("alt+enter, Esc in the variables pane")
        << int(Qt::AltModifier) << QStringLiteral("variablesPane") << 2 << firstDone << "@=0\na=2";
  }
  // The window stays responsive and the editor read-only, what is typed meanwhile waits; the
  // stopped line keeps its text and its old answer, the lines done before it keep their new
  // ones, and then the keys typed are applied.
  void escStopsALongCalculation() {
    QFETCH(int, modifiers);
    QFETCH(QString, escIn);
    QFETCH(int, line);
    QFETCH(TLines, stopped);
    QFETCH(QString, variables);
    // The definitions have to be on disk before the window opens, because it reads them at its
    // start.
    WriteBytes(Path("tallybook.def"), DoublingChain());
    TMainForm& form = OpenShown();
    const TLines sheet{"a=2", Answered("q=f40(2)", "old"), "b=a*3"};
    Editor().SetLines(sheet);
    Caret(line, 1);
    const bool allLines = modifiers == Qt::AltModifier;
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QVERIFY(form.IsCalculating());
    QVERIFY(Editor().isReadOnly());
    QTRY_COMPARE(form.StatusText(), tallybook::CalcStatusText(allLines, 1, 3, false));
    QCOMPARE(Editor().viewport()->cursor().shape(), Qt::WaitCursor);
    // Painting, tabs and keys are served meanwhile; no key changes the text yet.
    TPaintCounter paints(Editor().viewport());
    // The repaint is only requested here; it happens when the event loop runs inside the wait
    // below. A calculation that blocked this thread would keep the count at 0.
    Editor().viewport()->update();
    QTRY_VERIFY(paints.Count > 0);
    window_.Tabs().setCurrentIndex(1);
    Caret(line, 1);
    // These two letters, Down and PageDown make the four waiting keys counted further down. The
    // mouse click is not a key and does not count.
    QTest::keyClicks(&Editor(), QStringLiteral("zz"));
    // Below the last line, neither a key nor a click adds the caret's lines to the text.
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QTest::keyClick(&Editor(), Qt::Key_PageDown);
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {},
                      QPoint(40, Editor().viewport()->height() - 4));
    QCOMPARE(Editor().Lines(), sheet);
    // The raw text is compared as well as the lines, so that line breaks added behind the last
    // line cannot hide.
    QCOMPARE(Editor().TextBytes(),
             QByteArray::fromStdString(sheet[0] + "\n" + sheet[1] + "\n" + sheet[2]));
    QVERIFY(form.IsCalculating());
    QCOMPARE(window_.WaitingText().text(), tallybook::TypeAheadStatusText(4));

    // The click and the keys may have moved the caret. The waiting letters go in where it stands
    // when the calculation ends, so it is put back to the place that the expected text assumes.
    Caret(line, 1);
    auto* escTarget = form.findChild<QWidget*>(escIn);
    QVERIFY(escTarget);
    escTarget->setFocus();
    QTest::keyClick(escTarget, Qt::Key_Escape);
    QTRY_VERIFY(!form.IsCalculating());
    TLines typed = stopped;
    // Column 1 is behind the first letter: "q=f40(2)" becomes "qzz=f40(2)", and in the rows with
    // Alt "b=a*3" becomes "bzz=a*3". Neither is calculated again, as no Enter was among the keys.
    typed[static_cast<std::size_t>(line)].insert(1, "zz");
    QCOMPARE(Editor().Lines(), typed);
    QVERIFY(Editor().CaretLine() > line);  // Down and PageDown, applied after the stop
    QCOMPARE(form.StatusText(), tallybook::CalcStatusText(allLines, 1, 3, true));
    QVERIFY(!Editor().isReadOnly());
    QVERIFY(Editor().viewport()->cursor().shape() != Qt::WaitCursor);
    QCOMPARE(window_.Pane(tallybook::TPaneFill::Variables).toPlainText(), variables);
    QVERIFY(window_.WaitingText().isHidden());
    CheckReports({});
    // The typed keys and the command are separate undo steps, taken back in that order. In the
    // single-line rows the stopped command changed nothing, so the second undo has to leave the
    // sheet as it is.
    Editor().undo();
    QCOMPARE(Editor().Lines(), stopped);
    Editor().undo();
    QCOMPARE(Editor().Lines(), sheet);
  }

  // What is typed while a calculation runs waits, in order, and is applied when it ends or is
  // stopped, exactly as if typed then: an Enter among it runs its command in turn. In the
  // typed text "\n" is Enter and "v" the Down key.
  void typeAheadDuringACalculation_data() {
    QTest::addColumn<TLines>("sheet");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<TLines>("expected");
    QTest::newRow("typed during a second's line, both calculated")
        << TLines{"f22(1)"} << 6 << int(Qt::NoModifier) << "2+2\n"
        << false << TLines{Answered("f22(1)", "4194304"), Answered("2+2", "4"), ""};
    // The first waiting Enter starts f22(2), which is long as well, so "3*3" and its Enter have to
    // wait a second time. If they were applied at once they would change the text under a running
    // calculation.
    QTest::newRow("an Enter among them waits for its own calculation")
        << TLines{"f22(1)"} << 6 << int(Qt::NoModifier) << "f22(2)\n3*3\n"
        << false
        << TLines{Answered("f22(1)", "4194304"), Answered("f22(2)", "6291456"),
                  Answered("3*3", "9"), ""};
    // Ctrl+Enter does not move the caret, so the Down key brings it to the second line before
    // "7*6" is typed. The stopped first line gets no answer.
    QTest::newRow("applied when Esc stops it")
        << TLines{"f40(1)", ""} << 6 << int(Qt::ControlModifier) << "v7*6\n"
        << true << TLines{"f40(1)", Answered("7*6", "42"), ""};
    // Typed at the end of a line behind its old answer: the keys go behind the new answer.
    QTest::newRow("behind an old answer, Ctrl+Enter")
        << TLines{Answered("f22(1)", "9")} << 10 << int(Qt::ControlModifier) << "+1" << false
        << TLines{Answered("f22(1)", "4194304") + "+1"};
    // Column 10 is the end of the line with its old answer "9". The new answer is longer, and the
    // caret moves out to its end, so "+1" follows "4194304" and does not land inside it.
    QTest::newRow("behind an old answer, Alt+Enter")
        << TLines{Answered("f22(1)", "9"), "2*3"} << 10 << int(Qt::AltModifier) << "+1" << false
        << TLines{Answered("f22(1)", "4194304") + "+1", Answered("2*3", "6")};
    // With the old answer "99" column 10 is between the two nines, not at the end. The caret then
    // keeps its column, which falls behind the first digit of the new answer: "4", "+", "194304".
    QTest::newRow("inside an old answer the column holds")
        << TLines{Answered("f22(1)", "99")} << 10 << int(Qt::ControlModifier) << "+" << false
        << TLines{Answered("f22(1)", "4+194304")};
    // Column 6 is the end of the line, but there is no old answer to be behind. The answer is
    // written to the right of the caret, so "+1" becomes part of the formula while the answer is
    // still that of "f22(1)".
    QTest::newRow("at the end of a line without an answer the column holds")
        << TLines{"f22(1)"} << 6 << int(Qt::ControlModifier) << "+1" << false
        << TLines{Answered("f22(1)+1", "4194304")};
  }

  void typeAheadDuringACalculation() {
    QFETCH(TLines, sheet);
    QFETCH(int, column);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(bool, stop);
    QFETCH(TLines, expected);
    WriteBytes(Path("tallybook.def"), DoublingChain());
    TMainForm& form = OpenShown();
    Editor().SetLines(sheet);
    Caret(0, column);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QVERIFY(form.IsCalculating());
    for (const QChar c : typed) {
      if (c == QLatin1Char('\n')) {
        QTest::keyClick(&Editor(), Qt::Key_Return);
      } else if (c == QLatin1Char('v')) {
        QTest::keyClick(&Editor(), Qt::Key_Down);
      } else {
        QTest::keyClicks(&Editor(), QString(c));
      }
    }
    // All keys have been sent by now, and none may have touched the text. Enter and Down count as
    // one key each, so the number waiting is the length of the typed string.
    QCOMPARE(Editor().Lines(), sheet);
    QCOMPARE(window_.WaitingText().text(), tallybook::TypeAheadStatusText(typed.size()));
    QVERIFY(!window_.WaitingText().isHidden());
    if (stop) QTest::keyClick(&Editor(), Qt::Key_Escape);
    // Both conditions are needed: between two calculations the window may be idle for a moment
    // while keys still wait. The limit is generous because a row can run two calculations of about
    // a second each.
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsCalculating() && window_.WaitingText().isHidden(), 60000);
    QCOMPARE(Editor().Lines(), expected);
    CheckReports({});
  }

  // A window closed while keys wait applies them before it saves; each calculation they start
  // (and the one after loading) is stopped as Esc would stop it.
  void keysWaitingAtExitAreApplied() {
    WriteBytes(Path("tallybook.def"), DoublingChain());
    // The closing line break gives the editor an empty second line, which the Down key below
    // reaches.
    WriteBytes(Path("tallybook.txt"), "f40(1)\n");
    TMainForm& form = OpenShown();
    Caret(0, 6);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(form.IsCalculating());
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QTest::keyClicks(&Editor(), QStringLiteral("7*6"));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QTest::keyClicks(&Editor(), QStringLiteral("f40(2)"));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    Close();
    // 7*6 is short and gets its answer although the window is closing. Both f40 lines are stopped
    // and stay without one, and a stopped Enter adds no new last line, so the file ends in
    // "f40(2)".
    QCOMPARE(ReadBytes(Path("tallybook.txt")),
             Cp932("f40(1)\n" + Answered("7*6", "42") + "\nf40(2)"));
    CheckReports({});
  }

  // After loading, the lines are calculated once without writing anything: the text, its undo
  // history and the file stay, the variables and functions exist, and an answer that differs
  // from the fresh one is marked. Typed on, the tables serve as the answers promise.
  void startUpCalculation_data() {
    // "stale" lists the lines that must be marked, counted from 0. "typed" and "answer" belong to
    // a line added afterwards, which shows that the variables and functions of the loaded lines
    // can be used.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("stale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("variables come back")
        << Cp932(Answered("x=2", "2") + "\n" + Answered("x*3", "6") + "\n") << QList<int>{} << "x+1"
        << "3";
    QTest::newRow("an answer that differs is marked")
        << Cp932(Answered("x=2", "2") + "\n" + Answered("x*3", "9") + "\n") << QList<int>{1}
        << "x*3"
        << "6";
    // Lines without an answer have nothing that could be out of date, so none is marked. They
    // still define x and f, and f(5) is 5*2 = 10.
    QTest::newRow("lines never calculated count, unmarked")
        << QByteArray("x=2\nf(a)=a*x\nf(1)\n") << QList<int>{} << "f(5)"
        << "10";
  }
  void startUpCalculation() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, stale);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    WriteBytes(Path("tallybook.txt"), file);
    TMainForm& form = OpenShown();
    QTRY_VERIFY(!form.IsCalculating());
    // Taken before anything is typed: the later comparison with the file is built from these
    // lines, so a changed old answer would show up there.
    const TLines loaded = Editor().Lines();
    QList<int> marked;
    for (int i = 0; i < Editor().LineCount(); ++i) {
      if (window_.Notes().Stale().IsStale(i)) marked << i;
    }
    QCOMPARE(marked, stale);
    for (int line : stale) {
      QCOMPARE(window_.Notes().HoverTips().StaleTip(line),
               QString::fromUtf8("古い答え: 今計算すると答えが変わります"));
    }
    // The calculation after loading must be invisible to saving: nothing to undo, no modified text
    // and no autosave waiting. Otherwise merely opening a worksheet would rewrite its file.
    QVERIFY(!Editor().isUndoAvailable());
    QVERIFY(!Editor().isModified());
    QVERIFY(!Autosave()->isActive());
    QVERIFY(form.Evaluator().Variables().Find("x") != nullptr);
    // Each of the files ends in a line break, so the last line is empty and free for typing. Enter
    // then adds another one, and the calculated line is the last but one.
    Caret(Editor().LineCount() - 1, 0);
    QTest::keyClicks(&Editor(), typed);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().LineText(Editor().LineCount() - 2),
             Answered(typed.toStdString(), answer.toStdString()));
    Close();
    TLines written = loaded;
    // Only the line typed into differs from the loaded text, plus the empty line that Enter added.
    // The lines are joined with LF, the break these files came with, and the mark is expected in
    // CP932 even where the file had been plain ASCII.
    written.back() = Answered(typed.toStdString(), answer.toStdString());
    written.push_back("");
    QByteArray bytes;
    for (std::size_t i = 0; i < written.size(); ++i) {
      bytes += Cp932(written[i]);
      if (i + 1 < written.size()) bytes += "\n";
    }
    QCOMPARE(ReadBytes(Path("tallybook.txt")), bytes);
  }

  // The stale marks of the calculation after loading follow a change down the sheet.
  void startUpCalculationKeepsTheChain() {
    WriteBytes(Path("tallybook.txt"),
               Cp932(Answered("rent=500", "500") + "\n" + Answered("total=rent+1", "501") + "\n" +
                     Answered("left=total*2", "1002")));
    TMainForm& form = OpenShown();
    QTRY_VERIFY(!form.IsCalculating());
    auto marked = [this] {
      QList<int> lines;
      for (int i = 0; i < Editor().LineCount(); ++i) {
        if (window_.Notes().Stale().IsStale(i)) lines << i;
      }
      return lines;
    };
    // Calculating the first line again gives 500, the value it had, so nothing below becomes
    // stale. A mark depends on a changed value, not on the fact that a line was calculated.
    Caret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(marked(), QList<int>{});  // rent holds 500 as before
    Editor().ReplaceLine(0, "rent=600");
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    // Only "total" uses rent directly. "left" uses total, which has not been calculated again, and
    // is marked all the same: the marks follow the chain through lines whose own text and answer
    // are unchanged.
    QCOMPARE(marked(), (QList<int>{1, 2}));
  }

  // Esc stops the calculation after loading; what was typed meanwhile follows, and the lines
  // it did not reach have given nothing.
  void startUpCalculationStops() {
    WriteBytes(Path("tallybook.def"), DoublingChain());
    const QByteArray file = Cp932(Answered("x=2", "2") + "\n" + Answered("q=f40(1)", "0") + "\n" +
                                  Answered("z=3", "3") + "\n");
    WriteBytes(Path("tallybook.txt"), file);
    TMainForm& form = OpenShown();
    QVERIFY(form.IsCalculating());
    // The file has three lines and a closing line break, so the editor has four. Index 1 is the
    // line with f40, at which the calculation stays.
    QTRY_COMPARE(form.StatusText(), tallybook::StartUpStatusText(1, 4, false));
    // Ctrl+End counts as a waiting key too: with "x", "*", "5" and Enter that makes five. It takes
    // the caret to the empty last line, so the rest is typed there.
    QTest::keyClick(&Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&Editor(), QStringLiteral("x*5"));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(window_.WaitingText().text(), tallybook::TypeAheadStatusText(5));
    QTest::keyClick(&Editor(), Qt::Key_Escape);
    QTRY_VERIFY(!form.IsCalculating());
    QCOMPARE(form.StatusText(), tallybook::StartUpStatusText(1, 4, true));
    // x*5 gives 10 because the first line was done before the stop. The old answers stay as
    // loaded, also the one of the stopped line. z was never reached, so it has an answer in the
    // text but no value in the evaluator.
    QCOMPARE(Editor().Lines(), (TLines{Answered("x=2", "2"), Answered("q=f40(1)", "0"),
                                       Answered("z=3", "3"), Answered("x*5", "10"), ""}));
    QVERIFY(form.Evaluator().Variables().Find("z") == nullptr);
    CheckReports({});
  }

  // Only the loading or a job of many lines leaves enough freed memory to give back a while
  // later.
  void largeJobGivesBackItsMemoryLater_data() {
    // The rows sit on both sides of the limit, one line short and just enough, once with the
    // calculation at start and once with loading alone.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("release");
    const int enough = static_cast<int>(tallybook::kReleaseMemoryLines);
    QTest::newRow("one line short") << enough - 1 << true << false;
    QTest::newRow("enough lines") << enough << true << true;
    QTest::newRow("one line short, loaded only") << enough - 1 << false << false;
    QTest::newRow("enough lines, loaded only") << enough << false << true;
  }
  void largeJobGivesBackItsMemoryLater() {
    QFETCH(int, lines);
    QFETCH(bool, atStart);
    QFETCH(bool, release);
    // The setting is read when the window opens, so the file has to be there first.
    if (!atStart) {
      QVERIFY(QDir().mkpath(Path("config/tallybook")));
      WriteBytes(Path("config/tallybook/tallybook.conf"), "[Preferences]\nCalculateAtStart=0\n");
    }
    // The text ends without a line break, so the editor has exactly "lines" lines. One more would
    // push the "one line short" rows over the limit.
    QByteArray file = "1";
    for (int i = 1; i < lines; ++i) file += "\n1";
    WriteBytes(Path("tallybook.txt"), file);
    TMainForm& form = OpenShown();
    QTRY_VERIFY(!form.IsCalculating());
    QCOMPARE(Editor().LineCount(), lines);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("releaseTimer"));
    QVERIFY(timer != nullptr);
    QCOMPARE(timer->isActive(), release);
    // Stopped by hand, so that the second check says something about Alt+Enter alone and not about
    // the timer left running from the loading.
    timer->stop();
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!form.IsCalculating());
    QCOMPARE(timer->isActive(), release);
  }

  // The setting gives the classic start: nothing is calculated until Enter.
  void classicStartCalculatesNothing() {
    QVERIFY(QDir().mkpath(Path("config/tallybook")));
    WriteBytes(Path("config/tallybook/tallybook.conf"), "[Preferences]\nCalculateAtStart=0\n");
    WriteBytes(Path("tallybook.txt"), Cp932(Answered("x=2", "2") + "\n"));
    TMainForm& form = OpenShown();
    QVERIFY(!form.IsCalculating());
    // The worksheet says x=2 with an answer, but that is only text. Without the calculation at
    // start the evaluator does not know x until the line is entered.
    QVERIFY(form.Evaluator().Variables().Find("x") == nullptr);
  }

  // Past the quiet time the answer comes back as it would have at once.
  void longCalculationEndsAsAShortOneWould() {
    WriteBytes(Path("tallybook.def"), DoublingChain());
    TMainForm& form = OpenShown();
    Editor().SetLines({"f22(1)"});
    Caret(0, 2);
    // The Control key itself puts a hint into the status bar. After the calculation this hint has
    // to be back, so the progress text shown in between must not be what remains.
    QTest::keyClick(&Editor(), Qt::Key_Control);
    const QString hint = form.StatusText();
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(form.IsCalculating());
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsCalculating(), 120000);
    QCOMPARE(Editor().Lines(), TLines{Answered("f22(1)", "4194304")});
    CheckCaret(0, 2);
    QCOMPARE(form.StatusText(), hint);
    QVERIFY(!Editor().isReadOnly());
    QVERIFY(Editor().viewport()->cursor().shape() != Qt::WaitCursor);
    QCOMPARE(Pane(tallybook::TPaneFill::Results),
             QString::fromUtf8("[式] f22(1)\n[残] \n[答] 4194304"));
    // A calculation that took the long way through the worker must still be a single undo step,
    // the same as a short one.
    Editor().undo();
    QCOMPARE(Editor().Lines(), TLines{"f22(1)"});
  }

  void exitDuringALongCalculationSavesTheText_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("window closed") << "close";
    QTest::newRow("window destroyed, as after the loop's end") << "destroy";
    QTest::newRow("session end's save, the calculation going on") << "session";
  }
  void exitDuringALongCalculationSavesTheText() {
    QFETCH(QString, way);
    WriteBytes(Path("tallybook.def"), DoublingChain());
    WriteBytes(Path("tallybook.txt"), "x=1");
    TMainForm& form = OpenShown();
    // The worksheet on disk is "x=1", without any line break, so the two lines put in here are
    // saved with CR LF between them.
    Editor().SetLines({"x=2", "f40(x)"});
    Caret(1, 0);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    QVERIFY(form.IsCalculating());
    if (way == "close") {
      QVERIFY(form.close());
      QVERIFY(!form.IsCalculating());
    } else if (way == "destroy") {
      Close();
    } else {
      // This way saves without closing. The calculation must go on afterwards, because the session
      // may continue.
      form.SaveAtExit();
      QVERIFY(form.IsCalculating());
    }
    // A window that goes stops the calculation as Esc does, the line done keeping its new
    // answer; the session's save, after which the session may go on, takes the text as it
    // stands and leaves the calculation running.
    const QByteArray stopped("x=2\t\x81\x81 2\r\nf40(x)");
    // In the session row the answer for x=2 is not yet in the saved text, although that line has
    // been calculated: the save takes the editor's text as it stands. In the other two rows the
    // stop has put the answer in. The bytes 81 81 are the wide equals sign in CP932.
    QCOMPARE(ReadBytes(Path("tallybook.txt")),
             way == "session" ? QByteArray("x=2\r\nf40(x)") : stopped);
    // For the session row this is the real end and must bring the file to the same state as the
    // others. For the rows already closed it must not change the file again.
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), stopped);
    CheckReports({});
  }

  // The modifier keys are pressed with no modifier flag set, since an event for the Shift key
  // itself need not carry Shift. The hint has to come from the key in that case and from the flags
  // for a letter. Two modifiers give the plain hint, matching what Enter then does.
  void statusHints_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("hint");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier)
                            << QStringLiteral("ENTERで計算して次行に移動");
    QTest::newRow("shift key") << int(Qt::Key_Shift) << int(Qt::NoModifier)
                               << QStringLiteral("SHIFT+ENTERで空行追加");
    QTest::newRow("control key") << int(Qt::Key_Control) << int(Qt::NoModifier)
                                 << QStringLiteral("CTRL+ENTERで計算のみ");
    QTest::newRow("alt key") << int(Qt::Key_Alt) << int(Qt::NoModifier)
                             << QStringLiteral("ALT+ENTERで全行計算");
    QTest::newRow("shift+letter") << int(Qt::Key_A) << int(Qt::ShiftModifier)
                                  << QStringLiteral("SHIFT+ENTERで空行追加");
    QTest::newRow("ctrl+shift+letter")
        << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << QStringLiteral("ENTERで計算して次行に移動");
    QTest::newRow("ctrl+alt+letter") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::AltModifier)
                                     << QStringLiteral("ENTERで計算して次行に移動");
  }
  void statusHints() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, hint);
    TMainForm& form = Open();
    // A press without its release: the hint is read while the key is still down, when the user
    // needs it.
    QTest::keyPress(&Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.StatusText(), hint);
  }

  void search_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretColumn");
    const TLines text{"abc = 1", "xyz abc"};
    QTest::newRow("found, any case") << text << 0 << 0 << "ABC"
                                     << "abc" << 0 << 3;
    QTest::newRow("next match after the caret") << text << 0 << 3 << "abc"
                                                << "abc" << 1 << 7;
    QTest::newRow("pattern") << text << 0 << 0 << "[x-z]+"
                             << "xyz" << 1 << 3;
    QTest::newRow("line anchor") << text << 0 << 1 << "^x"
                                 << "x" << 1 << 1;
    QTest::newRow("not found goes to the start") << text << 1 << 2 << "qqq"
                                                 << "" << 0 << 0;
    QTest::newRow("no further match goes to the start") << text << 1 << 7 << "abc"
                                                        << "" << 0 << 0;
    QTest::newRow("empty goes to the start") << text << 1 << 2 << ""
                                             << "" << 0 << 0;
    const TLines japanese{"円周率　π=3.14", "半径 r=2 ; 半径"};
    QTest::newRow("japanese") << japanese << 0 << 2 << "半径"
                              << "半径" << 1 << 2;
    // The first "半径" ends at the caret. The second covers columns 9 and 10, counted in characters,
    // so the caret ends at 11; counting bytes would put it elsewhere.
    QTest::newRow("japanese after the caret") << japanese << 1 << 2 << "半径"
                                              << "半径" << 1 << 11;
    QTest::newRow("japanese behind a wide blank") << japanese << 0 << 0 << "π=\\d"
                                                  << "π=3" << 0 << 7;
    // Line by line: no match takes in a line break, "$" is each line's end.
    QTest::newRow("no match across lines") << TLines{"x=3", "pi"} << 0 << 0 << "3\\sp"
                                           << "" << 0 << 0;
    // "3" also stands in the first line, but with " b" behind it. Since "$" has to match at the
    // end of a line, only the one in "c3" counts.
    QTest::newRow("line end anchor") << TLines{"a3 b", "c3"} << 0 << 0 << "3$"
                                     << "3" << 1 << 2;
    // The caret is already at the end of "ab", where "$" matches nothing at all. Accepting that
    // match would keep the search at the same place for ever, so it goes on to the end of "cd".
    QTest::newRow("empty match at a line end goes on to the next line")
        << TLines{"ab", "cd"} << 0 << 2 << "$"
        << "" << 1 << 2;
    // An empty match at the caret steps over a whole character, here one of two UTF-16 units.
    QTest::newRow("empty match steps over an emoji") << TLines{"😀a"} << 0 << 0 << "x*"
                                                     << "" << 0 << 1;
  }
  void search() {
    QFETCH(TLines, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, pattern);
    QFETCH(QString, selected);
    QFETCH(int, caretLine);
    QFETCH(int, caretColumn);
    TMainForm& form = Open();
    Editor().SetLines(lines);
    Caret(line, column);
    SearchBox().setText(pattern);
    // Enter must not reach the line edit's own handling. A count of 0 shows that the window took
    // the key before the signal could be sent.
    QSignalSpy returnPressed(&SearchBox(), &QLineEdit::returnPressed);
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    QCOMPARE(returnPressed.count(), 0);  // the key is consumed
    QCOMPARE(Editor().selectedText(), selected);
    CheckCaret(caretLine, caretColumn);
    QVERIFY(form.StatusText().isEmpty());
  }

  void invalidPatternGoesToTheStatusBar() {
    TMainForm& form = Open();
    Editor().SetLines({"a(b", "c"});
    Caret(1, 1);
    SearchBox().setText(QStringLiteral("a(b"));
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    // The same pattern is compiled here, so the expected text is the library's own message and
    // does not depend on its wording. The editor contains "a(b" literally, which shows that a
    // broken pattern is not searched for as plain text.
    QCOMPARE(form.StatusText(), QRegularExpression(QStringLiteral("a(b")).errorString());
    QVERIFY(!form.StatusText().isEmpty());
    CheckCaret(0, 0);
    QVERIFY(!Editor().hasSelectedText());
  }

  // A pattern's error stays only until the next search whose pattern compiles, found or not;
  // a message written after the error is not the search's to take away.
  void searchErrorGoesWithTheNextValidPattern_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("status");
    QTest::newRow("found") << "c"
                           << ""
                           << "";
    QTest::newRow("not found") << "qqq"
                               << ""
                               << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("another message stays") << "c"
                                           << "other"
                                           << "other";
  }
  void searchErrorGoesWithTheNextValidPattern() {
    QFETCH(QString, pattern);
    QFETCH(QString, between);
    QFETCH(QString, status);
    TMainForm& form = Open();
    Editor().SetLines({"a(b", "c"});
    SearchBox().setText(QStringLiteral("a(b"));
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    QVERIFY(!form.StatusText().isEmpty());
    // Stands for any message written after the search error. The search may clear the status only
    // if its own error is still there; in this row the text is "other" by then and has to stay.
    if (!between.isEmpty()) form.Parts().StatusText->setText(between);
    SearchBox().setText(pattern);
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    QCOMPARE(form.StatusText(), status);
  }

  void searchBoxKeepsTheFocus() {
    TMainForm& form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    SearchBox().setFocus();
    Editor().SetLines({"abc"});
    SearchBox().setText(QStringLiteral("b"));
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    QCOMPARE(Editor().selectedText(), QStringLiteral("b"));
    QCOMPARE(QApplication::focusWidget(), &SearchBox());
  }

  void foundLineStaysMarkedWhileTheSearchBoxHasTheFocus() {
    TMainForm& form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Editor().SetLines({"abc", "xyz", "abc"});
    SearchBox().setFocus();
    SearchBox().setText(QStringLiteral("y"));
    QTest::keyClick(&SearchBox(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), &SearchBox());
    // The marking exists only as painted pixels, so the viewport is rendered into an image and the
    // colour is read from that.
    const QImage image = Editor().viewport()->grab().toImage();
    const auto lineColour = [&](int line) {
      // Asks the editor component for the y coordinate of the line's first character. The sample
      // is taken ten pixels from the right edge and two below the top of the line, away from the
      // text and from the selected "y", so that it shows the line's background.
      const long y = Editor().SendScintilla(TWorksheetEditor::SCI_POINTYFROMPOSITION, 0UL,
                                            Editor().LineStartPosition(line));
      return QColor(image.pixel(image.width() - 10, static_cast<int>(y) + 2));
    };
    QCOMPARE(lineColour(1), QColor(Qt::yellow));
    QVERIFY(lineColour(0) != QColor(Qt::yellow));
  }

  void linesTheCaretVisitedBelowTheLastAreNotSaved() {
    TMainForm& form = Open();
    form.show();
    Editor().SetLines({"1"});
    Caret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    // The caret may stand on lines that do not exist in the text. Closing must save "1" without
    // the two line breaks that those positions would suggest.
    CheckCaret(2, 0);
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("1"));
  }

  void predefinitionsAreProtected() {
    WriteBytes(Path("tallybook.def"), "pi = 3.14159\r\nsq(x)=x*x\r\n; note\r\n");
    TMainForm& form = Open();
    CheckReports({});
    // The pane shows the definitions already calculated: a variable with its value, a function
    // with a note in place of an answer, and a comment as it is. The last line break of the file
    // adds no empty line here.
    QCOMPARE(Pane(tallybook::TPaneFill::Definitions).toStdString(),
             Answered("pi = 3.14159", "3.14159") + "\n" + Answered("sq(x)=x*x", "[関数定義]") +
                 "\n; note");
    QVERIFY(form.Keywords().contains(QStringLiteral("pi")));
    QVERIFY(form.Keywords().contains(QStringLiteral("sq")));
    // The 36 built-in names plus "@", "pi" and "sq". The next check shows that highlighting
    // ignores case: only "pi" was defined, yet "PI" counts as a keyword.
    QCOMPARE(form.Keywords().size(), 36 + 3);
    QVERIFY(Editor().Lexer().IsKeyword("PI"));
    // The protection switch of the two tables is on only while the definitions are read. Left on,
    // it would turn the user's own variables into protected ones as well; the entries made during
    // the reading stay protected, as the lines below show.
    QVERIFY(!form.Evaluator().Variables().Protect);
    QVERIFY(!form.Evaluator().Functions().Protect);
    QVERIFY(Pane(tallybook::TPaneFill::Variables).contains(QStringLiteral("pi=3.14159")));

    // For a variable the refusal is written into the line as its answer and Enter moves on, so the
    // second Enter calculates pi*2 from the protected 3.14159 and not from 3.
    Editor().SetLines({"pi = 3", "pi*2"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    const TLines lines = Editor().Lines();
    QVERIFY(lines[0].find("上書禁止") != std::string::npos);
    QCOMPARE(lines[1], Answered("pi*2", "6.28318"));
  }

  // "a= 1+1+…" of 4,202 bytes keeps 4,096 of them, 2,047 ones, and start-up says so.
  void cutPredefinitionIsReported() {
    // The string grows by two bytes from 1 to 4199, which makes 2100 ones. With "a= " in front the
    // line has 4202 bytes. Of the first 4096 bytes 4093 belong to the sum: 1 + 2*2046, so 2047
    // ones are left and the cut falls behind a digit.
    std::string ones = "1";
    while (ones.size() < 4199) ones += "+1";
    WriteBytes(Path("tallybook.def"), QByteArray::fromStdString("k=1\r\na= " + ones + "\r\n"));
    Open();
    CheckReports({Path("tallybook.def") +
                  QString::fromUtf8(" の 2 行目は 4202 バイトあり、4096 バイトを超えるため 4096 "
                                    "バイトまで読みました.")});
    Editor().SetLines({"a"});
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Editor().LineText(0), Answered("a", "2047"));
  }

  void keywordsDropCaseDuplicates() {
    WriteBytes(Path("tallybook.def"), "Sin2=1\nsqrt(x)=x\nABS=3\nzeta=0");
    TMainForm& form = Open();
    CheckReports({});
    const QStringList& keywords = form.Keywords();
    // A name that differs from a built-in one only in case is not added again, and the built-in
    // spelling stays. "sqrt" and "ABS" therefore add nothing, and only Sin2 and zeta come to the
    // 36 names and "@".
    QCOMPARE(keywords.count(QStringLiteral("SQRT")), 1);
    QVERIFY(!keywords.contains(QStringLiteral("sqrt")));
    QCOMPARE(keywords.size(), 36 + 1 + 2);  // "@", Sin2, zeta
    QCOMPARE(keywords.first(), QStringLiteral("@"));
    QCOMPARE(keywords.last(), QStringLiteral("zeta"));
    QVERIFY(keywords.indexOf(QStringLiteral("Sin2")) > keywords.indexOf(QStringLiteral("SIN")));
  }

  void predefinitionRedefinitionStopsStartUp() {
    WriteBytes(Path("tallybook.def"), "a=1\ng(x)=x\ng(x)=x+1\nb=2\n");
    TMainForm& form = Open();
    CheckReports({QString::fromUtf8("[\"g\" 上書禁止].")});
    // The second g is refused, and reading stops there: it and b=2 are shown as text without an
    // answer, while the lines before keep theirs.
    QCOMPARE(Pane(tallybook::TPaneFill::Definitions).toStdString(),
             Answered("a=1", "1") + "\n" + Answered("g(x)=x", "[関数定義]") + "\ng(x)=x+1\nb=2");
    // The window's own keyword list is not built after the failure, but the editor still
    // highlights the 36 built-in names, without "@". The protection switch must be off again even
    // on this path, or the assignment c=4 below would be refused.
    QVERIFY(form.Keywords().isEmpty());
    QCOMPARE(form.HighlightedKeywords().size(), 36);
    QVERIFY(!form.Evaluator().Variables().Protect);
    QVERIFY(!form.Evaluator().Functions().Protect);
    Editor().SetLines({"c=3", "c=4"});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().Lines(), (TLines{Answered("c=3", "3"), Answered("c=4", "4"), ""}));
  }

  void redefiningAProtectedFunction() {
    WriteBytes(Path("tallybook.def"), "f(x)=x+1");
    Open();
    auto* results = &window_.Pane(tallybook::TPaneFill::Results);
    const QString resultsBefore = results->toPlainText();
    Editor().SetLines({"1", "f(x)=x*3"});
    // The three Enter commands that calculate all have to fail in the same way: one report, the
    // line without an answer, no line added and the caret unmoved. CheckReports() empties the list
    // each round, so each command must report by itself.
    for (int modifiers : {int(Qt::NoModifier), int(Qt::ControlModifier), int(Qt::AltModifier)}) {
      Caret(1, 2);
      QTest::keyClick(&Editor(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
      CheckReports({QString::fromUtf8("[\"f\" 上書禁止].")});
      QCOMPARE(Editor().LineText(1), std::string("f(x)=x*3"));
      QCOMPARE(Editor().LineCount(), 2);
      CheckCaret(1, 2);
      // An error that leaves a command half-way must not leave a pane with its updates switched
      // off, since such a pane would no longer be repainted.
      QVERIFY(results->updatesEnabled());
      QVERIFY(window_.Pane(tallybook::TPaneFill::Variables).updatesEnabled());
      QVERIFY(window_.Pane(tallybook::TPaneFill::Functions).updatesEnabled());
    }
    // Alt+Enter calculated the line above the failing one.
    QCOMPARE(Editor().LineText(0), Answered("1", "1"));
  }

  void savedFileKeepsItsLineBreaks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << QByteArray("a=1\nb=2\n\nc");
    QTest::newRow("CR") << QByteArray("a=1\rb=2\r");
    QTest::newRow("CR LF") << QByteArray("a=1\r\nb=2");
    QTest::newRow("no break") << QByteArray("a=1");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("CP932") << Cp932("円周率 π=3.14\t＝ 3.14\r\n半角ｶﾅ　\\ 2");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFx=\xE2\x84\xB5\n");
    QTest::newRow("UTF-8") << QByteArray("x = 47\xCE\xBC\t\xEF\xBC\x9D 4.7E-5\n\xE2\x84\xB5");
    // Nothing after a NUL byte may be lost on the way through the editor.
    QTest::newRow("NUL byte") << QByteArray("a=1\0b\r\nc=2", 10);
  }
  // Opening and closing without an edit must give back the very same bytes, whatever the encoding
  // and the line breaks. The row with the NUL byte passes its length of 10 explicitly, because a
  // plain C string would end at that byte and the test would lose what it is about.
  void savedFileKeepsItsLineBreaks() {
    QFETCH(QByteArray, bytes);
    WriteBytes(Path("tallybook.txt"), bytes);
    Open();
    CheckReports({});
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), bytes);
    CheckReports({});
  }

  void editedWorksheetIsSavedWithItsBreaks() {
    WriteBytes(Path("tallybook.txt"), "1+1\n2+2");
    Open();
    QCOMPARE(Editor().Lines(), (TLines{"1+1", "2+2"}));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    Close();
    // The break between the lines was LF and stays LF, and the mark is written in CP932. The caret
    // starts on the first line, so that is the one calculated.
    QCOMPARE(ReadBytes(Path("tallybook.txt")), Cp932(Answered("1+1", "2") + "\n2+2"));
  }

  // Without a file there are no line breaks to keep, so CR LF is used. It stands between lines
  // only: an empty last line shows as a break at the end, and a single empty line gives an empty
  // file.
  void newWorksheetIsSavedWithCrLf_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty editor") << TLines{""} << QByteArray();
    QTest::newRow("two lines") << TLines{"a", "b"} << QByteArray("a\r\nb");
    QTest::newRow("empty last line") << TLines{"a", ""} << QByteArray("a\r\n");
  }
  void newWorksheetIsSavedWithCrLf() {
    QFETCH(TLines, lines);
    QFETCH(QByteArray, bytes);
    Open();
    Editor().SetLines(lines);
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), bytes);
  }

  // A worksheet any Linux editor wrote: UTF-8 without a mark, calculated and saved as such.
  void utf8WorksheetStaysUtf8() {
    WriteBytes(Path("tallybook.txt"), "x = 47\xCE\xBC\n2x");
    Open();
    CheckReports({});
    QCOMPARE(Editor().Lines(), (TLines{"x = 47μ", "2x"}));
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    Close();
    // The mark is three UTF-8 bytes here, unlike in a CP932 worksheet, and no byte order mark is
    // added to a file that came without one. The second line shows that the value of x survives:
    // 2x is twice 4.7E-5.
    QCOMPARE(ReadBytes(Path("tallybook.txt")),
             QByteArray("x = 47\xCE\xBC\t\xEF\xBC\x9D 4.7E-5\n2x\t\xEF\xBC\x9D 9.4E-5"));
  }

  void characterOutsideCp932IsKeptAsUtf8() {
    WriteBytes(Path("tallybook.txt"), Cp932("a=1"));
    Open();
    Editor().SetLines({"a=1", "; ℵ 😀"});
    Close();
    const QByteArray saved = ReadBytes(Path("tallybook.txt"));
    // The literal is split because a hex escape goes on as long as hex digits follow: "\xBFa"
    // would be read as one number. The two characters have no place in CP932, so the whole file
    // changes to UTF-8 with a byte order mark, by which the next window recognises it.
    QCOMPARE(saved, QByteArray("\xEF\xBB\xBF"
                               "a=1\r\n; \xE2\x84\xB5 \xF0\x9F\x98\x80"));
    Open();
    QCOMPARE(Editor().Lines(), (TLines{"a=1", "; ℵ 😀"}));
  }

  void unreadableWorksheetIsNeverOverwritten() {
    const QByteArray broken("1+1\r\n\x81");  // a lead byte without its trail byte
    WriteBytes(Path("tallybook.txt"), broken);
    WriteBytes(Path("tallybook.def"), "k=1");
    // The worksheet is read before the definitions, and the failure ends the start at that point.
    // One message is expected, and tallybook.def stays unread although it is in order.
    TMainForm& form = Open();
    QCOMPARE(reports_.size(), 1);
    reports_.clear();
    // The later start-up steps are left undone.
    QVERIFY(Pane(tallybook::TPaneFill::Definitions).isEmpty());
    QVERIFY(form.Keywords().isEmpty());
    Editor().SetLines({"typed=1"});
    Close();
    // A file that could not be read holds something the editor has never shown, so saving over it
    // would destroy it. The typed text goes into a recovery copy instead, and the message has to
    // name that copy.
    QCOMPARE(ReadBytes(Path("tallybook.txt")), broken);
    const QStringList copies = RecoveryFiles();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(reports_.size(), 1);
    QVERIFY(reports_[0].contains(QStringLiteral("上書きしません")));
    QVERIFY(reports_[0].contains(QDir(Path("recovery")).filePath(copies[0])));
    QCOMPARE(ReadBytes(QDir(Path("recovery")).filePath(copies[0])),
             QByteArray("\xEF\xBB\xBFtyped=1"));
  }

  void unreadableDefinitionsSkipTheRest() {
    WriteBytes(Path("tallybook.txt"), "w=1");
    QVERIFY(QDir().mkpath(Path("tallybook.def")));  // exists, cannot be read as a file
    TMainForm& form = Open();
    QCOMPARE(reports_.size(), 1);
    reports_.clear();
    // Here the worksheet was loaded before the definitions failed. It therefore stays a normal one
    // and is saved at its own path, without a recovery copy or a second message.
    QVERIFY(form.Keywords().isEmpty());
    QCOMPARE(Editor().Lines(), TLines{"w=1"});
    Editor().SetLines({"w=2"});
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("w=2"));
    CheckReports({});
  }

  void failedSaveKeepsARecoveryCopy() {
    // A regular file stands where the worksheet's folder would have to be, so nothing can be
    // created below it. Unlike a folder without write permission, this also fails for a privileged
    // user.
    WriteBytes(Path("blocker"), "not a folder");
    form_ = std::make_unique<TMainForm>(tallybook::TFileLocations{
        Path("blocker/tallybook.txt"), Path("blocker/tallybook.def"), Path("recovery")});
    Editor().SetLines({"x=42", "円"});
    Close();
    const QStringList copies = RecoveryFiles();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(reports_.size(), 1);
    QVERIFY(reports_[0].contains(QDir(Path("recovery")).filePath(copies[0])));
    QCOMPARE(ReadBytes(QDir(Path("recovery")).filePath(copies[0])),
             QByteArray("\xEF\xBB\xBFx=42\r\n\xE5\x86\x86"));
    QCOMPARE(ReadBytes(Path("blocker")), QByteArray("not a folder"));
  }

  void fullDiskLeavesTheOldWorksheet() {
    const QByteArray old("old=1");
    WriteBytes(Path("tallybook.txt"), old);
    Open();
    Editor().SetLines({std::string(4096, 'x')});
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Files may grow to 1024 bytes only, which the text of 4096 bytes exceeds. The write then
    // fails half-way, much as on a full disk, and the worksheet must still hold its old bytes.
    small.rlim_cur = 1024;
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into an ordinary write error. It has to be ignored before the limit is set, and restored
    // only after the limit is lifted.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(ReadBytes(Path("tallybook.txt")), old);
    QCOMPARE(reports_.size(), 1);
    QVERIFY(!reports_[0].isEmpty());
  }

  void exitSaveHappensOnce() {
    Open();
    Editor().SetLines({"s=1"});
    form_->SaveAtExit();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("s=1"));
    // The file is changed after the save while the editor has no new edits. Neither the second
    // save nor closing may then write: the window has nothing newer, and the other program's text
    // would be lost.
    WriteBytes(Path("tallybook.txt"), "changed outside");
    form_->SaveAtExit();
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("changed outside"));
  }

  void editsAfterAnEarlySaveAreSavedAgain() {
    Open();
    Editor().SetLines({"s=1"});
    form_->SaveAtExit();  // the session manager asked; the session went on
    Caret(0, 3);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), Cp932(Answered("s=1", "1") + "\r\n"));
  }

  void trailingBlanksTrimmedWhenLeavingAnEditedLine() {
    TMainForm& form = Open();
    form.show();
    Editor().SetLines({"a", "b"});
    Caret(0, 1);
    QTest::keyClicks(&Editor(), QStringLiteral("=1  "));
    QCOMPARE(Editor().LineText(0), std::string("a=1  "));
    // Blanks at the end stay while the caret is on the line, since the user may be about to type
    // on. They are removed when it moves away.
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QCOMPARE(Editor().Lines(), (TLines{"a=1", "b"}));
  }

  void decimalSeparatorFollowsTheLocale() {
    TMainForm& form = Open();
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    // Setting the default locale does not tell the window anything. The event is what makes it
    // take over the new separator, so it is sent after the change and once more after the restore.
    QCoreApplication::sendEvent(&form, &change);
    Editor().SetLines({"1/4"});
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    // Restored before the checks, because a failing one would return and leave the following tests
    // with a German locale.
    QLocale::setDefault(saved);
    QCoreApplication::sendEvent(&form, &change);
    QCOMPARE(Editor().LineText(0), Answered("1/4", "0,25"));
    QCOMPARE(tallybook::DecimalSeparator(), saved.decimalPoint().toStdString());
  }

  void enhancedEndKey() {
    TMainForm& form = Open();
    form.show();
    Editor().SetLines({"ab  "});
    Caret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_End);
    // The first press goes behind the last character that is not a blank, column 2 of "ab  ".
    // Pressed again from there it goes to the real end, column 4.
    CheckCaret(0, 2);
    QTest::keyClick(&Editor(), Qt::Key_End);
    CheckCaret(0, 4);
  }

  // A delay the user stored is what the timer waits; the timer is built before any edit.
  void autosaveDelayComesFromTheSettings() {
    {
      // The inner block ends the life of the settings object, which writes its values to the file.
      // Only then does the window open and read them. The path lies in the test's folder because
      // init() has set the configuration folder.
      QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
      settings.setValue(QLatin1String(tallybook::kAutosaveDelay.Key), 5000);
    }
    Open();
    QCOMPARE(Autosave()->interval(), 5000);
  }

  void autosaveFollowsTheLastEdit() {
    WriteBytes(Path("tallybook.txt"), "a=1");
    OpenShown();
    QVERIFY(!Autosave()->isActive());  // loading is no edit
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("0"));
    QVERIFY(Autosave()->isActive());
    QCOMPARE(Autosave()->interval(), tallybook::kAutosaveDelayMs);
    // The edit is not on disk yet: so far only the timer has been started. The wait that follows
    // runs the event loop until the timer has fired and the file has changed.
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("a=1"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(Path("tallybook.txt")), QByteArray("a=10"), 20000);
    // Nothing changed since: nothing is written.
    const ino_t saved = Inode(Path("tallybook.txt"));
    // True is also the result when there is nothing to save. The unchanged inode shows that no new
    // file was put in place.
    QVERIFY(form_->SaveWorksheet());
    QCOMPARE(Inode(Path("tallybook.txt")), saved);
    CheckReports({});
  }

  // Keys every 20 ms, far closer than the autosave's delay: the first key's save still comes.
  void continuousTypingIsSaved() {
    WriteBytes(Path("tallybook.txt"), "a=1");
    OpenShown();
    // Shorter than the default to keep the test quick, but still fifteen times the pause between
    // two keys. A timer restarted by each key would not fire before the typing ends.
    Autosave()->setInterval(300);
    Caret(0, 3);
    QByteArray typed = "a=1";
    QByteArray onDisk;
    for (int key = 0; key < 100 && onDisk != typed; ++key) {
      QTest::keyClicks(&Editor(), QStringLiteral("0"));
      typed += '0';
      QTest::qWait(20);
      onDisk = ReadBytes(Path("tallybook.txt"));
      // Whatever is on disk at any moment must be a beginning of what has been typed. This rules
      // out a half-written file and also a moment without a file, since ReadBytes() would then
      // return its marker.
      QVERIFY2(typed.startsWith(onDisk), onDisk.constData());
    }
    QVERIFY2(onDisk != "a=1", "nothing was saved while the keys came");
    CheckReports({});
  }

  void changeOnDiskIsReadInWithoutEdits_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("byKey");  // Ctrl+S, else the file watcher's word alone
    QTest::newRow("append, Ctrl+S") << int(Append) << true;
    QTest::newRow("rename-save, Ctrl+S") << int(RenameSave) << true;
    QTest::newRow("append, watcher") << int(Append) << false;
    QTest::newRow("rename-save, watcher") << int(RenameSave) << false;
  }
  void changeOnDiskIsReadInWithoutEdits() {
    QFETCH(int, change);
    QFETCH(bool, byKey);
    WriteBytes(Path("tallybook.txt"), "a=1\nb=2\nc=3");
    OpenShown();
    Caret(1, 2);
    Change(Path("tallybook.txt"), TChange(change));
    // With no edits in the window, saving has nothing to protect, so Ctrl+S takes the newer file
    // in instead of writing the old text over it. Without the key the window has to notice the
    // change by itself.
    if (byKey) QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(Editor().Lines(), (TLines{"a=1", "b=2", "c=3", "EXT"}), 20000);
    CheckCaret(1, 2);
    QCOMPARE(form_->StatusText(),
             QStringLiteral("%1 が他のプログラムで変更されたため、読み込み直しました")
                 .arg(Path("tallybook.txt")));
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("a=1\nb=2\nc=3\nEXT"));
    // Taken in, the text is the file's: a key later is saved over it.
    Caret(3, 3);
    // After reading in, the new content counts as known. Saving an edit over it is no conflict, so
    // no question may come up.
    QTest::keyClicks(&Editor(), QStringLiteral("!"));
    QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("a=1\nb=2\nc=3\nEXT!"));
    QVERIFY(asked_.isEmpty());
    CheckReports({});
  }

  // "theirs" is what the other program leaves: the saved "a=10" with a line added. "mine" is the
  // same start with the key "5" typed on. Each answer decides which of the two ends up in the file
  // and in the editor.
  void changeOnDiskUnderEditsIsNeverOverwritten_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QByteArray>("file");  // the worksheet after the answer
    QTest::addColumn<TLines>("editor");
    const QByteArray theirs("a=10\nEXT");
    const TLines mine{"a=105"};
    const int later = int(tallybook::TConflictChoice::Later);
    QTest::newRow("append, later") << int(Append) << later << theirs << mine;
    QTest::newRow("rename-save, later") << int(RenameSave) << later << theirs << mine;
    QTest::newRow("append, reload") << int(Append) << int(tallybook::TConflictChoice::Reload)
                                    << theirs << TLines{"a=10", "EXT"};
    QTest::newRow("append, overwrite")
        << int(Append) << int(tallybook::TConflictChoice::Overwrite) << QByteArray("a=105") << mine;
    QTest::newRow("append, save as") << int(Append) << int(tallybook::TConflictChoice::SaveAs)
                                     << theirs << TLines{"a=10", "EXT"};
  }
  // Saved once, then another program appends and a key follows: the file keeps its line.
  void changeOnDiskUnderEditsIsNeverOverwritten() {
    QFETCH(int, change);
    QFETCH(int, choice);
    QFETCH(QByteArray, file);
    QFETCH(TLines, editor);
    const QString sheet = Path("tallybook.txt");
    WriteBytes(sheet, "a=1");
    OpenShown();
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("0"));
    // This save makes "a=10" the state that the window knows of. The change that follows is a
    // conflict only against this state.
    QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadBytes(sheet), QByteArray("a=10"));
    answer_ = {tallybook::TConflictChoice(choice), Path("mine.txt")};
    QStringList launched;
    const auto launcher = tallybook::SetWorksheetLauncher([&launched](const QString& other) {
      launched << other;
      return true;
    });
    // A failing check returns from the test at once. The guard puts the previous launcher back on
    // that way too; otherwise it would go on pointing at the local list.
    const auto restore = qScopeGuard([&launcher] { tallybook::SetWorksheetLauncher(launcher); });
    Change(sheet, TChange(change));
    QTest::keyClicks(&Editor(), QStringLiteral("5"));
    QTRY_COMPARE_WITH_TIMEOUT(asked_.size(), 1, 20000);  // the autosave, or the watcher first
    const QStringList copies = RecoveryFiles();
    // The copy is written before the question is asked, since the question names it. Whatever the
    // user answers, the edited text is already safe on disk.
    QCOMPARE(copies.size(), 1);
    const QString copy = QDir(Path("recovery")).filePath(copies[0]);
    QCOMPARE(ReadBytes(copy), QByteArray("\xEF\xBB\xBF"
                                         "a=105"));
    QCOMPARE(asked_[0], tallybook::ConflictMessage(sheet, copy));
    QCOMPARE(ReadBytes(sheet), file);
    QCOMPARE(Editor().Lines(), editor);
    const QString told[] = {
        QStringLiteral("%1 は上書きしていません。Ctrl+Sで選び直せます").arg(sheet),
        QStringLiteral("%1 を読み込み直しました").arg(sheet),
        QStringLiteral("%1 を編集内容で上書きしました").arg(sheet),
        QStringLiteral("編集内容を %1 に保存し、%2 を読み込み直しました")
            .arg(Path("mine.txt"), sheet),
    };
    // The answer's number is the index into the array above, so the texts have to stand in the
    // order of the choices: later, reload, overwrite, save as.
    QCOMPARE(form_->StatusText(), told[choice]);
    if (choice == int(tallybook::TConflictChoice::SaveAs)) {
      QCOMPARE(ReadBytes(Path("mine.txt")), QByteArray("a=105"));
      QCOMPARE(launched, QStringList{Path("mine.txt")});
    } else {
      QVERIFY(launched.isEmpty());
    }
    // Undecided, later saves keep the copy up to date and ask no more; Ctrl+S asks again.
    QTest::keyClicks(&Editor(), QStringLiteral("6"));
    // True even while the conflict is undecided, because the text is kept in the recovery copy.
    // That same copy is brought up to date, and no second one is made.
    QVERIFY(form_->SaveWorksheet());
    if (choice == int(tallybook::TConflictChoice::Later)) {
      QCOMPARE(ReadBytes(sheet), file);
      QCOMPARE(ReadBytes(copy), QByteArray("\xEF\xBB\xBF"
                                           "a=1056"));
      QCOMPARE(asked_.size(), 1);
      // An explicit save brings the question back, so that a postponed decision can still be made.
      // The autosave must not do this, or it would interrupt the typing again and again.
      QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(asked_.size(), 2);
    } else {
      QCOMPARE(asked_.size(), 1);
      QByteArray joined;
      for (const std::string& line : Editor().Lines()) {
        joined += (joined.isEmpty() ? "" : "\n") + QByteArray::fromStdString(line);
      }
      // Once decided, the worksheet is an ordinary one again: the next edit is saved to its own
      // path without a question.
      QCOMPARE(ReadBytes(sheet), joined);
    }
    CheckReports({});
  }

  void saveAsTheWorksheetItselfIsRefused() {
    const QString sheet = Path("tallybook.txt");
    WriteBytes(sheet, "a=1");
    OpenShown();
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("0"));
    Change(sheet, Append);
    // Choosing the worksheet's own path as the new name would overwrite the other program's text
    // by a detour. The choice is refused with a message, and both the file and the editor keep
    // what they had.
    answer_ = {tallybook::TConflictChoice::SaveAs, sheet};
    QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked_.size(), 1);
    CheckReports(
        {QStringLiteral("%1 はこのワークシートです。別の名前を選んでください.").arg(sheet)});
    QCOMPARE(ReadBytes(sheet), QByteArray("a=1\nEXT"));
    QCOMPARE(Editor().Lines(), TLines{"a=10"});
  }

  // The answers of a running calculation go into the editor's text: nothing replaces that text
  // meanwhile, and the question waits for the answers.
  void changeOnDiskWaitsForACalculation_data() {
    QTest::addColumn<bool>("edited");
    QTest::newRow("no edits") << false;
    QTest::newRow("edits") << true;
  }
  void changeOnDiskWaitsForACalculation() {
    QFETCH(bool, edited);
    const QString sheet = Path("tallybook.txt");
    // The Enter command's calculation, not the one after loading.
    QVERIFY(QDir().mkpath(Path("config/tallybook")));
    WriteBytes(Path("config/tallybook/tallybook.conf"), "[Preferences]\nCalculateAtStart=0\n");
    WriteBytes(Path("tallybook.def"), DoublingChain());
    WriteBytes(sheet, "q=f40(2)");
    TMainForm& form = OpenShown();
    // The blank in front makes the text differ from the file without changing what is calculated.
    // It decides whether the change on disk is read in or asked about later.
    if (edited) {
      Caret(0, 0);
      QTest::keyClicks(&Editor(), QStringLiteral(" "));
    }
    Caret(0, 2);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(form.IsCalculating());
    Change(sheet, Append);
    // A save during the calculation reports success but neither writes nor asks. Reading the file
    // in now would take away the line into which the answer is to go.
    QVERIFY(form.SaveWorksheet());
    // Twice the settling time, so that the window has also had its chance to notice the change by
    // itself. Only then does the missing question prove that it is being held back.
    QTest::qWait(tallybook::kDiskSettleMs * 2);  // the watcher's word too
    QVERIFY(form.IsCalculating());
    QVERIFY(asked_.isEmpty());
    QCOMPARE(ReadBytes(sheet), QByteArray("q=f40(2)\nEXT"));
    QCOMPARE(Editor().Lines(), TLines{edited ? " q=f40(2)" : "q=f40(2)"});
    QTest::keyClick(&Editor(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!form.IsCalculating(), 20000);
    // Stopped, the line keeps its text: without edits the file is read in, with them asked about.
    if (edited) {
      // The postponed change is dealt with when the calculation ends, without another save or key.
      QTRY_COMPARE_WITH_TIMEOUT(asked_.size(), 1, 20000);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(Editor().Lines(), (TLines{"q=f40(2)", "EXT"}), 20000);
      QVERIFY(asked_.isEmpty());
    }
    QCOMPARE(ReadBytes(sheet), QByteArray("q=f40(2)\nEXT"));
    CheckReports({});
  }

  void worksheetGoneWhileOpenIsWrittenAgain_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("deleted") << int(Remove);
    QTest::newRow("renamed away") << int(RenameAway);
  }
  void worksheetGoneWhileOpenIsWrittenAgain() {
    QFETCH(int, change);
    const QString sheet = Path("tallybook.txt");
    WriteBytes(sheet, "a=1");
    OpenShown();
    Change(sheet, TChange(change));
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("2"));
    QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    // With no file at the path there is no foreign text to overwrite, so the worksheet is simply
    // written again and no question is asked. The status line tells the user that it had been
    // gone.
    QCOMPARE(ReadBytes(sheet), QByteArray("a=12"));
    QCOMPARE(form_->StatusText(),
             QStringLiteral("%1 がなくなっていたため、元の場所に書き直しました").arg(sheet));
    if (change == RenameAway) QCOMPARE(ReadBytes(sheet + ".old"), QByteArray("a=1"));
    QVERIFY(asked_.isEmpty());
    CheckReports({});
  }

  void ctrlSSavesAtOnce() {
    WriteBytes(Path("tallybook.txt"), "b=2");
    OpenShown();
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("5"));
    QTest::keyClick(&Editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("b=25"));
    // The save has made the pending autosave needless, and a timer left running would only try
    // again.
    QVERIFY(!Autosave()->isActive());
    QCOMPARE(Editor().Lines(), TLines{"b=25"});
    CheckReports({});
  }

  void failingAutosaveReportsOnceAndKeepsACopy() {
    WriteBytes(Path("tallybook.txt"), "c=3");
    QVERIFY(QFile::setPermissions(Path("tallybook.txt"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));  // 0444
    Open();
    Editor().SetLines({"c=4"});
    QVERIFY(form_->SaveWorksheet());
    Editor().SetLines({"c=5"});
    // Both calls count as successful because a recovery copy holds the text. The same failure is
    // told once, and the second save renews the existing copy, so one file with "c=5" remains.
    QVERIFY(form_->SaveWorksheet());
    QCOMPARE(reports_.size(), 1);
    QVERIFY(reports_[0].contains(QStringLiteral("read-only (mode 0444)")));
    const QStringList copies = RecoveryFiles();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ReadBytes(QDir(Path("recovery")).filePath(copies[0])), QByteArray("\xEF\xBB\xBF"
                                                                               "c=5"));
    QCOMPARE(ReadBytes(Path("tallybook.txt")), QByteArray("c=3"));
    // Ctrl+S is asked for: it tells its outcome even when the autosave told the same.
    Editor().SetLines({"c=6"});
    // Triggers the action itself, as the window is not shown and a shortcut would need it to be
    // active.
    form_->findChild<QAction*>("saveAction")->trigger();
    QCOMPARE(reports_.size(), 2);
    QCOMPARE(reports_[1], reports_[0]);
    reports_.clear();
    Close();
    CheckReports({});  // the same failure, already told
  }

  void readOnlyWindowNeverSaves() {
    const QByteArray text("r=1\nr*2");
    WriteBytes(Path("tallybook.txt"), text);
    TMainForm& form = Open(tallybook::TWorksheetAccess::ReadOnly);
    form.show();
    QVERIFY(form.IsReadOnly());
    QVERIFY(form.windowTitle().endsWith(QString::fromUtf8(tallybook::kReadOnlyMark)));
    QVERIFY(Editor().isReadOnly());
    // Without a timer there is nothing that could start a save by itself. The explicit calls below
    // report success and write nothing, not even a recovery copy, because this window has no edits
    // to keep.
    QVERIFY(Autosave() == nullptr);
    Caret(0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("99"));
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(Editor().Lines(), (TLines{"r=1", "r*2"}));
    QVERIFY(form.SaveWorksheet());
    form.SaveAtExit();
    Close();
    QCOMPARE(ReadBytes(Path("tallybook.txt")), text);
    QVERIFY(RecoveryFiles().isEmpty());
    CheckReports({});
  }

  void closeIsRefusedWhileNothingHoldsTheText_data() {
    QTest::addColumn<bool>("fallBack");  // a folder past the recovery folder takes a copy
    QTest::newRow("nothing takes it") << false;
    QTest::newRow("a fall-back copy") << true;
  }
  void closeIsRefusedWhileNothingHoldsTheText() {
    QFETCH(bool, fallBack);
    WriteBytes(Path("blocker"), "not a folder");
    const QByteArray blocker = Path("blocker").toUtf8();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray home = qgetenv("HOME");
    // The environment belongs to the whole process, and init() does not reset these two variables,
    // so they are restored here on each way out of the test. TMPDIR is set anew by init().
    const auto restore = qScopeGuard([&] {
      qputenv("XDG_RUNTIME_DIR", runtime);
      qputenv("HOME", home);
    });
    // The variables point to a regular file, so no folder for a copy can be found or made below
    // them. With "fallBack" the temporary folder from init() is left as the one place that still
    // works.
    qputenv("XDG_RUNTIME_DIR", blocker);
    qputenv("HOME", blocker);
    if (!fallBack) qputenv("TMPDIR", blocker);
    form_ = std::make_unique<TMainForm>(tallybook::TFileLocations{
        Path("blocker/tallybook.txt"), Path("blocker/tallybook.def"), Path("blocker/recovery")});
    form_->show();
    Editor().SetLines({"keep=1"});
    if (fallBack) {
      // A copy in the temporary folder is enough to let the window go. The message has to say
      // where it is, because it is not in the usual recovery folder.
      QVERIFY(form_->close());
      QCOMPARE(reports_.size(), 1);
      const QStringList copies = QDir(Path("tmp")).entryList({"tallybook-recovery-*.txt"});
      QCOMPARE(copies.size(), 1);
      QVERIFY(reports_[0].contains(QDir(Path("tmp")).filePath(copies[0])));
      reports_.clear();
      return;
    }
    // Closing now would lose the only place where the text exists. There are two messages: that
    // not even a copy could be written, and that the window stays open for this reason.
    QVERIFY(!form_->close());
    QVERIFY(form_->isVisible());
    QCOMPARE(reports_.size(), 2);
    QVERIFY(reports_[0].contains(QStringLiteral("控えも書けませんでした")));
    QVERIFY(reports_[1].contains(QStringLiteral("閉じません")));
    reports_.clear();
    form_->SetExitRequested();  // a signal's exit ends the run all the same
    QVERIFY(form_->close());
  }

  void specialFilesAreRefusedAtStartUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("worksheet FIFO") << "tallybook.txt"
                                    << "a FIFO";
    QTest::newRow("definitions FIFO") << "tallybook.def"
                                      << "a FIFO";
    QTest::newRow("worksheet /dev/zero") << "tallybook.txt"
                                         << "a character device";
    QTest::newRow("definitions /dev/zero") << "tallybook.def"
                                           << "a character device";
  }
  // Reading such a file could hang the start, so its kind has to be checked before any read. The
  // same holds for the definitions.
  void specialFilesAreRefusedAtStartUp() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const QByteArray file = QFile::encodeName(Path(name));
    if (kind == "a FIFO") {
      QCOMPARE(::mkfifo(file.constData(), 0644), 0);
    } else {
      QCOMPARE(::symlink("/dev/zero", file.constData()), 0);
    }
    Open();  // would block on the FIFO or read /dev/zero for ever
    CheckReports({QStringLiteral("\"%1\": not a regular file but %2.").arg(Path(name), kind)});
    Editor().SetLines({"typed"});
    Close();
    struct stat st {};
    QCOMPARE(::stat(file.constData(), &st), 0);
    // stat follows the symbolic link, so this fails if the save at exit put a regular file in the
    // place of the FIFO or the link.
    QVERIFY(!S_ISREG(st.st_mode));
    reports_.clear();
  }

  void tempFilesOfAKilledSaveGoAtStart() {
    const pid_t child = ::fork();
    // The child ends at once and without the exit handlers, which belong to the parent. After
    // waitpid its number names no running process, which is what marks the file below as left
    // over.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString stale = Path(QStringLiteral(".tallybook.txt.tmp-%1-0").arg(child));
    // The same kind of name, but with the number of this very process, which is running. Such a
    // file may belong to a save in progress and must stay.
    const QString running = Path(QStringLiteral(".tallybook.txt.tmp-%1-0").arg(::getpid()));
    WriteBytes(stale, "half a save");
    WriteBytes(running, "a save going on");
    // A FIFO at such a name is no save's: it stays, and the user is told.
    const QString fifo = Path(QStringLiteral(".tallybook.txt.tmp-%1-1").arg(child));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Open();
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFileInfo::exists(fifo));
    CheckReports(
        {QStringLiteral("一時ファイルの名前に通常のファイルでないものがあり、消していません:\n") +
         fifo + QLatin1Char('.')});
  }

  // What a screen reader is told: every part of the window, and each tab, has a name and a
  // description.
  void everyPartIsDescribedForScreenReaders() {
    TMainForm& form = Open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList parts{QStringLiteral("MainForm")};
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
      // Qt names its internal helper widgets with "qt_" in front. They are no parts of this
      // window, and unnamed widgets could not be looked up again below.
      if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        parts << widget->objectName();
    }
    QVERIFY(parts.size() >= 18);
    for (const QString& name : parts) {
      // findChild looks only below the window, so the window itself needs its own case.
      QWidget* widget = name == QLatin1String("MainForm") ? &form : form.findChild<QWidget*>(name);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(accessible, qPrintable(name));
      QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
      QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), qPrintable(name));
    }
    QAccessibleInterface* tabBar =
        QAccessible::queryAccessibleInterface(form.Parts().Panes->Tabs()->tabBar());
    QVERIFY(tabBar->childCount() >= 4);  // the four tabs, then the scroll buttons
    for (int i = 0; i < tabBar->childCount(); ++i) {
      QVERIFY(!tabBar->child(i)->text(QAccessible::Name).isEmpty());
      QVERIFY(!tabBar->child(i)->text(QAccessible::Description).isEmpty());
    }
  }

  // The default worksheet's caption stays as it was; another one's begins with its name.
  void captionNamesAnotherWorksheet() {
    // The locations are the usual ones; only the flag says that the worksheet was named
    // explicitly. It is this flag that puts the file name and its folder in front of the caption.
    tallybook::TFileLocations locations = Locations();
    locations.Named = true;
    const QString caption =
        "tallybook.txt (" + window_.Folder() + ") - main_form_test Ver. - MainForm";
    form_ = std::make_unique<TMainForm>(locations);
    QCOMPARE(form_->windowTitle(), caption);
    Close();
    form_ = std::make_unique<TMainForm>(locations, tallybook::TWorksheetAccess::ReadOnly);
    QCOMPARE(form_->windowTitle(), caption + QString::fromUtf8(tallybook::kReadOnlyMark));
  }

  void droppedFileOpensInAWindowOfItsOwn_data() {
    QTest::addColumn<QString>("part");
    QTest::newRow("editor") << "editor";
    QTest::newRow("search box") << "searchBox";
    QTest::newRow("results pane") << "resultsPane";
    QTest::newRow("status bar") << "statusText";
    QTest::newRow("tabs") << "panes";
  }
  // Wherever it lands, a file is taken as a copy (a move would let a file manager delete it)
  // and opened by its own notebook; the worksheet and the search box stay as they were.
  void droppedFileOpensInAWindowOfItsOwn() {
    QFETCH(QString, part);
    WriteBytes(Path("tallybook.txt"), "a=1");
    WriteBytes(Path("other.txt"), "b=2");
    QStringList launched;
    const auto previous = tallybook::SetWorksheetLauncher([&launched](const QString& file) {
      launched << file;
      return true;
    });
    TMainForm& form = Open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* target = form.findChild<QWidget*>(part);
    // A scroll area receives its drops through the viewport that covers it, so an event sent to
    // the outer widget would miss the real path.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
    QCOMPARE(Drop(*target, {Path("other.txt")}), Qt::CopyAction);
    tallybook::SetWorksheetLauncher(previous);
    QCOMPARE(launched, QStringList{Path("other.txt")});
    QCOMPARE(Editor().Lines(), TLines{"a=1"});
    // A line edit takes dropped text by itself. The empty box shows that the window was asked
    // first and the path was not inserted.
    QVERIFY(SearchBox().text().isEmpty());
  }

  // The window's own worksheet, by whatever path, comes to the front instead of a second
  // window; a notebook that cannot be started is reported.
  void droppedOwnWorksheetComesToTheFront() {
    WriteBytes(Path("tallybook.txt"), "a=1");
    WriteBytes(Path("other.txt"), "b=2");
    QCOMPARE(::symlink("tallybook.txt", QFile::encodeName(Path("link.txt")).constData()), 0);
    QStringList launched;
    const auto previous = tallybook::SetWorksheetLauncher([&launched](const QString& file) {
      launched << file;
      return false;
    });
    TMainForm& form = OpenShown();
    // Another window is made active first; otherwise the test could not tell whether the drop
    // brought the notebook to the front.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Both files come in one drop and have to be treated one by one. The link leads to the open
    // worksheet, so it only raises the window. The other file goes to the launcher, whose false
    // result becomes the message checked below.
    QCOMPARE(Drop(*Editor().viewport(), {Path("link.txt"), Path("other.txt")}), Qt::CopyAction);
    tallybook::SetWorksheetLauncher(previous);
    QTRY_VERIFY(form.isActiveWindow());
    QCOMPARE(launched, QStringList{Path("other.txt")});
    CheckReports({Path("other.txt") + QStringLiteral(" を別の窓で開けませんでした.")});
  }

  // 13 pixels at 96 dpi, given in points so the desktop's DPI enlarges the text.
  // A first start writes the commented starter predefinitions and calculates them; the user's
  // own file is never touched, and a window that does not own its worksheet writes none.
  void firstStartWritesTheStarterDefinitions() {
    tallybook::TFileLocations locations = Locations();
    locations.CreateStarter = true;
    form_ = std::make_unique<TMainForm>(locations);
    QCOMPARE(ReadBytes(Path("tallybook.def")),
             QByteArray::fromStdString(std::string(tallybook::StarterDefinitions())));
    QVERIFY(form_->Keywords().contains(QStringLiteral("pi")));
    // The starter file has to be in force, not just written, since pi comes from it. With k as
    // 1000 and μ as a millionth the divisor is 2*pi*0.001, which gives 159.15.
    QCOMPARE(form_->CalcLine("1/(2*pi*1k*1\u03BC)"),
             Answered("1/(2*pi*1k*1\u03BC)", "159.154943091895"));
    Close();
    WriteBytes(Path("tallybook.def"), "own = 1\n");
    form_ = std::make_unique<TMainForm>(locations);
    QCOMPARE(ReadBytes(Path("tallybook.def")), QByteArray("own = 1\n"));
    QVERIFY(!form_->Keywords().contains(QStringLiteral("pi")));
    Close();
    QVERIFY(QFile::remove(Path("tallybook.def")));
    // The definitions have been removed and the flag is still set, so it is the read-only access
    // alone that keeps the starter file from being written.
    form_ = std::make_unique<TMainForm>(locations, tallybook::TWorksheetAccess::ReadOnly);
    QVERIFY(!QFile::exists(Path("tallybook.def")));
    Close();
    // A worksheet written before keeps its answers: no protected names come in under it.
    WriteBytes(Path("tallybook.txt"), "e = 0.5\n");
    // A worksheet without definitions is not a first start. Creating them now would bring
    // protected names in, and an old line such as "e = 0.5" could be refused.
    form_ = std::make_unique<TMainForm>(locations);
    QVERIFY(!QFile::exists(Path("tallybook.def")));
    QCOMPARE(form_->CalcLine("e = 0.5"), Answered("e = 0.5", "0.5"));
    QVERIFY(reports_.isEmpty());
  }

  void fontsAreSizedInPoints() {
    const QFont font = tallybook::MainFormFont();
    QCOMPARE(font.pixelSize(), -1);
    // 13 pixels at 96 dpi are 13*72/96 = 9.75 points. A pixel size of -1 is Qt's sign that the
    // font was given in points, so it grows with the desktop's setting.
    QCOMPARE(font.pointSizeF(), 9.75);
    Open();
    QCOMPARE(Editor().Lexer().font(tallybook::TWorksheetLexer::Default).pointSizeF(), 9.75);
    QCOMPARE(Editor().Lexer().font(tallybook::TWorksheetLexer::Answer).pointSizeF(), 9.75);
  }
};

// Provides main() with a QApplication and runs the slots of the class. The include after it brings
// in the generated meta-object code, which a class with Q_OBJECT in a .cpp file needs.
QTEST_MAIN(TMainFormTest)
#include "main_form_test.moc"
