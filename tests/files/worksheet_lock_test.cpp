// SPDX-License-Identifier: MIT
#include "files/worksheet_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/byte_files.h"

namespace tallybook {
namespace {

TEST(WorksheetLockPath, HiddenFileBesideTheWorksheet) {
  EXPECT_EQ(WorksheetLockPath("/home/u/tallybook.txt"), "/home/u/.tallybook.txt.lock");
  EXPECT_EQ(WorksheetLockPath("sheet.txt"), ".sheet.txt.lock");
  EXPECT_EQ(WorksheetLockPath("/sheet.txt"), "/.sheet.txt.lock");
}

std::string HostName() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

// A pid that belonged to a process which has ended.
pid_t EndedPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(WorksheetLockHeld, OnlyALiveOwnerOnThisHostHoldsIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tallybook-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string lock = (dir / ".t.txt.lock").string();
  const std::string me = std::to_string(::getpid());
  struct Case {
    const char* name;
    std::string text;
    bool held;
  } cases[] = {
      {"live owner here", me + "\ntallybook\n" + HostName() + "\n", true},
      {"live owner without host", me + "\n", true},
      {"ended owner", std::to_string(EndedPid()) + "\ntallybook\n" + HostName() + "\n", false},
      {"owner on another host", std::to_string(EndedPid()) + "\ntallybook\nelsewhere.invalid\n",
       true},
      {"empty", "", false},
      {"not a pid", "12ab\ntallybook\n", false},
      {"pid zero", "0\n", false},
  };
  EXPECT_FALSE(IsWorksheetLockHeld(lock)) << "missing";
  for (const auto& c : cases) {
    test::WriteBytes(lock, c.text);
    EXPECT_EQ(IsWorksheetLockHeld(lock), c.held) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tallybook
