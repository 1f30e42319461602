// SPDX-License-Identifier: MIT
// The main window's remembered place, size, splitter and tab, and its fit into the screen.
#include "app/session/window_settings.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/window/main_form.h"
#include "app/window/panes.h"
#include "support/window_fixture.h"

// Checks that the main window comes back as it was left and always lands inside the screen's work
// area. FitInside is tested on plain rectangles; the other tests open real windows, with a
// settings file as the only link from one to the next. They either write that file first and then
// open a window, or close one window and open another. init must run before each of them, because
// it removes the file and points the configuration folder into the fixture's own.
class TWindowSettingsTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_{QStringLiteral("t.txt"), QStringLiteral("t.def")};

  // Windows of their own, as two runs one after the other are.
  std::unique_ptr<tallybook::TMainForm> Open() {
    return std::make_unique<tallybook::TMainForm>(window_.Locations());
  }
  // Expected places are worked out from the real work area, as its size differs between the
  // machines that run the test.
  static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

 private slots:
  void init() {
    QVERIFY(window_.Valid());
    // The result is not checked: before the first save there is no file to remove.
    QFile::remove(window_.Path("config/tallybook/tallybook.conf"));
    qputenv("XDG_CONFIG_HOME", window_.Path("config").toUtf8());
  }

  void fitInside_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 800, 600);
    // At a scale factor of 2 the same screen is half as large in the window's own units.
    const QRect scaled(0, 0, 400, 300);
    // A panel on the left and one at the top: the work area starts at 48, 32.
    const QRect panels(48, 32, 752, 568);
    const QRect designed(292, 151, 483, 449);
    QTest::newRow("inside stays") << designed << screen << designed;
    // The bottom edge may lie at 600 at most, so y becomes 600 - 449 = 151; x already fits and is
    // kept.
    QTest::newRow("bottom off screen moves up")
        << QRect(292, 400, 483, 449) << screen << QRect(292, 151, 483, 449);
    // x becomes 800 - 483 = 317.
    QTest::newRow("right off screen moves left")
        << QRect(700, 10, 483, 449) << screen << QRect(317, 10, 483, 449);
    QTest::newRow("above and left moves in")
        << QRect(-50, -20, 100, 100) << screen << QRect(0, 0, 100, 100);
    // The size is cut to the screen's first, which leaves 0, 0 as the only place.
    QTest::newRow("too large shrinks to the screen")
        << QRect(100, 100, 1000, 900) << screen << screen;
    // 483 by 449 exceeds 400 by 300 both ways, so the window fills the scaled screen.
    QTest::newRow("designed place at scale 2") << designed << scaled << scaled;
    // Only the height overshoots: 250 + 100 is past 300, so y becomes 200.
    QTest::newRow("small window at scale 2")
        << QRect(10, 250, 300, 100) << scaled << QRect(10, 200, 300, 100);
    QTest::newRow("work area beside panels")
        << QRect(0, 0, 200, 100) << panels << QRect(48, 32, 200, 100);
    // The work area ends at 48 + 752 = 800 and 32 + 568 = 600, so the corner moves to 800 - 200 =
    // 600 and 600 - 100 = 500.
    QTest::newRow("work area, bottom right")
        << QRect(700, 550, 200, 100) << panels << QRect(600, 500, 200, 100);
  }
  void fitInside() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(tallybook::FitInside(frame, available), fitted);
  }

  void firstStartUsesTheDesignedPlace() {
    const auto form = Open();
    const QRect designed(292, 151, 483, 449);
    // The designed place is fitted as well, because the screen may be too small for it.
    QCOMPARE(QRect(form->pos(), form->size()), tallybook::FitInside(designed, Available()));
    QCOMPARE(form->Parts().Panes->Tabs()->currentIndex(), 0);
  }

  void layoutIsRememberedAtClose() {
    QList<int> sizes;
    {
      const auto form = Open();
      form->show();
      QVERIFY(QTest::qWaitForWindowExposed(form.get()));
      form->move(Available().topLeft() + QPoint(40, 30));
      form->resize(420, 380);
      auto* splitter = form->Parts().Splitter;
      splitter->setSizes({150, 160});
      // Read back instead of trusting 150 and 160, since the splitter shares out the space it
      // really has.
      sizes = splitter->sizes();
      form->Parts().Panes->Tabs()->setCurrentIndex(2);
      // Closing is what saves the layout here; nothing calls Save directly.
      form->close();
    }
    QVERIFY(QFileInfo::exists(window_.Path("config/tallybook/tallybook.conf")));
    QCOMPARE(tallybook::TWindowSettings::FileName(),
             window_.Path("config/tallybook/tallybook.conf"));
    const auto again = Open();
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QCOMPARE(again->pos(), Available().topLeft() + QPoint(40, 30));
    QCOMPARE(again->size(), QSize(420, 380));
    QCOMPARE(again->Parts().Splitter->sizes(), sizes);
    QCOMPARE(again->Parts().Panes->Tabs()->currentIndex(), 2);
  }

  // The open tab is kept by its page's name; an index an older version saved is read once and
  // replaced by the name at the next save.
  void openTabIsRestoredByName_data() {
    QTest::addColumn<QVariant>("name");   // MainWindow/OpenTab, or invalid for none
    QTest::addColumn<QVariant>("index");  // MainWindow/Tab, or invalid for none
    QTest::addColumn<int>("open");
    QTest::newRow("by name") << QVariant("functions") << QVariant() << 2;
    // The name gives tab 1 although the index says 3.
    QTest::newRow("the name wins over an old index") << QVariant("variables") << QVariant(3) << 1;
    QTest::newRow("an unknown name keeps the first") << QVariant("gone") << QVariant() << 0;
    QTest::newRow("an older version's index") << QVariant() << QVariant(3) << 3;
  }
  void openTabIsRestoredByName() {
    QFETCH(QVariant, name);
    QFETCH(QVariant, index);
    QFETCH(int, open);
    {
      // The inner block ends the QSettings object, which writes its values out before the window
      // is opened.
      QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
      if (name.isValid()) settings.setValue("MainWindow/OpenTab", name);
      if (index.isValid()) settings.setValue("MainWindow/Tab", index);
    }
    {
      const auto form = Open();
      QCOMPARE(form->Parts().Panes->Tabs()->currentIndex(), open);
      // The window's settings object is its child, so it can be found and told to save without
      // closing the window.
      form->findChild<tallybook::TWindowSettings*>()->Save();
    }
    QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
    // The rows of kPaneRows stand in the order of the tabs, so the tab's index finds its name.
    // With an unknown name the first tab stays open, and its name replaces the old one.
    QCOMPARE(settings.value("MainWindow/OpenTab").toString(),
             QString::fromLatin1(tallybook::kPaneRows[open].Name));
    QVERIFY(!settings.contains("MainWindow/Tab"));
  }

  void restoredPlaceOffScreenComesBack() {
    {
      QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
      // Too far right and above the top: x is pulled back to the left and y down to the work
      // area's upper edge.
      settings.setValue("MainWindow/Position", QPoint(5000, -300));
      settings.setValue("MainWindow/Size", QSize(30000, 400));
      settings.setValue("MainWindow/Tab", 9);  // no such tab: the first stays
    }
    const auto form = Open();
    const QRect frame(form->pos(), form->size());
    QVERIFY2(Available().contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(frame.x())
                                                         .arg(frame.y())
                                                         .arg(frame.width())
                                                         .arg(frame.height())));
    // Only the width of 30000 is cut; a height that fits stays as stored.
    QCOMPARE(form->height(), 400);
    QCOMPARE(form->Parts().Panes->Tabs()->currentIndex(), 0);
  }
};

QTEST_MAIN(TWindowSettingsTest)
#include "window_settings_test.moc"
