// SPDX-License-Identifier: MIT
// CalcLine and CalcLines: strip the old answer, calculate, write the panes, append the answer.
#include "engine/line_calc.h"

namespace tallybook {

TLineCalculator::TLineCalculator(TEvaluator& evaluator) : evaluator_(evaluator) {}

std::string TLineCalculator::CalcLine(std::string_view line) {
  tokenizer_.SetText(line);
  // Takes off an answer left by an earlier run, so that recalculating a line replaces it. The
  // pattern has to fit what kAnswerMark writes, or answers would pile up.
  tokenizer_.RemoveMatch("\t\uFF1D .*$");
  std::string result(tokenizer_.Rest());
  if (result.empty() || tokenizer_.NextChar(true) == ";") return result;

  Variant answer;
  const bool succeeded = evaluator_.Execute(result, answer);  // may throw: nothing changed yet
  const std::string text = ToText(answer);

  results_.clear();
  if (!succeeded) results_.push_back(text);
  results_.push_back("[式] " + evaluator_.GetTaken());
  results_.push_back("[残] " + evaluator_.GetRest());
  results_.push_back("[答] " + text);
  listingsStale_ = true;
  lastSucceeded_ = succeeded;
  ++generation_;

  result += kAnswerMark;
  result += text;
  return result;
}

void TLineCalculator::CalcLines(std::vector<std::string>& lines) {
  const std::size_t count = lines.size();
  // Top to bottom, so a line sees variables set above it. If CalcLine throws, the lines before i
  // keep their new answers and the rest stay unchanged.
  for (std::size_t i = 0; i < count; ++i) lines[i] = CalcLine(lines[i]);
}

void TLineCalculator::RefreshListings() const {
  // CalcLine only marks the listings stale, so a run of many lines builds them once, when they are
  // next read.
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
