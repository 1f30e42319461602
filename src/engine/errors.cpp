// SPDX-License-Identifier: MIT
// The failure texts that are built around a subject.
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

std::string ConversionFailure(std::string_view fromKind, std::string_view toKind) {
  std::string message = "Could not convert variant of type (";
  message += fromKind;
  message += ") into type (";
  message += toKind;
  message += ")";
  return message;
}

std::string IntegerRangeFailure(std::string_view fromKind) {
  std::string message = "Overflow while converting variant of type (";
  message += fromKind;
  message += ") into type (Integer)";
  return message;
}

std::string RealLiteralFailure(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid floating point value";
  return message;
}

}  // namespace tallybook
