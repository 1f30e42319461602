// SPDX-License-Identifier: MIT
// Line facts: the unread stretch of an answered line, and what a calculated line leaves behind.
#include "app/notes/line_facts.h"

#include <QTest>
#include <string>

using tallybook::TByteRun;

namespace {

// Checks two steps that follow a line's calculation, each with a table of rows. The first takes an
// answered line and the text the evaluator left, and finds where that text lies in the question,
// before this mark. The second calculates a line with a recorder attached and captures whether it
// was calculated, what was left and what it wrote. Offsets and lengths count UTF-8 bytes, not
// characters.
const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ "

}  // namespace

class TLineFactsTest : public QObject {
  Q_OBJECT

 private slots:
  void unreadRun_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // Takes the line as std::string so that rows can join kMark to it, and stores bytes because
    // the offsets count them.
    auto row = [](const char* title, const std::string& line, const char* rest, int start,
                  int length) {
      QTest::newRow(title) << QByteArray::fromStdString(line) << QByteArray(rest) << start
                           << length;
    };
    // The question has 9 bytes and the rest 2, so the run starts at 9 - 2 = 7.
    row("comma", "1.5 + 2,5" + kMark + "3.5", ",5", 7, 2);
    row("a wide character", "3.2\xE4\xB8\x87" + kMark + "3.2", "\xE4\xB8\x87", 3, 3);
    row("all read", "1+2" + kMark + "3", "", 0, 0);
    row("a comment is never marked", "1+2 ; note" + kMark + "3", "; note", 0, 0);
    // The rest starts at byte 1 and is cut at the semicolon; the space and the wide blank before
    // it go too, leaving ",5".
    row("up to the comment, blanks left out", "2,5 \xE3\x80\x80; c" + kMark + "2",
        ",5 \xE3\x80\x80; c", 1, 2);
    row("no answer on the line", "2,5", ",5", 0, 0);
    row("a rest that is no end of the question", "2,5" + kMark + "2", ",6", 0, 0);
    // Two bytes cannot end a question of one; the result is an empty run, not a start of -1.
    row("a rest longer than the question", "5" + kMark + "5", "55", 0, 0);
  }
  void unreadRun() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rest);
    QFETCH(int, start);
    QFETCH(int, length);
    const TByteRun run = tallybook::UnreadRun(line.toStdString(), rest.toStdString());
    QCOMPARE(run.Length, length);
    // An empty run's start carries no meaning, so it is left unchecked.
    if (length > 0) QCOMPARE(run.Start, start);
  }

  void capturedFacts_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("written");
    // An assignment is recorded with its value, 42, not with the expression that gave it.
    QTest::newRow("assignment") << "x = 6*7" << true << ""
                                << "x=42";
    QTest::newRow("definition") << "f(a, b)=a*b" << true << ""
                                << "f(a,b)=a*b";
    QTest::newRow("an expression keeps nothing of @, which marks no line") << "2,5" << true << ",5"
                                                                           << "";
    QTest::newRow("failure writes nothing") << "q+1" << true << "+1"
                                            << "";
    QTest::newRow("a comment leaves nothing unread") << "1+2 \xE3\x80\x80; note" << true << ""
                                                     << "";
    // The rest still holds the comment here; cutting it off is left to UnreadRun.
    QTest::newRow("text before a comment is unread") << "2,5 ; note" << true << ",5 ; note"
                                                     << "";
    QTest::newRow("comment") << "; x=1" << false << ""
                             << "";
  }
  void capturedFacts() {
    QFETCH(QString, line);
    QFETCH(bool, calculated);
    QFETCH(QString, rest);
    QFETCH(QString, written);
    // A new evaluator for each row keeps one row's names from reaching the next.
    tallybook::TEvaluator evaluator;
    tallybook::TLineCalculator calc(evaluator);
    tallybook::TNameRecorder recorder;
    // Must come before CalcLine, or the recorder would miss what the line writes.
    evaluator.SetRecorder(&recorder);
    calc.CalcLine(line.toStdString());
    const tallybook::TLineFacts facts = tallybook::CaptureLineFacts(calc, evaluator, recorder);
    QCOMPARE(facts.Calculated, calculated);
    QCOMPARE(QString::fromStdString(facts.Rest), rest);
    QCOMPARE(QString::fromStdString(facts.Written), written);
  }
};

QTEST_APPLESS_MAIN(TLineFactsTest)
#include "line_facts_test.moc"
