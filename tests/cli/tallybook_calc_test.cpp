// SPDX-License-Identifier: MIT
// Runs the built tallybook-calc on small inputs and checks its output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/starter_definitions.h"
#include "files/worksheet_lock.h"
#include "support/byte_files.h"

namespace {

namespace fs = std::filesystem;

// Starts the command-line calculator as a child process and compares its output, error text and
// exit status with what is expected. The fixture gives each test a temporary folder; Run writes
// the input there, forks, redirects the three standard streams and gathers the results once the
// child has ended. Two table-driven suites, for answered sheets and for refused input, send each
// row through both a file and a pipe. Fixture fields for the output path and the locale folder
// must be set before Run, since they shape how the child is started.
struct TRun {
  std::string out;
  std::string err;
  int status = -1;
};

// How standard input or output is given to the program.
enum class TInputKind { File, Pipe, Closed };
enum class TOutputKind { File, Closed, ClosedPipe };

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tallybook-calc-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // In a child about to run the program: the per-user data folder, where the notebook's
  // predefinitions and the history are looked up, lies in the test's folder, never the user's.
  void KeepAwayFromTheUsersFiles() const {
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
  }

  std::string Put(const std::string& name, const std::string& bytes) const {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before a child opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Binary mode keeps CR bytes visible to the comparisons. A file that cannot be opened reads as
  // an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the program with input on standard input, under the given locale.
  TRun Run(const std::vector<std::string>& args, const std::string& input = "",
           TInputKind kind = TInputKind::File, const std::string& locale = "C.UTF-8") const {
    std::string inPath = Put("stdin", input);
    std::string outPath = stdoutPath_.empty() ? (dir_ / "stdout").string() : stdoutPath_;
    std::string errPath = (dir_ / "stderr").string();
    int pipeFds[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (kind == TInputKind::Pipe && ::pipe(pipeFds) != 0) return {};
    if (output_ == TOutputKind::ClosedPipe) {
      if (::pipe(outPipe) != 0) return {};
      // Closed before the fork: no reader exists when the program first writes, however early.
      ::close(outPipe[0]);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = kind == TInputKind::Pipe ? pipeFds[0] : ::open(inPath.c_str(), O_RDONLY);
      int out = output_ == TOutputKind::ClosedPipe
                    ? outPipe[1]
                    : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (kind == TInputKind::Pipe) ::close(pipeFds[1]);
      if (kind == TInputKind::Closed) ::close(0);
      if (output_ == TOutputKind::Closed) ::close(1);
      ::signal(SIGPIPE, SIG_DFL);
      ::setenv("LC_ALL", locale.c_str(), 1);
      KeepAwayFromTheUsersFiles();
      if (!locPath_.empty()) ::setenv("LOCPATH", locPath_.c_str(), 1);
      if (inChild_) inChild_();
      std::vector<char*> argv{const_cast<char*>(program_.c_str())};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
    if (output_ == TOutputKind::ClosedPipe) ::close(outPipe[1]);
    if (kind == TInputKind::Pipe) {
      ::close(pipeFds[0]);
      // The program may stop reading early; a write to the closed pipe then fails quietly.
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      struct sigaction previous {};
      ::sigaction(SIGPIPE, &ignore, &previous);
      const char* p = input.data();
      std::size_t left = input.size();
      while (left > 0) {
        ssize_t n = ::write(pipeFds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
      ::close(pipeFds[1]);
      ::sigaction(SIGPIPE, &previous, nullptr);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    TRun run;
    if (stdoutPath_.empty() && output_ == TOutputKind::File) run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
  }

  // Puts the test's folder in place of the first "DIR" in each text.
  std::vector<std::string> InDir(const std::vector<std::string>& texts) const {
    std::vector<std::string> result;
    for (std::string text : texts) {
      if (std::size_t at = text.find("DIR"); at != std::string::npos) {
        text.replace(at, 3, dir_.string());
      }
      result.push_back(text);
    }
    return result;
  }

  fs::path dir_;
  std::string program_ = TALLYBOOK_CALC;
  std::string locPath_;
  std::string stdoutPath_;  // empty: a file in dir_
  TOutputKind output_ = TOutputKind::File;
  std::function<void()> inChild_;  // runs in the child just before the program starts
};

// The worksheet line with its answer, as the program writes it.
std::string Answered(const std::string& line, const std::string& answer) {
  // The separator is a tab, a full-width equals sign and a space. The line feed is added even when
  // the last input line had no break.
  return line + "\t\uFF1D " + answer + "\n";
}

// Error text is matched by fragments because it carries temporary paths and system messages.
// EXPECT lets one run report every fragment that is lacking.
void ExpectStderrHas(const TRun& run, const std::vector<std::string>& fragments) {
  for (const auto& fragment : fragments) {
    EXPECT_NE(run.err.find(fragment), std::string::npos)
        << "standard error \"" << run.err << "\" lacks \"" << fragment << "\"";
  }
}

struct TSheetCase {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

class SheetTest : public CalcTest, public ::testing::WithParamInterface<TSheetCase> {};

// A failing line is told by its answer and by status 1; standard error has to stay empty even
// then.
TEST_P(SheetTest, WritesAnsweredLinesAndStatus) {
  const TSheetCase& c = GetParam();
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run({}, c.input, kind);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SheetTest,
    ::testing::Values(
        TSheetCase{"InOrder", "a=2\nb=a*3\na+b\n",
                   Answered("a=2", "2") + Answered("b=a*3", "6") + Answered("a+b", "8"), 0},
        TSheetCase{"OldAnswerReplaced", "1+2\t\uFF1D 5\t\uFF1D 7", Answered("1+2", "3"), 0},
        TSheetCase{"CommentsAndEmptyLines", ";note\t\uFF1D 1\n\n  ; x\n2*3",
                   ";note\n\n  ; x\n" + Answered("2*3", "6"), 0},
        TSheetCase{"FailureGivesOne", "1\ny\n2\n",
                   Answered("1", "1") + Answered("y", "y [\"y\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
                       Answered("2", "2"),
                   1},
        TSheetCase{"Definitions", "f(x)=x*2\nf(4)",
                   Answered("f(x)=x*2", "[\u95A2\u6570\u5B9A\u7FA9]") + Answered("f(4)", "8"), 0},
        TSheetCase{"CrAndCrLf", "1+1\r2+2\r\n3+3\r\n",
                   Answered("1+1", "2") + Answered("2+2", "4") + Answered("3+3", "6"), 0},
        TSheetCase{"BlankLineBeforeEnd", "1\n\n", Answered("1", "1") + "\n", 0},
        TSheetCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBF"
                   "7",
                   Answered("7", "7"), 0},
        TSheetCase{"SiPrefixAndUnit", "r = 4.7k[\u03A9]\n2*r",
                   Answered("r = 4.7k[\u03A9]", "4700") + Answered("2*r", "9400"), 0},
        TSheetCase{"Empty", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows stream as the lines are answered; a redefinition that stops the calculation leaves
// the rows after it unanswered, and the table is still closed.
TEST_F(CalcTest, FormatWritesATableOfQuestionsAndAnswers) {
  const std::string def = Put("p.def", "f(x)=x+1\n");
  const std::string input = "; 抵抗\nr = 4.7k\nmax(1, 2)\n\n2*r\nf(x)=2\nr\n\n";
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun csv = Run({"--def", def, "--format=csv"}, input, kind);
    EXPECT_EQ(
        csv.out,
        "\xEF\xBB\xBF式,答\r\n; 抵抗,\r\nr = 4.7k,4700\r\n\"max(1, 2)\",2\r\n,\r\n2*r,9400\r\n"
        "f(x)=2,\r\nr,\r\n");
    EXPECT_EQ(csv.status, 2);
    ExpectStderrHas(csv, {"standard input:6: [\"f\" 上書禁止]"});
  }
  const std::string sheet = Put("a<b>.txt", "x = 6*7\n");
  const std::string page = Run({"--format", "html", sheet}).out;
  const std::string title = "<title>" + (dir_ / "a&lt;b&gt;.txt").string() + "</title>\n";
  EXPECT_EQ(page.find("<!DOCTYPE html>\n<html lang=\"ja\">\n"), 0u);
  EXPECT_NE(page.find(title), std::string::npos);
  const std::string rows =
      "<tbody>\n<tr><td>x = 6*7</td><td class=\"answer\">42</td></tr>\n</tbody>\n</table>\n"
      "</body>\n</html>\n";
  ASSERT_GE(page.size(), rows.size());
  EXPECT_EQ(page.substr(page.size() - rows.size()), rows);
  EXPECT_EQ(Run({"--format=html", "-e", "1"}).out.find("<title>"), std::string::npos);
}

TEST_F(CalcTest, ReadsTheFileArgument) {
  std::string sheet = Put("sheet.txt", "x=1.5\nx*2\n");
  // Standard input holds a different sheet, so the expected answers prove that the file was read.
  // The second form shows that "--" may stand before the file name.
  for (const auto& args : {std::vector<std::string>{sheet}, {"--", sheet}}) {
    TRun run = Run(args, "ignored=1\n");
    EXPECT_EQ(run.out, Answered("x=1.5", "1.5") + Answered("x*2", "3"));
    EXPECT_EQ(run.status, 0);
  }
  // A lone "-" names standard input and is not taken as an option.
  EXPECT_EQ(Run({"-"}, "3*3").out, Answered("3*3", "9"));
}

// A kernel's pseudo-file reports the size 0 and holds text made as it is read: it is read as
// that text, as the same text piped in would be, not taken for a file that changed.
TEST_F(CalcTest, PseudoFileIsReadAsItsText) {
  const std::string limit = Slurp("/proc/sys/kernel/pid_max");
  ASSERT_FALSE(limit.empty());
  const std::string number = limit.substr(0, limit.find('\n'));
  TRun run = Run({"/proc/sys/kernel/pid_max"});
  EXPECT_EQ(run.out, Answered(number, number));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  run = Run({"/proc/self/status"});
  EXPECT_EQ(run.out.rfind("Name:", 0), 0u) << run.out;
  EXPECT_EQ(run.err.find("changed while"), std::string::npos) << run.err;
  EXPECT_EQ(run.status, 1);  // its lines are no calculations
}

TEST_F(CalcTest, LongInputStreamsAcrossReadChunks) {
  // Several MiB of comments (written back verbatim) with every break style, then a sum.
  std::string input;
  std::string expected;
  // A CR LF straddles every power of two, where a read of a whole buffer is likely to end.
  for (std::size_t end = 1 << 10; end <= (1 << 22); end <<= 1) {
    // The line is sized to put its CR at index end-1 and its LF at index end. For end = 1024 and
    // no input yet, ";" and 1022 letters fill indexes 0 to 1022, the CR is at 1023 and the LF at
    // 1024. The next round starts from 1025 bytes and aims at 2048 in the same way.
    std::string line = ";" + std::string(end - 2 - input.size(), 'y');
    input += line + "\r\n";
    expected += line + "\n";
  }
  const char* const breaks[] = {"\n", "\r\n", "\r"};
  // Lengths jump about below 3001 so that breaks fall at varied offsets: i = 1 gives 7919 % 3001 =
  // 1917 letters. The appended index makes a lost or repeated line show up, and the break style
  // changes with each line.
  for (int i = 0; input.size() < (5u << 20); ++i) {
    std::string line =
        ";" + std::string(static_cast<std::size_t>(i * 7919 % 3001), 'x') + std::to_string(i);
    input += line + breaks[i % 3];
    expected += line + "\n";
  }
  // The input ends in a bare CR, which must count as a break although no byte follows to show
  // whether it is half of a CR LF.
  input += "a=40\r\na+2\r";
  expected += Answered("a=40", "40") + Answered("a+2", "42");
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run({}, input, kind);
    // EXPECT_EQ would print both strings of several MiB on a mismatch, so only the size is
    // reported.
    EXPECT_TRUE(run.out == expected) << "output differs, " << run.out.size() << " bytes";
    EXPECT_EQ(run.status, 0);
  }
}

// Lines of every length up to three words of eight bytes, so each break style falls at every
// offset of a word, with tabs (bytes near the breaks' values) before some of them.
TEST_F(CalcTest, BreaksAtEveryOffsetAreFound) {
  std::string input;
  std::string expected;
  const char* const breaks[] = {"\n", "\r\n", "\r"};
  for (int length = 1; length <= 24; ++length) {
    for (int style = 0; style < 3; ++style) {
      std::string line(static_cast<std::size_t>(length), '1');
      if (length > 2 && style == 1) line[length - 2] = '\t';
      input += line + breaks[style];
      const std::string value = line.substr(0, line.find('\t'));
      expected += Answered(
          line, value.size() > 15 ? "1.11111111111111E" + std::to_string(value.size() - 1) : value);
    }
  }
  TRun run = Run({}, input);
  EXPECT_EQ(run.out, expected);
}

TEST_F(CalcTest, PanesFollowTheLines) {
  TRun run = Run({"--panes"}, "a=2\nf(x)=x*a\nf(3)\n; last\n");
  // The panes come after all the sheet's lines, in the order results, variables, functions. f(3)
  // is 3*2 = 6, and @ holds that latest answer; the comment line after it leaves the results
  // alone.
  EXPECT_EQ(run.out, Answered("a=2", "2") + Answered("f(x)=x*a", "[\u95A2\u6570\u5B9A\u7FA9]") +
                         Answered("f(3)", "6") + "; last\n" +
                         "-- \u7D50\u679C --\n[\u5F0F] f(3)\n[\u6B8B] \n[\u7B54] 6\n"
                         "-- \u5909\u6570 --\n@=6\na=2\n"
                         "-- \u95A2\u6570 --\nf(x)=x*a\n");
  EXPECT_EQ(run.status, 0);

  // A failure heads the results pane.
  run = Run({"--panes"}, "q");
  // The failed line gives no value, so @ is still 0.
  EXPECT_EQ(run.out,
            Answered("q", "q [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
                "-- \u7D50\u679C --\nq [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]\n"
                "[\u5F0F] q\n[\u6B8B] \n[\u7B54] q [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]\n"
                "-- \u5909\u6570 --\n@=0\n-- \u95A2\u6570 --\n");
  EXPECT_EQ(run.status, 1);
}

// pi = 3.14159, f(x)=x+1 and u = 500μ*2k in CP932, with an old answer and CR LF breaks.
const std::string kDefinitions = "pi = 3.14159\t\x81\x81 0\r\nf(x)=x+1\r\nu = 500\x83\xCA*2k\r\n";

// u is 500 millionths times 2000, which is 1, so u*3 gives 3 and shows that the μ was decoded.
// Assigning to the protected pi fails that line only: later lines still run and the status is 1.
TEST_F(CalcTest, DefinitionsAreWriteProtected) {
  std::string def = Put("tallybook.def", kDefinitions);
  TRun run = Run({"--def", def}, "pi*2\npi=3\nf(1)\nu*3\nq=1\nq=2\n");
  EXPECT_EQ(run.out, Answered("pi*2", "6.28318") +
                         Answered("pi=3", "pi=3 [\"pi\" \u4E0A\u66F8\u7981\u6B62]") +
                         Answered("f(1)", "2") + Answered("u*3", "3") + Answered("q=1", "1") +
                         Answered("q=2", "2"));  // protection ends with the definitions
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  // --def=FILE reads the same.
  EXPECT_EQ(Run({"--def=" + def}, "pi*2").out, Answered("pi*2", "6.28318"));
}

TEST_F(CalcTest, RedefiningAProtectedFunctionStops) {
  std::string def = Put("tallybook.def", kDefinitions);
  TRun run = Run({"--def", def, "--panes"}, "1+1\nf(x)=x*2\t\uFF1D 9\n2+2\n");
  // Work stops at the refused function: that line keeps its old answer 9, and 2+2 is copied
  // without an answer. The panes are still written and show the state before the stop, with @ at 2
  // and f as first defined.
  EXPECT_EQ(run.out, Answered("1+1", "2") + "f(x)=x*2\t\uFF1D 9\n2+2\n" +
                         "-- \u7D50\u679C --\n[\u5F0F] 1+1\n[\u6B8B] \n[\u7B54] 2\n"
                         "-- \u5909\u6570 --\n@=2\npi=3.14159\nu=1\n"
                         "-- \u95A2\u6570 --\nf(x)=x+1\n");
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"standard input:2:", "[\"f\" \u4E0A\u66F8\u7981\u6B62]"});
}

TEST_F(CalcTest, RedefinitionInsideDefinitionsStopsThemButNotTheSheet) {
  std::string def = Put("twice.def", "g(x)=x\ng(x)=2*x\nh=1\n");
  TRun run = Run({"--def", def}, "g(5)\nh\nk=1\nk=2\n");
  // g keeps its first body, so g(5) is 5, and h is unknown because nothing after the refused line
  // was read. Assigning k twice shows that the sheet's own names are unprotected.
  EXPECT_EQ(run.out, Answered("g(5)", "5") +
                         Answered("h", "h [\"h\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
                         Answered("k=1", "1") + Answered("k=2", "2"));
  // The unknown h alone would give 1; the stopped definitions raise the status to 2.
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {def + ":2:", "[\"g\" \u4E0A\u66F8\u7981\u6B62]"});
}

// Unlike a refused redefinition, a definition that merely fails leaves the status at 0 and is
// reported on standard error with its file and line.
TEST_F(CalcTest, FailedDefinitionIsNotedButDoesNotStop) {
  std::string def = Put("bad.def", "a=1\nb=zz\n");
  TRun run = Run({"--def", def}, "a");
  EXPECT_EQ(run.out, Answered("a", "1"));
  EXPECT_EQ(run.status, 0);
  ExpectStderrHas(run, {def + ":2:", "zz"});
}

// Only the worksheet's own lines count for the status, whatever the predefinitions did last.
TEST_F(CalcTest, StatusComesFromTheWorksheetLines) {
  std::string def = Put("last-fails.def", "a=1\nb=zz\n");
  for (const char* sheet : {";note\n1\n", ";note\n", "\n", ""}) {
    TRun run = Run({"--def", def}, sheet);
    EXPECT_EQ(run.status, 0) << sheet;
  }
  EXPECT_EQ(Run({"--def", def}, ";note\nq\n").status, 1);
}

// 4,202 bytes, "a= " and 2,100 ones: cut to 4,096 bytes, it keeps 2,047 of them.
TEST_F(CalcTest, CutPredefinitionIsReported) {
  std::string ones = "1";
  while (ones.size() < 4199) ones += "+1";
  std::string def = Put("long.def", "k=1\r\na= " + ones + "\r\n");
  TRun run = Run({"--def", def}, "a\nk\n");
  EXPECT_EQ(run.out, Answered("a", "2047") + Answered("k", "1"));
  EXPECT_EQ(run.err,
            "tallybook-calc: " + def + ":2: warning: line of 4202 bytes cut to 4096 bytes\n");
  EXPECT_EQ(run.status, 1);
  // A stop is still a stop.
  EXPECT_EQ(Run({"--def", def}, "f(x)=1\n\xFF\n").status, 2);
}

struct TRefusal {
  const char* name;
  std::vector<std::string> args;  // "DIR" stands for the test's folder
  std::string input;
  std::vector<std::string> message;
};

class RefusalTest : public CalcTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(RefusalTest, WritesNothingAndExitsWithTwo) {
  const TRefusal& c = GetParam();
  Put("bad.def", "a=\x80\n");
  Put("sheet.txt", "1\n");
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run(InDir(c.args), c.input, kind);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
    ExpectStderrHas(run, InDir(c.message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Input, RefusalTest,
    ::testing::Values(
        TRefusal{
            "MissingFile", {"DIR/none.txt"}, "", {"tallybook-calc: DIR/none.txt: No such file"}},
        TRefusal{"FolderAsFile", {"DIR"}, "", {"Is a directory"}},
        TRefusal{"CapitalisedName", {"Missing.txt"}, "", {"tallybook-calc: Missing.txt: No such"}},
        TRefusal{"MissingDefinitions", {"--def", "DIR/none.def"}, "1", {"DIR/none.def: No such"}},
        TRefusal{
            "DefinitionsNotText",
            {"--def", "DIR/bad.def"},
            "1",
            {"tallybook-calc: DIR/bad.def:1:3: neither UTF-8 nor Shift-JIS (CP932) (byte 0x80)"}},
        TRefusal{"UnknownOption", {"--bogus"}, "1", {"--bogus", "Usage"}},
        TRefusal{"LongerThanAnyOption", {"--panesx"}, "1", {"unknown option --panesx", "Usage"}},
        TRefusal{"ArgumentToAFlag", {"--pan=1"}, "1", {"unknown option --pan=1", "Usage"}},
        TRefusal{"UnknownShortOption", {"-hx"}, "1", {"unknown option -x", "Usage"}},
        TRefusal{"AbbreviatedDefWithoutFile", {"--de"}, "1", {"--def needs a FILE", "Usage"}},
        TRefusal{"EmptyDef", {"--def="}, "1", {"--def needs a FILE", "Usage"}},
        TRefusal{"TwoFiles", {"a", "b"}, "1", {"more than one FILE", "Usage"}},
        TRefusal{"DefWithoutFile", {"--def"}, "1", {"--def", "Usage"}},
        TRefusal{"DefTwice", {"--def", "a", "--def", "b"}, "1", {"Usage"}},
        TRefusal{"ExpressionWithoutLine", {"-e"}, "1", {"-e needs a LINE", "Usage"}},
        TRefusal{"ExpressionsAndFile", {"-e", "1", "DIR/sheet.txt"}, "1", {"-e and FILE", "Usage"}},
        TRefusal{"InPlaceWithoutFile", {"-i"}, "1", {"--in-place needs a FILE", "Usage"}},
        TRefusal{"InPlaceOnStandardInput", {"--in-place", "-"}, "1", {"--in-place needs a FILE"}},
        TRefusal{
            "InPlaceAndExpressions", {"-i", "-e", "1", "DIR/sheet.txt"}, "", {"-e and --in-place"}},
        TRefusal{"UnknownFormat", {"--format=xml"}, "1", {"--format needs csv or html", "Usage"}},
        TRefusal{"FormatWithoutValue", {"--format"}, "1", {"--format needs csv or html"}},
        TRefusal{"FormatTwice", {"--format=csv", "--format=csv"}, "1", {"--format given twice"}},
        TRefusal{"FormatAndPanes", {"--format=csv", "--panes"}, "1", {"--format and --panes"}},
        TRefusal{
            "FormatInPlace", {"--format=html", "-i", "DIR/sheet.txt"}, "", {"--format and --in"}},
        // Names are shown with their control characters escaped.
        TRefusal{"ControlCharactersInAName",
                 {"DIR/a\nb\x1B[2J\t\xFF.txt"},
                 "",
                 {"tallybook-calc: DIR/a\\nb\\x1B[2J\\t\\xFF.txt: No such file or directory\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TEncodingCase {
  const char* name;
  std::string input;
  std::string output;  // the answers written before the run ended
  int status;
  std::string error = {};  // after "tallybook-calc: NAME:"
};

class EncodingTest : public CalcTest, public ::testing::WithParamInterface<TEncodingCase> {};

// A file, standard input redirected from it and a pipe read the same; a line that is not text
// stops the run after the answers before it.
TEST_P(EncodingTest, ReadsEveryWorksheetTheNotebookSaves) {
  const TEncodingCase& c = GetParam();
  const std::string sheet = Put("sheet.txt", c.input);
  const std::pair<std::vector<std::string>, TInputKind> runs[] = {
      {{sheet}, TInputKind::File}, {{}, TInputKind::File}, {{}, TInputKind::Pipe}};
  for (const auto& [args, kind] : runs) {
    TRun run = Run(args, c.input, kind);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.status, c.status);
    const std::string name = args.empty() ? "standard input" : sheet;
    EXPECT_EQ(run.err, c.error.empty() ? "" : "tallybook-calc: " + name + ":" + c.error + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodingTest,
    ::testing::Values(
        TEncodingCase{"Cp932WithAnswers", "x = 47\x83\xCA\t\x81\x81 0\r\n2x\t\x81\x81 0\r\n",
                      Answered("x = 47\u03BC", "4.7E-5") + Answered("2x", "9.4E-5"), 0},
        TEncodingCase{"Cp932WithoutAnswers", "; \x8A\xBF\r\nx = 47\x83\xCA\r\n",
                      "; \u6F22\n" + Answered("x = 47\u03BC", "4.7E-5"), 0},
        TEncodingCase{"Utf8", "x = 47\xCE\xBC\n2x\n",
                      Answered("x = 47\u03BC", "4.7E-5") + Answered("2x", "9.4E-5"), 0},
        TEncodingCase{"Utf8WithMark", "\xEF\xBB\xBFx = 47\xCE\xBC\n",
                      Answered("x = 47\u03BC", "4.7E-5"), 0},
        TEncodingCase{"BadCp932", "x = 47\x83\xCA\r\n1+\x81\r\n3\r\n",
                      Answered("x = 47\u03BC", "4.7E-5"), 2,
                      "2:3: neither UTF-8 nor Shift-JIS (CP932) (byte 0x81)"},
        TEncodingCase{"BadUtf8", "1\n\xCE\xBC\xFF\n3\n", Answered("1", "1"), 2,
                      "2:3: neither UTF-8 nor Shift-JIS (CP932) (byte 0xFF)"},
        TEncodingCase{"BadUtf8WithMark",
                      "\xEF\xBB\xBF"
                      "1\n2\n\xC3(\n4\n",
                      Answered("1", "1") + Answered("2", "2"), 2,
                      "3:1: not valid UTF-8 (byte 0xC3)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular file is read whole, so its encoding is the whole file's, as in the notebook; a pipe
// cannot wait for its end, so the first line that is not ASCII decides.
TEST_F(CalcTest, PipeDecidesByTheFirstLineThatIsNotAscii) {
  const std::string input = "x = 47\xCE\xBC\n1\t\x81\x81 2\n";  // UTF-8, then a CP932 answer
  TRun file = Run({Put("mixed.txt", input)});
  EXPECT_EQ(file.out, Answered("x = 47\uFF8E\uFF7C", "47") + Answered("1", "1"));
  EXPECT_EQ(file.status, 0);
  TRun pipe = Run({}, input, TInputKind::Pipe);
  EXPECT_EQ(pipe.out, Answered("x = 47\u03BC", "4.7E-5"));
  EXPECT_EQ(pipe.status, 2);
  EXPECT_EQ(pipe.err, "tallybook-calc: standard input:2:3: not valid UTF-8 (byte 0x81)\n");
}

TEST_F(CalcTest, AbbreviatedOptionsActAsTheWholeOnes) {
  std::string def = Put("tallybook.def", kDefinitions);
  const std::string sheet = "pi*2\nf(1)\n";
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"--panes"}, {"--pan"}},        {{"--panes"}, {"--p"}},
      {{"--def", def}, {"--de", def}}, {{"--def=" + def}, {"--d=" + def}},
      {{"--version"}, {"--vers"}},     {{"--help"}, {"--he"}},
  };
  for (const auto& [whole, abbreviated] : cases) {
    const TRun expected = Run(whole, sheet);
    const TRun run = Run(abbreviated, sheet);
    EXPECT_EQ(run.status, expected.status) << abbreviated.front() << ": " << run.err;
    EXPECT_EQ(run.out, expected.out) << abbreviated.front();
    EXPECT_NE(run.out, "") << abbreviated.front();
  }
}

TEST_F(CalcTest, OptionsAndFileInAnyOrder) {
  std::string sheet = Put("sheet.txt", "1+1\n");
  for (const auto& args : {std::vector<std::string>{sheet, "--panes"}, {"--panes", sheet}}) {
    TRun run = Run(args, "ignored=1\n");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), Answered("1+1", "2"));
    EXPECT_NE(run.out.find("-- \u5909\u6570 --"), std::string::npos);
  }
  TRun run = Run({"--", "--panes"}, "");  // after "--", an option's name is a FILE
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"--panes", "No such file"});
}

TEST_F(CalcTest, FailedWriteIsNoSuccess) {
  // Writes to this Linux device fail with "no space left". Buffered output may meet the error only
  // when flushed, so the program has to check that too before it reports success.
  stdoutPath_ = "/dev/full";
  TRun run = Run({}, "1+1\n2+2\n");
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"No space left on device"});
}

TEST_F(CalcTest, ClosedStandardStreamsAreRefused) {
  output_ = TOutputKind::Closed;
  TRun run = Run({}, "1+1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tallybook-calc: standard output is closed\n");
  output_ = TOutputKind::File;
  run = Run({}, "", TInputKind::Closed);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tallybook-calc: standard input is closed\n");
  // Standard input that is not read may be closed.
  run = Run({"-e", "1+1"}, "", TInputKind::Closed);
  EXPECT_EQ(run.out, Answered("1+1", "2"));
  EXPECT_EQ(run.status, 0);
}

// As other filters, the program ends by SIGPIPE when its reader goes away.
TEST_F(CalcTest, ClosedPipeEndsTheRunBySigpipe) {
  output_ = TOutputKind::ClosedPipe;
  TRun run = Run({}, "1+1\n");
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST_F(CalcTest, HelpAndVersionInGnuForm) {
  TRun run = Run({"--version"});
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
            std::string("tallybook-calc (Tallybook) ") + TALLYBOOK_VERSION + "\n");
  for (const char* part :
       {"Copyright (C) 2026 The Tallybook developers\n", "License MIT", "NO WARRANTY"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(run.status, 0);
  run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Usage: tallybook-calc [OPTION]... [FILE]\n")) << run.out;
  for (const char* part :
       {"--def=FILE", "--no-def", "--panes", "-e, --expression=LINE", "-i, --in-place",
        "-W, --warn", "--no-warn", "-v, --verbose",
        "FILE:LINE:COLUMN: warning: not read:", "--version", "Shift-JIS (CP932)",
        "Exit status:", "calc_history", "tallybook.txt", "tallybook.def",
        "~/.local/share/tallybook", "Report bugs to: <https://", "home page: <https://"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}

TEST_F(CalcTest, DecimalSeparatorFollowsTheLocale) {
  EXPECT_EQ(Run({}, "1/4", TInputKind::File, "C").out, Answered("1/4", "0.25"));
  EXPECT_EQ(Run({}, "1/4", TInputKind::File, "C.UTF-8").out, Answered("1/4", "0.25"));
  // A comma locale, compiled into the test's folder since the machine may have none.
  locPath_ = (dir_ / "locale").string();
  fs::create_directory(locPath_);
  std::string command =
      "localedef -i de_DE -f UTF-8 '" + locPath_ + "/de_DE.UTF-8' >/dev/null 2>&1";
  // Without localedef or its locale sources only the comma check is skipped; the two checks above
  // have already run.
  if (std::system(command.c_str()) != 0 || !fs::exists(locPath_ + "/de_DE.UTF-8")) {
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
  }
  // Input numbers keep the point; only answers use the locale's separator.
  EXPECT_EQ(Run({}, "1/4\n2.5*2", TInputKind::File, "de_DE.UTF-8").out,
            Answered("1/4", "0,25") + Answered("2.5*2", "5"));
}

TEST_F(CalcTest, ExpressionsAreLinesInOrder) {
  TRun run = Run({"-e", "r = 4.7k", "--expression=2r", "-e", "q"}, "ignored=1\n");
  EXPECT_EQ(run.out, Answered("r = 4.7k", "4700") + Answered("2r", "9400") +
                         Answered("q", "q [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]"));
  EXPECT_EQ(run.status, 1);
  // With the predefinitions and the panes, as for a file.
  std::string def = Put("tallybook.def", kDefinitions);
  run = Run({"--def", def, "-e", "pi*2", "--panes", "-e", "f(x)=x"});
  EXPECT_EQ(run.out.substr(0, run.out.find("-- ")), Answered("pi*2", "6.28318") + "f(x)=x\n");
  EXPECT_NE(run.out.find("-- \u5909\u6570 --\n@=6.28318\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"tallybook-calc: -e:2: [\"f\" \u4E0A\u66F8\u7981\u6B62]"});
}

TEST_F(CalcTest, WarnsOfTheTextLeftUnreadByDefault) {
  const std::string sheet =
      "1,5+1\n3.2\u4E07\n;x,y\n2+2\nq,1\n1,000+1 \u3000; sum\n4k7\nf()=1\ng(1)=2\n\t1 2\u3000\n"
      "7 ;\n";
  const std::string unread =
      "tallybook-calc: standard input:1:2: warning: not read: \",5+1\"\n"
      "tallybook-calc: standard input:2:4: warning: not read: \"\u4E07\"\n"
      "tallybook-calc: standard input:5:2: warning: not read: \",1\"\n"
      "tallybook-calc: standard input:6:2: warning: not read: \",000+1\"\n"
      "tallybook-calc: standard input:7:3: warning: not read: \"7\"\n"
      "tallybook-calc: standard input:10:4: warning: not read: \"2\"\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-W"}, {"--warn"}, {"--no-warn", "-W"}}) {
    SCOPED_TRACE(args.empty() ? "" : args.front());
    TRun run = Run(args, sheet);
    EXPECT_EQ(run.err, unread);
    EXPECT_EQ(run.status, 1);  // line 5 fails, as without the warnings
    EXPECT_TRUE(run.out.starts_with(Answered("1,5+1", "1") + Answered("3.2\u4E07", "3.2") +
                                    ";x,y\n" + Answered("2+2", "4")))
        << run.out;
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-warn"}, {"-W", "--no-warn"}}) {
    TRun run = Run(args, sheet);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
  }
  EXPECT_EQ(Run({"-e", "7\x01+1"}).err, "tallybook-calc: -e:1:2: warning: not read: \"\\x01+1\"\n");
  // A NUL ends no line early: it is text left unread like any other.
  EXPECT_EQ(Run({}, std::string("7\0+1\n2*\0", 8)).err,
            "tallybook-calc: standard input:1:2: warning: not read: \"\\x00+1\"\n"
            "tallybook-calc: standard input:2:3: warning: not read: \"\\x00\"\n");
  EXPECT_EQ(Run({"-e", "4k7"}).status, 0);  // a warning changes no exit status
  // Recalculated in place, the column is the same behind an old answer; the predefinitions
  // are warned of in their own file.
  const std::string def = Put("c.def", "c = 2,5\n");
  const std::string inPlace = Put("sheet.txt", "c*1,5\t\x81\x81 2\n");
  TRun run = Run({"--def", def, "-i", inPlace});
  EXPECT_EQ(run.err, "tallybook-calc: " + def + ":1:6: warning: not read: \",5\"\n" +
                         "tallybook-calc: " + inPlace + ":1:4: warning: not read: \",5\"\n");
  EXPECT_EQ(run.status, 0);
}

// Without --def the notebook's predefinitions are calculated: those in its data folder here,
// since none lie beside the program in the build.
TEST_F(CalcTest, NotebookPredefinitionsByDefault) {
  const std::string undefined = "pi [\"pi\" \u5909\u6570\u672A\u5B9A\u7FA9]";
  fs::create_directories(dir_ / "data" / "tallybook");
  const std::string notebook = (dir_ / "data" / "tallybook" / "tallybook.def").string();
  const std::string other = Put("other.def", "pi=3\n");
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {{"-e", "pi"}, Answered("pi", "3.14"), "", 0},
      {{"-v", "-e", "pi"},
       Answered("pi", "3.14"),
       "tallybook-calc: predefinitions: " + notebook + "\n",
       0},
      {{"--no-def", "-e", "pi"}, Answered("pi", undefined), "", 1},
      {{"--verbose", "--no-def", "-e", "pi"},
       Answered("pi", undefined),
       "tallybook-calc: predefinitions: none (--no-def)\n",
       1},
      {{"--def", other, "-e", "pi"}, Answered("pi", "3"), "", 0},
      {{"--def", other, "-v", "-e", "pi"},
       Answered("pi", "3"),
       "tallybook-calc: predefinitions: " + other + "\n",
       0},
  };
  tallybook::test::WriteBytes(notebook, "pi=3.14\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    TRun run = Run(c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
  }
  TRun run = Run({"--def", other, "--no-def", "-e", "1"});
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"tallybook-calc: --def and --no-def exclude each other\n"});

  // A missing file in the notebook's folder is written from the starter, once; a link to
  // nowhere is left alone and calculates nothing.
  fs::remove(notebook);
  EXPECT_EQ(Run({"-v", "-e", "1"}).err,
            "tallybook-calc: predefinitions: " + notebook + " (written from the starter)\n");
  EXPECT_EQ(tallybook::test::ReadBytes(notebook), tallybook::StarterDefinitions());
  run = Run({"-v", "-e", "pi"});
  EXPECT_EQ(run.out, Answered("pi", "3.14159265358979"));
  EXPECT_EQ(run.err, "tallybook-calc: predefinitions: " + notebook + "\n");
  fs::remove(notebook);
  fs::create_symlink(dir_ / "nowhere.def", notebook);
  run = Run({"-e", "pi"});
  EXPECT_EQ(run.out, Answered("pi", undefined));
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.def"));
  fs::remove(notebook);
  // One that cannot be read stops the run as --def would.
  fs::create_directory(notebook);
  run = Run({"-e", "1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Run({"--def", notebook, "-e", "1"}).err);
  EXPECT_EQ(run.err, "tallybook-calc: " + notebook + ": not a regular file\n");
}

// The notebook beside the program reads its predefinitions from there when they lie there, and
// a portable copy (a worksheet beside it) never from the data folder.
TEST_F(CalcTest, NotebookPredefinitionsBesideTheProgram) {
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "data" / "tallybook");
  program_ = (dir_ / "bin" / "tallybook-calc").string();
  fs::copy_file(TALLYBOOK_CALC, program_);
  fs::permissions(program_, fs::perms::owner_all);
  const std::string beside = (dir_ / "bin" / "tallybook.def").string();
  tallybook::test::WriteBytes(dir_ / "data" / "tallybook" / "tallybook.def", "pi=4\n");
  EXPECT_EQ(Run({"-e", "pi"}).out, Answered("pi", "4"));
  tallybook::test::WriteBytes(beside, "pi=3\n");
  TRun run = Run({"-v", "-e", "pi"});
  EXPECT_EQ(run.out, Answered("pi", "3"));
  EXPECT_EQ(run.err, "tallybook-calc: predefinitions: " + beside + "\n");
  // A portable copy whose worksheet is written but has no predefinitions gets no starter: no
  // protected names come in under lines already answered.
  fs::remove(beside);
  tallybook::test::WriteBytes(dir_ / "bin" / "tallybook.txt", "pi=1\n");
  run = Run({"-v", "-e", "pi"});
  EXPECT_EQ(run.out, Answered("pi", "pi [\"pi\" \u5909\u6570\u672A\u5B9A\u7FA9]"));
  EXPECT_EQ(run.err, "tallybook-calc: predefinitions: none (" + beside + " does not exist)\n");
  EXPECT_FALSE(fs::exists(beside));
}

// Answers come out while the pipe is still open: the next line is sent only after the answer to
// the one before has been read back.
TEST_F(CalcTest, AnswersComeAsLinesArrive) {
  int in[2];
  int out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    KeepAwayFromTheUsersFiles();
    ::execl(TALLYBOOK_CALC, TALLYBOOK_CALC, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Reads until the text holds `until`; a generous limit keeps a broken build from hanging.
  std::string got;
  auto readUntil = [&](const std::string& until) {
    while (got.find(until) == std::string::npos) {
      pollfd ready{out[0], POLLIN, 0};
      if (::poll(&ready, 1, 60000) != 1) return false;
      char buffer[256];
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) return false;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  };
  ASSERT_EQ(::write(in[1], "1+1\n", 4), 4);
  EXPECT_TRUE(readUntil(Answered("1+1", "2"))) << got;
  ASSERT_EQ(::write(in[1], "2+2\n", 4), 4);
  EXPECT_TRUE(readUntil(Answered("2+2", "4"))) << got;
  ::close(in[1]);
  readUntil("never");
  ::close(out[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_EQ(got, Answered("1+1", "2") + Answered("2+2", "4"));
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
}

// A pipe is never held whole: 48 MiB of lines pass through a few MiB of memory. The lines are
// written one by one, since a child's peak memory counts what its parent held when it forked.
TEST_F(CalcTest, PipeMemoryIsBoundedByTheLongestLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory outweighs what is measured";
#endif
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[1]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    KeepAwayFromTheUsersFiles();
    ::execl(TALLYBOOK_CALC, TALLYBOOK_CALC, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  const std::string line = ";" + std::string(99, 'x') + "\n";
  for (std::size_t written = 0; written < (48u << 20); written += line.size()) {
    ASSERT_EQ(::write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  ::close(in[1]);
  int wstatus = 0;
  struct rusage usage {};
  ::wait4(pid, &wstatus, 0, &usage);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_LT(usage.ru_maxrss, 16 * 1024);
}

struct TInPlaceCase {
  const char* name;
  std::string before;
  std::string after;
};

class InPlaceTest : public CalcTest, public ::testing::WithParamInterface<TInPlaceCase> {};

// Written back as the notebook saves after Alt+Enter: same encoding, breaks and final break.
TEST_P(InPlaceTest, RecalculatesAndKeepsTheForm) {
  const TInPlaceCase& c = GetParam();
  const std::string sheet = Put("sheet.txt", c.before);
  ASSERT_EQ(::chmod(sheet.c_str(), 0640), 0);
  TRun run = Run({"-i", sheet});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Slurp(sheet), c.after);
  struct stat st;
  ASSERT_EQ(::stat(sheet.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Once calculated, a worksheet is reproduced byte for byte.
  EXPECT_EQ(Run({"--in-place", sheet}).status, 0);
  EXPECT_EQ(Slurp(sheet), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, InPlaceTest,
    ::testing::Values(
        TInPlaceCase{"Cp932CrLf", "x = 47\x83\xCA\r\n2x\t\x81\x81 1\r\n; \x8A\xBF\r\n",
                     "x = 47\x83\xCA\t\x81\x81 4.7E-5\r\n2x\t\x81\x81 9.4E-5\r\n; \x8A\xBF\r\n"},
        // IBM "Ⅰ" stays FA4A (not NEC 8754, whose bytes with the "ﾗ" before are UTF-8), and
        // "ﾃア" stays Shift-JIS although its bytes are UTF-8 "ÃA" too.
        TInPlaceCase{"Cp932DoublyCoded", "; \xD7\xFA\x4A\n2[\xFA\x4A]\n",
                     "; \xD7\xFA\x4A\n2[\xFA\x4A]\t\x81\x81 2\n"},
        TInPlaceCase{"Cp932KatakanaLikeUtf8", "; \xC3\x83\x41\n1+1\n",
                     "; \xC3\x83\x41\n1+1\t\x81\x81 2\n"},
        TInPlaceCase{"AsciiLfWithoutFinalBreak", "a=2\nb=a*3\na+b",
                     "a=2\t\x81\x81 2\nb=a*3\t\x81\x81 6\na+b\t\x81\x81 8"},
        TInPlaceCase{"Utf8Cr", "x = 47\xCE\xBC\r2x\r",
                     "x = 47\xCE\xBC\t\xEF\xBC\x9D 4.7E-5\r2x\t\xEF\xBC\x9D 9.4E-5\r"},
        TInPlaceCase{"Utf8WithMark",
                     "\xEF\xBB\xBF"
                     "1+1\n; \xE2\x82\xAC\n",
                     "\xEF\xBB\xBF"
                     "1+1\t\xEF\xBC\x9D 2\n; \xE2\x82\xAC\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalcTest, InPlaceLeavesAFileItMustNotChange) {
  const std::string bad = "1\r\n\x81\r\n";
  const std::string sheet = Put("sheet.txt", bad);
  TRun run = Run({"-i", sheet});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "tallybook-calc: " + sheet + ":2:1: neither UTF-8 nor Shift-JIS (CP932) (byte 0x81)\n");
  EXPECT_EQ(Slurp(sheet), bad);
}

// The notebook's lock on the worksheet file, met through every name of the file; what a lock
// file beside it says (a live pid, another host) counts for nothing.
TEST_F(CalcTest, InPlaceMeetsTheNotebooksLockUnderEveryName) {
  const std::string good = Put("good.txt", "1+1\n");
  fs::create_directory(dir_ / "links");
  fs::create_symlink(good, dir_ / "links" / "alias.txt");
  fs::create_hard_link(good, dir_ / "links" / "hard.txt");
  {
    tallybook::TWorksheetLock notebook;
    ASSERT_EQ(notebook.Take(good), tallybook::TWorksheetLock::TState::Taken);
    for (const char* name : {"good.txt", "links/alias.txt", "links/hard.txt"}) {
      TRun run = Run({"-i", (dir_ / name).string()});
      EXPECT_EQ(run.status, 2) << name;
      ExpectStderrHas(run, {std::string(name) + ": open in the notebook; not changed"});
      EXPECT_EQ(Slurp(good), "1+1\n");
    }
  }
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string me = std::to_string(::getpid());
  for (const std::string& stale :
       {me + "\ntallybook\n" + host + "\n", me + "\ntallybook\nelsewhere\n"}) {
    Put(".good.txt.lock", stale);
    Put("good.txt", "1+1\n");
    TRun run = Run({"-i", good});
    EXPECT_EQ(run.status, 0) << stale << run.err;
    EXPECT_EQ(Slurp(good), "1+1\t\x81\x81 2\n") << stale;
  }
}

// Another program's append between the read and the rename is kept: the file is left as it is,
// also when the append was opened before the rename and written after it, into the old file.
TEST_F(CalcTest, InPlaceKeepsAnAppendThatComesWhileItWrites) {
  for (const char* at : {"fsync", "rename"}) {
    const std::string sheet = Put("sheet.txt", "1+1\n");
    inChild_ = [&] {
      ::setenv("LD_PRELOAD", TALLYBOOK_SAVE_TRACE_SHIM, 1);
      ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      ::setenv("TALLYBOOK_SAVE_APPEND_TO", sheet.c_str(), 1);
      ::setenv("TALLYBOOK_SAVE_APPEND_AT", at, 1);
      ::setenv("TALLYBOOK_SAVE_APPEND", "EXT\n", 1);
    };
    TRun run = Run({"-i", sheet});
    EXPECT_EQ(run.status, 2) << at;
    EXPECT_EQ(run.err, "tallybook-calc: " + sheet + ": changed while calculated; not written\n");
    EXPECT_EQ(Slurp(sheet), "1+1\nEXT\n") << at;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"sheet.txt", "stderr", "stdin", "stdout"}));
  }
}

// Only a regular file is recalculated in place, and nothing else is opened first: a FIFO would
// wait for a writer (the alarm ends a run that waits).
TEST_F(CalcTest, InPlaceRefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  inChild_ = [] { ::alarm(30); };
  for (const std::string& path : {(dir_ / "fifo").string(), std::string("/dev/null")}) {
    TRun run = Run({"-i", path});
    EXPECT_EQ(run.status, 2) << path;
    EXPECT_EQ(run.err, "tallybook-calc: " + path + ": not a regular file; not changed\n");
  }
}

// A name is bytes: one that is not UTF-8 is read and written under that very name.
TEST_F(CalcTest, NameThatIsNotUtf8IsKept) {
  const std::string sheet = Put("bad\xFF.txt", "1+1\n");
  TRun run = Run({"-i", sheet});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(sheet), "1+1\t\x81\x81 2\n");
  EXPECT_EQ(Run({sheet}).out, Answered("1+1", "2"));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"bad\xFF.txt", "stderr", "stdin", "stdout"}));
}

// Lines come from files, pipes and terminals; a device that never ends is refused before it is
// read (the memory limit ends a run that reads it), the null device is an empty input.
TEST_F(CalcTest, DeviceIsRefused) {
  inChild_ = [] {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{std::size_t{2} << 30, std::size_t{2} << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
  };
  TRun run = Run({"/dev/zero"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tallybook-calc: /dev/zero: a device, not a file, pipe or terminal\n");
  run = Run({"/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::function<void()> limit = inChild_;
  inChild_ = [limit] {
    limit();
    ::dup2(::open("/dev/zero", O_RDONLY), 0);
  };
  run = Run({});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tallybook-calc: standard input: a device, not a file, pipe or terminal\n");
}

// A line may hold up to 64 MiB; a longer one ends the run at that line, after the answers before.
TEST_F(CalcTest, LineLongerThanTheBoundStops) {
  const std::size_t bound = std::size_t{64} << 20;
  const std::string longest = ";" + std::string(bound - 1, 'x');
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run({}, "1+1\n" + longest + "\n2+2\n", kind);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 200);
    EXPECT_EQ(run.out.size(),
              Answered("1+1", "2").size() + bound + 1 + Answered("2+2", "4").size());
    run = Run({}, "1+1\n" + longest + "x\n2+2\n", kind);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, Answered("1+1", "2"));
    EXPECT_EQ(run.err, "tallybook-calc: standard input:2: line too long\n");
  }
}

// As Alt+Enter: the lines above the stop get their answers, that line and the rest stay.
TEST_F(CalcTest, InPlaceStopsAtARedefinition) {
  std::string def = Put("tallybook.def", kDefinitions);
  const std::string sheet = Put("sheet.txt", "1+1\nf(x)=2\n2+2\n");
  TRun run = Run({"--def", def, "-i", sheet, "--panes"});
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {sheet + ":2: [\"f\" \u4E0A\u66F8\u7981\u6B62]"});
  EXPECT_EQ(Slurp(sheet), "1+1\t\x81\x81 2\nf(x)=2\n2+2\n");
  EXPECT_TRUE(run.out.starts_with("-- \u7D50\u679C --\n[\u5F0F] 1+1\n")) << run.out;
}

// The bash completion offers the long options --help lists, no more and no fewer.
TEST_F(CalcTest, BashCompletionOffersEveryOption) {
  const char* const kBashCompletion = "/usr/share/bash-completion/bash_completion";
  if (!fs::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed";
  const std::string script = Put("complete.sh", std::string("source ") + kBashCompletion +
                                                    "\nsource " + TALLYBOOK_BASH_COMPLETION +
                                                    "\nCOMP_WORDS=(tallybook-calc --)\n"
                                                    "COMP_CWORD=1\nCOMP_LINE='tallybook-calc --'\n"
                                                    "COMP_POINT=17\n_tallybook_calc 2>/dev/null\n"
                                                    "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  const std::string listed = (dir_ / "listed").string();
  ASSERT_EQ(std::system(("bash " + script + " >" + listed).c_str()), 0);
  std::set<std::string> offered;
  std::istringstream lines(Slurp(listed));
  for (std::string line; std::getline(lines, line);) offered.insert(line.substr(0, line.find('=')));
  std::set<std::string> documented;
  const std::string help = Run({"--help"}).out;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it) {
    documented.insert(it->str());
  }
  EXPECT_EQ(offered, documented);
}

}  // namespace

// Twenty-odd functions that each call the one before twice: f40(1) makes 2^40 calls, a line
// that runs for hours.
std::string DoublingChain(int count) {
  std::string lines = "f1(x)=x+1\n";
  for (int i = 2; i <= count; ++i) {
    const std::string before = "f" + std::to_string(i - 1) + "(x)";
    lines += "f" + std::to_string(i) + "(x)=" + before + "+" + before + "\n";
  }
  return lines;
}

std::string DoublingChainAnswered(int count) {
  std::string answered;
  std::istringstream lines(DoublingChain(count));
  for (std::string line; std::getline(lines, line);) {
    answered += Answered(line, "[\u95A2\u6570\u5B9A\u7FA9]");
  }
  return answered;
}

// What /proc tells of a running process: its state letter and the processor time it used.
struct TProcessState {
  char State = '?';
  long Ticks = 0;
};

TProcessState ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text(std::istreambuf_iterator<char>(in), {});
  TProcessState state;
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return state;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> field;
  for (std::string f; fields >> f;) field.push_back(f);
  if (field.size() > 12) {
    state.State = field[0][0];
    state.Ticks = std::stol(field[11]) + std::stol(field[12]);
  }
  return state;
}

struct TStopCase {
  const char* name;
  std::vector<std::string> args;  // "DIR" stands for the test's folder, which holds chain.def
  std::string input;              // on a pipe left open, so that a read waits after it
  int signal;
  std::string out;
  std::string err;
};

class StopSignalTest : public CalcTest, public ::testing::WithParamInterface<TStopCase> {
 protected:
  // Starts the program with standard input a pipe that holds input and stays open; with
  // ignoreInterrupt, it starts with SIGINT ignored, as a background job of a script does.
  pid_t Start(const std::vector<std::string>& args, const std::string& input,
              bool ignoreInterrupt = false) {
    int in[2];
    if (::pipe(in) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
      int out = ::open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in[0], 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::close(in[1]);
      if (ignoreInterrupt) ::signal(SIGINT, SIG_IGN);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      KeepAwayFromTheUsersFiles();
      std::vector<char*> argv{const_cast<char*>(TALLYBOOK_CALC)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TALLYBOOK_CALC, argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    input_ = in[1];
    if (!input.empty() && ::write(input_, input.data(), input.size()) != ssize_t(input.size())) {
      ADD_FAILURE() << "input not written";
    }
    return pid;
  }

  // Until the program is deep in a calculation (a fifth of a second of processor time), or
  // waits for input after writing out what it was to write.
  bool WaitUntilBusyOrWaiting(pid_t pid, const std::string& written) const {
    for (int i = 0; i < 6000; ++i) {
      const TProcessState state = ProcessState(pid);
      if (state.Ticks >= ::sysconf(_SC_CLK_TCK) / 5) return true;
      if (state.State == 'S' && Slurp((dir_ / "stdout").string()) == written) return true;
      ::usleep(10000);
    }
    return false;
  }

  // The run's end; a program that does not end within a generous limit fails the test.
  TRun Finish(pid_t pid) {
    int wstatus = 0;
    for (int i = 0; ::waitpid(pid, &wstatus, WNOHANG) == 0; ++i) {
      if (i == 3000) {
        ADD_FAILURE() << "still running 30 s after the signal";
        ::kill(pid, SIGKILL);
      }
      ::usleep(10000);
    }
    ::close(input_);
    TRun run;
    run.out = Slurp((dir_ / "stdout").string());
    run.err = Slurp((dir_ / "stderr").string());
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
  }

  int input_ = -1;
};

// A stop signal ends the run at once with status 2: the answers before it are all written,
// whole, and nothing after them, whether it comes in the middle of a line of 2^40 calls or
// while the program waits for the next line.
TEST_P(StopSignalTest, EndsAtOnceAfterTheAnswersBefore) {
  const TStopCase& c = GetParam();
  Put("chain.def", DoublingChain(40));
  Put("busy.def", DoublingChain(40) + "f40(1)\n");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  pid_t pid = Start(InDir(c.args), c.input);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntilBusyOrWaiting(pid, c.out));
  ASSERT_EQ(::kill(pid, c.signal), 0);
  TRun run = Finish(pid);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, InDir({c.err}).front());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalTest,
    ::testing::Values(TStopCase{"InALineOfExpressions",
                                {"--def", "DIR/chain.def", "-e", "1+1", "-e", "f40(1)", "-e", "2+2",
                                 "--panes"},
                                "",
                                SIGINT,
                                Answered("1+1", "2"),
                                "tallybook-calc: -e:2: stopped by SIGINT\n"},
                      TStopCase{"InADefinition",
                                {"--def", "DIR/busy.def", "-e", "1"},
                                "",
                                SIGTERM,
                                "",
                                "tallybook-calc: DIR/busy.def:41: stopped by SIGTERM\n"},
                      TStopCase{"InALineFromAPipe",
                                {},
                                "1+1\n" + DoublingChain(40) + "f40(1)\n2+2\n",
                                SIGTERM,
                                Answered("1+1", "2") + DoublingChainAnswered(40),
                                "tallybook-calc: standard input:42: stopped by SIGTERM\n"},
                      TStopCase{"WaitingForTheNextLine",
                                {},
                                "1+1\n2*3\n4*",
                                SIGTERM,
                                Answered("1+1", "2") + Answered("2*3", "6"),
                                "tallybook-calc: stopped by SIGTERM\n"},
                      TStopCase{"WaitingForAFifoToOpen",
                                {"DIR/fifo"},
                                "",
                                SIGHUP,
                                "",
                                "tallybook-calc: stopped by SIGHUP\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Recalculating in place, a stop leaves the worksheet as it was and no file beside it.
TEST_F(StopSignalTest, InPlaceLeavesTheWorksheetAsItWas) {
  const std::string text = "1+1\n" + DoublingChain(40) + "f40(1)\n";
  const std::string sheet = Put("sheet.txt", text);
  pid_t pid = Start({"-i", sheet}, "");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntilBusyOrWaiting(pid, "\x01never\x01"));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  TRun run = Finish(pid);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tallybook-calc: " + sheet + ":42: stopped by SIGTERM; not changed\n");
  EXPECT_EQ(Slurp(sheet), text);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"sheet.txt", "stderr", "stdout"}));
}

// A signal ignored when the program started stays ignored; the others still stop it.
TEST_F(StopSignalTest, SignalIgnoredAtTheStartStaysIgnored) {
  pid_t pid = Start({}, "1+1\n", true);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntilBusyOrWaiting(pid, Answered("1+1", "2")));
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  ASSERT_EQ(::write(input_, "2+2\n", 4), 4);
  ASSERT_TRUE(WaitUntilBusyOrWaiting(pid, Answered("1+1", "2") + Answered("2+2", "4")));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  TRun run = Finish(pid);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, Answered("1+1", "2") + Answered("2+2", "4"));
  EXPECT_EQ(run.err, "tallybook-calc: stopped by SIGTERM\n");
}
