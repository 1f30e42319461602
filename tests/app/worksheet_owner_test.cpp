// SPDX-License-Identifier: MIT
// The worksheet's owner: the lock, the hand-off to a running owner, and a holder that does not
// answer.
#include "app/worksheet_owner.h"

#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "files/worksheet_lock.h"

using tallybook::TWorksheetOwner;
using TClaim = TWorksheetOwner::TClaim;

// Makes competing claims on one worksheet path and checks the three outcomes: owner, handed off
// and read-only. The first claim takes the lock; a later one finds it held and asks the holder to
// come forward, settling for read-only when nobody answers. The owner answers from this thread's
// event loop, so the second claim runs on another thread.
class TWorksheetOwnerTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all the tests, so each must have released its lock by its end; the destructors of
  // the local objects do that.
  QTemporaryDir dir_;

  QString Sheet() const { return dir_.filePath(QStringLiteral("tallybook.txt")); }

  // A second start's claim, made off this thread so that this one can answer it.
  TClaim ClaimElsewhere() {
    // Atomic because this thread polls it while the other runs. The claim itself is read only
    // after join().
    std::atomic<bool> done{false};
    TClaim claim = TClaim::Owner;
    std::thread second([&] {
      TWorksheetOwner other(Sheet());
      claim = other.Claim();
      done = true;
    });
    // Waiting this way runs the event loop; going straight to join() would leave the owner unable
    // to answer.
    static_cast<void>(QTest::qWaitFor([&] { return done.load(); }, 30000));
    second.join();
    return claim;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // Set before the first claim, since the server's name starts with this folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
  }

  void secondClaimRaisesTheOwner() {
    TWorksheetOwner owner(Sheet());
    QCOMPARE(owner.Claim(), TClaim::Owner);
    QVERIFY(
        QFile::exists(QString::fromStdString(tallybook::WorksheetLockPath(Sheet().toStdString()))));
    // Connected before the second claim, whose request arrives during the wait inside
    // ClaimElsewhere.
    QSignalSpy raised(&owner, &TWorksheetOwner::RaiseRequested);
    QCOMPARE(ClaimElsewhere(), TClaim::HandedOff);
    QCOMPARE(raised.count(), 1);
  }

  void silentHolderMeansReadOnly() {
    tallybook::TWorksheetLock held;  // held by a live process that runs no server
    QCOMPARE(held.Take(Sheet().toStdString()), tallybook::TWorksheetLock::TState::Taken);
    QCOMPARE(ClaimElsewhere(), TClaim::ReadOnly);
  }

  void lockGoesWithItsOwner() {
    {
      TWorksheetOwner owner(Sheet());
      // The end of this block destroys the owner, and only that frees the lock for the next claim.
      QCOMPARE(owner.Claim(), TClaim::Owner);
    }
    TWorksheetOwner next(Sheet());
    QCOMPARE(next.Claim(), TClaim::Owner);
  }

  void serverNameFollowsTheRealFile() {
    const QString link = dir_.filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(Sheet(), link));
    const QString name = TWorksheetOwner::ServerName(Sheet());
    // A start through the link must reach the same owner as one through the file.
    QCOMPARE(TWorksheetOwner::ServerName(link), name);
    QVERIFY(name != TWorksheetOwner::ServerName(dir_.filePath(QStringLiteral("other.txt"))));
    QVERIFY(name.startsWith(dir_.path() + QStringLiteral("/tallybook-%1-").arg(::getuid())));
  }
};

QTEST_GUILESS_MAIN(TWorksheetOwnerTest)
#include "worksheet_owner_test.moc"
