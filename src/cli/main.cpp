// SPDX-License-Identifier: MIT
// tallybook-calc: calculates worksheet lines from a file, standard input, the command line or a
// terminal, as the notebook does, or recalculates a worksheet file in place.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/line_reader.h"
#include "cli/output_buffer.h"
#include "cli/stop_signal.h"
#include "cli/terminal_input.h"
#ifdef _WIN32
#include "cli/windows/console_windows.h"
#endif
#include "engine/errors.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "engine/values.h"
#include "files/fd_io.h"
#include "files/file_save.h"
#include "files/notebook_files.h"
#include "files/starter_definitions.h"
#include "files/text_file.h"
#include "files/worksheet_export.h"
#include "files/worksheet_lock.h"

namespace tallybook {
namespace {

constexpr int kAllSucceeded = 0;
constexpr int kSomeFailed = 1;
constexpr int kStopped = 2;  // also bad usage, input or output that failed, and a stop signal

constexpr std::string_view kUsage =
    "Usage: tallybook-calc [OPTION]... [FILE]\n"
    "  or:  tallybook-calc [OPTION]... -e LINE [-e LINE]...\n"
    "  or:  tallybook-calc [OPTION]... -i FILE\n";

constexpr std::string_view kHelp =
    "Calculate the lines of a Tallybook worksheet in order, as the notebook does, and write\n"
    "each line with its answer appended behind a tab and \"\uFF1D \" to standard output.\n"
    "\n"
    "With no FILE, or when FILE is -, read standard input. Worksheets and predefinitions may be\n"
    "UTF-8, with or without a byte-order mark, or Shift-JIS (CP932) as the notebook saves them;\n"
    "lines may end at LF, CR LF or CR. Output is UTF-8, and each answer is written as soon as\n"
    "its line has been read. A line that is not text stops the run. FILE and standard input\n"
    "may be a regular file, a pipe or a terminal (a device such as /dev/zero is refused); a\n"
    "line longer than 64 MiB (67108864 bytes, its break not counted) stops the run with\n"
    "FILE:LINE: line too long.\n"
    "\n"
    "  -e, --expression=LINE  calculate LINE instead of reading a FILE; -e may be repeated\n"
    "  -i, --in-place         recalculate every line of FILE, a regular file, and write it\n"
    "                           back as the notebook saves it; nothing is written to\n"
    "                           standard output. It holds the notebook's lock on the file\n"
    "                           for the whole run, and leaves alone a file the notebook has\n"
    "                           open or that changes before it is written\n"
    "      --def=FILE         first calculate the predefinitions in FILE instead of the\n"
    "                           notebook's (below); the variables and functions they\n"
    "                           define are write-protected\n"
    "      --format=FORMAT    write the lines as a table of questions and answers instead:\n"
    "                           csv (UTF-8 with a byte-order mark, RFC 4180) or html (a\n"
    "                           page of its own); not with --panes or --in-place\n"
    "      --no-def           calculate no predefinitions\n"
    "      --panes            then write the results, variables and functions panes, each\n"
    "                           begun by a line \"-- \u7D50\u679C --\", \"-- \u5909\u6570 --\" or "
    "\"-- \u95A2\u6570 --\"\n"
    "  -W, --warn             report on standard error the text each line left unread, as\n"
    "                           FILE:LINE:COLUMN: warning: not read: \"TEXT\" (the default)\n"
    "      --no-warn          do not report the text left unread\n"
    "  -v, --verbose          say on standard error which predefinitions file was used\n"
    "  -h, --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "When standard input and standard output are both a terminal, lines are read after a\n"
    "prompt, with line editing and a history kept in ~/.local/share/tallybook/calc_history\n"
    "($XDG_DATA_HOME/tallybook/calc_history); each answer is shown alone, and Ctrl+D ends.\n"
    "\n"
    "Exit status:\n"
    " 0  every calculated line succeeded\n"
    " 1  some line's answer is a failure, or a predefinitions line longer than 4096 bytes\n"
    "    was cut\n"
    " 2  the calculation stopped: a line redefined a write-protected function, or a line is\n"
    "    not text; also bad usage, and a file that could not be read or written\n"
    "SIGINT (Ctrl+C), SIGTERM and SIGHUP stop at once, even in the middle of a line or while\n"
    "waiting for input, with status 2: the answers written before are kept whole, nothing\n"
    "after them is written, and a file given to --in-place is left as it was.\n"
    "The decimal separator of answers follows the locale (LC_NUMERIC).\n"
    "\n"
    "Files of the notebook: its worksheet tallybook.txt and predefinitions tallybook.def lie\n"
    "beside its executable in a portable copy (a writable folder that holds one of them).\n"
    "Otherwise the worksheet is kept in ~/.local/share/tallybook/ ($XDG_DATA_HOME/tallybook),\n"
    "and the predefinitions are read from beside the executable when they lie there, else\n"
    "from that folder. Without --def or --no-def, tallybook-calc first calculates the\n"
    "predefinitions of the notebook in its own folder, found by these rules, so that its\n"
    "answers are the notebook's. When neither the file nor the notebook's worksheet exists\n"
    "but their folder does, the commented starter predefinitions the notebook begins with\n"
    "are written there first; otherwise there are none. --verbose names the file.\n"
    "\n"
    "Report bugs to: <" TALLYBOOK_HOMEPAGE
    "/issues>\n"
    "Tallybook home page: <" TALLYBOOK_HOMEPAGE ">\n";

constexpr std::string_view kVersion =
    "tallybook-calc (Tallybook) " TALLYBOOK_VERSION
    "\n"
    "Copyright (C) 2026 The Tallybook developers\n"
    "License MIT: <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kArguments = "-e";  // the name of the -e lines in messages

struct TOptions {
  bool help = false;
  bool version = false;
  bool panes = false;
  bool warn = true;
  bool verbose = false;
  bool inPlace = false;
  bool noDef = false;
  std::optional<std::string> defFile;
  std::optional<TExportFormat> format;
  std::vector<std::string> expressions;
  std::string file;  // empty or "-": standard input
};

// Long-only options get values above any character, so optopt tells a short option's error apart.
enum : int { kOptDef = 256, kOptFormat, kOptNoDef, kOptNoWarn, kOptPanes, kOptVersion };

// Empty on success, else the problem. GNU getopt_long, so "--pan" is "--panes" and "--def=FILE"
// works; "-" first in the option letters keeps FILE arguments in place among the options.
std::string ParseOptions(int argc, char** argv, TOptions& options) {
  static const option kLongOptions[] = {{"def", required_argument, nullptr, kOptDef},
                                        {"expression", required_argument, nullptr, 'e'},
                                        {"format", required_argument, nullptr, kOptFormat},
                                        {"help", no_argument, nullptr, 'h'},
                                        {"in-place", no_argument, nullptr, 'i'},
                                        {"no-def", no_argument, nullptr, kOptNoDef},
                                        {"no-warn", no_argument, nullptr, kOptNoWarn},
                                        {"panes", no_argument, nullptr, kOptPanes},
                                        {"verbose", no_argument, nullptr, 'v'},
                                        {"version", no_argument, nullptr, kOptVersion},
                                        {"warn", no_argument, nullptr, 'W'},
                                        {nullptr, 0, nullptr, 0}};
  std::vector<std::string> files;
  opterr = 0;  // the messages below are the program's own
  for (int opt; (opt = getopt_long(argc, argv, "-:e:hivW", kLongOptions, nullptr)) != -1;) {
    switch (opt) {
      case 1:
        files.emplace_back(optarg);
        break;
      case 'e':
        options.expressions.emplace_back(optarg);
        break;
      case 'h':
        options.help = true;
        break;
      case 'i':
        options.inPlace = true;
        break;
      case 'W':
        options.warn = true;
        break;
      case kOptNoWarn:
        options.warn = false;
        break;
      case 'v':
        options.verbose = true;
        break;
      case kOptNoDef:
        options.noDef = true;
        break;
      case kOptVersion:
        options.version = true;
        break;
      case kOptPanes:
        options.panes = true;
        break;
      case kOptDef:
        if (options.defFile) return "--def given twice";
        if (*optarg == '\0') return "--def needs a FILE";
        options.defFile = optarg;
        break;
      case kOptFormat:
        if (options.format) return "--format given twice";
        if (std::string_view(optarg) == "csv") {
          options.format = TExportFormat::Csv;
        } else if (std::string_view(optarg) == "html") {
          options.format = TExportFormat::Html;
        } else {
          return "--format needs csv or html";
        }
        break;
      case ':':
        if (optopt == kOptFormat) return "--format needs csv or html";
        return optopt == 'e' ? "-e needs a LINE" : "--def needs a FILE";
      default:
        // A long option's element is behind optind; a short one is named by optopt.
        if (optopt > 0 && optopt < kOptDef) {
          return "unknown option -" + EscapeName(std::string(1, char(optopt)));
        }
        return "unknown option " + EscapeName(argv[optind - 1]);
    }
  }
  for (int i = optind; i < argc; ++i) files.emplace_back(argv[i]);  // the ones after "--"
  if (files.size() > 1) return "more than one FILE";
  if (options.noDef && options.defFile) return "--def and --no-def exclude each other";
  if (!files.empty()) options.file = files.front();
  const bool standardInput = options.file.empty() || options.file == "-";
  if (options.inPlace && !options.expressions.empty())
    return "-e and --in-place exclude each other";
  if (options.inPlace && standardInput) return "--in-place needs a FILE";
  if (options.format && options.inPlace) return "--format and --in-place exclude each other";
  if (options.format && options.panes) return "--format and --panes exclude each other";
  if (!options.expressions.empty() && !standardInput) return "-e and FILE exclude each other";
  return {};
}

// The decimal separator comes from the locale; LC_NUMERIC then goes back to "C" so that no
// number conversion of the engine depends on it.
void ApplyLocale() {
  std::setlocale(LC_ALL, "");
  const std::lconv* conv = std::localeconv();
  // Must be read before LC_NUMERIC is reset. The text is copied because a later setlocale may
  // overwrite what localeconv points to.
  std::string separator =
      conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0'
          ? conv->decimal_point
          : ".";
  SetDecimalSeparator(separator);
  std::setlocale(LC_NUMERIC, "C");
}

bool IsOpen(int fd) {
#ifdef _WIN32
  return _get_osfhandle(fd) != -1;
#else
  return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
#endif
}

// A file opened for reading, closed with it.
class TInputFile {
 public:
  // Nothing is pending on the output yet, so a stop signal may end the program while the open
  // waits (for a FIFO's writer, say).
  TInputFile(const std::string& path, const std::string& name) {
    {
      const TWaitingForInput waiting;
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), name);
  }
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;
  ~TInputFile() { ::close(fd_); }

  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Worksheet lines come from a regular file, a pipe, a socket or a terminal; a device would be
// read without end (/dev/zero). The null device, an empty input, stays usable for scripts.
void CheckInputKind(int fd, const std::string& name) {
  struct stat st;
  if (::fstat(fd, &st) != 0) throw std::system_error(errno, std::generic_category(), name);
#ifndef _WIN32  // Windows' C runtime tells a console and NUL from other devices by no number
  const bool device =
      S_ISBLK(st.st_mode) || (S_ISCHR(st.st_mode) && !::isatty(fd) && st.st_rdev != makedev(1, 3));
  if (device) throw std::runtime_error(name + ": a device, not a file, pipe or terminal");
#endif
}

// Leaves the run after a stop signal, its message already on standard error.
struct TRunStopped {};

// The text behind the first answer mark, or nothing when the line has none. The result points into
// the line passed in, which must stay alive meanwhile.
std::string_view AnswerOf(std::string_view line) {
  std::size_t mark = line.find(kAnswerMark);
  return mark == std::string_view::npos ? std::string_view()
                                        : line.substr(mark + kAnswerMark.size());
}

class TBatch {
 public:
  TBatch(TOutputBuffer& out, bool warn) : calc_(evaluator_), out_(out), warn_(warn) {
    evaluator_.SetStopFlag(&StopFlag());
  }

  // Off: the results pane, never written then, goes without the text each line read.
  void KeepTaken(bool keep) { calc_.KeepTaken(keep); }

  // The lines go out as the export's rows, between its beginning and end.
  void ExportAs(TExportFormat format, const std::string& title) {
    export_.emplace(format, TExportTexts{.Title = title});
    out_.Write(export_->Begin());
  }
  void EndExport() {
    if (export_) out_.Write(export_->End());
  }

  // Calculated under write protection as the notebook's start-up does; the answers are not
  // written, but failed lines are noted on standard error. False when a redefinition stopped
  // them.
  bool CalcDefinitions(const std::string& name, const std::vector<std::string>& lines) {
    const TProtectionScope protection(evaluator_);
    std::size_t i = 0;
    try {
      for (; i < lines.size(); ++i) {
        if (StopRequested()) Stopped();
        std::string result = calc_.CalcLine(lines[i]);
        if (calc_.LastOutcome() == TLineOutcome::Failed) {
          Note(name, i + 1, "warning: " + std::string(AnswerOf(result)));
        }
        WarnRest(name, i + 1, lines[i]);
      }
    } catch (const EEngineError& e) {
      Note(name, i + 1, e.what());
      return false;
    } catch (const EStopped&) {
      Stopped(name, i + 1);
    }
    return true;
  }

  // Each line is calculated and written before the next is read. At a terminal only the
  // answers are shown, and a line that stops the calculation is reported and skipped, as Enter
  // in the notebook would; elsewhere it stops as the notebook's Alt+Enter does, the lines after
  // it written unchanged. A line that is not text ends the run. verbatim: every line is known
  // to decode as itself, so none goes through the decoder.
  int CalcStream(TLineSource& source, TTextDecoder& decoder, const std::string& name, bool terminal,
                 bool verbatim = false) {
    terminal_ = terminal;
    int status = kAllSucceeded;
    bool stopped = false;
    std::string_view raw;
    std::string result;  // one buffer for every line's answered text
    TBadText bad;
    for (std::size_t number = 1;; ++number) {
      try {
        if (!source.Next(raw)) break;
      } catch (const ELineTooLong& e) {
        Note(name, number, e.what());
        return kStopped;
      }
      if (StopRequested()) Stopped();
      std::string_view line;
      if (verbatim) {
        line = raw;
      } else if (!decoder.Decode(raw, line, bad)) {
        Note(name, number, bad.Offset + 1, bad.Problem);
        if (!terminal) return kStopped;
        status = kStopped;
        continue;
      }
      if (stopped) {
        WriteSheetLine(line);
        continue;
      }
      std::size_t questionLength = 0;
      try {
        // At a terminal the answer is cut from the whole text; elsewhere it goes out in pieces.
        if (terminal) {
          calc_.CalcLine(line, result);
        } else {
          questionLength = calc_.CalcQuestion(line);
        }
      } catch (const EEngineError& e) {
        Note(name, number, e.what());
        status = kStopped;
        if (terminal) continue;
        WriteSheetLine(line);
        stopped = true;
        continue;
      } catch (const EStopped&) {
        Stopped(name, number);
      }
      if (!terminal) {
        // Outside the try: a failed write is no stop of the calculation.
        WriteAnsweredLine(line.substr(0, questionLength), result);
      } else if (calc_.LastOutcome() != TLineOutcome::NotCalculated) {
        out_.WriteLine(std::string_view(result).substr(result.find(kAnswerMark) + 1));
        out_.Flush();
      }
      Tally(status, name, number, line);
    }
    if (StopRequested()) Stopped();
    return status;
  }

  // Every line, as the notebook's Alt+Enter: a line that stops the calculation leaves it and
  // the lines below it as they were.
  int CalcSheet(std::vector<std::string>& lines, const std::string& name) {
    int status = kAllSucceeded;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (StopRequested()) Stopped(name, i + 1, "; not changed");
      std::string result;
      try {
        result = calc_.CalcLine(lines[i]);
      } catch (const EEngineError& e) {
        Note(name, i + 1, e.what());
        return kStopped;
      } catch (const EStopped&) {
        Stopped(name, i + 1, "; not changed");
      }
      Tally(status, name, i + 1, lines[i]);
      lines[i] = std::move(result);
    }
    return status;
  }

  // The answers written so far go out whole, then the stop is reported: at the line it
  // interrupted, or without one between lines.
  [[noreturn]] void Stopped(const std::string& name = {}, std::size_t number = 0,
                            std::string_view after = {}) {
    const std::string message = StopMessage() + std::string(after);
    if (terminal_) out_.Write("\n");  // after the "^C" the terminal shows
    if (number == 0) {
      out_.Flush();
      Report(name.empty() ? message : name + ": " + message);
    } else {
      Note(name, number, message);
    }
    throw TRunStopped();
  }

  void WritePanes() {
    WriteSection("-- \u7D50\u679C --", calc_.Results());
    WriteSection("-- \u5909\u6570 --", calc_.Variables());
    WriteSection("-- \u95A2\u6570 --", calc_.Functions());
  }

 private:
  // The status after a worksheet line: only lines that were calculated count.
  void Tally(int& status, const std::string& name, std::size_t number, std::string_view line) {
    if (calc_.LastOutcome() == TLineOutcome::Failed && status == kAllSucceeded) {
      status = kSomeFailed;
    }
    WarnRest(name, number, line);
  }

  // The text CalcLine would give for the line whose question CalcQuestion just read; scratch
  // holds it when an export needs it whole.
  void WriteAnsweredLine(std::string_view question, std::string& scratch) {
    const bool answered = calc_.LastOutcome() != TLineOutcome::NotCalculated;
    if (export_) {
      scratch.assign(question);
      if (answered) scratch.append(kAnswerMark).append(calc_.LastAnswer());
      WriteSheetLine(scratch);
      return;
    }
    if (!answered) {
      out_.WriteLine(question);
      return;
    }
    out_.Write(question);
    out_.Write(kAnswerMark);
    out_.WriteLine(calc_.LastAnswer());
  }

  void WriteSheetLine(std::string_view line) {
    if (export_) {
      out_.Write(export_->Line(line));
    } else {
      out_.WriteLine(line);
    }
  }

  // The text the line left unread, as the notebook marks it, at its column in characters. A
  // definition stores its body unread, so its Rest is no text left over.
  void WarnRest(const std::string& name, std::size_t number, std::string_view line) {
    if (!warn_ || calc_.LastOutcome() == TLineOutcome::NotCalculated) return;
    if (evaluator_.WasDefinition()) return;
    const std::string& rest = calc_.LastRest();
    if (rest.empty()) return;  // the usual line: read to its end
    const std::string_view question = line.substr(0, OldAnswerStart(line));
    const TTextRun unread = UnreadText(question, rest);
    if (unread.Length == 0) return;
    Note(name, number, CharacterCount(question.substr(0, unread.Start)) + 1,
         "warning: not read: \"" + EscapeName(question.substr(unread.Start, unread.Length)) + "\"");
  }

  // A message on standard error comes after the answers written before it.
  template <typename... TArgs>
  void Note(const TArgs&... args) {
    out_.Flush();
    ReportAt(args...);
  }

  // The title is written even when the pane has no lines, so the three sections are there in every
  // case.
  void WriteSection(std::string_view title, const std::vector<std::string>& lines) {
    out_.WriteLine(title);
    for (const auto& line : lines) out_.WriteLine(line);
  }

  TEvaluator evaluator_;
  TLineCalculator calc_;
  TOutputBuffer& out_;
  bool warn_;
  bool terminal_ = false;  // lines typed at a terminal, answers shown alone
  std::optional<TWorksheetExport> export_;
};

// A regular file read whole and decoded as the notebook decodes it, or none after reporting the
// bytes that are not text; state receives the file's state as it was read.
template <typename TDecoded>
std::optional<TDecoded> ReadTextFile(const std::string& path, const std::string& name,
                                     TDecoded (*decode)(std::string_view, const std::string&),
                                     struct stat* state = nullptr) {
  TInputFile file(path, name);
  TLineReader reader(file.Fd(), name);
  if (!reader.ReadWhole()) throw std::runtime_error(name + ": not a regular file");
  if (state != nullptr && ::fstat(file.Fd(), state) != 0) {
    throw std::system_error(errno, std::generic_category(), name);
  }
  try {
    return decode(reader.Unread(), path);
  } catch (const ETextError& e) {
    ReportAt(name, e.Line, e.Column, e.Problem);
    return std::nullopt;
  }
}

// The predefinitions, or none after reporting why they cannot be read; cut lines are reported.
std::optional<TDefinitions> ReadDefinitions(const std::string& path, const std::string& name) {
  std::optional<TDefinitions> definitions = ReadTextFile(path, name, &DecodeDefinitions);
  if (definitions) {
    for (const TCutLine& cut : definitions->Cuts) {
      ReportAt(name, cut.Line,
               "warning: line of " + std::to_string(cut.Bytes) + " bytes cut to " +
                   std::to_string(cut.Kept) + " bytes");
    }
  }
  return definitions;
}

// Raised by the check just before the rename: the worksheet is no longer the text calculated.
struct TChangedMeanwhile {};

// The file as it was read, kept open through the save: a program that opened it before the
// rename and wrote after the last look wrote into it, not into the new file. Its text then goes
// back in place, so that nothing it wrote is lost.
#ifdef _WIN32
// On Windows an open file cannot be replaced, so nothing is kept open: the checks of the file's
// state by its name before the replacement are the guard.
class TReadFile {
 public:
  TReadFile(const std::string& /*path*/, const struct stat& /*atRead*/) {}
  bool Unchanged() const { return true; }
  bool KeptOrPutBack(const std::string& /*path*/, const std::string& /*safetyFolder*/) const {
    return true;
  }
};
#else
class TReadFile {
 public:
  TReadFile(const std::string& path, const struct stat& atRead)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), atRead_(atRead) {}
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;
  ~TReadFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Unchanged() const {
    struct stat now;
    return fd_ >= 0 && ::fstat(fd_, &now) == 0 && now.st_dev == atRead_.st_dev &&
           now.st_ino == atRead_.st_ino && now.st_size == atRead_.st_size &&
           now.st_mtim.tv_sec == atRead_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == atRead_.st_mtim.tv_nsec;
  }
  // After the save: false when the old file changed after all, and then its text is written
  // back. A file with several links is written in place, so the change is the save's own.
  bool KeptOrPutBack(const std::string& path, const std::string& safetyFolder) const {
    struct stat now;
    if (Unchanged() || (::stat(path.c_str(), &now) == 0 && now.st_dev == atRead_.st_dev &&
                        now.st_ino == atRead_.st_ino)) {
      return true;
    }
    std::string text;
    if (::lseek(fd_, 0, SEEK_SET) == 0 && ReadAll(fd_, text) == 0) {
      WriteFileAtomically(path, text, safetyFolder);
    }
    return false;
  }

 private:
  int fd_;
  struct stat atRead_;
};
#endif

// The notebook's Alt+Enter and save: read as it reads, every line calculated, written back in
// the same encoding and line breaks through an atomic replacement. The worksheet lock is held
// from before the read to the end, so an open notebook (or another -i) leaves the file alone;
// so does a change by any other program, up to the moment of the rename.
int RunInPlace(TBatch& batch, const std::string& path) {
  const std::string name = EscapeName(path);
  // Looked at before anything is opened: a FIFO would wait for a writer.
  struct stat given;
  if (::stat(path.c_str(), &given) != 0)
    throw std::system_error(errno, std::generic_category(), name);
  if (!S_ISREG(given.st_mode)) {
    Report(name + ": not a regular file; not changed");
    return kStopped;
  }
  TWorksheetLock lock;
  const TWorksheetLock::TState state = lock.Take(path);
  if (state == TWorksheetLock::TState::Held) {
    Report(name + ": open in the notebook; not changed");
    return kStopped;
  }
  // A file system without flock leaves the checks of the file's state below to guard it.
  struct stat atRead;
  std::optional<TWorksheet> sheet = ReadTextFile(path, name, &DecodeWorksheetFile, &atRead);
  if (!sheet) return kStopped;
  const std::string changed = name + ": changed while calculated; not written";
  if (lock.Owns() && !lock.Covers(atRead)) {
    Report(changed);
    return kStopped;
  }
  const int status = batch.CalcSheet(sheet->Lines, name);
  // The last moment a stop signal leaves the file as it was; one that comes while the new text
  // is written waits for the atomic replacement to finish.
  if (StopRequested()) {
    Report(name + ": " + StopMessage() + "; not changed");
    throw TRunStopped();
  }
  try {
    // An overwrite in place first copies the text to the per-user data folder, as the notebook's
    // recovery copies are, never into the worksheet's own folder.
    const std::string history = HistoryFilePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const std::string safetyFolder = history.substr(0, history.rfind('/') + 1);
    TEncoding written = sheet->Encoding;
    const TReadFile asRead(path, atRead);
    WriteFileAtomically(path, EncodeWorksheet(*sheet, &written), safetyFolder, [&] {
      struct stat now;
      if (::stat(path.c_str(), &now) != 0 || !IsUnchanged(atRead, now) || !asRead.Unchanged()) {
        throw TChangedMeanwhile();
      }
    });
    if (!asRead.KeptOrPutBack(path, safetyFolder)) throw TChangedMeanwhile();
    RecordWorksheetEncoding(path, written);
  } catch (const TChangedMeanwhile&) {
    Report(changed);
    return kStopped;
  } catch (const EFileError& e) {
    Report(InMessageCase(e.what()));
    return kStopped;
  }
  if (StopRequested()) {
    Report(name + ": written whole; " + StopMessage());
    throw TRunStopped();
  }
  return status;
}

int RunStream(TBatch& batch, TOutputBuffer& out, const TOptions& options) {
  if (!options.expressions.empty()) {
    std::string text;
    for (const std::string& line : options.expressions) text.append(line).append("\n");
    TLineReader reader(text);
    TTextDecoder decoder(DetectEncoding(text));
    return batch.CalcStream(reader, decoder, std::string(kArguments), false);
  }
  const bool standardInput = options.file.empty() || options.file == "-";
  const std::string name = standardInput ? std::string(kStandardInput) : EscapeName(options.file);
  std::optional<TInputFile> file;
  if (standardInput) {
    if (!IsOpen(STDIN_FILENO)) throw std::runtime_error("standard input is closed");
    if (!options.format && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
      TTerminalInput terminal(HistoryFilePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
      TTextDecoder decoder;
      return batch.CalcStream(terminal, decoder, name, true);
    }
  } else {
    file.emplace(options.file, name);
  }
  CheckInputKind(file ? file->Fd() : STDIN_FILENO, name);
  TLineReader reader(file ? file->Fd() : STDIN_FILENO, name);
  // A regular file is read whole, so its encoding is that of the whole file, as the notebook
  // reads it; anything else is decided by its lines as they come.
  std::optional<TTextDecoder> decoder;
  bool verbatim = false;
  if (reader.ReadWhole()) {
    const TEncoding encoding = DetectEncoding(reader.Unread());
    decoder.emplace(encoding);
    // DetectEncoding finds UTF-8 without a byte-order mark only in a text valid as UTF-8
    // throughout, where every line reads as itself.
    verbatim = encoding == TEncoding::Utf8;
  } else {
    decoder.emplace();
    reader.SetWaitHook([&out] { out.Flush(); });
  }
  return batch.CalcStream(reader, *decoder, name, false, verbatim);
}

// The predefinitions to calculate: --def's file, or the notebook's where that exists; none for
// --no-def. --verbose says which.
std::optional<std::string> DefinitionsFile(const TOptions& options) {
  std::optional<std::string> file = options.defFile;
  std::string why;
  if (!file && !options.noDef) {
    const std::string path = NotebookDefinitionsFor(
        RunningProgramPath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    struct stat state;
    // Where the notebook has its folder but neither predefinitions nor a worksheet, the starter
    // goes there, as the notebook's first start would write it; a link to nowhere stays as it
    // is. Missing predefinitions lie beside the worksheet.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string worksheet = path.substr(0, path.rfind('.')) + ".txt";
    if (!path.empty() && ::stat(path.c_str(), &state) != 0 && errno == ENOENT &&
        ::lstat(worksheet.c_str(), &state) != 0 && errno == ENOENT &&
        ::stat(folder.c_str(), &state) == 0 && S_ISDIR(state.st_mode)) {
      try {
        if (CreateStarterDefinitions(path)) why = " (written from the starter)";
      } catch (const EFileError& e) {
        Report("warning: " + InMessageCase(e.what()));
      }
    }
    // A file that is missing, or a link to nowhere, is no predefinitions; any other problem is
    // reported when the file is read, as for --def.
    if (!path.empty() &&
        (::stat(path.c_str(), &state) == 0 || (errno != ENOENT && errno != ENOTDIR))) {
      file = path;
    } else {
      why = path.empty() ? " (no data folder)" : " (" + EscapeName(path) + " does not exist)";
    }
  } else if (options.noDef) {
    why = " (--no-def)";
  }
  if (options.verbose) {
    Report(file ? "predefinitions: " + EscapeName(*file) + why : "predefinitions: none" + why);
  }
  return file;
}

int Run(int argc, char** argv) {
  InstallStopSignals();
  ApplyLocale();
  TOptions options;
  std::string problem = ParseOptions(argc, argv, options);
  if (!problem.empty()) {
    Report(problem);
    (void)WriteAll(STDERR_FILENO, std::string(kUsage.substr(0, kUsage.find('\n') + 1)) +
                                      "Try 'tallybook-calc --help' for more information.\n");
    return kStopped;
  }
  if (!IsOpen(STDOUT_FILENO)) {
    Report("standard output is closed");
    return kStopped;
  }
  TOutputBuffer out(STDOUT_FILENO);
  if (options.help || options.version) {
    if (options.help) {
      out.Write(kUsage);
      out.Write(kHelp);
    } else {
      out.Write(kVersion);
    }
    out.Flush();
    return kAllSucceeded;
  }

  TBatch batch(out, options.warn);
  batch.KeepTaken(options.panes);
  int definitions = kAllSucceeded;
  const std::optional<std::string> defFile = DefinitionsFile(options);
  if (defFile) {
    const std::string name = EscapeName(*defFile);
    const std::optional<TDefinitions> loaded = ReadDefinitions(*defFile, name);
    if (!loaded) return kStopped;
    if (!loaded->Cuts.empty()) definitions = kSomeFailed;
    if (!batch.CalcDefinitions(name, loaded->Lines)) definitions = kStopped;
  }
  if (options.format) {
    const bool named = !options.file.empty() && options.file != "-";
    batch.ExportAs(*options.format, named ? EscapeName(options.file) : std::string());
  }
  const int status =
      options.inPlace ? RunInPlace(batch, options.file) : RunStream(batch, out, options);
  if (!StopRequested()) batch.EndExport();
  if (options.panes && !StopRequested()) batch.WritePanes();
  out.Flush();
  if (StopRequested()) {
    Report(StopMessage());
    return kStopped;
  }
  return std::max(status, definitions);
}

}  // namespace
}  // namespace tallybook

int main(int argc, char** argv) {
#ifdef _WIN32
  tallybook::PrepareConsole();
#endif
  try {
    return tallybook::Run(argc, argv);
  } catch (const tallybook::TRunStopped&) {
    return tallybook::kStopped;
  } catch (const tallybook::EFileError& e) {
    tallybook::Report(tallybook::InMessageCase(e.what()));
  } catch (const std::exception& e) {
    tallybook::Report(e.what());
  }
  return tallybook::kStopped;
}
