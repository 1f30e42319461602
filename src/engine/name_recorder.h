// SPDX-License-Identifier: MIT
// TNameRecorder: which variables and user functions a statement read and which name it wrote,
// as the evaluator reports them while a recorder is set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace tallybook {

struct TNameAccess {
  // Names as the line spells them, each once whatever its letter case, in the order first read.
  std::vector<std::string> Variables;  // "@" included
  std::vector<std::string> Functions;  // user functions looked up, defined or not
  std::string Assigned;                // the variable the statement set: "@" for an expression
  std::string Defined;                 // the function it defined
  bool operator==(const TNameAccess&) const = default;
};

// The evaluator reports every name it reads here, so recording is kept to copying the name's
// bytes: the names of a statement lie one after the other in one buffer whose storage stays from
// line to line, and the lists of strings are made only when Access asks for them.
class TNameRecorder {
 public:
  // Forgets the last statement's names; the line calculator calls it before every line.
  void Clear() {
    variables_.Clear();
    functions_.Clear();
    assigned_.Clear();
    defined_.Clear();
    calls_.clear();
  }
  // What the statement since the last Clear read and wrote.
  TNameAccess Access() const;

  // Outside a call no name is a parameter.
  void ReadVariable(std::string_view name) {
    if (!calls_.empty() && IsParameter(name)) return;
    variables_.AddOnce(name);
  }
  void ReadFunction(std::string_view name) { functions_.AddOnce(name); }
  // Only the outermost statement's writes count: a function body writes into a copy.
  void Assigned(std::string_view name) {
    if (calls_.empty()) assigned_.Set(name);
  }
  void Defined(std::string_view name) {
    if (calls_.empty()) defined_.Set(name);
  }
  // A function body reads its parameters, not the variables of that name; calls nest.
  void EnterCall(const std::vector<std::string>& params) { calls_.push_back(&params); }
  void LeaveCall() {
    if (!calls_.empty()) calls_.pop_back();
  }

 private:
  // Names each once, in the order added. The bytes are copied by hand into storage that only
  // grows: most names are a few letters, for which a call of the string's append costs more
  // than the copy.
  class TNameSet {
   public:
    void Clear() { ends_.clear(); }
    void AddOnce(std::string_view name) {
      std::uint32_t start = 0;
      for (const std::uint32_t end : ends_) {
        if (SameName(std::string_view(chars_.data() + start, end - start), name)) return;
        start = end;
      }
      Add(name);
    }
    // Forgets the names and keeps name alone.
    void Set(std::string_view name) {
      Clear();
      Add(name);
    }
    std::string_view Name(std::size_t i) const {
      const std::uint32_t start = i == 0 ? 0 : ends_[i - 1];
      return {chars_.data() + start, ends_[i] - start};
    }
    std::size_t Size() const { return ends_.size(); }
    std::vector<std::string> Names() const;

   private:
    void Add(std::string_view name) {
      const std::uint32_t used = ends_.empty() ? 0 : ends_.back();
      if (used + name.size() > chars_.size()) chars_.resize(2 * (used + name.size()));
      char* to = chars_.data() + used;
      for (const char c : name) *to++ = c;
      ends_.push_back(used + static_cast<std::uint32_t>(name.size()));
    }

    std::vector<char> chars_;          // the names one after the other, then room for more
    std::vector<std::uint32_t> ends_;  // where each name ends in chars_; the last, the bytes used
  };

  bool IsParameter(std::string_view name) const;

  TNameSet variables_;
  TNameSet functions_;
  TNameSet assigned_;                                   // one name at most
  TNameSet defined_;                                    // one name at most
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

}  // namespace tallybook
