// SPDX-License-Identifier: MIT
// Loading the translators at start-up.
#include "app/translations/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tallybook {

bool UsesSourceTexts(const QLocale& locale) {
  return locale.language() == QLocale::Japanese || locale.language() == QLocale::C;
}

QString EnglishTranslationFile() {
  return QStringLiteral(":/i18n/tallybook_en.qm");
}

void InstallTranslations(QCoreApplication& application, const QLocale& locale) {
  if (locale.language() == QLocale::C) return;
  // Qt's own texts (context menus, standard buttons) in the user's language where Qt has them.
  auto* qt = new QTranslator(&application);
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    delete qt;
  }
  if (UsesSourceTexts(locale)) return;
  auto* own = new QTranslator(&application);
  if (own->load(EnglishTranslationFile())) {
    QCoreApplication::installTranslator(own);
  } else {
    delete own;
  }
}

}  // namespace tallybook
