// SPDX-License-Identifier: MIT
// The main window's keyboard paths, driven through the real window: search box shortcuts, F6
// round trips, the menu keys and a lone Alt tap.
#include "app/window/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/editor/worksheet_editor.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

using tallybook::TMainForm;
using tallybook::TWorksheetEditor;

// Sends keys to a shown, active window and checks where the focus, the caret and the menu end up.
// Each test starts with the focus in the editor, which init makes sure of, and cleanup destroys
// the window. A key goes to whichever widget the key before it left focused, so the order of the
// steps within a test matters.
class TWindowKeysTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_{QStringLiteral("t.txt"), QStringLiteral("t.def")};
  // Refers to the fixture's own pointer, so the reset in cleanup destroys the window itself;
  // window_ must be declared before it.
  std::unique_ptr<TMainForm>& form_ = window_.Owned();

  TWorksheetEditor* Editor() { return &window_.Editor(); }
  QLineEdit* SearchBox() { return &window_.SearchBox(); }
  QWidget* Focused() { return QApplication::focusWidget(); }
  // Keys go where the user's would: to the widget that has the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus is looked up at each call: after Ctrl+F, Escape goes to the search box and not to
    // the editor.
    QTest::keyClick(Focused(), key, modifiers);
  }

 private slots:
  void init() {
    qputenv("XDG_CONFIG_HOME", window_.Path("config").toUtf8());
    window_.Open();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    // Until the window is active, focusWidget() can be null and Key would have no widget to send
    // to.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Editor()->setFocus();
    QCOMPARE(Focused(), Editor());
  }
  void cleanup() { form_.reset(); }

  void ctrlFThenEscape() {
    SearchBox()->setText(QStringLiteral("old"));
    Key(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(Focused(), SearchBox());
    QCOMPARE(SearchBox()->selectedText(), QStringLiteral("old"));  // typing replaces it
    Key(Qt::Key_Escape);
    QCOMPARE(Focused(), Editor());
  }

  void f3FindsTheNextMatchFromAnywhere() {
    Editor()->SetLines({"ab ab", "ab"});
    Editor()->SetCaret(0, 0);
    SearchBox()->setText(QStringLiteral("ab"));
    // The caret goes to the end of each match: bytes 0 to 2, then 3 to 5, then the next line. The
    // first F3 is sent from the editor, the later ones from the search box.
    Key(Qt::Key_F3);
    QCOMPARE(Focused(), SearchBox());
    QCOMPARE(Editor()->CaretColumn(), 2);
    Key(Qt::Key_F3);
    QCOMPARE(Editor()->CaretColumn(), 5);
    Key(Qt::Key_F3);
    QCOMPARE(Editor()->CaretLine(), 1);
  }

  void f3WithAnEmptyBoxOnlyGoesThere() {
    Editor()->SetLines({"ab", "cd"});
    // A caret away from the start shows that F3 moves only the focus.
    Editor()->SetCaret(1, 1);
    Key(Qt::Key_F3);
    QCOMPARE(Focused(), SearchBox());
    QCOMPARE(Editor()->CaretLine(), 1);
    QCOMPARE(Editor()->CaretColumn(), 1);
  }

  void f6CyclesEditorSearchPane() {
    auto* tabs = &window_.Tabs();
    // The pane in the cycle is the one on the current tab, so the tab is chosen before F6 is
    // pressed.
    tabs->setCurrentIndex(1);
    QWidget* pane = &window_.Pane(tallybook::TPaneFill::Variables);
    Key(Qt::Key_F6);
    QCOMPARE(Focused(), SearchBox());
    Key(Qt::Key_F6);
    QCOMPARE(Focused(), pane);
    Key(Qt::Key_F6);
    QCOMPARE(Focused(), Editor());
    // Shift reverses the round: editor, pane, search box.
    Key(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(Focused(), pane);
    Key(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(Focused(), SearchBox());
  }

  void tabInTheEditorIndents() {
    Editor()->SetLines({"x"});
    Editor()->SetCaret(0, 0);
    // Qt would normally use Tab to move the focus on; here it has to reach the text.
    Key(Qt::Key_Tab);
    QCOMPARE(Focused(), Editor());
    QCOMPARE(Editor()->LineText(0), std::string("\tx"));
  }

  // Holding Alt shows its hint; letting go leaves the editor with the focus and the next keys.
  void aloneAltTapKeepsTheFocus() {
    Editor()->SetLines({""});
    // Press and release are sent separately, so that the hint can be checked while Alt is down.
    QTest::keyPress(Editor(), Qt::Key_Alt);
    QCOMPARE(form_->StatusText(), QStringLiteral("ALT+ENTERで全行計算"));
    QTest::keyRelease(Editor(), Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(Focused(), Editor());
    QVERIFY(form_->menuBar()->activeAction() == nullptr);
    // An active menu bar would take these keys, so their arrival in the line proves that the tap
    // left it alone.
    QTest::keyClicks(Focused(), QStringLiteral("12"));
    QCOMPARE(Editor()->LineText(0), std::string("12"));
  }

  void menuKeysOpenTheMenu_data() {
    // Key and modifiers travel as ints and are cast back in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
  }
  void menuKeysOpenTheMenu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto* menu = form_->findChild<QMenu*>("fileMenu");
    Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The menu may open only after more events are handled; QTRY_VERIFY keeps them running while
    // it waits.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(form_->menuBar()->activeAction(), menu->menuAction());
    // The first entry is already highlighted, so arrows and Enter work at once.
    QCOMPARE(menu->activeAction(), form_->findChild<QAction*>("newAction"));
    // An open popup holds the keyboard and mouse, so it is closed before cleanup destroys the
    // window.
    menu->close();
  }
};

QTEST_MAIN(TWindowKeysTest)
#include "window_keys_test.moc"
