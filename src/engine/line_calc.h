// SPDX-License-Identifier: MIT
// Line calculation: a worksheet line is calculated in place and its answer written onto its end
// behind kAnswerMark. Also keeps the three panes (results, variables, functions) as text lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/evaluator.h"

namespace tallybook {

// How a line's last CalcLine ended. NotCalculated: a comment or empty line, or a redefinition
// that threw; Failed: the answer is a failure text.
enum class TLineOutcome { NotCalculated, Succeeded, Failed };

// Write protection for the predefinitions: on in the function table, then the variable table,
// for the scope's life, and off again however the calculation ends.
class TProtectionScope {
 public:
  explicit TProtectionScope(TEvaluator& evaluator) : evaluator_(evaluator) {
    evaluator_.Functions().Protect = true;
    evaluator_.Variables().Protect = true;
  }
  ~TProtectionScope() {
    evaluator_.Functions().Protect = false;
    evaluator_.Variables().Protect = false;
  }
  TProtectionScope(const TProtectionScope&) = delete;
  TProtectionScope& operator=(const TProtectionScope&) = delete;

 private:
  TEvaluator& evaluator_;
};

// The pattern of a line's old answer: the first mark whose rest of the line is all characters.
inline constexpr std::string_view kOldAnswerPattern = "\t\uFF1D .*$";
// Where the match of kOldAnswerPattern starts in line, or npos when there is none; the match
// always runs to the end of the line.
std::size_t OldAnswerStart(std::string_view line);
// Characters of UTF-8 text: the bytes that begin one, as an editor's column counts them.
std::size_t CharacterCount(std::string_view text);

// Bytes of a question: from Start, Length of them.
struct TTextRun {
  std::size_t Start = 0;
  std::size_t Length = 0;
};
// The text a calculated question left unread: its Rest where that ends the question, up to a
// ";" comment and without the blanks before it ("1,5+1 ;x" leaves ",5+1"); Length 0 for none.
TTextRun UnreadText(std::string_view question, std::string_view rest);

class TLineCalculator {
 public:
  explicit TLineCalculator(TEvaluator& evaluator);

  // The line without its old answer, with the new one appended; comments (first non-blank ";")
  // and empty lines come back without an answer and leave the panes alone. Redefining a
  // write-protected function throws the table's EEngineError, a stop EStopped; panes and line
  // stay as they were.
  std::string CalcLine(std::string_view line);
  // The same text into result, reusing its storage; line must not view result's bytes.
  void CalcLine(std::string_view line, std::string& result);
  // CalcLine without building its text: the length n of the question at the front of line.
  // The text is line.substr(0, n), then kAnswerMark and LastAnswer() unless LastOutcome() is
  // NotCalculated, so a caller that writes it out copies each piece once.
  std::size_t CalcQuestion(std::string_view line);
  // CalcLine over every line in order, each replaced in place; lineDone, when given, runs after
  // each line with its index, while the evaluator still shows that line. An error that CalcLine
  // lets through stops here: the lines above hold their new texts, that line and the rest keep
  // theirs.
  void CalcLines(std::vector<std::string>& lines,
                 const std::function<void(std::size_t index)>& lineDone = {});

  // The panes as the last calculated line left them, each built on its first read after a
  // calculated line (the listings from the evaluator's tables), so CalcLines builds them once.
  const std::vector<std::string>& Results() const;
  const std::vector<std::string>& Variables() const;
  const std::vector<std::string>& Functions() const;
  // Off: calculated lines keep no copy of the text they read, which only the results pane's
  // Taken line shows; that line then shows its label alone. For callers never showing the pane.
  void KeepTaken(bool keep) { keepTaken_ = keep; }
  // Grows by one whenever a line is calculated, so a window can skip copying unchanged panes.
  std::uint64_t Generation() const { return generation_; }

  // The outcome of the latest CalcLine; NotCalculated before the first.
  TLineOutcome LastOutcome() const { return lastOutcome_; }
  // The answer text of the latest calculated line, as written behind its mark.
  const std::string& LastAnswer() const { return answer_; }
  // What the latest calculated line left unread, as the results pane shows it.
  const std::string& LastRest() const { return rest_; }

  TEvaluator& Evaluator() { return evaluator_; }

 private:
  TEvaluator& evaluator_;
  // What the results pane shows of the last calculated line; kept in place from line to line.
  std::string taken_;
  std::string rest_;
  std::string answer_;
  bool failed_ = false;
  bool keepTaken_ = true;
  mutable std::vector<std::string> results_;
  mutable std::vector<std::string> variables_;
  mutable std::vector<std::string> functions_;
  mutable bool resultsStale_ = false;
  mutable bool variablesStale_ = false;
  mutable bool functionsStale_ = false;
  std::uint64_t generation_ = 0;
  TLineOutcome lastOutcome_ = TLineOutcome::NotCalculated;
};

}  // namespace tallybook
