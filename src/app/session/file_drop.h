// SPDX-License-Identifier: MIT
// TFileDrop: files dragged onto a window. They are taken as a copy or a link, never as a move,
// which would let the drag's source delete them, and reported; other drags go on to the widgets.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace tallybook {

class TFileDrop : public QObject {
  Q_OBJECT

 public:
  // Watches the window and every widget in it at this time.
  explicit TFileDrop(QWidget* window);

  // The local files of a drag, folders left out; empty for remote addresses and plain text.
  static QStringList DroppedFiles(const QMimeData& data);

 signals:
  void FilesDropped(const QStringList& files);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tallybook
