// SPDX-License-Identifier: MIT
// The tokenizer's hot path: a line read the way the evaluator reads it, and Match on its own.
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cctype>
#include <string>
#include <string_view>

#include "engine/regexp.h"
#include "engine/tokenizer.h"

namespace tallybook {
namespace {

const std::string kLine = "x1 = 2.5k*(3+sin(0.5))[m]";
constexpr const char* kPrefixPattern = "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$";

bool IsLetter(std::string_view c) {
  return c == "_" || (c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])));
}
bool IsDigit(std::string_view c) {
  return c == "." || (c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0])));
}

// The calls an evaluator makes per token: peek, then the Take that fits, then a peek for a label.
void BM_TokenizerPass(benchmark::State& state) {
  TTokenizer tokenizer;
  std::size_t tokens = 0;
  for (auto _ : state) {
    tokenizer.SetText(kLine);
    for (std::string_view c = tokenizer.NextChar(true); !c.empty(); c = tokenizer.NextChar(true)) {
      if (IsLetter(c)) {
        benchmark::DoNotOptimize(tokenizer.TakeIdentifier(false));
      } else if (IsDigit(c)) {
        std::string_view number = tokenizer.TakeNumber(true);
        if (number.find_first_of("Ee") == std::string_view::npos) {
          number = tokenizer.TakePrefixedNumber(false);
          benchmark::DoNotOptimize(tokenizer.Match(number, kPrefixPattern));
        } else {
          number = tokenizer.TakeNumber(false);
        }
        benchmark::DoNotOptimize(number);
      } else if (c == "[") {
        benchmark::DoNotOptimize(tokenizer.TakeUnitLabel(false));
      } else {
        benchmark::DoNotOptimize(tokenizer.NextChar(false));
      }
      ++tokens;
    }
  }
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizerPass);

void BM_MatchCached(benchmark::State& state) {
  TRegExp regexp;
  std::string subject = "2.5k";
  for (auto _ : state) benchmark::DoNotOptimize(regexp.Find(subject, kPrefixPattern));
}
BENCHMARK(BM_MatchCached);

// The same match straight through PCRE2, for the cost the cache lookup adds on top.
void BM_MatchRawPcre2(benchmark::State& state) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(
      reinterpret_cast<PCRE2_SPTR>(kPrefixPattern), PCRE2_ZERO_TERMINATED,
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  std::string subject = "2.5k";
  for (auto _ : state) {
    benchmark::DoNotOptimize(pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                         subject.size(), 0, 0, data, nullptr));
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
}
BENCHMARK(BM_MatchRawPcre2);

}  // namespace
}  // namespace tallybook
