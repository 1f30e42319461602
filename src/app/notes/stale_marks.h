// SPDX-License-Identifier: MIT
// TStaleMarks: answers calculated before a name they read was given something new. Every
// calculated line keeps what it read; when a line assigns a variable or defines a function anew,
// the other answered lines that read it get a quiet mark in the gutter until they are
// calculated again, and so, down the sheet, do the readers of what a marked line assigns or
// defines. "@", which every expression sets, marks nothing.
#pragma once

#include <QObject>
#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/notes/line_facts.h"

namespace tallybook {

class TWorksheetEditor;

class TStaleMarks : public QObject {
  Q_OBJECT

 public:
  explicit TStaleMarks(TWorksheetEditor* editor);

  // After line was calculated and written back.
  void Calculated(int line, const TLineFacts& facts);
  // After the lines were calculated in order from the first and written back: facts[i] is line
  // i, whose text is now lines[i]. Clears the marks of those lines; lines below them that the
  // run did not reach keep theirs.
  void Recalculated(std::vector<TLineFacts>&& facts, const std::vector<std::string>& lines);

  // After the lines as they stand, written, were calculated in order from the first without
  // being written back, fresh[i] being what line i would now read: facts[i] is line i. Each
  // reached line is recorded with its written answer, and marked where it has one that differs
  // from the fresh one.
  void Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                const std::vector<std::string>& fresh);

  bool IsStale(int line) const;
  // The changed names that made line stale, in the order of the changes; none for a line marked
  // because its fresh answer differed.
  QStringList ChangedNames(int line) const;
  int Marker() const { return staleMarker_; }

 private:
  struct TRecord {
    std::vector<std::string> Variables;
    std::vector<std::string> Functions;
    std::string Assigned;  // the variable the line sets, "@" left out
    std::string Defined;   // the function it defines
    std::string Answer;    // the line from its answer mark on, as it was written
    QStringList Changed;
    bool Differs = false;  // calculated without being written, it answered otherwise
  };

  // The record of line: the line carries the record marker and its line state names the record.
  // Both move with the line through edits, so finding a line's record costs no search.
  TRecord* RecordAt(int line);
  const TRecord* RecordAt(int line) const;
  void Forget(int line);
  TRecord* Remember(int line, TNameAccess&& access, std::string answer);
  // Marks the readers of what the line's facts say it assigned or defined, if that changed.
  void MarkChange(int line, const TNameAccess& access, std::string written, int from);
  // True when the written name holds something else than it did when last seen written.
  bool Changes(std::string key, std::string written);
  // Marks the lines from line from on that read name, but line except; then, for each line it
  // newly marks, the lines below that read what that line assigns or defines.
  void MarkReaders(const std::string& name, bool function, int except, int from = 0);
  // Drops records whose line went or holds another answer, and puts the marks where they belong:
  // a deleted line's markers pass to the line that takes its place.
  void Validate();
  void DeleteMarkers(int line, int marker);
  // The next line from line on that carries the record marker; -1 when none.
  int NextRecordLine(int line) const;
  std::string AnswerPart(int line) const;
  static std::string AnswerPartOf(std::string_view text);

  TWorksheetEditor* editor_;
  int recordMarker_;  // invisible: says that the line's state names a record
  int staleMarker_;
  int nextId_ = 1;
  std::unordered_map<int, TRecord> records_;  // by the id in its line's state
  std::unordered_map<std::string, std::string>
      written_;  // by kind and folded name: what was written
};

}  // namespace tallybook
