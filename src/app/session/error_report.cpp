// SPDX-License-Identifier: MIT
// The default error report and its replaceable hook.
#include "app/session/error_report.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <utility>

#include "platform/form_caption.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

TErrorReportHook& Hook() {
  static TErrorReportHook hook;
  return hook;
}

}  // namespace

QString WithFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar(u'.')) return message + u'.';
  return message;
}

void ShowErrorReport(const QString& message) {
  if (Hook()) {
    Hook()(WithFullStop(message));
    return;
  }
  MakeErrorBox(message)->exec();
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, ApplicationTitleText(),
                                           WithFullStop(message), QMessageBox::Ok,
                                           QApplication::activeWindow());
  SetFixedDialogFrame(*box);
  if (box->layout() != nullptr) box->layout()->setSizeConstraint(QLayout::SetFixedSize);
  return box;
}

void SetFixedDialogFrame(QWidget& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
}

TErrorReportHook SetErrorReportHook(TErrorReportHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

QString ApplicationTitleText() {
  return QString::fromStdString(ApplicationTitle(ExecutablePath()));
}

}  // namespace tallybook
