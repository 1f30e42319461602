// SPDX-License-Identifier: MIT
// The memory and process figures from /proc, getrusage and the steady clock.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system_figures.h"

namespace tallybook {

namespace {

// Recorded when the program is loaded, so the running time counts from start-up.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// The whole text of a /proc file, or "" when it cannot be opened.
std::string ReadProcFile(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The size of the user-mode address space: RLIMIT_AS when set lower than the architecture's.
std::uint64_t AddressSpaceSize() {
#if UINTPTR_MAX > 0xFFFFFFFFu
  std::uint64_t size = std::uint64_t{1} << 47;  // 128 TiB: 4-level paging, as processes get it
#else
  std::uint64_t size = std::uint64_t{3} << 30;  // the common 3 GiB split of 32-bit kernels
#endif
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < size) {
    size = limit.rlim_cur;
  }
  return size;
}

}  // namespace

TMemoryStatus ReadMemoryStatus() {
  const std::string status = ReadProcFile("/proc/self/status");
  return ParseMemoryStatus(ReadProcFile("/proc/meminfo"), ProcKilobytesField(status, "VmSize"),
                           AddressSpaceSize());
}

TProcessMemoryCounters ReadProcessMemoryCounters() {
  rusage usage{};
  std::uint64_t faults = 0;
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    faults =
        static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
  }
  return ParseProcessMemoryCounters(ReadProcFile("/proc/self/status"), faults);
}

TProcessTimes ReadProcessTimes() {
  TProcessTimes times;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    times.KernelSeconds = usage.ru_stime.tv_sec;
    times.UserSeconds = usage.ru_utime.tv_sec;
  }
  times.RunningSeconds = ElapsedSeconds(kProcessStart, std::chrono::steady_clock::now());
  return times;
}

}  // namespace tallybook
