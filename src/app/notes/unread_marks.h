// SPDX-License-Identifier: MIT
// TUnreadMarks: a wavy underline under the part of a calculated line that the evaluator did not
// read, such as ",5" in "1.5 + 2,5", until the line is calculated again or edited.
#pragma once

#include <QObject>
#include <vector>

#include "app/editor/typed_text.h"
#include "app/notes/line_facts.h"

namespace tallybook {

class TWorksheetEditor;

class TUnreadMarks : public QObject {
  Q_OBJECT

 public:
  explicit TUnreadMarks(TWorksheetEditor* editor);

  // After line was calculated and written back; its earlier mark goes in any case.
  void Mark(int line, const TLineFacts& facts);
  // After every line was calculated: facts[i] is line i.
  void MarkAll(const std::vector<TLineFacts>& facts);

  // The marked runs of line, relative to its start.
  std::vector<TByteRun> Runs(int line) const;
  bool IsUnreadAt(int position) const;
  int Indicator() const { return indicator_; }

 private:
  void ClearLine(int line);
  // Marks the unread part of line, whose earlier mark is gone.
  void Fill(int line, const TLineFacts& facts);
  void OnModified(int position, int modificationType);

  TWorksheetEditor* editor_;
  int indicator_;
};

}  // namespace tallybook
