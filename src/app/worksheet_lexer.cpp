// SPDX-License-Identifier: MIT
// The worksheet highlighter over QScintilla's custom-lexer interface.
#include "app/worksheet_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace tallybook {

namespace {

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c) {
  return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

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
  if (editor() != nullptr) editor()->recolor();
}

bool TWorksheetLexer::IsKeyword(const QByteArray& identifier) const {
  return FUpperKeywords.contains(identifier.toUpper());
}

std::vector<TWorksheetLexer::TRun> TWorksheetLexer::Runs(const QByteArray& text) const {
  std::vector<TRun> runs;
  const int size = static_cast<int>(text.size());
  int i = 0;
  while (i < size) {
    const char c = text[i];
    if (c == ';') {
      int end = i;
      while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
      Append(runs, end - i, Comment);
      i = end;
    } else if (IsIdentifierStart(c)) {
      int end = i + 1;
      while (end < size && IsIdentifierPart(text[end])) ++end;
      Append(runs, end - i, IsKeyword(text.mid(i, end - i)) ? Keyword : Default);
      i = end;
    } else {
      Append(runs, 1, Default);
      ++i;
    }
  }
  return runs;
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
  start = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
  QByteArray text(end - start + 1, '\0');
  sci->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(end - start);
  startStyling(start);
  for (const TRun& run : Runs(text)) setStyling(run.Length, run.Style);
}

}  // namespace tallybook
