// SPDX-License-Identifier: MIT
// The XDG rules for the desktop, startup and send-to folders.
#include "platform/special_folders.h"

#include <gtest/gtest.h>

namespace tallybook {
namespace {

// Table-driven checks of how a folder id and a set of environment values become a path, and of how
// the desktop entry is read out of user-dirs text. The environment values and the text arrive as
// arguments, so a row fully describes its situation and the expected paths do not depend on the
// machine. The two halves meet in the row that passes user-dirs text along with an environment
// desktop folder. Where no usable value exists, both functions are expected to give an empty
// result.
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

// The comment line and the download entry come first, so the parser has to pass over both. The
// folder is not called Desktop, so a fallback to the default cannot pass for a parsed value.
const char kUserDirs[] =
    "# written by xdg-user-dirs-update\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";

// A trailing slash is dropped before joining: "/cfg/" gives "/cfg/autostart", and the home "/"
// gives "/Desktop" rather than "//Desktop". The lambda turns Name into part of the test's name, so
// names must be unique and free of blanks and punctuation.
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

// Rows carry no name, so the framework numbers them; inserting one shifts the numbers of those
// after it.
struct TUserDirsCase {
  const char* Text;
  const char* Expected;
};

class UserDirsParsing : public ::testing::TestWithParam<TUserDirsCase> {};

TEST_P(UserDirsParsing, DesktopEntry) {
  EXPECT_EQ(UserDirsDesktop(GetParam().Text, "/home/u"), GetParam().Expected);
}

// The last valid entry wins, and $HOME counts only when a slash or the closing quote follows, so
// "$HOMEx" is refused. Blanks around the key and the equals sign are allowed and a backslash
// escapes a quote, but a missing quote at either end voids the entry.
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

}  // namespace
}  // namespace tallybook
