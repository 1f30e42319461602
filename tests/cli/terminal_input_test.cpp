// SPDX-License-Identifier: MIT
// tallybook-calc at a terminal: run under a pseudo-terminal and typed into as a user would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kUp = "\x1B[A";

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-terminal-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (pid_ > 0) Finish();
    fs::remove_all(dir_);
  }

  // Starts the program on a new pseudo-terminal; with outputFile, standard output goes there.
  void Start(const std::string& outputFile = "", const std::vector<std::string>& args = {}) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (!outputFile.empty()) {
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
      }
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("TERM", "xterm", 1);
      ::setenv("HOME", dir_.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(TALLYBOOK_CALC)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TALLYBOOK_CALC, argv.data());
      ::_exit(127);
    }
  }

  // Reads what the terminal shows until it holds `text` after what was expected before; a
  // generous limit keeps a broken build from hanging the test.
  bool Expect(const std::string& text) {
    for (;;) {
      if (std::size_t at = shown_.find(text, seen_); at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 60000) != 1) return false;
      char buffer[512];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;  // EIO once the program has ended
      shown_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // The prompt, and then the line editor's own terminal mode. The prompt can show a moment
  // before the editor leaves cooked mode; a Ctrl+D typed in that moment is taken by the terminal
  // driver as an empty read, where no person's hand is fast enough to land.
  bool ExpectPrompt() {
    if (!Expect("> ")) return false;
    for (int waited = 0; waited < 10000; ++waited) {
      termios mode{};
      if (::tcgetattr(master_, &mode) != 0) return false;
      if ((mode.c_lflag & ICANON) == 0) return true;
      ::usleep(1000);
    }
    return false;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Ctrl+D ends the session. A Ctrl+D that arrives in the instant the line editor hands the
  // terminal back to cooked mode is taken by the terminal driver as an empty read nobody sees,
  // as a person's second press would, so it is sent again while the program has not ended.
  void EndSession() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      Type("\x04");
      for (;;) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, 2000) != 1) break;  // still running: press again
        char buffer[512];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return;  // EIO: the program has ended
        shown_.append(buffer, static_cast<std::size_t>(n));
      }
    }
  }

  // The exit status after the terminal was read to its end.
  int Finish() {
    Expect("\x01never\x01");
    ::close(master_);
    int wstatus = 0;
    ::waitpid(pid_, &wstatus, 0);
    pid_ = -1;
    shown_.clear();
    seen_ = 0;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }

  // Until the program has used a fifth of a second of processor time.
  bool BusyForAWhile() const {
    for (int i = 0; i < 6000; ++i) {
      std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
      std::string text(std::istreambuf_iterator<char>(in), {});
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string field;
      long ticks = 0;
      for (int n = 0; n < 13 && fields >> field; ++n) {
        if (n >= 11) ticks += std::stol(field);  // user and system time
      }
      if (ticks >= ::sysconf(_SC_CLK_TCK) / 5) return true;
      ::usleep(10000);
    }
    return false;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static unsigned Mode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  fs::path dir_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  std::size_t seen_ = 0;
};

TEST_F(TerminalTest, PromptEditingAndHistoryAcrossSessions) {
  Start();
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type("r = 4.7\r");
  ASSERT_TRUE(Expect("\uFF1D 4.7")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  // Line editing: the caret moves back over "r" and "*" goes in before it.
  Type("2r\x1B[D*\r");
  ASSERT_TRUE(Expect("\uFF1D 9.4")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type("g(1\r");  // a failure is an answer too
  ASSERT_TRUE(Expect("\u95A2\u6570\u672A\u5B9A\u7FA9]")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type(kUp + kUp + kUp + "\r");  // "r = 4.7" again
  ASSERT_TRUE(Expect("\uFF1D 4.7")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  EndSession();
  EXPECT_EQ(Finish(), 1);  // one answer failed

  const fs::path folder = dir_ / "data" / "tallybook";
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(folder / "calc_history"), 0600u);
  const std::string history = Slurp(folder / "calc_history");
  EXPECT_NE(history.find("4.7"), std::string::npos) << history;
  EXPECT_NE(history.find("2*r"), std::string::npos) << history;

  // A new session starts with that history.
  Start();
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type(kUp + kUp + kUp + "\r");  // "2*r", and r is not defined in this session
  ASSERT_TRUE(Expect("\"r\" \u5909\u6570\u672A\u5B9A\u7FA9]")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  EndSession();
  EXPECT_EQ(Finish(), 1);
}

// An answer at the terminal is its own line after the typed one, without the tab that leads it
// in a worksheet; a line the calculation refuses keeps the session's status at 2 whatever fails
// after it.
TEST_F(TerminalTest, AnswersOnTheirOwnLineAndAStopOutweighsAFailure) {
  const fs::path definitions = dir_ / "protected.def";
  std::ofstream(definitions) << "f(x)=x+1\n";
  Start("", {"--def", definitions.string()});
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type("r = 4.7\r");
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  EXPECT_EQ(shown_.substr(0, seen_), "> r = 4.7\r\n\uFF1D 4.7\r\n> ");
  Type("f(x)=2\r");
  ASSERT_TRUE(Expect("\"f\" \u4E0A\u66F8\u7981\u6B62]")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  Type("g(1\r");
  ASSERT_TRUE(Expect("\u95A2\u6570\u672A\u5B9A\u7FA9]")) << shown_;
  ASSERT_TRUE(ExpectPrompt()) << shown_;
  EndSession();
  EXPECT_EQ(Finish(), 2);
}

// With standard output elsewhere there is no prompt: lines are read as the terminal gives them
// and written with their answers, as from a pipe.
TEST_F(TerminalTest, OutputElsewhereGetsTheAnsweredLines) {
  const fs::path out = dir_ / "out.txt";
  Start(out.string());
  Type("1+1\r");
  Type("\x04");
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Slurp(out), "1+1\t\uFF1D 2\n");
  EXPECT_FALSE(fs::exists(dir_ / "data"));
}

// Ctrl+C ends the session with status 2, at the prompt as in the middle of a line of 2^40 calls;
// the terminal is back in its normal mode, and the history holds the lines typed.
TEST_F(TerminalTest, InterruptEndsTheSession) {
  std::vector<std::string> chain{"f1(x)=x+1"};
  for (int i = 2; i <= 40; ++i) {
    const std::string before = "f" + std::to_string(i - 1) + "(x)";
    chain.push_back("f" + std::to_string(i) + "(x)=" + before + "+" + before);
  }
  for (bool inALine : {false, true}) {
    SCOPED_TRACE(inALine ? "in a line" : "at the prompt");
    Start();
    ASSERT_TRUE(Expect("> ")) << shown_;
    Type("1+1\r");
    ASSERT_TRUE(Expect("\uFF1D 2")) << shown_;
    ASSERT_TRUE(Expect("> ")) << shown_;
    if (inALine) {
      for (const std::string& line : chain) {
        Type(line + "\r");
        ASSERT_TRUE(Expect("\uFF1D [\u95A2\u6570\u5B9A\u7FA9]")) << shown_;
        ASSERT_TRUE(Expect("> ")) << shown_;
      }
      Type("f40(1)\r");
      ASSERT_TRUE(Expect("f40(1)\r\n")) << shown_;
      ASSERT_TRUE(BusyForAWhile());  // in the line, past the reading of it
    }
    Type("\x03");
    ASSERT_TRUE(Expect(inALine ? "\r\ntallybook-calc: standard input:42: stopped by SIGINT\r\n"
                               : "\r\ntallybook-calc: stopped by SIGINT\r\n"))
        << shown_;
    termios mode{};
    ASSERT_EQ(::tcgetattr(master_, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
    EXPECT_EQ(Finish(), 2);
    EXPECT_NE(Slurp(dir_ / "data" / "tallybook" / "calc_history").find("1+1"), std::string::npos);
  }
}

}  // namespace
