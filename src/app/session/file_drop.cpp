// SPDX-License-Identifier: MIT
// Accepting dragged files as a copy and handing them on.
#include "app/session/file_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <string_view>

#include "files/encoding.h"

namespace tallybook {

TFileDrop::TFileDrop(QWidget* window) : QObject(window) {
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  for (QWidget* widget : window->findChildren<QWidget*>()) widget->installEventFilter(this);
}

QStringList TFileDrop::DroppedFiles(const QMimeData& data) {
  QStringList files;
  for (const QUrl& url : data.urls()) {
    // A name that is not UTF-8 would become another name (its bad bytes as U+FFFD).
    const QByteArray name =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir() &&
        FindBadUtf8(std::string_view(name.constData(), name.size())) == std::string_view::npos) {
      files << url.toLocalFile();
    }
  }
  return files;
}

bool TFileDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  // Text dragged inside the editor or from another program is the widgets' own business.
  if (!drop->mimeData()->hasUrls()) return false;
  const QStringList files = DroppedFiles(*drop->mimeData());
  const Qt::DropActions possible = drop->possibleActions();
  if (files.isEmpty() || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
  drop->accept();
  if (type == QEvent::Drop) emit FilesDropped(files);
  return true;
}

}  // namespace tallybook
