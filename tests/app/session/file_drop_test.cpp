// SPDX-License-Identifier: MIT
// Files dragged onto a window: taken as a copy or a link and reported, never as a move; other
// drags reach the widget under the pointer as before.
#include "app/session/file_drop.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Takes every drag with the action its source proposes, as an editor takes text.
class TTextTarget : public QWidget {
 public:
  TTextTarget() { setAcceptDrops(true); }
  // Counts the drops that got through to the widget; it stays 0 when the drag was taken for its
  // files or refused.
  int Drops = 0;

 protected:
  // With Shift held and a move possible, the proposed action is a move. That is why the plain text
  // row expects MoveAction while the file rows expect a copy.
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    ++Drops;
    event->acceptProposedAction();
  }
};

}  // namespace

// Each row of drag_data describes what is dragged and which actions the source allows; drag builds
// it as mime data and sends an enter and a drop event straight to a child widget of the window.
// TFileDrop is attached to the window, so the test shows that it gets hold of drags aimed at a
// child. The folder and its files are made once and only read by the rows.
class TFileDropTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char* name : {"a.txt", "b.txt"}) {
      QFile file(dir_.filePath(QString::fromLatin1(name)));
      // Opening for writing is enough to create the empty file.
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The folder has to exist, so that its row is refused for being a folder and not for being a
    // missing name.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
  }

  void drag_data() {
    QTest::addColumn<QStringList>("items");  // names in the folder, or addresses with a scheme
    QTest::addColumn<int>("possible");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("reachesWidget");
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QStringList none;
    QTest::newRow("a file whose source proposes a move")
        << QStringList{"a.txt"} << all << true << int(Qt::CopyAction) << QStringList{"a.txt"}
        << false;
    QTest::newRow("a selection") << QStringList{"a.txt", "b.txt"} << all << true
                                 << int(Qt::CopyAction) << QStringList{"a.txt", "b.txt"} << false;
    // One usable file is enough for the drag to be accepted; the web address is left out of the
    // report.
    QTest::newRow("a file and a web address")
        << QStringList{"https://example.org/c.txt", "b.txt"} << all << true << int(Qt::CopyAction)
        << QStringList{"b.txt"} << false;
    // Opened, it would be saved under another name (its 0xFF as U+FFFD).
    QTest::newRow("a name that is not UTF-8 beside a file")
        << QStringList{"bad%FF.txt", "b.txt"} << all << true << int(Qt::CopyAction)
        << QStringList{"b.txt"} << false;
    // A link is the fallback when the source does not offer a copy.
    QTest::newRow("a file that can only be linked")
        << QStringList{"a.txt"} << int(Qt::LinkAction) << true << int(Qt::LinkAction)
        << QStringList{"a.txt"} << false;
    // Refused outright, and not handed on to the text widget either, although that would have
    // accepted the move.
    QTest::newRow("a file that can only be moved")
        << QStringList{"a.txt"} << int(Qt::MoveAction) << false << 0 << none << false;
    QTest::newRow("a folder") << QStringList{"folder"} << all << false << 0 << none << false;
    QTest::newRow("a web address")
        << QStringList{"https://example.org/c.txt"} << all << false << 0 << none << false;
    QTest::newRow("plain text") << none << all << true << int(Qt::MoveAction) << none << true;
  }
  void drag() {
    QFETCH(QStringList, items);
    QFETCH(int, possible);
    QFETCH(bool, accepted);
    QFETCH(int, action);
    QFETCH(QStringList, files);
    QFETCH(bool, reachesWidget);
    QWidget window;
    // The layout makes the window the parent of the target, which is then deleted with it.
    auto* target = new TTextTarget;
    (new QVBoxLayout(&window))->addWidget(target);
    tallybook::TFileDrop drop(&window);
    QSignalSpy dropped(&drop, &tallybook::TFileDrop::FilesDropped);
    QMimeData data;
    data.setText(QStringLiteral("1+2"));
    QList<QUrl> urls;
    for (const QString& item : items) {
      // An item with a colon is a whole address. One with a percent sign is joined on in encoded
      // form, so that "%FF" stays a single byte; fromLocalFile would take the percent sign
      // literally and encode it as "%25". Other items are plain names in the folder.
      urls << (item.contains(u':') ? QUrl(item)
               : item.contains(u'%')
                   ? QUrl::fromEncoded(QUrl::fromLocalFile(dir_.path()).toEncoded() + "/" +
                                       item.toLatin1())
                   : QUrl::fromLocalFile(dir_.filePath(item)));
    }
    if (!urls.isEmpty()) data.setUrls(urls);
    const auto actions = Qt::DropActions::fromInt(possible);
    // Shift is how a user asks for a move; a file manager proposes one by default.
    QDragEnterEvent enter(QPoint(1, 1), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent release(QPointF(1, 1), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &release);
    QCOMPARE(release.isAccepted(), accepted);
    // The 0 in the refused rows only fills the column; the action counts when the drop was
    // accepted.
    if (accepted) QCOMPARE(int(release.dropAction()), action);
    QCOMPARE(target->Drops, reachesWidget ? 1 : 0);
    QStringList expected;
    for (const QString& file : files) expected << dir_.filePath(file);
    // With no usable file the signal must not come at all, not even with an empty list.
    if (expected.isEmpty()) {
      QCOMPARE(dropped.size(), 0);
    } else {
      // A whole selection arrives as one signal carrying full local paths.
      QCOMPARE(dropped.size(), 1);
      QCOMPARE(dropped[0][0].toStringList(), expected);
    }
  }
};

QTEST_MAIN(TFileDropTest)
#include "file_drop_test.moc"
