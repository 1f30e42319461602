// SPDX-License-Identifier: MIT
// The version record from ntdll's RtlGetVersion, which reports the true version whatever the
// manifest says, and the two registry keys the description reads.
// First: winnt.h defines the VER_ names as macros, which would rewrite their declarations.
#include "platform/os_description.h"

#include <windows.h>

#include <string>

#include "files/windows/wide_text.h"

namespace tallybook {

namespace {

using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);

// Both record sizes are asked, the long one first, as GetVersionEx is.
bool QueryVersion(OSVERSIONINFOEXW& info, DWORD size) {
  info.dwOSVersionInfoSize = size;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto rtlGetVersion = ntdll ? reinterpret_cast<TRtlGetVersion>(
                                   reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                             : nullptr;
  if (rtlGetVersion != nullptr) return rtlGetVersion(&info) == 0;
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

TOsVersionRecord RecordFrom(const OSVERSIONINFOEXW& info, bool extended) {
  TOsVersionRecord record;
  record.MajorVersion = info.dwMajorVersion;
  record.MinorVersion = info.dwMinorVersion;
  record.BuildNumber = info.dwBuildNumber;
  record.PlatformId = info.dwPlatformId;
  record.CSDVersion =
      Utf8FromWide(std::wstring_view(info.szCSDVersion, wcsnlen(info.szCSDVersion, 128)));
  if (extended) {
    record.SuiteMask = info.wSuiteMask;
    record.ProductType = info.wProductType;
  }
  return record;
}

bool KeyOpens(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// The raw bytes of ProductType as ANSI text with its NUL; nothing when unreadable or over 255.
std::optional<std::string> ProductTypeValue(bool& keyOpens) {
  HKEY key = nullptr;
  keyOpens =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                    KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
  if (!keyOpens) return std::nullopt;
  char buffer[256] = {};
  DWORD size = 255;
  const LONG status = RegQueryValueExA(key, "ProductType", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size > 255) return std::nullopt;
  return std::string(buffer, size);
}

TOsQueryAnswers AskSystem() {
  TOsQueryAnswers answers;
  OSVERSIONINFOEXW info{};
  answers.ExtendedQueryOk = QueryVersion(info, sizeof(OSVERSIONINFOEXW));
  if (!answers.ExtendedQueryOk) answers.BasicQueryOk = QueryVersion(info, sizeof(OSVERSIONINFOW));
  answers.Record = RecordFrom(info, answers.ExtendedQueryOk);
  answers.ProductTypeValue = ProductTypeValue(answers.ProductOptionsKeyOpens);
  answers.HotfixQ246009KeyOpens =
      KeyOpens(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009");
  return answers;
}

}  // namespace

std::string GetOsName() {
  return GetOsName([] { return GetDetailedOsVersion(AskSystem()); },
                   [] {
                     OSVERSIONINFOEXW info{};
                     QueryVersion(info, sizeof(OSVERSIONINFOW));
                     return GetSimpleOsVersion(RecordFrom(info, false));
                   });
}

}  // namespace tallybook
