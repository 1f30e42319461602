// SPDX-License-Identifier: MIT
// TWorksheetOwner: one notebook owns a worksheet. It holds the lock beside the worksheet and
// answers later starts on a local socket, which then bring this window to the front and end.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace tallybook {

class TWorksheetLock;

// The file a worksheet path stands for: links followed, absolute. Two paths open the same
// worksheet when their targets are equal.
QString WorksheetTarget(const QString& worksheetPath);

class TWorksheetOwner : public QObject {
  Q_OBJECT

 public:
  enum class TClaim {
    Owner,      // this run owns the worksheet
    HandedOff,  // the owner was asked to come to the front: this run ends
    ReadOnly,   // someone holds the lock but does not answer: look, never save
  };

  explicit TWorksheetOwner(const QString& worksheetPath, QObject* parent = nullptr);
  ~TWorksheetOwner() override;

  // Takes the worksheet's lock, which the kernel drops with its holder, or asks its holder to
  // raise its window.
  TClaim Claim();

  // After a read-only claim, the process that holds the lock and did not answer (0 when the
  // kernel does not name it) and its command name.
  qint64 HolderPid() const { return holderPid_; }
  const QString& HolderName() const { return holderName_; }

  // The socket's path: per user, from the worksheet's real path, in the runtime folder.
  static QString ServerName(const QString& worksheetPath);

 signals:
  // Another start asked for this window.
  void RaiseRequested();

 private:
  bool AskOwnerToRaise();
  void Listen();

  QString target_;  // the worksheet with its links followed
  qint64 holderPid_ = 0;
  QString holderName_;
  std::unique_ptr<TWorksheetLock> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tallybook
