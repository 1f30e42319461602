// SPDX-License-Identifier: MIT
// The worksheet editor driven by keys and clicks: smart tabs, smart tab deletion, the caret below
// the last line, the gutter's margins and the scroll bars' arrows, checked on what is painted.
#include "app/editor/worksheet_editor.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/worksheet_lexer.h"
#include "app/window/main_form.h"

using tallybook::TWorksheetEditor;
using TLines = std::vector<std::string>;
// QVariant must know the type before addColumn<TLines> and QFETCH can carry it through a data
// table; the macro has to stand at global scope.
Q_DECLARE_METATYPE(TLines)

class TWorksheetEditorTest : public QObject {
  Q_OBJECT

 private:
  // Built anew in init() and destroyed in cleanup(), which QtTest runs around every row of a data
  // table, so no text, caret or undo step passes from one row to the next.
  std::unique_ptr<TWorksheetEditor> editor_;

  TWorksheetEditor& Editor() { return *editor_; }
  // Puts a worksheet on show as unmodified. The order counts: the text goes in first, the modified
  // mark is cleared next so that a later isModified() speaks of the keys alone, and the caret is
  // set last, when its line exists.
  void Show(const TLines& lines, int line, int column) {
    Editor().SetLines(lines);
    Editor().setModified(false);
    Editor().SetCaret(line, column);
  }
  // A failing QCOMPARE returns from this helper and marks the test failed, but the calling test
  // runs on.
  void CheckCaret(int line, int column) {
    QCOMPARE(Editor().CaretLine(), line);
    QCOMPARE(Editor().CaretColumn(), column);
  }
  // Scintilla counts the lines that fit in whole, so the number depends on the font and the size
  // set in init().
  int LinesOnScreen() {
    return static_cast<int>(Editor().SendScintilla(TWorksheetEditor::SCI_LINESONSCREEN));
  }
  // Grabs the viewport without the scroll bars beside it, so that pixels in the image have the
  // same coordinates as Scintilla's own positions.
  QImage Painted() { return Editor().viewport()->grab().toImage(); }
  // The first inked column of area and the one after its last.
  static std::pair<int, int> InkColumns(const QImage& image, const QRect& area, QRgb background) {
    // Both start at the far side, so an area without ink gives a first column beyond its end.
    // QRect::right() is the last column inside, hence the + 1.
    int first = area.right() + 1;
    int end = area.left();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        // A pixel that differs at all from the background is ink, the pale edges of smoothed
        // glyphs included.
        if (image.pixel(x, y) == background) continue;
        first = std::min(first, x);
        end = std::max(end, x + 1);
      }
    }
    return {first, end};
  }

 private slots:
  void init() {
    editor_ = std::make_unique<TWorksheetEditor>();
    Editor().ApplyFont(tallybook::MainFormFont());
    Editor().resize(400, 300);
    Editor().show();
    // Lines on screen, clicks and grabs need the final geometry. When this check fails QtTest
    // skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
  }
  void cleanup() { editor_.reset(); }

  // Smart tabs and smart tab deletion: Tab and Backspace in the indentation follow the lines
  // above.
  void smartTabs_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("line");
    // Columns count characters, so a tab is one however wide it looks: "\t   " ends at column 4
    // although it reaches the eleventh cell.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretColumn");
    const int tab = Qt::Key_Tab;
    // From column 0 the target is past "abc" and its blank, at the "=" in column 4, hence four
    // spaces.
    QTest::newRow("tab to the next word of the line above")
        << tab << TLines{"abc = 1", ""} << 1 << 0 << "    " << 4;
    // Column 2 above is a blank, so the next word is the "=" at 3. One space goes in and pushes
    // the "y" along.
    QTest::newRow("tab from a blank of the line above")
        << tab << TLines{"x  = 2", "  y"} << 1 << 2 << "   y" << 3;
    // The "k" stands at column 11: a tab reaches the stop at 8 and three spaces do the rest, four
    // characters in all.
    QTest::newRow("tab: a tab for each tab stop on the way")
        << tab << TLines{"abcdefghij k", ""} << 1 << 0 << "\t   " << 4;
    // "c" ends before column 2 and is passed over; "a   b" has its next word at 4.
    QTest::newRow("tab under the nearest line that reaches the column")
        << tab << TLines{"a   b", "c", "  "} << 2 << 2 << "    " << 4;
    QTest::newRow("tab to the end of a last word")
        << tab << TLines{"ab", ""} << 1 << 0 << "  " << 2;
    QTest::newRow("tab where no line above reaches the column")
        << tab << TLines{"ab", "    "} << 1 << 4 << "    \t" << 5;
    QTest::newRow("tab on the first line") << tab << TLines{"ab"} << 0 << 0 << "\tab" << 1;
    // The caret is behind the "x", outside the indentation, so a plain tab goes in although "def"
    // above starts at 4.
    QTest::newRow("tab behind text") << tab << TLines{"abc def", "x"} << 1 << 1 << "x\t" << 2;
    const int back = Qt::Key_Backspace;
    QTest::newRow("backspace to the indentation above")
        << back << TLines{"  a", "      b"} << 1 << 6 << "  b" << 2;
    // The line right above is indented by 6 as well, so the search goes on up to "  a" and its 2.
    QTest::newRow("backspace past lines indented as far")
        << back << TLines{"  a", "      b", "      c"} << 2 << 6 << "  c" << 2;
    // The empty line would count as indentation 0; it is skipped and the 4 of the first line
    // holds.
    QTest::newRow("backspace past empty lines")
        << back << TLines{"    a", "", "        b"} << 2 << 8 << "    b" << 4;
    QTest::newRow("backspace with no line indented less")
        << back << TLines{"    a", "    b"} << 1 << 4 << "b" << 0;
    // The tab covers 8 cells and the target is 2. Removing it leads back to 0, so two spaces are
    // put in its place.
    QTest::newRow("backspace over a wider tab leaves spaces")
        << back << TLines{"  a", "\tb"} << 1 << 1 << "  b" << 2;
    QTest::newRow("backspace on a line of blanks only")
        << back << TLines{" a", "     "} << 1 << 5 << " " << 1;
    // Blanks follow the caret, so it is not at the end of the indentation and just one character
    // goes, although the line above is indented by 0.
    QTest::newRow("backspace inside the indentation")
        << back << TLines{"a", "    b"} << 1 << 2 << "   b" << 1;
    QTest::newRow("backspace behind text") << back << TLines{"  ab"} << 0 << 4 << "  a" << 3;
  }
  void smartTabs() {
    QFETCH(int, key);
    QFETCH(TLines, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, expected);
    QFETCH(int, caretColumn);
    Show(lines, line, column);
    QTest::keyClick(&Editor(), static_cast<Qt::Key>(key));
    QCOMPARE(QString::fromStdString(Editor().LineText(line)), expected);
    CheckCaret(line, caretColumn);
    // The caret is checked before this, as undo may move it. Where a key both removes and inserts,
    // as with the wider tab, one undo has to take back both.
    Editor().undo();
    QCOMPARE(Editor().Lines(), lines);  // one step of the undo history
  }

  void tabWithASelectionIndentsItsLines() {
    Show({"a", "b"}, 0, 0);
    // The selection runs from the start of "a" to the end of "b". It has to outlast the Tab, since
    // the Backtab after it must unindent both lines again.
    Editor().setSelection(0, 0, 1, 1);
    QTest::keyClick(&Editor(), Qt::Key_Tab);
    QCOMPARE(Editor().Lines(), (TLines{"\ta", "\tb"}));
    QTest::keyClick(&Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Editor().Lines(), (TLines{"a", "b"}));
  }

  // The caret's column counts characters, not bytes; a column past the line's end or a line past
  // the last stops there.
  void caretColumnsCountCharacters() {
    // "αβ 1" takes 2 + 2 + 1 + 1 = 6 bytes and its line end one more, so the second line starts at
    // byte 7. The literal of "€2" is split because the escape \xAC would otherwise take the 2 as a
    // further hex digit.
    Show({"\xCE\xB1\xCE\xB2 1",
          "\xE2\x82\xAC"
          "2"},
         0, 0);  // "αβ 1", "€2"
    const struct {
      int line, column;      // asked for
      int atLine, atColumn;  // got
      int position;          // in bytes
    } cases[] = {{0, 2, 0, 2, 4},  {0, 9, 0, 4, 6},  {0, -3, 0, 0, 0},
                 {1, 1, 1, 1, 10}, {1, 2, 1, 2, 11}, {5, 1, 1, 1, 10}};
    for (const auto& c : cases) {
      Editor().SetCaret(c.line, c.column);
      CheckCaret(c.atLine, c.atColumn);
      QCOMPARE(Editor().CaretPosition(), c.position);
    }
  }

  void caretGoesBelowTheLastLine() {
    Show({"abc", "bc"}, 0, 0);
    // End puts the caret at column 3. "bc" is shorter, so the next line shows column 2, but 3 is
    // still remembered for the last Up.
    QTest::keyClick(&Editor(), Qt::Key_End);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    CheckCaret(1, 2);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    CheckCaret(2, 0);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    CheckCaret(3, 0);
    // The lines below exist for the caret only: not in the worksheet, not an edit, no undo step.
    QCOMPARE(Editor().LineCount(), 4);
    QCOMPARE(Editor().Lines(), (TLines{"abc", "bc"}));
    QVERIFY(!Editor().isModified());
    QVERIFY(!Editor().isUndoAvailable());
    QTest::keyClick(&Editor(), Qt::Key_Up);
    CheckCaret(2, 0);
    QTest::keyClick(&Editor(), Qt::Key_Up);
    CheckCaret(1, 2);
    QCOMPARE(Editor().LineCount(), 2);  // back on the worksheet, the caret's lines are gone
    QTest::keyClick(&Editor(), Qt::Key_Up);
    CheckCaret(0, 3);  // the column was kept through the moves
    QVERIFY(!Editor().isModified());
  }

  void caretGoesAtMostAScreenBelow() {
    Show({"a", "b"}, 1, 0);
    const int screen = LinesOnScreen();
    QVERIFY(screen > 3);
    for (int i = 0; i < screen + 5; ++i) QTest::keyClick(&Editor(), Qt::Key_Down);
    CheckCaret(1 + screen - 1, 0);
    Editor().SetCaret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_PageDown);
    QCOMPARE(Editor().CaretLine(), screen - 1);
    QCOMPARE(Editor().Lines(), (TLines{"a", "b"}));
  }

  void clickBelowTheLastLine() {
    Show({"a", "b"}, 0, 0);
    // The 0UL picks SendScintilla's integer overload; a plain 0 could just as well be a null
    // pointer.
    const int lineHeight =
        static_cast<int>(Editor().SendScintilla(TWorksheetEditor::SCI_TEXTHEIGHT, 0UL));
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {},
                      QPoint(100, lineHeight * 5 + lineHeight / 2));
    CheckCaret(5, 0);
    QCOMPARE(Editor().Lines(), (TLines{"a", "b"}));
    // A click right of "a" lands at its end, column 1, and the return to the worksheet drops the
    // lines added for the caret.
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(100, lineHeight / 2));
    CheckCaret(0, 1);
    QCOMPARE(Editor().LineCount(), 2);
  }

  // After a click below a two-line worksheet the keys take the caret where they say; the
  // lines below the last stay the caret's only.
  void keysAfterAClickBelowTheLastLine_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 1 << 2 << 2;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << 0 << 2;
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << 4 << 0 << 6;
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 4 << 0 << 6;
    QTest::newRow("ctrl+shift+end")
        << int(Qt::Key_End) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1 << 2 << 2;
    QTest::newRow("right, at the end") << int(Qt::Key_Right) << int(Qt::NoModifier) << 5 << 0 << 6;
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 6 << 0 << 7;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 0 << 0 << 2;
    QTest::newRow("home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 5 << 0 << 6;
  }
  void keysAfterAClickBelowTheLastLine() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, lineCount);
    Show({"ab", "cd"}, 0, 0);
    const int lineHeight =
        static_cast<int>(Editor().SendScintilla(TWorksheetEditor::SCI_TEXTHEIGHT, 0UL));
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {},
                      QPoint(100, lineHeight * 5 + lineHeight / 2));
    CheckCaret(5, 0);
    QTest::keyClick(&Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    CheckCaret(line, column);
    QCOMPARE(Editor().LineCount(), lineCount);
    QCOMPARE(Editor().Lines(), (TLines{"ab", "cd"}));
    QTest::keyClicks(&Editor(), QStringLiteral("x"));
    QCOMPARE(Editor().LineText(line), line < 2 ? (line == 0 ? "xab" : "cdx") : "x");
  }

  // A key leaves the lines on show styled, so the paint has no styling to ask for.
  void keyStylesTheLinesOnShow() {
    Editor().Lexer().SetKeywords({QStringLiteral("sin")});
    Show(TLines(200, "1+2"), 0, 3);
    QTest::keyClicks(&Editor(), QStringLiteral("+sin"));
    // Start of the first line below those shown in whole; styling must have reached it. A call to
    // Painted() before the check would let the paint do the styling and so prove nothing about the
    // key.
    const long shownEnd = Editor().SendScintilla(
        TWorksheetEditor::SCI_POSITIONFROMLINE,
        static_cast<unsigned long>(Editor().firstVisibleLine() + LinesOnScreen()));
    QVERIFY(Editor().SendScintilla(TWorksheetEditor::SCI_GETENDSTYLED) >= shownEnd);
    // Byte 5 of "1+2+sin" is the "i". It became part of a keyword with the "n", so the last key
    // had to restyle letters typed before it.
    QCOMPARE(Editor().SendScintilla(TWorksheetEditor::SCI_GETSTYLEAT, 5UL),
             static_cast<long>(tallybook::TWorksheetLexer::Keyword));
  }

  void writingBelowTheLastLineKeepsTheLines() {
    Show({"a"}, 0, 1);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QTest::keyClick(&Editor(), Qt::Key_Down);
    QTest::keyClicks(&Editor(), QStringLiteral("x"));
    QCOMPARE(Editor().Lines(), (TLines{"a", "", "x"}));
    QVERIFY(Editor().isModified());
    // Undo takes back the "x" but not the lines, which typing made part of the worksheet. That is
    // why the count stays 3 after the caret has moved up again.
    Editor().undo();
    QCOMPARE(Editor().Lines(), (TLines{"a", "", ""}));
    QTest::keyClick(&Editor(), Qt::Key_Up);
    QTest::keyClick(&Editor(), Qt::Key_Up);
    QCOMPARE(Editor().LineCount(), 3);
  }

  void gutterKeepsItsMargins_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("1") << 1;
    QTest::newRow("999") << 999;
    QTest::newRow("1000") << 1000;
    QTest::newRow("12345") << 12345;
  }
  void gutterKeepsItsMargins() {
    QFETCH(int, lines);
    Editor().SetLines(TLines(static_cast<std::size_t>(lines), "x"));
    // The last line has the number with the most digits, and its row must be on screen to be
    // measured.
    Editor().SetCaret(lines - 1, 0);
    const int gutter = Editor().marginWidth(0) + Editor().marginWidth(1);
    const QString number = QString::number(lines);
    const QFont font = Editor().Lexer().font(tallybook::TWorksheetLexer::Default);
    const QImage image = Painted();
    const QRgb background = image.pixel(0, 0);
    const int top = static_cast<int>(Editor().SendScintilla(
        TWorksheetEditor::SCI_POINTYFROMPOSITION, 0UL, Editor().LineStartPosition(lines - 1)));
    const int height =
        static_cast<int>(Editor().SendScintilla(TWorksheetEditor::SCI_TEXTHEIGHT, 0UL));
    const auto [inkLeft, inkEnd] = InkColumns(image, QRect(0, top, gutter, height), background);
    // The same number drawn at 0 tells how far its ink lies inside its advance.
    QImage alone(200, 2 * height, QImage::Format_ARGB32_Premultiplied);
    alone.fill(background);
    {
      // The inner block ends the painter before the image is read.
      QPainter painter(&alone);
      painter.setFont(font);
      painter.drawText(QPointF(0, height), number);
    }
    const auto [aloneLeft, aloneEnd] = InkColumns(alone, alone.rect(), background);
    const double advance = QFontMetricsF(font).horizontalAdvance(number);
    // Sets the ink back to the number's full advance. Say the ink alone spans 1 to 20 of an
    // advance of 21 and the gutter shows it from 6 to 25: left is 5, right is 25 + 1 = 26, and a
    // gutter of 31 leaves 5 on that side too.
    const double left = inkLeft - aloneLeft;
    const double right = inkEnd + (advance - aloneEnd);
    QVERIFY2(std::abs(gutter - right - 5) < 1, qPrintable(QString::number(gutter - right)));
    // The right margin is checked in every row, the left one from three digits on.
    if (number.size() >= 3) QVERIFY2(std::abs(left - 5) < 1, qPrintable(QString::number(left)));
  }

  void scrollArrowsLookDisabledAtTheirEnds() {
    // 200 lines of 200 characters overflow a 400 by 300 editor both ways, so both bars have a
    // range.
    Editor().SetLines(TLines(200, std::string(200, 'x')));
    Painted();  // the horizontal range follows the lines painted
    QCoreApplication::processEvents();
    for (QScrollBar* bar : {Editor().verticalScrollBar(), Editor().horizontalScrollBar()}) {
      QVERIFY(bar->maximum() > bar->minimum());
      // The option is filled by hand because QScrollBar::initStyleOption is protected; the style
      // needs it to tell where the arrow buttons lie.
      QStyleOptionSlider option;
      option.initFrom(bar);
      option.orientation = bar->orientation();
      option.minimum = bar->minimum();
      option.maximum = bar->maximum();
      const QRect sub = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSubLine, bar);
      const QRect add = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarAddLine, bar);
      // Inside the arrows' buttons only: their edges touch the slider when it is at an end.
      auto arrows = [&](int value) {
        bar->setValue(value);
        const QImage image = bar->grab().toImage();
        return std::pair{image.copy(sub.adjusted(2, 2, -2, -2)),
                         image.copy(add.adjusted(2, 2, -2, -2))};
      };
      const auto [subAtStart, addAtStart] = arrows(bar->minimum());
      // Halfway both arrows can still scroll, so this pair is the enabled look the two ends are
      // compared with.
      const auto [subInside, addInside] = arrows((bar->minimum() + bar->maximum()) / 2);
      const auto [subAtEnd, addAtEnd] = arrows(bar->maximum());
      // At the minimum just the arrow back may differ from the enabled look, at the maximum just
      // the arrow forward; the other must match pixel for pixel.
      QVERIFY(subAtStart != subInside);
      QVERIFY(addAtStart == addInside);
      QVERIFY(addAtEnd != addInside);
      QVERIFY(subAtEnd == subInside);
    }
  }
};

// Supplies main() with the QApplication that widgets need. The .moc include below it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TWorksheetEditorTest)
#include "worksheet_editor_test.moc"
