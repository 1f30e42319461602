// SPDX-License-Identifier: MIT
// The information window, offscreen: texts, hidden labels, sizing, the timer, links, closing.
#include "app/info_form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/error_report.h"

using tallybook::TInfoForm;

namespace {

// Finds the window's labels by object name, then reads their texts or clicks them and checks what
// follows. Addresses the window opens go to a recorder instead of the desktop, and files it writes
// go to a temporary home set up through the environment before the first form exists. Most tests
// build their own form, so they share only that home and the application-wide hooks. The lookup
// gives null for an unknown name, which one test uses to show that a label is absent.
QLabel* Label(const QWidget& form, const char* name) {
  return form.findChild<QLabel*>(QString::fromLatin1(name));
}

// Stands in for the desktop's opener while it lives: keeps every address the window opens.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  // The handler is found by the slot's name at run time, so "Open" must stay a slot with that
  // spelling and take a QUrl.
  TUrlRecorder() {
    for (const char* scheme : kSchemes)
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Hands the schemes back, so that links clicked after this test no longer arrive at a recorder
  // that is gone.
  ~TUrlRecorder() override {
    for (const char* scheme : kSchemes)
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  QStringList Opened;

 public slots:
  // Full encoding keeps escapes such as %20 and %5B in the string, which the expected mailto
  // address is written with.
  void Open(const QUrl& url) { Opened << url.toString(QUrl::FullyEncoded); }

 private:
  // A link with a scheme not listed here would go to the real desktop opener and leave Opened
  // empty.
  static constexpr const char* kSchemes[] = {"https", "mailto", "file"};
};

// The first address is what a click on lblURL must open, the second ends up in lblMail's mailto
// link and the last belongs to Label1.
const tallybook::TInfoSettings kSettings{
    QStringLiteral("https://home.example/tally"), QStringLiteral("me@mail.example"),
    QStringLiteral("(Some One)"), QStringLiteral("https://search.example/?q=Some+One")};

}  // namespace

class TInfoFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Keep the launcher tests inside a temporary home.
    QVERIFY(home_.isValid());
    // The expected paths in the tests below are built from these values: config/autostart,
    // data/applications and Desktop under the temporary home.
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home_.path() + "/Desktop").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
  }

  void linksOpenTheirAddresses() {
    TUrlRecorder recorder;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString fileUri = QStringLiteral("file://");
    const struct {
      const char* label;
      QString url;
    } rows[] = {
        {"lblURL", QStringLiteral("https://home.example/tally")},
        {"Label1", QStringLiteral("https://search.example/?q=Some+One")},
        {"lblMail",
         QStringLiteral("mailto:me@mail.example?subject=from%20%5Binfo_form_test%5D%20user")},
        {"LblOpenFolderIn", fileUri + exeDir + "/"},
        {"LblOpenStartup", fileUri + home_.path() + "/config/autostart"},  // hidden, but wired
        {"LblOpenSendTo", fileUri + home_.path() + "/data/applications"},
    };
    TInfoForm form(nullptr, kSettings);
    form.show();
    for (const auto& row : rows) {
      // Emptied for each row, so the comparison with a one-element list also fails when a click
      // opens two addresses.
      recorder.Opened.clear();
      QTest::mouseClick(Label(form, row.label), Qt::LeftButton);
      QCOMPARE(recorder.Opened, QStringList{row.url});
    }
    recorder.Opened.clear();
    for (const char* plain : {"LblExeVersion", "Label2", "LblPhys"})
      QTest::mouseClick(Label(form, plain), Qt::LeftButton);
    QVERIFY(recorder.Opened.isEmpty());
  }

  void pressDraggedOffALinkIsNoClick() {
    TUrlRecorder recorder;
    TInfoForm form(nullptr, kSettings);
    form.show();
    QLabel* link = Label(form, "lblURL");
    QTest::mousePress(link, Qt::LeftButton);
    // The release lands 5 pixels beyond the right edge at half height. The full click afterwards
    // must open exactly one address, so the abandoned press may neither open a link late nor block
    // the next one.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 5, link->height() / 2));
    QVERIFY(recorder.Opened.isEmpty());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(recorder.Opened.size(), 1);
  }

  void showsVersionDataAndFileName() {
    TInfoForm form;
    QCOMPARE(form.objectName(), QStringLiteral("InfoForm"));
    QVERIFY(form.windowTitle().endsWith(QStringLiteral(" Ver.0.8.9.29 - InfoForm")));
    QCOMPARE(Label(form, "LblExeName")->text(), QStringLiteral("info_form_test"));
    QCOMPARE(Label(form, "LblExeVersion")->text(), QStringLiteral("Ver.0.8.9.29"));
    QVERIFY(!Label(form, "LblFileDescription")->text().isEmpty());
    QVERIFY(!Label(form, "LblEnvironment")->text().isEmpty());
    QVERIFY(!Label(form, "LblThanks")->text().isEmpty());
    QVERIFY(!Label(form, "LblOsVersion")->text().startsWith(QStringLiteral("Microsoft ")));
    QCOMPARE(Label(form, "Label2")->text(), QStringLiteral("System Information"));
    QCOMPARE(Label(form, "Label3")->text(), QStringLiteral("Process Information"));
    QCOMPARE(Label(form, "LblOpenFolderIn")->text(),
             QStringLiteral("Open Folder This Program Installed"));
    QCOMPARE(Label(form, "LblLaunchOnDesktop")->text(),
             QStringLiteral("Create Shortcut on \"Desktop\""));
  }

  void figuresHaveTheirPatterns() {
    TInfoForm form;
    const struct {
      const char* label;
      const char* pattern;
    } rows[] = {
        {"LblPhys", R"(^Free Physical Memory:[\d,.]+ KB; Total:[\d,.]+ KB$)"},
        {"LblPageFile", R"(^Free Paging File:[\d,.]+ KB; Total:[\d,.]+ KB$)"},
        {"LblVirtual", R"(^Free Virtual Memory:[\d,.]+ KB; Total:[\d,.]+ KB$)"},
        {"LblWorkingSetSize", R"(^Memory Usage:[\d,.]+ KB; Peak:[\d,.]+ KB$)"},
        {"LblPageFaultCount", R"(^Page Fault:[\d,.]+$)"},
        {"LblPagefileUsage", R"(^Pagefile Usage:[\d,.]+ KB; Peak:[\d,.]+ KB$)"},
        {"LblPagedPoolUsage", R"(^Paged Pool Usage:[\d,.]+ KB; Peak:[\d,.]+ KB$)"},
        {"LblNonPagedPoolUsage", R"(^NonPaged Pool Usage:[\d,.]+ KB; Peak:[\d,.]+ KB$)"},
        {"LblProcessTime", R"(^Kernel:\d+:\d\d:\d\d; User:\d+:\d\d:\d\d; Process:\d+:\d\d:\d\d$)"},
    };
    for (const auto& row : rows) {
      const QString text = Label(form, row.label)->text();
      QVERIFY2(QRegularExpression(QString::fromLatin1(row.pattern)).match(text).hasMatch(),
               qPrintable(QStringLiteral("%1: %2").arg(row.label, text)));
    }
  }

  void hiddenLabelsStayHiddenAndPanelFitsItsContents() {
    TInfoForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char* name :
         {"LblLaunchOnStartup", "LblOpenStartup", "LblLaunchOnSendTo", "LblOpenSendTo"})
      QVERIFY2(!Label(form, name)->isVisible(), name);
    for (const char* name : {"LblExeName", "lblURL", "Label1", "lblMail", "LblOpenFolderIn",
                             "LblLaunchOnDesktop", "LblOsVersion", "LblProcessTime"})
      QVERIFY2(Label(form, name)->isVisible(), name);

    auto* panel = form.findChild<QWidget*>(QStringLiteral("PnlBack"));
    QCOMPARE(panel->pos(), QPoint(0, 0));
    QCOMPARE(form.size(), panel->size());
    // Both start at the largest int so that the first child shown replaces them; if none were
    // shown, the comparisons with 10 would fail.
    int left = INT_MAX, top = INT_MAX;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
      // Hidden labels keep a geometry of their own, which must not count towards the margins or
      // the fit.
      if (child->isHidden()) continue;
      left = std::min(left, child->x());
      top = std::min(top, child->y());
      QVERIFY2(panel->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    // The outermost contents begin exactly 10 pixels from the panel's left and top edges.
    QCOMPARE(left, 10);
    QCOMPARE(top, 10);
  }

  void timerRefreshesTheFigures() {
    TInfoForm form;
    form.show();
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    const int before = form.StatusUpdates();
    // Waits for two more updates than were counted before, about one second at 500 ms each; the
    // limit of 5 seconds leaves room for a slow machine. Two rather than one shows that the timer
    // repeats.
    QTRY_VERIFY_WITH_TIMEOUT(form.StatusUpdates() >= before + 2, 5000);
    QVERIFY(timer->isActive());
  }

  void anyKeyClosesTheWindow() {
    // A closed form cannot serve for the next key, so each gets a new one. Shift is among them
    // because a modifier pressed alone must close the window too.
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_A, Qt::Key_Escape, Qt::Key_Return}) {
      TInfoForm form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QTest::keyClick(&form, key);
      QVERIFY2(!form.isVisible(), qPrintable(QString::number(key)));
    }
  }

  void showsTheIconAndWhereTheFilesAre() {
    // Set before the forms are built, as the icon label's picture is checked right after
    // construction.
    QApplication::setWindowIcon(tallybook::ApplicationIcon());
    const tallybook::TFileLocations files{QStringLiteral("/data/tallybook.txt"),
                                          QStringLiteral("/opt/tallybook.def"), QString()};
    TInfoForm plain;
    QVERIFY(!Label(plain, "AppIcon")->pixmap().isNull());
    // Without file locations the label does not exist at all, rather than being empty or hidden.
    QVERIFY(!Label(plain, "LblWorksheetFile"));
    TInfoForm told(nullptr, {}, &files);
    QCOMPARE(Label(told, "LblWorksheetFile")->text(),
             QStringLiteral("Worksheet: /data/tallybook.txt"));
    QCOMPARE(Label(told, "LblDefFile")->text(),
             QStringLiteral("Predefinitions: /opt/tallybook.def"));
  }

  void mailLinkEncodesItsSubject() {
    // The blanks become %20 and the brackets %5B and %5D, while the address before the question
    // mark stays as given.
    QCOMPARE(tallybook::MailLink(QStringLiteral("a@b.example"), QStringLiteral("tallybook")),
             QStringLiteral("mailto:a@b.example?subject=from%20%5Btallybook%5D%20user"));
  }

  void desktopLinkWritesALauncher() {
    // The folder is made here because the temporary home starts out empty.
    QVERIFY(QDir().mkpath(home_.path() + "/Desktop"));
    TInfoForm form;
    form.show();
    QTest::mouseClick(Label(form, "LblLaunchOnDesktop"), Qt::LeftButton);
    // The launcher takes its name from the running executable.
    QFile launcher(home_.path() + "/Desktop/info_form_test.desktop");
    QVERIFY(launcher.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(launcher.readAll());
    QVERIFY(text.contains(QStringLiteral("/starup")));
    // A click on the link acts without closing the window, unlike a key press.
    QVERIFY(form.isVisible());
  }

  void launcherThatCannotBeWrittenIsReported() {
    QVERIFY(QDir(home_.path() + "/Desktop").removeRecursively());
    // A plain file of that name makes writing fail whatever the user's permissions, so the test
    // also holds when run as root.
    QFile blocker(home_.path() + "/Desktop");  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList reports;
    // The hook collects messages in the local list and the earlier one is kept for putting back.
    auto previous =
        tallybook::SetErrorReportHook([&reports](const QString& message) { reports << message; });
    {
      TInfoForm form;
      form.show();
      QTest::mouseClick(Label(form, "LblLaunchOnDesktop"), Qt::LeftButton);
      QVERIFY(form.isVisible());
    }
    // Put back before the checks below, since a failed check leaves the function at once and the
    // hook refers to the local list.
    tallybook::SetErrorReportHook(previous);
    // Takes the blocking file away, so that the name is free for a folder again.
    QVERIFY(QFile::remove(home_.path() + "/Desktop"));
    QCOMPARE(reports.size(), 1);
    QVERIFY(!reports.front().isEmpty());
  }

 private:
  // Lives as long as the test object, so the paths in the environment stay valid through every
  // test; the folder is deleted with it.
  QTemporaryDir home_;
};

QTEST_MAIN(TInfoFormTest)
#include "info_form_test.moc"
