// SPDX-License-Identifier: MIT
// TCalcWorker: jobs calculated in order on the worker's thread, Finished owed only after a Wait
// gave up, a stop at the line that runs, an engine error, and the thread's end mid-job.
#include "app/session/calc_worker.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "engine/errors.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"

using tallybook::TCalcOutcome;
using tallybook::TCalcWorker;
using TLines = std::vector<std::string>;

namespace {

// Runs one worker per test over a calculator that already knows a chain of functions: f2 is quick,
// while f40 keeps a line busy until it is stopped. A test starts a job, waits for it or stops it,
// then takes the outcome and compares its lines, its count of finished lines and its error or stop
// flag. The evaluator is shared with the worker's thread, so tests look into it only after the job
// has ended.
const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ "

// Builds a line as it looks once calculated: question, mark, answer. It also makes input lines
// that carry an outdated answer.
std::string Answered(const std::string& line, const std::string& answer) {
  return line + kMark + answer;
}

// f1(x)=x+1 and fk(x)=f(k-1)(x)+f(k-1)(x): f40(1) makes 2^40 calls, which no test waits for.
TLines DoublingChain() {
  TLines lines = {"f1(x)=x+1"};
  for (int k = 2; k <= 40; ++k) {
    const std::string inner = "f" + std::to_string(k - 1) + "(x)";
    lines.push_back("f" + std::to_string(k) + "(x)=" + inner + "+" + inner);
  }
  return lines;
}

// A bound, not an expected time: a job that hangs fails its test after a minute instead of
// blocking the run.
constexpr std::chrono::milliseconds kForever{60000};

}  // namespace

class TCalcWorkerTest : public QObject {
  Q_OBJECT

 private:
  // Declared in order of dependence: the calculator is built on the evaluator and the worker on
  // the calculator, so each must outlive the one after it.
  std::unique_ptr<tallybook::TEvaluator> evaluator_;
  std::unique_ptr<tallybook::TLineCalculator> calc_;
  std::unique_ptr<TCalcWorker> worker_;

  std::string Value(const char* name) {
    tallybook::Variant value;
    evaluator_->Variables().GetValue(name, value);
    return tallybook::ToText(value);
  }

 private slots:
  void init() {
    evaluator_ = std::make_unique<tallybook::TEvaluator>();
    calc_ = std::make_unique<tallybook::TLineCalculator>(*evaluator_);
    TLines chain = DoublingChain();
    // Defines the chain on the test's own thread, before a worker exists that could use the
    // calculator.
    calc_->CalcLines(chain);
    worker_ = std::make_unique<TCalcWorker>(*calc_);
  }
  void cleanup() {
    // The worker goes first, since its thread may still be using the other two.
    worker_.reset();
    calc_.reset();
    evaluator_.reset();
  }

  void jobCalculatesItsLinesInOrder() {
    QSignalSpy finished(worker_.get(), &TCalcWorker::Finished);
    const TLines lines = {"a=2", "; note", "", Answered("b=a*3", "old"), "f2(a)"};
    worker_->Start(lines);
    QVERIFY(worker_->Wait(kForever));
    QVERIFY(!worker_->Running());
    const TCalcOutcome outcome = worker_->TakeOutcome();
    QCOMPARE(outcome.Before, lines);
    // The old answer after the mark is dropped and a*3 gives 6. With a=2, f2(a) is f1(2)+f1(2) =
    // 3+3 = 6. The note and the empty line come back unchanged.
    QCOMPARE(outcome.Lines, (TLines{Answered("a=2", "2"), "; note", "", Answered("b=a*3", "6"),
                                    Answered("f2(a)", "6")}));
    QCOMPARE(outcome.Done, lines.size());
    QVERIFY(!outcome.Stopped);
    QVERIFY(outcome.Error.empty());
    QCOMPARE(calc_->Results().back(), std::string("[答] 6"));
    // Nobody gave up waiting, so nothing is owed.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
  }

  // A job given as one text calculates the lines SplitAtLineFeeds makes of it, as a job of those
  // lines does, and leaves Before to its owner.
  void textJobCalculatesItsLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("lines") << QByteArray("a=2\n; note\n\nb=a*3\t\xEF\xBC\x9D old\nf2(a)");
    QTest::newRow("one line") << QByteArray("a=2");
    QTest::newRow("no text") << QByteArray();
    QTest::newRow("a break at the end") << QByteArray("a=2\n");
    QTest::newRow("breaks only") << QByteArray("\n\n");
    QTest::newRow("a carriage return is the line's") << QByteArray("a=2\r\nb=3");
  }
  void textJobCalculatesItsLines() {
    QFETCH(QByteArray, text);
    const std::string job = text.toStdString();
    worker_->StartText(std::make_shared<const std::string>(job));
    QVERIFY(worker_->Wait(kForever));
    const TCalcOutcome fromText = worker_->TakeOutcome();
    const TLines lines = tallybook::SplitAtLineFeeds(job);
    // This second job runs on variables the first one left behind. The answers still agree because
    // the rows assign a before reading it.
    worker_->Start(lines);
    QVERIFY(worker_->Wait(kForever));
    const TCalcOutcome fromLines = worker_->TakeOutcome();
    QVERIFY(fromText.Before.empty());
    QCOMPARE(fromText.Lines, fromLines.Lines);
    QCOMPARE(fromText.Done, lines.size());
    QVERIFY(!fromText.Stopped);
  }

  void textJobStopsAtTheLineThatRuns() {
    worker_->StartText(std::make_shared<const std::string>("a=1\nq=f40(1)\nb=2"));
    // A progress of 1 means the first line is done, so the stop below falls into the f40 line.
    QTRY_COMPARE(worker_->Progress(), std::size_t{1});
    worker_->StopAndWait();
    const TCalcOutcome outcome = worker_->TakeOutcome();
    QVERIFY(outcome.Stopped);
    // Done counts finished lines only; the line that was cut is neither counted nor returned.
    QCOMPARE(outcome.Done, std::size_t{1});
    QCOMPARE(outcome.Lines, TLines{Answered("a=1", "1")});
  }

  // Lines of more than a megabyte in all come back whole and in order, also where a stop cut
  // the job.
  void longJobKeepsEveryLine() {
    TLines lines;
    for (int i = 0; i < 100000; ++i) {
      // A line such as x99999=99999*2 has 14 characters; the 100000 lines come to about 1.38
      // million.
      lines.push_back("x" + std::to_string(i) + "=" + std::to_string(i) + "*2");
    }
    lines.push_back("; the end");
    // The expected lines come from a separate evaluator, so they owe nothing to the worker or its
    // variables.
    tallybook::TEvaluator evaluator;
    tallybook::TLineCalculator calc(evaluator);
    TLines expected = lines;
    calc.CalcLines(expected);
    worker_->Start(lines);
    QVERIFY(worker_->Wait(kForever));
    TCalcOutcome outcome = worker_->TakeOutcome();
    QCOMPARE(outcome.Done, lines.size());
    QVERIFY(outcome.Lines == expected);

    const std::size_t stopAt = 70000;
    worker_->SetLineDone([this, stopAt](std::size_t index) {
      if (index + 1 == stopAt) worker_->RequestStop();
    });
    worker_->Start(lines);
    QVERIFY(worker_->Wait(kForever));
    outcome = worker_->TakeOutcome();
    QVERIFY(outcome.Stopped);
    QCOMPARE(outcome.Done, stopAt);
    expected.resize(stopAt);
    QVERIFY(outcome.Lines == expected);
  }

  void stopEndsTheLineThatRuns() {
    QSignalSpy finished(worker_.get(), &TCalcWorker::Finished);
    const TLines lines = {"a=1", Answered("q=f40(1)", "old"), "b=2"};
    worker_->Start(lines);
    // Giving up at once is what makes Finished owed; without this failed Wait the spy below would
    // have nothing to wait for.
    QVERIFY(!worker_->Wait(std::chrono::milliseconds(0)));
    QTRY_COMPARE(worker_->Progress(), std::size_t{1});
    QVERIFY(worker_->Running());
    worker_->RequestStop();
    QVERIFY(finished.wait(30000));
    QVERIFY(!worker_->Running());
    const TCalcOutcome outcome = worker_->TakeOutcome();
    QVERIFY(outcome.Stopped);
    QCOMPARE(outcome.Done, std::size_t{1});
    QCOMPARE(outcome.Lines, TLines{Answered("a=1", "1")});
    QCOMPARE(outcome.Before, lines);
    QCOMPARE(Value("a"), std::string("1"));
    // The cut line must not assign its variable, and the line after it must not run.
    QVERIFY(evaluator_->Variables().Find("q") == nullptr);
    QVERIFY(evaluator_->Variables().Find("b") == nullptr);
    QCOMPARE(calc_->Results().back(), std::string("[答] 1"));
    // The next job starts with the stop cleared.
    worker_->Start({"b=a+1"});
    QVERIFY(worker_->Wait(kForever));
    // The variable a survives the stopped job, so a+1 is 2.
    QCOMPARE(worker_->TakeOutcome().Lines, TLines{Answered("b=a+1", "2")});
    // Still the one signal from the stopped job: the second was waited for to its end.
    QCOMPARE(finished.count(), 1);
  }

  void engineErrorEndsTheJobAtItsLine() {
    {
      // The function g is defined while the protection scope lives, which is why the job's
      // redefinition of it is refused.
      const tallybook::TProtectionScope protection(*evaluator_);
      calc_->CalcLine("g(x)=x");
    }
    worker_->Start({"a=1", "g(x)=2*x", "b=2"});
    QVERIFY(worker_->Wait(kForever));
    const TCalcOutcome outcome = worker_->TakeOutcome();
    QCOMPARE(outcome.Error, std::string("[\"g\" 上書禁止]"));
    QCOMPARE(outcome.Done, std::size_t{1});
    QCOMPARE(outcome.Lines, TLines{Answered("a=1", "1")});
    // An error and a stop are told apart: both cut the job short, but only a request sets Stopped.
    QVERIFY(!outcome.Stopped);
    QVERIFY(evaluator_->Variables().Find("b") == nullptr);
  }

  // A job's remains are freed on the worker's thread, and before the next job's first line.
  void discardedGarbageIsFreedOnTheWorkerBeforeTheNextJob() {
    struct TGarbage {
      std::atomic<std::thread::id>* FreedOn;
      ~TGarbage() { FreedOn->store(std::this_thread::get_id()); }
    };
    // A default thread id stands for "not freed yet"; the destructor replaces it with the id of
    // the thread it runs on.
    std::atomic<std::thread::id> freedOn{};
    std::thread::id freedBeforeLine{};
    // Called when the job's only line is done, so it records whether the garbage was gone by then.
    // The test reads the copy only after Wait.
    worker_->SetLineDone([&](std::size_t) { freedBeforeLine = freedOn.load(); });
    // The pointer is passed as a temporary, so the test keeps no reference that would delay the
    // destructor or run it on its own thread.
    worker_->Discard(std::make_shared<TGarbage>(&freedOn), true);
    worker_->Start({"a=1"});
    QVERIFY(worker_->Wait(kForever));
    QVERIFY(freedBeforeLine != std::thread::id{});
    QVERIFY(freedBeforeLine != std::this_thread::get_id());
    QCOMPARE(worker_->TakeOutcome().Lines, TLines{Answered("a=1", "1")});
  }

  // The ways out of the program: neither may wait for the line to end by itself.
  void stopAndWaitEndsARunningJob() {
    worker_->Start({"q=f40(1)"});
    QVERIFY(!worker_->Wait(std::chrono::milliseconds(0)));
    worker_->StopAndWait();
    QVERIFY(!worker_->Running());
    QVERIFY(worker_->TakeOutcome().Stopped);
  }
  void destroyingTheWorkerEndsARunningJob() {
    worker_->Start({"q=f40(1)"});
    QVERIFY(!worker_->Wait(std::chrono::milliseconds(0)));
    worker_.reset();
    // The destructor has ended the job by now, so the evaluator can be read here, and the cut line
    // has left no q.
    QVERIFY(evaluator_->Variables().Find("q") == nullptr);
    // The evaluator no longer looks at the gone worker's flag.
    QCOMPARE(calc_->CalcLine("2*3"), Answered("2*3", "6"));
  }
};

// No widgets are used, so a QCoreApplication without a display is enough; it still supplies the
// event loop that the signal spies wait in.
QTEST_GUILESS_MAIN(TCalcWorkerTest)
#include "calc_worker_test.moc"
