// SPDX-License-Identifier: MIT
// A file's state as a save compares it: missing, a FIFO that must not block, a regular file.
#include "files/disk_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/byte_files.h"

namespace tallybook {
namespace {

namespace fs = std::filesystem;

// Follows one path from absent to a regular file, then tries a FIFO beside it. The state read back
// from disk is the yardstick for WrittenDiskState, whose inode, time and hash must equal it, so
// nothing may touch the file between the two calls.
TEST(DiskStateTest, ReadsIdentityAndContentsThroughOneDescriptor) {
  char pattern[] = "/tmp/tallybook-disk-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string file = (dir / "s.txt").string();

  EXPECT_FALSE(ReadDiskState(file).Exists);
  EXPECT_FALSE(ReadDiskState((dir / "s.txt" / "below").string()).Exists);

  test::WriteBytes(file, "a=1");
  std::string bytes;
  const TDiskState state = ReadDiskState(file, &bytes);
  EXPECT_TRUE(state.Exists);
  EXPECT_EQ(bytes, "a=1");
  EXPECT_EQ(state.Size, 3);
  EXPECT_EQ(state.Hash, HashBytes("a=1"));
  EXPECT_NE(HashBytes("a=1"), HashBytes("a=2"));
  const TDiskState written = WrittenDiskState(file, "a=1");
  EXPECT_EQ(written.Inode, state.Inode);
  EXPECT_EQ(written.ModifiedNs, state.ModifiedNs);
  EXPECT_EQ(written.Hash, state.Hash);

  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody holds the write end of this FIFO, so a plain blocking open for reading would hang the
  // test here instead of throwing.
  EXPECT_THROW(ReadDiskState(fifo, &bytes), EFileError);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tallybook
