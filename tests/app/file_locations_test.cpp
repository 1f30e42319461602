// SPDX-License-Identifier: MIT
// Where the worksheet and predefinitions live, for writable and read-only program folders.
#include "app/file_locations.h"

#include <QTest>

using tallybook::ReplaceExtension;
using tallybook::ResolveFileLocations;

// Checks how a program path yields the names of its companion files and which folder they land in.
// Both tests take their cases from the matching _data slot. ResolveFileLocations is handed the
// folder state as two flags, so made-up paths will do and no files have to be set up.
class TFileLocationsTest : public QObject {
  Q_OBJECT

 private slots:
  void replaceExtension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/opt/tb/tallybook"
                           << "/opt/tb/tallybook.txt";
    QTest::newRow("extension") << "/opt/tb/tallybook.bin"
                               << "/opt/tb/tallybook.txt";
    QTest::newRow("last dot only") << "/opt/tb/tally.book.bin"
                                   << "/opt/tb/tally.book.txt";
    // The only dot belongs to the folder, so the extension is appended; cutting at the last dot of
    // the whole path would give "/opt/t.txt".
    QTest::newRow("dot in folder") << "/opt/t.b/tallybook"
                                   << "/opt/t.b/tallybook.txt";
    // A closing dot counts as an empty extension and is replaced, so no double dot appears.
    QTest::newRow("trailing dot") << "/opt/tallybook."
                                  << "/opt/tallybook.txt";
  }
  void replaceExtension() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceExtension(path, QStringLiteral(".txt")), expected);
  }

  void resolve_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("defBeside");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("def");
    QTest::newRow("writable folder") << true << false << "/opt/tb/tallybook.txt"
                                     << "/opt/tb/tallybook.def";
    QTest::newRow("writable, def beside") << true << true << "/opt/tb/tallybook.txt"
                                          << "/opt/tb/tallybook.def";
    // The two files part ways here: the worksheet needs a writable place and moves to the data
    // folder, while the predefinitions already beside the program are still used from there.
    QTest::newRow("read-only, def beside")
        << false << true << "/home/u/.local/share/tallybook/tallybook.txt"
        << "/opt/tb/tallybook.def";
    QTest::newRow("read-only, no def beside")
        << false << false << "/home/u/.local/share/tallybook/tallybook.txt"
        << "/home/u/.local/share/tallybook/tallybook.def";
  }
  void resolve() {
    QFETCH(bool, writable);
    QFETCH(bool, defBeside);
    QFETCH(QString, text);
    QFETCH(QString, def);
    const auto locations =
        ResolveFileLocations(QStringLiteral("/opt/tb/tallybook"),
                             QStringLiteral("/home/u/.local/share/tallybook"), writable, defBeside);
    QCOMPARE(locations.TextFileName, text);
    QCOMPARE(locations.DefFileName, def);
    // The recovery folder is the data folder in every row, even when the program's own folder is
    // writable.
    QCOMPARE(locations.RecoveryFolder, QStringLiteral("/home/u/.local/share/tallybook"));
  }
};

QTEST_GUILESS_MAIN(TFileLocationsTest)
#include "file_locations_test.moc"
