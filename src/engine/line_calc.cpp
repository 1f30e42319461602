// SPDX-License-Identifier: MIT
// CalcLine and CalcLines: strip the old answer, calculate, note the panes, append the answer.
#include "engine/line_calc.h"

#include <algorithm>

#include "engine/tokenizer.h"

namespace tallybook {

// Turns one line of text into the same line with a fresh answer behind it. CalcQuestion cuts a
// previous answer off, runs what is left through the evaluator and keeps answer, taken and rest
// text in members; CalcLine joins question and answer from them. The listings for display are only
// marked stale by a calculation and rebuilt when next read. The assertion ties the pattern to the
// mark, because OldAnswerStart searches for the mark as plain text.
static_assert(kOldAnswerPattern.substr(0, kAnswerMark.size()) == kAnswerMark);

std::size_t OldAnswerStart(std::string_view line) {
  std::size_t mark = line.find(kAnswerMark);
  while (mark != std::string_view::npos) {
    // ".*$": characters up to the very end. Where one is missing, every mark before it fails
    // as well, so the search goes on behind it.
    std::size_t at = mark + kAnswerMark.size();
    std::size_t length;
    while (at < line.size() && (length = CharLength(line.substr(at))) != 0) at += length;
    if (at == line.size()) return mark;
    mark = line.find(kAnswerMark, at + 1);
  }
  return std::string_view::npos;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a three-byte character
// adds one.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// With question "1+2 abc ; note" and rest "abc ; note" the run starts at 14 - 10 = 4 and has
// length 3: the part from ";" on and the blanks before it are left out. A rest that is no suffix
// of the question, as after a pushed-back character, has no position in it and gives an empty run.
TTextRun UnreadText(std::string_view question, std::string_view rest) {
  if (rest.empty() || !question.ends_with(rest)) return {};
  constexpr std::string_view kIdeographicSpace = "\u3000";
  const std::string_view unread = rest.substr(0, rest.find(';'));
  std::size_t end = unread.size();
  for (;;) {
    if (end > 0 && (unread[end - 1] == ' ' || unread[end - 1] == '\t')) {
      --end;
    } else if (unread.substr(0, end).ends_with(kIdeographicSpace)) {
      end -= kIdeographicSpace.size();
    } else {
      break;
    }
  }
  return {question.size() - rest.size(), end};
}

TLineCalculator::TLineCalculator(TEvaluator& evaluator) : evaluator_(evaluator) {}

namespace {

std::string Labelled(std::string_view label, std::string_view text) {
  std::string line;
  line.reserve(label.size() + text.size());
  line.append(label).append(text);
  return line;
}

}  // namespace

std::string TLineCalculator::CalcLine(std::string_view line) {
  std::string result;
  CalcLine(line, result);
  return result;
}

// line must not view result's own storage, which reserve may release before the question is
// copied.
void TLineCalculator::CalcLine(std::string_view line, std::string& result) {
  const std::size_t questionLength = CalcQuestion(line);
  if (lastOutcome_ == TLineOutcome::NotCalculated) {
    result.assign(line.substr(0, questionLength));
    return;
  }
  result.reserve(questionLength + kAnswerMark.size() + answer_.size());
  result.assign(line.substr(0, questionLength)).append(kAnswerMark).append(answer_);
}

std::size_t TLineCalculator::CalcQuestion(std::string_view line) {
  // Set before anything can throw, so an exception from Execute leaves this outcome and the
  // previous line's texts.
  lastOutcome_ = TLineOutcome::NotCalculated;
  if (TNameRecorder* recorder = evaluator_.Recorder()) recorder->Clear();
  const std::string_view question = line.substr(0, OldAnswerStart(line));
  const std::size_t blanks = BlankRunLength(question);
  // A line of blanks alone is not skipped here; it goes on to Execute.
  if (question.empty() || (blanks < question.size() && question[blanks] == ';')) {
    return question.size();
  }

  Variant answer;
  const bool succeeded = evaluator_.Execute(question, answer);  // may throw: nothing changed yet
  answer_.clear();
  AppendText(answer, answer_);
  if (keepTaken_) {
    evaluator_.CopyTaken(taken_);
  } else {
    taken_.clear();
  }
  evaluator_.CopyRest(rest_);
  failed_ = !succeeded;
  resultsStale_ = true;
  variablesStale_ = true;
  functionsStale_ = true;
  lastOutcome_ = succeeded ? TLineOutcome::Succeeded : TLineOutcome::Failed;
  ++generation_;
  return question.size();
}

void TLineCalculator::CalcLines(std::vector<std::string>& lines,
                                const std::function<void(std::size_t index)>& lineDone) {
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The new text is built in a separate string, so the view of lines[i] holds until the
    // calculation is done.
    lines[i] = CalcLine(lines[i]);
    if (lineDone) lineDone(i);
  }
}

const std::vector<std::string>& TLineCalculator::Results() const {
  if (resultsStale_) {
    results_.clear();
    // A failure text comes first on its own and again behind its label below.
    if (failed_) results_.push_back(answer_);
    results_.push_back(Labelled(kTakenLabel, taken_));
    results_.push_back(Labelled(kRestLabel, rest_));
    results_.push_back(Labelled(kAnswerLabel, answer_));
    resultsStale_ = false;
  }
  return results_;
}

// Each listing is built on its own read: a window showing one of them builds only that one.
const std::vector<std::string>& TLineCalculator::Variables() const {
  if (variablesStale_) {
    variables_.clear();
    evaluator_.Variables().ListTo(variables_);
    variablesStale_ = false;
  }
  return variables_;
}

// The returned reference stays the same object, whose contents the first read after another
// calculation replaces.
const std::vector<std::string>& TLineCalculator::Functions() const {
  if (functionsStale_) {
    functions_.clear();
    evaluator_.Functions().ListTo(functions_);
    functionsStale_ = false;
  }
  return functions_;
}

}  // namespace tallybook
