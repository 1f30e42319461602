// SPDX-License-Identifier: MIT
// Hover tips through the viewport's tool-tip events.
#include "app/notes/hover_tips.h"

#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <utility>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/notes/line_facts.h"
#include "app/notes/stale_marks.h"
#include "app/notes/unread_marks.h"
#include "app/session/preferences.h"
#include "engine/errors.h"
#include "engine/evaluator.h"
#include "engine/tables.h"

namespace tallybook {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The first character at or after i that is not a blank; '\0' at the end.
char NextNonBlank(const std::string& text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i < text.size() ? text[i] : '\0';
}

// On a definition line "f(x, y)=…" the names in the parentheses are parameters, no variables.
bool IsParameter(const std::string& line, const std::vector<TWorksheetLexer::TSpan>& spans,
                 const TWorksheetLexer::TSpan& name) {
  // The comparison is by address, so name must be an element of spans and not a copy of one. The
  // first span is the defined name itself, and an empty list has no front to read.
  if (spans.empty() || &name == &spans.front()) return false;
  const TWorksheetLexer::TSpan& head = spans.front();
  // The first name must open the line, blanks aside. In "2*f(x)" the text begins at 0 but f at 2,
  // so this is a call and x stays a variable.
  if (line.find_first_not_of(" \t") != static_cast<std::size_t>(head.Start)) return false;
  const std::size_t open = line.find_first_not_of(" \t", head.Start + head.Length);
  if (open == std::string::npos || line[open] != '(') return false;
  const std::size_t close = line.find(')', open);
  // Without an "=" after the closing parenthesis the line is a plain call such as "f(x)+1", whose
  // x is looked up as a variable.
  if (close == std::string::npos || NextNonBlank(line, close + 1) != '=' ||
      static_cast<std::size_t>(name.Start) > close) {
    return false;
  }
  const std::string spelled = line.substr(name.Start, name.Length);
  // For "f(x, y)=" open is 1 and close is 6, so the piece split is the 4 bytes from 2, "x, y".
  for (const std::string& param : SplitCommaText(line.substr(open + 1, close - open - 1))) {
    if (SameName(param, spelled)) return true;
  }
  return false;
}

}  // namespace

// The evaluator and both kinds of marks are kept by reference and read at each tip, so they must
// outlive this object, which the editor owns as its parent.
THoverTips::THoverTips(TWorksheetEditor* editor, const TEvaluator& evaluator,
                       const TUnreadMarks& unread, const TStaleMarks& stale, TTablesIdle idle)
    : QObject(editor),
      editor_(editor),
      viewport_(editor->viewport()),
      evaluator_(evaluator),
      unread_(unread),
      stale_(stale),
      idle_(std::move(idle)) {
  setObjectName(QStringLiteral("HoverTips"));
  viewport_->installEventFilter(this);
}

QString THoverTips::StaleTip(int line) const {
  if (!stale_.IsStale(line)) return QString();
  if (stale_.ChangedNames(line).isEmpty()) return tr("古い答え: 今計算すると答えが変わります");
  return tr("古い答え: %1 が変わった後、まだ計算していません")
      .arg(stale_.ChangedNames(line).join(QStringLiteral(", ")));
}

// The unread mark is asked first because it needs no tables, so its tip also shows while a
// calculation runs. Past the idle_ test the tables are read directly, on the caller's thread.
QString THoverTips::TipAtPosition(int position) const {
  if (unread_.IsUnreadAt(position)) return tr("この部分は読まれていません");
  const int line = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                           static_cast<unsigned long>(position)));
  const std::string text = editor_->LineText(line);
  // The offset counts bytes from the line's start, as the indexes into text and the spans do. A
  // position at the line's end gives offset == text.size() and is turned away below.
  const int offset =
      position - static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                         static_cast<unsigned long>(line)));
  if (offset < 0 || offset >= static_cast<int>(text.size())) return QString();
  // Only the question counts: comments and answers hold no names to look up.
  const std::size_t question = std::min(text.find(kAnswerMark), text.find(';'));
  // With neither an answer mark nor a ";" both searches give npos, and the whole line counts as
  // question.
  if (static_cast<std::size_t>(offset) >= question || !idle_()) return QString();

  if (text[offset] == '@') {
    const TVariable* at = evaluator_.Variables().Find("@");
    return at == nullptr ? QString() : QString::fromStdString(VariableText(*at));
  }
  const std::vector<TWorksheetLexer::TSpan> spans =
      TWorksheetLexer::NameSpans(QByteArray::fromStdString(text));
  // The end is exclusive: a name with Start 4 and Length 3 covers the offsets 4, 5 and 6.
  const auto span = std::find_if(spans.begin(), spans.end(), [offset](const auto& s) {
    return offset >= s.Start && offset < s.Start + s.Length;
  });
  // The element itself is passed on, since IsParameter tells the first name by its address.
  if (span == spans.end() || IsParameter(text, spans, *span)) return QString();
  const std::string name = text.substr(span->Start, span->Length);
  // A "(" after the name, blanks allowed between, picks the function table; a name missing there
  // gets no tip, even if a variable is called the same.
  if (NextNonBlank(text, span->Start + span->Length) == '(') {
    const TFunction* function = evaluator_.Functions().Find(name);
    return function == nullptr ? QString() : QString::fromStdString(DefinitionText(*function));
  }
  const TVariable* variable = evaluator_.Variables().Find(name);
  return variable == nullptr ? QString() : QString::fromStdString(VariableText(*variable));
}

// Left of the text, over the margins, the tip concerns the whole line and its stale answer; to the
// right it concerns the character under the mouse.
QString THoverTips::TipAt(const QPoint& point) const {
  int margins = 0;
  for (int m = 0; m < 5; ++m) margins += editor_->marginWidth(m);
  if (point.x() < margins) {
    // The margins' total width serves as x, so the position found lies at the text's left edge, at
    // the mouse's height.
    const long position =
        editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                               static_cast<unsigned long>(margins), static_cast<long>(point.y()));
    const int line = static_cast<int>(editor_->SendScintilla(
        QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const long top =
        editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                               editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                      static_cast<unsigned long>(line)));
    const long height =
        editor_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line));
    // Scintilla gives the nearest position even for a point below the last line, so the line's own
    // extent is checked: top 40 and height 20 accept y from 40 to 59.
    if (point.y() < top || point.y() >= top + height) return QString();
    return StaleTip(line);
  }
  // This message gives -1 when no character is close to the point, so the empty space after a
  // line's end shows no tip.
  const long position =
      editor_->SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINTCLOSE,
                             static_cast<unsigned long>(point.x()), static_cast<long>(point.y()));
  return position < 0 ? QString() : TipAtPosition(static_cast<int>(position));
}

bool THoverTips::eventFilter(QObject* watched, QEvent* event) {
  // The viewport kept from the start: the filter still sees events while the editor is destroyed.
  if (event->type() != QEvent::ToolTip || watched != viewport_) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  // When disabled, the event is still consumed and a tip left on screen is hidden, just as where
  // there is nothing to tell.
  const QString tip = enabled_ ? TipAt(help->pos()) : QString();
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), Abridged(tip, kShownChars), editor_->viewport());
  }
  return true;
}

}  // namespace tallybook
