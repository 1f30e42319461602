// SPDX-License-Identifier: MIT
// Exit signals arrive on the event loop as one Received per signal.
#include "app/session/exit_signal_watcher.h"

#include <signal.h>

#include <QSignalSpy>
#include <QTest>

class TExitSignalWatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void signalsArriveOnTheLoop_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
  }
  void signalsArriveOnTheLoop() {
    QFETCH(int, signalNumber);
    tallybook::TExitSignalWatcher watcher({SIGTERM, SIGHUP, SIGINT});
    QSignalSpy spy(&watcher, &tallybook::TExitSignalWatcher::Received);
    QCOMPARE(::raise(signalNumber), 0);  // the process lives on: the handler only writes a byte
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
  }
};

QTEST_GUILESS_MAIN(TExitSignalWatcherTest)
#include "exit_signal_watcher_test.moc"
