// SPDX-License-Identifier: MIT
// One long-lived thread waits for jobs; the mutex hands the lines and the outcome across, and
// the stop flag reaches the evaluator, which checks it at every factor and call.
#include "app/session/calc_worker.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QThread>
#include <exception>
#include <utility>

#include "engine/errors.h"

namespace tallybook {

namespace {

// The main thread's usual stack, twice over: the engine bounds its recursion, not its frames,
// and sanitizer builds have larger ones.
constexpr uint kStackBytes = 16u << 20;

// Room for the answer mark and an answer of common length behind each line of a job.
constexpr std::size_t kAnswerReserve = 24;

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

void TCalcWorker::Discard(std::shared_ptr<void> garbage, bool release) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    garbage_.push_back(std::move(garbage));
    release_ = release_ || release;
  }
  wake_.notify_all();
}

void TCalcWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || hasJob_ || !garbage_.empty(); });
    if (quit_) return;
    if (!garbage_.empty()) {
      std::vector<std::shared_ptr<void>> garbage = std::move(garbage_);
      garbage_.clear();
      const bool release = std::exchange(release_, false);
      lock.unlock();
      garbage.clear();
      if (release) ReleaseFreedMemory();
      lock.lock();
      continue;
    }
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
  // The new lines go into one buffer and become strings only once the job ends: made one by one,
  // they would lie between the facts the notes keep of each line, which outlive them, and leave
  // holes that the process never gives back.
  std::string text;
  std::vector<std::size_t> ends;
  std::size_t size = 0;
  for (const std::string& line : outcome.Before) size += line.size() + kAnswerReserve;
  text.reserve(size);
  ends.reserve(outcome.Before.size());
  try {
    for (std::size_t i = 0; i < outcome.Before.size(); ++i) {
      progress_.store(i, std::memory_order_relaxed);
      // Comments and empty lines read no factor: the flag is looked at before each line too.
      if (stop_.load(std::memory_order_relaxed)) throw EStopped();
      const std::string& line = outcome.Before[i];
      text.append(line, 0, calculator_.CalcQuestion(line));
      if (calculator_.LastOutcome() != TLineOutcome::NotCalculated) {
        text.append(kAnswerMark).append(calculator_.LastAnswer());
      }
      ends.push_back(text.size());
      if (lineDone_) lineDone_(i);
      outcome.Done = i + 1;
    }
  } catch (const EStopped&) {
    outcome.Stopped = true;
  } catch (const std::exception& e) {
    outcome.Error = e.what();
  }
  outcome.Lines.reserve(ends.size());
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    outcome.Lines.emplace_back(text, start, end - start);
    start = end;
  }
  return outcome;
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace tallybook
