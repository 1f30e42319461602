// SPDX-License-Identifier: MIT
// Stale marks on an editor of their own, the lines calculated by the engine as the window does:
// the records through edits of the lines, ids given anew, the table of names.
#include "app/notes/stale_marks.h"

#include <QTest>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"
#include "engine/name_recorder.h"

using tallybook::TWorksheetEditor;
using TLines = std::vector<std::string>;
Q_DECLARE_METATYPE(TLines)

namespace {

const std::string kMark = "\t\xEF\xBC\x9D ";  // "\t＝ "

enum class TEdit {
  NewLineAbove,
  NewLineBelow,
  SplitBeforeAnswer,
  PasteAtStart,
  PasteInside,
  DeleteLine,
  JoinBelow,
  DeleteUndone,
};

}  // namespace

Q_DECLARE_METATYPE(TEdit)

class TStaleMarksTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TWorksheetEditor> editor_;
  tallybook::TStaleMarks* marks_ = nullptr;
  tallybook::TEvaluator evaluator_;
  tallybook::TNameRecorder recorder_;
  tallybook::TLineCalculator calc_{evaluator_};

  // A new editor holding lines, all of them calculated in one run.
  void Open(const TLines& lines, int lastId = INT_MAX) {
    evaluator_.SetRecorder(&recorder_);
    editor_ = std::make_unique<TWorksheetEditor>();
    marks_ = new tallybook::TStaleMarks(editor_.get(), lastId);
    editor_->SetLines(lines);
    CalculateAll();
  }
  void CalculateAll() {
    TLines lines = editor_->Lines();
    std::vector<tallybook::TLineFacts> facts;
    calc_.CalcLines(lines, [this, &facts](std::size_t) {
      facts.push_back(tallybook::CaptureLineFacts(calc_, evaluator_, recorder_));
    });
    editor_->ReplaceLines(lines);
    marks_->Recalculated(std::move(facts), lines);
  }
  // Calculates line again with text as its question, as Ctrl+Enter does.
  void Calculate(int line, const std::string& text) {
    editor_->ReplaceLine(line, calc_.CalcLine(text));
    marks_->Calculated(line, tallybook::CaptureLineFacts(calc_, evaluator_, recorder_));
  }
  QList<int> StaleLines() const {
    QList<int> lines;
    for (int i = 0; i < editor_->LineCount(); ++i) {
      if (marks_->IsStale(i)) lines << i;
    }
    return lines;
  }
  long Position(int line, int index = 0) const {
    return editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                  static_cast<unsigned long>(line)) +
           index;
  }
  void Insert(long position, const std::string& text) {
    editor_->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(position),
                           text.c_str());
  }
  void Apply(TEdit edit) {
    const std::string reader = "x*3" + kMark + "6";
    switch (edit) {
      case TEdit::NewLineAbove:
        Insert(Position(1), "\n");
        break;
      case TEdit::NewLineBelow:
        Insert(Position(2) - 1, "\n");
        break;
      case TEdit::SplitBeforeAnswer:
        Insert(Position(1, 2), "\n");
        break;
      case TEdit::PasteAtStart:
        Insert(Position(1), reader + "\n" + reader + "\n");
        break;
      case TEdit::PasteInside:
        Insert(Position(1, 3), kMark + "6\nx*3");
        break;
      case TEdit::DeleteLine:
        editor_->SetCaret(1, 0);
        editor_->SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
        break;
      case TEdit::JoinBelow:
        editor_->SendScintilla(QsciScintillaBase::SCI_DELETERANGE,
                               static_cast<unsigned long>(Position(3) - 1), 1L);
        break;
      case TEdit::DeleteUndone:
        editor_->SetCaret(1, 0);
        editor_->SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
        editor_->undo();
        break;
    }
  }

 private slots:
  // A record stays with the line that holds its answer; a line the edit made, even one showing
  // a reader's answer, reads nothing, nor does a reader whose answer went.
  void recordsFollowTheirLines_data() {
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<TLines>("expected");  // the lines after the edit
    QTest::addColumn<int>("again");        // a line calculated again after the edit, -1 for none
    QTest::addColumn<QList<int>>("stale");
    const std::string x = "x=2" + kMark + "2";
    const std::string reader = "x*3" + kMark + "6";
    const std::string seven = "7" + kMark + "7";
    const std::string last = "x*4" + kMark + "8";
    QTest::newRow("a new line above a reader")
        << TEdit::NewLineAbove << TLines{x, "", reader, reader, seven, last} << -1
        << QList<int>{2, 3, 5};
    QTest::newRow("a new line below a reader")
        << TEdit::NewLineBelow << TLines{x, reader, "", reader, seven, last} << -1
        << QList<int>{1, 3, 5};
    QTest::newRow("a reader cut before its answer")
        << TEdit::SplitBeforeAnswer << TLines{x, "x*", "3" + kMark + "6", reader, seven, last} << -1
        << QList<int>{3, 5};
    QTest::newRow("readers' copies pasted above a reader")
        << TEdit::PasteAtStart << TLines{x, reader, reader, reader, reader, seven, last} << -1
        << QList<int>{3, 4, 6};
    QTest::newRow("the lower of two pasted copies calculated")
        << TEdit::PasteAtStart << TLines{x, reader, reader, reader, reader, seven, last} << 2
        << QList<int>{2, 3, 4, 6};
    QTest::newRow("a reader's copy pasted into a reader")
        << TEdit::PasteInside << TLines{x, reader, reader, reader, seven, last} << -1
        << QList<int>{1, 3, 5};
    // The line that moves up takes the deleted line's record, which its answer matches.
    QTest::newRow("a reader's line deleted")
        << TEdit::DeleteLine << TLines{x, reader, seven, last} << -1 << QList<int>{1, 3};
    QTest::newRow("a reader joined with the line below")
        << TEdit::JoinBelow << TLines{x, reader, reader + "7" + kMark + "7", last} << -1
        << QList<int>{1, 3};
    QTest::newRow("a reader's line deleted and back")
        << TEdit::DeleteUndone << TLines{x, reader, reader, seven, last} << -1 << QList<int>{2, 4};
  }
  void recordsFollowTheirLines() {
    QFETCH(TEdit, edit);
    QFETCH(TLines, expected);
    QFETCH(int, again);
    QFETCH(QList<int>, stale);
    Open({"x=2", "x*3", "x*3", "7", "x*4"});
    Apply(edit);
    QCOMPARE(editor_->Lines(), expected);
    if (again >= 0) Calculate(again, editor_->LineText(again));
    QCOMPARE(StaleLines(), QList<int>{});
    Calculate(0, "x=5");
    QCOMPARE(StaleLines(), stale);
    for (int line : stale) QCOMPARE(marks_->ChangedNames(line), QStringList{"x"});
  }

  // Records calculated again leave gaps in the ids, which are closed up, and ids that have run
  // out start again; a line whose record went holds none however its old id is given anew.
  void idsGivenAnew_data() {
    QTest::addColumn<int>("lastId");
    QTest::addColumn<int>("times");
    QTest::newRow("packed") << INT_MAX << 10;
    QTest::newRow("start again") << 6 << 3;
    QTest::newRow("start again twice") << 6 << 12;
  }
  void idsGivenAnew() {
    QFETCH(int, lastId);
    QFETCH(int, times);
    Open({"x=2", "x*3", "x*3", "x*3"}, lastId);
    Calculate(3, "6");  // the same answer, read from no name
    for (int i = 0; i < times; ++i) Calculate(1, "x*3");
    Calculate(0, "x=5");
    QCOMPARE(StaleLines(), (QList<int>{1, 2}));
    QCOMPARE(marks_->ChangedNames(1), QStringList{"x"});
    QCOMPARE(marks_->ChangedNames(2), QStringList{"x"});
  }

  // A name's readers go stale whatever letter case they spell it in; the mark says the name as
  // the changing line spelled it.
  void spellingsOfOneName() {
    Open({"Rate=2", "rate*3", "Total=RATE+1", "total*2", "TOTAL2=5", "total2+1"});
    Calculate(0, "Rate=3");
    QCOMPARE(StaleLines(), (QList<int>{1, 2, 3}));
    QCOMPARE(marks_->ChangedNames(1), QStringList{"Rate"});
    QCOMPARE(marks_->ChangedNames(3), QStringList{"Total"});
    Calculate(0, "rATE=4");
    QCOMPARE(marks_->ChangedNames(1), (QStringList{"Rate", "rATE"}));
  }

  // Repaints are held back while the lines get their records, and afterwards as they were.
  void repaintsAsTheyWere_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("repaints on") << true;
    QTest::newRow("repaints held back by the caller") << false;
  }
  void repaintsAsTheyWere() {
    QFETCH(bool, enabled);
    Open({"x=2", "x*3"});
    editor_->viewport()->setUpdatesEnabled(enabled);
    CalculateAll();
    QCOMPARE(editor_->viewport()->updatesEnabled(), enabled);
    Calculate(0, "x=4");
    QCOMPARE(StaleLines(), QList<int>{1});
  }

  // A deletion while checks are held is looked at when the hold ends, or by a Recalculated that
  // does not reach every line: either way the stale reader joined with the line below loses its
  // record and its mark, as it would at once without the hold.
  void heldChecksAreMadeLater_data() {
    QTest::addColumn<bool>("recalculated");
    QTest::newRow("when the hold ends") << false;
    QTest::newRow("by a Recalculated of the first line") << true;
  }
  void heldChecksAreMadeLater() {
    QFETCH(bool, recalculated);
    Open({"x=2", "y=x*3", "z=1"});
    Calculate(0, "x=5");
    QCOMPARE(StaleLines(), QList<int>{1});
    {
      const tallybook::TStaleMarks::TChecksHeld held(*marks_);
      editor_->SendScintilla(QsciScintillaBase::SCI_DELETERANGE,
                             static_cast<unsigned long>(Position(2) - 1), 1L);
      if (recalculated) {
        TLines lines{editor_->Lines().front()};
        std::vector<tallybook::TLineFacts> facts;
        calc_.CalcLines(lines, [this, &facts](std::size_t) {
          facts.push_back(tallybook::CaptureLineFacts(calc_, evaluator_, recorder_));
        });
        marks_->Recalculated(std::move(facts), lines);
        QCOMPARE(StaleLines(), QList<int>{});
      }
    }
    QCOMPARE(StaleLines(), QList<int>{});
  }

  void nameTable() {
    tallybook::TNameTable table;
    std::vector<std::uint32_t> ids;
    // Enough names for the table to grow several times.
    for (int i = 0; i < 1000; ++i) ids.push_back(table.Intern("n" + std::to_string(i)));
    for (int i = 0; i < 1000; ++i) {
      const std::string name = "n" + std::to_string(i);
      QCOMPARE(table.Intern(name), ids[static_cast<std::size_t>(i)]);
      QCOMPARE(std::string(table.Spelling(ids[static_cast<std::size_t>(i)])), name);
      const std::uint32_t upper = table.Intern("N" + std::to_string(i));
      QVERIFY(upper != ids[static_cast<std::size_t>(i)]);
      QCOMPARE(table.Spelling(upper), "N" + std::to_string(i));
      QCOMPARE(table.Fold(upper), table.Fold(ids[static_cast<std::size_t>(i)]));
    }
    QCOMPARE(table.FoldCount(), 1000U);
    QCOMPARE(table.Size(), std::size_t{2000});
    // Only ASCII letters fold; a wide name is its own.
    const std::uint32_t wide = table.Intern(
        "\xE5\x80\xA4"
        "A");
    QCOMPARE(table.Spelling(wide),
             "\xE5\x80\xA4"
             "A");
    QCOMPARE(table.Fold(wide), table.Fold(table.Intern("\xE5\x80\xA4"
                                                       "a")));
    QVERIFY(table.Fold(table.Intern("n1")) != table.Fold(table.Intern("n10")));
    QCOMPARE(table.FoldCount(), 1001U);
  }
};

QTEST_MAIN(TStaleMarksTest)
#include "stale_marks_test.moc"
