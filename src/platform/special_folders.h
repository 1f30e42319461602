// SPDX-License-Identifier: MIT
// The three shell folders the information window uses, resolved by the XDG rules (on Windows:
// the shell's known folders Desktop, Startup and SendTo).
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_STARTUP = 7;
inline constexpr int CSIDL_SENDTO = 9;

// The environment values the folder rules read; empty means unset.
struct TFolderEnvironment {
  std::string Home = {};           // $HOME, or the password database's home folder
  std::string XdgConfigHome = {};  // $XDG_CONFIG_HOME
  std::string XdgDataHome = {};    // $XDG_DATA_HOME
  std::string XdgDesktopDir = {};  // $XDG_DESKTOP_DIR
  std::string UserDirsText = {};   // contents of <config home>/user-dirs.dirs
};

// $XDG_CONFIG_HOME when absolute, else <home>/.config.
std::string ConfigHome(const TFolderEnvironment& env);

// XDG_DESKTOP_DIR from user-dirs.dirs text ("$HOME/..." or an absolute path, in double quotes),
// with $HOME expanded; empty when absent or malformed.
std::string UserDirsDesktop(std::string_view userDirsText, std::string_view home);

// Startup: <config home>/autostart; SendTo: <data home>/applications; Desktop: user-dirs.dirs,
// then $XDG_DESKTOP_DIR, then <home>/Desktop. Any other id, or no home, gives "". No trailing "/".
// Not QStandardPaths: Qt 6 takes relative XDG homes and malformed user-dirs lines, and no
// $XDG_DESKTOP_DIR.
std::string SpecialFolderPath(int csidl, const TFolderEnvironment& env);

// The current process's environment, with user-dirs.dirs read from the config home.
TFolderEnvironment CurrentFolderEnvironment();

std::string GetSpecialFolder(int csidl);
std::string GetStartupFolder();
std::string GetSendToFolder();
std::string GetDesktopFolder();

}  // namespace tallybook
