// SPDX-License-Identifier: MIT
// A growing editor fills its new room with the lines above rather than empty space below.
#include "app/editor/scroll_on_grow.h"

#include <QTest>

#include "app/editor/worksheet_editor.h"

// The table drives FirstLineAfterGrowth as plain arithmetic, then a real editor is resized to show
// that TScrollOnGrow applies the same rule to the view.
class TScrollOnGrowTest : public QObject {
  Q_OBJECT

 private slots:
  void firstLine_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("oldVisible");
    QTest::addColumn<int>("newVisible");
    QTest::addColumn<int>("expected");
    QTest::newRow("end in view follows the bottom") << 80 << 100 << 20 << 40 << 60;
    QTest::newRow("scrolled past the end keeps its empty room") << 95 << 100 << 20 << 30 << 85;
    // 5 - 40 would be -35, so the result stops at 0.
    QTest::newRow("never above the first line") << 5 << 20 << 20 << 60 << 0;
    // 10 + 20 = 30 falls short of 100 lines, so the new room fills from below and the first line
    // holds.
    QTest::newRow("end not in view stays") << 10 << 100 << 20 << 40 << 10;
    QTest::newRow("shrinking stays") << 80 << 100 << 20 << 10 << 80;
    QTest::newRow("short worksheet stays at the top") << 0 << 3 << 20 << 40 << 0;
  }
  void firstLine() {
    QFETCH(int, first);
    QFETCH(int, lines);
    QFETCH(int, oldVisible);
    QFETCH(int, newVisible);
    QFETCH(int, expected);
    QCOMPARE(tallybook::FirstLineAfterGrowth(first, lines, oldVisible, newVisible), expected);
  }

  void enlargedEditorShowsTheLinesAbove() {
    tallybook::TWorksheetEditor editor;
    new tallybook::TScrollOnGrow(&editor);
    std::vector<std::string> lines(100, "1+1");
    editor.SetLines(lines);
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.SetCaret(99, 0);
    editor.setFirstVisibleLine(99);  // the last line at the top, the rest of the view empty
    const int lineHeight =
        static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    const int before = editor.viewport()->height() / lineHeight;
    editor.resize(300, 600);
    QCoreApplication::processEvents();
    const int after = editor.viewport()->height() / lineHeight;
    // Without a gain in whole lines the next check would pass with no scrolling at all.
    QVERIFY(after > before);
    // A view growing from 10 to 30 lines, say, must start at 99 - 20 = 79.
    QCOMPARE(editor.firstVisibleLine(), 99 - (after - before));
  }
};

QTEST_MAIN(TScrollOnGrowTest)
#include "scroll_on_grow_test.moc"
