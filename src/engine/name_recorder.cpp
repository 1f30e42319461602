// SPDX-License-Identifier: MIT
// The recorder's lists as strings, and the parameters of running calls.
#include "engine/name_recorder.h"

namespace tallybook {

std::vector<std::string> TNameRecorder::TNameSet::Names() const {
  std::vector<std::string> names;
  names.reserve(ends_.size());
  for (std::size_t i = 0; i < Size(); ++i) names.emplace_back(Name(i));
  return names;
}

TNameAccess TNameRecorder::Access() const {
  auto single = [](const TNameSet& set) {
    return set.Size() == 0 ? std::string() : std::string(set.Name(0));
  };
  return TNameAccess{variables_.Names(), functions_.Names(), single(assigned_), single(defined_)};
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

}  // namespace tallybook
