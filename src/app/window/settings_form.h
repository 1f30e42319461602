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

  QFont defaultFont_;
  std::function<void()> applied_;
  bool loading_ = false;
  QDoubleSpinBox* autosaveDelay_ = nullptr;  // seconds
  QCheckBox* calculateAtStart_ = nullptr;
  QCheckBox* preview_ = nullptr;
  QCheckBox* completion_ = nullptr;
  QCheckBox* notes_ = nullptr;
  QFontComboBox* fontFamily_ = nullptr;
  QDoubleSpinBox* fontSize_ = nullptr;  // points
  QComboBox* newEncoding_ = nullptr;
  QComboBox* newLineBreak_ = nullptr;
  QPushButton* resetButton_ = nullptr;
};

}  // namespace tallybook
