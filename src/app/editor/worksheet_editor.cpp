// SPDX-License-Identifier: MIT
// The worksheet editor's settings and behaviour over QScintilla.
#include "app/editor/worksheet_editor.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "app/editor/modification_relay.h"
#include "app/editor/scroll_arrow_style.h"
#include "app/editor/worksheet_accessible.h"
#include "app/editor/worksheet_lexer.h"

namespace tallybook {

namespace {

// The bytes two texts begin with alike, up to a character's start. A rewritten line is replaced
// from there on: a long question stays in place and the undo history keeps little but answers.
std::size_t SharedStart(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t same = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first -
      a.begin());
  auto inside = [](std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (same > 0 && (inside(a, same) || inside(b, same))) --same;
  return same;
}

// Shift, Ctrl and Alt of a key event; the keypad flag and the others do not count.
Qt::KeyboardModifiers StateKeys(const QKeyEvent& event) {
  return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Tabs up to each tab stop on the way, then spaces, as a tab-stop editor indents.
std::string BlanksBetween(long fromColumn, long toColumn, long tabWidth) {
  std::string blanks;
  long column = fromColumn;
  while (column + (tabWidth - column % tabWidth) <= toColumn) {
    blanks += '\t';
    column += tabWidth - column % tabWidth;
  }
  blanks.append(static_cast<std::size_t>(toColumn - column), ' ');
  return blanks;
}

}  // namespace

// Edits made by the program itself are neither trimmed nor remembered as the user's.
class TWorksheetEditor::TProgrammaticEdit {
 public:
  explicit TProgrammaticEdit(TWorksheetEditor& editor) : editor_(editor) {
    ++editor_.programmaticEdits_;
  }
  ~TProgrammaticEdit() { --editor_.programmaticEdits_; }
  TProgrammaticEdit(const TProgrammaticEdit&) = delete;
  TProgrammaticEdit& operator=(const TProgrammaticEdit&) = delete;

 private:
  TWorksheetEditor& editor_;
};

TWorksheetEditor::TWorksheetEditor(QWidget* parent)
    : QsciScintilla(parent), lexer_(new TWorksheetLexer(this)) {
  // Adding the relay as a child sends this editor an event, which looks at relay_.
  relay_ = new TModificationRelay(this);
  InstallWorksheetAccessibleFactory(staticMetaObject);
  new TAccessibleNotifier(this);
  setUtf8(true);
  setEolMode(EolUnix);
  setLexer(lexer_);

  setCaretLineVisible(true);
  setCaretLineBackgroundColor(Qt::yellow);
  // Also while the search box has the focus, so the line of a match stays marked.
  SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1L);
  SendScintilla(SCI_SETEXTRAASCENT, 1L);
  SendScintilla(SCI_SETEXTRADESCENT, 2L);

  setMarginLineNumbers(0, true);
  setMarginType(0, NumberMargin);
  // Scintilla keeps 3 pixels right of the numbers; this margin, in the gutter's colour, adds 2.
  setMarginType(1, SymbolMargin);
  setMarginMarkerMask(1, 0);
  setMarginWidth(1, 2);
  setMarginWidth(2, 0);
  setFolding(NoFoldStyle);

  // Tab and Backspace in the indentation follow the lines above (HandleTabKey,
  // HandleBackspaceKey); with a selection Tab and Shift+Tab indent and unindent its lines.
  setAutoIndent(true);
  // The last line can scroll up to the top, and the caret follow it down there (AddCaretLines).
  SendScintilla(SCI_SETENDATLASTLINE, 0L);
  // The horizontal scroll bar follows the longest line shown rather than a fixed width.
  SendScintilla(SCI_SETSCROLLWIDTH, 1L);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
  // The layouts of the lines on show stay cached. With only the caret's line kept, painting
  // any other line threw it away, and every caret blink measured the caret's line anew.
  SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
  // Room in the position cache for every kind of piece a long line is cut into (see
  // TWorksheetLexer::Twin): some thousands on a line of numbers; Scintilla keeps 1024 by default.
  // A piece has two places in the cache: with a few thousand kinds in 16,384 places, those that
  // share theirs push each other out and are measured anew at every layout of the line.
  SendScintilla(SCI_SETPOSITIONCACHE, 65536UL);
  // Every character from "!" upward belongs to a word, so words are runs of non-blanks.
  QByteArray wordChars;
  for (int c = 0x21; c <= 0xFF; ++c) {
    if (c != 0x7F) wordChars.append(static_cast<char>(c));
  }
  SendScintilla(SCI_SETWORDCHARS, 0UL, wordChars.constData());

  connect(
      this, &QsciScintillaBase::SCN_MODIFIED, this,
      [this](int position, int modificationType, const char*, int length, int linesAdded, int, int,
             int, int, int) { OnModified(position, modificationType, length, linesAdded); });
  // On every caret move QScintilla counts the characters from the line start to the caret, a
  // message per character, for the index of cursorPositionChanged: milliseconds on a long line.
  // Nothing here wants the index, so the editor follows the caret's line itself; should the
  // handler ever be missing, the signal still serves.
  if (disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)))) {
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
      const int position = CaretPosition();
      if (position == updatedCaret_) return;
      updatedCaret_ = position;
      const int line = CaretLine();
      OnCaretMoved(line);
      emit CaretMoved(line);
    });
  } else {
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int line, int) {
      OnCaretMoved(line);
      emit CaretMoved(line);
    });
  }
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowScrollHint(); });
  verticalScrollBar()->setStyle(TScrollArrowStyle::Shared());
  horizontalScrollBar()->setStyle(TScrollArrowStyle::Shared());
}

TWorksheetEditor::~TWorksheetEditor() {
  // Scintilla goes on notifying while QScintilla's destructors run, past this class.
  // The pointer is cleared before the relay goes, so events its destruction sends find none.
  delete std::exchange(relay_, nullptr);
}

void TWorksheetEditor::FlushEdits() const {
  if (relay_ != nullptr) relay_->Flush();
}

bool TWorksheetEditor::event(QEvent* event) {
  const bool handled = QsciScintilla::event(event);
  FlushEdits();
  return handled;
}

bool TWorksheetEditor::viewportEvent(QEvent* event) {
  const bool handled = QsciScintilla::viewportEvent(event);
  FlushEdits();
  return handled;
}

void TWorksheetEditor::append(const QString& text) {
  QsciScintilla::append(text);
  FlushEdits();
}
void TWorksheetEditor::clear() {
  QsciScintilla::clear();
  FlushEdits();
}
void TWorksheetEditor::cut() {
  QsciScintilla::cut();
  FlushEdits();
}
void TWorksheetEditor::insert(const QString& text) {
  QsciScintilla::insert(text);
  FlushEdits();
}
void TWorksheetEditor::insertAt(const QString& text, int line, int index) {
  QsciScintilla::insertAt(text, line, index);
  FlushEdits();
}
void TWorksheetEditor::paste() {
  QsciScintilla::paste();
  FlushEdits();
}
void TWorksheetEditor::redo() {
  QsciScintilla::redo();
  FlushEdits();
}
void TWorksheetEditor::removeSelectedText() {
  QsciScintilla::removeSelectedText();
  FlushEdits();
}
void TWorksheetEditor::replace(const QString& replaceStr) {
  QsciScintilla::replace(replaceStr);
  FlushEdits();
}
void TWorksheetEditor::replaceSelectedText(const QString& text) {
  QsciScintilla::replaceSelectedText(text);
  FlushEdits();
}
void TWorksheetEditor::setText(const QString& text) {
  QsciScintilla::setText(text);
  FlushEdits();
}
void TWorksheetEditor::undo() {
  QsciScintilla::undo();
  FlushEdits();
}

void TWorksheetEditor::ApplyFont(const QFont& windowFont) {
  // Scintilla sizes its styles in points; a pixel-sized font would come out at the minimum.
  QFont font = windowFont;
  if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / logicalDpiY());
  setFont(font);
  lexer_->setDefaultFont(font);
  for (int style = 0; style < 2 * TWorksheetLexer::kStyleCount; ++style) {
    QFont styleFont = font;
    styleFont.setItalic(false);
    styleFont.setBold(TWorksheetLexer::Look(style) == TWorksheetLexer::Keyword);
    lexer_->setFont(styleFont, style);
  }
  setMarginsFont(font);
  gutterDigits_ = 0;
  UpdateGutterWidth();
}

void TWorksheetEditor::UpdateGutterWidth() {
  int digits = 3;
  for (int count = LineCount(); count >= 1000; count /= 10) ++digits;
  if (digits == gutterDigits_) return;
  gutterDigits_ = digits;
  // Five pixels left of the digits; on the right Scintilla's 3 and margin 1's 2.
  const QByteArray nines(digits, '9');
  const long digitsWidth =
      SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), nines.constData());
  setMarginWidth(0, static_cast<int>(digitsWidth) + 5 + 3);
}

int TWorksheetEditor::LineCount() const {
  return static_cast<int>(SendScintilla(SCI_GETLINECOUNT));
}

std::string TWorksheetEditor::LineText(int line) const {
  if (line < 0 || line >= LineCount()) return std::string();
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(static_cast<std::size_t>(end - start));
  return text;
}

std::vector<std::string> TWorksheetEditor::Lines() const {
  return SplitAtLineFeeds(LinesText());
}

std::string TWorksheetEditor::LinesText() const {
  // The caret's empty lines are the last caretLines_ line breaks.
  return TextUpTo(SendScintilla(SCI_GETLENGTH) - caretLines_);
}

std::string TWorksheetEditor::TextUpTo(long end) const {
  std::string text(static_cast<std::size_t>(end) + 1, '\0');
  SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(end + 1), text.data());
  text.resize(static_cast<std::size_t>(end));
  return text;
}

std::vector<std::string> SplitAtLineFeeds(std::string_view text) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) {
      lines.emplace_back(text);
      return lines;
    }
    lines.emplace_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
}

void TWorksheetEditor::SetLines(const std::vector<std::string>& lines) {
  TProgrammaticEdit guard(*this);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  // Counted rather than NUL-terminated text, so nothing after a NUL byte is dropped.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  editedLine_ = -1;
  caretLines_ = 0;
}

void TWorksheetEditor::ReplaceLine(int line, const std::string& text) {
  if (line < 0 || line >= LineCount()) return;
  const std::string old = LineText(line);
  if (old == text) return;
  const std::size_t same = SharedStart(old, text);
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start + static_cast<long>(same)));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size() - same), text.data() + same);
  if (editedLine_ == line) editedLine_ = -1;
}

void TWorksheetEditor::ReplaceLines(const std::vector<std::string>& current,
                                    const std::vector<std::string>& lines) {
  const std::size_t count = std::min(current.size(), lines.size());
  std::size_t first = 0;
  while (first < count && current[first] == lines[first]) ++first;
  if (first == count) return;
  std::size_t last = count - 1;
  while (last > first && current[last] == lines[last]) --last;
  std::string text;
  for (std::size_t i = first; i <= last; ++i) {
    if (i != first) text += '\n';
    text += lines[i];
  }
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.data());
  if (editedLine_ >= static_cast<int>(first) && editedLine_ <= static_cast<int>(last)) {
    editedLine_ = -1;
  }
}

void TWorksheetEditor::InsertEmptyLine(int line) {
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  SendScintilla(SCI_INSERTTEXT, static_cast<uintptr_t>(start), "\n");
}

void TWorksheetEditor::AppendEmptyLine() {
  TProgrammaticEdit guard(*this);
  SendScintilla(SCI_APPENDTEXT, 1UL, "\n");
}

// QScintilla's line and index of a position step through the line a character at a time with a
// message each; Scintilla's own messages do the same in one, which matters on a long line.
int TWorksheetEditor::CaretLine() const {
  return static_cast<int>(
      SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(CaretPosition())));
}

int TWorksheetEditor::CaretColumn() const {
  const long caret = CaretPosition();
  return static_cast<int>(
      SendScintilla(SCI_COUNTCHARACTERS, LineStartPosition(CaretLine()), caret));
}

void TWorksheetEditor::SetCaret(int line, int column) {
  line = std::clamp(line, 0, LineCount() - 1);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  // Past the line's end POSITIONRELATIVE gives 0 or runs into the next line: clamp first.
  long position = end;
  if (column <= 0) {
    position = start;
  } else if (static_cast<long>(column) < end - start) {
    position = SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                             static_cast<long>(column));
    if (position <= 0 || position > end) position = end;
  }
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(position));
  ensureCursorVisible();
}

QByteArray TWorksheetEditor::TextBytes() const {
  const std::string text = TextUpTo(SendScintilla(SCI_GETLENGTH));
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

int TWorksheetEditor::CaretPosition() const {
  return static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
}

int TWorksheetEditor::LineStartPosition(int line) const {
  return static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
}

void TWorksheetEditor::SelectBytes(int anchor, int caret) {
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
  SendScintilla(SCI_SCROLLCARET);
}

QString TWorksheetEditor::ScrollHintText() const {
  return QStringLiteral("Top Line: %1").arg(firstVisibleLine() + 1);
}

void TWorksheetEditor::keyPressEvent(QKeyEvent* event) {
  // The completion list takes its keys itself: Tab completes, Down and End move in the list.
  if (isListActive()) {
    QsciScintilla::keyPressEvent(event);
    OnCaretMoved(CaretLine());
    StyleShownText();
    return;
  }
  const Qt::KeyboardModifiers mods = StateKeys(*event);
  if (mods == Qt::NoModifier && event->key() == Qt::Key_Down) AddCaretLines(CaretLine() + 1);
  if (mods == Qt::NoModifier && event->key() == Qt::Key_PageDown) {
    AddCaretLines(CaretLine() + static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) - 1);
  }
  if (!HandleEndKey(event) && !HandleDocumentEndKey(event) && !HandleTabKey(event) &&
      !HandleBackspaceKey(event)) {
    QsciScintilla::keyPressEvent(event);
  }
  // Scintilla reports caret moves when it next paints; a key's move is seen here at once.
  OnCaretMoved(CaretLine());
  StyleShownText();
}

void TWorksheetEditor::mousePressEvent(QMouseEvent* event) {
  // A click below the last line puts the caret on the line it hit there.
  const long lineHeight = SendScintilla(SCI_TEXTHEIGHT, 0UL);
  if (event->button() == Qt::LeftButton && lineHeight > 0 && event->position().y() >= 0) {
    AddCaretLines(firstVisibleLine() +
                  static_cast<int>(event->position().y()) / static_cast<int>(lineHeight));
  }
  QsciScintilla::mousePressEvent(event);
}

void TWorksheetEditor::mouseReleaseEvent(QMouseEvent* event) {
  QsciScintilla::mouseReleaseEvent(event);
  OnCaretMoved(CaretLine());
}

void TWorksheetEditor::AddCaretLines(int line) {
  // A read-only text takes no line breaks, so none may be counted; and switching the undo
  // collection would drop the undo group a calculation keeps open meanwhile.
  if (isReadOnly()) return;
  const int last = LineCount() - 1;
  const int lastWritten = last - caretLines_;
  line = std::min(line, lastWritten + static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) - 1);
  if (line <= last) return;
  TProgrammaticEdit guard(*this);
  // Outside the undo history and the modified state: nothing is written until the user writes.
  movingCaretLines_ = true;
  SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
  const std::string breaks(static_cast<std::size_t>(line - last), '\n');
  SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(breaks.size()), breaks.data());
  SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
  movingCaretLines_ = false;
  caretLines_ += line - last;
}

void TWorksheetEditor::DropCaretLines(int line) {
  if (isReadOnly()) return;  // as in AddCaretLines: the breaks stay the caret's
  const int lastWritten = LineCount() - 1 - caretLines_;
  if (caretLines_ == 0 || line > lastWritten) return;
  TProgrammaticEdit guard(*this);
  movingCaretLines_ = true;
  SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
  const long end = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(end - caretLines_),
                static_cast<long>(caretLines_));
  SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
  movingCaretLines_ = false;
  caretLines_ = 0;
}

void TWorksheetEditor::OnModified(int position, int modificationType, int length, int linesAdded) {
  if (caretLines_ > 0 && !movingCaretLines_ &&
      (modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) != 0) {
    // An edit that reaches into the caret's lines makes them part of the worksheet, since the
    // undo history must find them there.
    const long written = SendScintilla(SCI_GETLINEENDPOSITION,
                                       static_cast<unsigned long>(LineCount() - 1 - caretLines_));
    const long reach = (modificationType & SC_MOD_BEFOREDELETE) != 0 ? position + length : position;
    if (reach > written) caretLines_ = 0;
    return;
  }
  if ((modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) == 0) return;
  if (linesAdded != 0) UpdateGutterWidth();
  if (movingCaretLines_) return;
  const int line =
      static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  if (editedLine_ > line && linesAdded != 0) editedLine_ = std::max(line, editedLine_ + linesAdded);
  if (programmaticEdits_ > 0) return;
  editedLine_ = (modificationType & SC_MOD_INSERTTEXT) != 0 ? line + std::max(linesAdded, 0) : line;
}

void TWorksheetEditor::OnCaretMoved(int line) {
  if (programmaticEdits_ > 0) return;
  DropCaretLines(line);
  if (editedLine_ < 0 || line == editedLine_) return;
  const int edited = std::exchange(editedLine_, -1);
  TrimTrailingBlanks(edited);
}

void TWorksheetEditor::TrimTrailingBlanks(int line) {
  if (line < 0 || line >= LineCount()) return;
  const std::string text = LineText(line);
  std::size_t keep = text.size();
  while (keep > 0 && (text[keep - 1] == ' ' || text[keep - 1] == '\t')) --keep;
  if (keep == text.size()) return;
  TProgrammaticEdit guard(*this);
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start + static_cast<long>(keep)),
                static_cast<long>(text.size() - keep));
}

bool TWorksheetEditor::HandleEndKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = StateKeys(*event);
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
  const long target = here == start + static_cast<long>(textEnd)
                          ? start + static_cast<long>(text.size())
                          : start + static_cast<long>(textEnd);
  if (mods == Qt::ShiftModifier) {
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(target));
  } else {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(target));
  }
  SendScintilla(SCI_CHOOSECARETX);
  SendScintilla(SCI_SCROLLCARET);
  event->accept();
  return true;
}

bool TWorksheetEditor::HandleDocumentEndKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = StateKeys(*event);
  if (event->key() != Qt::Key_End || caretLines_ == 0 ||
      (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier))) {
    return false;
  }
  // The end of the text is the end of its last written line, not of the caret's lines below it.
  const long end =
      SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(WrittenLineCount() - 1));
  if ((mods & Qt::ShiftModifier) != 0) {
    SendScintilla(SCI_SETCURRENTPOS, static_cast<unsigned long>(end));
  } else {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(end));
  }
  SendScintilla(SCI_CHOOSECARETX);
  SendScintilla(SCI_SCROLLCARET);
  event->accept();
  return true;
}

bool TWorksheetEditor::HandleTabKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = StateKeys(*event);
  if (event->key() != Qt::Key_Tab || mods != Qt::NoModifier || hasSelectedText()) return false;
  const int line = CaretLine();
  const long start = LineStartPosition(line);
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const long column = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(caret));
  const std::string before = LineText(line).substr(0, static_cast<std::size_t>(caret - start));
  // Smart tabs line up the indentation only; behind text, and with no line above to follow, the
  // key inserts a tab.
  std::string blanks = "\t";
  if (std::all_of(before.begin(), before.end(), IsBlank)) {
    const long target = SmartTabColumn(line, column);
    if (target > column) blanks = BlanksBetween(column, target, tabWidth());
  }
  SendScintilla(SCI_REPLACESEL, 0UL, blanks.c_str());
  event->accept();
  return true;
}

long TWorksheetEditor::SmartTabColumn(int line, long column) const {
  for (int above = line - 1; above >= 0; --above) {
    long pos = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(above), column);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(above));
    if (pos >= end) continue;  // too short to reach the column
    // Over the rest of the word at the column, then over the blanks behind it.
    for (bool blank : {false, true}) {
      while (pos < end && IsBlank(static_cast<char>(SendScintilla(SCI_GETCHARAT, pos))) == blank) {
        pos = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
      }
    }
    return SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos));
  }
  return -1;
}

bool TWorksheetEditor::HandleBackspaceKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = StateKeys(*event);
  if (event->key() != Qt::Key_Backspace || (mods != Qt::NoModifier && mods != Qt::ShiftModifier) ||
      hasSelectedText()) {
    return false;
  }
  // Smart tab deletion: right behind the leading blanks, Backspace goes back to the indentation
  // of the nearest line above that is indented less, or to none.
  const int line = CaretLine();
  const std::string text = LineText(line);
  const long start = LineStartPosition(line);
  const std::size_t offset = static_cast<std::size_t>(SendScintilla(SCI_GETCURRENTPOS) - start);
  std::size_t lead = 0;
  while (lead < text.size() && IsBlank(text[lead])) ++lead;
  if (offset == 0 || offset != lead) return false;
  const long indent = SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(line));
  long target = 0;
  for (int above = line - 1; above >= 0; --above) {
    const long width = SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(above));
    const bool empty = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(above)) ==
                       LineStartPosition(above);
    if (!empty && width < indent) {
      target = width;
      break;
    }
  }
  // The blanks are deleted from the right until the indentation fits; a tab that was wider
  // leaves spaces for the rest.
  std::size_t keep = lead;
  long width = indent;
  while (keep > 0 && width > target) {
    --keep;
    width =
        SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(start + static_cast<long>(keep)));
  }
  const std::string blanks(static_cast<std::size_t>(target - width), ' ');
  SendScintilla(SCI_BEGINUNDOACTION);
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start + static_cast<long>(keep)));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(start + static_cast<long>(lead)));
  SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(blanks.size()), blanks.data());
  SendScintilla(SCI_ENDUNDOACTION);
  SendScintilla(SCI_GOTOPOS,
                static_cast<unsigned long>(start + static_cast<long>(keep + blanks.size())));
  SendScintilla(SCI_CHOOSECARETX);
  event->accept();
  return true;
}

void TWorksheetEditor::StyleShownText() {
  // Scintilla lays out the caret's line as a key is handled. Styling asked for by the paint
  // would mark every line layout to be checked against the text anew, byte by byte, even when
  // no style changes: milliseconds on a long line. Styled here, without that asking, an
  // unchanged style leaves the layout as it is.
  const long styled = SendScintilla(SCI_GETENDSTYLED);
  const long length = SendScintilla(SCI_GETLENGTH);
  const long after = firstVisibleLine() + SendScintilla(SCI_LINESONSCREEN) + 2;
  const long end = after >= LineCount()
                       ? length
                       : SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(after));
  if (styled >= end) return;
  const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(styled));
  lexer_->styleText(static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line)),
                    static_cast<int>(end));
}

void TWorksheetEditor::ShowScrollHint() {
  if (!isVisible() || !verticalScrollBar()->isSliderDown()) return;
  QToolTip::showText(QCursor::pos(), ScrollHintText(), this);
}

}  // namespace tallybook
