// SPDX-License-Identifier: MIT
// End-to-end runs of the built notebook: exit signals, typing saved on every way out (autosave
// then SIGKILL, continuous typing then SIGKILL, a signal, the display killed), another program's
// change never overwritten, the fall-back places of a text nothing else takes, one owner per
// worksheet, where the worksheet lives, the command line and its worksheets, and the order of a
// save's calls as the preloaded shim sees them.
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "files/worksheet_lock.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 1000;

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Whether the process has its own handler for the signal, from the SigCgt mask in /proc.
bool CatchesSignal(qint64 pid, int signalNumber) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
    return (mask >> (signalNumber - 1) & 1U) != 0;
  }
  return false;
}

// Past start-up: the exit signals are caught once the worksheet is owned and the window made.
bool WaitUntilRunning(QProcess& process) {
  // Until exec the child is a copy of this test, whose handlers /proc shows too.
  return process.waitForStarted(20000) &&
         QTest::qWaitFor(
             [&] {
               for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
                 if (!CatchesSignal(process.processId(), signalNumber)) {
                   return false;
                 }
               }
               return true;
             },
             20000);
}

// The process holding a flock on the file, as /proc/locks names it ("1: FLOCK  ADVISORY  WRITE
// 1234 fe:00:5678 0 EOF"), or 0.
qint64 LockHolder(const QString& path) {
  struct stat st;
  QFile locks(QStringLiteral("/proc/locks"));
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !locks.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QString file = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(st.st_ino);
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QStringList fields =
        QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() > 5 && fields[1] == QStringLiteral("FLOCK") && fields[5] == file) {
      return fields[4].toLongLong();
    }
  }
  return 0;
}

// The CPU time the process has used so far, all its threads together, from /proc.
double CpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  // After the command's name in parentheses: state is field 3, utime and stime fields 14 and 15.
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  return (fields[11].toDouble() + fields[12].toDouble()) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool Signal(const QProcess& process, int signalNumber) {
  return ::kill(static_cast<pid_t>(process.processId()), signalNumber) == 0;
}

// A folder with a copy of the notebook, so its worksheet lies beside it (a portable copy once
// the worksheet exists), and with its own data and runtime folders.
struct TPlace {
  QTemporaryDir Dir;
  QString Exe = Dir.filePath(QStringLiteral("tallybook"));
  QString Sheet = Dir.filePath(QStringLiteral("tallybook.txt"));

  bool Prepare() {
    const QString run = Dir.filePath(QStringLiteral("run"));
    return Dir.isValid() && QFile::copy(QStringLiteral(TALLYBOOK_EXE), Exe) && QDir().mkpath(run) &&
           QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QProcessEnvironment Environment(const QString& display = QString()) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
      environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      environment.insert(QStringLiteral("DISPLAY"), display);
    }
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir.filePath(QStringLiteral("run")));
    return environment;
  }
  void Start(QProcess& process, const QProcessEnvironment& environment,
             const QStringList& prefix = {}, const QStringList& arguments = {}) const {
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (prefix.isEmpty()) {
      process.start(Exe, arguments);
    } else {
      process.start(prefix.first(), prefix.mid(1) + QStringList{Exe} + arguments);
    }
  }
  // A folder of its own to start in, so relative FILEs land there.
  QString Work() const { return Dir.filePath(QStringLiteral("work")); }
  void StartIn(QProcess& process, const QProcessEnvironment& environment,
               const QStringList& arguments) const {
    QDir().mkpath(Work());
    process.setWorkingDirectory(Work());
    Start(process, environment, {}, arguments);
  }
  QString DefaultSheet() const {
    return Dir.filePath(QStringLiteral("data/tallybook/tallybook.txt"));
  }
};

// An X server of the test's own, on a display number it picks itself.
class TXvfb {
 public:
  bool Start() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
      return false;
    }
    process_.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray out;
    while (!out.contains('\n') && process_.waitForReadyRead(20000)) {
      out += process_.readAllStandardOutput();
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    return out.contains('\n');
  }
  void Kill() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(20000);
  }
  ~TXvfb() {
    if (process_.state() != QProcess::NotRunning) Kill();
  }
  const QString& Display() const { return display_; }

  QString Xdotool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }
  // The process's visible window, once it is mapped.
  QString WindowOf(const QProcess& process) const {
    return Xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(process.processId())})
        .section(u'\n', 0, 0);
  }
  // Types into the window's editor, which has the focus at start.
  void Type(const QString& window, const QString& text) const {
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("150"),
             QStringLiteral("150")});
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
  }

 private:
  QProcess process_;
  QString display_;
};

}  // namespace

class TTallybookTest : public QObject {
  Q_OBJECT

 private slots:
  void exitSignalSavesTheWorksheet_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("definitions");
    const QByteArray none;
    // Defining g twice stops start-up with the error box, which nobody answers here.
    const QByteArray twice("g(x)=x\ng(x)=x+1\n");
    QTest::newRow("SIGTERM") << SIGTERM << none;
    QTest::newRow("SIGHUP") << SIGHUP << none;
    QTest::newRow("SIGINT") << SIGINT << none;
    QTest::newRow("SIGTERM at the start-up box") << SIGTERM << twice;
    QTest::newRow("SIGHUP at the start-up box") << SIGHUP << twice;
  }
  // A worksheet that did not exist is created by the exit save, however the run ended.
  void exitSignalSavesTheWorksheet() {
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, definitions);
    TPlace place;
    QVERIFY(place.Prepare());
    // The predefinitions make the copy portable, so the worksheet goes beside it.
    QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("tallybook.def")),
                       definitions.isEmpty() ? QByteArray("k=1") : definitions));
    QProcess process;
    place.Start(process, place.Environment());
    QVERIFY(WaitUntilRunning(process));
    QVERIFY(Signal(process, signalNumber));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray(""));
  }

  // Mixed breaks would be written back as CR LF: an unedited worksheet is not written at all.
  void unchangedWorksheetIsLeftByteForByte() {
    TPlace place;
    QVERIFY(place.Prepare());
    const QByteArray bytes("a=1\nb=2\r\nc \xED\x40");  // 0xED40 would come back as 0xFA5C
    QVERIFY(WriteBytes(place.Sheet, bytes));
    QProcess process;
    place.Start(process, place.Environment());
    QVERIFY(WaitUntilRunning(process));
    QVERIFY(Signal(process, SIGTERM));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadBytes(place.Sheet), bytes);
  }

  void typingIsSavedOnEveryWayOut_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("SIGKILL after the autosave") << "kill";
    QTest::newRow("SIGTERM") << "term";
    QTest::newRow("SIGHUP") << "hup";
    QTest::newRow("SIGINT") << "int";
    QTest::newRow("display killed") << "display";
    QTest::newRow("display killed, run by nobody on another user's worksheet") << "nobody";
  }
  void typingIsSavedOnEveryWayOut() {
    QFETCH(QString, ending);
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1"));
    QProcessEnvironment environment = place.Environment(xvfb.Display());
    QStringList prefix;
    const bool nobody = ending == "nobody";
    if (nobody) {
      if (::geteuid() != 0) QSKIP("needs root to run as nobody");
      // A shared folder: the worksheet is another user's, writable by everyone.
      const QByteArray folder = QFile::encodeName(place.Dir.path());
      const QByteArray run = QFile::encodeName(place.Dir.filePath(QStringLiteral("run")));
      QCOMPARE(::chmod(folder.constData(), 0777), 0);
      QCOMPARE(::chown(run.constData(), kNobody, kNobody), 0);
      QCOMPARE(::chown(QFile::encodeName(place.Sheet).constData(), kOtherUser, kOtherUser), 0);
      QCOMPARE(::chmod(QFile::encodeName(place.Sheet).constData(), 0666), 0);
      environment.insert(QStringLiteral("HOME"), place.Dir.path());
      prefix = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                           QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    }
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(place.Sheet).constData(), &before), 0);
    QProcess process;
    place.Start(process, environment, prefix);
    QVERIFY(WaitUntilRunning(process));
    const QString window = xvfb.WindowOf(process);
    QVERIFY(!window.isEmpty());
    xvfb.Type(window, QStringLiteral("x=2;"));
    const QByteArray typed("x=2;a=1");
    if (ending == "kill") {
      QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(place.Sheet), typed, 20000);
      QVERIFY(Signal(process, SIGKILL));
      QVERIFY(process.waitForFinished(20000));
      QCOMPARE(ReadBytes(place.Sheet), typed);
      return;
    }
    // The keys reach the editor well within this, the autosave comes only after two seconds.
    QTest::qWait(500);
    QVERIFY2(ReadBytes(place.Sheet) == "a=1", "the autosave came first; nothing else was tried");
    if (ending == "display" || nobody) {
      xvfb.Kill();
      QVERIFY(process.waitForFinished(20000));
      QCOMPARE(process.exitCode(), 1);  // the toolkit's exit(1)
    } else {
      const int signalNumber = ending == "term" ? SIGTERM : ending == "hup" ? SIGHUP : SIGINT;
      QVERIFY(Signal(process, signalNumber));
      QVERIFY(process.waitForFinished(20000));
      QCOMPARE(process.exitCode(), 0);
    }
    QCOMPARE(ReadBytes(place.Sheet), typed);
    if (nobody) {
      struct stat after {};
      QCOMPARE(::stat(QFile::encodeName(place.Sheet).constData(), &after), 0);
      QCOMPARE(after.st_uid, kOtherUser);
      QCOMPARE(after.st_gid, kOtherUser);
      QCOMPARE(after.st_ino, before.st_ino);  // written in place: nobody cannot give it away
    }
  }

  // 120 keys over some 12 seconds, then SIGKILL a second later: every key but those of the last
  // autosave's two seconds is on disk.
  void continuousTypingSurvivesSIGKILL() {
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1"));
    QProcess process;
    place.Start(process, place.Environment(xvfb.Display()));
    QVERIFY(WaitUntilRunning(process));
    const QString window = xvfb.WindowOf(process);
    QVERIFY(!window.isEmpty());
    QByteArray typed;
    for (int k = 0; k < 12; ++k) typed += "1234567890";
    xvfb.Type(window, QString());
    xvfb.Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("200"),
                  QString::fromLatin1(typed)});
    QTest::qWait(1000);
    QVERIFY(Signal(process, SIGKILL));
    QVERIFY(process.waitForFinished(20000));
    const QByteArray saved = ReadBytes(place.Sheet);
    QVERIFY2(saved.endsWith("a=1"), saved.constData());
    const QByteArray keys = saved.chopped(3);
    QVERIFY2(typed.startsWith(keys), saved.constData());
    // Two seconds are 20 keys; a restarted timer would have kept all 120 back.
    QVERIFY2(keys.size() >= 60, saved.constData());
  }

  // Saved, then another program appends, then one key: the appended line stays, the window's
  // text goes to a recovery copy, and the exit keeps it so too.
  void externalAppendThenAKeyOverwritesNothing() {
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1"));
    QProcess process;
    place.Start(process, place.Environment(xvfb.Display()));
    QVERIFY(WaitUntilRunning(process));
    const QString window = xvfb.WindowOf(process);
    QVERIFY(!window.isEmpty());
    xvfb.Type(window, QStringLiteral("x=2;"));
    QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(place.Sheet), QByteArray("x=2;a=1"), 20000);
    QFile sheet(place.Sheet);
    QVERIFY(sheet.open(QIODevice::Append));
    QCOMPARE(sheet.write("\nEXT"), 4);
    sheet.close();
    xvfb.Xdotool({QStringLiteral("type"), QStringLiteral("y")});
    const QDir recovery(place.Dir.filePath(QStringLiteral("data/tallybook")));
    const QStringList pattern{QStringLiteral("tallybook-recovery-*.txt")};
    QTRY_COMPARE_WITH_TIMEOUT(recovery.entryList(pattern, QDir::Files).size(), 1, 20000);
    // The question is open; each signal closes it undecided, as the box's own Esc would.
    QVERIFY(Signal(process, SIGTERM));
    for (int attempt = 0; attempt < 40 && !process.waitForFinished(500); ++attempt) {
      Signal(process, SIGTERM);
    }
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray("x=2;a=1\nEXT"));
    const QStringList copies = recovery.entryList(pattern, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(ReadBytes(recovery.filePath(copies[0])), QByteArray("\xEF\xBB\xBFx=2;ya=1"));
  }

  void calculationAfterLoadingWritesNothingOnTheWayOut_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("SIGTERM") << "term";
    QTest::newRow("display killed") << "display";
  }
  // The calculation after loading reaches a line of 2^40 calls: however the run ends then, the
  // worksheet keeps its bytes.
  void calculationAfterLoadingWritesNothingOnTheWayOut() {
    QFETCH(QString, ending);
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QByteArray chain = "f1(x)=x+1\n";
    for (int k = 2; k <= 40; ++k) {
      const QByteArray inner = "f" + QByteArray::number(k - 1) + "(x)";
      chain += "f" + QByteArray::number(k) + "(x)=" + inner + "+" + inner + "\n";
    }
    QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("tallybook.def")), chain));
    QVERIFY(WriteBytes(place.Sheet, "a=1\nf40(2)"));
    QProcess process;
    place.Start(process, place.Environment(xvfb.Display()));
    QVERIFY(WaitUntilRunning(process));
    QVERIFY(!xvfb.WindowOf(process).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(CpuSeconds(process.processId()) > 1.0, 60000);
    if (ending == "display") {
      xvfb.Kill();
    } else {
      QVERIFY(Signal(process, SIGTERM));
    }
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), ending == "display" ? 1 : 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray("a=1\nf40(2)"));
  }

  void bothFoldersUnwritableThenSIGTERM_data() {
    QTest::addColumn<bool>("runtimeWritable");
    QTest::newRow("copy in the runtime folder") << true;
    QTest::newRow("text on standard error") << false;
  }
  // Neither the worksheet's folder nor the data folder takes anything: the text goes to the
  // first folder of the fall-back chain that does, or to standard error, and the status is 1.
  void bothFoldersUnwritableThenSIGTERM() {
    QFETCH(bool, runtimeWritable);
    if (::geteuid() != 0) QSKIP("needs root to run as nobody");
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    const QString sheets = place.Dir.filePath(QStringLiteral("sheets"));
    const QString sheet = sheets + QStringLiteral("/s.txt");
    const QString run = place.Dir.filePath(QStringLiteral("run"));
    for (const char* folder : {"sheets", "data", "tmp", "home", "config"}) {
      QVERIFY(QDir().mkpath(place.Dir.filePath(QString::fromLatin1(folder))));
    }
    QVERIFY(WriteBytes(sheet, "a=1"));
    // Root's, and only readable for nobody.
    for (const QString& path : {place.Dir.path(), sheets, place.Dir.filePath("data"),
                                place.Dir.filePath("tmp"), place.Dir.filePath("home"), run}) {
      QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    }
    if (runtimeWritable) {
      QCOMPARE(::chown(QFile::encodeName(run).constData(), kNobody, kNobody), 0);
      QCOMPARE(::chmod(QFile::encodeName(run).constData(), 0700), 0);
    }
    QProcessEnvironment environment = place.Environment(xvfb.Display());
    environment.insert(QStringLiteral("TMPDIR"), place.Dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("HOME"), place.Dir.filePath(QStringLiteral("home")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), place.Exe, sheet});
    QVERIFY(WaitUntilRunning(process));
    const QString window = xvfb.WindowOf(process);
    QVERIFY(!window.isEmpty());
    xvfb.Type(window, QStringLiteral("x=2;"));
    // Each signal also closes the box that tells of the failure, as OK would.
    QVERIFY(Signal(process, SIGTERM));
    for (int attempt = 0; attempt < 40 && !process.waitForFinished(500); ++attempt) {
      Signal(process, SIGTERM);
    }
    QCOMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(ReadBytes(sheet), QByteArray("a=1"));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    const QStringList copies =
        QDir(run).entryList({QStringLiteral("tallybook-recovery-*.txt")}, QDir::Files);
    if (runtimeWritable) {
      QCOMPARE(copies.size(), 1);
      const QString copy = QDir(run).filePath(copies[0]);
      QCOMPARE(ReadBytes(copy), QByteArray("\xEF\xBB\xBFx=2;a=1"));
      QCOMPARE(QFile::permissions(copy) & 0x7777,
               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
      QVERIFY2(errors.contains(QStringLiteral("the text is in ") + copy), qPrintable(errors));
    } else {
      QVERIFY(copies.isEmpty());
      QVERIFY2(errors.contains(QStringLiteral("----- tallybook: begin of the text -----\n"
                                              "x=2;a=1\n"
                                              "----- tallybook: end of the text -----\n")),
               qPrintable(errors));
    }
  }

  void longCalculationEndsOnEveryWayOut_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("SIGTERM") << "term";
    QTest::newRow("SIGHUP") << "hup";
    QTest::newRow("SIGINT") << "int";
    QTest::newRow("display killed") << "display";
  }
  // Alt+Enter reaches a line of 2^40 calls: a signal or the display's end stops it as Esc would,
  // the line done keeping its answer, and saves.
  void longCalculationEndsOnEveryWayOut() {
    QFETCH(QString, ending);
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QByteArray chain = "f1(x)=x+1\n";
    for (int k = 2; k <= 40; ++k) {
      const QByteArray inner = "f" + QByteArray::number(k - 1) + "(x)";
      chain += "f" + QByteArray::number(k) + "(x)=" + inner + "+" + inner + "\n";
    }
    QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("tallybook.def")), chain));
    QVERIFY(WriteBytes(place.Sheet, "a=1\nf40(2)"));
    // The classic start: no calculation runs before the Alt+Enter typed.
    QVERIFY(QDir().mkpath(place.Dir.filePath(QStringLiteral("config/tallybook"))));
    QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("config/tallybook/tallybook.conf")),
                       "[Preferences]\nCalculateAtStart=0\n"));
    QProcess process;
    place.Start(process, place.Environment(xvfb.Display()));
    QVERIFY(WaitUntilRunning(process));
    const QString window = xvfb.WindowOf(process);
    QVERIFY(!window.isEmpty());
    xvfb.Type(window, QStringLiteral("x=2;"));
    const double idle = CpuSeconds(process.processId());
    xvfb.Xdotool({QStringLiteral("key"), QStringLiteral("alt+Return")});
    // Calculating: an idle window would use next to no CPU time.
    QTRY_VERIFY_WITH_TIMEOUT(CpuSeconds(process.processId()) > idle + 1.0, 60000);
    if (ending == "display") {
      xvfb.Kill();
    } else {
      QVERIFY(Signal(process, ending == "term" ? SIGTERM : ending == "hup" ? SIGHUP : SIGINT));
    }
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), ending == "display" ? 1 : 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray("x=2;a=1\t\x81\x81 2\nf40(2)"));
  }

  void secondStartRaisesTheOwnerAndEnds() {
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1\nb=2\r\n"));
    QProcess owner;
    place.Start(owner, place.Environment());
    QVERIFY(WaitUntilRunning(owner));
    QProcess second;
    place.Start(second, place.Environment());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(owner.state(), QProcess::Running);
    QVERIFY(Signal(owner, SIGTERM));
    QVERIFY(owner.waitForFinished(20000));
    QCOMPARE(owner.exitCode(), 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray("a=1\nb=2\r\n"));
    QVERIFY(!QFile::exists(place.Dir.filePath(QStringLiteral(".tallybook.txt.lock"))));
  }

  void unreachableOwnerLeavesASecondWindowReadOnly() {
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1"));
    QProcess owner;
    place.Start(owner, place.Environment());
    QVERIFY(WaitUntilRunning(owner));
    QVERIFY(Signal(owner, SIGSTOP));  // hung: it holds the lock but answers nothing
    QProcess second;
    const QString errors = place.Dir.filePath(QStringLiteral("second.err"));
    // Through exec, so that the shell's pid is the notebook's.
    place.Start(second, place.Environment(xvfb.Display()),
                {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" 2>'%1'").arg(errors)});
    QVERIFY(WaitUntilRunning(second));
    const QString window = xvfb.WindowOf(second);
    QVERIFY(xvfb.Xdotool({QStringLiteral("getwindowname"), window})
                .endsWith(QStringLiteral(" [読み取り専用]")));
    // It said why: the owner's process, which did not answer.
    QVERIFY(
        QString::fromUtf8(ReadBytes(errors))
            .contains(QStringLiteral("is locked by process %1 (tallybook), which does not answer")
                          .arg(owner.processId())));
    xvfb.Type(window, QStringLiteral("lost=1"));
    QVERIFY(Signal(second, SIGTERM));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(ReadBytes(place.Sheet), QByteArray("a=1"));
    QVERIFY(Signal(owner, SIGCONT));
    QVERIFY(Signal(owner, SIGTERM));
    QVERIFY(owner.waitForFinished(20000));
    QCOMPARE(owner.exitCode(), 0);
  }

  void lockOfAGoneProcessIsTakenOver() {
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Sheet, "a=1"));
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted(20000));
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished(20000));
    const QString lock = place.Dir.filePath(QStringLiteral(".tallybook.txt.lock"));
    // QLockFile's format: pid, application name, host name.
    QVERIFY(WriteBytes(lock, QStringLiteral("%1\ntallybook\n%2\n")
                                 .arg(gonePid)
                                 .arg(QSysInfo::machineHostName())
                                 .toUtf8()));
    QProcess process;
    place.Start(process, place.Environment());
    QVERIFY(WaitUntilRunning(process));
    tallybook::TWorksheetLock mine;
    QCOMPARE(mine.Take(place.Sheet.toStdString()), tallybook::TWorksheetLock::TState::Held);
    QVERIFY(Signal(process, SIGTERM));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
  }

  void buildFolderGetsNoWorksheet() {
    TPlace place;
    QVERIFY(place.Prepare());  // writable, but holds no worksheet or predefinitions
    QProcess process;
    place.Start(process, place.Environment());
    QVERIFY(WaitUntilRunning(process));
    QVERIFY(Signal(process, SIGTERM));
    QVERIFY(process.waitForFinished(20000));
    QVERIFY(!QFile::exists(place.Sheet));
    const QString data = place.Dir.filePath(QStringLiteral("data/tallybook"));
    QCOMPARE(ReadBytes(data + QStringLiteral("/tallybook.txt")), QByteArray(""));
    QCOMPARE(QFile::permissions(data) & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadUser |
                                                    QFile::WriteUser | QFile::ExeUser);
  }

  void helpSaysWhereTheWorksheetLives() {
    TPlace place;
    QVERIFY(place.Prepare());
    for (const bool portable : {false, true}) {
      if (portable) QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("tallybook.def")), ""));
      QProcess help;
      QProcessEnvironment environment = place.Environment();
      environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // no window system needed
      environment.remove(QStringLiteral("DISPLAY"));
      help.setProcessEnvironment(environment);
      help.start(place.Exe, {QStringLiteral("--help")});
      QVERIFY(help.waitForFinished(20000));
      QCOMPARE(help.exitCode(), 0);
      const QString text = QString::fromUtf8(help.readAllStandardOutput());
      const QString sheet =
          portable ? place.Sheet
                   : place.Dir.filePath(QStringLiteral("data/tallybook/tallybook.txt"));
      QVERIFY2(text.contains(QStringLiteral("Worksheet:       ") + sheet), qPrintable(text));
      QVERIFY(text.contains(QStringLiteral("portable copy")));
    }
  }

  void commandLineAnswersWithoutAWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");  // the toolkit starts before an unknown option is known
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // the beginning of standard output
    QTest::addColumn<QString>("err");  // all of standard error
    const QString version = QStringLiteral(
        "tallybook 0.8.9.29\nCopyright (C) 2026 The Tallybook developers\nLicense MIT: ");
    const QString tryHelp = QStringLiteral("\nTry 'tallybook --help' for more information.\n");
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("--version after a file")
        << QStringList{"a.txt", "--version"} << false << 0 << version << "";
    QTest::newRow("unknown long option") << QStringList{"--bogus", "a.txt"} << true << 2 << ""
                                         << "tallybook: unknown option '--bogus'" + tryHelp;
    QTest::newRow("unknown short option") << QStringList{"a.txt", "-x"} << true << 2 << ""
                                          << "tallybook: unknown option '-x'" + tryHelp;
    QTest::newRow("a folder") << QStringList{"a.txt", "."} << true << 2 << ""
                              << "tallybook: '.' is a folder, not a worksheet" + tryHelp;
    QTest::newRow("a folder that is not there")
        << QStringList{"missing/a.txt"} << true << 2 << ""
        << "tallybook: cannot open 'missing/a.txt': no folder '<work>/missing'" + tryHelp;
  }
  // A name that is not UTF-8 could only be saved under another name: it is refused, and
  // nothing is opened, created or locked.
  void nameThatIsNotUtf8IsRefused() {
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(QDir().mkpath(place.Work()));
    QProcess process;
    process.setWorkingDirectory(place.Work());
    process.setProcessEnvironment(place.Environment());
    // QProcess passes its arguments as UTF-8; printf makes the byte 0xFF.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'bad\\377.txt')\""),
                   place.Exe});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("tallybook: the name 'bad\\xFF.txt' is not UTF-8; rename the file to "
                            "open it\nTry 'tallybook --help' for more information.\n"));
    QCOMPARE(QDir(place.Work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(place.DefaultSheet()));
  }

  // Nothing is opened, created or locked.
  void commandLineAnswersWithoutAWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TPlace place;
    QVERIFY(place.Prepare());
    QProcessEnvironment environment = place.Environment();
    if (!display) {
      environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
      environment.remove(QStringLiteral("DISPLAY"));
    }
    QVERIFY(QDir().mkpath(place.Work()));
    QProcess process;
    process.setWorkingDirectory(place.Work());
    process.setProcessEnvironment(environment);
    process.start(place.Exe, arguments);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).left(out.size()), out);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QString(err).replace(QStringLiteral("<work>"), place.Work()));
    QCOMPARE(QDir(place.Work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(place.DefaultSheet()));
  }

  void fileArgumentOpensThatWorksheet_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sheet");  // in the place's folder
    QTest::newRow("relative to the current folder") << QStringList{"sums.txt"} << "work/sums.txt";
    QTest::newRow("up a folder") << QStringList{"../up.txt"} << "up.txt";
    QTest::newRow("a name like an option, after --")
        << QStringList{"--", "-dash.txt"} << "work/-dash.txt";
    QTest::newRow("the launchers' start argument")
        << QStringList{"/starup"} << "data/tallybook/tallybook.txt";
  }
  // Locked while it runs, created by the exit save; the default worksheet stays untouched.
  void fileArgumentOpensThatWorksheet() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, sheet);
    TPlace place;
    QVERIFY(place.Prepare());
    const QString path = place.Dir.filePath(sheet);
    const QString lock = QFileInfo(path).dir().filePath("." + QFileInfo(path).fileName() + ".lock");
    QProcess process;
    place.StartIn(process, place.Environment(), arguments);
    QVERIFY(WaitUntilRunning(process));
    tallybook::TWorksheetLock mine;
    QCOMPARE(mine.Take(path.toStdString()), tallybook::TWorksheetLock::TState::Held);
    QVERIFY(Signal(process, SIGTERM));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadBytes(path), QByteArray(""));
    QVERIFY(!QFile::exists(lock));
    if (path != place.DefaultSheet()) QVERIFY(!QFile::exists(place.DefaultSheet()));
  }

  // A file manager's selection: the first FILE in this run, the others each in a notebook of
  // their own; a later start on one of them raises its window and ends.
  void severalFilesOpenInWindowsOfTheirOwn() {
    TPlace place;
    QVERIFY(place.Prepare());
    QProcess first;
    place.StartIn(first, place.Environment(), {"a.txt", "b.txt"});
    QVERIFY(WaitUntilRunning(first));
    const QString lockA = place.Work() + QStringLiteral("/.a.txt.lock");
    const QString lockB = place.Work() + QStringLiteral("/.b.txt.lock");
    QCOMPARE(LockHolder(lockA), first.processId());
    // The other notebook is no child of this test: the kernel names its lock's holder.
    QTRY_VERIFY_WITH_TIMEOUT(LockHolder(lockB) > 0, 20000);
    const qint64 other = LockHolder(lockB);
    QVERIFY(other != first.processId());
    // Should a check fail, the notebook that still holds its lock is ended all the same.
    const auto endOther = qScopeGuard([&lockB, other] {
      if (QFile::exists(lockB)) ::kill(static_cast<pid_t>(other), SIGTERM);
    });
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(other, SIGTERM), 20000);
    QProcess again;
    place.StartIn(again, place.Environment(), {QStringLiteral("b.txt")});
    QVERIFY(again.waitForFinished(20000));
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(::kill(static_cast<pid_t>(other), SIGTERM) == 0);
    QVERIFY(Signal(first, SIGTERM));
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lockB), 20000);
    QCOMPARE(ReadBytes(place.Work() + QStringLiteral("/a.txt")), QByteArray(""));
    QCOMPARE(ReadBytes(place.Work() + QStringLiteral("/b.txt")), QByteArray(""));
    QVERIFY(!QFile::exists(place.DefaultSheet()));
  }

  // The default worksheet's caption is the program's; another worksheet's begins with its name.
  void captionNamesTheWorksheet() {
    TXvfb xvfb;
    if (!xvfb.Start()) QSKIP("needs Xvfb and xdotool");
    TPlace place;
    QVERIFY(place.Prepare());
    const QString caption = QStringLiteral("tallybook Ver.0.8.9.29 - MainForm");
    for (const QString& file : {QString(), QStringLiteral("sums.txt")}) {
      QProcess process;
      place.StartIn(process, place.Environment(xvfb.Display()),
                    file.isEmpty() ? QStringList() : QStringList{file});
      QVERIFY(WaitUntilRunning(process));
      const QString name = xvfb.Xdotool({QStringLiteral("getwindowname"), xvfb.WindowOf(process)});
      QCOMPARE(name, file.isEmpty() ? caption : "sums.txt (" + place.Work() + ") - " + caption);
      QVERIFY(Signal(process, SIGTERM));
      QVERIFY(process.waitForFinished(20000));
    }
  }

  // The preloaded shim records the calls: the new file is on disk before it takes the name.
  void saveFlushesBeforeItRenames() {
    TPlace place;
    QVERIFY(place.Prepare());
    QVERIFY(WriteBytes(place.Dir.filePath(QStringLiteral("tallybook.def")), "k=1"));
    const QString trace = place.Dir.filePath(QStringLiteral("trace.log"));
    QProcessEnvironment environment = place.Environment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALLYBOOK_SAVE_TRACE_SHIM));
    environment.insert(QStringLiteral("TALLYBOOK_SAVE_TRACE"), trace);
    QProcess process;
    place.Start(process, environment);
    QVERIFY(WaitUntilRunning(process));
    QVERIFY(Signal(process, SIGTERM));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(ReadBytes(place.Sheet), QByteArray(""));
    const QList<QByteArray> calls = ReadBytes(trace).split('\n');
    qsizetype renamed = -1;
    QByteArray temp;
    for (qsizetype i = 0; i < calls.size(); ++i) {
      if (calls[i].startsWith("rename ") &&
          calls[i].endsWith(" " + QFile::encodeName(place.Sheet))) {
        renamed = i;
        temp = calls[i].mid(7, calls[i].size() - 8 - QFile::encodeName(place.Sheet).size());
      }
    }
    QVERIFY2(renamed >= 0, ReadBytes(trace).constData());
    const qsizetype flushed = calls.indexOf("fsync " + temp);
    QVERIFY(flushed >= 0);
    QVERIFY(flushed < renamed);
  }
};

QTEST_GUILESS_MAIN(TTallybookTest)
#include "tallybook_test.moc"
