// SPDX-License-Identifier: MIT
// Completion names from the built-ins and both tables, call tips from the function table.
#include "app/notes/completion.h"

#include <QSet>
#include <string_view>
#include <utility>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/line_facts.h"
#include "app/session/preferences.h"
#include "engine/builtins.h"
#include "engine/evaluator.h"

namespace tallybook {

TCompletion::TCompletion(TWorksheetEditor* editor, const TEvaluator& evaluator, TTablesIdle idle)
    : QsciAbstractAPIs(&editor->Lexer()), FEvaluator(evaluator), FIdle(std::move(idle)) {
  setObjectName(QStringLiteral("Completion"));
  editor->setAutoCompletionSource(QsciScintilla::AcsAPIs);
  editor->setAutoCompletionThreshold(ReadPreference(kCompletionThreshold));
  editor->setAutoCompletionCaseSensitivity(false);
  editor->setAutoCompletionUseSingle(QsciScintilla::AcusNever);
  editor->setCallTipsStyle(QsciScintilla::CallTipsNoContext);
  editor->setCallTipsVisible(0);
  // QScintilla starts no list while a call tip shows; the arguments of a call are names too.
  connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, [editor](int added) {
    const bool nameChar = (added >= 'a' && added <= 'z') || (added >= 'A' && added <= 'Z') ||
                          (added >= '0' && added <= '9') || added == '_';
    if (nameChar && editor->isCallTipActive() && !editor->isListActive())
      editor->autoCompleteFromAPIs();
  });
}

QStringList TCompletion::Names(const QString& prefix) const {
  QStringList names;
  QSet<QString> seen;  // in capitals
  auto offer = [&](const QString& name) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) return;
    const QString upper = name.toUpper();
    if (seen.contains(upper)) return;
    seen.insert(upper);
    names << name;
  };
  for (std::string_view name : kBuiltinKeywords) offer(QString::fromUtf8(name.data(), name.size()));
  if (FIdle()) {
    for (const std::string& name : FEvaluator.Functions().Names())
      offer(QString::fromStdString(name));
    for (const std::string& name : FEvaluator.Variables().Names())
      offer(QString::fromStdString(name));
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString TCompletion::CallTip(const QString& name) const {
  if (!FIdle()) return QString();
  const TFunction* function = FEvaluator.Functions().Find(name.toStdString());
  return function == nullptr ? QString() : QString::fromStdString(CallText(*function));
}

void TCompletion::updateAutoCompletionList(const QStringList& context, QStringList& list) {
  // A word that starts with a digit is a number with a name behind it, as in "2pi": the list
  // would replace the digits too.
  const QString word = context.isEmpty() ? QString() : context.last();
  const QsciScintilla* editor = lexer()->editor();
  const int threshold =
      editor != nullptr ? editor->autoCompletionThreshold() : kCompletionThreshold.Default;
  if (word.size() < threshold || word.front().isDigit()) return;
  list << Names(word);
}

QStringList TCompletion::callTips(const QStringList& context, int, QsciScintilla::CallTipsStyle,
                                  QList<int>& shifts) {
  // The context ends with the empty word after the "(".
  if (context.size() < 2) return {};
  const QString tip = CallTip(context.at(context.size() - 2));
  if (tip.isEmpty()) return {};
  shifts << 0;
  return {tip};
}

}  // namespace tallybook
