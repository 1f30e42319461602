// SPDX-License-Identifier: MIT
// The highlighter's runs: comments, keywords in any letter case, identifiers, numbers, answers
// and bytes; the names found the same way; the pieces it styles them in, and restyling after
// an edit.
#include "app/editor/worksheet_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>
#include <string>
#include <vector>

using tallybook::TWorksheetLexer;
using TRuns = std::vector<TWorksheetLexer::TRun>;
using TSpans = std::vector<TWorksheetLexer::TSpan>;
Q_DECLARE_METATYPE(TRuns)
Q_DECLARE_METATYPE(TSpans)

namespace {
constexpr int D = TWorksheetLexer::Default;
constexpr int C = TWorksheetLexer::Comment;
constexpr int K = TWorksheetLexer::Keyword;
constexpr int A = TWorksheetLexer::Answer;

// An edit of a text: bytes removed at a position, then text inserted there.
struct TEdit {
  QByteArray before;
  int position;
  int removed;
  QByteArray inserted;
};

// The edit on the text editor holds, which is edit.before.
void Apply(QsciScintilla& editor, const TEdit& edit) {
  if (edit.removed > 0) {
    editor.SendScintilla(QsciScintilla::SCI_DELETERANGE, static_cast<unsigned long>(edit.position),
                         static_cast<long>(edit.removed));
  }
  editor.SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(edit.position),
                       edit.inserted.constData());
}

TWorksheetLexer::TRun RunAt(const TRuns& runs, int at) {
  for (const auto& run : runs) {
    if (at < run.Length) return run;
    at -= run.Length;
  }
  return {0, -1};
}
}  // namespace
Q_DECLARE_METATYPE(TEdit)

class TWorksheetLexerTest : public QObject {
  Q_OBJECT

 private slots:
  void runs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TRuns>("expected");
    QTest::newRow("keyword any case") << QByteArray("Sqrt(2)") << TRuns{{4, K}, {3, D}};
    QTest::newRow("user keyword") << QByteArray("2*PI") << TRuns{{2, D}, {2, K}};
    QTest::newRow("digit then name") << QByteArray("2pi") << TRuns{{1, D}, {2, K}};
    QTest::newRow("name with digits") << QByteArray("x2sin") << TRuns{{5, D}};
    QTest::newRow("keyword inside name") << QByteArray("sinx") << TRuns{{4, D}};
    QTest::newRow("underscore name") << QByteArray("_pi") << TRuns{{3, D}};
    QTest::newRow("comment to line end")
        << QByteArray("a ; sin\nsin") << TRuns{{2, D}, {5, C}, {1, D}, {3, K}};
    QTest::newRow("comment at start") << QByteArray(";x") << TRuns{{2, C}};
    // "＝" is three bytes of UTF-8; runs count bytes.
    QTest::newRow("answer to the line end")
        << QByteArray("sin\t\xEF\xBC\x9D 1 e\nsin") << TRuns{{3, K}, {8, A}, {1, D}, {3, K}};
    QTest::newRow("comment ends at the answer")
        << QByteArray(";x\t\xEF\xBC\x9D 2") << TRuns{{2, C}, {6, A}};
    QTest::newRow("tab without the marker") << QByteArray("e\t=e") << TRuns{{1, K}, {2, D}, {1, K}};
    // With a variable e defined, the exponent of a number stays part of the number.
    QTest::newRow("exponent") << QByteArray("1E-5+2.5e3*e") << TRuns{{11, D}, {1, K}};
    QTest::newRow("exponent without digits is a name") << QByteArray("2e") << TRuns{{1, D}, {1, K}};
    QTest::newRow("fraction then exponent") << QByteArray(".5E+2") << TRuns{{5, D}};
    QTest::newRow("empty") << QByteArray() << TRuns{};
  }
  void runs() {
    QFETCH(QByteArray, text);
    QFETCH(TRuns, expected);
    TWorksheetLexer lexer;
    lexer.SetKeywords(
        {QStringLiteral("SIN"), QStringLiteral("SQRT"), QStringLiteral("pi"), QStringLiteral("e")});
    QVERIFY(lexer.Runs(text) == expected);
  }

  // The names hover tips look up: those the highlighting finds, none in comments or answers.
  void nameSpans_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TSpans>("expected");
    QTest::newRow("names and calls") << QByteArray("x*f(y_2)") << TSpans{{0, 1}, {2, 1}, {4, 3}};
    QTest::newRow("number then name") << QByteArray("2pi+1E5") << TSpans{{1, 2}};
    QTest::newRow("comment") << QByteArray("a ; b") << TSpans{{0, 1}};
    QTest::newRow("answer") << QByteArray("a\t\xEF\xBC\x9D b") << TSpans{{0, 1}};
    QTest::newRow("after a wide character") << QByteArray("\xE4\xB8\x87k") << TSpans{{3, 1}};
  }
  void nameSpans() {
    QFETCH(QByteArray, text);
    QFETCH(TSpans, expected);
    QVERIFY(TWorksheetLexer::NameSpans(text) == expected);
  }

  // Lines of ordinary length keep their runs; a long line is cut into pieces of a few whole
  // characters, alternately in a style and its twin, none across a change of style.
  void styledRuns_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("longLines");  // how many of the text's lines are cut into pieces
    const int n = TWorksheetLexer::kLongLine;
    QTest::newRow("short lines") << QByteArray("sin(x)+1 ; c\n12+345*x\t\xEF\xBC\x9D 1") << 0;
    QTest::newRow("just short") << QByteArray(n - 1, '1') << 0;
    QTest::newRow("long sum") << QByteArray(n, '1').replace(0, 3, "sin") << 1;
    QTest::newRow("long line, short line")
        << QByteArray(n, '2') + "+x ; note\t\xEF\xBC\x9D 5\nsin(2)" << 1;
    QTest::newRow("short line, long comment")
        << "sin(2)\n; " + QByteArray(n, 'a') + "\t\xEF\xBC\x9D 5" << 1;
    QTest::newRow("two-byte characters") << QByteArray("\xCF\x80").repeated(n / 2 + 1) << 1;
    QTest::newRow("three-byte characters") << QByteArray("\xE2\x82\xAC+").repeated(n / 4 + 1) << 1;
  }
  void styledRuns() {
    QFETCH(QByteArray, text);
    QFETCH(int, longLines);
    TWorksheetLexer lexer;
    lexer.SetKeywords({QStringLiteral("SIN")});
    const TRuns runs = lexer.Runs(text);
    const TRuns pieces = lexer.StyledRuns(text);
    if (longLines == 0) {
      QVERIFY(pieces == runs);
      return;
    }
    int at = 0;
    int cut = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto& piece = pieces[i];
      QVERIFY(piece.Length > 0);
      // Whole characters: no piece begins on a continuation byte.
      QVERIFY((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
      for (int b = at; b < at + piece.Length; ++b) {
        QCOMPARE(TWorksheetLexer::Look(piece.Style), RunAt(runs, b).Style);
      }
      if (i > 0) QVERIFY(pieces[i - 1].Style != piece.Style);
      if (piece.Length < 30) ++cut;
      at += piece.Length;
    }
    QCOMPARE(at, static_cast<int>(text.size()));
    // Every piece of a long line is short enough for Scintilla's position cache.
    QVERIFY(cut >= static_cast<int>(pieces.size()) - 8);
    QVERIFY(cut >= TWorksheetLexer::kLongLine / (TWorksheetLexer::kPieceBytes + 3));
  }

  // On a long line of one style every piece but the last holds the fewest whole characters
  // that make kPieceBytes bytes: a character of four bytes is never split, ASCII never grows.
  void styledPieceLengths_data() {
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<int>("pieceBytes");
    QTest::newRow("one byte") << QByteArray("1") << 3;
    QTest::newRow("two bytes") << QByteArray("\xCF\x80") << 4;
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << 3;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << 4;
  }
  void styledPieceLengths() {
    QFETCH(QByteArray, character);
    QFETCH(int, pieceBytes);
    const QByteArray text =
        character.repeated(TWorksheetLexer::kLongLine / static_cast<int>(character.size()) + 2);
    TWorksheetLexer lexer;
    QCOMPARE(lexer.Runs(text).size(), std::size_t{1});
    const TRuns pieces = lexer.StyledRuns(text);
    QVERIFY(pieces.size() > 1);
    int at = 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      QCOMPARE(pieces[i].Length, pieceBytes);
      at += pieces[i].Length;
    }
    QVERIFY(pieces.back().Length > 0 && pieces.back().Length <= pieceBytes);
    QCOMPARE(at + pieces.back().Length, static_cast<int>(text.size()));
  }

  // Restyling after an edit starts near it, not at the line start; the styles must come out as
  // those of the whole text styled anew.
  void editRestylesAsTheWholeText_data() {
    QTest::addColumn<TEdit>("edit");
    QTest::newRow("typed at a sum's end") << TEdit{"1+2+3", 5, 0, "+4"};
    QTest::newRow("a name behind an exponent") << TEdit{"v = 1E+5", 8, 0, "e3"};
    QTest::newRow("a name behind a sign at the start") << TEdit{"+5", 2, 0, "e3"};
    QTest::newRow("comment goes on") << TEdit{"a ; note", 8, 0, "s"};
    QTest::newRow("comment begun inside") << TEdit{"a+b+c", 2, 0, ";"};
    QTest::newRow("answer goes on") << TEdit{"x\t\xEF\xBC\x9D 12", 8, 0, "3"};
    QTest::newRow("answer begun") << TEdit{"y = 2", 5, 0, "\t\xEF\xBC\x9D 2"};
    QTest::newRow("second line") << TEdit{"a+b\nc+sin", 9, 0, "h"};
    QTest::newRow("blank removed") << TEdit{"2 e", 1, 1, ""};
    QTest::newRow("operator removed") << TEdit{"pi+1", 2, 1, ""};
    QTest::newRow("long word before the edit") << TEdit{QByteArray(300, '7') + "+1", 302, 0, "e3"};
    const QByteArray sum = QByteArray("12+").repeated(TWorksheetLexer::kLongLine / 3 + 1);
    QTest::newRow("typed at a long line's end") << TEdit{sum, static_cast<int>(sum.size()), 0, "4"};
    QTest::newRow("typed amid a long line") << TEdit{sum, 100, 0, ";"};
    const QByteArray longName = sum + QByteArray(3000, 'x');
    QTest::newRow("typed behind a long name at a long line's end")
        << TEdit{longName, static_cast<int>(longName.size()), 0, "y"};
    const QByteArray exponent = sum + "1E+" + QByteArray(255, '7');
    QTest::newRow("typed behind a long exponent at a long line's end")
        << TEdit{exponent, static_cast<int>(exponent.size()), 0, "e3"};
  }
  void editRestylesAsTheWholeText() {
    QFETCH(TEdit, edit);
    QsciScintilla editor;
    editor.setUtf8(true);
    TWorksheetLexer lexer;
    lexer.SetKeywords(
        {QStringLiteral("SIN"), QStringLiteral("pi"), QStringLiteral("e"), QStringLiteral("e3")});
    editor.setLexer(&lexer);
    const auto colourise = [&editor] {
      editor.SendScintilla(QsciScintilla::SCI_COLOURISE,
                           editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED), -1L);
    };
    editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT,
                         static_cast<unsigned long>(edit.before.size()), edit.before.constData());
    colourise();
    Apply(editor, edit);
    colourise();
    const QByteArray text = editor.text().toUtf8();
    const TRuns expected = lexer.Runs(text);
    for (int at = 0; at < text.size(); ++at) {
      const int style = static_cast<int>(
          editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
      QCOMPARE(TWorksheetLexer::Look(style), RunAt(expected, at).Style);
    }
    editor.setLexer(nullptr);
  }

  // A restyle keeps an old style byte where it looks as the new one; text just put in, in style
  // 0, takes the new styles once its run is longer than a few typed characters.
  void keepLooks_data() {
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("expected");
    const char d = D;
    const char twin = TWorksheetLexer::Twin(D);
    const auto pieces = [&](int length) {
      QByteArray cut(length, d);
      for (int at = 3; at < length; at += 6)
        cut.replace(at, std::min(3, length - at), QByteArray(std::min(3, length - at), twin));
      return cut;
    };
    const int fresh = TWorksheetLexer::kFreshRun;
    QTest::newRow("twin kept") << QByteArray(3, twin) + QByteArray(3, d) << QByteArray(6, d)
                               << QByteArray(3, twin) + QByteArray(3, d);
    QTest::newRow("another look") << QByteArray(2, d) + twin << QByteArray(3, K)
                                  << QByteArray(3, K);
    QTest::newRow("typed run kept")
        << QByteArray(fresh, d) << pieces(fresh) << QByteArray(fresh, d);
    QTest::newRow("longer new text cut")
        << QByteArray(fresh + 1, d) << pieces(fresh + 1) << pieces(fresh + 1);
    QTest::newRow("long run of a twin kept")
        << QByteArray(2 * fresh, twin) << pieces(2 * fresh) << QByteArray(2 * fresh, twin);
  }
  void keepLooks() {
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, expected);
    TWorksheetLexer::KeepLooks(styles.data(), old.constData(), styles.size());
    QCOMPARE(styles, expected);
  }

  // Typing on a long line leaves every other byte's style as it was: Scintilla lays a line out
  // anew whenever one of its style bytes changes.
  void editOnALongLineKeepsTheOtherStyles_data() {
    QTest::addColumn<TEdit>("edit");
    // The last number is a piece in the twin style.
    const QByteArray sum = QByteArray("12+").repeated(TWorksheetLexer::kLongLine / 3 + 2) + "34";
    const int end = static_cast<int>(sum.size());
    QTest::newRow("typed behind a number at the end") << TEdit{sum, end, 0, "x"};
    QTest::newRow("typed at the end, a line below") << TEdit{sum + "\n1", end, 0, "x"};
    QTest::newRow("typed amid the line") << TEdit{sum, 100, 0, "5"};
    QTest::newRow("removed amid the line") << TEdit{sum, 100, 1, ""};
  }
  void editOnALongLineKeepsTheOtherStyles() {
    QFETCH(TEdit, edit);
    QsciScintilla editor;
    editor.setUtf8(true);
    TWorksheetLexer lexer;
    editor.setLexer(&lexer);
    const auto styles = [&editor] {
      const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
      editor.SendScintilla(QsciScintilla::SCI_COLOURISE,
                           editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED), -1L);
      return TWorksheetLexer::StyleBytes(editor, 0, length);
    };
    editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT,
                         static_cast<unsigned long>(edit.before.size()), edit.before.constData());
    const QByteArray before = styles();
    Apply(editor, edit);
    const QByteArray after = styles();
    const int inserted = static_cast<int>(edit.inserted.size());
    QCOMPARE(after.left(edit.position), before.left(edit.position));
    QCOMPARE(after.mid(edit.position + inserted), before.mid(edit.position + edit.removed));
    editor.setLexer(nullptr);
  }

  void commentsGreenKeywordsBoldBlue() {
    TWorksheetLexer lexer;
    QCOMPARE(lexer.defaultColor(TWorksheetLexer::Comment), QColor(0, 128, 0));
    QCOMPARE(lexer.defaultColor(TWorksheetLexer::Keyword), QColor(0, 0, 255));
    QVERIFY(!lexer.defaultFont(TWorksheetLexer::Comment).italic());
    QVERIFY(lexer.defaultFont(TWorksheetLexer::Keyword).bold());
    QVERIFY(!lexer.defaultFont(TWorksheetLexer::Default).bold());
  }
};

QTEST_MAIN(TWorksheetLexerTest)
#include "worksheet_lexer_test.moc"
