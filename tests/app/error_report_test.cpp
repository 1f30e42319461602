// SPDX-License-Identifier: MIT
// The full-stop rule of the default error report and its replaceable hook.
#include "app/error_report.h"

#include <QStringList>
#include <QTest>

// Checks which messages gain a full stop, and that a replaced report hook receives the text after
// that rule has been applied. The first test is driven by the rows of fullStop_data; the second
// swaps the global hook for a recorder and puts the old one back.
class TErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  void fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bracket") << QString::fromUtf8("[\"f\" 上書禁止]")
                             << QString::fromUtf8("[\"f\" 上書禁止].");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("japanese") << QString::fromUtf8("保存しました")
                              << QString::fromUtf8("保存しました.");
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    // These rows fix an ordering rule, not a punctuation list: comma and blank have codes below
    // the full stop and stay as they are, while the slash, one code above it, gets a full stop.
    QTest::newRow("comma sorts before") << "a,"
                                        << "a,";
    QTest::newRow("blank sorts before") << "a "
                                        << "a ";
    QTest::newRow("slash sorts after") << "/tmp/"
                                       << "/tmp/.";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(tallybook::WithFullStop(message), shown);
  }

  void hookSeesTheShownMessage() {
    QStringList seen;
    const auto previous =
        tallybook::SetErrorReportHook([&seen](const QString& message) { seen << message; });
    tallybook::ShowErrorReport(QStringLiteral("Floating point overflow"));
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // the hook would keep a reference to the dead list.
    tallybook::SetErrorReportHook(previous);
    QCOMPARE(seen, QStringList{QStringLiteral("Floating point overflow.")});
  }
};

QTEST_GUILESS_MAIN(TErrorReportTest)
#include "error_report_test.moc"
