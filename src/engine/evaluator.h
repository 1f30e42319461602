// SPDX-License-Identifier: MIT
// TEvaluator runs one statement at a time: an expression, an assignment or a definition.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/errors.h"
#include "engine/name_recorder.h"
#include "engine/tables.h"
#include "engine/tokenizer.h"
#include "engine/values.h"

namespace tallybook {

// A failure of the language itself; its message already begins with the text read so far.
class EEvaluatorError : public EEngineError {
 public:
  using EEngineError::EEngineError;
};

class TEvaluator {
 public:
  // Factors open at once (parentheses, arguments, exponents), counted across nested calls of
  // user functions; with kMaxCallDepth this bounds the stack the way a line can use.
  static constexpr int kMaxNesting = 256;
  // User functions running at once, the outermost call included.
  static constexpr int kMaxCallDepth = 100;

  TEvaluator();
  TEvaluator(const TEvaluator&) = delete;
  TEvaluator& operator=(const TEvaluator&) = delete;

  // True: answer holds the value (or kDefinitionAnswer for a definition). False: answer holds the
  // failure text. Redefining a write-protected function is the one error that leaves here; a stop
  // leaves as EStopped.
  bool Execute(std::string_view text, Variant& answer);

  // Once *flag is true, the running statement ends with EStopped at its next factor or call of a
  // user function. nullptr (the default) never stops; the flag must outlive the calculations.
  void SetStopFlag(const std::atomic<bool>* flag) { stop_ = flag; }

  // Whether the last statement was a definition, refused or not: its body is stored unread, so
  // Rest tells nothing about text left over.
  bool WasDefinition() const { return definition_; }

  std::string GetTaken() const;
  std::string GetRest() const;
  // The same texts into the caller's strings, reusing their storage.
  void CopyTaken(std::string& taken) const;
  void CopyRest(std::string& rest) const;

  TVariableList& Variables() { return variables_; }
  TFunctionList& Functions() { return functions_; }
  const TVariableList& Variables() const { return variables_; }
  const TFunctionList& Functions() const { return functions_; }

  // Statements report the names they read and write to recorder; none when it is null. The
  // recorder must outlive its use here.
  void SetRecorder(TNameRecorder* recorder) { recorder_ = recorder; }
  TNameRecorder* Recorder() const { return recorder_; }

 private:
  void CheckStop() const {
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw EStopped();
  }
  [[noreturn]] void RaiseError(std::string_view token, std::string_view msg) const;
  // Steps of a definition after the name; false when the line turns out to be no definition, or
  // when it is one that is refused (definition_ tells them apart, answer holds the refusal).
  // name views the text, which the definition's first SetText replaces.
  bool TryDefinition(std::string_view text, std::string_view name, Variant& answer);
  Variant ReadExpression();
  Variant ReadTerm();
  Variant ReadFactor();
  Variant ReadNumber();
  Variant ReadOtherNumber();
  Variant ReadCall(std::string_view name);
  Variant CallUserFunction(std::string_view name, std::span<const Variant> args);
  void GetVariable(std::string_view name, Variant& value) const;

  // The parameters of one running call of a user function, the callers' calls behind it.
  struct TFrame {
    std::span<const std::string> Names;
    std::span<const Variant> Values;
    const TFrame* Outer;
  };

  TTokenizer tokenizer_;
  TVariableList variables_;
  TFunctionList functions_;
  std::vector<std::string> paramScratch_;
  std::vector<Variant> args_;          // the arguments of the calls being read, innermost last
  std::unique_ptr<TEvaluator> child_;  // runs the user functions this evaluator calls
  // The tables a statement reads: this evaluator's own, or in a child the outermost one's, which
  // stay unchanged while a call runs. A body's own writes would reach nothing that reads them.
  const TVariableList* readVariables_ = &variables_;
  const TFunctionList* readFunctions_ = &functions_;
  const TFrame* frame_ = nullptr;      // in a child, the call it runs; read before the tables
  TNameRecorder* recorder_ = nullptr;  // shared with the child evaluators
  // PeekByte where the last ReadFactor, ReadTerm or ReadExpression that returned left the text,
  // so that the rules after them need not look again.
  int next_ = TTokenizer::kNoChar;
  int nesting_ = 0;    // factors open now, those of the calling evaluators included
  int callDepth_ = 0;  // user functions running around this evaluator; 0 at the outermost
  bool definition_ = false;
  const std::atomic<bool>* stop_ = nullptr;  // shared with the child evaluators
};

}  // namespace tallybook
