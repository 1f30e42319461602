// SPDX-License-Identifier: MIT
// The worksheet highlighter over QScintilla's custom-lexer interface.
#include "app/worksheet_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace tallybook {

namespace {

// Cuts worksheet text into answers, comments, numbers, names and single leftover bytes, and
// colours the editor from them. When text needs styling, styleText backs up to a line start,
// fetches the bytes and passes them to Runs, whose lengths add up to the whole text, so each style
// lands on its own bytes. Runs and NameSpans share one scanner, ScanPieces, and so agree on what
// counts as a name. Keywords are kept in upper case, and replacing them recolours an attached
// editor.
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
// Leaves out the terminating zero, which gives 5 bytes: the tab, three for the wide sign and the
// blank.
constexpr int kAnswerMarkerSize = sizeof kAnswerMarker - 1;

// The length of a number \d*[.]?\d+([Ee][+-]?\d+)? at i, as the calculator reads one; 0 for none.
int NumberLength(const QByteArray& text, int i) {
  const int size = static_cast<int>(text.size());
  int end = i;
  while (end < size && IsDigit(text[end])) ++end;
  if (end < size && text[end] == '.') {
    int fraction = end + 1;
    while (fraction < size && IsDigit(text[fraction])) ++fraction;
    // A point counts only with a digit after it: "12." gives 2, ".5" gives 2, and "1.2.3" gives 3,
    // leaving ".3" as a number of its own.
    if (fraction > end + 1) end = fraction;
  }
  if (end == i || !IsDigit(text[end - 1])) return 0;
  if (end < size && (text[end] == 'E' || text[end] == 'e')) {
    int exponent = end + 1;
    if (exponent < size && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const int digits = exponent;
    while (exponent < size && IsDigit(text[exponent])) ++exponent;
    // An exponent without digits is given back: "2e+5" gives 4, but "2e+" gives 1 and its "e" is
    // then scanned as a name.
    if (exponent > digits) end = exponent;
  }
  return end - i;
}

int LineEnd(const QByteArray& text, int i) {
  const int size = static_cast<int>(text.size());
  while (i < size && text[i] != '\n' && text[i] != '\r') ++i;
  return i;
}

// Extends the last run when the style repeats, so neighbouring pieces of one style reach the
// editor as a single run.
void Append(std::vector<TWorksheetLexer::TRun>& runs, int length, int style) {
  if (length <= 0) return;
  if (!runs.empty() && runs.back().Style == style) {
    runs.back().Length += length;
  } else {
    runs.push_back({length, style});
  }
}

}  // namespace

TWorksheetLexer::TWorksheetLexer(QObject* parent) : QsciLexerCustom(parent) {}

void TWorksheetLexer::SetKeywords(const QStringList& keywords) {
  FKeywords = keywords;
  FUpperKeywords.clear();
  for (const QString& word : keywords) FUpperKeywords.insert(word.toUpper().toUtf8());
  // Text already styled keeps its old colours until it is styled again.
  if (editor() != nullptr) editor()->recolor();
}

bool TWorksheetLexer::IsKeyword(const QByteArray& identifier) const {
  // Names hold only ASCII letters, digits and underscores, so upper-casing bytes is enough: "sum"
  // and "Sum" both look up "SUM".
  return FUpperKeywords.contains(identifier.toUpper());
}

namespace {

enum class TPiece { Answer, Comment, Number, Name, Other };

// Cuts a stretch that begins at a line start into pieces, calling piece(kind, start, length).
template <class F>
void ScanPieces(const QByteArray& text, F&& piece) {
  const int size = static_cast<int>(text.size());
  int i = 0;
  // Every branch moves i forward by at least one byte, and the pieces follow each other without
  // gaps or overlaps.
  while (i < size) {
    const char c = text[i];
    // mid() stops at the end of the text, so a tab among the last bytes compares unequal instead
    // of being read past.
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
      // In "; note\t＝ 5" the comment is the 6 bytes before the tab, and the next pass takes the
      // rest as an answer.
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
      // A line break, or each byte of a multi-byte character, becomes its own piece.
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
        // Numbers and other bytes share this style, so "a+1" is one run of 3 when "a" is no
        // keyword.
        Append(runs, length, Default);
        break;
    }
  });
  return runs;
}

std::vector<TWorksheetLexer::TSpan> TWorksheetLexer::NameSpans(const QByteArray& text) {
  std::vector<TSpan> spans;
  ScanPieces(text, [&](TPiece kind, int start, int length) {
    // Starts are byte offsets into text. Words within comments and answers are not reported, as
    // the scanner passes those whole.
    if (kind == TPiece::Name) spans.push_back({start, length});
  });
  return spans;
}

const char* TWorksheetLexer::language() const {
  return "Tallybook";
}

QString TWorksheetLexer::description(int style) const {
  switch (style) {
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
  switch (style) {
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
  font.setBold(style == Keyword);
  return font;
}

void TWorksheetLexer::styleText(int start, int end) {
  QsciScintilla* sci = editor();
  if (sci == nullptr || end <= start) return;
  // Always restyle from a line start so an identifier or comment is never cut in two.
  const long line = sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
  // Only start moves back; end stays, so the range grows to include the beginning of the line.
  start = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
  // The extra byte holds the zero Scintilla writes after the range; it is cut off before scanning,
  // or the runs would be one byte too long.
  QByteArray text(end - start + 1, '\0');
  sci->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(end - start);
  // Sets where styling begins; each setStyling call then continues where the previous one ended.
  startStyling(start);
  for (const TRun& run : Runs(text)) setStyling(run.Length, run.Style);
}

}  // namespace tallybook
