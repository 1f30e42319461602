// SPDX-License-Identifier: MIT
// Costs of the hot value operations: the text form of answers, reading literals, arithmetic.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/values.h"

namespace tallybook {
namespace {

// The value is wrapped once before the loop, so the time is that of ToText; DoNotOptimize keeps
// the compiler from dropping the unused result.
void BM_ToTextDouble(benchmark::State& state, double value) {
  const Variant v = FromReal(value);
  for (auto _ : state) benchmark::DoNotOptimize(ToText(v));
}
BENCHMARK_CAPTURE(BM_ToTextDouble, Whole, 100.0);
BENCHMARK_CAPTURE(BM_ToTextDouble, Third, 1.0 / 3);
// In doubles this sum is 0.30000000000000004, which takes 17 significant digits to tell from 0.3.
BENCHMARK_CAPTURE(BM_ToTextDouble, Sum, 0.1 + 0.2);
BENCHMARK_CAPTURE(BM_ToTextDouble, Exponent, -1.5e-7);
// Above the signed 64-bit maximum of about 9.22e18, yet still below 2^64.
BENCHMARK_CAPTURE(BM_ToTextDouble, Large, 1.8e19);

void BM_ToTextInteger(benchmark::State& state) {
  // One above the lowest 32-bit value: a sign and ten digits, the longest text such an integer can
  // have.
  const Variant v = FromInteger(-2147483647, VarKind::Integer);
  for (auto _ : state) benchmark::DoNotOptimize(ToText(v));
}
BENCHMARK(BM_ToTextInteger);

void BM_ParseReal(benchmark::State& state, const char* text) {
  // The string is built ahead of the loop, so its construction is not timed with the parsing.
  const std::string literal = text;
  for (auto _ : state) benchmark::DoNotOptimize(ParseReal(literal));
}
BENCHMARK_CAPTURE(BM_ParseReal, Digit, "1");
BENCHMARK_CAPTURE(BM_ParseReal, Decimal, "123.456");
BENCHMARK_CAPTURE(BM_ParseReal, Exponent, "12.5e-3");
BENCHMARK_CAPTURE(BM_ParseReal, LongFraction, "3.14159265358979323846");  // past 19 digits
BENCHMARK_CAPTURE(BM_ParseReal, FarExponent, "6.02214076e23");

void BM_AddIntegers(benchmark::State& state) {
  // The sum, 777777, stays well inside 32 bits, so this measures addition without overflow.
  const Variant a = FromInteger(123456, VarKind::Integer);
  const Variant b = FromInteger(654321, VarKind::Integer);
  for (auto _ : state) benchmark::DoNotOptimize(Add(a, b));
}
BENCHMARK(BM_AddIntegers);

void BM_MultiplyDoubles(benchmark::State& state) {
  const Variant a = FromReal(1.25);
  const Variant b = FromReal(3.5);
  for (auto _ : state) benchmark::DoNotOptimize(Multiply(a, b));
}
BENCHMARK(BM_MultiplyDoubles);

void BM_CopyVariant(benchmark::State& state) {
  const Variant v = FromReal(2.5);
  for (auto _ : state) {
    // The copy is made and destroyed within the round, so both costs are counted.
    Variant copy = v;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyVariant);

}  // namespace
}  // namespace tallybook
