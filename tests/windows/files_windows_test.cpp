// SPDX-License-Identifier: MIT
// The Windows file layer on real files with Japanese names: whole reads, the replacing save,
// recovery copies, left-over temporary files and the lock owner's check.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/encoding.h"
#include "files/file_save.h"
#include "files/text_file.h"
#include "files/windows/wide_text.h"
#include "files/worksheet_lock.h"
#include "files/worksheet_saver.h"
#include "support/byte_files.h"
#include "support/expect_error.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Runs the file functions on real files in a temporary folder that is made fresh for each test and
// removed after it. A test builds a wide path under folder_, passes it on as UTF-8, then checks
// the bytes on disk and the names left in the folder, so a wrong name and a stray temporary file
// both show. The CP932 test stands apart and needs no folder.
class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() /
              (L"tallybook-ファイル-" + std::to_wstring(GetCurrentProcessId()));
    // An earlier run that ended early may have left a folder under a reused id; Names must start
    // from an empty one.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Windows refuses to delete a read-only file, and one test leaves such a file behind, so the
    // attributes are reset before the removal.
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Utf8(const fs::path& path) const { return Utf8FromWide(path.wstring()); }
  // Lists the top level only, subfolders included. The iterator's order is unspecified, so compare
  // the result with a single name or by its size, or sort it first.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().wstring());
    }
    return names;
  }

  fs::path folder_;
};

// 0x80 and 0xA0 are no characters alone, but they are trail bytes: "÷" is 0x81 0x80, "Β" 0x83 0xA0.
TEST(Cp932OnWindows, UndefinedSingleBytesAreTextAsTrailBytes) {
  EXPECT_EQ(DecodeCp932("\x81\x80\x83\xA0", "f"), "÷Β");
  std::string bytes;
  ASSERT_TRUE(EncodeCp932("÷Β", bytes));
  EXPECT_EQ(bytes, "\x81\x80\x83\xA0");
  // The offset counts bytes: 0x81 0x80 is one character at 0 and 1, so the 0xA0 at 2 stands alone
  // and is refused.
  EXPECT_ERROR(DecodeCp932("\x81\x80\xA0", "f"), EFileError, Has{"byte 0xA0 at offset 2"});
}

TEST_F(WindowsFiles, SaveReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / L"計算.txt";
  WriteFileAtomically(Utf8(file), "one\r\n");
  EXPECT_EQ(ReadBytes(file), "one\r\n");
  // Eleven bytes in CP932: four for 計算, a tab, two for ＝, a space, the 3, CR and LF.
  WriteFileAtomically(Utf8(file), std::string("\x8C\x76\x8E\x5A\t\x81\x81 3\r\n", 11));
  EXPECT_EQ(ReadFileBytes(Utf8(file)), std::string("\x8C\x76\x8E\x5A\t\x81\x81 3\r\n", 11));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"計算.txt"});
  // A relative name, and forward slashes, name the same file.
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is changed just for this one save.
  fs::current_path(folder_);
  WriteFileAtomically("計算.txt", "relative");
  fs::current_path(before);  // a folder in use cannot be removed
  EXPECT_EQ(ReadBytes(file), "relative");
  // Forward slashes name the same file.
  std::string slashed = Utf8(file);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // This also puts the CP932 text back after "relative" replaced it; the worksheet read below
  // depends on it.
  WriteFileAtomically(slashed, std::string("\x8C\x76\x8E\x5A\t\x81\x81 3\r\n", 11));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"計算.txt"});
  const TWorksheet sheet = ReadWorksheetFile(Utf8(file));
  // The final CR LF ends the first line and opens an empty second one, hence two entries.
  EXPECT_EQ(sheet.Lines, (std::vector<std::string>{"計算\t＝ 3", ""}));
  EXPECT_EQ(sheet.Encoding, TEncoding::Cp932);
  EXPECT_EQ(sheet.LineBreak, TLineBreak::CrLf);
}

TEST_F(WindowsFiles, SaveKeepsTheReplacedFilesAttributes) {
  const fs::path file = folder_ / L"隠し.txt";
  WriteBytes(file, "old");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteFileAtomically(Utf8(file), "new");
  EXPECT_EQ(ReadBytes(file), "new");
  // GetFileAttributesW reports a missing file as a value with all bits set, which would pass here
  // too; the read above has already shown that the file exists.
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(WindowsFiles, ReadOnlyFilesAndFoldersAreLeftAlone) {
  const fs::path file = folder_ / L"読取専用.txt";
  WriteBytes(file, "kept");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_ERROR(WriteFileAtomically(Utf8(file), "lost"), EFileError, Has{"read-only"});
  EXPECT_EQ(ReadBytes(file), "kept");
  // A folder as the target must fail as well, with its path in the message.
  EXPECT_ERROR(WriteFileAtomically(Utf8(folder_), "lost"), EFileError, Has{Utf8(folder_)});
  EXPECT_ERROR(CheckRegularFile(Utf8(folder_)), EFileError, Has{"not a regular file"});
  EXPECT_ERROR(ReadFileBytes(Utf8(folder_ / L"無い.txt")), EFileError, Has{"Cannot open"});
  // Just the read-only file is left: the refused save left no temporary file beside it, and the
  // failed read did not create its file.
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(WindowsFiles, SaverCreatesTheMissingFoldersOfTheWorksheet) {
  const fs::path file = folder_ / L"a" / L"b" / L"シート.txt";
  TWorksheetSaver saver(Utf8(file), Utf8(folder_ / L"recovery"));
  // SetLoaded comes before Save because it supplies the line break and encoding to write with. The
  // two lines are joined by one CR LF, so the empty last line shows up as the file's final line
  // break, and ＝ becomes 0x81 0x81.
  saver.SetLoaded({{""}, TLineBreak::CrLf, TEncoding::Cp932});
  const TSaveOutcome outcome = saver.Save({"1+2\t＝ 3", ""});
  EXPECT_EQ(outcome.Result, TSaveResult::Saved) << outcome.Problem;
  EXPECT_EQ(ReadBytes(file), "1+2\t\x81\x81 3\r\n");
}

TEST_F(WindowsFiles, RecoveryCopiesGetNamesOfTheirOwn) {
  const std::string first = WriteRecoveryCopy(Utf8(folder_ / L"控え"), "a");
  // The same folder, now with a trailing backslash. The second copy must neither reuse the first
  // name nor overwrite the first file, which is why both are read back afterwards.
  const std::string second = WriteRecoveryCopy(Utf8(folder_ / L"控え") + "\\", "b");
  EXPECT_NE(first, second);
  EXPECT_NE(first.find("\\tallybook-recovery-"), std::string::npos) << first;
  EXPECT_EQ(ReadBytes(fs::path(WideFromUtf8(first))), "a");
  EXPECT_EQ(ReadBytes(fs::path(WideFromUtf8(second))), "b");
}

TEST_F(WindowsFiles, OnlyTemporaryFilesOfEndedProcessesAreRemoved) {
  const fs::path file = folder_ / L"表.txt";
  const std::wstring own = std::to_wstring(GetCurrentProcessId());
  // 0x7FFFFFF0 is no process id Windows hands out (they are multiples of four).
  WriteBytes(folder_ / L".表.txt.tmp-2147483632-0", "left");
  // This test's own process is running, so its file must survive. The next two also stay: "x" is
  // not a process id, and the other name belongs to a different worksheet.
  WriteBytes(folder_ / (L".表.txt.tmp-" + own + L"-0"), "running");
  WriteBytes(folder_ / L".表.txt.tmp-x-0", "not ours");
  WriteBytes(folder_ / L".他.txt.tmp-2147483632-0", "another file's");
  // The result is the number of files removed.
  EXPECT_EQ(RemoveStaleTempFiles(Utf8(file)), 1);
  EXPECT_FALSE(fs::exists(folder_ / L".表.txt.tmp-2147483632-0"));
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(WindowsFiles, LockBesideTheWorksheetNamesALiveOwner) {
  // The lock name is the file name with a dot before it and ".lock" after it. Either kind of slash
  // ends the folder part, which is kept as written.
  EXPECT_EQ(WorksheetLockPath("C:\\u\\tallybook.txt"), "C:\\u\\.tallybook.txt.lock");
  EXPECT_EQ(WorksheetLockPath("C:/u/tallybook.txt"), "C:/u/.tallybook.txt.lock");
  EXPECT_EQ(WorksheetLockPath("tallybook.txt"), ".tallybook.txt.lock");
  char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // The size goes in as the buffer's capacity and comes back as the name's length.
  DWORD size = sizeof host;
  ASSERT_TRUE(GetComputerNameA(host, &size));
  const fs::path lock = folder_ / L".シート.txt.lock";
  const std::string own = std::to_string(GetCurrentProcessId());
  // The text holds the process id, the program and the host, one per line. Without a host the id
  // is looked up on this machine. An ended process frees the lock only if the host is this one:
  // under another host's name it cannot be checked from here, so the lock counts as held. An id of
  // 0, an id with other characters after it and an empty file all count as free.
  struct {
    std::string Text;
    bool Held;
  } const cases[] = {
      {own + "\ntallybook\n" + host + "\n", true},
      {own + "\ntallybook\n", true},
      {"2147483632\ntallybook\n" + std::string(host) + "\n", false},
      {"2147483632\ntallybook\nanother-host\n", true},
      {"0\ntallybook\n", false},
      {own + "x\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    WriteBytes(lock, c.Text);
    EXPECT_EQ(IsWorksheetLockHeld(Utf8(lock)), c.Held) << c.Text;
  }
  // A lock file that does not exist is not held, and asking about it is no error.
  EXPECT_FALSE(IsWorksheetLockHeld(Utf8(folder_ / L"none.lock")));
}

}  // namespace
}  // namespace tallybook
