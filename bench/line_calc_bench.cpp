// SPDX-License-Identifier: MIT
// The cost of one worksheet line through CalcLine, on lines like those of the throughput
// worksheet, with the tables as small as a worksheet's start and as large as a big one's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "engine/name_recorder.h"

namespace tallybook {
namespace {

// One of each kind of line bench/throughput/gen_worksheet.py writes, over v0 to v3 and f0, f1.
const std::vector<std::string> kLines = {
    "v0 = 493.7k",
    "v1 = 545.229m[s]",
    "v1/(v3 + 1) + 0.5",
    "sqrt(v2*v0)",
    "(v0 + v0)/2",
    "ln(v3 + 1) * v3",
    "v2 = abs(v1 - v3) + exp(cos(v3))",
    "sqrt(v1^2 + v0^2)",
    "v3*(sin(v2) + 2)",
    "max(ln(v1 + 1), ln(v2 + 1)) + atan(v1)",
    "f0(v2)",
    "f1(v0, v3)",
    "; section 12",
    "v3 = 429",
};

// Lines per second over kLines, after state.range(0) further variables were assigned; with a
// recorder of the names read and written, as the window sets one, when recorder is given.
void CalcLines(benchmark::State& state, TNameRecorder* recorder) {
  TEvaluator evaluator;
  evaluator.SetRecorder(recorder);
  TLineCalculator calc(evaluator);
  for (const char* line : {"v0 = 1", "v1 = 2", "v2 = 3", "v3 = 4", "f0(x) = sqrt(x) + 3",
                           "f1(x, y) = (x + y)/2 + atan(x)"}) {
    calc.CalcLine(line);
  }
  for (int i = 0; i < state.range(0); ++i) calc.CalcLine("w" + std::to_string(i) + " = 1");
  std::size_t lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc.CalcLine(kLines[lines++ % kLines.size()]));
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_CalcLine(benchmark::State& state) {
  CalcLines(state, nullptr);
}
BENCHMARK(BM_CalcLine)->Arg(0)->Arg(10000)->Arg(300000);

void BM_CalcLineRecorded(benchmark::State& state) {
  TNameRecorder recorder;
  CalcLines(state, &recorder);
}
BENCHMARK(BM_CalcLineRecorded)->Arg(0)->Arg(10000)->Arg(300000);

// One call of a two-parameter user function as a whole line, with state.range(0) variables
// besides: the copies of the tables it makes must not grow with them.
void BM_CallUserFunction(benchmark::State& state) {
  TEvaluator evaluator;
  Variant answer;
  for (int i = 0; i < state.range(0); ++i) {
    evaluator.Execute("w" + std::to_string(i) + " = " + std::to_string(i), answer);
  }
  evaluator.Execute("f(x, y) = x*y + 1", answer);
  for (auto _ : state) {
    evaluator.Execute("f(2, 3)", answer);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_CallUserFunction)->Arg(0)->Arg(10000)->Arg(300000);

}  // namespace
}  // namespace tallybook
