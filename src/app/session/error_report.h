// SPDX-License-Identifier: MIT
// The default error report: one replaceable function that shows an uncaught error's message.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace tallybook {

using TErrorReportHook = std::function<void(const QString& message)>;

// The message as the report shows it: "." appended unless the last character sorts at or
// before "." (so ["f" 上書禁止] gets one, "Done." and "" do not).
QString WithFullStop(const QString& message);

// Shows the message through the hook, or by default in a critical message box titled with the
// application's title, with an error icon and an OK button.
void ShowErrorReport(const QString& message);

// The default report's box, over the active window so the desktop keeps it with that window.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message);

// A dialog of fixed size gets a title and a close button only: no minimise, no maximise.
void SetFixedDialogFrame(QWidget& dialog);

// Replaces the report (an empty hook restores the message box); returns the previous hook.
TErrorReportHook SetErrorReportHook(TErrorReportHook hook);

// The application's title: the running executable's name up to its first dot, the first
// character kept and the rest lower-cased.
QString ApplicationTitleText();

}  // namespace tallybook
