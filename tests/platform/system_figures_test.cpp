// SPDX-License-Identifier: MIT
// The size and duration texts, and the memory figures parsed from /proc texts.
#include "platform/system_figures.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallybook {
namespace {

// Checks the texts made from byte counts and durations, the parsing of memory figures, and the
// live readings of the running process. The parsers take their text as an argument, so fixed
// samples give exact expectations in bytes. Only the last test reads the real system, and since
// those figures change from run to run it checks just signs and orderings. Separators are
// arguments too, which lets the size rows cover several number styles without touching a locale.
struct TSizeCase {
  std::uint8_t Selector;
  std::int64_t Count;
  const char* Thousands;
  const char* Decimal;
  const char* Expected;
};

class SizeText : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(SizeText, PatternOfTheSelector) {
  const TSizeCase& c = GetParam();
  EXPECT_EQ(FormatSize(c.Selector, c.Count, c.Thousands, c.Decimal), c.Expected);
}

// Selector 2 divides by 1024 and rounds halves away from zero: 2560 / 1024 = 2.5 gives 3, where
// rounding to even would give 2. Selectors 4 and 255 print like 3. A separator may be empty or
// longer than one byte, as the no-break space is in UTF-8. The smallest 64-bit value has no
// positive counterpart, so its digits cannot come from a plain negation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeText,
    ::testing::Values(
        TSizeCase{0, 1234567, ",", ".", "1,234,567"}, TSizeCase{0, 0, ",", ".", "0"},
        TSizeCase{0, 999, ",", ".", "999"}, TSizeCase{0, 1000, ",", ".", "1,000"},
        TSizeCase{1, 123456, ",", ".", "123,456 B"}, TSizeCase{2, 0, ",", ".", "0 KB"},
        TSizeCase{2, 1023, ",", ".", "1 KB"},  // rounded, not cut
        TSizeCase{2, 511, ",", ".", "0 KB"}, TSizeCase{2, 512, ",", ".", "1 KB"},
        TSizeCase{2, 1536, ",", ".", "2 KB"}, TSizeCase{2, 2560, ",", ".", "3 KB"},
        TSizeCase{2, 2147483648, ",", ".", "2,097,152 KB"},
        TSizeCase{2, 2147483648, ".", ",", "2.097.152 KB"},
        TSizeCase{2, 2147483648, "", ".", "2097152 KB"}, TSizeCase{3, 1572864, ",", ".", "1.50 MB"},
        TSizeCase{3, 1572864, ".", ",", "1,50 MB"}, TSizeCase{4, 1572864, ",", ".", "1.50 MB"},
        TSizeCase{255, 1572864, ",", ".", "1.50 MB"},
        TSizeCase{3, 131072, ",", ".", "0.13 MB"},  // 0.125 rounds away from zero
        TSizeCase{3, 5368709120, ",", ".", "5,120.00 MB"},
        TSizeCase{3, 1099511627776, "\u00a0", ",", "1\u00a0048\u00a0576,00 MB"},
        TSizeCase{0, -1234567, ",", ".", "-1,234,567"}, TSizeCase{2, -1536, ",", ".", "-2 KB"},
        TSizeCase{2, -100, ",", ".", "0 KB"},  // no "-0"
        TSizeCase{3, -131072, ",", ".", "-0.13 MB"},
        TSizeCase{0, std::numeric_limits<std::int64_t>::max(), ",", ".",
                  "9,223,372,036,854,775,807"},
        TSizeCase{0, std::numeric_limits<std::int64_t>::min(), ",", ".",
                  "-9,223,372,036,854,775,808"}));

struct TDurationCase {
  std::int32_t Seconds;
  const char* Expected;
};

class DurationText : public ::testing::TestWithParam<TDurationCase> {};

TEST_P(DurationText, HoursMinutesSeconds) {
  EXPECT_EQ(FormatDuration(GetParam().Seconds), GetParam().Expected);
}

// Hours are not folded into days: 90061 = 25 * 3600 + 61 gives "25:01:01". For -61 the division
// truncates toward zero, so minutes and seconds each carry their own minus sign while the zero
// hours show none.
INSTANTIATE_TEST_SUITE_P(
    Cases, DurationText,
    ::testing::Values(TDurationCase{0, "0:00:00"}, TDurationCase{59, "0:00:59"},
                      TDurationCase{60, "0:01:00"}, TDurationCase{3599, "0:59:59"},
                      TDurationCase{3600, "1:00:00"}, TDurationCase{90061, "25:01:01"},
                      TDurationCase{((24 + 2) * 60 + 3) * 60 + 4, "26:03:04"},
                      TDurationCase{std::numeric_limits<std::int32_t>::max(), "596523:14:07"},
                      TDurationCase{-61, "0:-01:-01"}));

// MemFree and CommitLimit differ from MemAvailable and SwapTotal, so a parser that picked the
// wrong line would fail the test.
const char kMeminfo[] =
    "MemTotal:       16303320 kB\n"
    "MemFree:         1234567 kB\n"
    "MemAvailable:   12000000 kB\n"
    "SwapTotal:       2097148 kB\n"
    "SwapFree:        2000000 kB\n"
    "CommitLimit:    10248808 kB\n"
    "HugePages_Total:       0\n";

TEST(MemoryStatusParsing, FieldsInBytes) {
  // The second argument is the address space in use and the third its full size, both already in
  // bytes, unlike the kB figures in the text.
  const TMemoryStatus status = ParseMemoryStatus(kMeminfo, 300 << 20, std::uint64_t{1} << 47);
  EXPECT_EQ(status.TotalPhys, 16303320ull * 1024);
  EXPECT_EQ(status.AvailPhys, 12000000ull * 1024);
  EXPECT_EQ(status.TotalPageFile, 2097148ull * 1024);
  EXPECT_EQ(status.AvailPageFile, 2000000ull * 1024);
  EXPECT_EQ(status.TotalVirtual, std::uint64_t{1} << 47);
  EXPECT_EQ(status.AvailVirtual, (std::uint64_t{1} << 47) - (300 << 20));
  // With 5000 used out of 4096, a plain unsigned subtraction would give 2^64 - 904, so the result
  // has to be clamped at zero.
  EXPECT_EQ(ParseMemoryStatus(kMeminfo, 5000, 4096).AvailVirtual, 0u);  // no wrap-around
}

// Expected is in bytes where the line ends in kB, and the bare number where it has no unit.
struct TFieldCase {
  const char* Text;
  const char* Key;
  std::uint64_t Expected;
};

class ProcFieldParsing : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(ProcFieldParsing, Value) {
  EXPECT_EQ(ProcKilobytesField(GetParam().Text, GetParam().Key), GetParam().Expected);
}

// The key must match up to its colon: VmRSSX comes first with 5 kB, yet VmRSS must give 3 * 1024.
// A missing field, a field without digits and a number too large for 64 bits all give 0, so a
// caller cannot tell them from a real zero. The last line needs no newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcFieldParsing,
    ::testing::Values(TFieldCase{"VmRSS:\t    2052 kB\n", "VmRSS", 2052 * 1024},
                      TFieldCase{"MemTotal: 1 kB", "MemTotal", 1024},
                      TFieldCase{"HugePages_Total:       7\n", "HugePages_Total", 7},
                      TFieldCase{"VmRSSX:  5 kB\nVmRSS:  3 kB\n", "VmRSS", 3 * 1024},
                      TFieldCase{"VmRSS:  \n", "VmRSS", 0}, TFieldCase{"", "VmRSS", 0},
                      TFieldCase{"VmRSS: 99999999999999999999999 kB\n", "VmRSS", 0}));

// The values all differ, so swapping a peak with its current figure, or taking VmData or VmSwap
// for the pagefile usage, would show up.
const char kStatus[] =
    "Name:\ttallybook\n"
    "VmPeak:\t  812344 kB\n"
    "VmSize:\t  798000 kB\n"
    "VmHWM:\t   95000 kB\n"
    "VmRSS:\t   90000 kB\n"
    "VmData:\t   60000 kB\n"
    "VmSwap:\t       0 kB\n";

TEST(ProcessCountersParsing, WorkingSetAndPagefileFromStatus) {
  // The fault count does not occur in the text; it is handed in and must come out unchanged.
  const TProcessMemoryCounters counters = ParseProcessMemoryCounters(kStatus, 4321);
  EXPECT_EQ(counters.PageFaultCount, 4321u);
  EXPECT_EQ(counters.WorkingSetSize, 90000ull * 1024);
  EXPECT_EQ(counters.PeakWorkingSetSize, 95000ull * 1024);
  EXPECT_EQ(counters.PagefileUsage, 798000ull * 1024);
  EXPECT_EQ(counters.PeakPagefileUsage, 812344ull * 1024);
  // One sum stands in for the four quota counters, which have no source in the text and are
  // expected to stay zero.
  EXPECT_EQ(counters.QuotaPagedPoolUsage + counters.QuotaPeakPagedPoolUsage +
                counters.QuotaNonPagedPoolUsage + counters.QuotaPeakNonPagedPoolUsage,
            0u);
}

// Fixed time points replace the real clock, so nothing depends on timing. 3999 ms gives 3 because
// the fraction is cut, and swapped arguments give a positive 7 rather than -7.
TEST(ElapsedTime, WholeSecondsEitherWay) {
  const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(5);
  EXPECT_EQ(ElapsedSeconds(start, start + std::chrono::milliseconds(3999)), 3);
  EXPECT_EQ(ElapsedSeconds(start + std::chrono::seconds(7), start), 7);
  EXPECT_EQ(ElapsedSeconds(start, start), 0);
}

TEST(RunningProcessFigures, AreConsistent) {
  const TMemoryStatus memory = ReadMemoryStatus();
  EXPECT_GT(memory.TotalPhys, 0u);
  EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
  EXPECT_LE(memory.AvailPageFile, memory.TotalPageFile);
  // Strictly less, because a running process occupies some address space itself.
  EXPECT_LT(memory.AvailVirtual, memory.TotalVirtual);
  const TProcessMemoryCounters counters = ReadProcessMemoryCounters();
  EXPECT_GT(counters.WorkingSetSize, 0u);
  EXPECT_LE(counters.WorkingSetSize, counters.PeakWorkingSetSize);
  EXPECT_LE(counters.PagefileUsage, counters.PeakPagefileUsage);
  // A process that has got this far has already faulted pages in, so zero would mean the counter
  // was not read.
  EXPECT_GT(counters.PageFaultCount, 0u);
  const TProcessTimes times = ReadProcessTimes();
  EXPECT_GE(times.RunningSeconds, 0);
  EXPECT_GE(times.KernelSeconds, 0);
}

}  // namespace
}  // namespace tallybook
