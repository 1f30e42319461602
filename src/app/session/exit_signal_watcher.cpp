// SPDX-License-Identifier: MIT
// A self-pipe: the signal handler only writes the signal number; the event loop reads it.
#include "app/session/exit_signal_watcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tallybook {

namespace {

int gPipe[2] = {-1, -1};

extern "C" void OnExitSignal(int signalNumber) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TExitSignalWatcher::TExitSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent) {
  if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  for (int signalNumber : signalNumbers) {
    if (count_ == static_cast<int>(std::size(signalNumbers_))) break;
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signalNumber, &action, nullptr) == 0) signalNumbers_[count_++] = signalNumber;
  }
}

TExitSignalWatcher::~TExitSignalWatcher() {
  for (int i = 0; i < count_; ++i) ::signal(signalNumbers_[i], SIG_DFL);
  if (notifier_ != nullptr) {
    delete notifier_;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
  }
}

void TExitSignalWatcher::Drain() {
  unsigned char byte = 0;
  while (::read(gPipe[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace tallybook
