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

// Builds a dialog whose fields mirror stored values and writes them back as they change. The
// constructor creates the widgets, fills them through Load and only then connects their change
// signals to Store. Store writes every field, not just the changed one, and then calls applied_.
// Reset clears the stored values and goes through Load again. The template returns the widget with
// its own type, so that creating, describing and assigning it is one expression.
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
  // A missing key reads as an empty text. When the text does not parse, the untouched defaultFont
  // is returned rather than the copy that fromString worked on.
  if (text.isEmpty() || !font.fromString(text)) return defaultFont;
  return font;
}

TSettingsForm::TSettingsForm(QWidget* parent, QFont defaultFont, std::function<void()> applied)
    : QDialog(parent), defaultFont_(std::move(defaultFont)), applied_(std::move(applied)) {
  setObjectName(QStringLiteral("settingsForm"));
  setWindowTitle(tr("設定"));
  setAccessibleName(tr("設定"));
  setAccessibleDescription(tr("変えるとすぐに効き、次の起動にも残る"));
  auto* form = new QFormLayout;

  autosaveDelay_ = Named(new QDoubleSpinBox(this), "autosaveDelay", tr("自動保存までの秒数"),
                         tr("最後の編集からワークシートを保存するまでの秒数"));
  autosaveDelay_->setDecimals(1);
  // The preference counts thousandths of a second and the field whole seconds with one decimal:
  // 1500 is shown as 1.5.
  autosaveDelay_->setRange(kAutosaveDelay.Min / 1000.0, kAutosaveDelay.Max / 1000.0);
  autosaveDelay_->setSingleStep(0.5);
  autosaveDelay_->setSuffix(tr(" 秒"));
  form->addRow(tr("自動保存まで(&A):"), autosaveDelay_);

  calculateAtStart_ =
      Named(new QCheckBox(tr("起動時にワークシートを一度計算する(&S)"), this), "calculateAtStart",
            tr("起動時の計算"), tr("変数と関数を答えのとおりにそろえる。次の起動から有効"));
  form->addRow(calculateAtStart_);
  preview_ = Named(new QCheckBox(tr("プレビュー(&P)"), this), "preview", tr("プレビュー"),
                   tr("Enter で書く答えを行の後ろに薄く見せる"));
  form->addRow(preview_);
  completion_ = Named(new QCheckBox(tr("補完(&C)"), this), "completion", tr("補完"),
                      tr("名前を打つと候補を出し、関数の引数を示す"));
  form->addRow(completion_);
  notes_ = Named(new QCheckBox(tr("注記(&M)"), this), "notes", tr("注記"),
                 tr("読まれなかった部分と古い答えの印、名前の上のヒント"));
  form->addRow(notes_);

  fontFamily_ = Named(new QFontComboBox(this), "fontFamily", tr("文字の種類"),
                      tr("ワークシートとペインの文字"));
  fontSize_ = Named(new QDoubleSpinBox(this), "fontSize", tr("文字の大きさ"),
                    tr("ワークシートとペインの文字の大きさ（ポイント）"));
  fontSize_->setDecimals(2);
  // The spin box holds its value within this range, so a stored size beyond it shows as the nearer
  // bound.
  fontSize_->setRange(5, 72);
  fontSize_->setSingleStep(0.75);
  fontSize_->setSuffix(tr(" pt"));
  form->addRow(tr("文字(&F):"), fontFamily_);
  form->addRow(tr("大きさ(&Z):"), fontSize_);

  newEncoding_ = Named(new QComboBox(this), "newEncoding", tr("新しいワークシートの文字コード"),
                       tr("まだファイルのないワークシートを保存するときの文字コード"));
  // The item's index is the stored value, 0 for Shift-JIS and 1 for UTF-8. Reordering the items
  // would change what existing settings files mean.
  newEncoding_->addItems({tr("Shift-JIS (CP932)"), tr("UTF-8")});
  newLineBreak_ = Named(new QComboBox(this), "newLineBreak", tr("新しいワークシートの改行"),
                        tr("まだファイルのないワークシートを保存するときの改行"));
  // Stored by index as well: 0 is CR LF, 1 is LF.
  newLineBreak_->addItems({tr("CR LF"), tr("LF")});
  form->addRow(tr("新しいワークシートの文字コード(&E):"), newEncoding_);
  form->addRow(tr("新しいワークシートの改行(&L):"), newLineBreak_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  Named(buttons, "settingsButtons", tr("ボタン"), tr("標準に戻すか、閉じる"));
  resetButton_ = Named(buttons->addButton(tr("標準に戻す(&R)"), QDialogButtonBox::ResetRole),
                       "resetButton", tr("標準に戻す"), tr("すべての設定を最初の値に戻す"));
  // Close has the reject role, but nothing is undone by it: each change was written when it was
  // made.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A button of the reset role raises neither accepted nor rejected, so its own click is
  // connected.
  connect(resetButton_, &QPushButton::clicked, this, [this] { Reset(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  SetFixedDialogFrame(*this);

  Load();
  const auto store = [this] { Store(); };
  connect(autosaveDelay_, &QDoubleSpinBox::valueChanged, this, store);
  connect(fontSize_, &QDoubleSpinBox::valueChanged, this, store);
  connect(fontFamily_, &QFontComboBox::currentFontChanged, this, store);
  for (QCheckBox* box : {calculateAtStart_, preview_, completion_, notes_})
    connect(box, &QCheckBox::toggled, this, store);
  for (QComboBox* box : {newEncoding_, newLineBreak_})
    connect(box, &QComboBox::currentIndexChanged, this, store);
}

void TSettingsForm::Load() {
  // The setters below emit change signals once the form is connected. Without this flag the first
  // of them would run Store while the later fields still hold old values, and overwrite settings
  // not yet read.
  loading_ = true;
  autosaveDelay_->setValue(ReadPreference(kAutosaveDelay) / 1000.0);
  calculateAtStart_->setChecked(ReadPreference(kCalculateAtStart) != 0);
  preview_->setChecked(ReadPreference(kPreviewOn) != 0);
  completion_->setChecked(ReadPreference(kCompletionOn) != 0);
  notes_->setChecked(ReadPreference(kNotesOn) != 0);
  const QFont font = SettingsFont(defaultFont_);
  fontFamily_->setCurrentFont(font);
  fontSize_->setValue(font.pointSizeF());
  newEncoding_->setCurrentIndex(ReadPreference(kNewEncoding));
  newLineBreak_->setCurrentIndex(ReadPreference(kNewLineBreak));
  loading_ = false;
}

void TSettingsForm::Store() {
  if (loading_) return;
  // Rounded, not cut: a decimal such as 0.1 has no exact binary form, and a product just under a
  // whole number would lose a thousandth.
  WritePreference(kAutosaveDelay, static_cast<int>(std::lround(autosaveDelay_->value() * 1000)));
  WritePreference(kCalculateAtStart, calculateAtStart_->isChecked() ? 1 : 0);
  WritePreference(kPreviewOn, preview_->isChecked() ? 1 : 0);
  WritePreference(kCompletionOn, completion_->isChecked() ? 1 : 0);
  WritePreference(kNotesOn, notes_->isChecked() ? 1 : 0);
  WritePreference(kNewEncoding, newEncoding_->currentIndex());
  WritePreference(kNewLineBreak, newLineBreak_->currentIndex());
  // Only the family and the size come from the form; weight, slant and the rest stay those of the
  // default font.
  QFont font = defaultFont_;
  font.setFamily(fontFamily_->currentFont().family());
  font.setPointSizeF(fontSize_->value());
  QSettings settings(TWindowSettings::FileName(), QSettings::IniFormat);
  // A font equal to the default is stored as no key at all, so SettingsFont goes on following
  // whatever default it is given.
  if (font == defaultFont_) {
    settings.remove(QLatin1String(kFontKey));
  } else {
    settings.setValue(QLatin1String(kFontKey), font.toString());
  }
  // Written out before applied_ runs, so a callback that reads the file finds the new values.
  settings.sync();
  // An empty std::function throws when called, hence the test.
  if (applied_) applied_();
}

void TSettingsForm::Reset() {
  ResetPreferences();
  // Store returns early during Load, so the callback has to be run here, and the defaults are not
  // written back as if chosen.
  Load();
  if (applied_) applied_();
}

}  // namespace tallybook
