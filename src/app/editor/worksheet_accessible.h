// SPDX-License-Identifier: MIT
// The worksheet editor as a screen reader sees it: its text, caret and selection in character
// offsets, and the text and caret events, built only while an accessibility client is active.
// It stands in for QScintilla's own interface, which counts the characters before the caret
// from the start of the document on every caret move, listened to or not.
#pragma once

#include <QAccessibleWidget>
#include <QObject>
#include <functional>

class QAccessibleEvent;
class QsciScintillaBase;

namespace tallybook {

// Where the editor's accessibility events go: QAccessible::updateAccessibility unless a test
// puts a function of its own here; an empty function puts Qt's back.
void SetAccessibilityEventHook(std::function<void(QAccessibleEvent*)> hook);

// Whether an accessibility client listens: Qt's own state, or the last activation Qt announced
// to its observers.
bool AccessibilityActive();

// Character offsets (code points, as QScintilla counts them) and Scintilla's byte positions,
// through the editor's line character index, so neither depends on the document's size.
int OffsetFromPosition(const QsciScintillaBase& editor, long position);
long PositionFromOffset(const QsciScintillaBase& editor, int offset);

// Gives every widget of editorClass (the worksheet editor) a TWorksheetAccessible; installing
// again does nothing.
void InstallWorksheetAccessibleFactory(const QMetaObject& editorClass);

// Sends the editor's text-inserted, text-removed and caret-moved events while a client is
// active, from the notifications every edit and caret move brings.
class TAccessibleNotifier : public QObject {
  Q_OBJECT

 public:
  explicit TAccessibleNotifier(QsciScintillaBase* editor);

 private:
  void OnModified(int position, int modificationType, const char* text, int length);
  void OnUpdated();

  QsciScintillaBase* editor_;
  int caretOffset_ = -1;  // the caret offset last sent
};

class TWorksheetAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit TWorksheetAccessible(QsciScintillaBase* editor);

  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  QsciScintillaBase& Editor() const;
  // The byte range of the boundary unit around position; false where there is none.
  bool Unit(long position, QAccessible::TextBoundaryType boundaryType, long* start,
            long* end) const;
  QString RangeText(long start, long end) const;
  // The text of the unit at position as offsets; empty when there is none.
  QString UnitText(long position, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                   int* endOffset) const;
  // The position of offset, or -1 for an offset outside the text (-1 itself means its end).
  long ValidPosition(int offset) const;
};

}  // namespace tallybook
