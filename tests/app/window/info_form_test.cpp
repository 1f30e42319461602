// SPDX-License-Identifier: MIT
// The information window, offscreen: texts, hidden labels, sizing, the timer, links, closing.
#include "app/window/info_form.h"

#include <QAccessible>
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
#include <utility>

#include "app/editor/theme.h"
#include "app/session/error_report.h"
#include "platform/shell.h"

using tallybook::TInfoForm;

namespace {

QLabel* Label(const QWidget& form, const char* name) {
  return form.findChild<QLabel*>(QString::fromLatin1(name));
}

// Stands in for the desktop's opener while it lives: keeps every address the window opens.
class TUrlRecorder : public QObject {
  Q_OBJECT

 public:
  TUrlRecorder() {
    for (const char* scheme : kSchemes)
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  ~TUrlRecorder() override {
    for (const char* scheme : kSchemes)
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  QStringList Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url.toString(QUrl::FullyEncoded); }

 private:
  static constexpr const char* kSchemes[] = {"https", "mailto", "file"};
};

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
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home_.path() + "/Desktop").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
  }

  void componentsHaveTheirPlaceFontColourAndLook() {
    TInfoForm form;
    const QColor text = form.palette().color(QPalette::WindowText), navy(0, 0, 128),
                 maroon(128, 0, 0), teal(0, 128, 128), green(0, 128, 0);
    enum TLook { Plain, Link, Hand, Opaque };
    const struct {
      const char* name;
      int left, top;
      const char* family;
      int pixels;
      bool bold;
      QColor color;
      TLook look;
    } rows[] = {
        {"LblFileDescription", 56, 6, "Tahoma", 12, false, text, Opaque},
        {"LblExeName", 56, 16, "Arial", 27, false, text, Hand},
        {"LblExeVersion", 56, 48, "Arial", 13, false, text, Plain},
        {"LblEnvironment", 56, 64, "Arial", 13, false, text, Plain},
        {"LblThanks", 56, 80, "Arial", 13, false, text, Plain},
        {"lblURL", 56, 112, "Arial", 13, false, navy, Link},
        {"LblCreditedName", 224, 112, "Arial", 13, false, navy, Link},
        {"lblMail", 56, 128, "Arial", 13, false, navy, Link},
        {"LblOpenFolderIn", 56, 152, "Arial", 13, false, maroon, Link},
        {"LblLaunchOnDesktop", 56, 168, "Arial", 13, false, maroon, Link},
        {"LblSystemHeading", 8, 192, "Arial", 13, true, teal, Opaque},
        {"LblOsVersion", 16, 208, "Arial", 13, false, teal, Plain},
        {"LblPhys", 16, 224, "Arial", 13, false, teal, Plain},
        {"LblLaunchOnStartup", 88, 224, "Arial", 13, false, maroon, Link},
        {"LblOpenStartup", 272, 224, "Arial", 13, false, maroon, Link},
        {"LblPageFile", 16, 240, "Arial", 13, false, teal, Plain},
        {"LblLaunchOnSendTo", 88, 240, "Arial", 13, false, maroon, Link},
        {"LblOpenSendTo", 272, 240, "Arial", 13, false, maroon, Link},
        {"LblVirtual", 16, 256, "Arial", 13, false, teal, Plain},
        {"LblProcessHeading", 8, 272, "Arial", 13, true, green, Opaque},
        {"LblWorkingSetSize", 16, 288, "Arial", 13, false, green, Opaque},
        {"LblPageFaultCount", 16, 304, "Arial", 13, false, green, Opaque},
        {"LblPagefileUsage", 16, 320, "Arial", 13, false, green, Opaque},
        {"LblPagedPoolUsage", 16, 336, "Arial", 13, false, green, Opaque},
        {"LblNonPagedPoolUsage", 16, 352, "Arial", 13, false, green, Opaque},
        {"LblProcessTime", 16, 368, "Arial", 13, false, green, Opaque},
    };
    // Sizing moves the visible contents so the left-most (x 8) and top-most (y 6) sit at 10, 10.
    const QPoint shift(2, 4);
    for (const auto& row : rows) {
      QLabel* label = Label(form, row.name);
      QVERIFY2(label, row.name);
      const QFont font = label->font();
      QCOMPARE(font.family(), QString::fromLatin1(row.family));
      QCOMPARE(font.pointSizeF(), row.pixels * 0.75);  // the pixels at 96 dpi
      QCOMPARE(font.bold(), row.bold);
      QCOMPARE(font.underline(), row.look == Link);
      QCOMPARE(label->palette().color(QPalette::WindowText), row.color);
      QCOMPARE(label->cursor().shape(),
               row.look == Link || row.look == Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
      QCOMPARE(label->autoFillBackground(), row.look == Opaque);
      if (row.look == Opaque) QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
      if (!label->isHidden()) QCOMPARE(label->pos(), QPoint(row.left, row.top) + shift);
    }
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("AppIcon"))->geometry(),
             QRect(QPoint(8, 8) + shift, QSize(32, 32)));
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    QCOMPARE(form.font().pointSizeF(), 9.75);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  }

  void centredOnTheWorkAreaAfterSizing() {
    TInfoForm form(nullptr, {}, nullptr);
    const tallybook::TPoint place = tallybook::CenterOnWorkArea(form.width(), form.height());
    QCOMPARE(form.pos(), QPoint(place.X, place.Y));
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
        {"LblCreditedName", QStringLiteral("https://search.example/?q=Some+One")},
        {"lblMail",
         QStringLiteral("mailto:me@mail.example?subject=from%20%5Binfo_form_test%5D%20user")},
        {"LblOpenFolderIn", fileUri + exeDir + "/"},
        {"LblOpenStartup", fileUri + home_.path() + "/config/autostart"},  // hidden, but wired
        {"LblOpenSendTo", fileUri + home_.path() + "/data/applications"},
    };
    TInfoForm form(nullptr, kSettings);
    form.show();
    for (const auto& row : rows) {
      recorder.Opened.clear();
      QTest::mouseClick(Label(form, row.label), Qt::LeftButton);
      QCOMPARE(recorder.Opened, QStringList{row.url});
    }
    recorder.Opened.clear();
    for (const char* plain : {"LblExeVersion", "LblSystemHeading", "LblPhys"})
      QTest::mouseClick(Label(form, plain), Qt::LeftButton);
    QVERIFY(recorder.Opened.isEmpty());
  }

  // Tab walks the visible links in the window's order; Enter follows the focused one and the
  // window stays open. Before the first Tab, Enter closes the window as any key does.
  void linksReachableWithTabActOnEnter() {
    TUrlRecorder recorder;
    TInfoForm form(nullptr, kSettings);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), &form);
    QStringList order;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY(form.isVisible());
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"LblExeName", "lblURL", "LblCreditedName", "lblMail",
                                 "LblOpenFolderIn", "LblLaunchOnDesktop"}));
    // Round past the window itself to the first link again, then on to the home page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("LblExeName"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lblURL"));
    // The focused link shows in the selection colours.
    QLabel* link = Label(form, "lblURL");
    QCOMPARE(link->palette().color(QPalette::Window),
             tallybook::ThemeColors(QApplication::palette()).Selection);
    QVERIFY(link->autoFillBackground());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(recorder.Opened, QStringList{QStringLiteral("https://home.example/tally")});
    QVERIFY(form.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!link->autoFillBackground());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(recorder.Opened.size(), 2);
    QVERIFY(recorder.Opened[1].startsWith(QLatin1String("https://search.example/")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
  }

  void everyPartIsDescribedForScreenReaders() {
    const tallybook::TFileLocations files{QStringLiteral("/data/tallybook.txt"),
                                          QStringLiteral("/opt/tallybook.def"), QString()};
    TInfoForm form(nullptr, kSettings, &files);
    QList<QWidget*> parts = form.findChildren<QWidget*>();
    parts << &form;
    QVERIFY(parts.size() >= 30);
    for (QWidget* widget : parts) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
      QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(),
               qPrintable(widget->objectName()));
    }
  }

  void darkPaletteKeepsEveryLabelReadable() {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      dark.setColor(group, QPalette::Base, QColor(0x26, 0x26, 0x26));
      dark.setColor(group, QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
      dark.setColor(group, QPalette::Window, QColor(0x33, 0x33, 0x33));
      dark.setColor(group, QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    }
    TInfoForm form;
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const QColor paper = form.palette().color(QPalette::Window);
    QCOMPARE(paper, QColor(0x26, 0x26, 0x26));
    for (QLabel* label : form.findChildren<QLabel*>()) {
      if (label->objectName() == QLatin1String("AppIcon")) continue;
      const QColor ground =
          label->autoFillBackground() ? label->palette().color(QPalette::Window) : paper;
      const double ratio =
          tallybook::ContrastRatio(label->palette().color(QPalette::WindowText), ground);
      QVERIFY2(ratio >= 4.5, qPrintable(label->objectName()));
    }
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(Label(form, "lblURL")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  }

  void pressDraggedOffALinkIsNoClick() {
    TUrlRecorder recorder;
    TInfoForm form(nullptr, kSettings);
    form.show();
    QLabel* link = Label(form, "lblURL");
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 5, link->height() / 2));
    QVERIFY(recorder.Opened.isEmpty());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(recorder.Opened.size(), 1);
  }

  void onlyTheLeftButtonClicksALink() {
    TUrlRecorder recorder;
    TInfoForm form(nullptr, kSettings);
    form.show();
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
      QTest::mouseClick(Label(form, "lblURL"), button);
    QVERIFY(recorder.Opened.isEmpty());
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
    QCOMPARE(Label(form, "LblSystemHeading")->text(), QStringLiteral("System Information"));
    QCOMPARE(Label(form, "LblProcessHeading")->text(), QStringLiteral("Process Information"));
    QCOMPARE(Label(form, "LblOpenFolderIn")->text(),
             QStringLiteral("Open Folder This Program Installed"));
    QCOMPARE(Label(form, "LblLaunchOnDesktop")->text(),
             QStringLiteral("Create Shortcut on \"Desktop\""));
  }

  void captionNamesTheExecutableItsVersionAndTheWindow() {
    TInfoForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("info_form_test Ver.0.8.9.29 - InfoForm"));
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
    for (const char* name :
         {"LblExeName", "lblURL", "LblCreditedName", "lblMail", "LblOpenFolderIn",
          "LblLaunchOnDesktop", "LblOsVersion", "LblProcessTime"})
      QVERIFY2(Label(form, name)->isVisible(), name);

    auto* panel = form.findChild<QWidget*>(QStringLiteral("PnlBack"));
    QCOMPARE(panel->pos(), QPoint(0, 0));
    QCOMPARE(form.size(), panel->size());
    int left = INT_MAX, top = INT_MAX;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
      if (child->isHidden()) continue;
      left = std::min(left, child->x());
      top = std::min(top, child->y());
      QVERIFY2(panel->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    QCOMPARE(left, 10);
    QCOMPARE(top, 10);
  }

  void timerRefreshesTheFigures() {
    TInfoForm form;
    form.show();
    auto* timer = form.findChild<QTimer*>(QStringLiteral("TimerFigures"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    const int before = form.StatusUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(form.StatusUpdates() >= before + 2, 5000);
    QVERIFY(timer->isActive());
  }

  void anyKeyClosesTheWindow() {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Shift, Qt::NoModifier},
        {Qt::Key_Control, Qt::NoModifier},
        {Qt::Key_A, Qt::NoModifier},
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_F4, Qt::AltModifier},
        {Qt::Key_Tab, Qt::ShiftModifier},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier},
    };
    for (const auto& [key, modifiers] : keys) {
      TInfoForm form;
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      QTest::keyClick(&form, key, modifiers);
      QVERIFY2(!form.isVisible(), qPrintable(QString::number(key)));
    }
  }

  void showsTheIconAndWhereTheFilesAre() {
    QApplication::setWindowIcon(tallybook::ApplicationIcon());
    const tallybook::TFileLocations files{QStringLiteral("/data/tallybook.txt"),
                                          QStringLiteral("/opt/tallybook.def"), QString()};
    TInfoForm plain;
    QVERIFY(!Label(plain, "AppIcon")->pixmap().isNull());
    QVERIFY(!Label(plain, "LblWorksheetFile"));
    TInfoForm told(nullptr, {}, &files);
    QCOMPARE(Label(told, "LblWorksheetFile")->text(),
             QStringLiteral("Worksheet: /data/tallybook.txt"));
    QCOMPARE(Label(told, "LblDefFile")->text(),
             QStringLiteral("Predefinitions: /opt/tallybook.def"));
    QVERIFY(!Label(told, "LblRecoveryFolder"));
    const tallybook::TFileLocations portable{
        QStringLiteral("/opt/tb/tallybook.txt"), QStringLiteral("/opt/tb/tallybook.def"),
        QStringLiteral("/home/u/.local/share/tallybook"), true};
    TInfoForm beside(nullptr, {}, &portable);
    QCOMPARE(Label(beside, "LblWorksheetFile")->text(),
             QStringLiteral("Worksheet: /opt/tb/tallybook.txt (portable copy)"));
    QCOMPARE(Label(beside, "LblRecoveryFolder")->text(),
             QStringLiteral("Recovery copies: /home/u/.local/share/tallybook"));
  }

  // A deep folder must not push the window past the screen: the path gives way in its middle,
  // keeping its start and its file name, and the whole text is the label's tip.
  void deepFoldersKeepTheWindowNarrow() {
    const QString deep =
        QStringLiteral("/srv") + QStringLiteral("/a-rather-long-folder").repeated(30);
    const tallybook::TFileLocations files{deep + QStringLiteral("/sheet.txt"),
                                          deep + QStringLiteral("/sheet.def"), deep, true};
    const QString near = QStringLiteral("/opt/tb");
    const tallybook::TFileLocations shallow{near + QStringLiteral("/sheet.txt"),
                                            near + QStringLiteral("/sheet.def"), near, true};
    TInfoForm narrow(nullptr, {}, &shallow);
    TInfoForm form(nullptr, {}, &files);
    const struct {
      const char* Name;
      QString Whole, Start, End;
    } rows[] = {
        {"LblWorksheetFile", "Worksheet: " + files.TextFileName + " (portable copy)",
         "Worksheet: /srv/", "/sheet.txt (portable copy)"},
        {"LblDefFile", "Predefinitions: " + files.DefFileName, "Predefinitions: /srv/",
         "/sheet.def"},
        {"LblRecoveryFolder", "Recovery copies: " + deep, "Recovery copies: /srv/",
         "a-rather-long-folder"},
    };
    for (const auto& row : rows) {
      const QLabel* label = Label(form, row.Name);
      QVERIFY(label);
      QVERIFY2(label->text().startsWith(row.Start), qPrintable(label->text()));
      QVERIFY2(label->text().endsWith(row.End), qPrintable(label->text()));
      QVERIFY2(label->text().contains(QChar(0x2026)), qPrintable(label->text()));
      QCOMPARE(label->toolTip(), row.Whole);
      QVERIFY(Label(narrow, row.Name)->toolTip().isEmpty());
    }
    QVERIFY2(form.width() < 2 * narrow.width(),
             qPrintable(QStringLiteral("%1 against %2").arg(form.width()).arg(narrow.width())));
  }

  void mailLinkEncodesItsSubject() {
    QCOMPARE(tallybook::MailLink(QStringLiteral("a@b.example"), QStringLiteral("tallybook")),
             QStringLiteral("mailto:a@b.example?subject=from%20%5Btallybook%5D%20user"));
  }

  void shortcutLinksWriteLaunchersIntoTheirFolders() {
    const struct {
      const char* label;
      QString folder;
    } rows[] = {
        {"LblLaunchOnDesktop", home_.path() + "/Desktop"},
        {"LblLaunchOnStartup", home_.path() + "/config/autostart"},  // hidden, but wired
        {"LblLaunchOnSendTo", home_.path() + "/data/applications"},
    };
    TInfoForm form;
    form.show();
    for (const auto& row : rows) {
      QVERIFY(QDir().mkpath(row.folder));
      QTest::mouseClick(Label(form, row.label), Qt::LeftButton);
      QFile launcher(row.folder + "/info_form_test.desktop");
      QVERIFY2(launcher.open(QIODevice::ReadOnly), row.label);
      const QString text = QString::fromUtf8(launcher.readAll());
      QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() +
                            QStringLiteral("\" /starup\n")));
      QVERIFY(form.isVisible());
    }
  }

  void launcherThatCannotBeWrittenIsReported() {
    QVERIFY(QDir(home_.path() + "/Desktop").removeRecursively());
    QFile blocker(home_.path() + "/Desktop");  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList reports;
    auto previous =
        tallybook::SetErrorReportHook([&reports](const QString& message) { reports << message; });
    {
      TInfoForm form;
      form.show();
      QTest::mouseClick(Label(form, "LblLaunchOnDesktop"), Qt::LeftButton);
      QVERIFY(form.isVisible());
    }
    tallybook::SetErrorReportHook(previous);
    QVERIFY(QFile::remove(home_.path() + "/Desktop"));
    QCOMPARE(reports.size(), 1);
    QVERIFY(!reports.front().isEmpty());
  }

 private:
  QTemporaryDir home_;
};

QTEST_MAIN(TInfoFormTest)
#include "info_form_test.moc"
