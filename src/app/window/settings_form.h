// SPDX-License-Identifier: MIT
// TSettingsForm: the preferences a user may set, each written to the settings file and applied
// as soon as it changes, with one button back to the defaults.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPushButton;

namespace tallybook {

class TSettingsForm : public QDialog {
  Q_OBJECT

 public:
  // applied runs after every change, so the window takes the settings file's values at once;
  // defaultFont is the window's own, for an unset font and the reset.
  TSettingsForm(QWidget* parent, QFont defaultFont, std::function<void()> applied);

  // The font the settings hold, or defaultFont.
  static QFont SettingsFont(const QFont& defaultFont);

  // Shows the settings file's values.
  void Load();

 private:
  void Store();
  void Reset();

  QFont FDefaultFont;
  std::function<void()> FApplied;
  bool FLoading = false;
  QDoubleSpinBox* AutosaveDelay = nullptr;  // seconds
  QCheckBox* StartupPass = nullptr;
  QCheckBox* Preview = nullptr;
  QCheckBox* Completion = nullptr;
  QCheckBox* Notes = nullptr;
  QFontComboBox* FontFamily = nullptr;
  QDoubleSpinBox* FontSize = nullptr;  // points
  QComboBox* NewEncoding = nullptr;
  QComboBox* NewLineBreak = nullptr;
  QPushButton* ResetButton = nullptr;
};

}  // namespace tallybook
