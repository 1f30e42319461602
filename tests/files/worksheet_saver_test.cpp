// SPDX-License-Identifier: MIT
// The worksheet's saves: an unchanged text is never written, a failed save leaves a private
// copy, and a worksheet that could not be read is never overwritten.
#include "files/worksheet_saver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// Runs TWorksheetSaver on real files in a temporary folder and checks both the outcome it reports
// and the bytes left on disk. A typical test loads known bytes, changes the file or its mode
// behind the saver's back, then saves an editor text. The saver measures that text and the file
// against what it last loaded or wrote, so each load, save, reload or overwrite sets the base for
// the next call and the order of calls matters. The last tests check the list of fallback folders
// and the exit message without a saver.
class WorksheetSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tallybook-saver-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    sheet_ = (dir_ / "tallybook.txt").string();
    // Only the name is set here. The folder does not exist until a copy is made, and some tests
    // put a plain file in its place.
    recovery_ = (dir_ / "recovery").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The saver after a start-up that read the bytes as the worksheet.
  TWorksheetSaver Loaded(const std::string& bytes) {
    WriteBytes(sheet_, bytes);
    TWorksheetSaver saver(sheet_, recovery_);
    // Without this step the saver would take the worksheet as not yet existing, and the file just
    // written would look like one that another program had created meanwhile.
    saver.SetLoaded(ReadWorksheetFile(sheet_));
    return saver;
  }
  // A save that puts a new file in place changes the inode even when the bytes come out the same,
  // so comparing inodes shows a rewrite that comparing contents would miss.
  ino_t Inode() const {
    struct stat st {};
    EXPECT_EQ(::stat(sheet_.c_str(), &st), 0);
    return st.st_ino;
  }
  std::vector<fs::path> Copies() const {
    std::vector<fs::path> copies;
    // Iterating over a missing folder would throw, and before the first copy there is none.
    if (!fs::exists(recovery_)) return copies;
    for (const auto& entry : fs::directory_iterator(recovery_)) copies.push_back(entry.path());
    return copies;
  }

  fs::path dir_;
  std::string sheet_;
  std::string recovery_;
};

// Each row holds bytes that decoding and encoding again could alter. In the mixed row, for
// example, writing one break style throughout would change at least one break. The decision not to
// write must therefore rest on the decoded lines and not on a comparison of encoded bytes.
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

// The worksheet starts as UTF-8 with CRLF, so the rows change the break only, the encoding only,
// and then both. The full-width equals sign shows the encoding: EF BC 9D in UTF-8 becomes 81 81 in
// CP932.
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
    // The save has used up the chosen format: the same text no longer counts as something to
    // write.
    EXPECT_EQ(saver.Save(text).Result, TSaveResult::Unchanged);
  }
}

// The loaded bytes have LF breaks, no byte order mark and no break at the end, and the saved ones
// must match in all three.
TEST_F(WorksheetSaverTest, EditedTextIsWrittenOnceInTheWorksheetsStyle) {
  TWorksheetSaver saver = Loaded("a=1\nb=2");
  EXPECT_EQ(saver.Save({"a=1", "b=3"}).Result, TSaveResult::Saved);
  EXPECT_EQ(ReadBytes(sheet_), "a=1\nb=3");
  const ino_t written = Inode();
  // Now compared with the text just written, no longer with the text that was loaded.
  EXPECT_EQ(saver.Save({"a=1", "b=3"}).Result, TSaveResult::Unchanged);
  EXPECT_EQ(Inode(), written);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(WorksheetSaverTest, MissingWorksheetIsCreatedInAPrivateFolder) {
  const std::string nested = (dir_ / "data" / "tallybook" / "tallybook.txt").string();
  TWorksheetSaver saver(nested, recovery_);
  // An editor with one empty line still creates the file, with zero bytes. The second save finds
  // it there and has nothing to do.
  EXPECT_EQ(saver.Save({""}).Result, TSaveResult::Saved);  // the first save creates it
  EXPECT_EQ(ReadBytes(nested), "");
  EXPECT_EQ(fs::status(dir_ / "data").permissions(), fs::perms::owner_all);
  EXPECT_EQ(saver.Save({""}).Result, TSaveResult::Unchanged);
}

TEST_F(WorksheetSaverTest, FailedSaveKeepsOnePrivateCopyUpToDate) {
  TWorksheetSaver saver = Loaded("old");
  // Renaming over a file needs write permission on its folder, not on the file itself, so the
  // refusal has to come from a look at the mode, as the message shows.
  ASSERT_EQ(::chmod(sheet_.c_str(), 0444), 0);
  const TSaveOutcome first = saver.Save({"new 1"});
  EXPECT_EQ(first.Result, TSaveResult::Recovered);
  EXPECT_EQ(first.Problem, "Cannot write \"" + sheet_ + "\": the file is read-only (mode 0444)");
  ASSERT_EQ(Copies().size(), 1u);
  EXPECT_EQ(first.RecoveryPath, Copies()[0].string());
  // The copy is UTF-8 with a byte order mark, although the worksheet itself has none.
  EXPECT_EQ(ReadBytes(first.RecoveryPath), "\xEF\xBB\xBFnew 1");
  EXPECT_EQ(fs::status(first.RecoveryPath).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  const TSaveOutcome second = saver.Save({"new 2"});
  EXPECT_EQ(second.Result, TSaveResult::Recovered);
  // The second failure writes into the copy of the first, so repeated failures do not fill the
  // folder.
  EXPECT_EQ(second.RecoveryPath, first.RecoveryPath);
  EXPECT_EQ(ReadBytes(first.RecoveryPath), "\xEF\xBB\xBFnew 2");
  EXPECT_EQ(Copies().size(), 1u);
  EXPECT_EQ(ReadBytes(sheet_), "old");

  ASSERT_EQ(::chmod(sheet_.c_str(), 0644), 0);
  // The text equals the one in the copy, yet it is written: a recovered save does not count as
  // saved, so the worksheet still has "old" as its base.
  EXPECT_EQ(saver.Save({"new 2"}).Result, TSaveResult::Saved);
  EXPECT_EQ(ReadBytes(sheet_), "new 2");
}

// The worksheet's folder and the recovery folder are the same plain file, so both writes fail. The
// outcome keeps the two reasons apart: Problem for the worksheet, RecoveryProblem for the copy.
TEST_F(WorksheetSaverTest, NoFolderForCopiesFails) {
  WriteBytes(dir_ / "recovery", "a file where the folder should be");
  TWorksheetSaver saver((dir_ / "recovery" / "tallybook.txt").string(), recovery_);
  const TSaveOutcome outcome = saver.Save({"x"});
  EXPECT_EQ(outcome.Result, TSaveResult::Failed);
  EXPECT_NE(outcome.Problem.find("Not a directory"), std::string::npos) << outcome.Problem;
  EXPECT_EQ(outcome.RecoveryProblem, "Cannot use folder \"" + recovery_ + "\": Not a directory");
}

TEST_F(WorksheetSaverTest, UnreadableWorksheetIsNeverOverwritten) {
  // A lone 0x81 is no text in either encoding: in UTF-8 it is a continuation byte with nothing
  // before it, in CP932 a lead byte with nothing after it.
  WriteBytes(sheet_, "\x81");
  TWorksheetSaver saver(sheet_, recovery_);
  saver.SetUnreadable("not read at start");
  // One empty line holds nothing worth keeping, so there is neither a copy nor a failure to
  // report.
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

// Half-width "ﾃｽ" saved as Shift-JIS is also UTF-8 "ý": the next start reads what was saved,
// and saves again in it; by its bytes alone the file would read as UTF-8.
TEST_F(WorksheetSaverTest, SavedEncodingIsReadBack) {
  // Nothing was loaded, so this shows the format of a new worksheet: CP932, where each half-width
  // kana takes one byte, here C3 and BD.
  TWorksheetSaver fresh(sheet_, recovery_);
  ASSERT_EQ(fresh.Save({"; \uFF83\uFF7D"}).Result, TSaveResult::Saved);
  ASSERT_EQ(ReadBytes(sheet_), "; \xC3\xBD");
  // With a null buffer and size 0 the call returns the length of the value, or -1 on an error such
  // as a file system without attributes. The rest of the test depends on that record.
  if (::getxattr(sheet_.c_str(), "user.tallybook.encoding", nullptr, 0) <= 0) {
    GTEST_SKIP() << "no extended attributes here";
  }
  // DecodeWorksheet is handed the bytes and finds UTF-8, while ReadWorksheetFile finds CP932 for
  // the same file. The difference comes from the encoding recorded beside the contents.
  EXPECT_EQ(DecodeWorksheet(ReadBytes(sheet_), sheet_).Encoding, TEncoding::Utf8);
  const TWorksheet read = ReadWorksheetFile(sheet_);
  EXPECT_EQ(read.Encoding, TEncoding::Cp932);
  EXPECT_EQ(read.Lines, Lines{"; \uFF83\uFF7D"});
  TWorksheetSaver again(sheet_, recovery_);
  again.SetLoaded(read);
  ASSERT_EQ(again.Save({"; \uFF83\uFF7D", "1\t\uFF1D 1"}).Result, TSaveResult::Saved);
  // The first line keeps its two kana bytes, so the encoding that was read carried over into the
  // save. A file of one line has no break to follow, and the new one is CRLF.
  EXPECT_EQ(ReadBytes(sheet_), "; \xC3\xBD\r\n1\t\x81\x81 1");
  // Another program's change makes the record count for nothing, though CP932 could read it.
  WriteBytes(sheet_, "; \xE2\x82\xAC");
  EXPECT_EQ(ReadWorksheetFile(sheet_).Lines, Lines{"; \u20AC"});
}

// What another program does to the open worksheet.
void Append(const std::string& path) {
  WriteBytes(path, ReadBytes(path) + "\nEXT");
}
// The path now leads to a different file, as after a save by an editor that writes a new file and
// renames it. The new name is in the same folder because rename does not work across file systems.
void RenameSave(const std::string& path) {
  WriteBytes(path + "~new", "a=1\nEXT");
  ASSERT_EQ(::rename((path + "~new").c_str(), path.c_str()), 0);
}
// Same size, and the modification time put back: only the contents tell.
void SameSizeSameTime(const std::string& path) {
  // Read before the write, which would move the modification time. The new text has three bytes,
  // as does the "a=1" that the test loads.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  WriteBytes(path, "a=9");
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
void NotText(const std::string& path) {
  WriteBytes(path, "\x81");
}

// Edited decides which side has something to lose. Without edits the file's new text is handed
// back in Lines; with edits the file stays as it is, the editor's text goes to a copy and the
// saver is in conflict.
TEST_F(WorksheetSaverTest, FileChangedByAnotherProgramIsNeverOverwritten) {
  const struct {
    const char* Name;
    void (*Change)(const std::string&);
    bool Edited;
    TSaveResult Result;
    Lines Reloaded;
  } cases[] = {
      {"append, no edits", Append, false, TSaveResult::Reloaded, {"a=1", "EXT"}},
      {"append, edits", Append, true, TSaveResult::Conflict, {}},
      {"rename-save, no edits", RenameSave, false, TSaveResult::Reloaded, {"a=1", "EXT"}},
      {"rename-save, edits", RenameSave, true, TSaveResult::Conflict, {}},
      {"same size and time, no edits", SameSizeSameTime, false, TSaveResult::Reloaded, {"a=9"}},
      {"same size and time, edits", SameSizeSameTime, true, TSaveResult::Conflict, {}},
      // The editor's text is then nowhere else: it is kept, the file too.
      {"no text, no edits", NotText, false, TSaveResult::Conflict, {}},
  };
  for (const auto& c : cases) {
    TWorksheetSaver saver = Loaded("a=1");
    c.Change(sheet_);
    // Taken after the change, since the other program's bytes are what must survive the save.
    const std::string changed = ReadBytes(sheet_);
    const Lines editor = c.Edited ? Lines{"a=1", "typed"} : Lines{"a=1"};
    const TSaveOutcome outcome = saver.Save(editor);
    EXPECT_EQ(outcome.Result, c.Result) << c.Name;
    EXPECT_EQ(ReadBytes(sheet_), changed) << c.Name;
    if (c.Result == TSaveResult::Reloaded) {
      EXPECT_EQ(outcome.Lines, c.Reloaded) << c.Name;
      // Reloading has made the new contents the base, so saving them straight back writes nothing.
      EXPECT_EQ(saver.Save(c.Reloaded).Result, TSaveResult::Unchanged) << c.Name;
      EXPECT_TRUE(Copies().empty()) << c.Name;
    } else {
      EXPECT_TRUE(saver.InConflict()) << c.Name;
      EXPECT_EQ(ReadBytes(outcome.RecoveryPath),
                "\xEF\xBB\xBF" + JoinLines(editor, TLineBreak::CrLf))
          << c.Name;
      // Later saves keep away from the file until the conflict is decided.
      EXPECT_EQ(saver.Save({"more"}).Result, TSaveResult::Conflict) << c.Name;
      EXPECT_EQ(ReadBytes(sheet_), changed) << c.Name;
      // Read through the path of the first outcome: during one conflict the same copy is brought
      // up to date.
      EXPECT_EQ(ReadBytes(outcome.RecoveryPath), "\xEF\xBB\xBFmore") << c.Name;
    }
    // The rows share the folder. A copy left by a conflict would break the check for no copies in
    // the next reloaded row.
    fs::remove_all(recovery_);
  }
}

TEST_F(WorksheetSaverTest, TouchedFileWithTheSameTextIsSavedOver) {
  TWorksheetSaver saver = Loaded("a=1");
  // The first entry is the access time, set to now, and the second the modification time, set to
  // one second after the epoch. The time no longer matches the loaded one, but the contents do,
  // and that is no conflict.
  const timespec times[2] = {{0, UTIME_NOW}, {1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, sheet_.c_str(), times, 0), 0);
  EXPECT_EQ(saver.Save({"a=2"}).Result, TSaveResult::Saved);
  EXPECT_EQ(ReadBytes(sheet_), "a=2");
}

// Reload gives up the editor's text and takes the file's; Overwrite does the reverse. Either one
// ends the conflict and sets a new base, which the save or the change that follows then puts to
// the test.
TEST_F(WorksheetSaverTest, ConflictEndsByReloadOrOverwrite) {
  {
    TWorksheetSaver saver = Loaded("a=1");
    Append(sheet_);
    ASSERT_EQ(saver.Save({"mine"}).Result, TSaveResult::Conflict);
    const TSaveOutcome reloaded = saver.Reload();
    EXPECT_EQ(reloaded.Result, TSaveResult::Reloaded);
    EXPECT_EQ(reloaded.Lines, (Lines{"a=1", "EXT"}));
    EXPECT_FALSE(saver.InConflict());
    EXPECT_EQ(saver.Save({"a=1", "EXT", "next"}).Result, TSaveResult::Saved);
    EXPECT_EQ(ReadBytes(sheet_), "a=1\nEXT\nnext");  // in the break style of the file taken
    // The text reloading dropped stays in its copy when a later conflict makes one.
    Append(sheet_);
    EXPECT_EQ(saver.Save({"later"}).Result, TSaveResult::Conflict);
    // One copy for each conflict. Had the second reused the path of the first, "mine" would exist
    // nowhere.
    ASSERT_EQ(Copies().size(), 2u);
    std::vector<std::string> texts;
    for (const fs::path& copy : Copies()) texts.push_back(ReadBytes(copy));
    // A directory is listed in no fixed order, so the texts are sorted before they are compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (Lines{"\xEF\xBB\xBFlater", "\xEF\xBB\xBFmine"}));
  }
  {
    TWorksheetSaver saver = Loaded("a=1");
    Append(sheet_);
    ASSERT_EQ(saver.Save({"mine"}).Result, TSaveResult::Conflict);
    // The call takes the text again, and that text replaces the appended file as a whole.
    EXPECT_EQ(saver.Overwrite({"mine"}).Result, TSaveResult::Saved);
    EXPECT_FALSE(saver.InConflict());
    EXPECT_EQ(ReadBytes(sheet_), "mine");
    // Overwriting decides this change only: the next one is caught again.
    Append(sheet_);
    EXPECT_EQ(saver.Save({"mine", "2"}).Result, TSaveResult::Conflict);
  }
}

// A running calculation's text cannot be replaced: the change waits for a later save.
TEST_F(WorksheetSaverTest, ChangeWithoutEditsWaitsWhileNoReloadIsPossible) {
  TWorksheetSaver saver = Loaded("a=1");
  Append(sheet_);
  // The false says that the editor cannot take a new text now. The saver reports Unchanged and
  // must not accept the changed file as its base, or the last save below would find nothing to
  // reload.
  EXPECT_EQ(saver.Save({"a=1"}, false).Result, TSaveResult::Unchanged);
  EXPECT_EQ(ReadBytes(sheet_), "a=1\nEXT");
  EXPECT_FALSE(saver.InConflict());
  EXPECT_EQ(saver.Save({"a=1"}).Result, TSaveResult::Reloaded);
}

TEST_F(WorksheetSaverTest, WorksheetCreatedMeanwhileIsTakenWhenTheEditorIsEmpty) {
  // Neither saver here loads anything, so the file that appears afterwards is a change by someone
  // else. An empty editor loses nothing by taking it, while typed text makes it a conflict.
  TWorksheetSaver empty(sheet_, recovery_);
  WriteBytes(sheet_, "theirs");
  const TSaveOutcome outcome = empty.Save({""});
  EXPECT_EQ(outcome.Result, TSaveResult::Reloaded);
  EXPECT_EQ(outcome.Lines, Lines{"theirs"});

  TWorksheetSaver typed((dir_ / "other.txt").string(), recovery_);
  WriteBytes(dir_ / "other.txt", "theirs");
  EXPECT_EQ(typed.Save({"mine"}).Result, TSaveResult::Conflict);
  EXPECT_EQ(ReadBytes(dir_ / "other.txt"), "theirs");
}

// With no file at the path, even an unedited text has to be written, and Rewritten tells the
// caller that the file had gone. The saver goes by the path: a file renamed away keeps its old
// text under its new name.
TEST_F(WorksheetSaverTest, FileGoneWhileOpenIsWrittenAgainWhereItWas) {
  const struct {
    const char* Name;
    Lines Editor;
    bool RenameAway;
  } cases[] = {
      {"deleted, edits", {"a=2"}, false},
      {"deleted, no edits", {"a=1"}, false},
      {"renamed away, edits", {"a=2"}, true},
  };
  for (const auto& c : cases) {
    TWorksheetSaver saver = Loaded("a=1");
    const std::string away = (dir_ / "moved.txt").string();
    ASSERT_EQ(c.RenameAway ? ::rename(sheet_.c_str(), away.c_str()) : ::unlink(sheet_.c_str()), 0);
    const TSaveOutcome outcome = saver.Save(c.Editor);
    EXPECT_EQ(outcome.Result, TSaveResult::Saved) << c.Name;
    EXPECT_TRUE(outcome.Rewritten) << c.Name;
    EXPECT_EQ(ReadBytes(sheet_), c.Editor[0]) << c.Name;
    if (c.RenameAway) {
      EXPECT_EQ(ReadBytes(away), "a=1") << c.Name;
    }
    EXPECT_EQ(saver.Save(c.Editor).Result, TSaveResult::Unchanged) << c.Name;
  }
}

// The worksheet lies below a plain file that is also the recovery folder, so both fail in each row
// and only the fallbacks differ. They are tried in order, passing over those that cannot be used:
// {file, file, spare} ends in spare.
TEST_F(WorksheetSaverTest, CopyFallsBackFolderByFolder) {
  WriteBytes(dir_ / "recovery", "a file where the folder should be");
  WriteBytes(dir_ / "file", "no folder either");
  fs::create_directory(dir_ / "spare");
  const std::string file = (dir_ / "file").string();
  const std::string spare = (dir_ / "spare").string();
  const struct {
    const char* Name;
    std::vector<std::string> Folders;
    bool Kept;
  } cases[] = {
      {"first", {spare, file}, true},
      {"last", {file, file, spare}, true},
      {"none", {file, file}, false},
  };
  for (const auto& c : cases) {
    TWorksheetSaver saver((dir_ / "recovery" / "tallybook.txt").string(), recovery_);
    saver.SetFallbackFolders(c.Folders);
    const TSaveOutcome outcome = saver.Save({"x"});
    // Still Failed when a fallback took the text. RecoveryPath tells the two apart: it is empty
    // when the text was kept nowhere.
    EXPECT_EQ(outcome.Result, TSaveResult::Failed) << c.Name;
    EXPECT_EQ(outcome.RecoveryProblem, "Cannot use folder \"" + recovery_ + "\": Not a directory")
        << c.Name;
    if (!c.Kept) {
      EXPECT_EQ(outcome.RecoveryPath, "") << c.Name;
      continue;
    }
    EXPECT_EQ(fs::path(outcome.RecoveryPath).parent_path(), spare) << c.Name;
    EXPECT_EQ(ReadBytes(outcome.RecoveryPath), "\xEF\xBB\xBFx") << c.Name;
    EXPECT_EQ(fs::status(outcome.RecoveryPath).permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << c.Name;
    // Clears the spare folder for the next row.
    fs::remove(outcome.RecoveryPath);
  }
}

// The order is the worksheet's folder, the runtime folder, the temporary folder, then home. An
// unset or empty TMPDIR means /tmp. In the last row that is also the home folder, so it is listed
// once; in the second row /tmp comes from HOME alone.
TEST(DefaultFallbackFoldersTest, WorksheetFolderRuntimeTemporaryHomeEachOnce) {
  const struct {
    const char* Runtime;
    const char* Temporary;
    const char* Home;
    std::vector<std::string> Folders;
  } cases[] = {
      {"/run/user/7", nullptr, "/home/u", {"/w/", "/run/user/7", "/tmp", "/home/u"}},
      {nullptr, "/var/tmp", "/tmp", {"/w/", "/var/tmp", "/tmp"}},
      {nullptr, "", "/tmp", {"/w/", "/tmp"}},
  };
  for (const auto& c : cases) {
    // The environment belongs to the whole process, so a variable that a row leaves out must be
    // removed, or the value from the row before would still count.
    if (c.Runtime != nullptr) {
      ::setenv("XDG_RUNTIME_DIR", c.Runtime, 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    if (c.Temporary != nullptr) {
      ::setenv("TMPDIR", c.Temporary, 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    ::setenv("HOME", c.Home, 1);
    EXPECT_EQ(DefaultFallbackFolders("/w/sheet.txt"), c.Folders);
  }
}

// With a copy, the report names its path and leaves the text out. Without one, it prints the text
// itself between two marker lines, each line ending in a break, as the last place where it can be
// kept.
TEST(ExitReportTest, NamesWhereTheTextIsOrCarriesIt) {
  TSaveOutcome kept{TSaveResult::Failed, "full", "/tmp/copy.txt", "full too", false, {}};
  EXPECT_EQ(ExitReport("/w/s.txt", kept, {"a", "b"}),
            "tallybook: full\ntallybook: no recovery copy either: full too\n"
            "tallybook: the text is in /tmp/copy.txt\n");
  TSaveOutcome lost{TSaveResult::Failed, "full", "", "full too", false, {}};
  EXPECT_EQ(
      ExitReport("/w/s.txt", lost, {"a", "b"}),
      "tallybook: full\ntallybook: no recovery copy either: full too\n"
      "tallybook: nowhere else to keep it: the text of /w/s.txt follows\n"
      "----- tallybook: begin of the text -----\na\nb\n----- tallybook: end of the text -----\n");
  // A save that worked is reported too when the file had gone; no text is needed for that, so the
  // lines are empty.
  TSaveOutcome rewritten{TSaveResult::Saved, "", "", "", true, {}};
  EXPECT_EQ(ExitReport("/w/s.txt", rewritten, {}),
            "tallybook: /w/s.txt had gone and was written again\n"
            "tallybook: saved /w/s.txt on the way out\n");
}

}  // namespace
}  // namespace tallybook
