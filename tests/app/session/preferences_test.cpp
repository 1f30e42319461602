// SPDX-License-Identifier: MIT
// Reading a tunable from the settings: absent, not a number, at and beyond its bounds, fixed.
#include "app/session/preferences.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/session/window_settings.h"

class TPreferencesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  static constexpr tallybook::TPreference kRanged{"Test/Value", 50, 10, 90};

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath("config/tallybook/tallybook.conf"));
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
  }

  void read_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: the key is absent
    QTest::addColumn<int>("read");
    QTest::newRow("absent gives the default") << QVariant() << 50;
    QTest::newRow("inside the range") << QVariant(70) << 70;
    QTest::newRow("the lower bound") << QVariant(10) << 10;
    QTest::newRow("below the lower bound") << QVariant(9) << 10;
    QTest::newRow("the upper bound") << QVariant(90) << 90;
    QTest::newRow("above the upper bound") << QVariant(91) << 90;
    QTest::newRow("a number as text") << QVariant(QStringLiteral("20")) << 20;
    QTest::newRow("not a number gives the default") << QVariant(QStringLiteral("soon")) << 50;
  }

  void read() {
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    {
      QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
      if (stored.isValid()) settings.setValue(QLatin1String(kRanged.Key), stored);
    }
    QCOMPARE(tallybook::ReadPreference(kRanged), read);
  }

  void fixedValueIgnoresTheSettings() {
    constexpr tallybook::TPreference fixed{nullptr, 400, 400, 400};
    QSettings settings(dir_.filePath("other.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Test/Value"), 7);
    QCOMPARE(tallybook::ReadPreference(fixed, settings), 400);
  }

  // A written value is kept inside its range; the reset takes every user's value away and
  // leaves the window's own settings alone.
  void writtenValuesAndTheReset() {
    tallybook::WritePreference(kRanged, 95);
    QCOMPARE(tallybook::ReadPreference(kRanged), 90);
    tallybook::WritePreference(tallybook::kAutosaveDelay, 5000);
    {
      QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("MainWindow/Tab"), 2);
    }
    tallybook::ResetPreferences();
    QCOMPARE(tallybook::ReadPreference(tallybook::kAutosaveDelay), 2000);
    QSettings settings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("MainWindow/Tab")).toInt(), 2);
    QCOMPARE(tallybook::ReadPreference(kRanged), 90);  // not a user's preference
  }

  // Each default lies inside its own range, so a stored default reads back as itself.
  void defaultsLieInTheirRanges() {
    for (const tallybook::TPreference& p :
         {tallybook::kAutosaveDelay, tallybook::kPreviewDelay, tallybook::kCompletionThreshold,
          tallybook::kQuietCalc, tallybook::kCalcProgressDelay, tallybook::kExitStopWait,
          tallybook::kPaneLine, tallybook::kShownText, tallybook::kPreviewOn,
          tallybook::kCompletionOn, tallybook::kNotesOn, tallybook::kCalculateAtStart,
          tallybook::kNewEncoding, tallybook::kNewLineBreak, tallybook::kDiskSettle}) {
      QVERIFY(p.Min <= p.Default && p.Default <= p.Max);
    }
  }
};

QTEST_GUILESS_MAIN(TPreferencesTest)
#include "preferences_test.moc"
