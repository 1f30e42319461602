// SPDX-License-Identifier: MIT
// The lock that makes one program the owner of a worksheet, shared by the notebook and the batch
// calculator: an exclusive flock on the worksheet file itself, so that every name of the file (a
// hard link, a symbolic link) meets the same lock, and the kernel drops it when its holder ends.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tallybook {

// The lock file beside a worksheet that does not exist yet: "/home/u/a.txt" ->
// "/home/u/.a.txt.lock".
std::string WorksheetLockPath(const std::string& worksheetPath);

class TWorksheetLock;

// True while another open file description (another program, another window) holds the lock on
// the file path leads to; a file that cannot be locked counts as free.
bool IsWorksheetLockHeld(const std::string& path);

class TWorksheetLock {
 public:
  enum class TState {
    Taken,        // this process owns the worksheet
    Held,         // another open file description holds it: another program, or another lock here
    Unavailable,  // the file cannot be opened or locked; Problem() says why
  };

  TWorksheetLock() = default;
  ~TWorksheetLock();
  TWorksheetLock(const TWorksheetLock&) = delete;
  TWorksheetLock& operator=(const TWorksheetLock&) = delete;

  // Locks the file path leads to. A worksheet that does not exist yet is locked through its lock
  // file (mode 0600), until the save that creates it moves the lock onto the new file. Never
  // waits, also not for a FIFO at the path.
  TState Take(const std::string& path);
  void Release();

  bool Owns() const { return fd_ >= 0; }
  // Whether st is the state of the locked worksheet file (not of its lock file).
  bool Covers(const struct stat& st) const {
    return fd_ >= 0 && !onName_ && st.st_dev == dev_ && st.st_ino == ino_;
  }
  const std::string& Problem() const { return problem_; }

  // The process that holds the lock on the file path leads to (or on its lock file), as
  // /proc/locks tells, or 0.
  static pid_t Holder(const std::string& path);

 private:
  friend class TLockHandOver;
  TState TakeOnce(bool& retry);
  TState TakeName(bool& retry);

  int fd_ = -1;
  bool onName_ = false;  // fd_ is the lock file of a worksheet still missing
  dev_t dev_ = 0;        // the locked file's identity
  ino_t ino_ = 0;
  std::string target_;  // the file the path leads to, as ResolveSaveTarget gives it
  std::string problem_;
};

// The atomic save's part: a lock this process holds on the file being replaced (or on the name
// of a file not there yet) moves to the new file. The new file is locked before the rename, so
// that no other program finds it unlocked; Commit after the rename drops the old lock.
class TLockHandOver {
 public:
  // old is null when the target does not exist yet.
  TLockHandOver(const std::string& target, const struct stat* old, int newFd);
  ~TLockHandOver();
  TLockHandOver(const TLockHandOver&) = delete;
  TLockHandOver& operator=(const TLockHandOver&) = delete;

  void Commit();

 private:
  TWorksheetLock* lock_ = nullptr;
  int newFd_ = -1;
};

}  // namespace tallybook
