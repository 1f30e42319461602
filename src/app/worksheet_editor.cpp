// SPDX-License-Identifier: MIT
// The worksheet editor's settings and behaviour over QScintilla.
#include "app/worksheet_editor.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/worksheet_lexer.h"

namespace tallybook {

namespace {

// The bytes two texts begin with alike, up to a character's start. A rewritten line is replaced
// from there on: a long question stays in place and the undo history keeps little but answers.
std::size_t SharedStart(std::string_view a, std::string_view b) {
  // std::mismatch takes no end for its second range here, so the first is cut to the shorter
  // length to keep it from reading past b.
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first -
      a.begin());
  // UTF-8 continuation bytes have the form 10xxxxxx. あ (E3 81 82) and い (E3 81 84) agree in two
  // bytes; offsets 2 and 1 both lie inside a character, so the shared start goes back to 0. An
  // offset at a text's end counts as a boundary.
  auto inside = [](std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (same > 0 && (inside(a, same) || inside(b, same))) --same;
  return same;
}

}  // namespace

// Edits made by the program itself are neither trimmed nor remembered as the user's.
class TWorksheetEditor::TProgrammaticEdit {
 public:
  // A count rather than a flag, so that when guards nest, the end of the inner one leaves the
  // outer in force.
  explicit TProgrammaticEdit(TWorksheetEditor& editor) : editor_(editor) {
    ++editor_.FProgrammaticEdits;
  }
  ~TProgrammaticEdit() { --editor_.FProgrammaticEdits; }
  // A copy would count down twice for one count up.
  TProgrammaticEdit(const TProgrammaticEdit&) = delete;
  TProgrammaticEdit& operator=(const TProgrammaticEdit&) = delete;

 private:
  TWorksheetEditor& editor_;
};

TWorksheetEditor::TWorksheetEditor(QWidget* parent)
    : QsciScintilla(parent), FLexer(new TWorksheetLexer(this)) {
  // Positions are therefore UTF-8 bytes, and a line break typed here is a single '\n', the only
  // break that Lines splits at.
  setUtf8(true);
  setEolMode(EolUnix);
  setLexer(FLexer);

  setCaretLineVisible(true);
  setCaretLineBackgroundColor(Qt::yellow);
  SendScintilla(SCI_SETEXTRAASCENT, 1L);
  SendScintilla(SCI_SETEXTRADESCENT, 2L);

  setMarginLineNumbers(0, true);
  setMarginType(0, NumberMargin);
  // Only the line number margin stays visible. Its width depends on the font and is set in
  // ApplyFont.
  setMarginWidth(1, 0);
  setMarginWidth(2, 0);
  setFolding(NoFoldStyle);

  setAutoIndent(true);
  setTabIndents(true);
  setBackspaceUnindents(true);
  // The caret may go below the last line: the last line can scroll up to the top.
  SendScintilla(SCI_SETENDATLASTLINE, 0L);
  // The horizontal scroll bar follows the longest line shown rather than a fixed width.
  SendScintilla(SCI_SETSCROLLWIDTH, 1L);
  // Tracking only ever widens the scroll range, which is why it starts from a width of 1.
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
  // Every character from "!" upward belongs to a word, so words are runs of non-blanks.
  QByteArray wordChars;
  // The range up to 0xFF takes in the bytes of multi-byte UTF-8 characters, so Japanese text
  // counts as word characters too. 0x7F is left out as a control character.
  for (int c = 0x21; c <= 0xFF; ++c) {
    if (c != 0x7F) wordChars.append(static_cast<char>(c));
  }
  SendScintilla(SCI_SETWORDCHARS, 0UL, wordChars.constData());

  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int linesAdded, int, int,
                 int, int, int) { OnModified(position, modificationType, linesAdded); });
  connect(this, &QsciScintilla::cursorPositionChanged, this,
          [this](int line, int) { OnCaretMoved(line); });
  // This fires for every scroll, whatever its cause; ShowScrollHint picks out the drags of the
  // slider.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowScrollHint(); });
}

void TWorksheetEditor::ApplyFont(const QFont& windowFont) {
  // Scintilla sizes its styles in points; a pixel-sized font would come out at the minimum.
  QFont font = windowFont;
  // A point is 1/72 inch: 16 pixels at 96 dots per inch become 12 points. pixelSize() is -1 for a
  // font set in points, which is then kept.
  if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / logicalDpiY());
  setFont(font);
  FLexer->setDefaultFont(font);
  for (int style : {TWorksheetLexer::Default, TWorksheetLexer::Comment, TWorksheetLexer::Keyword}) {
    QFont styleFont = font;
    styleFont.setItalic(false);
    styleFont.setBold(style == TWorksheetLexer::Keyword);
    FLexer->setFont(styleFont, style);
  }
  setMarginsFont(font);
  // Room for three digits and five pixels on either side.
  setMarginWidth(0, QFontMetrics(font).horizontalAdvance(QStringLiteral("999")) + 10);
}

int TWorksheetEditor::LineCount() const {
  // At least 1, since an empty text still has one line; the clamp in SetCaret relies on this.
  return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

std::string TWorksheetEditor::LineText(int line) const {
  // A line outside the text reads as an empty one, so callers that must tell the two apart compare
  // with LineCount.
  if (line < 0 || line >= LineCount()) return std::string();
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  // Scintilla ends the copied range with a NUL, so the buffer has one byte more than the text, and
  // the resize below drops it.
  std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(static_cast<std::size_t>(end - start));
  return text;
}

std::vector<std::string> TWorksheetEditor::Lines() const {
  const QByteArray bytes = TextBytes();
  std::vector<std::string> lines;
  qsizetype from = 0;
  for (;;) {
    const qsizetype nl = bytes.indexOf('\n', from);
    if (nl < 0) {
      // What follows the last break is a line even when empty: an empty text gives one empty line,
      // and "a\n" gives "a" and "".
      lines.emplace_back(bytes.constData() + from, bytes.size() - from);
      return lines;
    }
    lines.emplace_back(bytes.constData() + from, nl - from);
    from = nl + 1;
  }
}

void TWorksheetEditor::SetLines(const std::vector<std::string>& lines) {
  TProgrammaticEdit guard(*this);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Breaks go between lines, not after the last, so Lines gives back the same list, except that
    // an empty list comes back as one empty line.
    if (i != 0) text += '\n';
    text += lines[i];
  }
  // Counted rather than NUL-terminated text, so nothing after a NUL byte is dropped.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
  // Undo cannot go back past the loaded text to what the editor held before.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  FEditedLine = -1;
}

void TWorksheetEditor::ReplaceLine(int line, const std::string& text) {
  if (line < 0 || line >= LineCount()) return;
  const std::string old = LineText(line);
  // An equal text makes no edit, and so no undo step and no change of the modified state.
  if (old == text) return;
  const std::size_t same = SharedStart(old, text);
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  // Only the differing tail is replaced: from "1+2 = 3" to "1+2 = 4" the first 6 bytes stay and
  // one byte is rewritten.
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start + static_cast<long>(same)));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size() - same), text.data() + same);
  // The remembered line now holds the program's text, so its pending trim is dropped.
  if (FEditedLine == line) FEditedLine = -1;
}

void TWorksheetEditor::ReplaceLines(const std::vector<std::string>& current,
                                    const std::vector<std::string>& lines) {
  // current must be what the editor holds now, as its indices serve as line numbers. Lines beyond
  // the shorter list are left alone.
  const std::size_t count = std::min(current.size(), lines.size());
  std::size_t first = 0;
  while (first < count && current[first] == lines[first]) ++first;
  // This also covers an empty list, for which count - 1 below would wrap round.
  if (first == count) return;
  std::size_t last = count - 1;
  while (last > first && current[last] == lines[last]) --last;
  // Everything from the first to the last difference goes in one replacement, so it is one step to
  // undo. With A B C D becoming A X C Y, first is 1 and last is 3, and the unchanged C is
  // rewritten along with its neighbours.
  const std::size_t same = SharedStart(current[first], lines[first]);
  // This constructor takes the tail of the line from byte same on, not its first same bytes.
  std::string text(lines[first], same);
  for (std::size_t i = first + 1; i <= last; ++i) {
    text += '\n';
    text += lines[i];
  }
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first)) +
                     static_cast<long>(same);
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.data());
  if (FEditedLine >= static_cast<int>(first) && FEditedLine <= static_cast<int>(last)) {
    FEditedLine = -1;
  }
}

void TWorksheetEditor::InsertEmptyLine(int line) {
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  // The break goes in at the line's start, so the new empty line takes this number and the old one
  // moves down by one. The line must exist; it is not checked here.
  SendScintilla(SCI_INSERTTEXT, static_cast<uintptr_t>(start), "\n");
}

void TWorksheetEditor::AppendEmptyLine() {
  TProgrammaticEdit guard(*this);
  SendScintilla(SCI_APPENDTEXT, 1UL, "\n");
}

int TWorksheetEditor::CaretLine() const {
  int line = 0;
  int index = 0;
  getCursorPosition(&line, &index);
  return line;
}

int TWorksheetEditor::CaretColumn() const {
  int line = 0;
  int index = 0;
  // The index counts characters, unlike CaretPosition, which counts bytes.
  getCursorPosition(&line, &index);
  return index;
}

void TWorksheetEditor::SetCaret(int line, int column) {
  line = std::clamp(line, 0, LineCount() - 1);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  // Columns are characters, so the limit is counted in them: あい has 6 bytes, but its last column
  // is 2.
  const int length = static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, start, end));
  setCursorPosition(line, std::clamp(column, 0, length));
  ensureCursorVisible();
}

QByteArray TWorksheetEditor::TextBytes() const {
  const long length = SendScintilla(SCI_GETLENGTH);
  // The extra byte takes the closing NUL. The size comes from Scintilla's own length, so a NUL
  // inside the text does not shorten it.
  QByteArray bytes(length + 1, '\0');
  SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
  bytes.resize(length);
  return bytes;
}

int TWorksheetEditor::CaretPosition() const {
  return static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
}

void TWorksheetEditor::SelectBytes(int anchor, int caret) {
  // Both are byte positions in the whole text, not in a line; the caret ends at the second, which
  // may lie before the anchor.
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
  SendScintilla(SCI_SCROLLCARET);
}

QString TWorksheetEditor::ScrollHintText() const {
  return QStringLiteral("Top Line: %1").arg(firstVisibleLine() + 1);
}

void TWorksheetEditor::keyPressEvent(QKeyEvent* event) {
  if (!HandleEndKey(event)) QsciScintilla::keyPressEvent(event);
  // Scintilla reports caret moves when it next paints; a key's move is seen here at once.
  OnCaretMoved(CaretLine());
}

void TWorksheetEditor::mouseReleaseEvent(QMouseEvent* event) {
  QsciScintilla::mouseReleaseEvent(event);
  OnCaretMoved(CaretLine());
}

void TWorksheetEditor::OnModified(int position, int modificationType, int linesAdded) {
  // Styling and other changes are notified here too and do not touch the text.
  if ((modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) == 0) return;
  const int line =
      static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  if (FEditedLine > line && linesAdded != 0) FEditedLine = std::max(line, FEditedLine + linesAdded);
  if (FProgrammaticEdits > 0) return;
  FEditedLine = (modificationType & SC_MOD_INSERTTEXT) != 0 ? line + std::max(linesAdded, 0) : line;
}

void TWorksheetEditor::OnCaretMoved(int line) {
  // -1 means that no line waits. While the caret stays on the edited line its trailing blanks are
  // kept, so a space can be typed before the next word.
  if (FEditedLine < 0 || line == FEditedLine || FProgrammaticEdits > 0) return;
  // Cleared before the trim, so a caret notice raised by the deletion finds nothing left to do.
  const int edited = std::exchange(FEditedLine, -1);
  TrimTrailingBlanks(edited);
}

void TWorksheetEditor::TrimTrailingBlanks(int line) {
  if (line < 0 || line >= LineCount()) return;
  const std::string text = LineText(line);
  std::size_t keep = text.size();
  while (keep > 0 && (text[keep - 1] == ' ' || text[keep - 1] == '\t')) --keep;
  if (keep == text.size()) return;
  // Unguarded, OnModified would take this deletion for the user's and remember the line again.
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start + static_cast<long>(keep)),
                static_cast<long>(text.size() - keep));
}

bool TWorksheetEditor::HandleEndKey(QKeyEvent* event) {
  // The keypad modifier is masked out, so the keypad's End counts as well. End with Ctrl or Alt is
  // left to Scintilla.
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (event->key() != Qt::Key_End || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) {
    return false;
  }
  // The first End stops behind the line's last non-blank, the next one at the line's end.
  const int line = CaretLine();
  const std::string text = LineText(line);
  std::size_t textEnd = text.size();
  while (textEnd > 0 && (text[textEnd - 1] == ' ' || text[textEnd - 1] == '\t')) --textEnd;
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long here = SendScintilla(SCI_GETCURRENTPOS);
  // For "1+2  " at the start of the text, End goes from 1 to 3, from 3 to 5, and from 5 back to 3.
  // Without trailing blanks both stops are the same place.
  const long target = here == start + static_cast<long>(textEnd)
                          ? start + static_cast<long>(text.size())
                          : start + static_cast<long>(textEnd);
  if (mods == Qt::ShiftModifier) {
    // Moving only the current position leaves the anchor, which extends the selection; SCI_GOTOPOS
    // drops the selection.
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(target));
  } else {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(target));
  }
  // Makes the new column the one that Up and Down try to keep, which the moves above do not do by
  // themselves.
  SendScintilla(SCI_CHOOSECARETX);
  SendScintilla(SCI_SCROLLCARET);
  event->accept();
  return true;
}

void TWorksheetEditor::ShowScrollHint() {
  // Only a drag of the slider shows the hint, not the wheel, the keys or a scroll by the program.
  if (!isVisible() || !verticalScrollBar()->isSliderDown()) return;
  QToolTip::showText(QCursor::pos(), ScrollHintText(), this);
}

}  // namespace tallybook
