// SPDX-License-Identifier: MIT
// What a save costs now that it first compares the file with what was last written: an
// unchanged text (the file read and hashed, nothing written) and one edited line, at 1,000 and
// 100,000 lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/disk_state.h"
#include "files/worksheet_saver.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;

// Times whole saves through TWorksheetSaver and, separately, HashBytes on its own. Each save
// benchmark works in a fresh temporary folder and saves once untimed, so the saver has a
// last-written text to compare with before the timed saves begin. The folder is declared before
// the saver, so it is removed only after the saver is destroyed.
struct TSheetFolder {
  TSheetFolder() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/tallybook-saver-bench-XXXXXX";
    Path = ::mkdtemp(pattern);
  }
  ~TSheetFolder() { fs::remove_all(Path); }
  fs::path Path;
};

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    // For i = 2 the line is v2=2*3, a tab, the answer sign, a space and 6.
    lines.push_back("v" + std::to_string(i) + "=" + std::to_string(i) + "*3\t\xEF\xBC\x9D " +
                    std::to_string(i * 3));
  }
  return lines;
}

void BM_SaveUnchanged(benchmark::State& state) {
  TSheetFolder folder;
  TWorksheetSaver saver((folder.Path / "s.txt").string(), (folder.Path / "recovery").string());
  const std::vector<std::string> lines = Lines(static_cast<int>(state.range(0)));
  saver.Save(lines);
  for (auto _ : state) benchmark::DoNotOptimize(saver.Save(lines));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder.Path / "s.txt")));
}
BENCHMARK(BM_SaveUnchanged)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveEdited(benchmark::State& state) {
  TSheetFolder folder;
  TWorksheetSaver saver((folder.Path / "s.txt").string(), (folder.Path / "recovery").string());
  std::vector<std::string> lines = Lines(static_cast<int>(state.range(0)));
  saver.Save(lines);
  int edit = 0;
  for (auto _ : state) {
    lines[0] = "edit=" + std::to_string(++edit);
    benchmark::DoNotOptimize(saver.Save(lines));
  }
}
BENCHMARK(BM_SaveEdited)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HashBytes(benchmark::State& state) {
  const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(HashBytes(bytes));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HashBytes)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
}  // namespace tallybook
