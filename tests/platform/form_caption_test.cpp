// SPDX-License-Identifier: MIT
// The application title rule and the captions built from it.
#include "platform/form_caption.h"

#include <gtest/gtest.h>

namespace tallybook {
namespace {

struct TTitleCase {
  const char* ExePath;
  const char* Title;
};

class ApplicationTitleRule : public ::testing::TestWithParam<TTitleCase> {};

// The directory part does not count, so the dot in /x.y/ cuts nothing; TALLY.BOOK.bin then ends at
// its first dot and becomes Tally. The first letter keeps its case, which is why tallybook stays
// in lower case. A path ending in a slash, or a file name starting with a dot, gives an empty
// title.
TEST_P(ApplicationTitleRule, FileNameBeforeFirstDotWithTailLowerCased) {
  EXPECT_EQ(ApplicationTitle(GetParam().ExePath), GetParam().Title);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitleRule,
    ::testing::Values(TTitleCase{"/opt/Tools/Tallybook.exe", "Tallybook"},
                      TTitleCase{"/usr/bin/tallybook", "tallybook"},
                      TTitleCase{"/x.y/TALLY.BOOK.bin", "Tally"},
                      TTitleCase{"TallyBook", "Tallybook"}, TTitleCase{"/home/u/.hidden", ""},
                      TTitleCase{"/home/u/", ""},
                      TTitleCase{"/a/ÄBÖ", "ÄbÖ"},  // non-ASCII letters keep their case
                      TTitleCase{"", ""}));

TEST(FormCaptionText, JoinsTitleVersionAndComponent) {
  EXPECT_EQ(FormCaption("Tallybook", "0.8.9.29", "MainForm"), "Tallybook Ver.0.8.9.29 - MainForm");
  EXPECT_EQ(FormCaption("Tallybook", "0.8.9.29", "InfoForm"), "Tallybook Ver.0.8.9.29 - InfoForm");
  EXPECT_EQ(FormCaption("Tallybook", "", "MainForm"), "Tallybook Ver. - MainForm");
}

// Keeps the last caption it was given in a public field, so a test can read what SetFormCaption
// wrote.
class TFakeForm : public IForm {
 public:
  explicit TFakeForm(std::string name) : name_(std::move(name)) {}
  std::string ComponentName() const override { return name_; }
  void SetCaption(const std::string& caption) override { Caption = caption; }
  std::string Caption;

 private:
  std::string name_;
};

// This test executable carries a generated version block.
TEST(SetFormCaptionOnOwnExecutable, UsesTitleAndFileVersion) {
  TFakeForm form("InfoForm");
  SetFormCaption(form);
  // The version must match the block built into this executable; a change there needs the same
  // change here.
  EXPECT_EQ(form.Caption, "form_caption_test Ver.0.8.9.29 - InfoForm");
}

}  // namespace
}  // namespace tallybook
