// SPDX-License-Identifier: MIT
// The worksheet's owner: the lock, the hand-off to a running owner, and a holder that does not
// answer.
#include "app/session/worksheet_owner.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "files/worksheet_lock.h"

using tallybook::TWorksheetOwner;
using TClaim = TWorksheetOwner::TClaim;

namespace {

constexpr uid_t kStranger = 65534;  // nobody

// Runs job in a child process under the stranger's user id; its exit status, or -1.
template <typename F>
pid_t AsStranger(F job) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kStranger) != 0 || ::setuid(kStranger) != 0) ::_exit(99);
    ::_exit(job());
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = -1;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        return done == pid || done < 0;
      },
      30000));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un Address(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(),
              std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
  return address;
}

}  // namespace

class TWorksheetOwnerTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Sheet() const { return dir_.filePath(QStringLiteral("tallybook.txt")); }

  // A second start's claim, made off this thread so that this one can answer it; holder
  // receives the holder it names.
  TClaim ClaimElsewhere(qint64* holder = nullptr) {
    std::atomic<bool> done{false};
    TClaim claim = TClaim::Owner;
    std::thread second([&] {
      TWorksheetOwner other(Sheet());
      claim = other.Claim();
      if (holder != nullptr) *holder = other.HolderPid();
      done = true;
    });
    static_cast<void>(QTest::qWaitFor([&] { return done.load(); }, 30000));
    second.join();
    return claim;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
  }

  void secondClaimRaisesTheOwner() {
    TWorksheetOwner owner(Sheet());
    QCOMPARE(owner.Claim(), TClaim::Owner);
    QVERIFY(
        QFile::exists(QString::fromStdString(tallybook::WorksheetLockPath(Sheet().toStdString()))));
    QSignalSpy raised(&owner, &TWorksheetOwner::RaiseRequested);
    QCOMPARE(ClaimElsewhere(), TClaim::HandedOff);
    QCOMPARE(raised.count(), 1);
  }

  void silentHolderMeansReadOnly() {
    tallybook::TWorksheetLock held;  // held by a live process that runs no server
    QCOMPARE(held.Take(Sheet().toStdString()), tallybook::TWorksheetLock::TState::Taken);
    qint64 holder = 0;
    QCOMPARE(ClaimElsewhere(&holder), TClaim::ReadOnly);
    QCOMPARE(holder, qint64(::getpid()));  // the kernel names who holds it
  }

  void lockGoesWithItsOwner() {
    {
      TWorksheetOwner owner(Sheet());
      QCOMPARE(owner.Claim(), TClaim::Owner);
    }
    TWorksheetOwner next(Sheet());
    QCOMPARE(next.Claim(), TClaim::Owner);
  }

  // The owner's socket is its user's alone, whatever the umask.
  void socketIsTheUsersOnly() {
    const mode_t umask = ::umask(0);
    TWorksheetOwner owner(Sheet());
    const TClaim claim = owner.Claim();
    ::umask(umask);
    QCOMPARE(claim, TClaim::Owner);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(TWorksheetOwner::ServerName(Sheet())).constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(st.st_mode & 077, 0u);
  }

  // Another user's process that answers at the socket's name is not the owner: the window is
  // not handed to it, the worksheet opens read-only.
  void strangersServerIsNotTheOwner() {
    if (::getuid() != 0) QSKIP("needs root to run a process as another user");
    TWorksheetOwner owner(Sheet());
    QCOMPARE(owner.Claim(), TClaim::Owner);
    const QString name = TWorksheetOwner::ServerName(Sheet());
    QVERIFY(::chmod(QFile::encodeName(dir_.path()).constData(), 0777) == 0);
    QFile::remove(name);  // the stranger takes the name, the lock stays held here
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(name);
    const pid_t stranger = AsStranger([&] {
      if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::chmod(address.sun_path, 0777) != 0 || ::listen(listener, 8) != 0) {
        return 1;
      }
      for (;;) {  // says yes to every question, until it is killed
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[64];
        if (::read(peer, buffer, sizeof buffer) > 0 && ::write(peer, "ok\n", 3) != 3) return 2;
        ::close(peer);
      }
    });
    ::close(listener);
    QTRY_VERIFY(QFileInfo::exists(name));
    const TClaim claim = ClaimElsewhere();
    ::kill(stranger, SIGKILL);
    WaitFor(stranger);
    QVERIFY(::chmod(QFile::encodeName(dir_.path()).constData(), 0700) == 0);
    QCOMPARE(claim, TClaim::ReadOnly);
  }

  // A stranger who reaches the owner's socket (its mode widened here) cannot raise the window.
  void strangerCannotRaiseTheOwner() {
    if (::getuid() != 0) QSKIP("needs root to run a process as another user");
    TWorksheetOwner owner(Sheet());
    QCOMPARE(owner.Claim(), TClaim::Owner);
    QSignalSpy raised(&owner, &TWorksheetOwner::RaiseRequested);
    const QString name = TWorksheetOwner::ServerName(Sheet());
    QVERIFY(::chmod(QFile::encodeName(dir_.path()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0777) == 0);
    const sockaddr_un address = Address(name);
    const pid_t stranger = AsStranger([&] {
      const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 1;
      }
      if (::write(socket, "raise\n", 6) != 6) return 2;
      char reply[8] = {};
      if (::read(socket, reply, sizeof reply - 1) < 0) return 2;
      return std::strcmp(reply, "ok\n") == 0 ? 3 : 0;
    });
    const int status = WaitFor(stranger);
    QVERIFY(::chmod(QFile::encodeName(dir_.path()).constData(), 0700) == 0);
    QCOMPARE(status, 0);  // connected, asked, and got no yes
    QCOMPARE(raised.count(), 0);
  }

  void serverNameFollowsTheRealFile() {
    const QString link = dir_.filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(Sheet(), link));
    const QString name = TWorksheetOwner::ServerName(Sheet());
    QCOMPARE(TWorksheetOwner::ServerName(link), name);
    QVERIFY(name != TWorksheetOwner::ServerName(dir_.filePath(QStringLiteral("other.txt"))));
    QVERIFY(name.startsWith(dir_.path() + QStringLiteral("/tallybook-%1-").arg(::getuid())));
  }
};

QTEST_GUILESS_MAIN(TWorksheetOwnerTest)
#include "worksheet_owner_test.moc"
