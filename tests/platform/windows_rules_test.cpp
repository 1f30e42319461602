// SPDX-License-Identifier: MIT
// The Windows forms of the shell and shortcut rules: backslash paths, drive roots, COM texts.
#include <gtest/gtest.h>

#include "platform/shell.h"
#include "platform/shortcut.h"

namespace tallybook {
namespace {

// Text rules checked on literal inputs, so each expected string can be worked out by hand. Every
// table row becomes its own test through GetParam, while the test of ComErrorText at the end calls
// the function directly.
struct TDirectoryCase {
  const char* FileName;
  const char* Directory;
};

class ShellExecuteFolder : public ::testing::TestWithParam<TDirectoryCase> {};

TEST_P(ShellExecuteFolder, UpToTheLastBackslashOrColon) {
  EXPECT_EQ(ShellExecuteDirectory(GetParam().FileName), GetParam().Directory);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShellExecuteFolder,
    ::testing::Values(TDirectoryCase{"C:\\Tools\\Tallybook.exe", "C:\\Tools\\"},
                      TDirectoryCase{"C:\\Tools\\", "C:\\Tools\\"},
                      TDirectoryCase{"https://example.org/a", "https:"},
                      TDirectoryCase{"MailTo:me@example.org?subject=from [a:b] user",
                                     "MailTo:me@example.org?subject=from [a:"},
                      TDirectoryCase{"C:a.txt", "C:"}, TDirectoryCase{"notes.txt", ""},
                      TDirectoryCase{"a/b.txt", ""}, TDirectoryCase{"", ""}));

struct TLnkCase {
  const char* Folder;
  const char* Target;
  const char* FileName;
  const char* WorkingDirectory;
};

class LnkNames : public ::testing::TestWithParam<TLnkCase> {};

TEST_P(LnkNames, FileNameAndWorkingDirectory) {
  EXPECT_EQ(LnkFileName(GetParam().Folder, "Tallybook"), GetParam().FileName);
  EXPECT_EQ(LnkWorkingDirectory(GetParam().Target), GetParam().WorkingDirectory);
}

// Folder and Target are independent. A folder gets a backslash only if it lacks one, so "D:"
// becomes "D:\Tallybook.lnk" and a doubled one stays doubled. The working directory loses one
// final backslash, except at a root: "C:\" and "\" stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, LnkNames,
    ::testing::Values(TLnkCase{"C:\\Users\\u\\Desktop", "C:\\Tools\\Tallybook.exe",
                               "C:\\Users\\u\\Desktop\\Tallybook.lnk", "C:\\Tools"},
                      TLnkCase{"C:\\Users\\u\\Desktop\\", "C:\\Tallybook.exe",
                               "C:\\Users\\u\\Desktop\\Tallybook.lnk", "C:\\"},
                      TLnkCase{"C:\\Users\\u\\Desktop\\\\", "C:\\Tools\\Sub\\\\x.exe",
                               "C:\\Users\\u\\Desktop\\\\Tallybook.lnk", "C:\\Tools\\Sub\\"},
                      TLnkCase{"", "\\Tallybook.exe", "\\Tallybook.lnk", "\\"},
                      TLnkCase{"D:", "D:Tallybook.exe", "D:\\Tallybook.lnk", "D:"},
                      TLnkCase{"C:\\", "Tallybook.exe", "C:\\Tallybook.lnk", ""}));

TEST(ComErrorTexts, SystemMessageWithoutItsEndElseTheCode) {
  EXPECT_EQ(ComErrorText(0x80070005u, "Access is denied.\r\n"), "Access is denied");
  EXPECT_EQ(ComErrorText(0x80070005u, "Zugriff verweigert"), "Zugriff verweigert");
  EXPECT_EQ(ComErrorText(0x8004ABCDu, ""), "OLE エラー 8004abcd");
  // Once the end is trimmed nothing remains, so this counts as no message; the code is padded to
  // eight lowercase hex digits.
  EXPECT_EQ(ComErrorText(0x1u, " .\r\n"), "OLE エラー 00000001");
}

}  // namespace
}  // namespace tallybook
