// SPDX-License-Identifier: MIT
// TEvaluator runs one statement at a time: an expression, an assignment or a definition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
  TEvaluator();
  TEvaluator(const TEvaluator&) = delete;
  TEvaluator& operator=(const TEvaluator&) = delete;

  // True: answer holds the value (or "[関数定義]" for a definition). False: answer holds the
  // failure text. Redefining a write-protected function is the one error that leaves here.
  bool Execute(std::string_view text, Variant& answer);

  std::string GetTaken() const;
  std::string GetRest() const;

  TVariableList& Variables() { return variables_; }
  TFunctionList& Functions() { return functions_; }
  const TVariableList& Variables() const { return variables_; }
  const TFunctionList& Functions() const { return functions_; }

 private:
  TTokenizer tokenizer_;
  TVariableList variables_;
  TFunctionList functions_;
  std::vector<std::string> paramScratch_;
};

}  // namespace tallybook
