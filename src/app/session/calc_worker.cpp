// SPDX-License-Identifier: MIT
// One long-lived thread waits for jobs; the mutex hands the lines and the outcome across, and
// the stop flag reaches the evaluator, which checks it at every factor and call.
#include "app/session/calc_worker.h"

#include <QThread>
#include <exception>
#include <utility>

#include "engine/errors.h"

namespace tallybook {

namespace {

// The main thread's usual stack, twice over: the engine bounds its recursion, not its frames,
// and sanitizer builds have larger ones.
constexpr uint kStackBytes = 16u << 20;

}  // namespace

TCalcWorker::TCalcWorker(TLineCalculator& calculator, QObject* parent)
    : QObject(parent), FCalculator(calculator) {
  FCalculator.Evaluator().SetStopFlag(&FStop);
  FThread.reset(QThread::create([this] { Run(); }));
  FThread->setObjectName(QStringLiteral("TCalcWorker"));
  FThread->setStackSize(kStackBytes);
  FThread->start();
}

TCalcWorker::~TCalcWorker() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FQuit = true;
    FStop.store(true, std::memory_order_relaxed);
  }
  FWake.notify_all();
  FThread->wait();
  FCalculator.Evaluator().SetStopFlag(nullptr);
}

void TCalcWorker::Start(std::vector<std::string> lines) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FJob = std::move(lines);
    FOutcome = {};
    FProgress.store(0, std::memory_order_relaxed);
    FStop.store(false, std::memory_order_relaxed);
    FHasJob = true;
    FRunning = true;
    FNotify = false;
  }
  FWake.notify_all();
}

bool TCalcWorker::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(FMutex);
  if (FDone.wait_for(lock, timeout, [this] { return !FRunning; })) return true;
  FNotify = true;  // under the lock, so the thread cannot have ended unseen in between
  return false;
}

void TCalcWorker::StopAndWait() {
  RequestStop();
  std::unique_lock<std::mutex> lock(FMutex);
  FDone.wait(lock, [this] { return !FRunning; });
}

bool TCalcWorker::Running() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FRunning;
}

TCalcOutcome TCalcWorker::TakeOutcome() {
  std::lock_guard<std::mutex> lock(FMutex);
  return std::move(FOutcome);
}

void TCalcWorker::Run() {
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FQuit || FHasJob; });
    if (FQuit) return;
    FHasJob = false;
    std::vector<std::string> lines = std::move(FJob);
    lock.unlock();
    TCalcOutcome outcome = Calculate(std::move(lines));
    lock.lock();
    FOutcome = std::move(outcome);
    FRunning = false;
    const bool notify = std::exchange(FNotify, false);
    FDone.notify_all();
    if (notify) {
      lock.unlock();
      emit Finished();
      lock.lock();
    }
  }
}

TCalcOutcome TCalcWorker::Calculate(std::vector<std::string> lines) {
  TCalcOutcome outcome;
  outcome.Before = std::move(lines);
  outcome.Lines.reserve(outcome.Before.size());
  for (std::size_t i = 0; i < outcome.Before.size(); ++i) {
    FProgress.store(i, std::memory_order_relaxed);
    try {
      // Comments and empty lines read no factor: the flag is looked at before each line too.
      if (FStop.load(std::memory_order_relaxed)) throw EStopped();
      outcome.Lines.push_back(FCalculator.CalcLine(outcome.Before[i]));
      if (FLineDone) FLineDone(i);
    } catch (const EStopped&) {
      outcome.Stopped = true;
      return outcome;
    } catch (const std::exception& e) {
      outcome.Error = e.what();
      return outcome;
    }
    outcome.Done = i + 1;
  }
  return outcome;
}

}  // namespace tallybook
