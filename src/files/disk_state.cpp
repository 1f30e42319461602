// SPDX-License-Identifier: MIT
// The file's identity from fstat on the descriptor its bytes are read through, so the two agree.
#include "files/disk_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/fd_io.h"

namespace tallybook {

namespace {

std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

TDiskState FromStat(const struct stat& st) {
  TDiskState state;
  state.Exists = true;
  state.Device = st.st_dev;
  state.Inode = st.st_ino;
  state.Size = st.st_size;
#ifdef _WIN32  // whole seconds only
  state.ModifiedNs = static_cast<std::int64_t>(st.st_mtime) * 1'000'000'000;
#else
  // Widened to 64 bits before the multiplication, so a narrower time_t cannot overflow; 2 s and 5
  // ns give 2000000005.
  state.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec);
#endif
  return state;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // Without the cast, a signed char of 0x83 would extend to 0xFFFFFFFFFFFFFF83 and flip the
    // upper bits too, giving another hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

TDiskState ReadDiskState(const std::string& path, std::string* bytes) {
  // Non-blocking, so a FIFO put in the worksheet's place cannot hold the save up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a folder, so the file is as absent as with
    // ENOENT; *bytes keeps its old contents.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    throw EFileError(SystemError("Cannot open", path, errno));
  }
  struct stat st {};
  // The first failure is kept in error, not thrown, so that the descriptor is closed on every
  // outcome and close cannot overwrite errno.
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  // A read-only open also succeeds on a folder or a FIFO, so the kind is checked before any read.
  if (error == 0 && !S_ISREG(st.st_mode)) error = EINVAL;
  std::string contents;
  if (error == 0 && bytes != nullptr) error = ReadAll(fd, contents);
  ::close(fd);
  if (error == EINVAL) throw EFileError("\"" + path + "\" is not a regular file");
  if (error != 0) throw EFileError(SystemError("Cannot read", path, error));
  TDiskState state = FromStat(st);
  // Without bytes nothing was read and Hash stays 0, so such a state cannot be compared by Hash.
  if (bytes != nullptr) {
    state.Hash = HashBytes(contents);
    *bytes = std::move(contents);
  }
  return state;
}

TDiskState WrittenDiskState(const std::string& path, std::string_view bytes) {
  struct stat st {};
  // Any failure of stat, not only a missing file, yields Exists false here instead of an
  // exception.
  if (::stat(path.c_str(), &st) != 0) return {};
  TDiskState state = FromStat(st);
  state.Hash = HashBytes(bytes);
  return state;
}

}  // namespace tallybook
