// SPDX-License-Identifier: MIT
// On Windows the console's events stand for the signals: Ctrl+C for SIGINT, Ctrl+Break, the
// console's closing, logoff and shutdown for SIGTERM. They arrive on a thread of the system's
// and are queued to the event loop; for the last three the handler waits until the window has
// closed and saved, since the process ends when it returns.
#include <windows.h>

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <csignal>

#include "app/session/exit_signal_watcher.h"

namespace tallybook {

namespace {

std::atomic<TExitSignalWatcher*> gWatcher{nullptr};
HANDLE gDone = nullptr;  // set when the watcher goes, that is when the run has ended
// The system ends the process about five seconds after a closing event.
constexpr DWORD kClosingWait = 4500;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  TExitSignalWatcher* watcher = gWatcher.load();
  if (watcher == nullptr) return FALSE;
  const int signalNumber = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  QMetaObject::invokeMethod(
      watcher, [watcher, signalNumber] { emit watcher->Received(signalNumber); },
      Qt::QueuedConnection);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(gDone, kClosingWait);
  }
  return TRUE;
}

}  // namespace

TExitSignalWatcher::TExitSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent) {
  for (int signalNumber : signalNumbers) {
    if (count_ == static_cast<int>(std::size(signalNumbers_))) break;
    signalNumbers_[count_++] = signalNumber;
  }
  TExitSignalWatcher* none = nullptr;
  if (!gWatcher.compare_exchange_strong(none, this)) return;
  gDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

TExitSignalWatcher::~TExitSignalWatcher() {
  TExitSignalWatcher* self = this;
  if (!gWatcher.compare_exchange_strong(self, nullptr)) return;
  SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
  if (gDone != nullptr) SetEvent(gDone);
}

void TExitSignalWatcher::Drain() {}

}  // namespace tallybook
