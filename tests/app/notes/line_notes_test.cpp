// SPDX-License-Identifier: MIT
// What the window shows beside the text, driven through the real window: the live preview, the
// unread underline, stale answers, completion and call tips, hover tips.
#include "app/notes/line_notes.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"
#include "app/notes/completion.h"
#include "app/notes/hover_tips.h"
#include "app/notes/live_preview.h"
#include "app/notes/stale_marks.h"
#include "app/notes/unread_marks.h"
#include "app/session/error_report.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

using tallybook::TByteRun;
using tallybook::TMainForm;
using tallybook::TWorksheetEditor;
using TLines = std::vector<std::string>;
using TRuns = std::vector<TByteRun>;
Q_DECLARE_METATYPE(TLines)
Q_DECLARE_METATYPE(TRuns)

namespace {

const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ "

// Predefinitions f0 to fn where fk(x) calls f(k-1) twice: fn(1) takes 2^n calls.
QByteArray Chain(int n) {
  QByteArray chain = "f0(x)=x\n";
  for (int k = 1; k <= n; ++k) {
    const QByteArray inner = "f" + QByteArray::number(k - 1) + "(x)";
    chain += "f" + QByteArray::number(k) + "(x)=" + inner + "+" + inner + "\n";
  }
  return chain;
}

}  // namespace

class TLineNotesTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_;
  QStringList reports_;
  std::unique_ptr<TMainForm>& form_ = window_.Owned();

  // A shown, active window over lines, with definitions as its predefinitions file, every line
  // calculated with Alt+Enter and the caret on the empty last line.
  void Open(const TLines& lines, const QByteArray& definitions = {}) {
    if (!definitions.isEmpty()) {
      QFile file(window_.Path("tallybook.def"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(definitions);
    }
    window_.Open();
    form_->show();
    QApplication::setActiveWindow(form_.get());
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Editor().setFocus();
    TLines all = lines;
    all.push_back("");
    Editor().SetLines(all);
    QTest::keyClick(&Editor(), Qt::Key_Return, Qt::AltModifier);
    Editor().SetCaret(static_cast<int>(lines.size()), 0);
  }
  TWorksheetEditor& Editor() { return window_.Editor(); }
  tallybook::TLineNotes& Notes() { return window_.Notes(); }
  tallybook::TLivePreview& Preview() { return Notes().Preview(); }
  long LineStart(int line) {
    return Editor().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                  static_cast<unsigned long>(line));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Editor(), key, modifiers);
  }
  // Types text on the caret's line and waits for the preview that follows.
  bool TypeAndWait(const QString& text) {
    QSignalSpy changed(&Preview(), &tallybook::TLivePreview::Changed);
    QTest::keyClicks(&Editor(), text);
    return changed.wait(10000);
  }
  // Both tables as their panes list them.
  TLines Tables() {
    TLines lines;
    form_->Evaluator().Variables().ListTo(lines);
    form_->Evaluator().Functions().ListTo(lines);
    return lines;
  }
  QList<int> StaleLines() {
    QList<int> lines;
    for (int i = 0; i < Editor().LineCount(); ++i) {
      if (Notes().Stale().IsStale(i)) lines << i;
    }
    return lines;
  }
  // Calculates line again after giving it text, with Ctrl+Enter.
  void Recalculate(int line, const std::string& text) {
    Editor().ReplaceLine(line, text);
    Editor().SetCaret(line, 0);
    Key(Qt::Key_Return, Qt::ControlModifier);
  }
  QPoint PointOf(long position) {
    return QPoint(static_cast<int>(Editor().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                          0UL, position)),
                  static_cast<int>(Editor().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                          0UL, position)));
  }

 private slots:
  void init() {
    QVERIFY(window_.Valid());
    QFile::remove(window_.Path("tallybook.def"));
    qputenv("XDG_CONFIG_HOME", window_.Path("config").toUtf8());
    reports_.clear();
    tallybook::SetErrorReportHook([this](const QString& message) { reports_ << message; });
  }
  void cleanup() {
    form_.reset();
    QFile::remove(window_.Path("tallybook.txt"));
    tallybook::SetErrorReportHook({});
  }

  // The preview is what Enter then writes, calculated without touching the tables.
  void previewShowsWhatEnterWrites_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");  // empty: only compared with what Enter writes
    QTest::addColumn<bool>("failed");
    QTest::newRow("sum") << TLines{} << QByteArray() << "1+2"
                         << "3" << false;
    QTest::newRow("the worksheet's variables") << TLines{"x=21"} << QByteArray() << "x*2"
                                               << "42" << false;
    QTest::newRow("continued from @") << TLines{"5"} << QByteArray() << "*2"
                                      << "10" << false;
    QTest::newRow("an assignment") << TLines{"y=1"} << QByteArray() << "y=y+4"
                                   << "5" << false;
    QTest::newRow("a definition") << TLines{} << QByteArray() << "g(a)=a+1"
                                  << QString::fromUtf8("[関数定義]") << false;
    QTest::newRow("a failure") << TLines{} << QByteArray() << "q+1" << QString() << true;
    QTest::newRow("a protected variable")
        << TLines{} << QByteArray("pi=3.14\n") << "pi=3" << QString() << true;
    QTest::newRow("a comment has none")
        << TLines{} << QByteArray() << "; 1+2" << QString() << false;
  }
  void previewShowsWhatEnterWrites() {
    QFETCH(TLines, lines);
    QFETCH(QByteArray, definitions);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, failed);
    Open(lines, definitions);
    const int line = Editor().CaretLine();
    const TLines before = Tables();
    QVERIFY(TypeAndWait(typed));
    QCOMPARE(QString::fromStdString(Editor().LineText(line)), typed);  // shown, never written
    const QString shown = Preview().Text();
    if (!answer.isEmpty()) QCOMPARE(shown, answer);
    QCOMPARE(Preview().Failed(), failed);
    QCOMPARE(Preview().Line(), shown.isEmpty() ? -1 : line);
    auto* status = &window_.PreviewText();
    QCOMPARE(status->text(),
             shown.isEmpty() ? QString() : QString::fromUtf8("ENTERで ＝ ") + shown);
    QCOMPARE(Tables(), before);

    Key(Qt::Key_Return, Qt::ControlModifier);
    const std::string written = Editor().LineText(line);
    QCOMPARE(QString::fromStdString(written),
             shown.isEmpty() ? typed : typed + QString::fromStdString(kMark) + shown);
    QVERIFY(reports_.isEmpty());
    QVERIFY(Preview().Text().isEmpty());
  }

  // Redefining a protected function is the error Enter reports in a box; the preview tells it.
  void previewOfARefusedRedefinition() {
    Open({}, "f(x)=x\n");
    QVERIFY(TypeAndWait("f(x)=2*x"));
    QVERIFY(Preview().Failed());
    const QString shown = Preview().Text();
    QCOMPARE(shown, QString::fromUtf8("[\"f\" 上書禁止]"));
    Key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(reports_, QStringList{shown + "."});
  }

  // A long line's preview is calculated aside; the next key stops it, the keys after it start a
  // newer one and the long one's answer is never shown.
  void previewOfALongLineIsDroppedAtTheNextKey() {
    TLines lines{"f0(x)=x"};
    for (int i = 1; i <= 22; ++i) {
      lines.push_back("f" + std::to_string(i) + "(x)=f" + std::to_string(i - 1) + "(x)+f" +
                      std::to_string(i - 1) + "(x)");
    }
    Open(lines);
    QStringList shown;
    connect(&Preview(), &tallybook::TLivePreview::Changed, this,
            [&] { shown << Preview().Text(); });
    const std::uint64_t started = Preview().Started();
    QTest::keyClicks(&Editor(), "f22(1)");
    QTRY_COMPARE_WITH_TIMEOUT(Preview().Started(), started + 1, 10000);
    // Typing goes on at once while that runs.
    for (int i = 0; i < 6; ++i) Key(Qt::Key_Backspace);
    QTest::keyClicks(&Editor(), "2+2");
    QCOMPARE(Editor().LineText(Editor().CaretLine()), std::string("2+2"));
    QVERIFY(Preview().Text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(Preview().Text(), QStringLiteral("4"), 60000);
    QCOMPARE(Preview().Started(), started + 2);  // the burst of keys started one calculation
    QCOMPARE(Preview().Stopped(), std::uint64_t{1});
    QVERIFY2(!shown.contains(QStringLiteral("4194304")), qPrintable(shown.join('|')));
  }

  // An answer that arrives after the next key belongs to the text before it: it is dropped
  // even though it finished before the key stopped anything.
  void previewOfAnOlderTextIsNeverShown() {
    Open({}, Chain(18));
    const std::uint64_t started = Preview().Started();
    QTest::keyClicks(&Editor(), "f18(1)");
    QTRY_COMPARE_WITH_TIMEOUT(Preview().Started(), started + 1, 10000);
    QThread::msleep(3000);  // its answer is on its way, not yet received
    QTest::keyClicks(&Editor(), "+1");
    QCoreApplication::processEvents();
    QCOMPARE(Preview().Text(), QString());
    QCOMPARE(Preview().Stopped(), std::uint64_t{0});
    QTRY_COMPARE_WITH_TIMEOUT(Preview().Text(), QStringLiteral("262145"), 60000);
  }

  // A long answer is kept whole but shown in part: laid out whole, it held up every repaint.
  void previewOfALongAnswerIsShownInPart() {
    Open({});
    const QString name(tallybook::kShownChars + 200, QLatin1Char('q'));
    QVERIFY(TypeAndWait(name));
    QVERIFY(Preview().Failed());
    QVERIFY(Preview().Text().size() > 2 * name.size());
    auto* status = &window_.PreviewText();
    const QString tip = status->toolTip();
    QVERIFY(tip.size() <= tallybook::kShownChars + 16);
    QVERIFY(tip.endsWith(QChar(0x2026)));
    QVERIFY(tip.contains(name.left(100)));
    QVERIFY(status->text().size() < tip.size());
    QCOMPARE(tallybook::Abridged(QString::fromUtf8("ab\xF0\x9F\x98\x80"
                                                   "c"),
                                 3),
             QString::fromUtf8("ab\xE2\x80\xA6"));  // no half of a surrogate pair
  }

  void previewGoesWhenTheCaretLeavesOrEnterIsPressed() {
    Open({"7"});
    QVERIFY(TypeAndWait("1+2"));
    QCOMPARE(Preview().Text(), QStringLiteral("3"));
    // Drawn after the line's end: the text area there changes when the preview goes.
    const long end = Editor().SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 1UL);
    const QPoint at = PointOf(end);
    const int height =
        static_cast<int>(Editor().SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 1UL));
    const QRect behind(at.x() + 4, at.y(), 200, height);
    const QImage with = Editor().viewport()->grab(behind).toImage();
    Key(Qt::Key_Up);
    QTRY_VERIFY(Preview().Text().isEmpty());  // the editor tells of caret moves as it paints
    QCOMPARE(Preview().Line(), -1);
    QVERIFY(window_.PreviewText().text().isEmpty());
    QVERIFY(with != Editor().viewport()->grab(behind).toImage());
    Key(Qt::Key_Down);
    QVERIFY(TypeAndWait("0"));
    QCOMPARE(Preview().Text(), QStringLiteral("21"));
    Key(Qt::Key_Return);
    QVERIFY(Preview().Text().isEmpty());
    QCOMPARE(Editor().LineText(1), "1+20" + kMark + "21");
  }

  // The part of the question the evaluator left, a comment excepted, carries the indicator.
  void unreadTextIsUnderlined_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TRuns>("expected");
    QTest::newRow("comma") << QByteArray("1.5 + 2,5") << TRuns{{7, 2}};
    QTest::newRow("a wide character") << QByteArray("3.2\xE4\xB8\x87") << TRuns{{3, 3}};
    QTest::newRow("a comment") << QByteArray("1+2 ; note") << TRuns{};
    QTest::newRow("up to a comment") << QByteArray("2,5 ; c") << TRuns{{1, 2}};
    QTest::newRow("where a failure stopped") << QByteArray("1+#") << TRuns{{2, 1}};
    QTest::newRow("all read") << QByteArray("1+2") << TRuns{};
    QTest::newRow("a definition's body is kept, not left") << QByteArray("f()=1") << TRuns{};
  }
  void unreadTextIsUnderlined() {
    QFETCH(QByteArray, line);
    QFETCH(TRuns, expected);
    Open({});
    Editor().ReplaceLine(0, line.toStdString());
    Key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(Editor().LineText(0).find(kMark) == static_cast<std::size_t>(line.size()));
    QVERIFY(Notes().Unread().Runs(0) == expected);
    if (!expected.empty()) {
      QCOMPARE(Notes().HoverTips().TipAtPosition(static_cast<int>(LineStart(0)) +
                                                 expected.front().Start),
               QString::fromUtf8("この部分は読まれていません"));
    }
  }

  void unreadMarkGoesWithAnEditAndComesBackWithAltEnter() {
    Open({"2,5", "3,5"});
    QVERIFY(Notes().Unread().Runs(0) == (TRuns{{1, 2}}));
    QVERIFY(Notes().Unread().Runs(1) == (TRuns{{1, 2}}));
    Editor().SetCaret(0, 3);
    QTest::keyClicks(&Editor(), "0");
    QVERIFY(Notes().Unread().Runs(0).empty());
    QVERIFY(Notes().Unread().Runs(1) == (TRuns{{1, 2}}));
    Key(Qt::Key_Return, Qt::AltModifier);
    QVERIFY(Notes().Unread().Runs(0) == (TRuns{{1, 3}}));
  }

  void staleMarksAfterAnAssignment() {
    Open({"x=2", "x*3", "y=x+1", "z=5", "; x", "X", "*2"});
    QCOMPARE(StaleLines(), QList<int>{});
    Recalculate(0, "x=4");
    QCOMPARE(StaleLines(), (QList<int>{1, 2, 5}));
    QCOMPARE(Notes().Stale().ChangedNames(1), QStringList{"x"});
    QVERIFY(Notes().HoverTips().StaleTip(1).contains(QLatin1String("x")));
    QVERIFY(Notes().HoverTips().StaleTip(3).isEmpty());
    Key(Qt::Key_Return, Qt::ControlModifier);  // on line 0 again: x is 4 as before
    QCOMPARE(StaleLines(), (QList<int>{1, 2, 5}));
    Editor().SetCaret(1, 0);
    Key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(StaleLines(), (QList<int>{2, 5}));
    Recalculate(3, "z=6");  // nobody reads z
    QCOMPARE(StaleLines(), (QList<int>{2, 5}));
    Key(Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(StaleLines(), QList<int>{});
    Recalculate(0, "x=5");
    QCOMPARE(StaleLines(), (QList<int>{1, 2, 5}));
  }

  // A stale line would give what it assigns something new too: its readers below are stale,
  // and theirs, down the sheet; a reader above a stale line is not.
  void staleMarksFollowTheChain_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("stale");
    QTest::addColumn<QStringList>("lastChanged");
    QTest::newRow("variables") << TLines{"rent=500",          "income=2000",     "total=rent+100",
                                         "left=income-total", "floor(left*0.2)", "other=income*2"}
                               << 0 << "rent=600" << QList<int>{2, 3, 4} << QStringList{"left"};
    QTest::newRow("through a function")
        << TLines{"f(a)=a*2", "k=f(1)", "k+1", "g(b)=b+k", "g(2)", "m=3"} << 0 << "f(a)=a*3"
        << QList<int>{1, 2, 4} << QStringList{"k"};
    QTest::newRow("not above the stale line")
        << TLines{"total*2", "rent=1", "total=rent+1", "total+rent"} << 1 << "rent=2"
        << QList<int>{2, 3} << QStringList{"rent", "total"};
    QTest::newRow("ends where nobody reads")
        << TLines{"a=1", "b=a+1", "c=5", "c*2"} << 0 << "a=7" << QList<int>{1} << QStringList{"a"};
  }
  void staleMarksFollowTheChain() {
    QFETCH(TLines, lines);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QList<int>, stale);
    QFETCH(QStringList, lastChanged);
    Open(lines);
    QCOMPARE(StaleLines(), QList<int>{});
    Recalculate(line, text.toStdString());
    QCOMPARE(StaleLines(), stale);
    QCOMPARE(Notes().Stale().ChangedNames(stale.back()), lastChanged);
  }

  // A calculation that gives no reader anything new marks nobody.
  void staleMarksOnlyForANewValue_data() {
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");  // calculated anew on line
    QTest::addColumn<QList<int>>("stale");
    QTest::newRow("a changed value marks its readers")
        << TLines{"x=2", "x*3"} << 0 << "x=4" << QList<int>{1};
    QTest::newRow("the same value again") << TLines{"x=2", "x*3"} << 0 << "x=1+1" << QList<int>{};
    QTest::newRow("a line reading what it assigns is not its own reader")
        << TLines{"t=1", "t=t+5", "t*2"} << 1 << "t=t+5" << QList<int>{2};
    QTest::newRow("a line whose answer was deleted")
        << TLines{"x=2", "x*3"} << 0 << "x=4" << QList<int>{};
    QTest::newRow("a bare line changes @, which marks nobody")
        << TLines{"x=2", "7", "*x"} << 1 << "8" << QList<int>{};
    QTest::newRow("a body's assignment is not the line's, also when the line fails")
        << TLines{"f(a)=y=a", "y*2", "f(3)"} << 2 << "f(5)+nope" << QList<int>{};
  }
  void staleMarksOnlyForANewValue() {
    QFETCH(TLines, lines);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QList<int>, stale);
    Open(lines);
    if (QString(QTest::currentDataTag()).contains(QLatin1String("deleted"))) {
      Editor().ReplaceLine(1, "x*3");
    }
    QCOMPARE(StaleLines(), QList<int>{});
    Recalculate(line, text.toStdString());
    QCOMPARE(StaleLines(), stale);
  }

  void staleMarksAfterARedefinition() {
    Open({"f(a)=a*2", "f(3)", "g(b)=f(b)+1", "g(1)", "h(4)"});
    Recalculate(0, "f(a)=a*3");
    QCOMPARE(StaleLines(), (QList<int>{1, 3}));
    QCOMPARE(Notes().Stale().ChangedNames(3), QStringList{"f"});
    // A line that failed for want of a function is stale once it exists.
    Recalculate(0, "h(a)=a");
    QCOMPARE(StaleLines(), (QList<int>{1, 3, 4}));
  }

  // A calculation longer than the window waits for runs on the worker: meanwhile neither hover
  // nor completion reads the tables it writes, and its marks come with its answers.
  void notesOfALongCalculationComeWithItsAnswers() {
    Open({"xy=2", "xy*3"}, Chain(21));
    const std::string slow = "xy=f21(1)*0+4,5";
    Recalculate(0, slow);
    QVERIFY(form_->IsCalculating());
    QCOMPARE(Notes().HoverTips().TipAtPosition(static_cast<int>(LineStart(1))), QString());
    QStringList names;
    Notes().Completion().updateAutoCompletionList({"xy"}, names);
    QVERIFY(names.isEmpty());
    QVERIFY(StaleLines().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->IsCalculating(), 60000);
    QCOMPARE(Editor().LineText(0), slow + kMark + "4");
    QCOMPARE(StaleLines(), QList<int>{1});
    QVERIFY(Notes().Unread().Runs(0) == (TRuns{{13, 2}}));
    QCOMPARE(Notes().HoverTips().TipAtPosition(static_cast<int>(LineStart(1))),
             QStringLiteral("xy=4"));
    Notes().Completion().updateAutoCompletionList({"xy"}, names);
    QCOMPARE(names, QStringList{"xy"});

    Key(Qt::Key_Return, Qt::AltModifier);
    QVERIFY(form_->IsCalculating());
    QTRY_VERIFY_WITH_TIMEOUT(!form_->IsCalculating(), 60000);
    QVERIFY(StaleLines().isEmpty());
    QVERIFY(Notes().Unread().Runs(0) == (TRuns{{13, 2}}));
    QCOMPARE(Editor().LineText(1), "xy*3" + kMark + "12");
  }

  // Alt+Enter stopped on a long line clears the marks of the lines it calculated; those below
  // keep theirs, and what it changed marks them too.
  void altEnterStoppedKeepsTheMarksBelow() {
    Open({"x=2", "x*3", "7", "x*4"}, Chain(21));
    Editor().ReplaceLine(2, "q=f21(1)");
    Recalculate(0, "x=5");
    QCOMPARE(StaleLines(), (QList<int>{1, 3}));
    Editor().ReplaceLine(0, "x=6");
    Key(Qt::Key_Return, Qt::AltModifier);
    QVERIFY(form_->IsCalculating());
    Key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->IsCalculating(), 60000);
    QCOMPARE(Editor().LineText(1), "x*3" + kMark + "18");
    QCOMPARE(StaleLines(), QList<int>{3});
    QCOMPARE(Notes().Stale().ChangedNames(3), QStringList{"x"});
  }

  // A mark stays with its line when lines are inserted above, and goes with it when it is
  // deleted rather than passing to a neighbour.
  void staleMarkFollowsItsLine() {
    Open({"x=2", "x*3", "7", "x*4", "8"});
    Recalculate(0, "x=4");
    QCOMPARE(StaleLines(), (QList<int>{1, 3}));
    Editor().SetCaret(1, 0);
    Key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(StaleLines(), (QList<int>{2, 4}));
    // A whole line deleted leaves its markers to the line that moves up into its place.
    Editor().SetCaret(2, 0);
    Editor().SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
    QCOMPARE(Editor().LineText(2), "7" + kMark + "7");
    QCOMPARE(StaleLines(), QList<int>{3});
    // Deleted from the end of the line above, it takes them along.
    const long from = Editor().SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 2UL);
    const long to = Editor().SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 3UL);
    Editor().SelectBytes(static_cast<int>(from), static_cast<int>(to));
    Key(Qt::Key_Delete);
    QCOMPARE(Editor().LineText(3), "8" + kMark + "8");
    QCOMPARE(StaleLines(), QList<int>{});
    Recalculate(0, "x=5");
    QCOMPARE(StaleLines(), QList<int>{});
  }

  void completionListOffersTheNames_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("built-ins, predefinitions and the worksheet's")
        << "si" << QStringList{"sign", "sin", "sinc", "size_a"};
    QTest::newRow("built-ins in the case typed")
        << "SI" << QStringList{"SIGN", "SIN", "sinc", "size_a"};
    QTest::newRow("any letter case") << "PI" << QStringList{"pi", "Pix"};
    QTest::newRow("longer words narrow it")
        << "arcs" << QStringList{"arcsec", "arcsech", "arcsinh"};
    QTest::newRow("one letter is too few") << "s" << QStringList{};
    QTest::newRow("digits before the name") << "2s" << QStringList{};
    QTest::newRow("nothing of that name") << "zz" << QStringList{};
    QTest::newRow("a function and a variable of one name, once") << "sinc" << QStringList{"sinc"};
  }
  void completionListOffersTheNames() {
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    Open({"size_a=1", "Pix=2", "SINC=4"}, "pi=3.14159\nsinc(x)=sin(x)/x\n");
    QStringList list;
    Notes().Completion().updateAutoCompletionList({word}, list);
    QCOMPARE(list, expected);
  }

  // Tab or a click completes the chosen name, a built-in in the case the user typed;
  // neither calculates, indents or adds a line, nor do the keys that move in the list.
  void tabOrClickCompletes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("completed");
    QTest::newRow("tab, small letters") << "sq" << false << "sqr";
    QTest::newRow("tab, capitals") << "SQ" << false << "SQR";
    QTest::newRow("tab, a capital first") << "Sq" << false << "Sqr";
    QTest::newRow("tab, a capital later") << "arcT" << false << "arcTan";
    QTest::newRow("tab, a worksheet name keeps its own") << "PRI" << false << "Price";
    QTest::newRow("click") << "sq" << true << "sqr";
  }
  void tabOrClickCompletes() {
    QFETCH(QString, typed);
    QFETCH(bool, click);
    QFETCH(QString, completed);
    Open({"Price=2"});
    QTest::keyClicks(&Editor(), typed);
    QVERIFY(Editor().isListActive());
    Key(Qt::Key_Down);  // on the last line, Down would add a line below for the caret
    Key(Qt::Key_Up);
    QCOMPARE(Editor().LineCount(), 2);
    if (click) {
      auto* list = Editor().findChild<QListWidget*>();
      QVERIFY(list != nullptr && list->currentItem() != nullptr);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->currentItem()).center());
    } else {
      Key(Qt::Key_Tab);
    }
    QVERIFY(!Editor().isListActive());
    QCOMPARE(Editor().LineText(1), completed.toStdString());
    QCOMPARE(Editor().CaretLine(), 1);
    QCOMPARE(Editor().LineCount(), 2);
  }

  // Enter with any modifiers closes the list and runs its command on the line as typed: the
  // list's choice "price" is never written.
  void enterKeysCalculateWithTheListOpen_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<TLines>("expected");
    QTest::addColumn<int>("caretLine");
    const std::string price = "price=2" + kMark + "2";
    const std::string nine = "9" + kMark + "9";
    const std::string answered = "2*pr" + kMark +
                                 "2*pr [\"pr\" \xE5\xA4\x89\xE6\x95\xB0"
                                 "\xE6\x9C\xAA\xE5\xAE\x9A\xE7\xBE\xA9]";  // 変数未定義
    QTest::newRow("enter") << int(Qt::NoModifier) << TLines{price, answered, nine, ""} << 2;
    QTest::newRow("shift+enter") << int(Qt::ShiftModifier) << TLines{price, "", "2*pr", nine, ""}
                                 << 1;
    QTest::newRow("ctrl+enter") << int(Qt::ControlModifier) << TLines{price, answered, nine, ""}
                                << 1;
    QTest::newRow("alt+enter") << int(Qt::AltModifier) << TLines{price, answered, nine, ""} << 1;
    QTest::newRow("ctrl+shift+enter")
        << int(Qt::ControlModifier | Qt::ShiftModifier) << TLines{price, answered, nine, ""} << 2;
  }
  void enterKeysCalculateWithTheListOpen() {
    QFETCH(int, modifiers);
    QFETCH(TLines, expected);
    QFETCH(int, caretLine);
    Open({"price=2", "", "9"});
    Editor().SetCaret(1, 0);
    QTest::keyClicks(&Editor(), "2*pr");
    QVERIFY(Editor().isListActive());
    Key(Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!Editor().isListActive());
    QCOMPARE(Editor().Lines(), expected);
    QCOMPARE(Editor().CaretLine(), caretLine);
  }

  void callTipAfterAFunctionsParenthesis() {
    Open({"f(a, b)=a*b"}, "sinc(x)=sin(x)/x\n");
    QTest::keyClicks(&Editor(), "2*F(");
    QVERIFY(Editor().isCallTipActive());
    QCOMPARE(Notes().Completion().CallTip("F"), QStringLiteral("f(a,b)"));
    // The arguments get the list as well.
    QTest::keyClicks(&Editor(), "si");
    QVERIFY(Editor().isListActive());
    Key(Qt::Key_Escape);
    QList<int> shifts;
    QCOMPARE(
        Notes().Completion().callTips({"sinc", ""}, 0, QsciScintilla::CallTipsNoContext, shifts),
        QStringList{"sinc(x)"});
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return, Qt::ShiftModifier);
    Editor().ReplaceLine(Editor().CaretLine(), "");
    QTest::keyClicks(&Editor(), "sqrt(");
    QVERIFY(!Editor().isCallTipActive());
  }

  void hoverTellsValuesAndDefinitions_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    // Lines: "x=2", "f(a)=a*x", "f(3) + x ; x", "@*2", "y".
    QTest::newRow("a call") << 2 << 0 << "f(a)=a*x";
    QTest::newRow("a number") << 2 << 2 << "";
    QTest::newRow("a variable") << 2 << 7 << "x=2";
    QTest::newRow("in the comment") << 2 << 11 << "";
    QTest::newRow("in the answer") << 2 << 16 << "";
    QTest::newRow("a definition's name") << 1 << 0 << "f(a)=a*x";
    QTest::newRow("a definition's parameter") << 1 << 2 << "";
    QTest::newRow("a variable in a body") << 1 << 7 << "x=2";
    QTest::newRow("the last answer") << 3 << 0 << "@=16";
    QTest::newRow("an undefined name") << 4 << 0 << "";
  }
  void hoverTellsValuesAndDefinitions() {
    QFETCH(int, line);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    Open({"x=2", "f(a)=a*x", "f(3) + x ; x", "@*2", "y"});
    QCOMPARE(Notes().HoverTips().TipAtPosition(static_cast<int>(LineStart(line)) + offset),
             expected);
  }

  // Through the tool-tip events of the text area and of the gutter.
  void hoverShowsTheTip() {
    Open({"x=2", "x+1"});
    Recalculate(0, "x=3");
    const QPoint onX = PointOf(LineStart(1)) + QPoint(2, 3);
    QHelpEvent overName(QEvent::ToolTip, onX, Editor().viewport()->mapToGlobal(onX));
    QApplication::sendEvent(Editor().viewport(), &overName);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("x=3"));
    const QPoint inGutter(2, onX.y());
    QCOMPARE(Notes().HoverTips().TipAt(inGutter), Notes().HoverTips().StaleTip(1));
    QVERIFY(!Notes().HoverTips().TipAt(inGutter).isEmpty());
    QVERIFY(Notes().HoverTips().TipAt(QPoint(2, PointOf(LineStart(0)).y() + 3)).isEmpty());
  }
};

QTEST_MAIN(TLineNotesTest)
#include "line_notes_test.moc"
