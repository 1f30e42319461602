// SPDX-License-Identifier: MIT
// TNameRecorder: which variables and user functions a statement read and which name it wrote,
// as the evaluator reports them while a recorder is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallybook {

struct TNameAccess {
  // Names as the line spells them, each once whatever its letter case, in the order first read.
  std::vector<std::string> Variables;  // "@" included
  std::vector<std::string> Functions;  // user functions looked up, defined or not
  std::string Assigned;                // the variable the statement set: "@" for an expression
  std::string Defined;                 // the function it defined
  bool operator==(const TNameAccess&) const = default;
};

class TNameRecorder {
 public:
  // Forgets the last statement's names; the line calculator calls it before every line.
  void Clear();
  const TNameAccess& Access() const { return access_; }

  void ReadVariable(std::string_view name);
  void ReadFunction(std::string_view name);
  // Only the outermost statement's writes count: a function body writes into a copy.
  void Assigned(std::string_view name);
  void Defined(std::string_view name);
  // A function body reads its parameters, not the variables of that name; calls nest.
  void EnterCall(const std::vector<std::string>& params);
  void LeaveCall();

 private:
  bool IsParameter(std::string_view name) const;

  TNameAccess access_;
  std::vector<const std::vector<std::string>*> calls_;  // parameters of the calls running
};

// A user function's call as the recorder sees it, from its start to its end however it ends.
class TRecordedCall {
 public:
  TRecordedCall(TNameRecorder* recorder, const std::vector<std::string>& params)
      : recorder_(recorder) {
    if (recorder_ != nullptr) recorder_->EnterCall(params);
  }
  ~TRecordedCall() {
    if (recorder_ != nullptr) recorder_->LeaveCall();
  }
  TRecordedCall(const TRecordedCall&) = delete;
  TRecordedCall& operator=(const TRecordedCall&) = delete;

 private:
  TNameRecorder* recorder_;
};

// Names compare as the tables compare them: ASCII letters without regard to case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace tallybook
