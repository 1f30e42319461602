// SPDX-License-Identifier: MIT
#include "files/fd_io.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace tallybook {
namespace {

class FdIo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  void CloseWriteEnd() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

// More than a pipe holds, so the writes are partial and have to be continued.
TEST_F(FdIo, LargeBufferCrossesThePipeWhole) {
  std::string text(1 << 20, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
  std::string received;
  int readError = -1;
  std::thread reader([&] { readError = ReadAll(fds_[0], received); });
  EXPECT_EQ(WriteAll(fds_[1], text), 0);
  CloseWriteEnd();
  reader.join();
  EXPECT_EQ(readError, 0);
  EXPECT_EQ(received, text);
}

TEST_F(FdIo, FailuresReturnTheErrno) {
  std::string bytes = "kept";
  EXPECT_EQ(ReadAll(-1, bytes), EBADF);
  EXPECT_EQ(bytes, "kept");
  EXPECT_EQ(WriteAll(-1, "x"), EBADF);
  EXPECT_EQ(WriteAll(-1, ""), 0);  // nothing to write, nothing to fail
  char c;
  EXPECT_EQ(ReadSome(-1, &c, 1), -1);
}

void NoteSignal(int) {}

// A signal handler installed without SA_RESTART makes a blocked read fail with EINTR; the
// helpers go on reading.
TEST_F(FdIo, ReadAllContinuesAfterAnInterruptingSignal) {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  struct sigaction old = {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);
  std::string received;
  int readError = -1;
  std::thread reader([&] { readError = ReadAll(fds_[0], received); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::pthread_kill(reader.native_handle(), SIGUSR1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(WriteAll(fds_[1], "after the signal"), 0);
  CloseWriteEnd();
  reader.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(readError, 0);
  EXPECT_EQ(received, "after the signal");
}

}  // namespace
}  // namespace tallybook
