// SPDX-License-Identifier: MIT
// The notebook's arguments: options anywhere, "--", the launchers' start argument, the toolkit's
// options left over as unknown ones.
#include "app/session/command_line.h"

#include <QTest>

// Runs ParseCommandLine over a table of argument lists and compares what it sorts them into.
// parse_data lays out one row per case, the arguments first and then the four expected results; Qt
// Test calls parse once per row, and QFETCH picks the columns up by name. The rows share no state,
// so a case can be added or moved freely as long as its values follow the column order.
class TCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("unknown");
    const QStringList none;
    QTest::newRow("nothing") << none << false << false << none << none;
    QTest::newRow("one file") << QStringList{"sums.txt"} << false << false
                              << QStringList{"sums.txt"} << none;
    // Files keep their order and their repeats, and a leading slash alone does not make an
    // argument an option.
    QTest::newRow("a selection in order")
        << QStringList{"/b.txt", "a.txt", "/b.txt"} << false << false
        << QStringList{"/b.txt", "a.txt", "/b.txt"} << none;
    QTest::newRow("--help among files")
        << QStringList{"a.txt", "--help"} << true << false << QStringList{"a.txt"} << none;
    QTest::newRow("-h") << QStringList{"-h"} << true << false << none << none;
    QTest::newRow("--version") << QStringList{"--version"} << false << true << none << none;
    // Unknown options are collected in order while the files among them still count. "--help=1" is
    // not "--help", so Help stays false.
    QTest::newRow("unknown options")
        << QStringList{"--bogus", "a.txt", "-x", "--help=1"} << false << false
        << QStringList{"a.txt"} << QStringList{"--bogus", "-x", "--help=1"};
    // Before the toolkit takes its options, "-style fusion" is an option and a file.
    QTest::newRow("toolkit option") << QStringList{"-style", "fusion", "--version"} << false << true
                                    << QStringList{"fusion"} << QStringList{"-style"};
    // Only the first "--" is a separator; the second comes after it and is therefore a file, as
    // "--help" is.
    QTest::newRow("files after --") << QStringList{"--", "--help", "-x.txt", "--"} << false << false
                                    << QStringList{"--help", "-x.txt", "--"} << none;
    QTest::newRow("- is a file") << QStringList{"-"} << false << false << QStringList{"-"} << none;
    // The launcher's argument vanishes: it is neither a file nor an unknown option.
    QTest::newRow("launcher's start argument")
        << QStringList{"/starup"} << false << false << none << none;
    QTest::newRow("/starup after --")
        << QStringList{"--", "/starup"} << false << false << QStringList{"/starup"} << none;
    // The launcher's argument matches only as a whole word with its slash.
    QTest::newRow("a file named like it") << QStringList{"/starup.txt", "starup"} << false << false
                                          << QStringList{"/starup.txt", "starup"} << none;
  }
  void parse() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QStringList, files);
    QFETCH(QStringList, unknown);
    const tallybook::TCommandLine command = tallybook::ParseCommandLine(arguments);
    QCOMPARE(command.Help, help);
    QCOMPARE(command.Version, version);
    QCOMPARE(command.Files, files);
    QCOMPARE(command.Unknown, unknown);
  }
};

QTEST_GUILESS_MAIN(TCommandLineTest)
#include "command_line_test.moc"
