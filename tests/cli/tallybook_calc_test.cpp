// SPDX-License-Identifier: MIT
// Runs the built tallybook-calc on small inputs and checks its output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TRun {
  std::string out;
  std::string err;
  int status = -1;
};

enum class TInputKind { File, Pipe };

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tallybook-calc-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Put(const std::string& name, const std::string& bytes) const {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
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
    if (kind == TInputKind::Pipe && ::pipe(pipeFds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = kind == TInputKind::Pipe ? pipeFds[0] : ::open(inPath.c_str(), O_RDONLY);
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (kind == TInputKind::Pipe) ::close(pipeFds[1]);
      ::setenv("LC_ALL", locale.c_str(), 1);
      if (!locPath_.empty()) ::setenv("LOCPATH", locPath_.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(TALLYBOOK_CALC)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TALLYBOOK_CALC, argv.data());
      ::_exit(127);
    }
    if (kind == TInputKind::Pipe) {
      ::close(pipeFds[0]);
      const char* p = input.data();
      std::size_t left = input.size();
      while (left > 0) {
        ssize_t n = ::write(pipeFds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
      ::close(pipeFds[1]);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    TRun run;
    if (stdoutPath_.empty()) run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
  }

  fs::path dir_;
  std::string locPath_;
  std::string stdoutPath_;  // empty: a file in dir_
};

// The worksheet line with its answer, as the program writes it.
std::string Answered(const std::string& line, const std::string& answer) {
  return line + "\t\uFF1D " + answer + "\n";
}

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
        TSheetCase{"FailureGivesOne", "1\ny+1\n2\n",
                   Answered("1", "1") +
                       Answered("y+1", "y [\"y\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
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

TEST_F(CalcTest, ReadsTheFileArgument) {
  std::string sheet = Put("sheet.txt", "x=1.5\nx*2\n");
  for (const auto& args : {std::vector<std::string>{sheet}, {"--", sheet}}) {
    TRun run = Run(args, "ignored=1\n");
    EXPECT_EQ(run.out, Answered("x=1.5", "1.5") + Answered("x*2", "3"));
    EXPECT_EQ(run.status, 0);
  }
  EXPECT_EQ(Run({"-"}, "3*3").out, Answered("3*3", "9"));
}

TEST_F(CalcTest, LongInputStreamsAcrossReadChunks) {
  // Several MiB of comments (written back verbatim) with every break style, then a sum.
  std::string input;
  std::string expected;
  // A CR LF straddles every power of two, where a read of a whole buffer is likely to end.
  for (std::size_t end = 1 << 10; end <= (1 << 22); end <<= 1) {
    std::string line = ";" + std::string(end - 2 - input.size(), 'y');
    input += line + "\r\n";
    expected += line + "\n";
  }
  const char* const breaks[] = {"\n", "\r\n", "\r"};
  for (int i = 0; input.size() < (5u << 20); ++i) {
    std::string line =
        ";" + std::string(static_cast<std::size_t>(i * 7919 % 3001), 'x') + std::to_string(i);
    input += line + breaks[i % 3];
    expected += line + "\n";
  }
  input += "a=40\r\na+2\r";
  expected += Answered("a=40", "40") + Answered("a+2", "42");
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run({}, input, kind);
    EXPECT_TRUE(run.out == expected) << "output differs, " << run.out.size() << " bytes";
    EXPECT_EQ(run.status, 0);
  }
}

TEST_F(CalcTest, PanesFollowTheLines) {
  TRun run = Run({"--panes"}, "a=2\nf(x)=x*a\nf(3)\n; last\n");
  EXPECT_EQ(run.out, Answered("a=2", "2") + Answered("f(x)=x*a", "[\u95A2\u6570\u5B9A\u7FA9]") +
                         Answered("f(3)", "6") + "; last\n" +
                         "-- \u7D50\u679C --\n[\u5F0F] f(3)\n[\u6B8B] \n[\u7B54] 6\n"
                         "-- \u5909\u6570 --\n@=6\na=2\n"
                         "-- \u95A2\u6570 --\nf(x)=x*a\n");
  EXPECT_EQ(run.status, 0);

  // A failure heads the results pane.
  run = Run({"--panes"}, "q");
  EXPECT_EQ(run.out,
            Answered("q", "q [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
                "-- \u7D50\u679C --\nq [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]\n"
                "[\u5F0F] q\n[\u6B8B] \n[\u7B54] q [\"q\" \u5909\u6570\u672A\u5B9A\u7FA9]\n"
                "-- \u5909\u6570 --\n@=0\n-- \u95A2\u6570 --\n");
  EXPECT_EQ(run.status, 1);
}

// pi = 3.14159, f(x)=x+1 and u = 500μ*2k in CP932, with an old answer and CR LF breaks.
const std::string kDefinitions = "pi = 3.14159\t\x81\x81 0\r\nf(x)=x+1\r\nu = 500\x83\xCA*2k\r\n";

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
  EXPECT_EQ(run.out, Answered("g(5)", "5") +
                         Answered("h", "h [\"h\" \u5909\u6570\u672A\u5B9A\u7FA9]") +
                         Answered("k=1", "1") + Answered("k=2", "2"));
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {def + ":2:", "[\"g\" \u4E0A\u66F8\u7981\u6B62]"});
}

TEST_F(CalcTest, FailedDefinitionIsNotedButDoesNotStop) {
  std::string def = Put("bad.def", "a=1\nb=zz\n");
  TRun run = Run({"--def", def}, "a");
  EXPECT_EQ(run.out, Answered("a", "1"));
  EXPECT_EQ(run.status, 0);
  ExpectStderrHas(run, {def + ":2:", "zz"});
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
  Put("bad.txt", "1\n2\n\xC3\n");
  std::vector<std::string> args;
  for (const auto& arg : c.args) {
    args.push_back(arg.starts_with("DIR") ? dir_.string() + arg.substr(3) : arg);
  }
  for (TInputKind kind : {TInputKind::File, TInputKind::Pipe}) {
    TRun run = Run(args, c.input, kind);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 2);
    std::vector<std::string> message;
    for (const auto& m : c.message)
      message.push_back(m.starts_with("DIR") ? dir_.string() + m.substr(3) : m);
    ExpectStderrHas(run, message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Input, RefusalTest,
    ::testing::Values(
        TRefusal{"NotUtf8OnStdin", {}, "1+1\nx=\xFF\n", {"standard input:2:", "UTF-8"}},
        TRefusal{"Cp932OnStdin", {}, "1\r\n2\r\n\x83\xCA\r\n", {"standard input:3:", "UTF-8"}},
        TRefusal{"NotUtf8InFile", {"DIR/bad.txt"}, "", {"DIR/bad.txt:3:", "UTF-8"}},
        TRefusal{"MissingFile", {"DIR/none.txt"}, "", {"DIR/none.txt", "No such file"}},
        TRefusal{"FolderAsFile", {"DIR"}, "", {"Is a directory"}},
        TRefusal{"MissingDefinitions", {"--def", "DIR/none.def"}, "1", {"DIR/none.def"}},
        TRefusal{"DefinitionsNotCp932", {"--def", "DIR/bad.def"}, "1", {"DIR/bad.def", "offset 2"}},
        TRefusal{"UnknownOption", {"--bogus"}, "1", {"--bogus", "Usage"}},
        TRefusal{"LongerThanAnyOption", {"--panesx"}, "1", {"unknown option --panesx", "Usage"}},
        TRefusal{"ArgumentToAFlag", {"--pan=1"}, "1", {"unknown option --pan=1", "Usage"}},
        TRefusal{"UnknownShortOption", {"-hx"}, "1", {"unknown option -x", "Usage"}},
        TRefusal{"AbbreviatedDefWithoutFile", {"--de"}, "1", {"--def needs a FILE", "Usage"}},
        TRefusal{"EmptyDef", {"--def="}, "1", {"--def needs a FILE", "Usage"}},
        TRefusal{"TwoFiles", {"a", "b"}, "1", {"Usage"}},
        TRefusal{"DefWithoutFile", {"--def"}, "1", {"--def", "Usage"}},
        TRefusal{"DefTwice", {"--def", "a", "--def", "b"}, "1", {"Usage"}}),
    [](const auto& info) { return std::string(info.param.name); });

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
  stdoutPath_ = "/dev/full";
  TRun run = Run({}, "1+1\n2+2\n");
  EXPECT_EQ(run.status, 2);
  ExpectStderrHas(run, {"No space left on device"});
}

TEST_F(CalcTest, HelpAndVersion) {
  TRun run = Run({"--version"});
  EXPECT_EQ(run.out, std::string("tallybook-calc ") + TALLYBOOK_VERSION + "\n");
  EXPECT_EQ(run.status, 0);
  run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"Usage: tallybook-calc [--def FILE] [--panes] [FILE]", "tallybook.txt",
                           "tallybook.def", "~/.local/share/tallybook"}) {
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
  if (std::system(command.c_str()) != 0 || !fs::exists(locPath_ + "/de_DE.UTF-8")) {
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
  }
  // Input numbers keep the point; only answers use the locale's separator.
  EXPECT_EQ(Run({}, "1/4\n2.5*2", TInputKind::File, "de_DE.UTF-8").out,
            Answered("1/4", "0,25") + Answered("2.5*2", "5"));
}

}  // namespace
