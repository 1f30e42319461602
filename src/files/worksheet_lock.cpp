// SPDX-License-Identifier: MIT
// The worksheet lock on the file itself, its lock file for a missing worksheet, and its move to
// the file an atomic save puts in place.
#include "files/worksheet_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "files/file_save.h"

namespace tallybook {
namespace {

// The locks this process holds, so that a save can move one onto the file it writes. Never
// destroyed: the save on the way out of exit() may come after static destructors.
std::mutex& HeldMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<TWorksheetLock*>& Held() {
  static auto* held = new std::vector<TWorksheetLock*>;
  return *held;
}

// flock over NFS is a byte-range lock, which wants a descriptor open for writing.
int LockExclusive(int& fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EBADF) return errno;
  const int writable = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (writable < 0) return EBADF;
  ::close(fd);
  fd = writable;
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr int kTakeAttempts = 10;

}  // namespace

std::string WorksheetLockPath(const std::string& worksheetPath) {
  std::size_t slash = worksheetPath.rfind('/');
  std::string folder =
      slash == std::string::npos ? std::string() : worksheetPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? worksheetPath : worksheetPath.substr(slash + 1);
  return folder + "." + base + ".lock";
}

TWorksheetLock::~TWorksheetLock() {
  Release();
}

void TWorksheetLock::Release() {
  if (fd_ < 0) return;
  {
    const std::lock_guard guard(HeldMutex());
    std::erase(Held(), this);
  }
  // Removed while still locked, as when a save takes over; a worksheet never saved leaves none.
  if (onName_) ::unlink(WorksheetLockPath(target_).c_str());
  ::close(fd_);
  fd_ = -1;
  onName_ = false;
}

TWorksheetLock::TState TWorksheetLock::Take(const std::string& path) {
  Release();
  problem_.clear();
  target_ = ResolveSaveTarget(path);
  // A file replaced or created between the open and the lock is tried again.
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    bool retry = false;
    const TState state = TakeOnce(retry);
    if (!retry) {
      if (state == TState::Taken) {
        const std::lock_guard guard(HeldMutex());
        Held().push_back(this);
      }
      return state;
    }
  }
  problem_ = "\"" + path + "\": replaced again and again while it was locked";
  return TState::Unavailable;
}

TWorksheetLock::TState TWorksheetLock::TakeOnce(bool& retry) {
  int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return TakeName(retry);
    problem_ = "Cannot open \"" + target_ + "\": " + std::strerror(errno);
    return TState::Unavailable;
  }
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    problem_ = "\"" + target_ + "\": not a regular file";
    return TState::Unavailable;
  }
  const int error = LockExclusive(fd, target_);
  if (error == EWOULDBLOCK) {
    ::close(fd);
    return TState::Held;
  }
  if (error != 0) {
    ::close(fd);
    problem_ = "Cannot lock \"" + target_ + "\": " + std::strerror(error);
    return TState::Unavailable;
  }
  struct stat now;
  if (::stat(target_.c_str(), &now) != 0 || !SameFile(now, opened)) {
    ::close(fd);
    retry = true;
    return TState::Unavailable;
  }
  fd_ = fd;
  onName_ = false;
  dev_ = opened.st_dev;
  ino_ = opened.st_ino;
  return TState::Taken;
}

TWorksheetLock::TState TWorksheetLock::TakeName(bool& retry) {
  const std::string lockPath = WorksheetLockPath(target_);
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem_ = "Cannot open \"" + lockPath + "\": " + std::strerror(errno);
    return TState::Unavailable;
  }
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    problem_ = "\"" + lockPath + "\": not a regular file";
    return TState::Unavailable;
  }
  // A umask may have taken the owner's bits, and an older lock file may be readable by all.
  if (opened.st_uid == ::geteuid() && (opened.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
  const int error = LockExclusive(fd, lockPath);
  if (error == EWOULDBLOCK) {
    ::close(fd);
    return TState::Held;
  }
  if (error != 0) {
    ::close(fd);
    problem_ = "Cannot lock \"" + lockPath + "\": " + std::strerror(error);
    return TState::Unavailable;
  }
  // The lock file may have been removed by the save that created the worksheet meanwhile.
  struct stat now;
  if (::stat(lockPath.c_str(), &now) != 0 || !SameFile(now, opened) ||
      ::access(target_.c_str(), F_OK) == 0) {
    ::close(fd);
    retry = true;
    return TState::Unavailable;
  }
  fd_ = fd;
  onName_ = true;
  dev_ = opened.st_dev;
  ino_ = opened.st_ino;
  return TState::Taken;
}

pid_t TWorksheetLock::Holder(const std::string& path) {
  const std::string target = ResolveSaveTarget(path);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 && ::stat(WorksheetLockPath(target).c_str(), &st) != 0) {
    return 0;
  }
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line has "->" after the number.
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  pid_t holder = 0;
  char kind[16], mode[16], access[16];
  long pid = 0;
  unsigned devMajor = 0, devMinor = 0;
  unsigned long long inode = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &devMajor,
                    &devMinor, &inode) == 7 &&
        std::strcmp(kind, "FLOCK") == 0 && devMajor == major(st.st_dev) &&
        devMinor == minor(st.st_dev) && inode == st.st_ino) {
      holder = static_cast<pid_t>(pid);
    }
  }
  std::fclose(locks);
  return holder;
}

bool IsWorksheetLockHeld(const std::string& path) {
  TWorksheetLock probe;
  return probe.Take(path) == TWorksheetLock::TState::Held;
}

TLockHandOver::TLockHandOver(const std::string& target, const struct stat* old, int newFd) {
  const std::lock_guard guard(HeldMutex());
  for (TWorksheetLock* lock : Held()) {
    const bool match =
        old != nullptr ? !lock->onName_ && lock->dev_ == old->st_dev && lock->ino_ == old->st_ino
                       : lock->onName_ && lock->target_ == target;
    if (!match) continue;
    // Its own descriptor, so that closing the one the save wrote through keeps the lock.
    newFd_ = ::fcntl(newFd, F_DUPFD_CLOEXEC, 0);
    if (newFd_ >= 0 && ::flock(newFd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(newFd_);
      newFd_ = -1;
    }
    if (newFd_ >= 0) lock_ = lock;
    return;
  }
}

TLockHandOver::~TLockHandOver() {
  if (newFd_ >= 0) ::close(newFd_);
}

void TLockHandOver::Commit() {
  if (lock_ == nullptr) return;
  const std::lock_guard guard(HeldMutex());
  if (std::find(Held().begin(), Held().end(), lock_) == Held().end()) return;
  struct stat st;
  if (::fstat(newFd_, &st) != 0) return;
  // Removed while still locked: whoever opened it meanwhile finds it gone and looks again.
  if (lock_->onName_) ::unlink(WorksheetLockPath(lock_->target_).c_str());
  ::close(lock_->fd_);
  lock_->fd_ = newFd_;
  lock_->onName_ = false;
  lock_->dev_ = st.st_dev;
  lock_->ino_ = st.st_ino;
  newFd_ = -1;
}

}  // namespace tallybook
