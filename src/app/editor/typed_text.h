// SPDX-License-Identifier: MIT
// TTypedText: which bytes of the worksheet the user typed, as opposed to text the program wrote
// (answers, the loaded file), so Enter can keep typed text that stands behind an answer.
#pragma once

#include <QObject>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tallybook {

class TWorksheetEditor;

// A stretch of a line's bytes, from Start, Length bytes long.
struct TByteRun {
  int Start;
  int Length;
  bool operator==(const TByteRun&) const = default;
};

// A line whose answer part (from the first tab-"＝" marker on) holds typed text, split in two:
// Line without the typed text there, and Typed, the typed runs joined with blanks trimmed at
// both ends. Typed is empty when the program wrote the whole answer part.
struct TAnswerSplit {
  std::string Line;
  std::string Typed;
  bool operator==(const TAnswerSplit&) const = default;
};
TAnswerSplit SplitTypedAnswer(const std::string& line, const std::vector<TByteRun>& typed);

class TTypedText : public QObject {
  Q_OBJECT

 public:
  explicit TTypedText(TWorksheetEditor* editor);

  // The runs of line that the user typed, in order, relative to the line's start.
  std::vector<TByteRun> TypedRuns(int line) const;
  // The lines that hold any typed text, in order: found from the typed runs, so a worksheet that
  // was loaded or pasted costs nothing per line.
  std::vector<int> LinesWithTypedText() const;

 private:
  void OnModified(int position, int modificationType, const char* text, int length);
  void Mark(int position, int length, const std::vector<TByteRun>& typed);
  std::vector<TByteRun> TypedIn(int position, int length) const;
  // Whether the line of position holds an answer marker before it.
  bool MarkerBefore(int position) const;

  TWorksheetEditor* editor_;
  // Recently deleted text that held typed parts, with their marks, so undo and redo bring typed
  // text back as typed.
  std::deque<std::pair<std::string, std::vector<TByteRun>>> deleted_;
  std::size_t deletedBytes_ = 0;  // held in deleted_, kept to about a mebibyte
};

}  // namespace tallybook
