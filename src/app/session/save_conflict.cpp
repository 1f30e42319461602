// SPDX-License-Identifier: MIT
// The conflict box: three answers and a way to leave it undecided.
#include "app/session/save_conflict.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "app/session/error_report.h"

namespace tallybook {

namespace {

// Built at the first call, so it does not depend on the order in which statics are initialised;
// the reference lets SetConflictHook replace the hook in place.
TConflictHook& Hook() {
  static TConflictHook hook;
  return hook;
}

}  // namespace

QString ConflictMessage(const QString& worksheet, const QString& copy) {
  QString message = QCoreApplication::translate(
                        "tallybook::TSaveConflict",
                        "%1 は他のプログラムで変更されました。編集中の内容では上書きしていません")
                        .arg(worksheet);
  // An empty copy means that no copy of the edits could be written, and the message says so
  // instead of naming a path.
  if (copy.isEmpty())
    return message + QCoreApplication::translate("tallybook::TSaveConflict",
                                                 "\n編集内容の控えは書けませんでした");
  // arg(copy) applies to this second sentence alone, before the two are joined, so a "%1" inside
  // the worksheet's path is not replaced by the copy's path.
  return message +
         QCoreApplication::translate("tallybook::TSaveConflict", "\n編集内容は %1 に保存しました")
             .arg(copy);
}

TConflictAnswer AskAboutConflict(QWidget* parent, const QString& message, const QString& folder) {
  // With a hook set, no widget is created, and parent and folder go unused.
  if (Hook()) return Hook()(message);
  QMessageBox box(QMessageBox::Warning, ApplicationTitleText(), message, QMessageBox::NoButton,
                  parent);
  box.setObjectName(QStringLiteral("ConflictBox"));
  SetFixedDialogFrame(box);
  QPushButton* reload = box.addButton(
      QCoreApplication::translate("tallybook::TSaveConflict", "ファイルを読み込み直す"),
      QMessageBox::AcceptRole);
  QPushButton* overwrite =
      box.addButton(QCoreApplication::translate("tallybook::TSaveConflict", "編集内容で上書き"),
                    QMessageBox::DestructiveRole);
  QPushButton* saveAs =
      box.addButton(QCoreApplication::translate("tallybook::TSaveConflict", "別名で保存..."),
                    QMessageBox::ActionRole);
  // Escape and the box's close button count as a click on this button. No branch below tests for
  // it, so the answer keeps its initial Later.
  box.setEscapeButton(
      box.addButton(QCoreApplication::translate("tallybook::TSaveConflict", "後で決める"),
                    QMessageBox::RejectRole));
  // Enter leads to the file dialog, which can still be cancelled, rather than to an answer that
  // discards one of the two texts at once.
  box.setDefaultButton(saveAs);
  box.exec();
  TConflictAnswer answer;
  if (box.clickedButton() == reload) {
    answer.Choice = TConflictChoice::Reload;
  } else if (box.clickedButton() == overwrite) {
    answer.Choice = TConflictChoice::Overwrite;
  } else if (box.clickedButton() == saveAs) {
    answer.FileName = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("tallybook::TSaveConflict", "別名で保存"), folder);
    // A cancelled dialog returns an empty name. Choice is set only with a name present, so SaveAs
    // from this box never comes with an empty FileName.
    if (!answer.FileName.isEmpty()) answer.Choice = TConflictChoice::SaveAs;
  }
  return answer;
}

TConflictHook SetConflictHook(TConflictHook hook) {
  // The old hook is moved out to the caller, who can pass it back later to restore it.
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace tallybook
