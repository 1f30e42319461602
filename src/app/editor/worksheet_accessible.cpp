// SPDX-License-Identifier: MIT
// The worksheet editor's accessibility interface and events over Scintilla's messages.
#include "app/editor/worksheet_accessible.h"

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>
#include <QByteArray>
#include <QRect>
#include <utility>

#include "app/editor/worksheet_lexer.h"

namespace tallybook {

namespace {

using Sci = QsciScintillaBase;

// A static inside the function is built at first use, so the hook can be set or read at any time.
// It is returned by reference for SetAccessibilityEventHook to replace.
std::function<void(QAccessibleEvent*)>& EventHook() {
  static std::function<void(QAccessibleEvent*)> hook;
  return hook;
}

// The hook, when set, receives the event in place of Qt. The callers keep their events on the
// stack, so a hook must not hold on to the pointer after it returns.
void Send(QAccessibleEvent& event) {
  if (EventHook()) {
    EventHook()(&event);
  } else {
    QAccessible::updateAccessibility(&event);
  }
}

// Remembers what Qt last told its observers; kept for the program's life, as Qt keeps the
// pointer.
class TActivation : public QAccessible::ActivationObserver {
 public:
  // Starts as false and changes when Qt reports a change, which is why AccessibilityActive also
  // asks Qt directly.
  void accessibilityActiveChanged(bool active) override { Announced = active; }
  bool Announced = false;
};

// The first call creates and installs the observer, later calls return the same one. It is never
// deleted.
TActivation& Activation() {
  static TActivation* const activation = [] {
    auto* observer = new TActivation;
    QAccessible::installActivationObserver(observer);
    return observer;
  }();
  return *activation;
}

// Scintilla keeps a count of characters per line only on request, and its requests are counted;
// asking first keeps repeated conversions from piling them up. The index counts whole code points,
// so an offset here is a number of code points, not bytes.
void EnsureCharacterIndex(const Sci& editor) {
  if ((editor.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32) ==
      0) {
    editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX,
                         static_cast<unsigned long>(Sci::SC_LINECHARACTERINDEX_UTF32));
  }
}

// Given once by the editor, so that accessibility does not depend on the editor.
const char* editorClassName = nullptr;

// Returning null tells Qt that this factory does not serve the class. The cast relies on the
// registered class deriving from QsciScintillaBase, and Qt takes ownership of the interface
// returned.
QAccessibleInterface* WorksheetFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType() || editorClassName == nullptr ||
      className != QLatin1String(editorClassName)) {
    return nullptr;
  }
  return new TWorksheetAccessible(static_cast<Sci*>(object));
}

// The closing semicolon lets pairs simply follow one another. The value goes in as it stands, so
// quoting is up to the caller, as attributes does for the font family.
void AddAttribute(QString& attributes, const char* name, const QString& value) {
  attributes += QLatin1String(name) + QLatin1Char(':') + value + QLatin1Char(';');
}

// Scintilla's colours are 0xBBGGRR.
QString Rgb(long colour) {
  // The lowest byte is red: 0x804020 gives rgb(32,64,128).
  return QStringLiteral("rgb(%1,%2,%3)")
      .arg(colour & 0xff)
      .arg((colour >> 8) & 0xff)
      .arg((colour >> 16) & 0xff);
}

}  // namespace

// An empty hook sends events to Qt again.
void SetAccessibilityEventHook(std::function<void(QAccessibleEvent*)> hook) {
  EventHook() = std::move(hook);
}

bool AccessibilityActive() {
  return QAccessible::isActive() || Activation().Announced;
}

int OffsetFromPosition(const Sci& editor, long position) {
  EnsureCharacterIndex(editor);
  const long line =
      editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const long start =
      editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return static_cast<int>(
      editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                           static_cast<long>(Sci::SC_LINECHARACTERINDEX_UTF32)) +
      editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), position));
}

long PositionFromOffset(const Sci& editor, int offset) {
  EnsureCharacterIndex(editor);
  const long line =
      editor.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                           static_cast<long>(Sci::SC_LINECHARACTERINDEX_UTF32));
  const long lineOffset =
      editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                           static_cast<long>(Sci::SC_LINECHARACTERINDEX_UTF32));
  const long start =
      editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return editor.SendScintilla(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                              offset - lineOffset);
}

void InstallWorksheetAccessibleFactory(const QMetaObject& editorClass) {
  // The static initializer runs once, so the first class given stays registered and later calls
  // change nothing. The name is stored before the factory is installed, because WorksheetFactory
  // compares against it; the pointer is kept rather than the text, so the meta-object must outlive
  // the factory.
  static const bool installed = [&editorClass] {
    editorClassName = editorClass.className();
    Activation();
    QAccessible::installFactory(WorksheetFactory);
    return true;
  }();
  (void)installed;
}

// ---- TAccessibleNotifier ----

TAccessibleNotifier::TAccessibleNotifier(Sci* editor) : QObject(editor), editor_(editor) {
  setObjectName(QStringLiteral("AccessibleNotifier"));
  connect(editor, &Sci::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char* text, int length, int, int, int,
                 int, int, int) { OnModified(position, modificationType, text, length); });
  // SCN_UPDATEUI also comes for reasons other than a caret move, such as scrolling, so OnUpdated
  // compares offsets before it tells anything.
  connect(editor, &Sci::SCN_UPDATEUI, this, &TAccessibleNotifier::OnUpdated);
}

void TAccessibleNotifier::OnModified(int position, int modificationType, const char* text,
                                     int length) {
  const bool insert = (modificationType & Sci::SC_MOD_INSERTTEXT) != 0;
  // SCN_MODIFIED also reports style and indicator changes and the moment before a deletion; none
  // of these is a finished change of the text.
  if (!insert && (modificationType & Sci::SC_MOD_DELETETEXT) == 0) return;
  // Tested before the conversions, so that typing does not pay for offsets and strings while no
  // client listens.
  if (!AccessibilityActive() || text == nullptr) return;
  // Correct for both kinds although the change is already made: the offset depends on the text
  // before position, which neither an insertion nor a deletion there alters.
  const int offset = OffsetFromPosition(*editor_, position);
  // The length is passed because the notification's text need not end in a NUL.
  const QString changed = QString::fromUtf8(text, length);
  if (insert) {
    QAccessibleTextInsertEvent event(editor_, offset, changed);
    Send(event);
  } else {
    QAccessibleTextRemoveEvent event(editor_, offset, changed);
    Send(event);
  }
}

void TAccessibleNotifier::OnUpdated() {
  if (!AccessibilityActive()) {
    caretOffset_ = -1;  // told afresh once a client listens
    return;
  }
  const int offset = OffsetFromPosition(*editor_, editor_->SendScintilla(Sci::SCI_GETCURRENTPOS));
  // -1 matches no real offset, so the first update after a client starts listening is told even if
  // the caret never moved.
  if (offset == caretOffset_) return;
  caretOffset_ = offset;
  QAccessibleTextCursorEvent event(editor_, offset);
  Send(event);
}

// ---- TWorksheetAccessible ----

TWorksheetAccessible::TWorksheetAccessible(Sci* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText) {}

Sci& TWorksheetAccessible::Editor() const {
  // The constructor takes a QsciScintillaBase, so the widget held by the base class can be cast
  // back to it.
  return *static_cast<Sci*>(widget());
}

QAccessible::State TWorksheetAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.selectableText = true;
  state.multiLine = true;
  // Read from the editor at each call, since it can change between read-only and editable while
  // this interface lives.
  if (Editor().SendScintilla(Sci::SCI_GETREADONLY) != 0) {
    state.readOnly = true;
  } else {
    state.editable = true;
  }
  return state;
}

void* TWorksheetAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The caller receives a void pointer and treats it as the interface asked for. With several base
  // classes these addresses can differ, so the cast to the exact base has to happen here.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

// One selection is offered, with index 0. Another index or an empty selection leaves both offsets
// at 0.
void TWorksheetAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const long start = Editor().SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = Editor().SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (selectionIndex != 0 || start == end) return;
  *startOffset = OffsetFromPosition(Editor(), start);
  *endOffset = OffsetFromPosition(Editor(), end);
}

int TWorksheetAccessible::selectionCount() const {
  return Editor().SendScintilla(Sci::SCI_GETSELECTIONSTART) !=
                 Editor().SendScintilla(Sci::SCI_GETSELECTIONEND)
             ? 1
             : 0;
}

void TWorksheetAccessible::addSelection(int startOffset, int endOffset) {
  // There is no second selection to add, so this replaces the present one.
  setSelection(0, startOffset, endOffset);
}

void TWorksheetAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  // Collapses the selection at the caret, so the caret stays where it is.
  Editor().SendScintilla(
      Sci::SCI_SETEMPTYSELECTION,
      static_cast<unsigned long>(Editor().SendScintilla(Sci::SCI_GETCURRENTPOS)));
}

void TWorksheetAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // startOffset becomes the anchor and endOffset the caret, so a start behind the end gives a
  // selection made backwards.
  Editor().SendScintilla(Sci::SCI_SETSEL,
                         static_cast<unsigned long>(PositionFromOffset(Editor(), startOffset)),
                         PositionFromOffset(Editor(), endOffset));
}

int TWorksheetAccessible::cursorPosition() const {
  return OffsetFromPosition(Editor(), Editor().SendScintilla(Sci::SCI_GETCURRENTPOS));
}

void TWorksheetAccessible::setCursorPosition(int position) {
  // Drops any selection and scrolls the caret into view.
  Editor().SendScintilla(Sci::SCI_GOTOPOS,
                         static_cast<unsigned long>(PositionFromOffset(Editor(), position)));
}

QString TWorksheetAccessible::RangeText(long start, long end) const {
  if (end <= start) return QString();
  // One byte more for the NUL that Scintilla writes; passing the length below leaves it out of the
  // string.
  QByteArray bytes(end - start + 1, '\0');
  Editor().SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, bytes.data());
  return QString::fromUtf8(bytes.constData(), end - start);
}

QString TWorksheetAccessible::text(int startOffset, int endOffset) const {
  const int count = characterCount();
  // A negative end means the end of the text, as does one beyond it; text(-1, -1) returns the
  // whole worksheet.
  if (endOffset < 0 || endOffset > count) endOffset = count;
  if (startOffset < 0) startOffset = 0;
  return RangeText(PositionFromOffset(Editor(), startOffset),
                   PositionFromOffset(Editor(), endOffset));
}

int TWorksheetAccessible::characterCount() const {
  // The offset of the document's end is the number of characters, in the same code points as the
  // other offsets.
  return OffsetFromPosition(Editor(), Editor().SendScintilla(Sci::SCI_GETLENGTH));
}

// Turns an offset from a client into a byte position, or -1 when there is none. With 10
// characters, -1 and 10 both mean the end, while 11 and -2 are refused; an empty document refuses
// all offsets.
long TWorksheetAccessible::ValidPosition(int offset) const {
  const int count = characterCount();
  if (offset == -1) offset = count;
  if (count == 0 || offset < 0 || offset > count) return -1;
  return PositionFromOffset(Editor(), offset);
}

// Finds the byte range of the unit at position, with end exclusive, and returns false when there
// is none. start and end may have been written even then, so callers must look at the result
// first.
bool TWorksheetAccessible::Unit(long position, QAccessible::TextBoundaryType boundaryType,
                                long* start, long* end) const {
  const Sci& editor = Editor();
  switch (boundaryType) {
    case QAccessible::CharBoundary:
      *start = position;
      *end = editor.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
      return true;
    case QAccessible::WordBoundary:
      *start = editor.SendScintilla(Sci::SCI_WORDSTARTPOSITION,
                                    static_cast<unsigned long>(position), 1L);
      *end =
          editor.SendScintilla(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1L);
      // Equal ends mean that position touches no word. In "ab  cd" at 3, the message without the
      // word restriction goes back over the blanks to 2, which becomes the end, and the word
      // before it starts at 0: the unit is "ab".
      if (*start == *end) {
        // Between words: the word before.
        *end = editor.SendScintilla(Sci::SCI_WORDSTARTPOSITION,
                                    static_cast<unsigned long>(position), 0L);
        // Nothing but the document's start lies before the gap, so there is no word to give.
        if (*end == 0) return false;
        *start =
            editor.SendScintilla(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(*end), 1L);
      }
      return true;
    case QAccessible::LineBoundary: {
      const long line =
          editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
      *start = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
      *end = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
      // A negative answer stands for a line beyond the last, so the last line ends with the
      // document. Other lines take in their line break, which leaves an empty last line as the one
      // line without a unit.
      if (*end < 0) *end = editor.SendScintilla(Sci::SCI_GETLENGTH);
      return *start != *end;
    }
    case QAccessible::NoBoundary:
      *start = 0;
      *end = editor.SendScintilla(Sci::SCI_GETLENGTH);
      return true;
    // Sentences and paragraphs do not get this far; the three public text functions hand them to
    // Qt first.
    default:
      return false;
  }
}

QString TWorksheetAccessible::UnitText(long position, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  long start = 0;
  long end = 0;
  // The offsets are untouched on failure, so the -1 the callers put there beforehand tells the
  // client that nothing was found.
  if (!Unit(position, boundaryType, &start, &end)) return QString();
  *startOffset = OffsetFromPosition(Editor(), start);
  *endOffset = OffsetFromPosition(Editor(), end);
  return RangeText(start, end);
}

// Sentences and paragraphs are left to Qt's own reading of the text.
QString TWorksheetAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  if (boundaryType == QAccessible::SentenceBoundary ||
      boundaryType == QAccessible::ParagraphBoundary) {
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
  }
  *startOffset = *endOffset = -1;
  const long position = ValidPosition(offset);
  long start = 0;
  long end = 0;
  // A unit that starts at 0 has nothing before it.
  if (position < 0 || !Unit(position, boundaryType, &start, &end) || start == 0) return QString();
  // For lines, the byte before this line's start belongs to the break of the line above, so
  // looking up its unit yields that line.
  return UnitText(start - 1, boundaryType, startOffset, endOffset);
}

QString TWorksheetAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  if (boundaryType == QAccessible::SentenceBoundary ||
      boundaryType == QAccessible::ParagraphBoundary) {
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
  }
  *startOffset = *endOffset = -1;
  const long position = ValidPosition(offset);
  long start = 0;
  long end = 0;
  // A unit that reaches the document's end has nothing after it.
  if (position < 0 || !Unit(position, boundaryType, &start, &end) ||
      end >= Editor().SendScintilla(Sci::SCI_GETLENGTH)) {
    return QString();
  }
  return UnitText(end, boundaryType, startOffset, endOffset);
}

QString TWorksheetAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  if (boundaryType == QAccessible::SentenceBoundary ||
      boundaryType == QAccessible::ParagraphBoundary) {
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  }
  *startOffset = *endOffset = -1;
  const long position = ValidPosition(offset);
  if (position < 0) return QString();
  // Here the unit at the position is itself the answer, so one lookup is enough.
  return UnitText(position, boundaryType, startOffset, endOffset);
}

QRect TWorksheetAccessible::characterRect(int offset) const {
  const Sci& editor = Editor();
  const long position = PositionFromOffset(editor, offset);
  const long next =
      editor.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
  const long line =
      editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const int x = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position));
  const int y = static_cast<int>(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position));
  // At a line's end the next position is on another line, and at the document's end it does not
  // advance. Either way the distance between the two x values would mean nothing, so the width is
  // 0.
  const bool sameLine =
      next > position &&
      editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(next)) == line;
  const int width =
      sameLine ? static_cast<int>(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, next)) - x
               : 0;
  const int height =
      static_cast<int>(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
  QRect rect(x, y, width, height);
  // Scintilla's points are relative to the viewport, while accessibility clients expect screen
  // coordinates. Moving the rectangle keeps its size.
  rect.moveTo(editor.viewport()->mapToGlobal(rect.topLeft()));
  return rect;
}

int TWorksheetAccessible::offsetAtPoint(const QPoint& point) const {
  const Sci& editor = Editor();
  const QPoint at = editor.viewport()->mapFromGlobal(point);
  // The CLOSE variant answers -1 when no character is near the point, where the plain message
  // would give the nearest position; the -1 is passed on to the client.
  const long position =
      editor.SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(at.x()),
                           static_cast<long>(at.y()));
  return position >= 0 ? OffsetFromPosition(editor, position) : -1;
}

void TWorksheetAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The second position takes precedence when both do not fit in the window, so the start of the
  // range goes there.
  Editor().SendScintilla(Sci::SCI_SCROLLRANGE,
                         static_cast<unsigned long>(PositionFromOffset(Editor(), endIndex)),
                         PositionFromOffset(Editor(), startIndex));
}

// The style under offset, over the run of that style within its line.
QString TWorksheetAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  const Sci& editor = Editor();
  *startOffset = *endOffset = -1;
  // The end of the text counts as valid here, so a client may ask for attributes at the caret
  // behind the last character.
  const long position = ValidPosition(offset);
  if (position < 0) return QString();
  const unsigned long style = static_cast<unsigned long>(
      editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
  const long line =
      editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
  const long lineStart =
      editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long lineEnd =
      editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  // A style and its twin look the same, so the run goes on over both.
  const auto lookAt = [&editor](long at) {
    return TWorksheetLexer::Look(static_cast<int>(
        editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(at))));
  };
  // The run compares looks, but the colours and font reported below are those of the exact style
  // at position.
  const int look = TWorksheetLexer::Look(static_cast<int>(style));
  long start = position;
  while (start > lineStart && lookAt(start - 1) == look) --start;
  // Both loops stop at the line's bounds, so finding a run costs at most one line however far the
  // same look continues.
  long end = position;
  while (end < lineEnd && lookAt(end) == look) ++end;
  // At the line's end there is no text left to run over, so the end moves past the next character
  // to take in the line break. At the document's end it stays where it is.
  if (end == position)
    end = editor.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
  *startOffset = OffsetFromPosition(editor, start);
  *endOffset = OffsetFromPosition(editor, end);

  QString result;
  AddAttribute(result, "background-color", Rgb(editor.SendScintilla(Sci::SCI_STYLEGETBACK, style)));
  AddAttribute(result, "color", Rgb(editor.SendScintilla(Sci::SCI_STYLEGETFORE, style)));
  // Room for the name Scintilla copies in. The returned length then cuts the string, so the unused
  // zero bytes do not get into the attribute.
  QByteArray family(256, '\0');
  // As const char*, the one overload for a buffer whatever the width of unsigned long.
  const long length =
      editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<const char*>(family.data()));
  AddAttribute(result, "font-family",
               QLatin1Char('"') + QString::fromUtf8(family.constData(), length) + QLatin1Char('"'));
  // SCI_STYLEGETSIZE answers in whole points.
  AddAttribute(result, "font-size",
               QStringLiteral("%1pt").arg(editor.SendScintilla(Sci::SCI_STYLEGETSIZE, style)));
  AddAttribute(result, "font-style",
               QLatin1String(editor.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0 ? "italic"
                                                                                       : "normal"));
  AddAttribute(
      result, "font-weight",
      QLatin1String(editor.SendScintilla(Sci::SCI_STYLEGETBOLD, style) != 0 ? "bold" : "normal"));
  return result;
}

void TWorksheetAccessible::deleteText(int startOffset, int endOffset) {
  const long start = PositionFromOffset(Editor(), startOffset);
  const long end = PositionFromOffset(Editor(), endOffset);
  // An empty or reversed range deletes nothing. SCI_DELETERANGE takes a length in bytes, not an
  // end, hence the difference. While the document is read-only, Scintilla refuses this as it does
  // the insertions and replacements below.
  if (end > start) {
    Editor().SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
  }
}

void TWorksheetAccessible::insertText(int offset, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // The message reads up to a closing NUL, which QByteArray supplies; bytes must therefore live
  // until the call returns.
  Editor().SendScintilla(Sci::SCI_INSERTTEXT,
                         static_cast<unsigned long>(PositionFromOffset(Editor(), offset)),
                         bytes.constData());
}

void TWorksheetAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // Works through Scintilla's target range instead of the selection, so the user's selection need
  // not be moved to the replaced text. Both offsets are converted before anything changes, since
  // the replacement would shift them.
  Editor().SendScintilla(Sci::SCI_SETTARGETRANGE,
                         static_cast<unsigned long>(PositionFromOffset(Editor(), startOffset)),
                         PositionFromOffset(Editor(), endOffset));
  // The length is given explicitly, so an empty text simply deletes the range.
  Editor().SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.constData());
}

}  // namespace tallybook
