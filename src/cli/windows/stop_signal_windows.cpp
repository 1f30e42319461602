// SPDX-License-Identifier: MIT
// The stops of tallybook-calc on Windows: Ctrl+C, Ctrl+Break and the console's closing come
// through SetConsoleCtrlHandler, on a thread of their own; they set the flag, or end the
// program at once while it waits for input.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "cli/diagnostics.h"
#include "cli/stop_signal.h"

namespace tallybook {
namespace {

constexpr int kStoppedStatus = 2;

std::atomic<bool> gStop{false};
std::atomic<DWORD> gEvent{0};
std::atomic<int> gWaiting{0};    // nothing pending: end at once
std::atomic<int> gLineBreak{0};  // a prompt may hold the cursor
constexpr DWORD kNoEvent = 0xFFFFFFFF;

const char* EventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console's closing";
    case CTRL_LOGOFF_EVENT:
      return "logoff";
    case CTRL_SHUTDOWN_EVENT:
      return "shutdown";
    default:
      return "a signal";
  }
}

void Put(DWORD handle, const char* text) {
  HANDLE out = GetStdHandle(handle);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    WriteFile(out, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  }
}

[[noreturn]] void ExitStopped() {
  if (gLineBreak.load() != 0) Put(STD_OUTPUT_HANDLE, "\n");
  Put(STD_ERROR_HANDLE, kProgram.data());  // kProgram is a literal, so NUL-terminated
  Put(STD_ERROR_HANDLE, ": stopped by ");
  Put(STD_ERROR_HANDLE, EventName(gEvent.load()));
  Put(STD_ERROR_HANDLE, "\n");
  ExitProcess(kStoppedStatus);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (gStop.load() && gWaiting.load() == 0) {
    // A second stop while the first one's is held up ends the program without waiting further.
    ExitProcess(kStoppedStatus);
  }
  DWORD none = kNoEvent;
  gEvent.compare_exchange_strong(none, event);
  gStop.store(true);
  if (gWaiting.load() != 0) ExitStopped();
  return TRUE;
}

}  // namespace

void InstallStopSignals() {
  gEvent.store(kNoEvent);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

const std::atomic<bool>& StopFlag() {
  return gStop;
}

std::string StopMessage() {
  return std::string("stopped by ") + EventName(gEvent.load());
}

TWaitingForInput::TWaitingForInput(bool lineBreak)
    : previousWaiting_(gWaiting.load()), previousLineBreak_(gLineBreak.load()) {
  if (lineBreak) gLineBreak.store(1);
  gWaiting.store(1);
  // A stop before gWaiting was set only raised the flag.
  if (StopRequested()) ExitStopped();
}

TWaitingForInput::~TWaitingForInput() {
  gWaiting.store(previousWaiting_);
  gLineBreak.store(previousLineBreak_);
}

}  // namespace tallybook
