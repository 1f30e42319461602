// SPDX-License-Identifier: MIT
// The stop signals of tallybook-calc. The handler only touches lock-free atomics and
// sig_atomic_t, and ends the program with write and _exit, all async-signal-safe.
#include "cli/stop_signal.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string_view>

#include "cli/diagnostics.h"

namespace tallybook {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kStoppedStatus = 2;

struct TStopSignal {
  int Number;
  const char* Name;
};
constexpr TStopSignal kStopSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

std::atomic<bool> gStop{false};
volatile std::sig_atomic_t gSignal = 0;     // the first stop signal
volatile std::sig_atomic_t gWaiting = 0;    // nothing pending: end at once
volatile std::sig_atomic_t gLineBreak = 0;  // a prompt may hold the cursor

const char* SignalName(int number) {
  for (const TStopSignal& s : kStopSignals) {
    if (s.Number == number) return s.Name;
  }
  return "a signal";
}

void Put(int fd, const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0) return;  // EINTR cannot come: the stop signals are blocked in their handler
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void ExitStopped() {
  if (gLineBreak != 0) Put(STDOUT_FILENO, "\n");
  Put(STDERR_FILENO, kProgram.data());  // kProgram is a literal, so NUL-terminated
  Put(STDERR_FILENO, ": stopped by ");
  Put(STDERR_FILENO, SignalName(gSignal));
  Put(STDERR_FILENO, "\n");
  ::_exit(kStoppedStatus);
}

extern "C" void OnStopSignal(int number) {
  if (gStop.load(std::memory_order_relaxed) && gWaiting == 0) {
    // A second signal while the first one's stop is held up (by output that cannot be written,
    // say) ends the program without waiting further.
    ::_exit(kStoppedStatus);
  }
  if (gSignal == 0) gSignal = number;
  gStop.store(true, std::memory_order_relaxed);
  if (gWaiting != 0) ExitStopped();
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  // Interrupted system calls resume, so no file operation fails with EINTR; the waits that
  // must not hold a stop back end from the handler instead.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const TStopSignal& s : kStopSignals) sigaddset(&action.sa_mask, s.Number);
  for (const TStopSignal& s : kStopSignals) {
    struct sigaction previous {};
    if (::sigaction(s.Number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s.Number, &action, nullptr);
  }
}

const std::atomic<bool>& StopFlag() {
  return gStop;
}

std::string StopMessage() {
  return std::string("stopped by ") + SignalName(gSignal);
}

TWaitingForInput::TWaitingForInput(bool lineBreak)
    : previousWaiting_(gWaiting), previousLineBreak_(gLineBreak) {
  if (lineBreak) gLineBreak = 1;
  gWaiting = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A signal before gWaiting was set only raised the flag.
  if (StopRequested()) ExitStopped();
}

TWaitingForInput::~TWaitingForInput() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gWaiting = previousWaiting_;
  gLineBreak = previousLineBreak_;
}

}  // namespace tallybook
