// SPDX-License-Identifier: MIT
// Typed text behind answers: the split of a line, the editor's marks of what the user typed,
// and Enter keeping that text on a line of its own.
#include "app/editor/typed_text.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <utility>

#include "app/editor/worksheet_editor.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

using tallybook::TAnswerSplit;
using tallybook::TByteRun;
using tallybook::TWorksheetEditor;
using TRuns = std::vector<TByteRun>;
using TLines = std::vector<std::string>;
Q_DECLARE_METATYPE(TRuns)
Q_DECLARE_METATYPE(TLines)

namespace {

const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ ", 5 bytes

std::string Answered(const std::string& line, const std::string& answer) {
  return line + kMark + answer;
}

}  // namespace

class TTypedTextTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_{QStringLiteral("t.txt"), QStringLiteral("t.def")};
  std::unique_ptr<tallybook::TMainForm>& form_ = window_.Owned();

  TWorksheetEditor& Editor() { return window_.Editor(); }
  const tallybook::TTypedText& Typed() { return window_.TypedText(); }

 private slots:
  void init() {
    qputenv("XDG_CONFIG_HOME", window_.Path("config").toUtf8());
    window_.Open();
    form_->show();
    Editor().setFocus();
  }
  void cleanup() { form_.reset(); }

  void split_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TRuns>("typed");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("typedText");
    const std::string answered = Answered("1+2", "3");  // the answer "3" is byte 8
    const QByteArray plain = QByteArray::fromStdString(answered);
    QTest::newRow("no answer") << QByteArray("1+2 x") << TRuns{{0, 5}} << QByteArray("1+2 x")
                               << QByteArray();
    QTest::newRow("the program's answer") << plain << TRuns{} << plain << QByteArray();
    QTest::newRow("typed question only") << plain << TRuns{{0, 3}} << plain << QByteArray();
    QTest::newRow("typed behind the answer") << QByteArray::fromStdString(answered + " 5*6")
                                             << TRuns{{0, 3}, {9, 4}} << plain << QByteArray("5*6");
    QTest::newRow("typed inside the answer")
        << QByteArray::fromStdString(Answered("1+2", "3x4")) << TRuns{{9, 1}}
        << QByteArray::fromStdString(Answered("1+2", "34")) << QByteArray("x");
    QTest::newRow("answer typed over")
        << QByteArray::fromStdString(Answered("1+2", "note")) << TRuns{{8, 4}}
        << QByteArray::fromStdString(kMark).prepend("1+2") << QByteArray("note");
    QTest::newRow("blanks alone are no text")
        << QByteArray::fromStdString(answered + " \t") << TRuns{{9, 2}}
        << QByteArray::fromStdString(answered + " \t") << QByteArray();
    QTest::newRow("wide blanks trimmed")
        << QByteArray::fromStdString(answered + "\xE3\x80\x80x y\xE3\x80\x80") << TRuns{{9, 9}}
        << plain << QByteArray("x y");
  }
  void split() {
    QFETCH(QByteArray, line);
    QFETCH(TRuns, typed);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, typedText);
    const TAnswerSplit result = tallybook::SplitTypedAnswer(line.toStdString(), typed);
    QCOMPARE(QByteArray::fromStdString(result.Line), kept);
    QCOMPARE(QByteArray::fromStdString(result.Typed), typedText);
  }

  void marksFollowWhoWrote() {
    Editor().SetLines({Answered("1+2", "3"), ""});  // the loaded file: the program's
    QCOMPARE(Typed().TypedRuns(0), TRuns{});
    Editor().SetCaret(0, 8);
    QTest::keyClicks(&Editor(), QStringLiteral("ab"));
    QCOMPARE(Typed().TypedRuns(0), (TRuns{{9, 2}}));
    // Typing at the end of a run extends it rather than inheriting the program's text.
    Editor().SetCaret(0, 0);
    QTest::keyClicks(&Editor(), QStringLiteral("9"));
    QCOMPARE(Typed().TypedRuns(0), (TRuns{{0, 1}, {10, 2}}));
    // Undo takes the typed "9" away and redo brings it back as typed.
    Editor().undo();
    QCOMPARE(Typed().TypedRuns(0), (TRuns{{9, 2}}));
    Editor().redo();
    QCOMPARE(Typed().TypedRuns(0), (TRuns{{0, 1}, {10, 2}}));
  }

  // Lines pasted from another worksheet bring their answers as the program wrote them.
  void pastedAnswersStayTheProgramsOwn() {
    Editor().SetLines({""});
    QApplication::clipboard()->setText(QString::fromStdString(Answered("2*3", "6") + "\n4"));
    Editor().paste();
    QCOMPARE(Typed().TypedRuns(0), (TRuns{{0, 3}}));
    QCOMPARE(Typed().TypedRuns(1), (TRuns{{0, 1}}));
  }

  void enterKeepsTypedText_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<TLines>("expected");
    QTest::addColumn<int>("caretLine");
    QTest::newRow("plain moves onto the kept text")
        << int(Qt::NoModifier) << TLines{Answered("1+2", "3"), "5*6", "y=1"} << 1;
    QTest::newRow("ctrl stays") << int(Qt::ControlModifier)
                                << TLines{Answered("1+2", "3"), "5*6", "y=1"} << 0;
    QTest::newRow("alt calculates the kept line too")
        << int(Qt::AltModifier)
        << TLines{Answered("1+2", "3"), Answered("5*6", "30"), Answered("y=1", "1")} << 0;
  }
  void enterKeepsTypedText() {
    QFETCH(int, modifiers);
    QFETCH(TLines, expected);
    QFETCH(int, caretLine);
    Editor().SetLines({Answered("1+2", "7"), "y=1"});
    Editor().SetCaret(0, 8);
    QTest::keyClicks(&Editor(), QStringLiteral(" 5*6"));
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Editor().Lines(), expected);
    QCOMPARE(Editor().CaretLine(), caretLine);
    // One undo step takes the command back with the typed text where it was.
    Editor().undo();
    QCOMPARE(Editor().Lines(), (TLines{Answered("1+2", "7 5*6"), "y=1"}));
  }

  // Alt+Enter moves each typed answer part below its own line, the last line's too; a line typed
  // only in its question stays whole.
  void altEnterMovesEveryTypedAnswerDown() {
    Editor().SetLines({Answered("1+2", "7"), "2*2", Answered("3+3", "1")});
    for (const auto& [line, typed] :
         {std::pair{0, " 5*6"}, std::pair{1, "+1"}, std::pair{2, "9"}}) {
      Editor().SetCaret(line, 99);
      QTest::keyClicks(&Editor(), QString::fromLatin1(typed));
    }
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(Editor().Lines(),
             (TLines{Answered("1+2", "3"), Answered("5*6", "30"), Answered("2*2+1", "5"),
                     Answered("3+3", "6"), Answered("9", "9")}));
  }

  void enterOnTheLastLineKeepsTypedTextWithoutAnExtraLine() {
    Editor().SetLines({Answered("2+2", "4")});
    Editor().SetCaret(0, 8);
    QTest::keyClicks(&Editor(), QStringLiteral("note"));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().Lines(), (TLines{Answered("2+2", "4"), "note"}));
    QCOMPARE(Editor().CaretLine(), 1);
  }

  // An answer that undo brings back is still the program's: the next Enter replaces it.
  void undoneAnswerStaysTheProgramsOwn() {
    Editor().SetLines({Answered("1+2", "5")});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    Editor().undo();
    QCOMPARE(Editor().Lines(), TLines{Answered("1+2", "5")});
    // Enter rewrote only the answer, so undo brings back "5" alone, behind the marker.
    QCOMPARE(Typed().TypedRuns(0), TRuns{});
    Editor().SetCaret(0, 0);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().Lines(), (TLines{Answered("1+2", "3"), ""}));
  }

  void enterDropsTheProgramsAnswerAsBefore() {
    Editor().SetLines({Answered("1+2", "7")});
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QTest::keyClick(&Editor(), Qt::Key_Up);
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QCOMPARE(Editor().Lines(), (TLines{Answered("1+2", "3"), ""}));
  }
};

QTEST_MAIN(TTypedTextTest)
#include "typed_text_test.moc"
