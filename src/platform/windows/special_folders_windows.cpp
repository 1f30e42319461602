// SPDX-License-Identifier: MIT
// The Desktop, Startup and SendTo folders from the shell's known folders.
// First: shlobj.h defines the CSIDL_ names as macros, which would rewrite their declarations.
#include "platform/special_folders.h"

#include <windows.h>
// after windows.h, which they need
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "files/windows/wide_text.h"

namespace tallybook {

std::string GetSpecialFolder(int csidl) {
  const KNOWNFOLDERID* id = nullptr;
  switch (csidl) {
    case CSIDL_DESKTOP:
      id = &FOLDERID_Desktop;
      break;
    case CSIDL_STARTUP:
      id = &FOLDERID_Startup;
      break;
    case CSIDL_SENDTO:
      id = &FOLDERID_SendTo;
      break;
    default:
      return {};
  }
  PWSTR path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) {
    try {
      result = Utf8FromWide(path);
    } catch (...) {
    }
  }
  CoTaskMemFree(path);
  return result;
}

}  // namespace tallybook
