// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP stop the batch calculator: a flag the engine checks at every factor
// and user function call, and an exit at once while the program waits for input.
#pragma once

#include <atomic>
#include <string>

namespace tallybook {

// Installs the handlers. A signal the program was started with ignored (a background job's
// SIGINT, nohup's SIGHUP) stays ignored.
void InstallStopSignals();

// Set by the first stop signal; never cleared.
const std::atomic<bool>& StopFlag();
inline bool StopRequested() {
  return StopFlag().load(std::memory_order_relaxed);
}
// "stopped by SIGINT", after the signal that set the flag.
std::string StopMessage();

// While one lives the program has nothing pending on its output, so a stop signal ends it from
// the handler, with "tallybook-calc: stopped by SIG..." on standard error and status 2: a read
// or an open that may wait for ever cannot hold the stop back. Made when the flag is already set,
// it ends the program at once the same way. With lineBreak, a line break goes to standard output
// first, so that the message starts on a line of its own after a prompt. Nestable.
class TWaitingForInput {
 public:
  explicit TWaitingForInput(bool lineBreak = false);
  ~TWaitingForInput();
  TWaitingForInput(const TWaitingForInput&) = delete;
  TWaitingForInput& operator=(const TWaitingForInput&) = delete;

 private:
  int previousWaiting_;
  int previousLineBreak_;
};

}  // namespace tallybook
