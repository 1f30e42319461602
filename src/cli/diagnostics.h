// SPDX-License-Identifier: MIT
// Messages on standard error, all in one form: "tallybook-calc: " and a text in lower case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallybook {

inline constexpr std::string_view kProgram = "tallybook-calc";

// A file name as messages show it: control characters and bytes that are not UTF-8 become
// escapes, so that a name cannot move the cursor or garble the terminal ("a\nb" -> "a\\nb").
std::string EscapeName(std::string_view name);

// "tallybook-calc: " and the message.
void Report(std::string_view message);
// A message of the file library ("Cannot write \"x\": ...") in the casing of the program's own.
std::string InMessageCase(std::string message);
// "NAME:LINE: message" and "NAME:LINE:COLUMN: message", the name already escaped.
void ReportAt(std::string_view name, std::size_t line, std::string_view message);
void ReportAt(std::string_view name, std::size_t line, std::size_t column,
              std::string_view message);

}  // namespace tallybook
