// SPDX-License-Identifier: MIT
// TCompletion: QScintilla's completion list and call tips fed from the tables. After two letters
// of a name the list offers the built-in names and the functions and variables known now; after
// a function's "(" a call tip shows its parameter list as the functions pane does.
#pragma once

#include <Qsci/qsciabstractapis.h>

#include <QStringList>

#include "app/notes/line_facts.h"

namespace tallybook {

class TEvaluator;
class TWorksheetEditor;

class TCompletion : public QsciAbstractAPIs {
  Q_OBJECT

 public:
  // Becomes the editor's lexer's source of completions and sets the editor up to use it. The
  // tables are read only while idle says so; otherwise only the built-in names are offered.
  TCompletion(TWorksheetEditor* editor, const TEvaluator& evaluator, TTablesIdle idle);

  // The names that start with prefix, in any letter case, each once; a built-in spelt in the
  // prefix's case.
  QStringList Names(const QString& prefix) const;
  // "f(x,y)" for a user function f; empty for other names.
  QString CallTip(const QString& name) const;

  void updateAutoCompletionList(const QStringList& context, QStringList& list) override;
  QStringList callTips(const QStringList& context, int commas, QsciScintilla::CallTipsStyle style,
                       QList<int>& shifts) override;

 protected:
  // A click in the list completes, as Tab does; Scintilla's own list wants a double click.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWorksheetEditor* editor_;
  const TEvaluator& evaluator_;
  TTablesIdle idle_;
};

}  // namespace tallybook
