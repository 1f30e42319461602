// SPDX-License-Identifier: MIT
// Completion names from the built-ins and both tables, call tips from the function table.
#include "app/notes/completion.h"

#include <QChildEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>
#include <string_view>
#include <utility>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/line_facts.h"
#include "app/session/preferences.h"
#include "engine/builtins.h"
#include "engine/evaluator.h"

namespace tallybook {

namespace {

// A built-in written as the user began it: the typed letters kept, the rest in capitals only
// when every typed letter is one ("CE" gives "CEIL", "ce" and "Ce" give "ceil" and "Ceil").
QString InTypedCase(const QString& name, const QString& typed) {
  const bool capitals = std::none_of(typed.begin(), typed.end(),
                                     [](QChar c) { return c.isLetter() && !c.isUpper(); });
  const QString rest = name.mid(typed.size());
  return typed + (capitals ? rest.toUpper() : rest.toLower());
}

}  // namespace

TCompletion::TCompletion(TWorksheetEditor* editor, const TEvaluator& evaluator, TTablesIdle idle)
    : QsciAbstractAPIs(&editor->Lexer()),
      editor_(editor),
      evaluator_(evaluator),
      idle_(std::move(idle)) {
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
  editor->installEventFilter(this);
}

bool TCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // Released over an item of the list: that item, chosen by the press, is completed.
    auto* list = qobject_cast<QListWidget*>(watched->parent());
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (list != nullptr && watched == list->viewport() && mouse->button() == Qt::LeftButton &&
        list->itemAt(mouse->position().toPoint()) != nullptr && editor_->isListActive()) {
      editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
      return true;
    }
    return false;
  }
  // The list is the editor's child, made when it first shows.
  if (event->type() != QEvent::ChildPolished || watched != editor_) return false;
  auto* list = qobject_cast<QListWidget*>(static_cast<QChildEvent*>(event)->child());
  if (list == nullptr || list->property("clickCompletes").toBool()) return false;
  list->setProperty("clickCompletes", true);
  list->viewport()->installEventFilter(this);
  return false;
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
  for (std::string_view name : kBuiltinKeywords) {
    const QString builtin = QString::fromUtf8(name.data(), name.size());
    if (builtin.startsWith(prefix, Qt::CaseInsensitive)) offer(InTypedCase(builtin, prefix));
  }
  if (idle_()) {
    for (const std::string& name : evaluator_.Functions().Names())
      offer(QString::fromStdString(name));
    for (const std::string& name : evaluator_.Variables().Names())
      offer(QString::fromStdString(name));
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString TCompletion::CallTip(const QString& name) const {
  if (!idle_()) return QString();
  const TFunction* function = evaluator_.Functions().Find(name.toStdString());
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
