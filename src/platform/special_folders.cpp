// SPDX-License-Identifier: MIT
// The XDG rules for the desktop, autostart and applications folders.
#include "platform/special_folders.h"

namespace tallybook {

namespace {

// Maps folder ids to paths under the XDG rules. GetSpecialFolder collects the environment and
// passes it to SpecialFolderPath, which works from that record alone. An XDG variable counts only
// when it is absolute; otherwise the path is built from the home folder, and without a home the
// result is empty. The desktop has a source that comes before these, the user-dirs text read by
// UserDirsDesktop.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string path = WithoutTrailingSlashes(folder);
  // After trimming, only the root still ends in a slash: "/" and "x" give "/x", "/a//" and "x"
  // give "/a/x".
  if (path != "/") path += '/';
  path += name;
  return path;
}

bool IsAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

}  // namespace

std::string ConfigHome(const TFolderEnvironment& env) {
  // A relative value is ignored as if unset, as the XDG base directory rules require.
  if (IsAbsolute(env.XdgConfigHome)) return WithoutTrailingSlashes(env.XdgConfigHome);
  return env.Home.empty() ? std::string() : Join(env.Home, ".config");
}

std::string UserDirsDesktop(std::string_view userDirsText, std::string_view home) {
  std::string found;
  while (!userDirsText.empty()) {
    std::size_t end = userDirsText.find('\n');
    std::string_view line = userDirsText.substr(0, end);
    userDirsText.remove_prefix(end == std::string_view::npos ? userDirsText.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
    // A longer name such as XDG_DESKTOP_DIR_OLD passes this test but is dropped at the "=" test
    // below.
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("=")) continue;
    line.remove_prefix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("\"")) continue;
    line.remove_prefix(1);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A line without a closing quote is skipped and leaves an earlier result in place. Text after
    // the closing quote is not looked at.
    if (!closed) continue;
    std::string path;
    // "$HOMEX/a" fails this test and, not being absolute, is skipped.
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      if (home.empty()) continue;
      // Drops the five characters of "$HOME": with home "/home/u", "$HOME/Desk" gives
      // "/home/u/Desk".
      path = std::string(home) + value.substr(5);
    } else if (IsAbsolute(value)) {
      path = value;
    } else {
      continue;
    }
    found = WithoutTrailingSlashes(path);  // the last valid line wins, as when sourced by a shell
  }
  return found;
}

std::string SpecialFolderPath(int csidl, const TFolderEnvironment& env) {
  switch (csidl) {
    case CSIDL_STARTUP: {
      std::string config = ConfigHome(env);
      // Join would turn an empty folder into "/autostart", so the empty result is passed on
      // instead.
      return config.empty() ? config : Join(config, "autostart");
    }
    case CSIDL_SENDTO: {
      if (IsAbsolute(env.XdgDataHome)) return Join(env.XdgDataHome, "applications");
      return env.Home.empty() ? std::string() : Join(env.Home, ".local/share/applications");
    }
    case CSIDL_DESKTOP: {
      // The user-dirs text wins over the XDG_DESKTOP_DIR variable, which is used only when the
      // text yields no path.
      std::string desktop = UserDirsDesktop(env.UserDirsText, env.Home);
      if (!desktop.empty()) return desktop;
      if (IsAbsolute(env.XdgDesktopDir)) return WithoutTrailingSlashes(env.XdgDesktopDir);
      return env.Home.empty() ? std::string() : Join(env.Home, "Desktop");
    }
    default:
      return {};
  }
}

std::string GetStartupFolder() {
  return GetSpecialFolder(CSIDL_STARTUP);
}
std::string GetSendToFolder() {
  return GetSpecialFolder(CSIDL_SENDTO);
}
std::string GetDesktopFolder() {
  return GetSpecialFolder(CSIDL_DESKTOP);
}

}  // namespace tallybook
