// SPDX-License-Identifier: MIT
// CalcLine and CalcLines: strip the old answer, calculate, write the panes, append the answer.
#include "engine/line_calc.h"

namespace tallybook {

TLineCalculator::TLineCalculator(TEvaluator& evaluator) : evaluator_(evaluator) {}

namespace {

// The old answer: the mark and everything after it.
const std::string& OldAnswerPattern() {
  static const std::string pattern = std::string(kAnswerMark) + ".*$";
  return pattern;
}

std::string Labelled(std::string_view label, std::string_view text) {
  std::string line;
  line.reserve(label.size() + text.size());
  line.append(label).append(text);
  return line;
}

}  // namespace

std::string TLineCalculator::CalcLine(std::string_view line) {
  lastOutcome_ = TLineOutcome::NotCalculated;
  if (TNameRecorder* recorder = evaluator_.Recorder()) recorder->Clear();
  tokenizer_.SetText(line);
  tokenizer_.RemoveMatch(OldAnswerPattern());
  std::string result(tokenizer_.Rest());
  if (result.empty() || tokenizer_.PeekChar() == ";") return result;

  Variant answer;
  const bool succeeded = evaluator_.Execute(result, answer);  // may throw: nothing changed yet
  const std::string text = ToText(answer);

  results_.clear();
  if (!succeeded) results_.push_back(text);
  results_.push_back(Labelled(kTakenLabel, evaluator_.GetTaken()));
  results_.push_back(Labelled(kRestLabel, evaluator_.GetRest()));
  results_.push_back(Labelled(kAnswerLabel, text));
  listingsStale_ = true;
  lastOutcome_ = succeeded ? TLineOutcome::Succeeded : TLineOutcome::Failed;
  ++generation_;

  result += kAnswerMark;
  result += text;
  return result;
}

void TLineCalculator::CalcLines(std::vector<std::string>& lines,
                                const std::function<void(std::size_t index)>& lineDone) {
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    lines[i] = CalcLine(lines[i]);
    if (lineDone) lineDone(i);
  }
}

void TLineCalculator::RefreshListings() const {
  if (!listingsStale_) return;
  variables_.clear();
  evaluator_.Variables().ListTo(variables_);
  functions_.clear();
  evaluator_.Functions().ListTo(functions_);
  listingsStale_ = false;
}

const std::vector<std::string>& TLineCalculator::Variables() const {
  RefreshListings();
  return variables_;
}

const std::vector<std::string>& TLineCalculator::Functions() const {
  RefreshListings();
  return functions_;
}

}  // namespace tallybook
