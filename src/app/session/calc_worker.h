// SPDX-License-Identifier: MIT
// TCalcWorker: the window's line calculations on a thread of their own, so that a line running
// for minutes leaves the window free, with a stop that the engine checks as it goes.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/line_calc.h"

class QThread;

namespace tallybook {

// How a job ended: Before holds the job's lines, Lines the first Done of them calculated anew. A
// stop or an error ended the job at line Done, which keeps its text like the lines after it.
struct TCalcOutcome {
  std::vector<std::string> Before;
  std::vector<std::string> Lines;
  std::size_t Done = 0;
  bool Stopped = false;
  std::string Error;  // the engine error that ended the job (a redefinition), or empty
};

// The calculator and its tables belong to the worker's thread while a job runs, and to the
// owner's thread otherwise: the owner touches them only while Running() is false.
class TCalcWorker : public QObject {
  Q_OBJECT

 public:
  explicit TCalcWorker(TLineCalculator& calculator, QObject* parent = nullptr);
  TCalcWorker(const TCalcWorker&) = delete;
  TCalcWorker& operator=(const TCalcWorker&) = delete;
  // Stops a running job and ends the thread.
  ~TCalcWorker() override;

  // Runs after each line a job calculated, on the worker's thread, while the calculator still
  // shows that line; given its index in the job. Set before the first job.
  void SetLineDone(std::function<void(std::size_t index)> lineDone) {
    lineDone_ = std::move(lineDone);
  }
  // Calculates the lines in order, each as CalcLine does, on the worker's thread. Not while
  // Running().
  void Start(std::vector<std::string> lines);
  // The same for the lines of text, split at each "\n" as SplitAtLineFeeds splits them, with
  // Before left empty: the owner splits them for itself meanwhile, not before the job starts.
  void StartText(std::shared_ptr<const std::string> text);
  // True when the job has ended within timeout. False: it goes on, and Finished is emitted once
  // it ends.
  bool Wait(std::chrono::milliseconds timeout);
  // The running job ends at the engine's next check; returns at once.
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  // RequestStop, then waits for the job to end: for the ways out of the program.
  void StopAndWait();
  bool Running() const;
  // The index of the line the running job calculates.
  std::size_t Progress() const { return progress_.load(std::memory_order_relaxed); }
  // The outcome of the job that ended last; taken once.
  TCalcOutcome TakeOutcome();
  // Frees garbage on the worker's thread, before the next job starts, then with release gives
  // the freed memory back (ReleaseFreedMemory): a large job's lines and facts take milliseconds
  // to free, which the window need not wait for.
  void Discard(std::shared_ptr<void> garbage, bool release);

 signals:
  void Finished();

 private:
  void Run();
  // Makes the job just handed over the one to run, under mutex_.
  void Begin();
  template <class TNextLine>
  void Calculate(std::size_t count, TNextLine&& nextLine, TCalcOutcome& outcome);

  TLineCalculator& calculator_;
  std::function<void(std::size_t index)> lineDone_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> progress_{0};
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job, garbage or the end for the thread
  std::condition_variable done_;  // a job ended
  std::vector<std::string> job_;
  std::shared_ptr<const std::string> jobText_;  // the job's text, when it came as one
  TCalcOutcome outcome_;
  std::vector<std::shared_ptr<void>> garbage_;
  bool release_ = false;  // the garbage freed, the memory is given back
  bool hasJob_ = false;
  bool running_ = false;
  bool notify_ = false;  // a Wait gave up: Finished is owed
  bool quit_ = false;
  std::unique_ptr<QThread> thread_;
};

// Gives back to the system the pages that freed memory left wholly unused, which the C library
// would otherwise keep: after the calculation of a large worksheet most of the memory it used
// lies free in the middle of the heap.
void ReleaseFreedMemory();

}  // namespace tallybook
