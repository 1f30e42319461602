// SPDX-License-Identifier: MIT
// Theme colours: the classic light look kept exactly, dark palettes readable, and the editor and
// the window following a palette change while they run.
#include "app/editor/theme.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/unread_marks.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

using tallybook::ContrastRatio;
using tallybook::TThemeColors;
using tallybook::TWorksheetLexer;

namespace {

// Starts from Fusion's standard palette, whatever style the program runs with, and overrides six
// roles in all three groups. Roles not set here, such as Highlight, keep Fusion's values. The
// factory hands over ownership of the style, hence the unique_ptr; the palette is a value and
// outlives it.
QPalette DarkPalette(const QColor& base, const QColor& text, const QColor& window) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette palette = fusion->standardPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, base);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Button, window);
    palette.setColor(group, QPalette::ButtonText, text);
  }
  return palette;
}

// A palette by its roles as a colour-scheme file gives them, the same in every group.
QPalette CustomPalette(const QColor& text, const QColor& base, const QColor& window,
                       const QColor& highlight, const QColor& highlightedText) {
  // DarkPalette takes the base before the text, the reverse of the order here. It only sets the
  // colours it is given, so it serves light palettes as well.
  QPalette palette = DarkPalette(base, text, window);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Highlight, highlight);
    palette.setColor(group, QPalette::HighlightedText, highlightedText);
  }
  return palette;
}

// The palettes every colour is checked under: the default light one, a dark one and two of
// users' own, one of them light with a selection as pale as its paper.
void AddPalettes() {
  QTest::addColumn<QPalette>("palette");
  // Read when the data function runs. By then cleanup() has put the starting palette back, so this
  // row does not pick up a dark one from an earlier test.
  QTest::newRow("light") << QApplication::palette();
  QTest::newRow("dark") << CustomPalette(QColor(0xff, 0xff, 0xff), QColor(0x2a, 0x2a, 0x2a),
                                         QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x82, 0xda),
                                         QColor(0xff, 0xff, 0xff));
  QTest::newRow("qt6ct darker") << CustomPalette(QColor(0xff, 0xff, 0xff), QColor(0x3d, 0x3d, 0x3d),
                                                 QColor(0x22, 0x20, 0x20), QColor(0x12, 0x60, 0x8a),
                                                 QColor(0xf9, 0xf9, 0xf9));
  // The highlight is barely darker than the base, far short of 3:1, so a theme that passed the
  // palette's own highlight through as the selection would fail on this row.
  QTest::newRow("sand") << CustomPalette(QColor(0x5c, 0x4b, 0x37), QColor(0xfd, 0xf6, 0xe3),
                                         QColor(0xe8, 0xdc, 0xc0), QColor(0xf6, 0xee, 0xd0),
                                         QColor(0x70, 0x60, 0x50));
}

// Asks Scintilla for the colour in force rather than the lexer for the one it would set, so a
// theme that never reached the editor shows up.
QColor StyleColor(tallybook::TWorksheetEditor& editor, int style) {
  const long bgr = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
  // Scintilla packs colours as 0xBBGGRR with red in the low byte: 0xFF0000 comes out as QColor(0,
  // 0, 255), blue.
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// The background counterpart of StyleColor, with the same byte order.
QColor StylePaper(tallybook::TWorksheetEditor& editor, int style) {
  const long bgr = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style);
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// The hints beside the text are readable where they are drawn: the preview and the unread
// underline on the paper and the caret line, the stale mark on the gutter.
void CheckHints(const TThemeColors& c) {
  // A failed QVERIFY2 returns from this helper only. The test is marked failed, but its caller
  // carries on after the call.
  for (const QColor& ground : {c.Paper, c.CaretLine}) {
    for (const QColor& ink : {c.Preview, c.PreviewFailure, c.Unread}) {
      QVERIFY2(ContrastRatio(ink, ground) >= tallybook::kHintContrast,
               qPrintable(ink.name() + " on " + ground.name()));
    }
  }
  QVERIFY(ContrastRatio(c.Stale, c.Margin) >= tallybook::kHintContrast);
  // A preview must also stay fainter than the worksheet's own text, so raising its contrast has an
  // upper limit too.
  QVERIFY(ContrastRatio(c.Preview, c.Paper) < ContrastRatio(c.Text, c.Paper));
}

}  // namespace

// Checks the theme at three levels: the contrast arithmetic, the colours ThemeColors derives from
// a palette, and what the editor and panes really show. The first two work on palette values
// alone, while the window tests change the application's palette and read styles or pixels back.
// Those changes are global, so the starting palette is saved once and restored after every test.
// Expected colours for the window come from calling ThemeColors on the same palette, which leaves
// the judgement of the colours themselves to the other tests.
class TThemeTest : public QObject {
  Q_OBJECT

 private:
  // The application's palette before any test has changed it. It is both the light sample under
  // test and the value cleanup() restores.
  QPalette light_;

 private slots:
  void initTestCase() { light_ = QApplication::palette(); }
  // Qt Test calls this after every data row, also when a check failed and the test returned early,
  // so no palette leaks into the next one.
  void cleanup() { QApplication::setPalette(light_); }

  void contrastRatio() {
    // Ratios are compared as whole hundredths to keep rounding out of it: black on white is 1.05 /
    // 0.05 = 21, so 2100.
    QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white) * 100), 2100);
    QCOMPARE(ContrastRatio(Qt::red, Qt::red), 1.0);
    // This grey gives about 4.54:1 on white, just over the 4.5 that the tests below ask of text.
    QCOMPARE(qRound(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) * 100), 454);
    // The order of the two colours must not matter, since callers pass ink and ground without
    // knowing which is lighter.
    QCOMPARE(ContrastRatio(Qt::white, Qt::black), ContrastRatio(Qt::black, Qt::white));
  }

  void lightPaletteKeepsTheClassicColours() {
    // The test needs to start under a light default palette; the exact colours below hold for that
    // one alone.
    QVERIFY(!tallybook::IsDarkPalette(light_));
    const TThemeColors c = tallybook::ThemeColors(light_);
    QCOMPARE(c.Paper, QColor(Qt::white));
    QCOMPARE(c.Text, QColor(Qt::black));
    QCOMPARE(c.CaretLine, QColor(Qt::yellow));
    QCOMPARE(c.Comment, QColor(0, 128, 0));
    QCOMPARE(c.Keyword, QColor(0, 0, 255));
    QCOMPARE(c.InfoPaper, QColor(Qt::white));
    QCOMPARE(c.Navy, QColor(0, 0, 128));
    QCOMPARE(c.Maroon, QColor(128, 0, 0));
    QCOMPARE(c.Teal, QColor(0, 128, 128));
    QCOMPARE(c.Green, QColor(0, 128, 0));
    // The answer is quieter than the text, yet readable on the caret line as well.
    QVERIFY(ContrastRatio(c.Answer, c.Paper) < ContrastRatio(c.Text, c.Paper));
    // The yellow caret line is darker than white paper, so a grey that just passes on the paper
    // can fail here.
    QVERIFY(ContrastRatio(c.Answer, c.CaretLine) >= 4.5);
    CheckHints(c);
  }

  void darkPalettesReadable_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("window");
    QTest::newRow("Fusion dark") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xff, 0xff, 0xff)
                                 << QColor(0x35, 0x35, 0x35);
    QTest::newRow("black") << QColor(Qt::black) << QColor(0xd0, 0xd0, 0xd0) << QColor(Qt::black);
    // A grey base with dim text: the theme lifts the text to a readable contrast.
    QTest::newRow("dim grey") << QColor(0x50, 0x50, 0x50) << QColor(0x90, 0x90, 0x90)
                              << QColor(0x46, 0x46, 0x46);
    QTest::newRow("blue night") << QColor(0x1e, 0x22, 0x33) << QColor(0xc8, 0xcc, 0xd8)
                                << QColor(0x28, 0x2c, 0x3c);
  }
  // Unlike the light test, this one fixes only the paper exactly. The inks may be any colours that
  // meet the ratios, which leaves the theme free to adjust them for each base.
  void darkPalettesReadable() {
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QFETCH(QColor, window);
    const QPalette palette = DarkPalette(base, text, window);
    QVERIFY(tallybook::IsDarkPalette(palette));
    const TThemeColors c = tallybook::ThemeColors(palette);
    QVERIFY(c.Dark);
    // The base is kept even when the text is too dim for it. In the "dim grey" row 0x90 on 0x50 is
    // only about 2.5:1, so it is the text that has to move, not the paper.
    QCOMPARE(c.Paper, base);
    for (const QColor& ground : {c.Paper, c.CaretLine}) {
      for (const QColor& ink : {c.Text, c.Comment, c.Keyword, c.Answer}) {
        QVERIFY2(ContrastRatio(ink, ground) >= 4.5,
                 qPrintable(ink.name() + " on " + ground.name()));
      }
    }
    // Lifting both colours to 4.5:1 must not level them: the answer stays fainter than the text.
    QVERIFY(ContrastRatio(c.Answer, c.Paper) < ContrastRatio(c.Text, c.Paper));
    // The caret line has to differ from the paper, or the current line could not be told apart.
    QVERIFY(c.CaretLine != c.Paper);
    QVERIFY(ContrastRatio(c.MarginText, c.Margin) >= 4.5);
    for (const QColor& ink : {c.InfoText, c.Navy, c.Maroon, c.Teal, c.Green})
      QVERIFY2(ContrastRatio(ink, c.InfoPaper) >= 4.5, qPrintable(ink.name()));
    CheckHints(c);
  }

  // Every text the window colours reads at 4.5:1 on its ground, the marks and the selection
  // stand out at 3:1, whatever the palette.
  void everyColourReadable_data() { AddPalettes(); }
  void everyColourReadable() {
    QFETCH(QPalette, palette);
    const TThemeColors c = tallybook::ThemeColors(palette);
    // Each entry holds an ink, the grounds it is drawn on and the least ratio it must reach on
    // every one of them. A new theme colour is covered once it has an entry here.
    const struct {
      const char* name;
      QColor ink;
      std::vector<QColor> grounds;
      double ratio;
    } pairs[] = {
        {"text", c.Text, {c.Paper, c.CaretLine}, 4.5},
        {"comment", c.Comment, {c.Paper, c.CaretLine}, 4.5},
        {"keyword", c.Keyword, {c.Paper, c.CaretLine}, 4.5},
        {"answer", c.Answer, {c.Paper, c.CaretLine}, 4.5},
        {"preview", c.Preview, {c.Paper, c.CaretLine}, 4.5},
        {"preview failure", c.PreviewFailure, {c.Paper, c.CaretLine}, 4.5},
        {"line numbers", c.MarginText, {c.Margin}, 4.5},
        {"information", c.InfoText, {c.InfoPaper}, 4.5},
        {"navy", c.Navy, {c.InfoPaper}, 4.5},
        {"maroon", c.Maroon, {c.InfoPaper}, 4.5},
        {"teal", c.Teal, {c.InfoPaper}, 4.5},
        {"green", c.Green, {c.InfoPaper}, 4.5},
        {"selected text", c.SelectionText, {c.Selection}, 4.5},
        {"selection", c.Selection, {c.Paper, c.CaretLine}, 3.0},
        {"unread", c.Unread, {c.Paper, c.CaretLine}, 3.0},
        {"stale", c.Stale, {c.Margin}, 3.0},
    };
    for (const auto& pair : pairs) {
      for (const QColor& ground : pair.grounds) {
        QVERIFY2(ContrastRatio(pair.ink, ground) >= pair.ratio,
                 qPrintable(QString("%1 %2 on %3: %4")
                                .arg(pair.name, pair.ink.name(), ground.name())
                                .arg(ContrastRatio(pair.ink, ground))));
      }
    }
    // Panes get their colours through a palette of their own instead of TThemeColors, so they are
    // checked separately. A bare QPlainTextEdit is enough and needs no window.
    QPlainTextEdit pane;
    tallybook::ApplyPaneTheme(pane, palette);
    // Inactive counts as well as Active, since a pane's selection stays on view while another
    // window has the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      const QPalette& own = pane.palette();
      // A pane takes the window's colour as its ground, not the editor's paper, so its text has to
      // be readable on that.
      QCOMPARE(own.color(group, QPalette::Base), palette.color(group, QPalette::Window));
      QVERIFY(ContrastRatio(own.color(group, QPalette::Text), own.color(group, QPalette::Base)) >=
              4.5);
      QVERIFY(ContrastRatio(own.color(group, QPalette::HighlightedText),
                            own.color(group, QPalette::Highlight)) >= 4.5);
      QVERIFY(ContrastRatio(own.color(group, QPalette::Highlight),
                            own.color(group, QPalette::Base)) >= 3.0);
    }
  }

  // A colour moves the least way that reaches the ratio, on a middle grey too, where the way
  // toward black ends short of it.
  void withContrastTakesTheWayThatGetsThere() {
    const QColor grey(0x70, 0x70, 0x70);
    // Confirms the premise: black on this grey reaches only about 4.2:1, while white reaches about
    // 4.9:1. The one way to 4.5 is up.
    QVERIFY(ContrastRatio(Qt::black, grey) < 4.5);
    // The ink starts lighter than the grey at about 1.6:1.
    const QColor lifted = tallybook::WithContrast(QColor(0x90, 0x90, 0x90), {grey}, 4.5);
    QVERIFY(ContrastRatio(lifted, grey) >= 4.5);
    // An ink that already meets the ratio, here about 16:1, must come back unchanged.
    const QColor kept(0x20, 0x20, 0x20);
    QCOMPARE(tallybook::WithContrast(kept, {QColor(Qt::white)}, 4.5), kept);
  }

  // The selection is drawn in the editor, on the caret's line, with the editor's focus and with
  // the search box's, in the colours the theme gives for the palette.
  void selectionIsDrawn_data() { AddPalettes(); }
  void selectionIsDrawn() {
    QFETCH(QPalette, palette);
    // Set before the window is built, so this test covers the colours a window starts with; a
    // change while it runs is tested further down.
    QApplication::setPalette(palette);
    tallybook::TWindowFixture window(QStringLiteral("t.txt"), QStringLiteral("t.def"));
    // Must precede Open(), so that settings looked up under this variable come from the fixture's
    // folder and not from the user's own.
    qputenv("XDG_CONFIG_HOME", window.Path("config").toUtf8());
    tallybook::TMainForm& form = window.Open();
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus only takes effect in an active window, and the loop below depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto& editor = window.Editor();
    editor.setFocus();
    // The first line is 13 bytes long, "1", ten blanks and "+1", and is selected whole. The second
    // is empty, so bare paper can be sampled there.
    editor.SetLines({"1          +1", "", "2"});
    editor.SelectBytes(0, 13);
    const TThemeColors c = tallybook::ThemeColors(palette);
    auto pixel = [&](long position, int line) {
      const long height = editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
      const long x = editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                          editor.LineStartPosition(line) + position);
      const long y = editor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                          editor.LineStartPosition(line) + position);
      const QImage image = editor.viewport()->grab().toImage();
      // Two pixels right of the position and half a line down, clear of the edge where a caret
      // could be drawn.
      return image.pixelColor(static_cast<int>(x) + 2, static_cast<int>(y + height / 2));
    };
    // The search box takes its turn because a selection must look the same when the editor has
    // lost the focus, as it does while searching.
    for (QWidget* focus :
         {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&window.SearchBox())}) {
      focus->setFocus();
      QCoreApplication::processEvents();
      // Byte 5 lies among the blanks, so no glyph covers the sampled pixel.
      const QColor selection = pixel(5, 0);
      const QColor paper = pixel(0, 1);
      QCOMPARE(selection, c.Selection);
      QCOMPARE(paper, c.Paper);
      QVERIFY(ContrastRatio(selection, paper) >= 3.0);
      QVERIFY(ContrastRatio(selection, c.CaretLine) >= 3.0);
    }
  }

  // The running window takes the dark colours and gives them back for the light palette.
  void windowFollowsAPaletteChange() {
    tallybook::TWindowFixture window(QStringLiteral("t.txt"), QStringLiteral("t.def"));
    // The variable outlives the fixture of an earlier test, so it is pointed at this one's folder
    // again.
    qputenv("XDG_CONFIG_HOME", window.Path("config").toUtf8());
    tallybook::TMainForm& form = window.Open();
    auto& editor = window.Editor();
    auto* pane = &window.Pane(tallybook::TPaneFill::Results);
    // Compares what the editor, the results pane and the unread marker hold with the theme of the
    // given palette. It is run before, during and after the change, so one list of checks covers
    // both directions.
    auto check = [&](const QPalette& palette) {
      const TThemeColors c = tallybook::ThemeColors(palette);
      QCOMPARE(StyleColor(editor, TWorksheetLexer::Default), c.Text);
      QCOMPARE(StyleColor(editor, TWorksheetLexer::Comment), c.Comment);
      QCOMPARE(StyleColor(editor, TWorksheetLexer::Keyword), c.Keyword);
      QCOMPARE(StyleColor(editor, TWorksheetLexer::Answer), c.Answer);
      for (int style : {int(TWorksheetLexer::Default), int(TWorksheetLexer::Answer)})
        QCOMPARE(StylePaper(editor, style), c.Paper);
      QCOMPARE(pane->palette().color(QPalette::Base), palette.color(QPalette::Window));
      // The pane shows the palette's own text colour here, as both palettes used in this test are
      // already readable on their window colour.
      QCOMPARE(pane->palette().color(QPalette::Text), palette.color(QPalette::Text));
      // The indicator's number is asked of the marks object, which is found by type and object
      // name; renaming it makes findChild return null.
      const int unread = form.findChild<tallybook::TUnreadMarks*>("UnreadMarks")->Indicator();
      const long bgr = editor.SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, unread);
      QCOMPARE(QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff), c.Unread);
    };
    // Shows that the window starts out right, so a failure later is down to the change.
    check(light_);
    QVERIFY(editor.Lexer().font(TWorksheetLexer::Keyword).bold());
    const QPalette dark =
        DarkPalette(QColor(0x2a, 0x2a, 0x2a), QColor(0xee, 0xee, 0xee), QColor(0x35, 0x35, 0x35));
    QApplication::setPalette(dark);
    // Lets pending events, including any that follow from the palette change, be handled before
    // the colours are read.
    QCoreApplication::processEvents();
    check(dark);
    QApplication::setPalette(light_);
    QCoreApplication::processEvents();
    // Going back has to restore every colour; one adjusted from its dark value instead of derived
    // afresh would differ here.
    check(light_);
  }
};

QTEST_MAIN(TThemeTest)
#include "theme_test.moc"
