// SPDX-License-Identifier: MIT
// One long-lived thread waits for jobs; the mutex hands the lines and the outcome across, and
// the stop flag reaches the evaluator, which checks it at every factor and call.
#include "app/session/calc_worker.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QThread>
#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "engine/errors.h"

namespace tallybook {

namespace {

// The main thread's usual stack, twice over: the engine bounds its recursion, not its frames,
// and sanitizer builds have larger ones.
constexpr uint kStackBytes = 16u << 20;

// A job's new lines are gathered in buffers of this size, and room for one more answer.
constexpr std::size_t kBufferBytes = 1u << 20;
constexpr std::size_t kAnswerReserve = 64;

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
    Begin();
  }
  wake_.notify_all();
}

void TCalcWorker::StartText(std::shared_ptr<const std::string> text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobText_ = std::move(text);
    Begin();
  }
  wake_.notify_all();
}

void TCalcWorker::Begin() {
  outcome_ = {};
  progress_.store(0, std::memory_order_relaxed);
  stop_.store(false, std::memory_order_relaxed);
  hasJob_ = true;
  running_ = true;
  notify_ = false;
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
    TCalcOutcome outcome;
    if (std::shared_ptr<const std::string> text = std::move(jobText_)) {
      lock.unlock();
      const std::string_view all(*text);
      std::size_t from = 0;
      const auto nextLine = [&all, &from] {
        const std::size_t nl = std::min(all.find('\n', from), all.size());
        const std::string_view line = all.substr(from, nl - from);
        from = nl + 1;
        return line;
      };
      Calculate(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1, nextLine,
                outcome);
    } else {
      outcome.Before = std::move(job_);
      lock.unlock();
      std::size_t next = 0;
      const std::vector<std::string>& lines = outcome.Before;
      Calculate(
          lines.size(), [&lines, &next]() -> std::string_view { return lines[next++]; }, outcome);
    }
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

template <class TNextLine>
void TCalcWorker::Calculate(std::size_t count, TNextLine&& nextLine, TCalcOutcome& outcome) {
  // The new lines are written into buffers of about a megabyte and made strings once the job
  // ends, each buffer freed as soon as its lines are made: a string per line as it is calculated
  // costs more time, and leaves more of the heap in scattered holes once the job is freed.
  std::vector<std::string> buffers;
  std::vector<std::size_t> firstLines;  // of each buffer
  std::vector<std::size_t> ends;        // where each line ends in its buffer
  ends.reserve(count);
  try {
    for (std::size_t i = 0; i < count; ++i) {
      progress_.store(i, std::memory_order_relaxed);
      // Comments and empty lines read no factor: the flag is looked at before each line too.
      if (stop_.load(std::memory_order_relaxed)) throw EStopped();
      if (buffers.empty() || buffers.back().size() >= kBufferBytes) {
        buffers.emplace_back().reserve(kBufferBytes + kAnswerReserve);
        firstLines.push_back(i);
      }
      std::string& text = buffers.back();
      const std::string_view line = nextLine();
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
  for (std::size_t b = 0, line = 0; b < buffers.size(); ++b) {
    const std::size_t last = b + 1 < buffers.size() ? firstLines[b + 1] : ends.size();
    for (std::size_t start = 0; line < last; start = ends[line++]) {
      outcome.Lines.emplace_back(buffers[b], start, ends[line] - start);
    }
    std::string().swap(buffers[b]);
  }
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace tallybook
