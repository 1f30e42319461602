// SPDX-License-Identifier: MIT
// The operating-system description: the Windows rules over plain inputs and the Linux line.
#include "platform/os_description.h"

#include <cstdio>

namespace tallybook {

namespace {

// Turns answers already collected about the operating system into one display line. For Windows,
// GetDetailedOsVersion branches on the platform id; for NT it joins a release name, an edition
// from the extended record or the registry, and the service pack with the build, in that order.
// For Linux, LinuxOsDescription takes the name from os-release text through OsReleaseValue and
// joins it with the release and machine it is given. The GetOsName defined here runs two supplied
// functions in turn and turns their exceptions into a fallback.
std::string Format(const char* pattern, auto... values) {
  // The first pass only measures. The second is given size + 1 because snprintf also writes a NUL,
  // which lands on the string's own terminator. A negative size, meaning a format error, leaves
  // the text empty.
  int size = std::snprintf(nullptr, 0, pattern, values...);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, values...);
  return text;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// The record's service-pack text as the C string it is stored as.
std::string_view CsdText(const TOsVersionRecord& record) {
  std::string_view csd(record.CSDVersion);
  // Bytes after the first NUL are dropped; without a NUL find gives npos and the whole text is
  // kept.
  return csd.substr(0, csd.find('\0'));
}

char SecondCsdCharacter(const TOsVersionRecord& record) {
  std::string_view csd = CsdText(record);
  // The release letter sits at index 1, as in " B". A shorter text gives NUL, which matches none
  // of the letters tested.
  return csd.size() >= 2 ? csd[1] : '\0';
}

std::string WindowsLine(const TOsVersionRecord& r) {
  if (r.MajorVersion == 4 && r.MinorVersion == 0) {
    char c = SecondCsdCharacter(r);
    return std::string("Microsoft Windows 95 ") + (c == 'C' || c == 'B' ? "OSR2 " : "");
  }
  if (r.MajorVersion == 4 && r.MinorVersion == 10) {
    return std::string("Microsoft Windows 98 ") + (SecondCsdCharacter(r) == 'A' ? "SE " : "");
  }
  if (r.MajorVersion == 4 && r.MinorVersion == 90) return "Microsoft Windows Millennium Edition";
  return "Unknown";
}

std::string NtReleaseName(const TOsVersionRecord& r) {
  if (r.MajorVersion == 5 && r.MinorVersion == 2)
    return "Microsoft Windows .NET Server 2003 family, ";
  if (r.MajorVersion == 5 && r.MinorVersion == 1) return "Microsoft Windows XP ";
  if (r.MajorVersion == 5 && r.MinorVersion == 0) return "Microsoft Windows 2000 ";
  // The exact 5.x pairs are settled above, so what passes this test is newer or unlisted, such as
  // 6.1, and gets the name with the question mark.
  if (r.MajorVersion <= 4) return "Microsoft Windows NT ";
  return "Windows NT product family? ";
}

const char* NtEditionFromRecord(const TOsVersionRecord& r) {
  const bool v52 = r.MajorVersion == 5 && r.MinorVersion == 2;
  const bool v50 = r.MajorVersion == 5 && r.MinorVersion == 0;
  const std::uint16_t mask = r.SuiteMask;
  if (r.ProductType == VER_NT_WORKSTATION) {
    if (r.MajorVersion == 4) return "Workstation 4.0 ";
    // Workstations of major version 4 have already returned, so 5.0 and 5.1 are both decided by
    // the personal bit alone.
    return (mask & VER_SUITE_PERSONAL) ? "Home Edition " : "Professional ";
  }
  if (r.ProductType == VER_NT_SERVER) {
    if (v52) {
      // The order decides when several bits are set: 0x0082 carries both the datacenter and the
      // enterprise bit and gives "Datacenter Edition ".
      if (mask & VER_SUITE_DATACENTER) return "Datacenter Edition ";
      if (mask & VER_SUITE_ENTERPRISE) return "Enterprise Edition ";
      // Compares the whole mask, not one bit: 0x0400 gives "Web Edition ", while 0x0400 with a
      // further bit goes on to the standard name.
      if (mask == VER_SUITE_BLADE) return "Web Edition ";
      return "Standard Edition ";
    }
    if (v50) {
      if (mask & VER_SUITE_DATACENTER) return "Datacenter Server ";
      if (mask & VER_SUITE_ENTERPRISE) return "Advanced Server ";
      return "Server ";
    }
    return (mask & VER_SUITE_ENTERPRISE) ? "Server 4.0, Enterprise Edition " : "Server 4.0 ";
  }
  // A product type other than 1 or 3 adds no edition.
  return "";
}

// The edition from the registry; false when the description ends here.
bool AppendNtEditionFromRegistry(const TOsQueryAnswers& answers, std::string& result) {
  constexpr std::size_t kBufferSize = 255;
  // Both refusals come before result is touched, so the caller then returns the bare release name,
  // such as "Microsoft Windows NT ".
  if (!answers.ProductOptionsKeyOpens) return false;
  if (!answers.ProductTypeValue || answers.ProductTypeValue->size() > kBufferSize) return false;
  std::string_view value(*answers.ProductTypeValue);
  std::string type;
  // Stops at the NUL, which would otherwise make the comparisons below fail, and upper-cases so
  // that "WinNT" matches.
  for (char c : value.substr(0, value.find('\0'))) type += UpperAscii(c);
  if (type == "WINNT")
    result += "Workstation ";
  else if (type == "LANMANNT")
    result += "Server ";
  else if (type == "SERVERNT")
    result += "Advanced Server ";
  const TOsVersionRecord& r = answers.Record;
  // A type that matched none of the names still gets the version, so 4 and 0 add "4.0" with no
  // edition before it.
  result += Format("%d.%d", static_cast<int>(r.MajorVersion), static_cast<int>(r.MinorVersion));
  return true;
}

}  // namespace

std::string GetDetailedOsVersion(const TOsQueryAnswers& answers) {
  if (!answers.ExtendedQueryOk && !answers.BasicQueryOk) return "Unknown";
  const bool extended = answers.ExtendedQueryOk;
  const TOsVersionRecord& r = answers.Record;
  switch (r.PlatformId) {
    case VER_PLATFORM_WIN32s:
      return "Microsoft Win32s";
    case VER_PLATFORM_WIN32_WINDOWS:
      return WindowsLine(r);
    case VER_PLATFORM_WIN32_NT:
      break;
    default:
      return "Unknown";
  }
  std::string result = NtReleaseName(r);
  if (extended) {
    result += NtEditionFromRecord(r);
  } else if (!AppendNtEditionFromRegistry(answers, result)) {
    return result;
  }
  // Keeps the low 16 bits: 0x00010A28 is printed as 2600.
  const unsigned build = r.BuildNumber & 0xFFFFu;
  const std::string csd(CsdText(r));
  // Service Pack 6a reports itself as "Service Pack 6", so only the hotfix key tells the two
  // apart. All three conditions must hold, or the recorded text is printed unchanged.
  if (r.MajorVersion == 4 && EqualsIgnoringCase(csd, "Service Pack 6") &&
      answers.HotfixQ246009KeyOpens) {
    result += Format("Service Pack 6a (Build %u)", build);
  } else {
    result += Format("%s (Build %u)", csd.c_str(), build);
  }
  return result;
}

std::string GetSimpleOsVersion(const TOsVersionRecord& record) {
  const std::string csd(CsdText(record));
  // The temporary from GetPlatformName lives until the whole return expression is done, so its
  // c_str() stays valid while Format runs.
  return Format("%s Version %d.%d (Build %d : %s)", GetPlatformName(record.PlatformId).c_str(),
                static_cast<int>(record.MajorVersion), static_cast<int>(record.MinorVersion),
                static_cast<int>(record.BuildNumber), csd.c_str());
}

std::string GetPlatformName(std::uint32_t platformId) {
  switch (platformId) {
    case VER_PLATFORM_WIN32s:
      return "Windows 3.1";
    case VER_PLATFORM_WIN32_WINDOWS:
      return "Windows 95";
    case VER_PLATFORM_WIN32_NT:
      return "Windows NT";
    default:
      return "";
  }
}

std::string GetOsName(const std::function<std::string()>& detailed,
                      const std::function<std::string()>& simple) {
  try {
    // An empty std::function throws when called, so it leads to the next choice like any other
    // exception.
    return detailed();
  } catch (...) {
  }
  try {
    return simple();
  } catch (...) {
  }
  return "Microsoft Windows";
}

std::string WithoutFirstMicrosoft(std::string_view osName) {
  constexpr std::string_view kMicrosoft = "Microsoft ";
  std::string line(osName);
  if (const std::size_t at = line.find(kMicrosoft); at != std::string::npos)
    line.erase(at, kMicrosoft.size());
  return line;
}

std::string LinuxOsDescription(std::string_view prettyName, std::string_view kernelRelease,
                               std::string_view machine) {
  const bool nameHasRelease = !kernelRelease.empty() && prettyName.size() > kernelRelease.size() &&
                              prettyName.ends_with(kernelRelease) &&
                              prettyName[prettyName.size() - kernelRelease.size() - 1] == ' ';
  std::string line;
  for (std::string_view piece :
       {prettyName, nameHasRelease ? std::string_view() : kernelRelease, machine}) {
    if (piece.empty()) continue;
    if (!line.empty()) line += ' ';
    line += piece;
  }
  return line.empty() ? "Linux" : line;
}

}  // namespace tallybook
