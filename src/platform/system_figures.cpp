// SPDX-License-Identifier: MIT
// Parsing of the /proc texts behind the memory figures, and the size and duration formats.
#include "platform/system_figures.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace tallybook {

// Turns the text of /proc files into byte counts, and turns counts and seconds into display
// strings. ProcKilobytesField does the scanning for both parsers, which call it once per figure;
// each call walks the text again from its start, so the order of the lines does not matter. A
// field that is missing, has no digits or would overflow comes back as 0 and looks the same as a
// real zero. The formatters work on their arguments alone, and the functions share no state.
std::uint64_t ProcKilobytesField(std::string_view text, std::string_view key) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // When no newline is left, end is npos and substr takes the whole rest, so a last line without
    // a line break is still read.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The colon must follow the key directly, so "MemTotal" cannot match a longer name that merely
    // begins with it.
    if (!line.starts_with(key) || line.substr(key.size(), 1) != ":") continue;
    line.remove_prefix(key.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
      // The limit leaves room for ten times the value plus a digit of up to 9, so the next step
      // cannot wrap.
      if (value > (UINT64_MAX - 9) / 10) return 0;  // no real counter is this large
      value = value * 10 + static_cast<std::uint64_t>(line[digits] - '0');
    }
    if (digits == 0) return 0;
    std::string_view unit = line.substr(digits);
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) unit.remove_prefix(1);
    if (unit.starts_with("kB")) {
      return value > UINT64_MAX / 1024 ? 0 : value * 1024;
    }
    return value;
  }
  return 0;
}

TMemoryStatus ParseMemoryStatus(std::string_view meminfoText, std::uint64_t vmSize,
                                std::uint64_t addressSpace) {
  TMemoryStatus status;
  status.TotalPhys = ProcKilobytesField(meminfoText, "MemTotal");
  status.AvailPhys = ProcKilobytesField(meminfoText, "MemAvailable");
  status.TotalPageFile = ProcKilobytesField(meminfoText, "SwapTotal");
  status.AvailPageFile = ProcKilobytesField(meminfoText, "SwapFree");
  status.TotalVirtual = addressSpace;
  // The difference is unsigned: without the comparison, a vmSize above addressSpace would wrap to
  // a huge free figure instead of 0.
  status.AvailVirtual = addressSpace > vmSize ? addressSpace - vmSize : 0;
  return status;
}

TProcessMemoryCounters ParseProcessMemoryCounters(std::string_view statusText,
                                                  std::uint64_t pageFaults) {
  TProcessMemoryCounters counters;
  counters.PageFaultCount = pageFaults;
  counters.WorkingSetSize = ProcKilobytesField(statusText, "VmRSS");
  counters.PeakWorkingSetSize = ProcKilobytesField(statusText, "VmHWM");
  counters.PagefileUsage = ProcKilobytesField(statusText, "VmSize");
  counters.PeakPagefileUsage = ProcKilobytesField(statusText, "VmPeak");
  return counters;
}

std::int64_t ElapsedSeconds(std::chrono::steady_clock::time_point from,
                            std::chrono::steady_clock::time_point to) {
  // The later point comes first in the subtraction, so the span is never negative; duration_cast
  // then drops the fraction, and 1.9 seconds count as 1.
  auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(to > from ? to - from : from - to);
  return static_cast<std::int64_t>(elapsed.count());
}

namespace {

// The digits of a count in groups of three, as QLocale writes them, with the caller's separator.
std::string GroupedDigits(std::uint64_t count, std::string_view separator) {
  QLocale grouping = QLocale::c();
  grouping.setNumberOptions(QLocale::DefaultNumberOptions);  // the C locale omits groups by default
  std::string text;
  for (const QChar c : grouping.toString(static_cast<qulonglong>(count))) {
    if (c.isDigit())
      text += static_cast<char>(c.unicode());
    else
      text += separator;
  }
  return text;
}

}  // namespace

std::string FormatSize(std::uint8_t unitSelector, std::int64_t count,
                       std::string_view thousandsSeparator, std::string_view decimalSeparator) {
  // KB and MB are divided in double, so the shown value is the double's; scaled by 100 it stays
  // exact in long double, and rounding is half away from zero (0.125 MB gives 0.13 MB).
  long double scaled = 0;
  const char* unit = "";
  bool twoDecimals = false;
  switch (unitSelector) {
    case 0:
      scaled = static_cast<long double>(count);
      break;
    case 1:
      scaled = static_cast<long double>(count);
      unit = " B";
      break;
    case 2:
      scaled = static_cast<double>(count) / 1024.0;
      unit = " KB";
      break;
    default:
      scaled = static_cast<long double>(static_cast<double>(count) / 1024.0 / 1024.0) * 100;
      unit = " MB";
      twoDecimals = true;
  }
  const long double rounded = std::round(scaled);
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::fabs(rounded));

  std::string text = rounded < 0 && magnitude != 0 ? "-" : "";
  text += GroupedDigits(twoDecimals ? magnitude / 100 : magnitude, thousandsSeparator);
  if (twoDecimals) {
    char fraction[3];
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(magnitude % 100));
    text += decimalSeparator;
    text += fraction;
  }
  text += unit;
  return text;
}

std::string FormatDuration(std::int32_t seconds) {
  // 90061 leaves 1 second and 1501 whole minutes, which split into 1 minute and 25 hours.
  const std::int32_t secondsPart = seconds % 60;
  const std::int32_t wholeMinutes = (seconds - secondsPart) / 60;
  const std::int32_t minutesPart = wholeMinutes % 60;
  const std::int32_t hours = wholeMinutes / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%d:%2.2d:%2.2d", static_cast<int>(hours),
                static_cast<int>(minutesPart), static_cast<int>(secondsPart));
  return text;
}

}  // namespace tallybook
