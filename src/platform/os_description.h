// SPDX-License-Identifier: MIT
// A one-line description of the operating system: the Windows decision rules as pure code over
// the version record and registry answers, and the running Linux system's line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallybook {

inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;
inline constexpr std::uint16_t VER_SUITE_ENTERPRISE = 0x0002;
inline constexpr std::uint16_t VER_SUITE_DATACENTER = 0x0080;
inline constexpr std::uint16_t VER_SUITE_PERSONAL = 0x0200;
inline constexpr std::uint16_t VER_SUITE_BLADE = 0x0400;
inline constexpr std::uint8_t VER_NT_WORKSTATION = 1;
inline constexpr std::uint8_t VER_NT_SERVER = 3;

// The fields of the version record that the description reads. SuiteMask and ProductType exist
// only in the 156-byte form and are read only when that query succeeded.
struct TOsVersionRecord {
  std::uint32_t MajorVersion = 0;
  std::uint32_t MinorVersion = 0;
  std::uint32_t BuildNumber = 0;
  std::uint32_t PlatformId = 0;
  std::string CSDVersion;  // service-pack text, at most 127 characters before its NUL
  std::uint16_t SuiteMask = 0;
  std::uint8_t ProductType = 0;
};

// What the operating system answered: which record size the version query accepted, and the
// two registry lookups.
struct TOsQueryAnswers {
  bool ExtendedQueryOk = false;  // the 156-byte record was filled: the description is extended
  bool BasicQueryOk = false;     // the 148-byte record was filled (asked only after the first)
  TOsVersionRecord Record;
  bool ProductOptionsKeyOpens = false;
  // The raw bytes of "ProductType" (normally with their NUL); nothing when unreadable. More than
  // 255 bytes counts as unreadable.
  std::optional<std::string> ProductTypeValue;
  bool HotfixQ246009KeyOpens = false;
};

// "Microsoft Windows XP Professional Service Pack 2 (Build 2600)"; "Unknown" when neither
// query succeeded or the platform or release is not known.
std::string GetDetailedOsVersion(const TOsQueryAnswers& answers);

// "%s Version %d.%d (Build %d : %s)" with the platform name and the whole build number.
std::string GetSimpleOsVersion(const TOsVersionRecord& record);

// "Windows 3.1", "Windows 95", "Windows NT", or "" for another id.
std::string GetPlatformName(std::uint32_t platformId);

// The detailed text; the simple one when that raises; "Microsoft Windows" when both raise.
std::string GetOsName(const std::function<std::string()>& detailed,
                      const std::function<std::string()>& simple);

// The description without its first "Microsoft " (matched with case; later ones kept):
// "Microsoft Windows XP " gives "Windows XP ".
std::string WithoutFirstMicrosoft(std::string_view osName);

// "<name> <kernel release> <machine>", skipping empty pieces and a release the name already ends
// with (a system without distribution files is named "<kernel> <release>"); "Linux" when nothing
// is known. E.g. "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64 x86_64".
std::string LinuxOsDescription(std::string_view prettyName, std::string_view kernelRelease,
                               std::string_view machine);

// The running system's line: Qt's pretty product name (os-release PRETTY_NAME), kernel version
// and CPU architecture.
std::string GetOsName();

}  // namespace tallybook
