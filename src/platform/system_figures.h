// SPDX-License-Identifier: MIT
// Memory and process figures for the information window, and their text forms.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallybook {

// System memory in bytes. Physical: MemAvailable / MemTotal. Paging file: SwapFree / SwapTotal.
// Virtual: the process's address space, total = the user address space (or RLIMIT_AS when
// smaller), free = total - VmSize. On Windows the fields of MEMORYSTATUSEX.
struct TMemoryStatus {
  std::uint64_t AvailPhys = 0;
  std::uint64_t TotalPhys = 0;
  std::uint64_t AvailPageFile = 0;
  std::uint64_t TotalPageFile = 0;
  std::uint64_t AvailVirtual = 0;
  std::uint64_t TotalVirtual = 0;
};

// The process's memory in bytes. Working set: VmRSS / VmHWM. Pagefile usage: VmSize / VmPeak.
// Linux has no per-process paged or non-paged pool: those four stay 0. Page faults are
// minor + major faults. On Windows every field is PROCESS_MEMORY_COUNTERS' own.
struct TProcessMemoryCounters {
  std::uint64_t PageFaultCount = 0;
  std::uint64_t WorkingSetSize = 0;
  std::uint64_t PeakWorkingSetSize = 0;
  std::uint64_t QuotaPagedPoolUsage = 0;
  std::uint64_t QuotaPeakPagedPoolUsage = 0;
  std::uint64_t QuotaNonPagedPoolUsage = 0;
  std::uint64_t QuotaPeakNonPagedPoolUsage = 0;
  std::uint64_t PagefileUsage = 0;
  std::uint64_t PeakPagefileUsage = 0;
};

// Whole seconds, fractions dropped.
struct TProcessTimes {
  std::int64_t KernelSeconds = 0;
  std::int64_t UserSeconds = 0;
  std::int64_t RunningSeconds = 0;  // on a steady clock, so clock changes cause no jump
};

// A "Key: value kB" field of /proc/meminfo or /proc/self/status in bytes; 0 when absent.
std::uint64_t ProcKilobytesField(std::string_view text, std::string_view key);

// Fills physical and paging-file figures from /proc/meminfo text and the virtual ones from the
// process's VmSize (bytes) and the size of its address space (bytes).
TMemoryStatus ParseMemoryStatus(std::string_view meminfoText, std::uint64_t vmSize,
                                std::uint64_t addressSpace);

// Fills the memory counters from /proc/self/status text and the page-fault count.
TProcessMemoryCounters ParseProcessMemoryCounters(std::string_view statusText,
                                                  std::uint64_t pageFaults);

// The whole seconds between two points of the steady clock, whichever comes first.
std::int64_t ElapsedSeconds(std::chrono::steady_clock::time_point from,
                            std::chrono::steady_clock::time_point to);

// The figures of the running system and process, asked afresh on every call.
TMemoryStatus ReadMemoryStatus();
TProcessMemoryCounters ReadProcessMemoryCounters();
TProcessTimes ReadProcessTimes();

// Selector 0 "#,##0" of the count, 1 "#,##0 B", 2 "#,##0 KB" of count / 1024, 3 to 255
// "#,##0.00 MB" of count / 1024 / 1024; rounded half away from zero, digits grouped by three.
// FormatSize(2, 2147483648, ",", ".") gives "2,097,152 KB".
std::string FormatSize(std::uint8_t unitSelector, std::int64_t count,
                       std::string_view thousandsSeparator, std::string_view decimalSeparator);

// "%d:%02d:%02d" of hours, minutes and seconds: 90061 gives "25:01:01".
std::string FormatDuration(std::int32_t seconds);

}  // namespace tallybook
