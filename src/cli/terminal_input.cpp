// SPDX-License-Identifier: MIT
// TTerminalInput over libedit, opened with dlopen so that batch runs start without it.
#include "cli/terminal_input.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <histedit.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/diagnostics.h"
#include "cli/stop_signal.h"
#include "files/fd_io.h"
#include "files/notebook_files.h"

namespace tallybook {

namespace {

constexpr std::string_view kPrompt = "> ";
constexpr int kHistorySize = 1000;

char* Prompt(EditLine*) {
  static std::string prompt(kPrompt);
  return prompt.data();
}

template <typename F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// Every folder on the way to the file, created private as the XDG rules ask; existing ones are
// left as they are.
void MakeFolders(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    ::mkdir(file.substr(0, slash).c_str(), 0700);
  }
}

}  // namespace

struct TTerminalInput::TEditLine {
  ~TEditLine() {
    if (Editor != nullptr) End(Editor);
    if (Hist != nullptr) HistoryEnd(Hist);
    if (Library != nullptr) ::dlclose(Library);
  }

  void* Library = nullptr;
  decltype(&el_init) Init = nullptr;
  decltype(&el_end) End = nullptr;
  decltype(&el_set) Set = nullptr;
  decltype(&el_gets) Gets = nullptr;
  decltype(&el_source) Source = nullptr;
  decltype(&history_init) HistoryInit = nullptr;
  decltype(&history_end) HistoryEnd = nullptr;
  decltype(&history) History = nullptr;
  EditLine* Editor = nullptr;
  ::History* Hist = nullptr;
};

std::string HistoryFilePath(const char* xdgDataHome, const char* home) {
  const std::string folder = NotebookDataFolder(xdgDataHome, home);
  return folder.empty() ? folder : folder + "/calc_history";
}

TTerminalInput::TTerminalInput(const std::string& historyPath) : historyPath_(historyPath) {
  auto edit = std::make_unique<TEditLine>();
  // Kept mapped after dlclose: the terminal library it brings keeps its terminal description in
  // its own globals for the rest of the process, and an unmapped one would leave that memory
  // unreachable (a leak report under the leak checker, and nothing a later load could reuse).
  edit->Library = ::dlopen(TALLYBOOK_LIBEDIT_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  bool loaded = edit->Library != nullptr && Resolve(edit->Library, "el_init", edit->Init) &&
                Resolve(edit->Library, "el_end", edit->End) &&
                Resolve(edit->Library, "el_set", edit->Set) &&
                Resolve(edit->Library, "el_gets", edit->Gets) &&
                Resolve(edit->Library, "el_source", edit->Source) &&
                Resolve(edit->Library, "history_init", edit->HistoryInit) &&
                Resolve(edit->Library, "history_end", edit->HistoryEnd) &&
                Resolve(edit->Library, "history", edit->History);
  if (loaded) edit->Editor = edit->Init("tallybook-calc", stdin, stdout, stderr);
  if (edit->Editor == nullptr) {
    Report(std::string("warning: no line editing: ") + TALLYBOOK_LIBEDIT_SONAME +
           " cannot be loaded");
    plain_ = std::make_unique<TLineReader>(STDIN_FILENO, "standard input");
    return;
  }
  HistEvent event;
  edit->Hist = edit->HistoryInit();
  edit->History(edit->Hist, &event, H_SETSIZE, kHistorySize);
  edit->History(edit->Hist, &event, H_SETUNIQUE, 1);
  // The first session finds no file; a missing history is no problem.
  if (!historyPath_.empty()) edit->History(edit->Hist, &event, H_LOAD, historyPath_.c_str());
  edit->Set(edit->Editor, EL_EDITOR, "emacs");
  edit->Set(edit->Editor, EL_SIGNAL, 1);  // the terminal is restored however the program ends
  edit->Set(edit->Editor, EL_PROMPT, &Prompt);
  edit->Set(edit->Editor, EL_HIST, edit->History, edit->Hist);
  edit->Source(edit->Editor, nullptr);  // ~/.editrc, as every libedit program reads it
  edit_ = std::move(edit);
}

TTerminalInput::~TTerminalInput() = default;

bool TTerminalInput::Next(std::string_view& line) {
  if (plain_) {
    (void)WriteAll(STDOUT_FILENO, kPrompt);
    const TWaitingForInput waiting(true);
    if (plain_->Next(line)) return true;
  } else {
    int count = 0;
    const char* text;
    {
      // During el_gets libedit's own handlers take the stop signals: they put the terminal back
      // in its normal mode and raise the signal again for the program's handler.
      const TWaitingForInput waiting(true);
      text = edit_->Gets(edit_->Editor, &count);
    }
    if (text != nullptr && count > 0) {
      line_.assign(text, static_cast<std::size_t>(count));
      if (!line_.empty() && line_.back() == '\n') line_.pop_back();
      if (!line_.empty()) {
        HistEvent event;
        edit_->History(edit_->Hist, &event, H_ENTER, line_.c_str());
        SaveHistory();  // after every line, so that a session ended by a signal keeps it too
      }
      line = line_;
      return true;
    }
  }
  (void)WriteAll(STDOUT_FILENO, "\n");  // Ctrl+D leaves the cursor after the prompt
  return false;
}

bool TTerminalInput::SaveHistory() {
  if (historyPath_.empty()) return false;
  MakeFolders(historyPath_);
  int fd = ::open(historyPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 && ::fchmod(fd, 0600) == 0 ? ::fdopen(fd, "w") : nullptr;
  HistEvent event;
  bool saved = file != nullptr && edit_->History(edit_->Hist, &event, H_SAVE_FP, file) >= 0;
  int error = errno;
  if (file != nullptr) {
    if (std::fclose(file) != 0 && saved) {
      saved = false;
      error = errno;
    }
  } else if (fd >= 0) {
    ::close(fd);
  }
  if (!saved) {
    Report("warning: history not kept in " + EscapeName(historyPath_) + ": " +
           std::strerror(error));
    historyPath_.clear();  // one warning is enough
  }
  return saved;
}

}  // namespace tallybook
