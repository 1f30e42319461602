// SPDX-License-Identifier: MIT
#include "files/notebook_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/byte_files.h"

namespace tallybook {
namespace {

// Checks how the definitions path is chosen, from plain values up to files on disk. The data
// folder is worked out from two strings, then three flags decide between that folder and the
// program's own. These two steps are driven by tables, so they touch neither the environment nor
// the disk. The last steps use a real temporary folder and the path of the running test.
TEST(NotebookDataFolder, AbsoluteXdgDataHomeElseHome) {
  const struct {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/tallybook"},
      {"relative", "/home/u", "/home/u/.local/share/tallybook"},
      {"", "/home/u", "/home/u/.local/share/tallybook"},
      {nullptr, "/home/u", "/home/u/.local/share/tallybook"},
      {"/x", nullptr, "/x/tallybook"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(NotebookDataFolder(c.xdg, c.home), c.folder);
  }
}

// The result lies beside the program when def is set, or when writable and text are both set;
// otherwise it goes to the data folder. With no flag set and an empty data folder it is empty, not
// "/tallybook.def".
TEST(ResolveNotebookDefinitions, BesideThePortableCopyOrWhenTheyLieThere) {
  const std::string beside = "/opt/tb/tallybook.def";
  const std::string inData = "/d/tallybook/tallybook.def";
  const struct {
    bool writable, text, def;
    std::string data;
    std::string path;
  } cases[] = {
      {true, true, false, "/d/tallybook", beside},  // portable: the worksheet lies there
      {true, false, true, "/d/tallybook", beside},
      {true, true, true, "/d/tallybook", beside},
      {false, false, true, "/d/tallybook", beside},  // installed, with predefinitions beside
      {false, true, true, "/d/tallybook", beside},
      {true, false, false, "/d/tallybook", inData},  // a build folder
      {false, true, false, "/d/tallybook", inData},  // a worksheet beside /usr/bin is not read
      {false, false, false, "/d/tallybook", inData},
      {false, false, false, "", ""},
      {false, false, true, "", beside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.writable) + std::to_string(c.text) + std::to_string(c.def) + " " +
                 c.data);
    EXPECT_EQ(ResolveNotebookDefinitions("/opt/tb", c.data, c.writable, c.text, c.def), c.path);
  }
}

TEST(NotebookDefinitionsFor, LooksBesideTheProgram) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart.
  const fs::path dir = fs::temp_directory_path() / ("tallybook-def-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string program = (dir / "tallybook-calc").string();
  const std::string inData = "/d/tallybook/tallybook.def";
  // The folder exists but holds neither file, so the data folder wins.
  EXPECT_EQ(NotebookDefinitionsFor(program, "/d", "/home/u"), inData);
  test::WriteBytes(dir / "tallybook.txt", "");
  EXPECT_EQ(NotebookDefinitionsFor(program, "/d", "/home/u"), (dir / "tallybook.def").string());
  fs::remove(dir / "tallybook.txt");
  // With the worksheet gone, only this link can keep the answer beside the program; a check that
  // follows links would miss it.
  fs::create_symlink(dir / "nowhere", dir / "tallybook.def");  // dangling, and still counts
  EXPECT_EQ(NotebookDefinitionsFor(program, "/d", "/home/u"), (dir / "tallybook.def").string());
  fs::remove_all(dir);
}

TEST(RunningProgramPath, IsThisTest) {
  const std::string path = RunningProgramPath();
  EXPECT_EQ(std::filesystem::path(path).filename(), "notebook_files_test");
  EXPECT_EQ(path.front(), '/');
}

}  // namespace
}  // namespace tallybook
