// SPDX-License-Identifier: MIT
// Table lookups, writes and the copies a user-function call makes, at worksheet sizes 10 and
// 10,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/tables.h"

namespace tallybook {
namespace {

std::vector<std::string> MakeNames(int count) {
  std::vector<std::string> names;
  // Names of one length for both sizes, so that only the table size differs.
  for (int i = 0; i < count; ++i) {
    std::string digits = std::to_string(i);
    names.push_back("Var" + std::string(5 - digits.size(), '0') + digits);
  }
  return names;
}

void Fill(TVariableList& variables, TFunctionList& functions,
          const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    variables.SetValue(names[i], FromInteger(static_cast<int>(i), VarKind::Integer));
    functions.Define("f" + names[i], "x y", "x*y+" + names[i]);
  }
}

// Looked up in another letter case than they were created with, spread over the whole table.
std::vector<std::string> Probes(const std::vector<std::string>& names) {
  std::vector<std::string> probes;
  for (std::size_t i = 0; i < 64; ++i) {
    std::string probe = names[(i * 7919) % names.size()];
    probe[0] = 'v';
    probes.push_back(probe);
  }
  return probes;
}

void BM_GetValue(benchmark::State& state) {
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  TVariableList variables;
  TFunctionList functions;
  Fill(variables, functions, names);
  const auto probes = Probes(names);
  Variant value;
  std::size_t i = 0;
  for (auto _ : state) {
    variables.GetValue(probes[i++ % probes.size()], value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetValue)->Arg(10)->Arg(10000);

void BM_SetValue(benchmark::State& state) {
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  TVariableList variables;
  TFunctionList functions;
  Fill(variables, functions, names);
  const auto probes = Probes(names);
  const Variant value = FromReal(2.5);
  std::size_t i = 0;
  for (auto _ : state) {
    variables.SetValue(probes[i++ % probes.size()], value);
  }
}
BENCHMARK(BM_SetValue)->Arg(10)->Arg(10000);

// What a call of a two-parameter user function does to the tables: copies of both into fresh
// ones, the parameters set, one variable read, one function found.
void BM_CallCopies(benchmark::State& state) {
  const auto names = MakeNames(static_cast<int>(state.range(0)));
  TVariableList variables;
  TFunctionList functions;
  Fill(variables, functions, names);
  const auto probes = Probes(names);
  const Variant argument = FromReal(1.5);
  std::size_t i = 0;
  for (auto _ : state) {
    TVariableList childVariables;
    TFunctionList childFunctions;
    childVariables.CopyFrom(variables);
    childFunctions.CopyFrom(functions);
    childVariables.SetValue("x", argument);
    childVariables.SetValue(probes[i++ % probes.size()], argument);
    Variant value;
    childVariables.GetValue("X", value);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(childFunctions.Find("fvar00001"));
  }
}
BENCHMARK(BM_CallCopies)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace tallybook
