// SPDX-License-Identifier: MIT
// TLineFacts: what the window keeps of a line's calculation besides its answer: the text left
// unread, the names read and the name written, and what that name holds afterwards.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "app/editor/typed_text.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "engine/name_recorder.h"

namespace tallybook {

// True while the window's thread may read the window's tables: no calculation is writing them.
using TTablesIdle = std::function<bool()>;

struct TLineFacts {
  bool Calculated = false;  // false for comments and empty lines, which get no answer
  std::string Rest;         // the results pane's Rest, when it leaves more than a comment
  TNameAccess Access;
  // The assigned variable or defined function as its pane lists it; empty for "@"
  std::string Written;
};

// The facts of the line calc has just calculated, taken before the next one starts.
TLineFacts CaptureLineFacts(const TLineCalculator& calc, const TEvaluator& evaluator,
                            const TNameRecorder& recorder);

// An entry as the variables and the functions pane list it: "x=5", "f(x,y)=x*y".
std::string VariableText(const TVariable& variable);
std::string DefinitionText(const TFunction& function);
// "f(x,y)": a function's name with its parameter list, as a call tip shows it.
std::string CallText(const TFunction& function);

// At most maxChars characters of text for the screen, cut at a character and ended by "…" when
// cut: a long answer or value laid out whole would hold up the window at every repaint.
QString Abridged(const QString& text, int maxChars);

// The bytes of an answered line that its calculation left unread, given the Rest: from where the
// Rest starts in the question (the text before the answer mark) to the question's end or a ";"
// comment, trailing blanks left out. Length 0 when nothing is to be marked.
TByteRun UnreadRun(std::string_view line, std::string_view rest);

}  // namespace tallybook
