// SPDX-License-Identifier: MIT
// The recorder's lists: each name once, parameters of running calls left out.
#include "engine/name_recorder.h"

#include <algorithm>

namespace tallybook {

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  for (const std::string& known : names) {
    if (SameName(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

// Keeps the lists' storage: the next line reads names of its own, mostly short enough to sit in
// the strings themselves, so recording allocates nothing once the lists have grown.
void TNameRecorder::Clear() {
  access_.Variables.clear();
  access_.Functions.clear();
  access_.Assigned.clear();
  access_.Defined.clear();
  calls_.clear();
}

bool TNameRecorder::IsParameter(std::string_view name) const {
  // Any running call counts: a body's calls see its parameters in their copies of the tables.
  for (const std::vector<std::string>* params : calls_) {
    for (const std::string& param : *params) {
      if (SameName(param, name)) return true;
    }
  }
  return false;
}

void TNameRecorder::ReadVariable(std::string_view name) {
  if (!IsParameter(name)) AddOnce(access_.Variables, name);
}

void TNameRecorder::ReadFunction(std::string_view name) {
  AddOnce(access_.Functions, name);
}

void TNameRecorder::Assigned(std::string_view name) {
  if (calls_.empty()) access_.Assigned = name;
}

void TNameRecorder::Defined(std::string_view name) {
  if (calls_.empty()) access_.Defined = name;
}

void TNameRecorder::EnterCall(const std::vector<std::string>& params) {
  calls_.push_back(&params);
}

void TNameRecorder::LeaveCall() {
  if (!calls_.empty()) calls_.pop_back();
}

}  // namespace tallybook
