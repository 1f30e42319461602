// SPDX-License-Identifier: MIT
// The worksheet's saves: an unchanged text is never written, a failed save leaves a private
// copy, and a worksheet that could not be read is never overwritten.
#include "files/worksheet_saver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/byte_files.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using test::ReadBytes;
using test::WriteBytes;

class WorksheetSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-saver-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    sheet_ = (dir_ / "tallybook.txt").string();
    recovery_ = (dir_ / "recovery").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The saver after a start-up that read the bytes as the worksheet.
  TWorksheetSaver Loaded(const std::string& bytes) {
    WriteBytes(sheet_, bytes);
    TWorksheetSaver saver(sheet_, recovery_);
    saver.SetLoaded(ReadWorksheetFile(sheet_));
    return saver;
  }
  ino_t Inode() const {
    struct stat st {};
    EXPECT_EQ(::stat(sheet_.c_str(), &st), 0);
    return st.st_ino;
  }
  std::vector<fs::path> Copies() const {
    std::vector<fs::path> copies;
    if (!fs::exists(recovery_)) return copies;
    for (const auto& entry : fs::directory_iterator(recovery_)) copies.push_back(entry.path());
    return copies;
  }

  fs::path dir_;
  std::string sheet_;
  std::string recovery_;
};

TEST_F(WorksheetSaverTest, UnchangedTextIsNeverWritten) {
  const struct {
    const char* Name;
    std::string Bytes;
    Lines Text;
  } cases[] = {
      // NEC and IBM duplicates (0xED40, 0x8790) come back from iconv as 0xFA5C and 0x81E0.
      {"duplicate codes", "\xED\x40\r\n\x87\x90", {"\u7E8A", "\u2252"}},
      {"mixed breaks", "a\nb\r\nc", {"a", "b", "c"}},
      {"UTF-8", "\xEF\xBB\xBF\xE2\x82\xAC", {"\u20AC"}},
  };
  for (const auto& c : cases) {
    TWorksheetSaver saver = Loaded(c.Bytes);
    const ino_t before = Inode();
    EXPECT_EQ(saver.Save(c.Text).Result, TSaveResult::Unchanged) << c.Name;
    EXPECT_EQ(ReadBytes(sheet_), c.Bytes) << c.Name;
    EXPECT_EQ(Inode(), before) << c.Name;
  }
}

TEST_F(WorksheetSaverTest, ChosenFormatRewritesAnUnchangedText) {
  const Lines text = {"x = 1\t＝ 1", "税"};
  const struct {
    TEncoding Encoding;
    TLineBreak LineBreak;
    std::string Bytes;
  } cases[] = {
      {TEncoding::Utf8, TLineBreak::Lf, "x = 1\t\xEF\xBC\x9D 1\n\xE7\xA8\x8E"},
      {TEncoding::Cp932, TLineBreak::CrLf, "x = 1\t\x81\x81 1\r\n\x90\xC5"},
      {TEncoding::Cp932, TLineBreak::Lf, "x = 1\t\x81\x81 1\n\x90\xC5"},
  };
  for (const auto& c : cases) {
    TWorksheetSaver saver = Loaded("x = 1\t\xEF\xBC\x9D 1\r\n\xE7\xA8\x8E");
    saver.SetFormat(c.Encoding, c.LineBreak);
    EXPECT_EQ(saver.Save(text).Result, TSaveResult::Saved);
    EXPECT_EQ(ReadBytes(sheet_), c.Bytes);
    EXPECT_EQ(saver.Encoding(), c.Encoding);
    EXPECT_EQ(saver.Save(text).Result, TSaveResult::Unchanged);
  }
}

TEST_F(WorksheetSaverTest, EditedTextIsWrittenOnceInTheWorksheetsStyle) {
  TWorksheetSaver saver = Loaded("a=1\nb=2");
  EXPECT_EQ(saver.Save({"a=1", "b=3"}).Result, TSaveResult::Saved);
  EXPECT_EQ(ReadBytes(sheet_), "a=1\nb=3");
  const ino_t written = Inode();
  EXPECT_EQ(saver.Save({"a=1", "b=3"}).Result, TSaveResult::Unchanged);
  EXPECT_EQ(Inode(), written);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(WorksheetSaverTest, MissingWorksheetIsCreatedInAPrivateFolder) {
  const std::string nested = (dir_ / "data" / "tallybook" / "tallybook.txt").string();
  TWorksheetSaver saver(nested, recovery_);
  EXPECT_EQ(saver.Save({""}).Result, TSaveResult::Saved);  // the first save creates it
  EXPECT_EQ(ReadBytes(nested), "");
  EXPECT_EQ(fs::status(dir_ / "data").permissions(), fs::perms::owner_all);
  EXPECT_EQ(saver.Save({""}).Result, TSaveResult::Unchanged);
}

TEST_F(WorksheetSaverTest, FailedSaveKeepsOnePrivateCopyUpToDate) {
  TWorksheetSaver saver = Loaded("old");
  ASSERT_EQ(::chmod(sheet_.c_str(), 0444), 0);
  const TSaveOutcome first = saver.Save({"new 1"});
  EXPECT_EQ(first.Result, TSaveResult::Recovered);
  EXPECT_EQ(first.Problem, "Cannot write \"" + sheet_ + "\": the file is read-only (mode 0444)");
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(first.RecoveryPath, Copies()[0].string());
  EXPECT_EQ(ReadBytes(first.RecoveryPath), "\xEF\xBB\xBFnew 1");
  EXPECT_EQ(fs::status(first.RecoveryPath).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  const TSaveOutcome second = saver.Save({"new 2"});
  EXPECT_EQ(second.Result, TSaveResult::Recovered);
  EXPECT_EQ(second.RecoveryPath, first.RecoveryPath);
  EXPECT_EQ(ReadBytes(first.RecoveryPath), "\xEF\xBB\xBFnew 2");
  EXPECT_EQ(Copies().size(), 1u);
  EXPECT_EQ(ReadBytes(sheet_), "old");

  ASSERT_EQ(::chmod(sheet_.c_str(), 0644), 0);
  EXPECT_EQ(saver.Save({"new 2"}).Result, TSaveResult::Saved);
  EXPECT_EQ(ReadBytes(sheet_), "new 2");
}

TEST_F(WorksheetSaverTest, NoFolderForCopiesFails) {
  WriteBytes(dir_ / "recovery", "a file where the folder should be");
  TWorksheetSaver saver((dir_ / "recovery" / "tallybook.txt").string(), recovery_);
  const TSaveOutcome outcome = saver.Save({"x"});
  EXPECT_EQ(outcome.Result, TSaveResult::Failed);
  EXPECT_NE(outcome.Problem.find("Not a directory"), std::string::npos) << outcome.Problem;
  EXPECT_EQ(outcome.RecoveryProblem, "Cannot use folder \"" + recovery_ + "\": Not a directory");
}

TEST_F(WorksheetSaverTest, UnreadableWorksheetIsNeverOverwritten) {
  WriteBytes(sheet_, "\x81");
  TWorksheetSaver saver(sheet_, recovery_);
  saver.SetUnreadable("not read at start");
  EXPECT_EQ(saver.Save({""}).Result, TSaveResult::Unchanged);
  EXPECT_TRUE(Copies().empty());
  const TSaveOutcome outcome = saver.Save({"typed"});
  EXPECT_EQ(outcome.Result, TSaveResult::Recovered);
  EXPECT_EQ(outcome.Problem, "not read at start");
  EXPECT_EQ(ReadBytes(outcome.RecoveryPath), "\xEF\xBB\xBFtyped");
  EXPECT_EQ(ReadBytes(sheet_), "\x81");
  // Only an editor of one empty line holds nothing: text below an empty first line is kept.
  const TSaveOutcome below = saver.Save({"", "typed below"});
  EXPECT_EQ(below.Result, TSaveResult::Recovered);
  EXPECT_EQ(ReadBytes(below.RecoveryPath), "\xEF\xBB\xBF\r\ntyped below");
  EXPECT_EQ(ReadBytes(sheet_), "\x81");
}

}  // namespace
}  // namespace tallybook
