// SPDX-License-Identifier: MIT
// TWorksheetEditor: the worksheet's QScintilla editor with its settings, line access in UTF-8
// bytes, trimming of edited lines, smart tabs, the enhanced End key and the caret below the last
// line.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QKeyEvent;
class QMouseEvent;

namespace tallybook {

class TModificationRelay;
class TWorksheetLexer;

class TWorksheetEditor : public QsciScintilla {
  Q_OBJECT

 public:
  explicit TWorksheetEditor(QWidget* parent = nullptr);
  ~TWorksheetEditor() override;

  // Every message goes through here, so an edit's SCN_MODIFIED has gone out when it returns.
  template <class... TArgs>
  long SendScintilla(unsigned int message, TArgs&&... args) const {
    FlushEdits();
    const long result = QsciScintilla::SendScintilla(message, std::forward<TArgs>(args)...);
    FlushEdits();
    return result;
  }
  // A buffer the message fills goes as const char*, which picks the same overload where
  // unsigned long is 32 bits wide (Windows) as where it is as wide as a pointer.
  template <class TParam>
  long SendScintilla(unsigned int message, TParam&& param, char* buffer) const {
    return SendScintilla(message, std::forward<TParam>(param), static_cast<const char*>(buffer));
  }

  // QScintilla's editing slots, each with its edits reported before it returns.
  void append(const QString& text) override;
  void clear() override;
  void cut() override;
  void insert(const QString& text) override;
  void insertAt(const QString& text, int line, int index) override;
  void paste() override;
  void redo() override;
  void removeSelectedText() override;
  void replace(const QString& replaceStr) override;
  void replaceSelectedText(const QString& text) override;
  void setText(const QString& text) override;
  void undo() override;

  // Applies the window's font to the text, the lexer's styles and the line numbers.
  void ApplyFont(const QFont& windowFont);
  TWorksheetLexer& Lexer() { return *lexer_; }

  // Lines are UTF-8 without their line break; the editor always holds at least one line.
  // LineCount includes the empty lines the caret went to below the last line; Lines, the
  // worksheet, leaves them out until something is written on them.
  int LineCount() const;
  std::string LineText(int line) const;
  std::vector<std::string> Lines() const;
  // The text of Lines() in one piece, the lines joined by "\n".
  std::string LinesText() const;
  // The lines Lines() gives, without the empty ones only the caret has visited.
  int WrittenLineCount() const { return LineCount() - caretLines_; }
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
  int LineStartPosition(int line) const;
  void SelectBytes(int anchor, int caret);

  // True while the program itself edits the text, false for the user's edits.
  bool InProgrammaticEdit() const { return programmaticEdits_ > 0; }

  // The text of the vertical scrolling hint.
  QString ScrollHintText() const;

 signals:
  // The caret moved, to the given line; as QScintilla's cursorPositionChanged, which is not sent
  // here (it would count the characters before the caret at every move).
  void CaretMoved(int line);

 protected:
  // The edits a key, a click or a drop made are reported before the event is done.
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class TProgrammaticEdit;

  void FlushEdits() const;
  void OnModified(int position, int modificationType, int length, int linesAdded);
  void OnCaretMoved(int line);
  void TrimTrailingBlanks(int line);
  bool HandleEndKey(QKeyEvent* event);
  bool HandleDocumentEndKey(QKeyEvent* event);
  bool HandleTabKey(QKeyEvent* event);
  bool HandleBackspaceKey(QKeyEvent* event);
  // The column a smart tab at column in line goes to: the start of the next word of the nearest
  // line above that reaches that column; -1 when no line above does.
  long SmartTabColumn(int line, long column) const;
  // Makes room for the caret on line, below the last line, within one screen of it.
  void AddCaretLines(int line);
  // Drops them once the caret, now on line, is back on the worksheet's lines.
  void DropCaretLines(int line);
  void UpdateGutterWidth();
  // The first end bytes of the text.
  std::string TextUpTo(long end) const;
  void ShowScrollHint();
  // Styles the text on show that an edit left unstyled, as the next paint would.
  void StyleShownText();

  TModificationRelay* relay_ =
      nullptr;  // first of the editor's listeners, see modification_relay.h
  TWorksheetLexer* lexer_;
  int programmaticEdits_ = 0;  // open TProgrammaticEdit scopes; above 0 an edit is the program's
  int editedLine_ = -1;        // a line the user changed and the caret has not left yet
  int caretLines_ = 0;         // empty lines at the end that only the caret has visited
  bool movingCaretLines_ = false;  // adding or dropping those lines, outside the undo history
  int gutterDigits_ = 0;
  int updatedCaret_ = -1;  // the caret's position at the last SCN_UPDATEUI
};

// The lines of text split at each "\n", as Lines() gives them: one more than it has line breaks.
std::vector<std::string> SplitAtLineFeeds(std::string_view text);

}  // namespace tallybook
