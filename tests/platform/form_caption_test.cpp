// SPDX-License-Identifier: MIT
// The application title rule and the captions built from it.
#include "platform/form_caption.h"

#include <gtest/gtest.h>

#include "platform/version_info.h"

namespace tallybook {
namespace {

// ExePath goes into ApplicationTitle and the returned text must equal Title.
struct TTitleCase {
  const char* ExePath;
  const char* Title;
};

class ApplicationTitleRule : public ::testing::TestWithParam<TTitleCase> {};

TEST_P(ApplicationTitleRule, FileNameBeforeFirstDotWithTailLowerCased) {
  EXPECT_EQ(ApplicationTitle(GetParam().ExePath), GetParam().Title);
}

// The folder part goes first, so the dot in "/x.y/TALLY.BOOK.bin" does not cut the name.
// "TALLY.BOOK.bin" then ends at its first dot and "TALLY" becomes "Tally". The first letter keeps
// its case, as "tallybook" shows. A name that starts with a dot, a path that ends in a slash and
// an empty path give an empty title.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleRule,
    ::testing::Values(TTitleCase{"/opt/Tools/Tallybook.exe", "Tallybook"},
                      TTitleCase{"/usr/bin/tallybook", "tallybook"},
                      TTitleCase{"/x.y/TALLY.BOOK.bin", "Tally"},
                      TTitleCase{"TallyBook", "Tallybook"}, TTitleCase{"/home/u/.hidden", ""},
                      TTitleCase{"/home/u/", ""},
                      TTitleCase{"/a/ÄBÖ", "ÄbÖ"},  // non-ASCII letters keep their case
                      TTitleCase{"", ""}));

struct TCaptionCase {
  const char* ExePath;
  const char* FileVersion;
  const char* ComponentName;
  const char* Caption;
};

class FormCaptionText : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(FormCaptionText, JoinsTitleVersionAndComponent) {
  const TCaptionCase& c = GetParam();
  EXPECT_EQ(FormCaption(c.ExePath, c.FileVersion, c.ComponentName), c.Caption);
}

// The fixed pieces " Ver." and " - " stay even when a part is empty, so the last row starts and
// ends with a blank.
INSTANTIATE_TEST_SUITE_P(
    Windows, FormCaptionText,
    ::testing::Values(TCaptionCase{"/opt/Tools/Tallybook.exe", "0.8.9.29", "MainForm",
                                   "Tallybook Ver.0.8.9.29 - MainForm"},
                      TCaptionCase{"/usr/bin/tallybook", "0.8.9.29", "InfoForm",
                                   "tallybook Ver.0.8.9.29 - InfoForm"},
                      TCaptionCase{"/usr/bin/TALLY.BOOK", "", "MainForm", "Tally Ver. - MainForm"},
                      TCaptionCase{"", "1.0", "", " Ver.1.0 - "}));

// The windows' own inputs: the running executable and the version block built into it.
TEST(FormCaptionOnOwnExecutable, UsesTitleAndFileVersion) {
  const std::string exe = ExecutablePath();
  EXPECT_EQ(FormCaption(exe, GetVersionValue("FileVersion", exe), "InfoForm"),
            "form_caption_test Ver.0.8.9.29 - InfoForm");
}

}  // namespace
}  // namespace tallybook
