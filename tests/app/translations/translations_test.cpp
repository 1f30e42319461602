// SPDX-License-Identifier: MIT
// Which locales keep the Japanese source texts, the embedded English translation, and Qt's own.
#include "app/translations/translations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include "app/window/main_form.h"

class TTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void sourceTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("source");
    QTest::newRow("Japanese") << "ja_JP" << true;
    QTest::newRow("C") << "C" << true;
    QTest::newRow("POSIX") << "POSIX" << true;
    QTest::newRow("English") << "en_US" << false;
    QTest::newRow("German") << "de_DE" << false;
    QTest::newRow("Chinese") << "zh_CN" << false;
  }
  void sourceTexts() {
    QFETCH(QString, locale);
    QFETCH(bool, source);
    QCOMPARE(tallybook::UsesSourceTexts(QLocale(locale)), source);
  }

  void englishTranslationIsEmbedded() {
    QTranslator english;
    QVERIFY(english.load(tallybook::EnglishTranslationFile()));
    const struct {
      const char* context;
      const char* source;
      const char* english;
    } rows[] = {
        {"tallybook::TMainForm", "その他", "More"},
        {"tallybook::TMainMenu", "バージョン...", "Version..."},
        {"tallybook::TMainMenu", "答えをコピー(&A)", "Copy the &Answer"},
        {"tallybook::TMainMenu", "ja", "en"},
        {"tallybook::TSettingsForm", "標準に戻す(&R)", "&Reset to Defaults"},
        {"tallybook::TWorksheetPrinter", "%1 ページ", "Page %1"},
        {"tallybook::TMainForm", "結果", "Result"},
        {"tallybook::TMainForm", "ENTERで計算して次行に移動",
         "ENTER calculates and moves to the next line"},
        {"tallybook::TInfoForm", "System Information", "System Information"},
        {"tallybook::THoverTips", "この部分は読まれていません", "This part was not read"},
        {"tallybook::TLivePreview", "ENTERで ＝ %1", "ENTER writes ＝ %1"},
    };
    for (const auto& row : rows)
      QCOMPARE(english.translate(row.context, row.source), QString::fromUtf8(row.english));
    QVERIFY(english.translate("tallybook::TMainForm", "no such text").isEmpty());
  }

  void installedPerLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("qtTranslated");
    QTest::newRow("German: English window, German Qt") << "de_DE"
                                                       << "More" << true;
    QTest::newRow("Japanese: source window, Japanese Qt") << "ja_JP"
                                                          << "その他" << true;
    QTest::newRow("C: untouched") << "C"
                                  << "その他" << false;
  }
  void installedPerLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, menu);
    QFETCH(bool, qtTranslated);
    QCoreApplication application(argc_, argv_);
    tallybook::InstallTranslations(application, QLocale(locale));
    QCOMPARE(tallybook::TMainForm::tr("その他"), menu);
    // A text of Qt's own line-edit context menu.
    const QString copy = QCoreApplication::translate("QWidgetTextControl", "&Copy");
    QCOMPARE(copy != QStringLiteral("&Copy"), qtTranslated);
  }

 private:
  int argc_ = 1;
  char name_[18] = "translations_test";
  char* argv_[2] = {name_, nullptr};
};

int main(int, char**) {
  TTranslationsTest test;
  return QTest::qExec(&test);
}
#include "translations_test.moc"
