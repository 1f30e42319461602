// SPDX-License-Identifier: MIT
// The process's side of the folder rules: its environment, home folder and user-dirs.dirs.
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <cstdlib>
#include <string>

#include "platform/special_folders.h"

namespace tallybook {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

TFolderEnvironment CurrentFolderEnvironment() {
  TFolderEnvironment env;
  env.Home = Environment("HOME");
  if (env.Home.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) env.Home = entry->pw_dir;
  }
  env.XdgConfigHome = Environment("XDG_CONFIG_HOME");
  env.XdgDataHome = Environment("XDG_DATA_HOME");
  env.XdgDesktopDir = Environment("XDG_DESKTOP_DIR");
  const std::string config = ConfigHome(env);
  if (!config.empty()) {
    QFile userDirs(QFile::decodeName((config + "/user-dirs.dirs").c_str()));
    if (userDirs.open(QIODevice::ReadOnly)) env.UserDirsText = userDirs.readAll().toStdString();
  }
  return env;
}

std::string GetSpecialFolder(int csidl) {
  try {
    return SpecialFolderPath(csidl, CurrentFolderEnvironment());
  } catch (...) {
    return {};
  }
}

}  // namespace tallybook
