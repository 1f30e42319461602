// SPDX-License-Identifier: MIT
// The rules behind opening files and addresses, and the work-area centring.
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QScreen>

namespace tallybook {
namespace {

// FileName feeds both functions under test. Target is the address to open and WorkingDirectory the
// folder part, with its final slash.
struct TTargetCase {
  const char* FileName;
  const char* Target;
  const char* WorkingDirectory;
};

class ShellOpenRules : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(ShellOpenRules, TargetAndWorkingDirectory) {
  EXPECT_EQ(ShellOpenTarget(GetParam().FileName, "/home/u/work"), GetParam().Target);
  EXPECT_EQ(ShellWorkingDirectory(GetParam().FileName), GetParam().WorkingDirectory);
}

// A name with a scheme passes through unencoded apart from the scheme's case: "MailTo:" becomes
// "mailto:", while blanks and brackets stay. Such names have no working directory, even when they
// contain slashes. A colon after a slash, as in "/a/b:c", starts no scheme.
INSTANTIATE_TEST_SUITE_P(
    Names, ShellOpenRules,
    ::testing::Values(TTargetCase{"https://example.org/a?b=c d", "https://example.org/a?b=c d", ""},
                      TTargetCase{"MailTo:me@example.org?subject=from [tallybook] user",
                                  "mailto:me@example.org?subject=from [tallybook] user", ""},
                      TTargetCase{"/opt/tools/", "file:///opt/tools/", "/opt/tools/"},
                      TTargetCase{"/opt/My Tools/a%b#c.txt", "file:///opt/My%20Tools/a%25b%23c.txt",
                                  "/opt/My Tools/"},
                      TTargetCase{"notes.txt", "file:///home/u/work/notes.txt", ""},
                      TTargetCase{"sub/notes.txt", "file:///home/u/work/sub/notes.txt", "sub/"},
                      TTargetCase{"a:b.txt", "file:///home/u/work/a:b.txt",
                                  ""},  // one letter is no scheme
                      TTargetCase{"/a/b:c", "file:///a/b:c", "/a/"},
                      TTargetCase{"//srv/x", "file:///srv/x", "//srv/"}, TTargetCase{"", "", ""}));

TEST(FileUriText, EncodesWhatAPathMayNotHold) {
  // Encoding works on bytes, so the two UTF-8 bytes of ü become %C3%BC. The signs & = + and the
  // slash stay, while ? # % and $ are escaped.
  EXPECT_EQ(FileUri("/a b/ü?&=+$#%"), "file:///a%20b/%C3%BC%3F&=+$%23%25");
  EXPECT_EQ(FileUri("/A-Z_a.z~0/9"), "file:///A-Z_a.z~0/9");
  EXPECT_EQ(FileUri("///root"), "file:///root");                // not a host named "root"
  EXPECT_EQ(FileUri("/x/\xFF\x81 y"), "file:///x/%FF%81%20y");  // not UTF-8: the bytes stay
}

// The four numbers of WorkArea are left, top, right and bottom, with right and bottom just outside
// the area.
struct TCentreCase {
  TRect WorkArea;
  int Width;
  int Height;
  TPoint Expected;
};

class CentreOnWorkArea : public ::testing::TestWithParam<TCentreCase> {};

TEST_P(CentreOnWorkArea, InsideTheAreaWhereverItLies) {
  const TCentreCase& c = GetParam();
  EXPECT_EQ(CenterOnWorkArea(c.WorkArea, c.Width, c.Height), c.Expected);
}

// Half the free space is added to the area's own corner. In the first row x is (1024 - 300) / 2 =
// 362 and y is 30 + (738 - 200) / 2 = 299. The division must come before the corner is added: for
// the area from 50 to 150 and width 105, 50 + (-5 / 2) gives 48, while (50 + 150 - 105) / 2 would
// give 47.
INSTANTIATE_TEST_SUITE_P(
    Areas, CentreOnWorkArea,
    ::testing::Values(TCentreCase{{0, 30, 1024, 768}, 300, 200, {362, 299}},  // task bar on top
                      TCentreCase{{0, 0, 1024, 738}, 300, 200, {362, 269}},
                      TCentreCase{{100, 0, 1024, 768}, 301, 201, {411, 283}},  // panel on the left
                      // A primary screen right of or above another one.
                      TCentreCase{{1920, 0, 3200, 1024}, 300, 200, {2410, 412}},
                      TCentreCase{{0, -1080, 1920, 0}, 300, 200, {810, -640}},
                      TCentreCase{{0, 0, 100, 100}, 105, 107, {-2, -3}},  // -5/2 gives -2
                      TCentreCase{{50, 40, 150, 140}, 105, 107, {48, 37}},
                      TCentreCase{{0, 0, 0, 0}, 0, 0, {0, 0}}));

// The thin Qt layer on the offscreen platform, with a session bus address that leads nowhere.
class ShellOnOffscreenScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Both variables must be set before the application object exists, because Qt chooses its
    // platform plugin while constructing it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallybook-bus", 1);
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // must outlast this function; locals without static would dangle.
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    // One application object is shared by the whole suite, since Qt allows only one at a time.
    // TearDownTestSuite deletes it.
    app_ = new QGuiApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  static QGuiApplication* app_;
};

QGuiApplication* ShellOnOffscreenScreen::app_ = nullptr;

TEST_F(ShellOnOffscreenScreen, WorkAreaHasExclusiveRightAndBottom) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The 300-wide window below must fit on the screen, so the test stops here if the offscreen
  // plugin offers less.
  ASSERT_GT(screen.width(), 300);
  const TRect area = WorkArea();
  // QRect::right() is left + width - 1. An area built from it directly would be one pixel short
  // here.
  EXPECT_EQ(area.Right - area.Left, screen.width());
  EXPECT_EQ(area.Bottom - area.Top, screen.height());
  // The extra parentheses keep the macro from splitting the braces at the comma.
  EXPECT_EQ(CenterOnWorkArea(300, 200), (TPoint{screen.x() + (screen.width() - 300) / 2,
                                                screen.y() + (screen.height() - 200) / 2}));
}

TEST_F(ShellOnOffscreenScreen, FailuresAreNeverReported) {
  // Only the absence of an exception is checked, for a missing file, an empty name, a missing
  // program with a parameter, and file properties.
  EXPECT_NO_THROW(ShellOpen("/nonexistent/tallybook/file.txt", ""));
  EXPECT_NO_THROW(ShellOpen("", ""));
  EXPECT_NO_THROW(ShellOpen("/nonexistent/tallybook/program", "--flag"));
  EXPECT_NO_THROW(ShowFileProperties("/nonexistent/tallybook/file.txt"));
}

}  // namespace
}  // namespace tallybook
