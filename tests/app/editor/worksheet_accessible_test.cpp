// SPDX-License-Identifier: MIT
// The editor's edit notifications as the relay delivers them, against Scintilla's own on a bare
// editor; the screen reader's events and text interface while a client listens, and no events
// while none does.
#include "app/editor/worksheet_accessible.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/editor/modification_relay.h"
#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"

using tallybook::TModificationRelay;
using tallybook::TWorksheetEditor;
using Sci = QsciScintillaBase;

namespace {

// One insertion or deletion as a listener sees it.
using TEdit = std::tuple<int, int, int, std::string, int>;  // type, position, length, text, lines

constexpr int kCompared = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER |
                          Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO;

struct TRecorder {
  std::vector<TEdit> Edits;
  int Changes = 0;  // SCEN_CHANGE

  explicit TRecorder(Sci& editor) {
    QObject::connect(&editor, &Sci::SCN_MODIFIED, &editor,
                     [this](int position, int type, const char* text, int length, int lines, int,
                            int, int, int, int) {
                       if ((type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) == 0) return;
                       Edits.emplace_back(type & kCompared, position, length,
                                          text != nullptr ? std::string(text, length) : "?", lines);
                     });
    QObject::connect(&editor, &Sci::SCEN_CHANGE, &editor, [this] { ++Changes; });
  }
};

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// QTest::keyClicks takes Latin-1 letters only.
void TypeEacute(QWidget& widget) {
  QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_Eacute, Utf8("\xC3\xA9"), Qt::NoModifier);
}

}  // namespace

class TWorksheetAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    tallybook::SetAccessibilityEventHook(nullptr);
    QAccessible::setActive(false);
  }

  // Every way of editing, on a bare editor with Scintilla's own notifications and on one whose
  // notifications come through the relay: the same edits, in the same order, with the same text.
  void relayDeliversWhatScintillaWould() {
    QsciScintilla plain;
    QsciScintilla relayed;
    auto* relay = new TModificationRelay(&relayed);
    TRecorder expected(plain);
    TRecorder actual(relayed);
    const std::vector<std::pair<const char*, std::function<void(QsciScintilla&)>>> steps = {
        {"append",
         [](QsciScintilla& e) {
           e.SendScintilla(Sci::SCI_APPENDTEXT, 9UL, "\xCE\xB1\xCE\xB2+1\n2*3");
         }},
        {"insert at a position", [](QsciScintilla& e) { e.insertAt(Utf8("x\ny"), 0, 2); }},
        {"delete a range reaching over a line break",
         [](QsciScintilla& e) { e.SendScintilla(Sci::SCI_DELETERANGE, 1UL, 4L); }},
        {"replace a target",
         [](QsciScintilla& e) {
           e.SendScintilla(Sci::SCI_SETTARGETRANGE, 0UL, 2L);
           e.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(-1), "q\nr");
         }},
        {"typed",
         [](QsciScintilla& e) {
           e.setCursorPosition(1, 0);
           QTest::keyClicks(&e, QStringLiteral("a"));
           TypeEacute(e);
           QTest::keyClick(&e, Qt::Key_Backspace);
           QTest::keyClick(&e, Qt::Key_Return);
         }},
        {"selection typed over",
         [](QsciScintilla& e) {
           e.setSelection(0, 0, 1, 1);
           QTest::keyClicks(&e, QStringLiteral("z"));
         }},
        {"grouped action undone and redone",
         [](QsciScintilla& e) {
           e.beginUndoAction();
           e.insertAt(QStringLiteral("1\n"), 0, 0);
           e.SendScintilla(Sci::SCI_DELETERANGE, 4UL, 2L);
           e.endUndoAction();
           e.undo();
           e.redo();
           e.undo();
         }},
        {"pasted",
         [](QsciScintilla& e) {
           QApplication::clipboard()->setText(QStringLiteral("7\n8"));
           e.paste();
         }},
        {"set anew", [](QsciScintilla& e) { e.setText(QStringLiteral("new")); }},
    };
    for (const auto& [name, step] : steps) {
      step(plain);
      step(relayed);
      relay->Flush();  // as the editor does after every message and event
      QCOMPARE(QByteArray(relayed.text().toUtf8()), QByteArray(plain.text().toUtf8()));
      QVERIFY2(actual.Edits == expected.Edits, name);
      QVERIFY2(!actual.Edits.empty(), name);
      QVERIFY2(actual.Changes >= expected.Changes, name);
      expected.Edits.clear();
      actual.Edits.clear();
    }
  }

  // The worksheet editor's own messages and QScintilla's slots report their edits on return,
  // before any event is served.
  void editorReportsEditsOnReturn() {
    TWorksheetEditor editor;
    TRecorder recorder(editor);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"lines set",
         [&] {
           editor.SetLines({"1+2", "x"});
         }},
        {"line replaced", [&] { editor.ReplaceLine(0, "1+3"); }},
        {"inserted", [&] { editor.insertAt(QStringLiteral("y"), 1, 0); }},
        {"undone", [&] { editor.undo(); }},
        {"redone", [&] { editor.redo(); }},
        {"set anew", [&] { editor.setText(QStringLiteral("z")); }},
    };
    for (const auto& [name, step] : steps) {
      recorder.Edits.clear();
      step();
      QVERIFY2(!recorder.Edits.empty(), name);
    }
  }

  // No client: typing and moving send the screen reader nothing, at any size of worksheet.
  void noEventsWithoutAClient() {
    int events = 0;
    static int* counter = nullptr;
    counter = &events;
    TWorksheetEditor editor;
    editor.SetLines({"1+2", "3"});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    tallybook::SetAccessibilityEventHook([](QAccessibleEvent* event) {
      if (event->type() == QAccessible::TextInserted || event->type() == QAccessible::TextRemoved ||
          event->type() == QAccessible::TextCaretMoved) {
        ++*counter;
      }
    });
    QVERIFY(!tallybook::AccessibilityActive());
    editor.SetCaret(1, 1);
    QTest::keyClicks(&editor, QStringLiteral("45"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Left);
    QCoreApplication::processEvents();
    QCOMPARE(events, 0);
  }

  // A client listens: the events carry character offsets, counted in code points past
  // multi-byte characters, and the texts inserted and removed.
  void eventsWhileAClientListens() {
    struct TSeen {
      QAccessible::Event Type;
      int Offset;
      QString Text;
    };
    static std::vector<TSeen>* seen = nullptr;
    std::vector<TSeen> events;
    seen = &events;
    TWorksheetEditor editor;
    editor.SetLines({"\xCE\xB1\xCE\xB2 1",
                     "\xE2\x82\xAC"
                     "2"});  // "αβ 1", "€2"
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QAccessible::setActive(true);
    QVERIFY(tallybook::AccessibilityActive());
    tallybook::SetAccessibilityEventHook([](QAccessibleEvent* event) {
      if (event->type() == QAccessible::TextInserted) {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        seen->push_back({event->type(), e->changePosition(), e->textInserted()});
      } else if (event->type() == QAccessible::TextRemoved) {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        seen->push_back({event->type(), e->changePosition(), e->textRemoved()});
      } else if (event->type() == QAccessible::TextCaretMoved) {
        auto* e = static_cast<QAccessibleTextCursorEvent*>(event);
        seen->push_back({event->type(), e->cursorPosition(), QString()});
      }
    });
    editor.SetCaret(1, 1);  // after "€", a 3-byte character
    QCoreApplication::processEvents();
    events.clear();
    // "αβ 1\n" is 5 characters, "€" one more; the caret is told where it stands once it is shown.
    TypeEacute(editor);
    QCoreApplication::processEvents();
    QCOMPARE(events.size(), std::size_t{2});
    QCOMPARE(events[0].Type, QAccessible::TextInserted);
    QCOMPARE(events[0].Offset, 6);
    QCOMPARE(events[0].Text, Utf8("\xC3\xA9"));
    QCOMPARE(events[1].Type, QAccessible::TextCaretMoved);
    QCOMPARE(events[1].Offset, 7);
    events.clear();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    QCOMPARE(events.size(), std::size_t{2});
    QCOMPARE(events[0].Type, QAccessible::TextRemoved);
    QCOMPARE(events[0].Offset, 6);
    QCOMPARE(events[0].Text, Utf8("\xC3\xA9"));
    QCOMPARE(events[1].Type, QAccessible::TextCaretMoved);
    QCOMPARE(events[1].Offset, 6);
  }

  // What a screen reader reads: offsets and texts in characters, lines, the selection.
  void textInterfaceCountsCharacters() {
    TWorksheetEditor editor;
    editor.SetLines({"\xCE\xB1\xCE\xB2 1",
                     "\xE2\x82\xAC"
                     "2"});  // "αβ 1", "€2"
    QAccessible::setActive(true);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(accessible != nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QVERIFY(accessible->editableTextInterface() != nullptr);
    QCOMPARE(text->characterCount(), 7);
    QCOMPARE(text->text(1, 6), Utf8("\xCE\xB2 1\n\xE2\x82\xAC"));
    editor.SetCaret(1, 1);
    QCOMPARE(text->cursorPosition(), 6);
    text->setCursorPosition(2);
    QCOMPARE(editor.CaretPosition(), 4);  // bytes: "αβ" is four
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(6, QAccessible::LineBoundary, &start, &end), Utf8("\xE2\x82\xAC"
                                                                                  "2"));
    QCOMPARE(start, 5);
    QCOMPARE(end, 7);
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
             Utf8("\xCE\xB1\xCE\xB2"));
    QCOMPARE(end, 2);
    QCOMPARE(text->textAtOffset(9, QAccessible::CharBoundary, &start, &end), QString());
    text->setSelection(0, 1, 6);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 6);
    accessible->editableTextInterface()->replaceText(0, 2, QStringLiteral("ab"));
    QCOMPARE(editor.LineText(0), std::string("ab 1"));
  }

  // A run of attributes is what looks alike: the pieces a style and its twin cut a long line
  // into for measuring are one run, up to where the comment begins.
  void attributesRunOverLookalikeStyles() {
    const int n = tallybook::TWorksheetLexer::kLongLine;
    TWorksheetEditor editor;
    editor.SetLines({std::string(static_cast<std::size_t>(n), '1') + " ; c"});
    editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    QAccessible::setActive(true);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(accessible != nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    const struct {
      int offset;
      int start;
      int end;
    } cases[] = {{0, 0, n + 1}, {n / 2, 0, n + 1}, {n, 0, n + 1}, {n + 2, n + 1, n + 4}};
    for (const auto& c : cases) {
      int start = -1;
      int end = -1;
      const QString attributes = text->attributes(c.offset, &start, &end);
      QVERIFY2(start == c.start && end == c.end,
               qPrintable(QStringLiteral("offset %1: %2..%3").arg(c.offset).arg(start).arg(end)));
      QVERIFY(attributes.contains(QStringLiteral("color:")));
    }
  }
};

QTEST_MAIN(TWorksheetAccessibleTest)
#include "worksheet_accessible_test.moc"
