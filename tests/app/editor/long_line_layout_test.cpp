// SPDX-License-Identifier: MIT
// Where the editor puts each character of a long line after edits, which it lays out again only
// where they changed the line: the same places as in an editor that laid the edited text out
// afresh, for edits amid and at the ends of the line, of its styles, its tabs and its wide
// characters, for a line that grows key by key, and for a line the caret leaves and comes back to.
#include <Qsci/qsciscintilla.h>

#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/window/main_form.h"

using tallybook::TWorksheetEditor;

namespace {
// An edit: bytes removed at a position of the text, then text inserted there.
struct TEdit {
  long position;
  long removed;
  QByteArray inserted;
};
using TEdits = std::vector<TEdit>;

// A worksheet line of 9,800 bytes with keywords, numbers and an answer behind a tab.
QByteArray LongLine() {
  return QByteArray("12+sin(3)*4.5+").repeated(700) + "7\t\xEF\xBC\x9D 123456";
}

std::unique_ptr<TWorksheetEditor> EditorWith(const QByteArray& text,
                                             const QFont& font = tallybook::MainFormFont()) {
  auto editor = std::make_unique<TWorksheetEditor>();
  editor->ApplyFont(font);
  editor->Lexer().SetKeywords({QStringLiteral("sin")});
  editor->resize(640, 240);
  editor->show();
  editor->SendScintilla(TWorksheetEditor::SCI_SETTEXT, text.constData());
  return editor;
}

void Colourise(TWorksheetEditor& editor) {
  editor.SendScintilla(TWorksheetEditor::SCI_COLOURISE, 0UL, -1L);
}

long X(QsciScintilla& editor, long position) {
  return editor.SendScintilla(TWorksheetEditor::SCI_POINTXFROMPOSITION, 0UL, position);
}

// The x of each character of the line, and of its end, from the line's start.
std::vector<long> Places(QsciScintilla& editor, long line) {
  const long start = editor.SendScintilla(TWorksheetEditor::SCI_POSITIONFROMLINE,
                                          static_cast<unsigned long>(line));
  const long end = editor.SendScintilla(TWorksheetEditor::SCI_GETLINEENDPOSITION,
                                        static_cast<unsigned long>(line));
  const long x0 = X(editor, start);
  std::vector<long> places;
  for (long at = start;;) {
    places.push_back(X(editor, at) - x0);
    if (at >= end) break;
    at = editor.SendScintilla(TWorksheetEditor::SCI_POSITIONAFTER, static_cast<unsigned long>(at));
  }
  return places;
}

void Apply(TWorksheetEditor& editor, const TEdit& edit) {
  if (edit.removed > 0) {
    editor.SendScintilla(TWorksheetEditor::SCI_DELETERANGE,
                         static_cast<unsigned long>(edit.position), edit.removed);
  }
  if (!edit.inserted.isEmpty()) {
    editor.SendScintilla(TWorksheetEditor::SCI_INSERTTEXT,
                         static_cast<unsigned long>(edit.position), edit.inserted.constData());
  }
}

QByteArray StyleBytes(QsciScintilla& editor) {
  return tallybook::TWorksheetLexer::StyleBytes(editor, 0,
                                                editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
}

void SetStyleBytes(QsciScintilla& editor, const QByteArray& styles) {
  editor.SendScintilla(QsciScintilla::SCI_STARTSTYLING, 0UL);
  editor.SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                       styles.constData());
}

void CheckSamePlaces(QsciScintilla& edited, QsciScintilla& fresh) {
  const long lines = edited.SendScintilla(TWorksheetEditor::SCI_GETLINECOUNT);
  for (long line = 0; line < lines; ++line) {
    const std::vector<long> got = Places(edited, line);
    const std::vector<long> want = Places(fresh, line);
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Within a pixel: positions add up in floating point, in another order.
      if (std::abs(got[i] - want[i]) > 1) {
        QFAIL(qPrintable(QStringLiteral("line %1, character %2: x %3 instead of %4")
                             .arg(line)
                             .arg(i)
                             .arg(got[i])
                             .arg(want[i])));
      }
    }
  }
}

// Every line of edited has its characters where an editor opened on its text has them, with the
// caret on the same line.
void CheckPlacesAsFresh(TWorksheetEditor& edited, const QFont& font = tallybook::MainFormFont()) {
  Colourise(edited);
  const QByteArray text = edited.text().toUtf8();
  const auto fresh = EditorWith(text, font);
  Colourise(*fresh);
  // The same style bytes: a restyle of a long line keeps bytes that look the same, and where
  // the style changes is where a layout begins a segment.
  SetStyleBytes(*fresh, StyleBytes(edited));
  const long caret = edited.SendScintilla(TWorksheetEditor::SCI_GETCURRENTPOS);
  fresh->SendScintilla(TWorksheetEditor::SCI_GOTOPOS, static_cast<unsigned long>(caret));
  CheckSamePlaces(edited, *fresh);
}
}  // namespace
Q_DECLARE_METATYPE(TEdits)

class TLongLineLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Each edit is laid out as it comes, before its text is styled and after.
  void editsPlaceCharactersAsAFreshLayout_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<TEdits>("edits");
    QTest::addColumn<bool>("kerned");
    const QByteArray line = LongLine();
    const long end = line.indexOf('\t');
    QTest::newRow("typed amid the line") << line << TEdits{{5000, 0, "9"}} << false;
    QTest::newRow("typed at the start") << line << TEdits{{0, 0, "x"}} << false;
    QTest::newRow("typed at the end") << line << TEdits{{line.size(), 0, "0"}} << false;
    QTest::newRow("typed before the answer") << line << TEdits{{end, 0, "+1"}} << false;
    QTest::newRow("removed amid the line") << line << TEdits{{5000, 1, ""}} << false;
    QTest::newRow("replaced by another style") << line << TEdits{{5003, 1, "7"}} << false;
    QTest::newRow("a comment begun") << line << TEdits{{4000, 0, ";"}} << false;
    QTest::newRow("a comment taken back") << line << TEdits{{4000, 0, ";"}, {4000, 1, ""}} << false;
    QTest::newRow("a keyword made") << line << TEdits{{7000, 0, "sin"}} << false;
    QTest::newRow("a tab put in") << line << TEdits{{3000, 0, "\t"}} << false;
    QTest::newRow("a tab widened") << line << TEdits{{end, 0, "1"}, {end, 0, "234"}} << false;
    QTest::newRow("a wide character put in") << line << TEdits{{6000, 0, "\xEF\xBC\x9D"}} << false;
    QTest::newRow("a wide character removed") << line << TEdits{{end + 1, 3, ""}} << false;
    QTest::newRow("cut short") << line << TEdits{{1000, 6000, ""}} << false;
    QTest::newRow("cut to a short line") << line << TEdits{{100, 9000, ""}} << false;
    QTest::newRow("grown from a short line")
        << line.left(4000) << TEdits{{2000, 0, QByteArray("1+").repeated(100)}} << false;
    QTest::newRow("a stretch pasted") << line << TEdits{{5000, 0, line.left(3000)}} << false;
    QTest::newRow("a line break put in") << line << TEdits{{5000, 0, "\n"}} << false;
    QTest::newRow("joined with the next line")
        << line + "\n" + line << TEdits{{line.size(), 1, ""}} << false;
    QTest::newRow("edits at both ends")
        << line << TEdits{{0, 0, "1"}, {line.size(), 0, "2"}} << false;
    // A name whose every two letters kern, cut into pieces of a few bytes: an edit amid a piece
    // changes how the letters before and behind it kern.
    const QByteArray name = QByteArray("AV").repeated(4500) + "+1";
    // A name of ligatures, whose letters' widths depend on their neighbours.
    const QByteArray ligatures = QByteArray("ffi").repeated(3000) + "+1";
    for (int at = 4500; at < 4503; ++at) {
      QTest::newRow(qPrintable(QStringLiteral("typed into a kerned name at %1").arg(at)))
          << name << TEdits{{at, 0, "X"}} << true;
      QTest::newRow(qPrintable(QStringLiteral("a kerned name's letter replaced at %1").arg(at)))
          << name << TEdits{{at, 1, "X"}} << true;
      QTest::newRow(qPrintable(QStringLiteral("a ligature cut in two at %1").arg(at)))
          << ligatures << TEdits{{at, 1, "+"}} << true;
    }
  }
  void editsPlaceCharactersAsAFreshLayout() {
    QFETCH(QByteArray, text);
    QFETCH(TEdits, edits);
    QFETCH(bool, kerned);
    // A proportional face whose "AV", "VA" and "WA" sit closer than their letters alone, large
    // enough for that to be pixels.
    const QFont font =
        kerned ? QFont(QStringLiteral("Liberation Sans"), 48) : tallybook::MainFormFont();
    const auto editor = EditorWith(text, font);
    Colourise(*editor);
    editor->SendScintilla(TWorksheetEditor::SCI_GOTOPOS,
                          static_cast<unsigned long>(edits[0].position));
    Places(*editor, 0);
    for (const TEdit& edit : edits) {
      Apply(*editor, edit);
      Places(*editor, 0);
      Colourise(*editor);
      Places(*editor, 0);
    }
    CheckPlacesAsFresh(*editor, font);
  }

  // Keys typed one by one, each drawn, grow the line past the room its layout had.
  void keysTypedOneByOne_data() {
    QTest::addColumn<long>("position");
    QTest::newRow("at the end") << static_cast<long>(LongLine().indexOf('\t'));
    QTest::newRow("amid the line") << 4000L;
  }
  void keysTypedOneByOne() {
    QFETCH(long, position);
    const auto editor = EditorWith(LongLine());
    editor->SendScintilla(TWorksheetEditor::SCI_GOTOPOS, static_cast<unsigned long>(position));
    QCoreApplication::processEvents();
    for (int key = 0; key < 1500; ++key) {
      QTest::keyClick(editor.get(), key % 7 == 0 ? '+' : static_cast<char>('1' + key % 9));
      if (key % 50 == 0) editor->repaint();
    }
    QCoreApplication::processEvents();
    CheckPlacesAsFresh(*editor);
  }

  // A long line the caret leaves keeps its layout, which an edit then changes.
  void caretLeavesAndComesBack() {
    const QByteArray line = LongLine();
    const auto editor = EditorWith(line + "\n" + line);
    Colourise(*editor);
    editor->SendScintilla(TWorksheetEditor::SCI_GOTOPOS, 10UL);
    Places(*editor, 0);
    editor->SendScintilla(TWorksheetEditor::SCI_GOTOLINE, 1UL);
    Places(*editor, 0);
    Places(*editor, 1);
    Apply(*editor, {5000, 0, "sin"});
    Places(*editor, 0);
    CheckPlacesAsFresh(*editor);
    editor->SendScintilla(TWorksheetEditor::SCI_GOTOPOS, 20UL);
    Apply(*editor, {6000, 2, ""});
    Places(*editor, 0);
    CheckPlacesAsFresh(*editor);
  }
  // Edits drawn at random from a fixed seed, each laid out as it comes, checked every twenty.
  void randomEditsPlaceCharactersAsAFreshLayout_data() {
    QTest::addColumn<bool>("kerned");
    QTest::newRow("the window's face") << false;
    QTest::newRow("a kerned face") << true;
  }
  void randomEditsPlaceCharactersAsAFreshLayout() {
    QFETCH(bool, kerned);
    const QFont font =
        kerned ? QFont(QStringLiteral("Liberation Sans"), 48) : tallybook::MainFormFont();
    const QByteArray pieces[] = {"1", "+",  "sin",          "(",   ")", " ", "\t", ";",
                                 "x", "AV", "\xEF\xBC\x9D", "7.5", "*", "@", "e3", "ffi"};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % bound;
    };
    const auto editor = EditorWith(LongLine(), font);
    Colourise(*editor);
    for (int round = 0; round < 200; ++round) {
      const long length = editor->SendScintilla(TWorksheetEditor::SCI_GETLENGTH);
      long at = static_cast<long>(next(static_cast<std::uint32_t>(length + 1)));
      // Positions inside a character are moved to its start.
      at = editor->SendScintilla(TWorksheetEditor::SCI_POSITIONBEFORE,
                                 static_cast<unsigned long>(at + 1));
      editor->SendScintilla(TWorksheetEditor::SCI_GOTOPOS, static_cast<unsigned long>(at));
      if (next(3) == 0 && at < length) {
        const long end = editor->SendScintilla(TWorksheetEditor::SCI_POSITIONAFTER,
                                               static_cast<unsigned long>(at));
        Apply(*editor, {at, end - at, ""});
      } else {
        Apply(*editor, {at, 0, pieces[next(std::size(pieces))]});
      }
      Places(*editor, 0);
      if (next(2) == 0) Colourise(*editor);
      if (round % 20 == 19) CheckPlacesAsFresh(*editor, font);
    }
  }

  // Styles set by hand change inside a three-byte character, where a layout begins no segment:
  // the part laid out again begins where the line's layout began one.
  void styleChangesInsideACharacter() {
    const QByteArray text = QByteArray(
                                "\xEF\xBC\x9D"
                                "a")
                                .repeated(2500);
    QByteArray styles(text.size(), '\0');
    for (qsizetype i = 2; i < styles.size(); i += 4) styles[i] = 1;
    const auto editorWith = [](const QByteArray& text, const QByteArray& styles) {
      auto editor = std::make_unique<QsciScintilla>();
      editor->setUtf8(true);
      editor->resize(640, 240);
      editor->show();
      editor->SendScintilla(QsciScintilla::SCI_SETTEXT, text.constData());
      SetStyleBytes(*editor, styles);
      return editor;
    };
    const auto edited = editorWith(text, styles);
    edited->SendScintilla(QsciScintilla::SCI_GOTOPOS, 5003UL);
    Places(*edited, 0);
    edited->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 5003UL, "b");
    const auto fresh = editorWith(edited->text().toUtf8(), StyleBytes(*edited));
    fresh->SendScintilla(QsciScintilla::SCI_GOTOPOS, 5003UL);
    CheckSamePlaces(*edited, *fresh);
  }
};

QTEST_MAIN(TLongLineLayoutTest)
#include "long_line_layout_test.moc"
