// SPDX-License-Identifier: MIT
// Launcher files: names, quoting of the command, and writing them.
#include "platform/shortcut.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <system_error>

#include "support/expect_error.h"

namespace tallybook {
namespace {

// Folder is combined with the fixed name "Tallybook" to give FileName; Target alone decides Path.
struct TNameCase {
  const char* Folder;
  const char* Target;
  const char* FileName;
  const char* Path;
};

class ShortcutNames : public ::testing::TestWithParam<TNameCase> {};

TEST_P(ShortcutNames, FileNameAndWorkingDirectory) {
  EXPECT_EQ(ShortcutFileName(GetParam().Folder, "Tallybook"), GetParam().FileName);
  EXPECT_EQ(ShortcutWorkingDirectory(GetParam().Target), GetParam().Path);
}

// A slash is added only where the folder has none at its end, and existing ones are not merged, so
// "Desktop//" keeps both. The working directory loses its final slash except for the root:
// "/tallybook" gives "/". A target without a slash gives an empty path.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutNames,
    ::testing::Values(
        TNameCase{"/home/u/Desktop", "/opt/tools/tallybook", "/home/u/Desktop/Tallybook.desktop",
                  "/opt/tools"},
        TNameCase{"/home/u/Desktop/", "/tallybook", "/home/u/Desktop/Tallybook.desktop", "/"},
        TNameCase{"/home/u/Desktop//", "/a b/c/", "/home/u/Desktop//Tallybook.desktop", "/a b/c"},
        TNameCase{"/", "tallybook", "/Tallybook.desktop", ""}));

struct TQuoteCase {
  const char* Argument;
  const char* Quoted;
};

class ExecQuoting : public ::testing::TestWithParam<TQuoteCase> {};

TEST_P(ExecQuoting, QuotedThenStringEscaped) {
  EXPECT_EQ(QuoteExecArgument(GetParam().Argument), GetParam().Quoted);
}

// Two layers of escaping apply in turn. In /a\b the quoting rule doubles the backslash, then the
// string rule doubles both, which makes four. A quote, dollar or backtick gets one backslash from
// quoting, and that one is doubled. A percent sign is doubled because it would otherwise begin a
// field code. A tab is touched only by the string rule.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuoting,
    ::testing::Values(TQuoteCase{"/opt/tally", R"("/opt/tally")"},
                      TQuoteCase{"/opt/My Tools/tally", R"("/opt/My Tools/tally")"},
                      TQuoteCase{R"(/a"b)", R"("/a\\"b")"}, TQuoteCase{R"(/a\b)", R"("/a\\\\b")"},
                      TQuoteCase{"/a$b`c", R"("/a\\$b\\`c")"},
                      TQuoteCase{"/100%/x", R"("/100%%/x")"}, TQuoteCase{"/a\tb", R"("/a\tb")"}));

TEST(DesktopEntry, WholeText) {
  // A leading blank in the name is written as \s, since a reader would otherwise drop it. The
  // argument is spelled "/starup" here and in the read-back test below, so a change of spelling
  // must reach both.
  EXPECT_EQ(DesktopEntryText("/opt/My Tools/tallybook", " Tally\\book"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=\\sTally\\\\book\n"
            "Exec=\"/opt/My Tools/tallybook\" /starup\n"
            "Path=/opt/My Tools\n");
}

// Reads a launcher's Exec back as a desktop would: string unescaping, then the quoting rules.
std::vector<std::string> ExecArguments(const std::string& text) {
  std::istringstream lines(text);
  std::string line, exec;
  while (std::getline(lines, line)) {
    if (line.starts_with("Exec=")) exec = line.substr(5);
  }
  std::string unescaped;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (exec[i] != '\\' || i + 1 == exec.size()) {
      unescaped += exec[i];
      continue;
    }
    const char c = exec[++i];
    // A character other than s, n, t or r stands for itself, which turns a doubled backslash into
    // one.
    unescaped += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  // Starting with one empty argument keeps back() valid from the first character on.
  std::vector<std::string> arguments(1);
  bool quoted = false;
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    // This comes before the quote handling, so a doubled percent sign shrinks to one inside and
    // outside quotes. A backslash, in contrast, escapes only inside quotes.
    if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      arguments.back() += '%';
      ++i;
    } else if (quoted && c == '\\' && i + 1 < unescaped.size()) {
      arguments.back() += unescaped[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      // Every unquoted blank opens a new argument, so two in a row would yield an empty one and
      // fail the comparison.
      arguments.emplace_back();
    } else {
      arguments.back() += c;
    }
  }
  return arguments;
}

class ShortcutWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "shortcut_XXXXXX";
    // mkdtemp replaces the six X in place, so it needs the writable buffer, and pattern holds the
    // real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A file that cannot be opened reads as empty text, so the caller that needs to tell the two
  // apart checks for existence first.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
};

TEST_F(ShortcutWriting, HostilePathKeepsTheCommandAndValidates) {
  // The path holds each character that one of the two escaping layers treats specially, apart from
  // control characters, along with blanks that would split the command if the quotes were lost.
  const std::string target = R"(/opt/My "Tally" 100% $HOME `x` a\b/tallybook)";
  CreateShortcut(target, dir_.string() + "/", "Tallybook");
  const std::filesystem::path file = dir_ / "Tallybook.desktop";
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string text = Read(file);
  EXPECT_EQ(ExecArguments(text), (std::vector<std::string>{target, "/starup"}));
  // Path gets the string rule only: its backslash is doubled, while quotes, percent, dollar and
  // backticks stay bare.
  EXPECT_NE(text.find("\nPath=/opt/My \"Tally\" 100% $HOME `x` a\\\\b\n"), std::string::npos);
#ifdef TALLYBOOK_DESKTOP_FILE_VALIDATE
  // The validator's error stream is merged into its output, so a failing check can print the
  // reason.
  const std::string command =
      std::string(TALLYBOOK_DESKTOP_FILE_VALIDATE) + " '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  // The exit status is available only after the output has been read to its end. WIFEXITED is
  // tested first because WEXITSTATUS means nothing for a process ended by a signal.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
#else
  // The checks above have already run at this point; the skip only marks that the validator did
  // not.
  GTEST_SKIP() << "desktop-file-validate is not installed";
#endif
}

TEST_F(ShortcutWriting, OverwritesAnExistingLauncher) {
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // CreateShortcut opens the file.
  std::ofstream(dir_ / "T.desktop") << "old text that is longer than the new launcher will be, "
                                       "so truncation shows";
  CreateShortcut("/opt/t", dir_.string(), "T");
  EXPECT_EQ(Read(dir_ / "T.desktop"), DesktopEntryText("/opt/t", "T"));
}

TEST_F(ShortcutWriting, NewLauncherIsExecutable) {
  // Under umask 022 a launcher opened 0644 would come out 0644: desktops then refuse to run it.
  const mode_t mask = ::umask(022);
  // The mask is restored before the first ASSERT, which would leave the test early and let 022
  // leak into later tests.
  CreateShortcut("/opt/t", dir_.string(), "T");
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "T.desktop").c_str(), &st), 0);
  // The bit mask drops the file type and keeps the permission bits: 0777 without 022 is 0755.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(ShortcutWriting, UnwritableFoldersRaiseTheSystemMessageNamingTheFolder) {
  // An ordinary file used as a folder brings out "Not a directory", which differs from the missing
  // folder's message. An empty folder name has nothing to show, so the message says "(no folder)".
  std::ofstream(dir_ / "plain") << "x";
  const std::string missing = (dir_ / "missing").string(), plain = (dir_ / "plain").string();
  EXPECT_ERROR(CreateShortcut("/opt/tallybook", missing, "Tallybook"), std::system_error,
               missing + ": No such file or directory");
  EXPECT_ERROR(CreateShortcut("/opt/tallybook", plain, "Tallybook"), std::system_error,
               plain + ": Not a directory");
  EXPECT_ERROR(CreateShortcut("/opt/tallybook", "", "Tallybook"), std::system_error,
               "(no folder): No such file or directory");
}

}  // namespace
}  // namespace tallybook
