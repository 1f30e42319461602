// SPDX-License-Identifier: MIT
// The memory and process figures from GlobalMemoryStatusEx, GetProcessMemoryInfo and
// GetProcessTimes.
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <cstdint>

#include "platform/system_figures.h"

namespace tallybook {

namespace {

std::uint64_t Ticks(FILETIME time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr std::uint64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns

}  // namespace

TMemoryStatus ReadMemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return {};
  return {status.ullAvailPhys,     status.ullTotalPhys,    status.ullAvailPageFile,
          status.ullTotalPageFile, status.ullAvailVirtual, status.ullTotalVirtual};
}

TProcessMemoryCounters ReadProcessMemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return {counters.PageFaultCount,
          counters.WorkingSetSize,
          counters.PeakWorkingSetSize,
          counters.QuotaPagedPoolUsage,
          counters.QuotaPeakPagedPoolUsage,
          counters.QuotaNonPagedPoolUsage,
          counters.QuotaPeakNonPagedPoolUsage,
          counters.PagefileUsage,
          counters.PeakPagefileUsage};
}

TProcessTimes ReadProcessTimes() {
  TProcessTimes times;
  FILETIME creation{}, exit{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return times;
  times.KernelSeconds = static_cast<std::int64_t>(Ticks(kernel) / kTicksPerSecond);
  times.UserSeconds = static_cast<std::int64_t>(Ticks(user) / kTicksPerSecond);
  // Both in UTC, so a change to or from daylight saving time causes no jump.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t from = Ticks(creation), to = Ticks(now);
  times.RunningSeconds =
      static_cast<std::int64_t>((to > from ? to - from : from - to) / kTicksPerSecond);
  return times;
}

}  // namespace tallybook
