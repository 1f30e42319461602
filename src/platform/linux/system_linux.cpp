// SPDX-License-Identifier: MIT
// The Linux facts behind the platform helpers: /proc, uname, getrusage, the environment.
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os_description.h"
#include "platform/special_folders.h"
#include "platform/system_figures.h"
#include "platform/version_info.h"

namespace tallybook {

namespace {

// Recorded when the program is loaded, so the running time counts from start-up.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Copies the stream until end of file instead of relying on a file size, which /proc files report
// as zero. A file that cannot be opened gives the same empty string as an empty file.
std::string ReadTextFile(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An unset variable and one set to nothing both come back empty, so callers need only one test.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The size of the user-mode address space: RLIMIT_AS when set lower than the architecture's.
std::uint64_t AddressSpaceSize() {
#if UINTPTR_MAX > 0xFFFFFFFFu
  std::uint64_t size = std::uint64_t{1} << 47;  // 128 TiB: 4-level paging, as processes get it
#else
  std::uint64_t size = std::uint64_t{3} << 30;  // the common 3 GiB split of 32-bit kernels
#endif
  // A failed call, no limit or a higher limit keeps the architecture's figure: on a 64-bit build a
  // 4 GiB limit gives 4 GiB, while 1 << 50 leaves 1 << 47.
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < size) {
    size = limit.rlim_cur;
  }
  return size;
}

}  // namespace

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no NUL and cuts a long path silently, so a result that fills the buffer may be
  // incomplete and is given up as empty.
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(size));
}

TFolderEnvironment CurrentFolderEnvironment() {
  TFolderEnvironment env;
  env.Home = Environment("HOME");
  // The password database is asked only when HOME is unset or empty; getpwuid can return null,
  // hence the check before pw_dir is read.
  if (env.Home.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) env.Home = entry->pw_dir;
  }
  env.XdgConfigHome = Environment("XDG_CONFIG_HOME");
  env.XdgDataHome = Environment("XDG_DATA_HOME");
  env.XdgDesktopDir = Environment("XDG_DESKTOP_DIR");
  // ConfigHome reads Home and XdgConfigHome, so both must be filled before this call. With no
  // configuration folder UserDirsText stays empty.
  const std::string config = ConfigHome(env);
  if (!config.empty()) env.UserDirsText = ReadTextFile((config + "/user-dirs.dirs").c_str());
  return env;
}

std::string GetOsName() {
  try {
    std::string osRelease = ReadTextFile("/etc/os-release");
    if (osRelease.empty()) osRelease = ReadTextFile("/usr/lib/os-release");
    utsname names{};
    // Without uname the line holds the os-release name alone, or "Linux" when that is missing too.
    if (uname(&names) != 0) return LinuxOsDescription(osRelease, "", "", "");
    return LinuxOsDescription(osRelease, names.sysname, names.release, names.machine);
  } catch (...) {
    return "Linux";
  }
}

TMemoryStatus ReadMemoryStatus() {
  const std::string status = ReadTextFile("/proc/self/status");
  return ParseMemoryStatus(ReadTextFile("/proc/meminfo"), ProcKilobytesField(status, "VmSize"),
                           AddressSpaceSize());
}

TProcessMemoryCounters ReadProcessMemoryCounters() {
  rusage usage{};
  std::uint64_t faults = 0;
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    // Minor faults, served without disk access, and major ones are added into one total; it stays
    // 0 when getrusage fails.
    faults =
        static_cast<std::uint64_t>(usage.ru_minflt) + static_cast<std::uint64_t>(usage.ru_majflt);
  }
  return ParseProcessMemoryCounters(ReadTextFile("/proc/self/status"), faults);
}

TProcessTimes ReadProcessTimes() {
  TProcessTimes times;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) {
    // Only whole seconds are taken: 1.9 seconds of kernel time counts as 1.
    times.KernelSeconds = usage.ru_stime.tv_sec;
    times.UserSeconds = usage.ru_utime.tv_sec;
  }
  // Both points come from the steady clock, so setting the system time does not disturb the
  // difference.
  times.RunningSeconds = ElapsedSeconds(kProcessStart, std::chrono::steady_clock::now());
  return times;
}

}  // namespace tallybook
