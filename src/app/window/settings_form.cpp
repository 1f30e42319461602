// SPDX-License-Identifier: MIT
// The settings dialog's fields, each bound to one preference.
#include "app/window/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/session/error_report.h"
#include "app/session/preferences.h"
#include "app/session/window_settings.h"

namespace tallybook {

namespace {

template <class TWidget>
TWidget* Named(TWidget* widget, const char* name, const QString& accessibleName,
               const QString& description) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setAccessibleName(accessibleName);
  widget->setAccessibleDescription(description);
  widget->setToolTip(description);
  return widget;
}

}  // namespace

QFont TSettingsForm::SettingsFont(const QFont& defaultFont) {
  const QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  const QString text = settings.value(QLatin1String(kFontKey)).toString();
  QFont font = defaultFont;
  if (text.isEmpty() || !font.fromString(text)) return defaultFont;
  return font;
}

TSettingsForm::TSettingsForm(QWidget* parent, QFont defaultFont, std::function<void()> applied)
    : QDialog(parent), FDefaultFont(std::move(defaultFont)), FApplied(std::move(applied)) {
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(tr("設定"));
  setAccessibleName(tr("設定"));
  setAccessibleDescription(tr("変えるとすぐに効き、次の起動にも残る"));
  auto* form = new QFormLayout;

  AutosaveDelay = Named(new QDoubleSpinBox(this), "AutosaveDelay", tr("自動保存までの秒数"),
                        tr("最後の編集からワークシートを保存するまでの秒数"));
  AutosaveDelay->setDecimals(1);
  AutosaveDelay->setRange(kAutosaveDelay.Min / 1000.0, kAutosaveDelay.Max / 1000.0);
  AutosaveDelay->setSingleStep(0.5);
  AutosaveDelay->setSuffix(tr(" 秒"));
  form->addRow(tr("自動保存まで(&A):"), AutosaveDelay);

  StartupPass =
      Named(new QCheckBox(tr("起動時にワークシートを一度計算する(&S)"), this), "StartupPass",
            tr("起動時の計算"), tr("変数と関数を答えのとおりにそろえる。次の起動から有効"));
  form->addRow(StartupPass);
  Preview = Named(new QCheckBox(tr("プレビュー(&P)"), this), "Preview", tr("プレビュー"),
                  tr("Enter で書く答えを行の後ろに薄く見せる"));
  form->addRow(Preview);
  Completion = Named(new QCheckBox(tr("補完(&C)"), this), "Completion", tr("補完"),
                     tr("名前を打つと候補を出し、関数の引数を示す"));
  form->addRow(Completion);
  Notes = Named(new QCheckBox(tr("注記(&M)"), this), "Notes", tr("注記"),
                tr("読まれなかった部分と古い答えの印、名前の上のヒント"));
  form->addRow(Notes);

  FontFamily = Named(new QFontComboBox(this), "FontFamily", tr("文字の種類"),
                     tr("ワークシートとペインの文字"));
  FontSize = Named(new QDoubleSpinBox(this), "FontSize", tr("文字の大きさ"),
                   tr("ワークシートとペインの文字の大きさ（ポイント）"));
  FontSize->setDecimals(2);
  FontSize->setRange(5, 72);
  FontSize->setSingleStep(0.75);
  FontSize->setSuffix(tr(" pt"));
  form->addRow(tr("文字(&F):"), FontFamily);
  form->addRow(tr("大きさ(&Z):"), FontSize);

  NewEncoding = Named(new QComboBox(this), "NewEncoding", tr("新しいワークシートの文字コード"),
                      tr("まだファイルのないワークシートを保存するときの文字コード"));
  NewEncoding->addItems({tr("Shift-JIS (CP932)"), tr("UTF-8")});
  NewLineBreak = Named(new QComboBox(this), "NewLineBreak", tr("新しいワークシートの改行"),
                       tr("まだファイルのないワークシートを保存するときの改行"));
  NewLineBreak->addItems({tr("CR LF"), tr("LF")});
  form->addRow(tr("新しいワークシートの文字コード(&E):"), NewEncoding);
  form->addRow(tr("新しいワークシートの改行(&L):"), NewLineBreak);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  Named(buttons, "SettingsButtons", tr("ボタン"), tr("標準に戻すか、閉じる"));
  ResetButton = Named(buttons->addButton(tr("標準に戻す(&R)"), QDialogButtonBox::ResetRole),
                      "ResetButton", tr("標準に戻す"), tr("すべての設定を最初の値に戻す"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ResetButton, &QPushButton::clicked, this, [this] { Reset(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  SetFixedDialogFrame(*this);

  Load();
  const auto store = [this] { Store(); };
  connect(AutosaveDelay, &QDoubleSpinBox::valueChanged, this, store);
  connect(FontSize, &QDoubleSpinBox::valueChanged, this, store);
  connect(FontFamily, &QFontComboBox::currentFontChanged, this, store);
  for (QCheckBox* box : {StartupPass, Preview, Completion, Notes})
    connect(box, &QCheckBox::toggled, this, store);
  for (QComboBox* box : {NewEncoding, NewLineBreak})
    connect(box, &QComboBox::currentIndexChanged, this, store);
}

void TSettingsForm::Load() {
  FLoading = true;
  AutosaveDelay->setValue(ReadPreference(kAutosaveDelay) / 1000.0);
  StartupPass->setChecked(ReadPreference(kStartupPass) != 0);
  Preview->setChecked(ReadPreference(kPreviewOn) != 0);
  Completion->setChecked(ReadPreference(kCompletionOn) != 0);
  Notes->setChecked(ReadPreference(kNotesOn) != 0);
  const QFont font = SettingsFont(FDefaultFont);
  FontFamily->setCurrentFont(font);
  FontSize->setValue(font.pointSizeF());
  NewEncoding->setCurrentIndex(ReadPreference(kNewEncoding));
  NewLineBreak->setCurrentIndex(ReadPreference(kNewLineBreak));
  FLoading = false;
}

void TSettingsForm::Store() {
  if (FLoading) return;
  WritePreference(kAutosaveDelay, static_cast<int>(std::lround(AutosaveDelay->value() * 1000)));
  WritePreference(kStartupPass, StartupPass->isChecked() ? 1 : 0);
  WritePreference(kPreviewOn, Preview->isChecked() ? 1 : 0);
  WritePreference(kCompletionOn, Completion->isChecked() ? 1 : 0);
  WritePreference(kNotesOn, Notes->isChecked() ? 1 : 0);
  WritePreference(kNewEncoding, NewEncoding->currentIndex());
  WritePreference(kNewLineBreak, NewLineBreak->currentIndex());
  QFont font = FDefaultFont;
  font.setFamily(FontFamily->currentFont().family());
  font.setPointSizeF(FontSize->value());
  QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  if (font == FDefaultFont) {
    settings.remove(QLatin1String(kFontKey));
  } else {
    settings.setValue(QLatin1String(kFontKey), font.toString());
  }
  settings.sync();
  if (FApplied) FApplied();
}

void TSettingsForm::Reset() {
  ResetPreferences();
  Load();
  if (FApplied) FApplied();
}

}  // namespace tallybook
