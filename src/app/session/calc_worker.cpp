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
    : QObject(parent), calculator_(calculator) {
  calculator_.Evaluator().SetStopFlag(&stop_);
  thread_.reset(QThread::create([this] { Run(); }));
  thread_->setObjectName(QStringLiteral("TCalcWorker"));
  thread_->setStackSize(kStackBytes);
  thread_->start();
}

TCalcWorker::~TCalcWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    stop_.store(true, std::memory_order_relaxed);
  }
  wake_.notify_all();
  thread_->wait();
  calculator_.Evaluator().SetStopFlag(nullptr);
}

void TCalcWorker::Start(std::vector<std::string> lines) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(lines);
    outcome_ = {};
    progress_.store(0, std::memory_order_relaxed);
    stop_.store(false, std::memory_order_relaxed);
    hasJob_ = true;
    running_ = true;
    notify_ = false;
  }
  wake_.notify_all();
}

bool TCalcWorker::Wait(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (done_.wait_for(lock, timeout, [this] { return !running_; })) return true;
  notify_ = true;  // under the lock, so the thread cannot have ended unseen in between
  return false;
}

void TCalcWorker::StopAndWait() {
  RequestStop();
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !running_; });
}

bool TCalcWorker::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

TCalcOutcome TCalcWorker::TakeOutcome() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(outcome_);
}

void TCalcWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || hasJob_; });
    if (quit_) return;
    hasJob_ = false;
    std::vector<std::string> lines = std::move(job_);
    lock.unlock();
    TCalcOutcome outcome = Calculate(std::move(lines));
    lock.lock();
    outcome_ = std::move(outcome);
    running_ = false;
    const bool notify = std::exchange(notify_, false);
    done_.notify_all();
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
    progress_.store(i, std::memory_order_relaxed);
    try {
      // Comments and empty lines read no factor: the flag is looked at before each line too.
      if (stop_.load(std::memory_order_relaxed)) throw EStopped();
      outcome.Lines.push_back(calculator_.CalcLine(outcome.Before[i]));
      if (lineDone_) lineDone_(i);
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
