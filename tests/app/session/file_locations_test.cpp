// SPDX-License-Identifier: MIT
// Where the worksheet and predefinitions live, for writable and read-only program folders.
#include "app/session/file_locations.h"

#include <QTest>

using tallybook::ReplaceExtension;
using tallybook::ResolveFileLocations;

// Checks the rules that turn paths and a few facts about the program's folder into the places of
// the worksheet, the predefinitions and the recovery copies, and into the name shown in a caption.
// The functions get everything as arguments, among them whether the folder is writable and what
// lies in it, so the made-up paths need not exist. Four tables each feed the test slot of the same
// name. ResolveFileLocations gives the defaults, and WorksheetLocations starts from such defaults
// when a file is given.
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
    // Only what follows the last dot is replaced: "tally.book.bin" keeps "tally.book".
    QTest::newRow("last dot only") << "/opt/tb/tally.book.bin"
                                   << "/opt/tb/tally.book.txt";
    // A dot in a folder's name does not start an extension, so the new one is appended to the file
    // name.
    QTest::newRow("dot in folder") << "/opt/t.b/tallybook"
                                   << "/opt/t.b/tallybook.txt";
    // A trailing dot counts as an empty extension and is replaced, which avoids "tallybook..txt".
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
    QTest::addColumn<bool>("textBeside");
    QTest::addColumn<bool>("defBeside");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("def");
    QTest::addColumn<bool>("portable");
    const QString besideText = "/opt/tb/tallybook.txt", besideDef = "/opt/tb/tallybook.def";
    const QString dataText = "/home/u/.local/share/tallybook/tallybook.txt";
    const QString dataDef = "/home/u/.local/share/tallybook/tallybook.def";
    // A build folder or an installed /usr/bin: writable or not, nothing there, nothing put there.
    QTest::newRow("writable, empty") << true << false << false << dataText << dataDef << false;
    QTest::newRow("read-only, empty") << false << false << false << dataText << dataDef << false;
    // One of the two files beside a writable program makes it portable, and then both names point
    // there, even the one that does not exist yet.
    QTest::newRow("portable by its worksheet")
        << true << true << false << besideText << besideDef << true;
    QTest::newRow("portable by its definitions")
        << true << false << true << besideText << besideDef << true;
    QTest::newRow("portable with both") << true << true << true << besideText << besideDef << true;
    // Definitions beside a read-only program are still used, since they only need reading there,
    // but the worksheet goes to the data folder and the result is not portable.
    QTest::newRow("read-only, def beside")
        << false << false << true << dataText << besideDef << false;
    // A worksheet beside a read-only program is passed over for the one in the data folder.
    QTest::newRow("read-only, worksheet beside")
        << false << true << false << dataText << dataDef << false;
  }
  void resolve() {
    QFETCH(bool, writable);
    QFETCH(bool, textBeside);
    QFETCH(bool, defBeside);
    QFETCH(QString, text);
    QFETCH(QString, def);
    QFETCH(bool, portable);
    const auto locations = ResolveFileLocations(QStringLiteral("/opt/tb/tallybook"),
                                                QStringLiteral("/home/u/.local/share/tallybook"),
                                                writable, textBeside, defBeside);
    QCOMPARE(locations.TextFileName, text);
    QCOMPARE(locations.DefFileName, def);
    // The recovery folder is the data folder in every row, for a portable program as well.
    QCOMPARE(locations.RecoveryFolder, QStringLiteral("/home/u/.local/share/tallybook"));
    QCOMPARE(locations.Portable, portable);
  }

  void worksheetLocations_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("worksheet");
    QTest::addColumn<bool>("named");
    QTest::newRow("relative") << "sums.txt"
                              << "/w/a/sums.txt" << true;
    // Joined to the working folder this is "/w/a/../b/./sums.txt", which cleans up to
    // "/w/b/sums.txt".
    QTest::newRow("up a folder") << "../b/./sums.txt"
                                 << "/w/b/sums.txt" << true;
    QTest::newRow("absolute") << "/tmp//x.txt"
                              << "/tmp/x.txt" << true;
    // The name is taken as given; no ".txt" is added.
    QTest::newRow("no extension kept") << "notes"
                                       << "/w/a/notes" << true;
    QTest::newRow("the default by its path") << "/d/tallybook.txt"
                                             << "/d/tallybook.txt" << false;
    // Two steps up from "/w/a" reach the root, then "d/x/.." leaves "/d". The path is compared
    // with the default after cleaning, so Named is false here too.
    QTest::newRow("the default by a way round") << "../../d/x/../tallybook.txt"
                                                << "/d/tallybook.txt" << false;
  }
  void worksheetLocations() {
    QFETCH(QString, file);
    QFETCH(QString, worksheet);
    QFETCH(bool, named);
    // Portable is true here so that a result which merely left it false would fail.
    const tallybook::TFileLocations defaults{"/d/tallybook.txt", "/d/tallybook.def", "/d", true};
    const auto locations = tallybook::WorksheetLocations(defaults, file, QStringLiteral("/w/a"));
    QCOMPARE(locations.TextFileName, worksheet);
    QCOMPARE(locations.Named, named);
    // Every worksheet runs the same predefinitions and leaves copies in the same folder.
    QCOMPARE(locations.DefFileName, defaults.DefFileName);
    QCOMPARE(locations.RecoveryFolder, defaults.RecoveryFolder);
    QCOMPARE(locations.Portable, defaults.Portable);
  }

  void worksheetCaptionName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    // The folder follows the name in brackets, with the home part of it shortened to "~".
    QTest::newRow("under home") << "/home/u/notes/sums.txt"
                                << "/home/u"
                                << "sums.txt (~/notes)";
    // A slash at the end of the home path makes no difference.
    QTest::newRow("in home") << "/home/u/sums.txt"
                             << "/home/u/"
                             << "sums.txt (~)";
    // "/home/u" is also the beginning of "/home/u2", so the match must end at a folder boundary.
    QTest::newRow("another user's home") << "/home/u2/sums.txt"
                                         << "/home/u"
                                         << "sums.txt (/home/u2)";
    QTest::newRow("outside home") << "/tmp/sums.txt"
                                  << "/home/u"
                                  << "sums.txt (/tmp)";
    // Each absolute path lies under "/", so a home of "/" shortens nothing.
    QTest::newRow("root's home is /") << "/srv/sums.txt"
                                      << "/"
                                      << "sums.txt (/srv)";
    // The folder of a file at the top is shown as "/", not as empty brackets.
    QTest::newRow("at the top") << "/sums.txt"
                                << "/home/u"
                                << "sums.txt (/)";
  }
  void worksheetCaptionName() {
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(tallybook::WorksheetCaptionName(path, home), expected);
  }
};

QTEST_GUILESS_MAIN(TFileLocationsTest)
#include "file_locations_test.moc"
