// SPDX-License-Identifier: MIT
// Saving files: modes, owners, attributes, links, refusals, the order of flushes and renames,
// failures midway, recovery copies and the clean-up of a killed save's temporary files.
#include "files/file_save.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/byte_files.h"
#include "support/expect_error.h"

// Judges saves by what they leave in a scratch folder: contents, inode numbers, modes, owners and
// stray entries. The inode tells the two ways of saving apart: a file replaced by a rename gets a
// new one, a file overwritten in place keeps it. Cases about other users fork a child that gives
// up root and reports through its exit status. Cases about call order and failures steer a shim
// through environment variables, which have to be set before the save and cleared after it.
extern "C" int TallybookSaveTraceLoaded();

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

constexpr uid_t kOtherUser = 1000;  // neither root nor the user the unprivileged saves run as
constexpr uid_t kNobody = 65534;

// Uses lstat, so a symbolic link is described itself and not its target. A failure is recorded but
// does not stop the test; the caller then gets a zeroed struct.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs the save in a child process under another user; its exit status tells whether it threw.
int RunAs(uid_t uid, gid_t gid, const std::function<void()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups are dropped before the user, because a process that has given up root may no longer
    // change its groups. The setres calls replace the real, effective and saved ids together, so
    // the save cannot get root back.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      ::_exit(3);
    }
    // The child has to end in _exit on both paths: returning would run the rest of the test a
    // second time, and exit would flush stdio buffers copied from the parent. The message still
    // gets out, as stderr is unbuffered.
    try {
      save();
    } catch (const EFileError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 0 means the save returned, 1 that it threw EFileError, 3 that the change of user failed. 4
  // stands for a child that did not exit by itself, such as one killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

// Yields the number of a process that has just ended. The waitpid matters: an unreaped child stays
// a zombie, and kill would still find its pid. The result holds as long as the system has not
// handed the number out again.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Gives each test a folder of its own and puts back what is shared by the whole process, the umask
// and the two shim variables, so that one test's settings do not leak into the next.
class FileSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-file-save-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Fixing the umask makes the mode of a newly created file predictable whatever shell started
    // the tests. The old value goes back in TearDown.
    mask_ = ::umask(022);
    ::unsetenv("TALLYBOOK_SAVE_TRACE");
    ::unsetenv("TALLYBOOK_SAVE_FAIL");
  }
  void TearDown() override {
    ::umask(mask_);
    ::unsetenv("TALLYBOOK_SAVE_TRACE");
    ::unsetenv("TALLYBOOK_SAVE_FAIL");
    // Removing entries needs write and search permission on the folder, so these are restored
    // before remove_all.
    fs::permissions(dir_, fs::perms::all);
    fs::remove_all(dir_);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) const {
    WriteBytes(dir_ / name, bytes);
    return PathOf(name);
  }
  std::vector<std::string> Entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order; sorting lets callers compare against a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The calls the shim saw while the save ran.
  std::vector<std::string> Traced(const std::function<void()>& save) {
    // The log lies in the test folder itself, so it is deleted before the run, to drop older
    // records, and after it, to keep it out of later listings by Entries.
    const std::string trace = PathOf("trace.log");
    fs::remove(trace);
    ::setenv("TALLYBOOK_SAVE_TRACE", trace.c_str(), 1);
    save();
    ::unsetenv("TALLYBOOK_SAVE_TRACE");
    std::vector<std::string> lines;
    const std::string text = fs::exists(trace) ? ReadBytes(trace) : std::string();
    // Each record has to end in a newline, as the next one starts just past it. With "fsync
    // a\nrename b c\n" the position goes 0, 8, 19 and stops at the size, giving two lines.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    fs::remove(trace);
    return lines;
  }
  // Finds the first line equal to the whole text, or gives -1. As -1 is below every real index, a
  // "comes before" check also needs proof that the earlier call is there at all.
  static std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : at - lines.begin();
  }
  // True when the effective user is root, which is what chown to another user and the switch in
  // RunAs depend on.
  static bool RootOnly() { return ::geteuid() == 0; }

  fs::path dir_;
  // TearDown runs even if SetUp stops at mkdtemp, so the field needs a value before umask has
  // supplied one.
  mode_t mask_ = 022;
};

TEST_F(FileSaveTest, ModeIsKeptWhateverTheUmask) {
  // 0600 alone would pass with a save that forgets the mode, as umask 022 leaves it alone.
  for (mode_t mode : {0600, 0640, 0664, 0666, 0660, 0755, 02664}) {
    const std::string path = Put("sheet.txt", "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits, which the 02664 case
    // needs. A mode merely passed to open would lose bits: 0664 under umask 022 comes out as 0644.
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
    fs::remove(path);
  }
  const std::string fresh = PathOf("fresh.txt");
  WriteFileAtomically(fresh, "x");
  EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0644u);  // a new file: 0666 under the umask
}

TEST_F(FileSaveTest, ExtendedAttributesAreKept) {
  const std::string path = Put("sheet.txt", "old");
  if (::setxattr(path.c_str(), "user.tallybook.tag", "blue", 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  // An attribute with an empty value still counts as present: getxattr returns 0 for it below, but
  // -1 for one that was lost.
  ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
  const ino_t before = StatOf(path).st_ino;
  WriteFileAtomically(path, "new");
  EXPECT_NE(StatOf(path).st_ino, before);  // a new file, which took the attributes over
  char value[16] = {};
  // The stored value is four bytes without a terminator; the zeroed buffer supplies it for the
  // string comparison.
  EXPECT_EQ(::getxattr(path.c_str(), "user.tallybook.tag", value, sizeof value), 4);
  EXPECT_STREQ(value, "blue");
  EXPECT_EQ(::getxattr(path.c_str(), "user.empty", value, sizeof value), 0);
}

struct TOwnerCase {
  const char* Name;
  uid_t Owner;
  gid_t Group;
  bool InPlace;  // the saving user cannot give a new file this owner and group
};

// The save runs as nobody in a folder everyone may write, on a file everyone may write.
class ForeignOwner : public FileSaveTest, public ::testing::WithParamInterface<TOwnerCase> {};

TEST_P(ForeignOwner, OwnerAndGroupAreKept) {
  if (!RootOnly()) GTEST_SKIP() << "changing owners needs root";
  const TOwnerCase& c = GetParam();
  fs::permissions(dir_, fs::perms::all);
  // The old text is longer on purpose: an overwrite in place that did not cut the file would leave
  // its tail behind "new".
  const std::string path = Put("sheet.txt", "old text, longer than the new one");
  ASSERT_EQ(::chown(path.c_str(), c.Owner, c.Group), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const std::string safety = PathOf("safety");
  const ino_t before = StatOf(path).st_ino;
  // An unprivileged user can neither give a file away nor assign a group it does not belong to.
  // RunAs empties the supplementary groups, so even nobody's own file with group 1000 cannot be
  // recreated and has to be written in place.
  EXPECT_EQ(RunAs(kNobody, kNobody, [&] { WriteFileAtomically(path, "new", safety); }), 0);
  EXPECT_EQ(ReadBytes(path), "new");
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_uid, c.Owner);
  EXPECT_EQ(after.st_gid, c.Group);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(after.st_ino == before, c.InPlace);
  // A safety copy is made only for an overwrite in place, and removed when it succeeded.
  EXPECT_EQ(fs::exists(safety), c.InPlace);
  if (c.InPlace) {
    EXPECT_TRUE(Entries(safety).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Users, ForeignOwner,
                         ::testing::Values(TOwnerCase{"OwnFile", kNobody, kNobody, false},
                                           TOwnerCase{"OtherOwner", kOtherUser, kOtherUser, true},
                                           TOwnerCase{"OtherGroup", kNobody, kOtherUser, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Root may hand a new file to any owner and group, so here the replacement by a new inode stays
// possible and no overwrite in place is called for.
TEST_F(FileSaveTest, RootGivesTheNewFileTheOldOwner) {
  if (!RootOnly()) GTEST_SKIP() << "changing owners needs root";
  const std::string path = Put("sheet.txt", "old");
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kNobody), 0);
  const ino_t before = StatOf(path).st_ino;
  WriteFileAtomically(path, "new");
  const struct stat after = StatOf(path);
  EXPECT_NE(after.st_ino, before);
  EXPECT_EQ(after.st_uid, kOtherUser);
  EXPECT_EQ(after.st_gid, kNobody);
}

TEST_F(FileSaveTest, UnwritableFolderWritesAWritableFileInPlace) {
  if (!RootOnly()) GTEST_SKIP() << "needs another user to lock the folder against";
  // mkdtemp creates the folder with mode 0700, and nobody could not even pass through it to reach
  // the locked folder.
  fs::permissions(dir_, fs::perms::all);
  fs::create_directory(dir_ / "locked");
  const std::string path = Put("locked/sheet.txt", "old");
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(PathOf("locked").c_str(), 0755), 0);  // root's folder: nobody cannot add
  // The safety folder is made beforehand and given to nobody, so the copy has a writable place
  // although the worksheet's own folder accepts no new entry.
  fs::create_directory(dir_ / "safety");
  ASSERT_EQ(::chown(PathOf("safety").c_str(), kNobody, kNobody), 0);
  const std::string safety = PathOf("safety");
  EXPECT_EQ(RunAs(kNobody, kNobody, [&] { WriteFileAtomically(path, "new", safety); }), 0);
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(Entries(dir_ / "locked"), std::vector<std::string>{"sheet.txt"});
  EXPECT_TRUE(Entries(safety).empty());
}

struct TLinkCase {
  const char* Name;
  const char* Link;    // what the symbolic link "link.txt" holds
  const char* Target;  // the file that gets the text, from the test folder
};

class LinkedSave : public FileSaveTest, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(LinkedSave, TheTargetGetsTheText) {
  const TLinkCase& c = GetParam();
  fs::create_directories(dir_ / "sub");
  Put("real.txt", "old");
  ASSERT_EQ(::symlink("real.txt", PathOf("sub/chain.txt").c_str()), 0);
  ASSERT_EQ(::symlink("../real.txt", PathOf("sub/up.txt").c_str()), 0);
  ASSERT_EQ(::symlink(c.Link, PathOf("link.txt").c_str()), 0);
  // A relative link is resolved against the folder that holds it, and the result is not tidied.
  // For "sub/up.txt" the first hop leads into sub, the second adds "../real.txt" there, which
  // gives "sub/../real.txt".
  EXPECT_EQ(ResolveSaveTarget(PathOf("link.txt")), PathOf(c.Target));
  WriteFileAtomically(PathOf("link.txt"), "new");
  // A rename onto the given name would have turned the link into a regular file and left the
  // target with its old text.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadBytes(dir_ / c.Target), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedSave,
    ::testing::Values(TLinkCase{"Relative", "real.txt", "real.txt"},
                      TLinkCase{"ThroughTwoLinks", "sub/up.txt", "sub/../real.txt"},
                      TLinkCase{"DanglingCreatesTarget", "sub/new.txt", "sub/new.txt"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileSaveTest, AbsoluteLinkAndOnlyFirstHopNamesTheFolder) {
  Put("real.txt", "old");
  fs::create_directories(dir_ / "sub");
  ASSERT_EQ(::symlink(PathOf("real.txt").c_str(), PathOf("sub/abs.txt").c_str()), 0);
  // An absolute link replaces the folder instead of being appended to it. A path with nothing
  // behind it comes back as it was given.
  EXPECT_EQ(ResolveSaveTarget(PathOf("sub/abs.txt")), PathOf("real.txt"));
  EXPECT_EQ(ResolveSaveTarget(PathOf("none.txt")), PathOf("none.txt"));
}

TEST_F(FileSaveTest, HardLinkedFileIsOverwrittenForEveryName) {
  const std::string path = Put("sheet.txt", "old text that is longer");
  ASSERT_EQ(::link(path.c_str(), PathOf("other-name.txt").c_str()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t before = StatOf(path).st_ino;
  // A rename would move just this name to a new inode and leave other-name.txt with the old text,
  // so the save has to write into the shared inode.
  WriteFileAtomically(path, "new");
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(ReadBytes(dir_ / "other-name.txt"), "new");
  EXPECT_EQ(StatOf(path).st_ino, before);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
  // The safety copy went once the overwrite succeeded.
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"other-name.txt", "sheet.txt"}));
}

TEST_F(FileSaveTest, ReadOnlyWorksheetIsNotOverwrittenEvenByRoot) {
  const std::string path = Put("sheet.txt", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Root's open ignores the permission bits and would succeed on a 0444 file, so the refusal has
  // to come from looking at the mode.
  EXPECT_ERROR(WriteFileAtomically(path, "new"), EFileError,
               "Cannot write \"" + path + "\": the file is read-only (mode 0444)");
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"sheet.txt"});
}

TEST_F(FileSaveTest, SpecialFilesAreRefused) {
  const std::string fifo = PathOf("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string socketPath = PathOf("socket.txt");
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  // Binding creates the socket's entry in the folder, and the entry outlives the descriptor closed
  // next.
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(server);
  fs::create_directory(dir_ / "folder");
  // The device is reached through a link, so the check has to report the kind of the target and
  // not of the link.
  ASSERT_EQ(::symlink("/dev/zero", PathOf("zero.txt").c_str()), 0);
  const struct {
    std::string Path;
    const char* Kind;
  } cases[] = {
      {fifo, "a FIFO"},
      {PathOf("zero.txt"), "a character device"},
      {socketPath, "a socket"},
      {PathOf("folder"), "a folder"},
  };
  for (const auto& c : cases) {
    EXPECT_ERROR(CheckRegularFile(c.Path), EFileError,
                 "\"" + c.Path + "\": not a regular file but " + c.Kind);
  }
  EXPECT_ERROR(WriteFileAtomically(fifo, "new"), EFileError,
               "Cannot write \"" + fifo + "\": not a regular file");
  EXPECT_ERROR(WriteFileAtomically(PathOf("zero.txt"), "new"), EFileError,
               "Cannot write \"" + PathOf("zero.txt") + "\": not a regular file");
  // Replacing by rename would succeed on a FIFO and put a regular file in its place; this shows
  // that the refusal came before that.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
  // Both calls pass by not throwing. A missing file is accepted, since a save may create it.
  CheckRegularFile(Put("plain.txt", "x"));
  CheckRegularFile(PathOf("missing.txt"));
}

TEST_F(FileSaveTest, TemporaryFileIsFlushedBeforeItReplacesTheOld) {
  // Without the shim in the process nothing would be recorded, and the order checks would have no
  // data to judge.
  ASSERT_EQ(TallybookSaveTraceLoaded(), 1);
  const std::string path = Put("sheet.txt", "old");
  const std::vector<std::string> calls = Traced([&] { WriteFileAtomically(path, "new"); });
  ASSERT_FALSE(calls.empty());
  std::string temp;
  for (const std::string& call : calls) {
    if (call.starts_with("rename ") && call.ends_with(" " + path)) {
      // Cuts the source path out of the record: 7 characters for "rename ", one for the space
      // between the paths, then the target. "rename /d/t /d/s" has 16 characters, and 16 - 8 - 4
      // leaves the 4 of "/d/t".
      temp = call.substr(7, call.size() - 8 - path.size());
    }
  }
  ASSERT_FALSE(temp.empty()) << "no rename onto " << path;
  const std::ptrdiff_t flushed = IndexOf(calls, "fsync " + temp);
  const std::ptrdiff_t renamed = IndexOf(calls, "rename " + temp + " " + path);
  EXPECT_GE(flushed, 0) << "the temporary file is never flushed";
  EXPECT_LT(flushed, renamed) << "flushed only after the rename";
  // Flushing the file secures its contents, but the new name is an entry of the folder, which
  // needs a flush of its own once the rename is done.
  EXPECT_GT(IndexOf(calls, "fsync " + dir_.string()), renamed) << "the folder is not flushed";
}

TEST_F(FileSaveTest, SafetyCopyIsFlushedBeforeTheOverwrite) {
  const std::string path = Put("sheet.txt", "old");
  // The second hard link is what makes the save overwrite in place and so write a safety copy.
  ASSERT_EQ(::link(path.c_str(), PathOf("second.txt").c_str()), 0);
  const std::string safety = PathOf("safety");
  const std::vector<std::string> calls = Traced([&] { WriteFileAtomically(path, "new", safety); });
  std::string copy;
  for (const std::string& call : calls) {
    // "open-write " is 11 characters long, so the rest of the record is the path of the copy.
    if (call.starts_with("open-write " + safety + "/")) copy = call.substr(11);
  }
  ASSERT_FALSE(copy.empty()) << "no safety copy";
  const std::ptrdiff_t copied = IndexOf(calls, "fsync " + copy);
  const std::ptrdiff_t opened = IndexOf(calls, "open-write " + path);
  // This check anchors the chain that follows: with the copy's flush at 0 or later, each further
  // index must be larger still, so a missing call, reported as -1, fails too.
  EXPECT_GE(copied, 0);
  EXPECT_LT(copied, opened);
  EXPECT_LT(opened, IndexOf(calls, "ftruncate " + path));
  EXPECT_LT(IndexOf(calls, "ftruncate " + path), IndexOf(calls, "fsync " + path));
}

TEST_F(FileSaveTest, FailedFlushLeavesTheOldFileAndNoTemporary) {
  const std::string path = Put("sheet.txt", "old");
  ::setenv("TALLYBOOK_SAVE_FAIL", "fsync", 1);
  // The flush fails before the rename is reached, so the old file is still under its name and the
  // temporary is all there is to clear away.
  EXPECT_ERROR(WriteFileAtomically(path, "new"), EFileError,
               "Cannot write \"" + path + "\": Input/output error");
  ::unsetenv("TALLYBOOK_SAVE_FAIL");
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"sheet.txt"});
}

TEST_F(FileSaveTest, OverwriteFailingMidwayLeavesTheWholeTextInTheSafetyCopy) {
  const std::string path = Put("sheet.txt", "old text");
  ASSERT_EQ(::link(path.c_str(), PathOf("second.txt").c_str()), 0);
  const std::string safety = PathOf("safety");
  ::setenv("TALLYBOOK_SAVE_FAIL", "ftruncate", 1);
  // Has compares pieces of the message, as the end of the copy's name is not known in advance.
  EXPECT_ERROR(WriteFileAtomically(path, "new", safety), EFileError,
               Has{"Cannot write \"" + path + "\": Input/output error; the whole text is in \"" +
                   safety + "/tallybook-recovery-"});
  ::unsetenv("TALLYBOOK_SAVE_FAIL");
  const std::vector<std::string> copies = Entries(safety);
  ASSERT_EQ(copies.size(), 1u);
  // The copy holds the new text, not the old one: it is there so that what the user was saving is
  // not lost when the overwrite breaks off.
  EXPECT_EQ(ReadBytes(dir_ / "safety" / copies[0]), "new");
  EXPECT_EQ(StatOf(dir_ / "safety" / copies[0]).st_mode & 07777, 0600u);
}

TEST_F(FileSaveTest, RecoveryCopiesArePrivate) {
  ::umask(0);  // even a careless umask leaves a copy to its owner alone
  // Neither level exists yet, so the call has to create both, and both are checked for mode 0700
  // below.
  const fs::path folder = dir_ / "data" / "tallybook";
  const std::string first = WriteRecoveryCopy(folder.string(), "one");
  const std::string second = WriteRecoveryCopy(folder.string(), "two");
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadBytes(first), "one");
  EXPECT_EQ(ReadBytes(second), "two");
  for (const std::string& copy : {first, second}) {
    EXPECT_EQ(StatOf(copy).st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::path(copy).filename().string().starts_with("tallybook-recovery-")) << copy;
  }
  EXPECT_EQ(StatOf(folder).st_mode & 07777, 0700u);
  EXPECT_EQ(StatOf(dir_ / "data").st_mode & 07777, 0700u);

  Put("blocker", "a file where the folder should be");
  EXPECT_ERROR(WriteRecoveryCopy(PathOf("blocker"), "x"), EFileError,
               "Cannot use folder \"" + PathOf("blocker") + "\": Not a directory");
}

TEST_F(FileSaveTest, TemporaryFilesOfAGoneSaveAreRemoved) {
  const std::string path = Put("sheet.txt", "text");
  // The digits after "tmp-" are the pid of the saving process, followed by a number of its own.
  // The test's own pid serves as the one that is certainly running.
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getpid());
  Put(".sheet.txt.tmp-" + dead + "-0", "half");
  Put(".sheet.txt.tmp-" + dead + "-7", "half");
  Put(".sheet.txt.tmp-" + alive + "-1", "a save that runs");
  Put(".sheet.txt.tmp-junk", "not ours");
  Put(".other.txt.tmp-" + dead + "-0", "another worksheet's");
  // No save makes these: they stay, and are named.
  ASSERT_EQ(::mkfifo(PathOf(".sheet.txt.tmp-" + dead + "-2").c_str(), 0600), 0);
  fs::create_directory(dir_ / (".sheet.txt.tmp-" + alive + "-3"));
  std::vector<std::string> others;
  // Two files go, numbers 0 and 7 of the dead process. The FIFO and the folder fit the name
  // pattern but are not regular files, so they are reported with full paths and not counted,
  // whether their process lives or not.
  EXPECT_EQ(RemoveStaleTempFiles(path, &others), 2);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{
                               ".other.txt.tmp-" + dead + "-0", ".sheet.txt.tmp-" + alive + "-1",
                               ".sheet.txt.tmp-" + alive + "-3", ".sheet.txt.tmp-" + dead + "-2",
                               ".sheet.txt.tmp-junk", "sheet.txt"}));
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{PathOf(".sheet.txt.tmp-" + alive + "-3"),
                                              PathOf(".sheet.txt.tmp-" + dead + "-2")}));
}

// A save in progress by another user's process (kill answers EPERM, not ESRCH) is not stale:
// its temporary stays. Judged from a child that drops to an unprivileged user, since root's
// kill reaches every process.
TEST_F(FileSaveTest, TemporaryOfAnotherUsersLiveSaveStays) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  const std::string path = Put("sheet.txt", "text");
  // The pid is taken before the fork, so it names the parent, which stays alive in waitpid while
  // the child judges the file.
  const std::string temporary = ".sheet.txt.tmp-" + std::to_string(::getpid()) + "-1";
  Put(temporary, "a save that runs");
  // Everyone may delete in this folder, so the temporary can survive only because its process is
  // recognised as alive, not for want of permission.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, as after setuid the right to change it is gone. Status 99 marks a
    // failed switch; otherwise the status is the number of files removed, so the 0 expected below
    // means that none was.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    ::_exit(RemoveStaleTempFiles(path));
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{temporary, "sheet.txt"}));
}

}  // namespace
}  // namespace tallybook
