// SPDX-License-Identifier: MIT
// Type-ahead over a line edit: what is typed while busy waits in order and is applied when the
// calculation ends, behind it what was typed later, up to a key that makes it busy again.
#include "app/editor/type_ahead.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using tallybook::TTypeAhead;

namespace {

// Stands in for the window's key handler: hands every event to the type-ahead first, and F2
// starts a calculation that runs on, as an Enter on a long line does.
class TKeyHandler : public QObject {
 public:
  TKeyHandler(QLineEdit* editor, bool& busy) : QObject(editor), busy_(busy) {
    editor->installEventFilter(this);
  }
  TTypeAhead* TypeAhead = nullptr;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod) return false;
    if (TypeAhead->Keep(*event)) return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
      busy_ = true;
      return true;
    }
    return false;
  }

 private:
  bool& busy_;
};

}  // namespace

class TTypeAheadTest : public QObject {
  Q_OBJECT

 private slots:
  // A script: letters and digits are typed, "#" an input method commits "円", "*" is F2, "~" a
  // lone Shift, "^" a calculation starts, "|" it ends, "!" the type-ahead is released.
  void keptInOrderAndAppliedWhenTheCalculationEnds_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("waiting");
    QTest::newRow("idle: typed at once") << "ab"
                                         << "ab" << 0;
    QTest::newRow("busy: kept") << "^2+2"
                                << "" << 3;
    QTest::newRow("applied in order when it ends") << "^2+2|!"
                                                   << "2+2" << 0;
    QTest::newRow("typed on before the release waits behind") << "^ab|c"
                                                              << "" << 3;
    QTest::newRow("then comes after") << "^ab|c!"
                                      << "abc" << 0;
    QTest::newRow("a key that starts another holds the rest") << "^a*b|!"
                                                              << "a" << 1;
    QTest::newRow("which follow when that ends") << "^a*b|!|!"
                                                 << "ab" << 0;
    QTest::newRow("typing after idle resumes at once") << "^a|!b"
                                                       << "ab" << 0;
    QTest::newRow("a lone modifier is not kept") << "^~"
                                                 << "" << 0;
    QTest::newRow("no release while busy") << "^a!"
                                           << "" << 1;
    QTest::newRow("an input method's text among the keys") << "^1#2|!"
                                                           << "1円2" << 0;
  }
  void keptInOrderAndAppliedWhenTheCalculationEnds() {
    QFETCH(QString, script);
    QFETCH(QString, text);
    QFETCH(int, waiting);
    QLineEdit editor;
    QLabel status;
    bool busy = false;
    auto* handler = new TKeyHandler(&editor, busy);
    TTypeAhead typeAhead(
        &editor, [&busy] { return busy; }, &status);
    handler->TypeAhead = &typeAhead;
    for (const QChar c : script) {
      switch (c.unicode()) {
        case '^':
          busy = true;
          break;
        case '|':
          busy = false;
          break;
        case '!':
          typeAhead.Release();
          break;
        case '*':
          QTest::keyClick(&editor, Qt::Key_F2);
          break;
        case '#': {
          QInputMethodEvent commit;
          commit.setCommitString(QStringLiteral("円"));
          QApplication::sendEvent(&editor, &commit);
          break;
        }
        case '~':
          QTest::keyPress(&editor, Qt::Key_Shift);
          QTest::keyRelease(&editor, Qt::Key_Shift);
          break;
        default:
          QTest::keyClicks(&editor, QString(c));
      }
    }
    QCOMPARE(editor.text(), text);
    QCOMPARE(typeAhead.Waiting(), waiting);
    QCOMPARE(status.isHidden(), waiting == 0);
    QCOMPARE(status.text(), waiting == 0 ? QString() : tallybook::TypeAheadStatusText(waiting));
  }
};

QTEST_MAIN(TTypeAheadTest)
#include "type_ahead_test.moc"
