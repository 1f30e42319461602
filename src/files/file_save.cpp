// SPDX-License-Identifier: MIT
// The atomic replacement of a file, the in-place overwrite behind a safety copy, private
// recovery copies and the clean-up of temporary files that a killed save left.
#include "files/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/fd_io.h"
#include "files/worksheet_lock.h"

namespace tallybook {
namespace {

std::string SystemError(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

struct TPathParts {
  std::string Folder;  // "." for a bare name
  std::string Base;
  std::string Prefix;  // the folder with its "/", or "" for a bare name
};

TPathParts SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path, ""};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1),
          path.substr(0, slash + 1)};
}

std::string TempPrefix(const TPathParts& parts) {
  return "." + parts.Base + ".tmp-";
}

void SyncFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Whatever attribute the new file cannot take (another security label, no permission) stays
// behind: the text matters more than the attribute.
void CopyExtendedAttributes(const std::string& from, int toFd) {
  ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::llistxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    length = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    ::fsetxattr(toFd, name, value.data(), static_cast<std::size_t>(length), 0);
  }
}

}  // namespace

void CreatePrivateFolders(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      throw EFileError(SystemError("Cannot create folder", prefix, errno));
    }
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    throw EFileError(SystemError("Cannot use folder", path, errno));
  if (!S_ISDIR(st.st_mode)) throw EFileError(SystemError("Cannot use folder", path, ENOTDIR));
}

namespace {

// The whole text goes to a flushed copy first, so an overwrite that fails midway loses nothing.
void OverwriteInPlace(const std::string& path, const std::string& target, std::string_view bytes,
                      const std::string& copyFolder, const std::function<void()>& beforeReplace) {
  std::string copy;
  try {
    copy = WriteRecoveryCopy(copyFolder, bytes);
  } catch (const EFileError& e) {
    throw EFileError("Cannot write \"" + path + "\" in place without a safety copy: " + e.what());
  }
  if (beforeReplace) {
    try {
      beforeReplace();
    } catch (...) {
      ::unlink(copy.c_str());
      throw;
    }
  }
  int error = 0;
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = errno;
  } else {
    // Overwriting before truncating reuses the file's blocks, so a full disk fails less often.
    error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
  }
  if (error != 0) {
    throw EFileError(SystemError("Cannot write", path, error) + "; the whole text is in \"" + copy +
                     "\"");
  }
  ::unlink(copy.c_str());
}

}  // namespace

std::string ResolveSaveTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return current;
    link.resize(static_cast<std::size_t>(length));
    current = link.starts_with('/') ? link : SplitPath(current).Prefix + link;
  }
  return current;  // a loop of links: opening it reports ELOOP
}

void CheckRegularFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a special file";
  throw EFileError("\"" + path + "\": not a regular file but " + kind);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& safetyFolder,
                         const std::function<void()>& beforeReplace) {
  const std::string target = ResolveSaveTarget(path);
  const TPathParts parts = SplitPath(target);
  const std::string copyFolder = safetyFolder.empty() ? parts.Folder : safetyFolder;

  struct stat old;
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) throw EFileError(SystemError("Cannot write", path, EISDIR));
    if (!S_ISREG(old.st_mode)) {
      throw EFileError("Cannot write \"" + path + "\": not a regular file");
    }
    if ((old.st_mode & 0222) == 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(old.st_mode & 07777));
      throw EFileError("Cannot write \"" + path + "\": the file is read-only (mode " + mode + ")");
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw EFileError(SystemError("Cannot write", path, errno));
    }
    // Every name of a hard-linked file must see the new text: only an overwrite does that.
    if (old.st_nlink > 1) return OverwriteInPlace(path, target, bytes, copyFolder, beforeReplace);
  }

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = parts.Prefix + TempPrefix(parts) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
    // A new worksheet gets the usual mode under the umask; a replacement stays private until
    // it carries the old file's owner and mode.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    // A folder we may not write can still hold a file we may.
    if (exists && (errno == EACCES || errno == EPERM)) {
      return OverwriteInPlace(path, target, bytes, copyFolder, beforeReplace);
    }
    throw EFileError(SystemError("Cannot write", path, errno));
  }

  int error = 0;
  if (exists) {
    struct stat fresh;
    if (::fstat(fd, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only the owner's own process or root could hand the file over: keep it and its owner.
      ::close(fd);
      ::unlink(temp.c_str());
      return OverwriteInPlace(path, target, bytes, copyFolder, beforeReplace);
    }
    // After fchown, which clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    CopyExtendedAttributes(target, fd);
  }
  if (error == 0) error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Taken while the descriptor is open; the lock keeps its own.
  TLockHandOver handOver(target, exists ? &old : nullptr, fd);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && beforeReplace) {
    try {
      beforeReplace();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    throw EFileError(SystemError("Cannot write", path, error));
  }
  handOver.Commit();
  // The new contents are in place; a folder that cannot be synced does not undo that.
  SyncFolder(parts.Folder);
}

std::string WriteRecoveryCopy(const std::string& folder, std::string_view bytes) {
  CreatePrivateFolders(folder);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem =
      (folder.ends_with('/') ? folder : folder + "/") + "tallybook-recovery-" + stamp;
  std::string path;
  int fd = -1;
  for (int n = 1; n <= 1000 && fd < 0; ++n) {
    path = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".txt";
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EFileError(SystemError("Cannot write", path, errno));
  int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;  // a umask may have taken the owner's bits
  if (error == 0) {
    error = WriteSyncClose(fd, bytes);
  } else {
    ::close(fd);
  }
  if (error != 0) {
    ::unlink(path.c_str());
    throw EFileError(SystemError("Cannot write", path, error));
  }
  SyncFolder(folder);
  return path;
}

int RemoveStaleTempFiles(const std::string& path, std::vector<std::string>* others) {
  const TPathParts parts = SplitPath(ResolveSaveTarget(path));
  const std::string prefix = TempPrefix(parts);
  DIR* dir = ::opendir(parts.Folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') continue;
    const std::string file = parts.Prefix + std::string(name);
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode)) {
      if (others != nullptr) others->push_back(file);
      continue;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace tallybook
