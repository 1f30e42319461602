// SPDX-License-Identifier: MIT
// tallybook-calc: calculates worksheet lines from a file or standard input, as the notebook does.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/line_reader.h"
#include "cli/output_buffer.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "engine/values.h"
#include "files/text_file.h"

namespace tallybook {
namespace {

constexpr int kAllSucceeded = 0;
constexpr int kSomeFailed = 1;
constexpr int kStopped = 2;  // also bad usage and unreadable input

constexpr std::string_view kProgram = "tallybook-calc";
constexpr std::string_view kUsage = "Usage: tallybook-calc [--def FILE] [--panes] [FILE]\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr std::string_view kHelp =
    "Calculates the lines of a Tallybook worksheet in order, as the notebook does, and writes\n"
    "each line with its answer appended behind a tab and \"\uFF1D \" to standard output.\n"
    "Lines are read as UTF-8 from FILE, or from standard input without FILE or with \"-\";\n"
    "they may end at LF, CR LF or CR.\n"
    "\n"
    "  --def FILE   first calculate the lines of FILE (Shift-JIS, as the notebook's\n"
    "               predefinitions file) with write protection\n"
    "  --panes      then write the results, variables and functions panes, each begun by\n"
    "               a line \"-- \u7D50\u679C --\", \"-- \u5909\u6570 --\" or "
    "\"-- \u95A2\u6570 --\"\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 when every calculated line succeeded, 1 when some line's answer is a\n"
    "failure, 2 when redefining a write-protected function stopped the calculation, for bad\n"
    "usage, for a file that cannot be read and for input that is not UTF-8.\n"
    "The decimal separator of answers follows the locale (LC_NUMERIC).\n"
    "\n"
    "Files of the notebook: the worksheet tallybook.txt and the predefinitions tallybook.def lie\n"
    "beside the executable. When that folder is not writable, the worksheet is kept in\n"
    "~/.local/share/tallybook/ ($XDG_DATA_HOME/tallybook), and the predefinitions are looked up\n"
    "there when none lie beside the executable.\n";

struct TOptions {
  bool help = false;
  bool version = false;
  bool panes = false;
  bool hasDef = false;
  std::string defFile;
  std::string file;  // empty or "-": standard input
};

void Error(std::string_view message) {
  std::string text;
  text.reserve(message.size() + 20);
  text.append(kProgram).append(": ").append(message).append("\n");
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void ErrorAt(const std::string& name, std::size_t line, std::string_view message) {
  Error(name + ":" + std::to_string(line) + ": " + std::string(message));
}

// Long-only options get values above any character, so optopt tells a short option's error apart.
enum : int { kOptDef = 256, kOptHelp, kOptPanes, kOptVersion };

// Empty on success, else the problem. GNU getopt_long, so "--pan" is "--panes" and "--def=FILE"
// works; "-" first in the option letters keeps FILE arguments in place among the options.
std::string ParseOptions(int argc, char** argv, TOptions& options) {
  static const option kLongOptions[] = {{"def", required_argument, nullptr, kOptDef},
                                        {"help", no_argument, nullptr, kOptHelp},
                                        {"panes", no_argument, nullptr, kOptPanes},
                                        {"version", no_argument, nullptr, kOptVersion},
                                        {nullptr, 0, nullptr, 0}};
  std::vector<std::string> files;
  opterr = 0;  // the messages below are the program's own
  for (int opt; (opt = getopt_long(argc, argv, "-:h", kLongOptions, nullptr)) != -1;) {
    switch (opt) {
      case 1:
        files.emplace_back(optarg);
        break;
      case 'h':
      case kOptHelp:
        options.help = true;
        break;
      case kOptVersion:
        options.version = true;
        break;
      case kOptPanes:
        options.panes = true;
        break;
      case kOptDef:
        if (options.hasDef) return "--def given twice";
        if (*optarg == '\0') return "--def needs a FILE";
        options.defFile = optarg;
        options.hasDef = true;
        break;
      case ':':
        return "--def needs a FILE";
      default:
        // A long option's element is behind optind; a short one is named by optopt.
        if (optopt > 0 && optopt < kOptDef) return std::string("unknown option -") + char(optopt);
        return "unknown option " + std::string(argv[optind - 1]);
    }
  }
  for (int i = optind; i < argc; ++i) files.emplace_back(argv[i]);  // the ones after "--"
  if (files.size() > 1) return "more than one FILE";
  if (!files.empty()) options.file = files.front();
  return {};
}

// The decimal separator comes from the locale; LC_NUMERIC then goes back to "C" so that no
// number conversion of the engine depends on it.
void ApplyLocale() {
  std::setlocale(LC_ALL, "");
  const std::lconv* conv = std::localeconv();
  std::string separator =
      conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0'
          ? conv->decimal_point
          : ".";
  SetDecimalSeparator(separator);
  std::setlocale(LC_NUMERIC, "C");
}

// The worksheet input, checked in full before anything is calculated: input that is not UTF-8
// must leave standard output empty. A pipe is copied aside while it is checked.
class TWorksheetInput {
 public:
  explicit TWorksheetInput(const std::string& file)
      : name_(file.empty() || file == "-" ? "standard input" : file) {
    if (file.empty() || file == "-") {
      fd_ = STDIN_FILENO;
    } else {
      fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open \"" + file + "\"");
      }
      owned_ = true;
    }
  }
  TWorksheetInput(const TWorksheetInput&) = delete;
  TWorksheetInput& operator=(const TWorksheetInput&) = delete;
  ~TWorksheetInput() {
    if (owned_) ::close(fd_);
    if (spool_ != nullptr) std::fclose(spool_);
  }

  const std::string& Name() const { return name_; }

  // True when every line is UTF-8; otherwise reports the first bad line.
  bool Check() {
    struct stat st;
    start_ = ::lseek(fd_, 0, SEEK_CUR);
    bool seekable = start_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    TLineReader reader(fd_, name_);
    if (!seekable) {
      spool_ = std::tmpfile();
      if (spool_ == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot keep a copy of " + name_);
      }
      reader.CopyTo(fileno(spool_));
    }
    std::string_view line;
    while (reader.Next(line)) {
      std::size_t column = 0;
      if (reader.LineNumber() == 1 && line.starts_with(kUtf8Bom)) {
        line.remove_prefix(kUtf8Bom.size());
        column = kUtf8Bom.size();
      }
      std::size_t bad = FindBadUtf8(line);
      if (bad != std::string_view::npos) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(line[bad]));
        ErrorAt(name_, reader.LineNumber(),
                std::string("not valid UTF-8 (byte ") + hex + " at column " +
                    std::to_string(column + bad + 1) + ")");
        return false;
      }
    }
    return true;
  }

  // A reader from the start again, over the file itself or the copy of the pipe.
  TLineReader Reopen() {
    int fd = spool_ != nullptr ? fileno(spool_) : fd_;
    if (::lseek(fd, spool_ != nullptr ? 0 : start_, SEEK_SET) < 0) {
      throw std::system_error(errno, std::generic_category(), name_);
    }
    return TLineReader(fd, name_);
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool owned_ = false;
  off_t start_ = 0;
  std::FILE* spool_ = nullptr;
};

std::string_view AnswerOf(std::string_view line) {
  std::size_t mark = line.find(kAnswerMark);
  return mark == std::string_view::npos ? std::string_view()
                                        : line.substr(mark + kAnswerMark.size());
}

class TBatch {
 public:
  explicit TBatch(TOutputBuffer& out) : calc_(evaluator_), out_(out) {}

  // Calculated under write protection as the notebook's start-up does; the answers are not
  // written, but failed lines are noted on standard error. False when a redefinition stopped it.
  bool CalcDefinitions(const std::string& name, const std::vector<std::string>& lines) {
    const TProtectionScope protection(evaluator_);
    bool completed = true;
    std::size_t i = 0;
    try {
      for (; i < lines.size(); ++i) {
        std::string result = calc_.CalcLine(lines[i]);
        if (calc_.LastOutcome() == TLineOutcome::Failed) {
          ErrorAt(name, i + 1, "warning: " + std::string(AnswerOf(result)));
        }
      }
    } catch (const EEngineError& e) {
      ErrorAt(name, i + 1, e.what());
      completed = false;
    }
    return completed;
  }

  // Streams the lines: each is calculated and written before the next is read.
  int CalcWorksheet(TLineReader& reader) {
    int status = kAllSucceeded;
    bool stopped = false;
    std::string_view line;
    while (reader.Next(line)) {
      if (reader.LineNumber() == 1 && line.starts_with(kUtf8Bom)) {
        line.remove_prefix(kUtf8Bom.size());
      }
      if (stopped) {
        out_.WriteLine(line);
        continue;
      }
      std::string result;
      try {
        result = calc_.CalcLine(line);
      } catch (const EEngineError& e) {
        ErrorAt(reader.Name(), reader.LineNumber(), e.what());
        out_.WriteLine(line);
        stopped = true;
        continue;
      }
      out_.WriteLine(result);  // outside the try: a failed write is no stop of the calculation
      if (calc_.LastOutcome() == TLineOutcome::Failed) status = kSomeFailed;
    }
    return stopped ? kStopped : status;
  }

  void WritePanes() {
    WriteSection("-- \u7D50\u679C --", calc_.Results());
    WriteSection("-- \u5909\u6570 --", calc_.Variables());
    WriteSection("-- \u95A2\u6570 --", calc_.Functions());
  }

 private:
  void WriteSection(std::string_view title, const std::vector<std::string>& lines) {
    out_.WriteLine(title);
    for (const auto& line : lines) out_.WriteLine(line);
  }

  TEvaluator evaluator_;
  TLineCalculator calc_;
  TOutputBuffer& out_;
};

int Run(int argc, char** argv) {
  ApplyLocale();
  TOptions options;
  std::string problem = ParseOptions(argc, argv, options);
  if (!problem.empty()) {
    Error(problem);
    std::string usage = std::string(kUsage) + "Try 'tallybook-calc --help'.\n";
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return kStopped;
  }
  TOutputBuffer out(STDOUT_FILENO);
  if (options.help || options.version) {
    if (options.help) {
      out.Write(kUsage);
      out.Write(kHelp);
    } else {
      out.WriteLine("tallybook-calc " TALLYBOOK_VERSION);
    }
    out.Flush();
    return kAllSucceeded;
  }

  std::vector<std::string> definitions;
  TWorksheetInput input(options.file);
  if (options.hasDef) definitions = ReadDefinitionsFile(options.defFile);
  if (!input.Check()) return kStopped;

  TBatch batch(out);
  bool definitionsCompleted =
      !options.hasDef || batch.CalcDefinitions(options.defFile, definitions);
  TLineReader reader = input.Reopen();
  int status = batch.CalcWorksheet(reader);
  if (options.panes) batch.WritePanes();
  out.Flush();
  return definitionsCompleted ? status : kStopped;
}

}  // namespace
}  // namespace tallybook

int main(int argc, char** argv) {
  try {
    return tallybook::Run(argc, argv);
  } catch (const std::exception& e) {
    tallybook::Error(e.what());
    return tallybook::kStopped;
  }
}
