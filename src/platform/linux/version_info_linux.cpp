// SPDX-License-Identifier: MIT
// The running executable's path, the one OS fact behind the version lookup.
#include <unistd.h>

#include <string>

#include "platform/version_info.h"

namespace tallybook {

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace tallybook
