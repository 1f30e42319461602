// SPDX-License-Identifier: MIT
// End-to-end runs of the built notebook: an exit signal ends it with the worksheet saved, also
// while the start-up error box is open.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
  void exitSignalSavesTheWorksheet() {
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, definitions);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The worksheet lies beside the executable, so the program runs from a copy.
    const QString exe = dir.filePath(QStringLiteral("tallybook"));
    QVERIFY(QFile::copy(QStringLiteral(TALLYBOOK_EXE), exe));
    // Mixed line breaks are saved as CR LF, so the file shows that the exit save ran.
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("tallybook.txt")), "a=1\nb=2\r\nc"));
    if (!definitions.isEmpty()) {
      QVERIFY(WriteBytes(dir.filePath(QStringLiteral("tallybook.def")), definitions));
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(exe, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(process.processId(), signalNumber), 20000);
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("tallybook.txt"))),
             QByteArray("a=1\r\nb=2\r\nc"));
  }
};

QTEST_GUILESS_MAIN(TTallybookTest)
#include "tallybook_test.moc"
