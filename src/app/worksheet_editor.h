// SPDX-License-Identifier: MIT
// TWorksheetEditor: the worksheet's QScintilla editor with its settings, line access in UTF-8
// bytes, trimming of edited lines and the enhanced End key.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <string>
#include <vector>

class QKeyEvent;
class QMouseEvent;

namespace tallybook {

class TWorksheetLexer;

class TWorksheetEditor : public QsciScintilla {
  Q_OBJECT

 public:
  explicit TWorksheetEditor(QWidget* parent = nullptr);

  // Applies the window's font to the text, the lexer's styles and the line numbers.
  void ApplyFont(const QFont& windowFont);
  TWorksheetLexer& Lexer() { return *FLexer; }

  // Lines are UTF-8 without their line break; the editor always holds at least one line.
  int LineCount() const;
  std::string LineText(int line) const;
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  // Rewrites one line in place (no-op when unchanged); the caret is not moved on purpose.
  void ReplaceLine(int line, const std::string& text);
  // Rewrites the lines from the first changed one to the last in one replacement; lines beyond
  // the editor's are ignored. One edit however many lines change.
  void ReplaceLines(const std::vector<std::string>& lines) { ReplaceLines(Lines(), lines); }
  // The same, given the editor's lines as they stand, which spares reading them again; lines may
  // be fewer, and the rest stay.
  void ReplaceLines(const std::vector<std::string>& current, const std::vector<std::string>& lines);
  void InsertEmptyLine(int line);
  void AppendEmptyLine();

  // The caret as line and character index; SetCaret clamps the index to the line's length.
  int CaretLine() const;
  int CaretColumn() const;
  void SetCaret(int line, int column);

  // Byte positions of Scintilla, for the search.
  QByteArray TextBytes() const;
  int CaretPosition() const;
  void SelectBytes(int anchor, int caret);

  // The text of the vertical scrolling hint.
  QString ScrollHintText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class TProgrammaticEdit;

  void OnModified(int position, int modificationType, int linesAdded);
  void OnCaretMoved(int line);
  void TrimTrailingBlanks(int line);
  bool HandleEndKey(QKeyEvent* event);
  void ShowScrollHint();

  TWorksheetLexer* FLexer;
  int FProgrammaticEdits = 0;  // open TProgrammaticEdit scopes; above 0 an edit is the program's
  int FEditedLine = -1;        // a line the user changed and the caret has not left yet
};

}  // namespace tallybook
