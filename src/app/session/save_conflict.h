// SPDX-License-Identifier: MIT
// The question a save asks when another program changed the worksheet under the editor's
// edits: reload the file, keep the editor's text, or save that text under another name.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tallybook {

enum class TConflictChoice {
  Later,      // the box was closed: the file stays, the copy keeps the editor's text
  Reload,     // the file's text replaces the editor's
  Overwrite,  // the editor's text replaces the file's
  SaveAs,     // the editor's text goes to FileName; the window takes the file's text
};

struct TConflictAnswer {
  TConflictChoice Choice = TConflictChoice::Later;
  QString FileName;  // SaveAs only
};

using TConflictHook = std::function<TConflictAnswer(const QString& message)>;

// The message naming the worksheet and the copy that holds the editor's text.
QString ConflictMessage(const QString& worksheet, const QString& copy);

// Asks through the hook, or in a box over parent with a file dialog for SaveAs that opens in
// folder; a SaveAs whose file dialog is cancelled counts as Later.
TConflictAnswer AskAboutConflict(QWidget* parent, const QString& message, const QString& folder);

// Replaces the question (an empty hook restores the box); returns the previous hook.
TConflictHook SetConflictHook(TConflictHook hook);

}  // namespace tallybook
