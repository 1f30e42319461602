// SPDX-License-Identifier: MIT
#include "files/worksheet_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/file_save.h"
#include "support/byte_files.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using TState = TWorksheetLock::TState;

TEST(WorksheetLockPath, HiddenFileBesideTheWorksheet) {
  EXPECT_EQ(WorksheetLockPath("/home/u/tallybook.txt"), "/home/u/.tallybook.txt.lock");
  EXPECT_EQ(WorksheetLockPath("sheet.txt"), ".sheet.txt.lock");
  EXPECT_EQ(WorksheetLockPath("/sheet.txt"), "/.sheet.txt.lock");
}

class WorksheetLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // The state a second taker, with its own open file, finds.
  static TState Other(const std::string& path) {
    TWorksheetLock other;
    return other.Take(path);
  }

  fs::path dir_;
};

// Hard links in other folders and symbolic links all lead to the one lock on the file.
TEST_F(WorksheetLockTest, EveryNameOfTheFileMeetsTheSameLock) {
  const std::string sheet = PathOf("sheet.txt");
  test::WriteBytes(sheet, "1+1\n");
  fs::create_directory(dir_ / "elsewhere");
  fs::create_hard_link(sheet, dir_ / "elsewhere" / "hard.txt");
  fs::create_symlink(sheet, dir_ / "soft.txt");
  fs::create_symlink("../soft.txt", dir_ / "elsewhere" / "chain.txt");
  TWorksheetLock lock;
  ASSERT_EQ(lock.Take(sheet), TState::Taken);
  for (const char* name : {"sheet.txt", "elsewhere/hard.txt", "soft.txt", "elsewhere/chain.txt"}) {
    EXPECT_EQ(Other(PathOf(name)), TState::Held) << name;
  }
  struct stat st;
  ASSERT_EQ(::stat(sheet.c_str(), &st), 0);
  EXPECT_TRUE(lock.Covers(st));
  lock.Release();
  EXPECT_EQ(Other(PathOf("elsewhere/hard.txt")), TState::Taken);
}

// Whatever a lock file beside the worksheet says (a live pid, another host), only a holder
// that is alive counts, and the kernel drops the lock of one that ends, even by SIGKILL.
TEST_F(WorksheetLockTest, OnlyALiveHolderHoldsIt) {
  const std::string sheet = PathOf("sheet.txt");
  test::WriteBytes(sheet, "1+1\n");
  const std::string me = std::to_string(::getpid());
  for (const std::string& text :
       {me + "\ntallybook\nthis-host\n", me + "\ntallybook\nelsewhere\n"}) {
    test::WriteBytes(WorksheetLockPath(sheet), text);
    EXPECT_EQ(Other(sheet), TState::Taken) << text;
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    TWorksheetLock held;
    const char state = held.Take(sheet) == TState::Taken ? 'T' : 'x';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &state, 1);
    ::pause();
    ::_exit(0);
  }
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  EXPECT_EQ(state, 'T');
  EXPECT_EQ(Other(sheet), TState::Held);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(Other(sheet), TState::Taken);
  ::close(ready[0]);
  ::close(ready[1]);
}

// An atomic save puts a new file in place; the lock is on the new file before the rename.
TEST_F(WorksheetLockTest, LockMovesToTheFileASaveWrites) {
  const std::string sheet = PathOf("sheet.txt");
  test::WriteBytes(sheet, "old\n");
  struct stat before;
  ASSERT_EQ(::stat(sheet.c_str(), &before), 0);
  TWorksheetLock lock;
  ASSERT_EQ(lock.Take(sheet), TState::Taken);
  TState during = TState::Unavailable;
  WriteFileAtomically(sheet, "new\n", {}, [&] { during = Other(sheet); });
  struct stat after;
  ASSERT_EQ(::stat(sheet.c_str(), &after), 0);
  ASSERT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(during, TState::Held) << "the old file, before the rename";
  EXPECT_EQ(Other(sheet), TState::Held);
  EXPECT_TRUE(lock.Covers(after));
  EXPECT_FALSE(lock.Covers(before));
}

// A worksheet not yet written is locked through a private lock file, whatever the umask, until
// the save that creates it; the lock file goes then.
TEST_F(WorksheetLockTest, MissingWorksheetIsLockedByItsLockFile) {
  for (const mode_t mask : {0000, 0277}) {
    const std::string sheet = PathOf("new-" + std::to_string(mask) + ".txt");
    const std::string lockFile = WorksheetLockPath(sheet);
    const mode_t previous = ::umask(mask);
    TWorksheetLock lock;
    const TState taken = lock.Take(sheet);
    ::umask(previous);
    ASSERT_EQ(taken, TState::Taken);
    struct stat st;
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << mask;
    EXPECT_EQ(Other(sheet), TState::Held);
    WriteFileAtomically(sheet, "1+1\n");
    EXPECT_FALSE(fs::exists(lockFile));
    EXPECT_EQ(Other(sheet), TState::Held);
    ASSERT_EQ(::stat(sheet.c_str(), &st), 0);
    EXPECT_TRUE(lock.Covers(st));
  }
  // Released before any save, it leaves no lock file behind.
  const std::string unsaved = PathOf("unsaved.txt");
  {
    TWorksheetLock lock;
    ASSERT_EQ(lock.Take(unsaved), TState::Taken);
    EXPECT_TRUE(fs::exists(WorksheetLockPath(unsaved)));
  }
  EXPECT_FALSE(fs::exists(WorksheetLockPath(unsaved)));
  EXPECT_EQ(Other(unsaved), TState::Taken);
}

// Nothing that is not a regular file is opened for long: a FIFO does not wait for a writer.
TEST_F(WorksheetLockTest, FifoIsNoWorksheet) {
  const std::string fifo = PathOf("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TWorksheetLock lock;
  EXPECT_EQ(lock.Take(fifo), TState::Unavailable);
  EXPECT_NE(lock.Problem().find("not a regular file"), std::string::npos) << lock.Problem();
  EXPECT_FALSE(lock.Owns());
}

}  // namespace
}  // namespace tallybook
