// SPDX-License-Identifier: MIT
// TExitSignalWatcher: turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the event loop, so a
// closing terminal or a kill leads to the window's normal close and its exit save.
#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

namespace tallybook {

class TExitSignalWatcher : public QObject {
  Q_OBJECT

 public:
  // One watcher per process; the handlers are restored to the default when it is destroyed.
  explicit TExitSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
  ~TExitSignalWatcher() override;

 signals:
  void Received(int signalNumber);

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
  int signalNumbers_[8] = {};
  int count_ = 0;
};

}  // namespace tallybook
