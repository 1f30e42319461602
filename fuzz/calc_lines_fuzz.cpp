// SPDX-License-Identifier: MIT
// Feeds arbitrary worksheets to CalcLines. Lines before a line "%%" are calculated under write
// protection, as predefinitions are; a second run over the answered lines must reproduce them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_calc.h"

namespace {

using tallybook::EEngineError;
using tallybook::TEvaluator;
using tallybook::TLineCalculator;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. The front ends decode
// files before they calculate, so they never hand the engine anything else.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    std::uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (s.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "calc_lines_fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

struct TRun {
  std::vector<std::string> Lines;
  std::vector<std::string> Results, Variables, Functions;
  bool Stopped = false;
};

// Calculates the predefinitions under protection, then the worksheet; only the engine error of
// redefining a protected name may leave.
TRun Calculate(const std::vector<std::string>& definitions, const std::vector<std::string>& sheet) {
  TEvaluator evaluator;
  TLineCalculator calc(evaluator);
  TRun run;
  std::vector<std::string> defs = definitions;
  run.Lines = sheet;
  try {
    evaluator.Functions().Protect = true;
    evaluator.Variables().Protect = true;
    calc.CalcLines(defs);
    evaluator.Functions().Protect = false;
    evaluator.Variables().Protect = false;
    calc.CalcLines(run.Lines);
  } catch (const EEngineError& e) {
    const std::string_view message = e.what();
    if (!message.ends_with(" 上書禁止]")) Fail("unexpected error left CalcLines", e.what());
    run.Stopped = true;
  }
  run.Results = calc.Results();
  run.Variables = calc.Variables();
  run.Functions = calc.Functions();
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> definitions, sheet;
  std::vector<std::string>* target = &sheet;
  if (input.find("\n%%\n") != std::string_view::npos || input.starts_with("%%\n")) {
    target = &definitions;
  }
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    if (line == "%%" && target == &definitions) {
      target = &sheet;
    } else if (IsValidUtf8(line)) {
      target->emplace_back(line);
    }
    start = end + 1;
  }

  const TRun first = Calculate(definitions, sheet);
  if (first.Stopped) return 0;
  // Answers are stripped before a line is calculated, so the answered sheet calculates alike.
  const TRun second = Calculate(definitions, first.Lines);
  if (second.Lines != first.Lines) Fail("recalculation changed a line", "");
  if (second.Results != first.Results || second.Variables != first.Variables ||
      second.Functions != first.Functions) {
    Fail("recalculation changed a pane", "");
  }
  return 0;
}
