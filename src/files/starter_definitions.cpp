// SPDX-License-Identifier: MIT
// Creating the starter predefinitions with O_EXCL: whatever lies at the path, a dangling link
// included, or is made there meanwhile, wins.
#include "files/starter_definitions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/fd_io.h"
#include "files/file_save.h"

namespace tallybook {

extern const std::string_view kStarterDefinitionsText;

std::string_view StarterDefinitions() {
  return kStarterDefinitionsText;
}

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw EFileError(what + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace

bool CreateStarterDefinitions(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) CreatePrivateFolders(path.substr(0, slash));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail("Cannot create", path, errno);
  }
  if (const int error = WriteSyncClose(fd, StarterDefinitions()); error != 0) {
    ::unlink(path.c_str());
    Fail("Cannot write", path, error);
  }
  return true;
}

}  // namespace tallybook
