// SPDX-License-Identifier: MIT
// The highlighter's runs: comments, keywords in any letter case, identifiers, numbers, answers
// and bytes.
#include "app/worksheet_lexer.h"

#include <QTest>
#include <vector>

using tallybook::TWorksheetLexer;
using TRuns = std::vector<TWorksheetLexer::TRun>;
// Splits short texts into runs and compares them with the expected list, then checks the default
// colours and fonts. A run is a byte count and a style, and the counts in a row add up to the
// length of its text, line breaks included. Neighbouring bytes of one style form a single run.
Q_DECLARE_METATYPE(TRuns)

namespace {
// Short names keep the table readable: {3, D} is three bytes in the default style.
constexpr int D = TWorksheetLexer::Default;
constexpr int C = TWorksheetLexer::Comment;
constexpr int K = TWorksheetLexer::Keyword;
constexpr int A = TWorksheetLexer::Answer;
}  // namespace

class TWorksheetLexerTest : public QObject {
  Q_OBJECT

 private slots:
  void runs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TRuns>("expected");
    // The keyword is given as "SQRT" and the text has "Sqrt". Brackets and digits share the
    // default style, so "(2)" is one run.
    QTest::newRow("keyword any case") << QByteArray("Sqrt(2)") << TRuns{{4, K}, {3, D}};
    QTest::newRow("user keyword") << QByteArray("2*PI") << TRuns{{2, D}, {2, K}};
    QTest::newRow("digit then name") << QByteArray("2pi") << TRuns{{1, D}, {2, K}};
    // Digits after a letter belong to the name, so the "sin" at its end is no keyword.
    QTest::newRow("name with digits") << QByteArray("x2sin") << TRuns{{5, D}};
    QTest::newRow("keyword inside name") << QByteArray("sinx") << TRuns{{4, D}};
    QTest::newRow("underscore name") << QByteArray("_pi") << TRuns{{3, D}};
    // The comment stops before the line break, which is a default run of one byte.
    QTest::newRow("comment to line end")
        << QByteArray("a ; sin\nsin") << TRuns{{2, D}, {5, C}, {1, D}, {3, K}};
    QTest::newRow("comment at start") << QByteArray(";x") << TRuns{{2, C}};
    // "＝" is three bytes of UTF-8; runs count bytes.
    QTest::newRow("answer to the line end")
        << QByteArray("sin\t\xEF\xBC\x9D 1 e\nsin") << TRuns{{3, K}, {8, A}, {1, D}, {3, K}};
    // The tab belongs to the answer: tab, three bytes of marker, space and digit make 6.
    QTest::newRow("comment ends at the answer")
        << QByteArray(";x\t\xEF\xBC\x9D 2") << TRuns{{2, C}, {6, A}};
    // An ASCII "=" after the tab starts no answer, so the "e" behind it is still a keyword.
    QTest::newRow("tab without the marker") << QByteArray("e\t=e") << TRuns{{1, K}, {2, D}, {1, K}};
    // With a variable e defined, the exponent of a number stays part of the number.
    QTest::newRow("exponent") << QByteArray("1E-5+2.5e3*e") << TRuns{{11, D}, {1, K}};
    // Without digits after it the "e" cannot be an exponent, so the number ends at "2".
    QTest::newRow("exponent without digits is a name") << QByteArray("2e") << TRuns{{1, D}, {1, K}};
    QTest::newRow("fraction then exponent") << QByteArray(".5E+2") << TRuns{{5, D}};
    QTest::newRow("empty") << QByteArray() << TRuns{};
  }
  void runs() {
    QFETCH(QByteArray, text);
    QFETCH(TRuns, expected);
    TWorksheetLexer lexer;
    // The keywords come in mixed case, and "e" is among them because it competes with the
    // exponent.
    lexer.SetKeywords(
        {QStringLiteral("SIN"), QStringLiteral("SQRT"), QStringLiteral("pi"), QStringLiteral("e")});
    QVERIFY(lexer.Runs(text) == expected);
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

// Fonts need a GUI application object, so the guiless main would not do.
QTEST_MAIN(TWorksheetLexerTest)
#include "worksheet_lexer_test.moc"
