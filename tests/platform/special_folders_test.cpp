// SPDX-License-Identifier: MIT
// The XDG rules for the desktop, startup and send-to folders, and the running lookup beside Qt's.
#include "platform/special_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QStandardPaths>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "support/byte_files.h"

namespace tallybook {
namespace {

// Env carries all that the rule may look at, so these rows do not depend on the variables of the
// process running them.
struct TFolderCase {
  const char* Name;
  int Csidl;
  TFolderEnvironment Env;
  const char* Expected;
};

class FolderRules : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(FolderRules, PathFromEnvironment) {
  EXPECT_EQ(SpecialFolderPath(GetParam().Csidl, GetParam().Env), GetParam().Expected);
}

// The download line must be passed over, and "Schreibtisch" differs from the default "Desktop", so
// a result shows which source it came from.
const char kUserDirs[] =
    "# written by xdg-user-dirs-update\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";

// For the desktop, the user-dirs text beats XdgDesktopDir, which beats Desktop under the home. A
// relative XdgConfigHome is ignored in favour of .config under the home. Trailing slashes are
// dropped before joining, so "/cfg/" gives "/cfg/autostart" and the home "/" gives "/Desktop".
// Without a home, or for an unknown id, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderRules,
    ::testing::Values(
        TFolderCase{
            "StartupDefault", CSIDL_STARTUP, {.Home = "/home/u"}, "/home/u/.config/autostart"},
        TFolderCase{"StartupXdg",
                    CSIDL_STARTUP,
                    {.Home = "/home/u", .XdgConfigHome = "/cfg/"},
                    "/cfg/autostart"},
        TFolderCase{"StartupRelativeXdgIgnored",
                    CSIDL_STARTUP,
                    {.Home = "/home/u", .XdgConfigHome = "cfg"},
                    "/home/u/.config/autostart"},
        TFolderCase{"SendToDefault",
                    CSIDL_SENDTO,
                    {.Home = "/home/u/"},
                    "/home/u/.local/share/applications"},
        TFolderCase{"SendToXdg",
                    CSIDL_SENDTO,
                    {.Home = "/home/u", .XdgDataHome = "/data"},
                    "/data/applications"},
        TFolderCase{"DesktopDefault", CSIDL_DESKTOP, {.Home = "/home/u"}, "/home/u/Desktop"},
        TFolderCase{"DesktopEnv",
                    CSIDL_DESKTOP,
                    {.Home = "/home/u", .XdgDesktopDir = "/srv/desk/"},
                    "/srv/desk"},
        TFolderCase{"DesktopUserDirsWins",
                    CSIDL_DESKTOP,
                    {.Home = "/home/u", .XdgDesktopDir = "/srv/desk", .UserDirsText = kUserDirs},
                    "/home/u/Schreibtisch"},
        TFolderCase{"RootHome", CSIDL_DESKTOP, {.Home = "/"}, "/Desktop"},
        TFolderCase{"NoHome", CSIDL_DESKTOP, {}, ""},
        TFolderCase{"UnknownId", 5, {.Home = "/home/u"}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Text is the content of a user-dirs file, and Expected is empty where no usable desktop line is
// found.
struct TUserDirsCase {
  const char* Text;
  const char* Expected;
};

class UserDirsParsing : public ::testing::TestWithParam<TUserDirsCase> {};

TEST_P(UserDirsParsing, DesktopEntry) {
  EXPECT_EQ(UserDirsDesktop(GetParam().Text, "/home/u"), GetParam().Expected);
}

// The last valid line wins. A value needs both quotes and must start with a slash or with $HOME,
// and $HOME must be followed by a slash or the end, so "$HOMEx" is refused. Blanks around the key
// and the equals sign are allowed, and an escaped quote becomes a plain one. The key must match
// whole: XDG_DESKTOP_DIRS does not count.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserDirsParsing,
    ::testing::Values(TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOME/Desktop\"", "/home/u/Desktop"},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/u"},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"/data/My Desk/\"\n", "/data/My Desk"},
                      TUserDirsCase{"  XDG_DESKTOP_DIR = \"$HOME/a\\\"b\"", "/home/u/a\"b"},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"",
                                    "/home/u/b"},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"rel\"",
                                    "/home/u/a"},  // an invalid later line is skipped
                      TUserDirsCase{"#XDG_DESKTOP_DIR=\"$HOME/x\"", ""},
                      TUserDirsCase{"XDG_DESKTOP_DIRS=\"$HOME/x\"", ""},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOMEx\"", ""},
                      TUserDirsCase{"XDG_DESKTOP_DIR=\"$HOME/open", ""},
                      TUserDirsCase{"XDG_DESKTOP_DIR=$HOME/bare", ""}, TUserDirsCase{"", ""}));

// The running lookup in a made-up home, against Qt's where both read the same well-formed files.
class FoldersOfTheProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "folders_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // Each variable is saved and removed before HOME is set, so settings of the person running the
    // tests cannot change a result.
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // An empty optional records that the variable was not set, which differs from being set to
      // empty text; TearDown restores either state.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
    // The folder goes last, after HOME has its old value back.
    std::filesystem::remove_all(home_);
  }

  // Creates the folder first, since neither the made-up home nor a configuration folder inside it
  // has one yet.
  void WriteUserDirs(const std::filesystem::path& configHome, const std::string& text) const {
    std::filesystem::create_directories(configHome);
    test::WriteBytes(configHome / "user-dirs.dirs", text);
  }

  static std::string Qt(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
  }

  // A test that sets another variable must add it here, or the value stays behind for the tests
  // that follow.
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "XDG_DESKTOP_DIR"};
  std::string home_;
  // The names are pointers to the literals in kVariables, which live as long as the program.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(FoldersOfTheProcess, DefaultHomesAgreeWithQt) {
  // SetUp has removed XDG_CONFIG_HOME, so the file belongs in .config under the made-up home.
  WriteUserDirs(home_ + "/.config", kUserDirs);
  EXPECT_EQ(GetDesktopFolder(), home_ + "/Schreibtisch");
  // Each folder is compared with Qt's answer for the same environment, so a mistake shared by the
  // rule and its expected text would still show.
  EXPECT_EQ(GetDesktopFolder(), Qt(QStandardPaths::DesktopLocation));
  EXPECT_EQ(GetStartupFolder(), Qt(QStandardPaths::GenericConfigLocation) + "/autostart");
  EXPECT_EQ(GetSendToFolder(), Qt(QStandardPaths::ApplicationsLocation));
}

TEST_F(FoldersOfTheProcess, XdgHomesAgreeWithQt) {
  const std::string config = home_ + "/cfg", data = home_ + "/data";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  // The file lies in the folder that XDG_CONFIG_HOME names, not in .config, and holds an absolute
  // path instead of $HOME.
  WriteUserDirs(config, "XDG_DESKTOP_DIR=\"" + home_ + "/desk\"\n");
  EXPECT_EQ(GetDesktopFolder(), home_ + "/desk");
  EXPECT_EQ(GetDesktopFolder(), Qt(QStandardPaths::DesktopLocation));
  EXPECT_EQ(GetStartupFolder(), config + "/autostart");
  EXPECT_EQ(GetStartupFolder(), Qt(QStandardPaths::GenericConfigLocation) + "/autostart");
  EXPECT_EQ(GetSendToFolder(), data + "/applications");
  EXPECT_EQ(GetSendToFolder(), Qt(QStandardPaths::ApplicationsLocation));
}

TEST_F(FoldersOfTheProcess, DesktopVariableWhenUserDirsHasNone) {
  // No user-dirs file exists yet, so the variable decides.
  setenv("XDG_DESKTOP_DIR", "/srv/desk", 1);
  EXPECT_EQ(GetDesktopFolder(), "/srv/desk");  // Qt would give <home>/Desktop
  WriteUserDirs(home_ + "/.config", kUserDirs);
  // The file was written after the first lookup and now wins, so the lookup must read it anew on
  // each call; a remembered answer would still be "/srv/desk".
  EXPECT_EQ(GetDesktopFolder(), home_ + "/Schreibtisch");
}

}  // namespace
}  // namespace tallybook
