// SPDX-License-Identifier: MIT
// TTerminalInput on the Windows console: the console's own line editing and session history
// (arrows, F7) read with ReadConsoleW as UTF-16, so any character typed arrives whole.
#include <windows.h>

#include <string>

#include "cli/stop_signal.h"
#include "cli/terminal_input.h"
#include "files/fd_io.h"
#include "files/windows/wide_text.h"

namespace tallybook {

namespace {

constexpr std::wstring_view kPrompt = L"> ";

}  // namespace

struct TTerminalInput::TEditLine {
  HANDLE Input = nullptr;
  HANDLE Output = nullptr;
};

// The console keeps the history of a session itself; no file is written.
std::string HistoryFilePath(const char* /*xdgDataHome*/, const char* /*home*/) {
  return {};
}

TTerminalInput::TTerminalInput(const std::string& historyPath) : historyPath_(historyPath) {
  auto edit = std::make_unique<TEditLine>();
  edit->Input = GetStdHandle(STD_INPUT_HANDLE);
  edit->Output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (edit->Input == INVALID_HANDLE_VALUE || !GetConsoleMode(edit->Input, &mode)) {
    plain_ = std::make_unique<TLineReader>(0, "standard input");
    return;
  }
  SetConsoleMode(edit->Input,
                 mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  edit_ = std::move(edit);
}

TTerminalInput::~TTerminalInput() = default;

bool TTerminalInput::Next(std::string_view& line) {
  if (plain_) {
    (void)WriteAll(1, "> ");
    const TWaitingForInput waiting(true);
    if (plain_->Next(line)) return true;
    (void)WriteAll(1, "\n");
    return false;
  }
  DWORD written = 0;
  WriteConsoleW(edit_->Output, kPrompt.data(), static_cast<DWORD>(kPrompt.size()), &written,
                nullptr);
  std::wstring typed;
  {
    const TWaitingForInput waiting(true);
    wchar_t buffer[1024];
    for (;;) {
      DWORD got = 0;
      if (!ReadConsoleW(edit_->Input, buffer, 1024, &got, nullptr) || got == 0) break;
      typed.append(buffer, got);
      if (typed.back() == L'\n') break;
    }
  }
  // Ctrl+Z at the start of a line ends the input, as everywhere on the console.
  if (typed.empty() || typed.front() == L'\x1A') {
    WriteConsoleW(edit_->Output, L"\r\n", 2, &written, nullptr);
    return false;
  }
  while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
  line_ = Utf8FromWide(typed);
  line = line_;
  return true;
}

bool TTerminalInput::SaveHistory() {
  return false;
}

}  // namespace tallybook
