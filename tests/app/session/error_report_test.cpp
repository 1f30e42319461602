// SPDX-License-Identifier: MIT
// The full-stop rule of the default error report, its replaceable hook and its box.
#include "app/session/error_report.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

// Checks how an error message becomes the text a user sees, and the two ways it is delivered.
// WithFullStop is tested alone by a table; the hook test sends a message through ShowErrorReport
// and catches it in a list; the box test builds the dialog with MakeErrorBox and looks at its
// text, parent and window flags. The hook is shared by the whole process, so a test that sets one
// must put the previous one back.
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
    // The stop added is the ASCII one, after Japanese text too.
    QTest::newRow("japanese") << QString::fromUtf8("保存しました")
                              << QString::fromUtf8("保存しました.");
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    // The last character's place in the character order decides: comma (0x2C) and blank (0x20) lie
    // before the full stop (0x2E) and get none, while slash (0x2F) lies after it and does.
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
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave a
    // hook that refers to the dead list.
    tallybook::SetErrorReportHook(previous);
    QCOMPARE(seen, QStringList{QStringLiteral("Floating point overflow.")});
  }

  // The box belongs to the window it reports for and offers no minimise or maximise button.
  void boxIsAFixedDialogOverTheActiveWindow() {
    QWidget window;
    window.show();
    // The box is expected to take the active window as its parent, so the window must be active
    // before the box is made.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto box = tallybook::MakeErrorBox(QStringLiteral("Disk full"));
    QCOMPARE(box->text(), QStringLiteral("Disk full."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->parentWidget(), &window);
    const Qt::WindowFlags flags = box->windowFlags();
    // CustomizeWindowHint switches off the default title bar hints, so the close button has to be
    // asked for by its own flag.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    box->show();
    // Equal minimum and maximum sizes mean the user cannot resize the box; they are compared after
    // show, when QMessageBox has settled its size.
    QCOMPARE(box->minimumSize(), box->maximumSize());
  }
};

QTEST_MAIN(TErrorReportTest)
#include "error_report_test.moc"
