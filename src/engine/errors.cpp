// SPDX-License-Identifier: MIT
// The bracketed failure text.
#include "engine/errors.h"

namespace tallybook {

std::string BracketedFailure(std::string_view subject, std::string_view word) {
  std::string message;
  message.reserve(subject.size() + word.size() + 5);
  message += "[\"";
  message += subject;
  message += "\" ";
  message += word;
  message += "]";
  return message;
}

}  // namespace tallybook
