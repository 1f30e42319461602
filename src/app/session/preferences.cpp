// SPDX-License-Identifier: MIT
// Reading the tunables from the settings file.
#include "app/session/preferences.h"

#include <QSettings>
#include <algorithm>

#include "app/session/window_settings.h"

namespace tallybook {

int ReadPreference(const TPreference& preference, const QSettings& settings) {
  if (preference.Key == nullptr) return preference.Default;
  // QVariant::toInt() gives 0 both for a missing key and for text that is no number; the flag
  // tells these from a stored 0, which is a valid value for the switches.
  bool number = false;
  const int value = settings.value(QLatin1String(preference.Key)).toInt(&number);
  if (!number) return preference.Default;
  // An entry out of range moves to the nearer bound instead of falling back to the default: 50 for
  // kAutosaveDelay reads as 100, not 2000.
  return std::clamp(value, preference.Min, preference.Max);
}

int ReadPreference(const TPreference& preference) {
  if (preference.Key == nullptr) return preference.Default;
  const QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  return ReadPreference(preference, settings);
}

void WritePreference(const TPreference& preference, int value) {
  if (preference.Key == nullptr) return;
  QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  settings.setValue(QLatin1String(preference.Key),
                    std::clamp(value, preference.Min, preference.Max));
}

void ResetPreferences() {
  QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  // Removing a group's name takes every key below it, kFontKey included; the recent files and the
  // window's layout lie outside the group and stay.
  settings.remove(QStringLiteral("Preferences"));
}

}  // namespace tallybook
