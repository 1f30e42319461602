// SPDX-License-Identifier: MIT
// The worksheet highlighter over QScintilla's custom-lexer interface.
#include "app/editor/worksheet_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <algorithm>

namespace tallybook {

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsIdentifierPart(char c) {
  return IsIdentifierStart(c) || IsDigit(c);
}

constexpr char kAnswerMarker[] = "\t\xEF\xBC\x9D ";  // tab, "＝", blank
constexpr int kAnswerMarkerSize = sizeof kAnswerMarker - 1;

// The length of a number \d*[.]?\d+([Ee][+-]?\d+)? at i, as the calculator reads one; 0 for none.
int NumberLength(const QByteArray& text, int i) {
  const int size = static_cast<int>(text.size());
  int end = i;
  while (end < size && IsDigit(text[end])) ++end;
  if (end < size && text[end] == '.') {
    int fraction = end + 1;
    while (fraction < size && IsDigit(text[fraction])) ++fraction;
    if (fraction > end + 1) end = fraction;
  }
  if (end == i || !IsDigit(text[end - 1])) return 0;
  if (end < size && (text[end] == 'E' || text[end] == 'e')) {
    int exponent = end + 1;
    if (exponent < size && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const int digits = exponent;
    while (exponent < size && IsDigit(text[exponent])) ++exponent;
    if (exponent > digits) end = exponent;
  }
  return end - i;
}

int LineEnd(const QByteArray& text, int i) {
  const int size = static_cast<int>(text.size());
  while (i < size && text[i] != '\n' && text[i] != '\r') ++i;
  return i;
}

void Append(std::vector<TWorksheetLexer::TRun>& runs, int length, int style) {
  if (length <= 0) return;
  if (!runs.empty() && runs.back().Style == style) {
    runs.back().Length += length;
  } else {
    runs.push_back({length, style});
  }
}

// A byte of a name, a number or a non-ASCII character.
bool IsWordByte(char c) {
  return IsIdentifierPart(c) || c == '.' || (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The bytes of the UTF-8 character a byte begins; 1 for a byte that begins none.
int CharBytes(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

}  // namespace

TWorksheetLexer::TWorksheetLexer(QObject* parent) : QsciLexerCustom(parent) {}

void TWorksheetLexer::SetKeywords(const QStringList& keywords) {
  keywords_ = keywords;
  upperKeywords_.clear();
  for (const QString& word : keywords) upperKeywords_.insert(word.toUpper().toUtf8());
  if (editor() != nullptr) editor()->recolor();
}

bool TWorksheetLexer::IsKeyword(const QByteArray& identifier) const {
  return upperKeywords_.contains(identifier.toUpper());
}

namespace {

enum class TPiece { Answer, Comment, Number, Name, Other };

// Cuts a stretch that begins at a line start into pieces, calling piece(kind, start, length).
template <class F>
void ScanPieces(const QByteArray& text, F&& piece) {
  const int size = static_cast<int>(text.size());
  int i = 0;
  while (i < size) {
    const char c = text[i];
    if (c == '\t' && text.mid(i, kAnswerMarkerSize) == kAnswerMarker) {
      const int end = LineEnd(text, i);
      piece(TPiece::Answer, i, end - i);
      i = end;
    } else if (c == ';') {
      // The comment ends where an answer begins.
      int end = LineEnd(text, i);
      // Looked for within the line only: a comment in a worksheet without answers would
      // search the rest of the text, for every comment.
      const qsizetype marker =
          QByteArrayView(text).sliced(i, end - i).indexOf(QByteArrayView(kAnswerMarker));
      if (marker >= 0) end = i + static_cast<int>(marker);
      piece(TPiece::Comment, i, end - i);
      i = end;
    } else if (const int number = NumberLength(text, i); number > 0) {
      piece(TPiece::Number, i, number);
      i += number;
    } else if (IsIdentifierStart(c)) {
      int end = i + 1;
      while (end < size && IsIdentifierPart(text[end])) ++end;
      piece(TPiece::Name, i, end - i);
      i = end;
    } else {
      piece(TPiece::Other, i, 1);
      ++i;
    }
  }
}

}  // namespace

std::vector<TWorksheetLexer::TRun> TWorksheetLexer::Runs(const QByteArray& text) const {
  std::vector<TRun> runs;
  ScanPieces(text, [&](TPiece kind, int start, int length) {
    switch (kind) {
      case TPiece::Answer:
        Append(runs, length, Answer);
        break;
      case TPiece::Comment:
        Append(runs, length, Comment);
        break;
      case TPiece::Name:
        Append(runs, length, IsKeyword(text.mid(start, length)) ? Keyword : Default);
        break;
      default:
        Append(runs, length, Default);
        break;
    }
  });
  return runs;
}

std::vector<TWorksheetLexer::TSpan> TWorksheetLexer::NameSpans(const QByteArray& text) {
  std::vector<TSpan> spans;
  ScanPieces(text, [&](TPiece kind, int start, int length) {
    if (kind == TPiece::Name) spans.push_back({start, length});
  });
  return spans;
}

std::vector<TWorksheetLexer::TRun> TWorksheetLexer::StyledRuns(const QByteArray& text) const {
  std::vector<TRun> runs = Runs(text);
  const int size = static_cast<int>(text.size());
  if (size < kLongLine) return runs;
  std::vector<TRun> pieces;
  pieces.reserve(runs.size());
  int at = 0;
  int lineEnd = -1;  // the line break ending the line at, or the text's end
  bool longLine = false;
  for (const TRun& run : runs) {
    const int end = at + run.Length;
    bool twin = false;
    while (at < end) {
      if (at > lineEnd) {
        lineEnd = static_cast<int>(text.indexOf('\n', at));
        if (lineEnd < 0) lineEnd = size;
        longLine = lineEnd - at >= kLongLine;
      }
      if (!longLine) {
        const int next = std::min(end, lineEnd + 1);
        Append(pieces, next - at, run.Style);
        at = next;
        continue;
      }
      int next = at;
      do {
        next += CharBytes(text[next]);
      } while (next < end && next - at < kPieceBytes);
      next = std::min(next, end);
      pieces.push_back({next - at, twin ? Twin(run.Style) : run.Style});
      twin = !twin;
      at = next;
    }
  }
  return pieces;
}

void TWorksheetLexer::KeepLooks(char* styles, const char* old, qsizetype size) {
  qsizetype run = 0;
  while (run < size) {
    qsizetype runEnd = run + 1;
    while (runEnd < size && old[runEnd] == old[run]) ++runEnd;
    if (old[run] != Default || runEnd - run <= kFreshRun) {
      for (qsizetype at = run; at < runEnd; ++at) {
        if (Look(old[at]) == Look(styles[at])) styles[at] = old[at];
      }
    }
    run = runEnd;
  }
}

QByteArray TWorksheetLexer::StyleBytes(QsciScintilla& sci, long from, long to) {
  // Each byte's style behind its character, as Scintilla hands them out.
  const qsizetype size = to - from;
  QByteArray withStyles(2 * size + 2, '\0');
  sci.SendScintilla(QsciScintilla::SCI_GETSTYLEDTEXT, from, to, withStyles.data());
  QByteArray styles(size, '\0');
  char* at = styles.data();
  const char* pairs = withStyles.constData();
  for (qsizetype i = 0; i < size; ++i) at[i] = pairs[2 * i + 1];
  return styles;
}

const char* TWorksheetLexer::language() const {
  return "Tallybook";
}

QString TWorksheetLexer::description(int style) const {
  if (style >= 2 * kStyleCount) return QString();
  switch (Look(style)) {
    case Default:
      return QStringLiteral("Default");
    case Comment:
      return QStringLiteral("Comment");
    case Keyword:
      return QStringLiteral("Keyword");
    case Answer:
      return QStringLiteral("Answer");
    default:
      return QString();
  }
}

QColor TWorksheetLexer::defaultColor(int style) const {
  switch (Look(style)) {
    case Comment:
      return QColor(0, 128, 0);
    case Keyword:
      return QColor(0, 0, 255);
    case Answer:
      return QColor(0x6d, 0x6d, 0x6d);
    default:
      return QColor(0, 0, 0);
  }
}

QFont TWorksheetLexer::defaultFont(int style) const {
  QFont font = QsciLexer::defaultFont(style);
  font.setItalic(false);
  font.setBold(Look(style) == Keyword);
  return font;
}

namespace {

// Where restyling for an edit at styled, all before it styled, may begin: right behind the
// nearest blank or operator of the default style, as Runs passes such a byte as a step of its
// own and goes on from behind it as from a line start, or else the line's start. A "+" or "-"
// behind an "E" may be a number's exponent and is passed over. The text before the edit is
// looked at in growing stretches, so typing late in a long line restyles from near the edit
// even behind a long name.
long ResumePosition(QsciScintilla& sci, long lineStart, long styled) {
  constexpr long kLookBack = 256;
  long to = styled;  // the places above this one are looked at already
  for (long lookBack = kLookBack;; lookBack *= 8) {
    const long from = std::max(lineStart, styled - lookBack);
    QByteArray text(static_cast<qsizetype>(styled - from) + 1, '\0');
    sci.SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, from, styled, text.data());
    const auto byteAt = [&](long at) { return text[static_cast<qsizetype>(at - from)]; };
    for (long at = to; at > from; --at) {
      const char c = byteAt(at - 1);
      if (IsWordByte(c)) continue;
      const long style =
          sci.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(at - 1));
      if (TWorksheetLexer::Look(static_cast<int>(style)) != TWorksheetLexer::Default) continue;
      if (c == '+' || c == '-') {
        if (at - 1 == lineStart) return at;
        if (at - 2 < from || byteAt(at - 2) == 'E' || byteAt(at - 2) == 'e') continue;
      }
      return at;
    }
    if (from == lineStart) return lineStart;
    // A sign at this stretch's first byte is looked at again with the byte before it.
    to = from + 1;
  }
}

}  // namespace

void TWorksheetLexer::styleText(int start, int end) {
  QsciScintilla* sci = editor();
  if (sci == nullptr || end <= start) return;
  // Always restyle from a line start, or a point that acts as one, so an identifier or comment
  // is never cut in two.
  const long line = sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
  const long lineStart = sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
  long from = lineStart;
  const long styled = sci->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
  if (styled > from && styled <= end &&
      sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, styled) == line) {
    from = ResumePosition(*sci, from, styled);
  }
  start = static_cast<int>(from);
  QByteArray text(end - start + 1, '\0');
  sci->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(end - start);
  // One style byte per text byte, handed over in one message: a long line has a run every few
  // bytes, and a message per run cost more than the rest of the key.
  QByteArray styles(text.size(), '\0');
  char* at = styles.data();
  for (const TRun& run : StyledRuns(text)) {
    at = std::fill_n(at, run.Length, static_cast<char>(run.Style));
  }
  // The old styles are read on long lines only, where pieces are kept: read for every line, they
  // would double the cost of styling a long worksheet.
  for (qsizetype lineFrom = 0; lineFrom < text.size();) {
    // A line with its line break, which takes the style of the line's last piece.
    const qsizetype lineBreak = text.indexOf('\n', lineFrom);
    const qsizetype lineTo = lineBreak < 0 ? text.size() : lineBreak + 1;
    const long before = lineFrom == 0 ? start - lineStart : 0;  // of the stretch's first line
    const qsizetype length = (lineBreak < 0 ? text.size() : lineBreak) - lineFrom;
    if (before + length >= kLongLine) {
      const QByteArray old =
          StyleBytes(*sci, start + static_cast<long>(lineFrom), start + static_cast<long>(lineTo));
      KeepLooks(styles.data() + lineFrom, old.constData(), old.size());
    }
    lineFrom = lineTo;
  }
  startStyling(start);
  sci->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                     styles.constData());
}

}  // namespace tallybook
