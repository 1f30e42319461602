// SPDX-License-Identifier: MIT
// The worksheet's lock and the "raise" hand-off between two starts on the same worksheet.
#include "app/session/worksheet_owner.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "files/file_save.h"
#include "files/worksheet_lock.h"

namespace tallybook {

namespace {

constexpr QByteArrayView kRaise = "raise\n";
constexpr QByteArrayView kDone = "ok\n";

// A socket in a shared temporary folder could be anyone's: talk only to our own user.
#ifdef _WIN32
// A named pipe made with UserAccessOption admits only its creator's user.
bool PeerIsThisUser(const QLocalSocket&) {
  return true;
}
#else
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                      &size) == 0 &&
         peer.uid == ::getuid();
}
#endif

}  // namespace

TWorksheetOwner::TWorksheetOwner(const QString& worksheetPath, QObject* parent)
    : QObject(parent),
      target_(QString::fromStdString(ResolveSaveTarget(worksheetPath.toStdString()))) {}

TWorksheetOwner::~TWorksheetOwner() = default;

QString WorksheetTarget(const QString& worksheetPath) {
  return QFileInfo(QString::fromStdString(ResolveSaveTarget(worksheetPath.toStdString())))
      .absoluteFilePath();
}

QString TWorksheetOwner::ServerName(const QString& worksheetPath) {
  const QString target = WorksheetTarget(worksheetPath);
#ifdef _WIN32
  // A pipe's name, one namespace for the machine: the user's name keeps users apart.
  const QByteArray hash =
      QCryptographicHash::hash(target.toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("tallybook-%1-%2").arg(qEnvironmentVariable("USERNAME")).arg(hash.left(16));
#else
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QFileInfo runtime(folder);
  if (folder.isEmpty() || !runtime.isDir() || !runtime.isWritable()) folder = QDir::tempPath();
  const QByteArray hash =
      QCryptographicHash::hash(QFile::encodeName(target), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("%1/tallybook-%2-%3").arg(folder).arg(::getuid()).arg(hash.left(16));
#endif
}

TWorksheetOwner::TClaim TWorksheetOwner::Claim() {
  const QString folder = QFileInfo(target_).absolutePath();
  if (!QFileInfo(folder).exists()) {
    try {
      CreatePrivateFolders(folder.toStdString());
    } catch (const EFileError&) {
      // Taking the lock fails as well; the socket below still keeps one owner.
    }
  }
  lock_ = std::make_unique<TWorksheetLock>();
  const TWorksheetLock::TState state = lock_->Take(target_.toStdString());
  if (state == TWorksheetLock::TState::Taken) {
    Listen();
    return TClaim::Owner;
  }
  if (state == TWorksheetLock::TState::Held) {
    // The owner may have taken the lock a moment ago and not be listening yet.
    for (int attempt = 0; attempt < 30; ++attempt) {
      QLocalSocket probe;
      probe.connectToServer(ServerName(target_));
      if (probe.waitForConnected(200)) break;
      QThread::msleep(100);
    }
    if (AskOwnerToRaise()) return TClaim::HandedOff;
    holderPid_ = TWorksheetLock::Holder(target_.toStdString());
    QFile comm(QStringLiteral("/proc/%1/comm").arg(holderPid_));
    if (holderPid_ > 0 && comm.open(QIODevice::ReadOnly)) {
      holderName_ = QString::fromUtf8(comm.readAll().trimmed());
    }
    return TClaim::ReadOnly;
  }
  // The worksheet can be neither opened nor created here: the socket decides.
  lock_.reset();
  if (AskOwnerToRaise()) return TClaim::HandedOff;
  Listen();
  return TClaim::Owner;
}

bool TWorksheetOwner::AskOwnerToRaise() {
  QLocalSocket socket;
  socket.connectToServer(ServerName(target_));
  if (!socket.waitForConnected(1000) || !PeerIsThisUser(socket)) return false;
  socket.write(kRaise.data(), kRaise.size());
  if (!socket.waitForBytesWritten(1000)) return false;
  QByteArray reply;
  while (!reply.contains('\n') && socket.waitForReadyRead(3000)) reply += socket.readAll();
  return reply == kDone;
}

void TWorksheetOwner::Listen() {
  const QString name = ServerName(target_);
  // We hold the lock, so a socket left there belongs to an owner that is gone.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) return;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) return;
        const bool raise = socket->readLine() == kRaise.toByteArray();
        if (raise && PeerIsThisUser(*socket)) {
          emit RaiseRequested();
          socket->write(kDone.data(), kDone.size());
        }
        socket->disconnectFromServer();
      });
    }
  });
}

}  // namespace tallybook
