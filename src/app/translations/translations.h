// SPDX-License-Identifier: MIT
// The window's languages: Japanese texts in the source, an English translation for every other
// locale, and Qt's own translations for its dialogs and context menus.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace tallybook {

// The source texts serve under a Japanese locale and under C or POSIX.
bool UsesSourceTexts(const QLocale& locale);

// The resource of the window's English translation.
QString EnglishTranslationFile();

// Installs Qt's translations for the locale and, where the source texts do not serve, the
// window's English one. Call before the first window is made.
void InstallTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());

}  // namespace tallybook
