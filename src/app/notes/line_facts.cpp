// SPDX-License-Identifier: MIT
// Line facts from the evaluator, pane texts of table entries, the unread stretch of a line.
#include "app/notes/line_facts.h"

#include "engine/errors.h"
#include "engine/tables.h"
#include "engine/values.h"

namespace tallybook {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// The length of text without its trailing blanks (space, tab, ideographic space).
std::size_t WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  for (;;) {
    if (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
      --end;
    } else if (end >= kIdeographicSpace.size() &&
               text.substr(end - kIdeographicSpace.size(), kIdeographicSpace.size()) ==
                   kIdeographicSpace) {
      end -= kIdeographicSpace.size();
    } else {
      return end;
    }
  }
}

// The length of what a Rest leaves unread: up to a ";" comment, trailing blanks left out.
std::size_t UnreadLength(std::string_view rest) {
  return WithoutTrailingBlanks(rest.substr(0, rest.find(';')));
}

}  // namespace

TLineFacts CaptureLineFacts(const TLineCalculator& calc, const TEvaluator& evaluator,
                            const TNameRecorder& recorder) {
  TLineFacts facts;
  facts.Calculated = calc.LastOutcome() != TLineOutcome::NotCalculated;
  if (!facts.Calculated) return facts;
  // A definition keeps its body unread: what it leaves is no text left over.
  if (!evaluator.WasDefinition()) {
    facts.Rest = evaluator.GetRest();
    // A Rest of blanks and a comment marks nothing: the line's text need not be looked at.
    if (UnreadLength(facts.Rest) == 0) facts.Rest.clear();
  }
  facts.Access = recorder.Access();
  // "@", which every expression sets, marks no line: what it holds is not kept.
  if (facts.Access.Assigned == "@") return facts;
  if (!facts.Access.Assigned.empty()) {
    // The answer of a line that assigned is the text of the value it stored: no second ToText.
    if (const TVariable* variable = evaluator.Variables().Find(facts.Access.Assigned)) {
      facts.Written = calc.LastOutcome() == TLineOutcome::Succeeded
                          ? variable->Name + "=" + calc.LastAnswer()
                          : VariableText(*variable);
    }
  } else if (!facts.Access.Defined.empty()) {
    if (const TFunction* function = evaluator.Functions().Find(facts.Access.Defined))
      facts.Written = DefinitionText(*function);
  }
  return facts;
}

std::string VariableText(const TVariable& variable) {
  return variable.Name + "=" + ToText(variable.Value);
}

std::string CallText(const TFunction& function) {
  return function.Name + "(" + JoinCommaText(function.Params) + ")";
}

std::string DefinitionText(const TFunction& function) {
  return CallText(function) + "=" + function.Body;
}

QString Abridged(const QString& text, int maxChars) {
  if (text.size() <= maxChars) return text;
  qsizetype end = maxChars;
  if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
  return text.left(end) + QChar(0x2026);
}

TByteRun UnreadRun(std::string_view line, std::string_view rest) {
  const std::size_t question = line.find(kAnswerMark);
  if (question == std::string_view::npos || rest.empty() || rest.size() > question ||
      line.substr(question - rest.size(), rest.size()) != rest) {
    return {0, 0};
  }
  const std::size_t start = question - rest.size();
  return {static_cast<int>(start), static_cast<int>(UnreadLength(rest))};
}

}  // namespace tallybook
