// SPDX-License-Identifier: MIT
// The search over lines without a window: where it starts, what it skips, what it reports.
#include "app/window/worksheet_search.h"

#include <QTest>
#include <string>
#include <vector>

using tallybook::TSearchMatch;
using tallybook::TWorksheetSearch;
using TLines = std::vector<std::string>;
// Calls the search with a pattern, a caret and a function that returns a line by its number, so a
// vector of strings can stand in for the editor. The table covers what is found; two further tests
// cover a pattern that does not compile and how many lines are read. An expected match is its
// line, its first byte and the byte after its last. The declarations here let the lines and the
// optional matches travel through the test's columns.
Q_DECLARE_METATYPE(TLines)
Q_DECLARE_METATYPE(std::optional<TSearchMatch>)

class TWorksheetSearchTest : public QObject {
  Q_OBJECT

 private slots:
  void find_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretByte");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<TSearchMatch>>("match");
    const TLines abc{"x=1", "ab=2", "AB=3"};
    QTest::newRow("on a later line")
        << abc << 0 << 0 << "ab" << std::optional(TSearchMatch{1, 0, 2});
    QTest::newRow("case-insensitive, after the caret")
        << abc << 1 << 1 << "ab" << std::optional(TSearchMatch{2, 0, 2});
    // A match that starts exactly at the caret counts, as long as it is not empty.
    QTest::newRow("at the caret itself")
        << abc << 1 << 0 << "ab" << std::optional(TSearchMatch{1, 0, 2});
    QTest::newRow("nothing before the caret is looked at")
        << abc << 2 << 1 << "ab" << std::optional<TSearchMatch>();
    QTest::newRow("^ is the line's start")
        << abc << 0 << 1 << "^a" << std::optional(TSearchMatch{1, 0, 1});
    QTest::newRow("$ is the line's end")
        << abc << 0 << 0 << "2$" << std::optional(TSearchMatch{1, 3, 4});
    // "あ" is 3 bytes: the match's bytes count from the line's start.
    QTest::newRow("bytes of a wide character")
        << TLines{"あx=1"} << 0 << 0 << "x" << std::optional(TSearchMatch{0, 3, 4});
    // The first "x" is byte 3 and the caret is at 4; the second "あ" fills bytes 4 to 6, so the
    // next "x" is byte 7.
    QTest::newRow("from a caret after a wide character")
        << TLines{"あxあx"} << 0 << 4 << "x" << std::optional(TSearchMatch{0, 7, 8});
    // An empty match at the caret moves one character on, a whole UTF-16 pair for "😀".
    QTest::newRow("an empty match at the caret moves on")
        << TLines{"ab"} << 0 << 0 << "b?" << std::optional(TSearchMatch{0, 1, 2});
    // "😀" is two UTF-16 units and four bytes of UTF-8: one step passes both units, and "a" is
    // found at byte 4.
    QTest::newRow("past a pair")
        << TLines{"\xF0\x9F\x98\x80" "a"} << 0 << 0 << "a?" << std::optional(TSearchMatch{0, 4, 5});
    // No character is left to step over at byte 2 of "ab". On the next line an empty match at byte
    // 0 counts, since the caret is not there.
    QTest::newRow("an empty match at a line's end goes to the next line")
        << TLines{"ab", "c"} << 0 << 2 << "x?" << std::optional(TSearchMatch{1, 0, 0});
    // An empty pattern would match everywhere; it gives neither a match nor an error.
    QTest::newRow("an empty text finds nothing")
        << abc << 0 << 0 << "" << std::optional<TSearchMatch>();
  }
  void find() {
    QFETCH(TLines, lines);
    QFETCH(int, caretLine);
    QFETCH(int, caretByte);
    QFETCH(QString, text);
    QFETCH(std::optional<TSearchMatch>, match);
    // at() throws for a line outside the vector, so a search that runs past either end does not go
    // unnoticed.
    const TWorksheetSearch::TResult result =
        TWorksheetSearch::Find(text, static_cast<int>(lines.size()), caretLine, caretByte,
                               [&](int line) { return lines.at(static_cast<std::size_t>(line)); });
    QVERIFY(result.Error.isEmpty());
    // Compared first, because a failed QCOMPARE leaves the function: below, both sides hold a
    // match or neither does.
    QCOMPARE(result.Match.has_value(), match.has_value());
    if (match) QCOMPARE(*result.Match, *match);
  }

  void badPatternReportsItsError() {
    // The line holds the very text of the pattern, so finding no match also shows that a bad
    // pattern is not searched for literally.
    const TLines lines{"(a"};
    const auto result = TWorksheetSearch::Find(QStringLiteral("(a"), 1, 0, 0,
                                               [&](int line) { return lines.at(line); });
    QVERIFY(!result.Match);
    QVERIFY(!result.Error.isEmpty());
  }

  // A match near the caret reads no line after it.
  void stopsAtTheFirstMatch() {
    const TLines lines{"a", "a", "a"};
    int read = 0;
    // Every line would match, so a count above 1 would mean reading ahead.
    const auto result = TWorksheetSearch::Find(QStringLiteral("a"), 3, 0, 0, [&](int line) {
      ++read;
      return lines.at(static_cast<std::size_t>(line));
    });
    QVERIFY(result.Match);
    QCOMPARE(read, 1);
  }
};

QTEST_GUILESS_MAIN(TWorksheetSearchTest)
#include "worksheet_search_test.moc"
