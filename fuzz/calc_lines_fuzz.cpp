// SPDX-License-Identifier: MIT
// Feeds arbitrary worksheets to CalcLines. Lines before a line "%%" are calculated under write
// protection, as predefinitions are; a second run over the answered lines must reproduce them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_calc.h"
#include "files/text_file.h"

namespace {

using tallybook::EEngineError;
using tallybook::TEvaluator;
using tallybook::TLineCalculator;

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
  // Lines end at CR LF, LF or CR, as the window and the CLI read them; lines that are not UTF-8
  // are dropped, since both front ends decode their files before they calculate.
  const std::vector<std::string_view> lines = tallybook::SplitLineViews(input);
  const auto separator = std::find(lines.begin(), lines.end(), "%%");
  const bool hasDefinitions = separator != lines.end();
  std::vector<std::string> definitions, sheet;
  const auto keep = [](std::vector<std::string>& into, auto first, auto last) {
    for (; first != last; ++first) {
      if (tallybook::FindBadUtf8(*first) == std::string_view::npos) into.emplace_back(*first);
    }
  };
  keep(definitions, lines.begin(), hasDefinitions ? separator : lines.begin());
  keep(sheet, hasDefinitions ? separator + 1 : lines.begin(), lines.end());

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
