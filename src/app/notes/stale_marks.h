// SPDX-License-Identifier: MIT
// TStaleMarks: answers calculated before a name they read was given something new. Every
// calculated line keeps what it read; when a line assigns a variable or defines a function anew,
// the other answered lines that read it get a quiet mark in the gutter until they are
// calculated again, and so, down the sheet, do the readers of what a marked line assigns or
// defines. "@", which every expression sets, marks nothing.
#pragma once

#include <QObject>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/notes/line_facts.h"

namespace tallybook {

class TWorksheetEditor;

// Names as lines spell them, each kept once under a small id. Spellings that differ only in the
// letter case of ASCII letters, which the tables take for one name, share a fold id.
class TNameTable {
 public:
  std::uint32_t Intern(std::string_view name);
  std::string_view Spelling(std::uint32_t id) const {
    return std::string_view(chars_).substr(starts_[id], starts_[id + 1] - starts_[id]);
  }
  std::uint32_t Fold(std::uint32_t id) const { return folds_[id]; }
  std::size_t Size() const { return folds_.size(); }
  std::uint32_t FoldCount() const { return foldCount_; }

 private:
  void Place(std::uint32_t id);

  std::string chars_;                     // the spellings one after the other
  std::vector<std::uint32_t> starts_{0};  // where spelling id starts; one more at the end
  std::vector<std::uint32_t> folds_;      // by spelling id
  std::vector<std::uint32_t> slots_;      // open addressing: spelling id + 1, 0 when free
  std::uint32_t foldCount_ = 0;
};

class TStaleMarks : public QObject {
  Q_OBJECT

 public:
  // Record ids run from 1 to lastId and then start again.
  explicit TStaleMarks(TWorksheetEditor* editor, int lastId = INT_MAX);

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

  // While one lives, the look over the records that a deletion of lines asks for waits: the
  // answers written back over many lines delete them all first, and a Recalculated of every line
  // that follows makes the look needless. Otherwise it is made by Recalculated or at the end.
  class TChecksHeld {
   public:
    explicit TChecksHeld(TStaleMarks& marks) : marks_(marks) { ++marks_.checksHeld_; }
    ~TChecksHeld();
    TChecksHeld(const TChecksHeld&) = delete;
    TChecksHeld& operator=(const TChecksHeld&) = delete;

   private:
    TStaleMarks& marks_;
  };

 private:
  static constexpr std::uint32_t kNoName = UINT32_MAX;

  struct TRecord {
    std::uint64_t Answer = 0;  // hash of the line from its answer mark on, as written
    std::uint32_t Reads = 0;   // where its names read start in reads_: variables, then functions
    std::uint32_t Variables = 0;
    std::uint32_t Writes = kNoName;  // the variable it sets ("@" left out) or function it defines
    std::uint32_t Functions : 29 = 0;
    bool Defines : 1 = false;  // Writes names a function
    bool Live : 1 = false;
    bool Differs : 1 = false;  // calculated without being written, it answered otherwise
  };

  // The record of line: the line's state holds the record's id, and moves with the line
  // through edits, so finding a line's record costs no search. A line inserted takes a copy of a
  // neighbour's state and comes before the line whose state it copied: of lines in a row with one
  // id, the last holds the record. Ids are never given twice until they start again, so an old id
  // left in a line's state names no record.
  TRecord* RecordAt(int line);
  const TRecord* RecordAt(int line) const;
  int IdAt(int line) const;
  const TRecord* ById(std::int64_t id) const;
  TRecord* ById(std::int64_t id);
  void Forget(int line);
  // With cleared set, no line holds a record, so none above line holds a copy of one.
  TRecord* Remember(int line, const TNameAccess& access, std::uint64_t answer,
                    bool cleared = false);
  void Drop(std::int64_t id);
  // Room for the records of the calculated lines of the first reached facts.
  void Reserve(const std::vector<TLineFacts>& facts, int reached);
  void ClearAll();
  // Marks the readers of what the line's facts say it assigned or defined, if that changed.
  void MarkChange(int line, const TNameAccess& access, const std::string& written, int from);
  // True when the written name holds something else than it did when last seen written.
  bool Changes(std::uint32_t fold, bool function, std::uint64_t written);
  void SetWritten(std::uint32_t fold, bool function, std::uint64_t written);
  // Marks the lines from line from on that read name, but line except; then, for each line it
  // newly marks, the lines below that read what that line assigns or defines.
  void MarkReaders(std::uint32_t name, bool function, int except, int from = 0);
  bool Reads(const TRecord& record, std::uint32_t fold, bool function) const;
  // Drops records whose line went or holds another answer, and puts the marks where they belong:
  // a deleted line's markers pass to the line that takes its place.
  void Validate();
  // Gives the live records new ids in line order and packs them, once the dropped ones
  // outnumber them or, with always, when the ids have run out.
  void Compact(bool always = false);
  void DeleteMarkers(int line, int marker);
  // Calls visit(line, id) for each line from line from on that holds a record, in order.
  template <class TVisit>
  void ForEachRecordLine(int from, TVisit&& visit) const;
  std::uint64_t AnswerHash(int line) const;
  static std::uint64_t AnswerHashOf(std::string_view text);
  std::uint32_t Intern(std::string_view name);

  TWorksheetEditor* editor_;
  int staleMarker_;
  std::int64_t lastId_;
  std::int64_t firstId_ = 1;  // the id of records_[0]
  std::int64_t nextId_ = 1;
  int checksHeld_ = 0;
  bool checkDue_ = false;  // a deletion asked for Validate while checks were held
  std::size_t live_ = 0;
  std::size_t liveReads_ = 0;  // of reads_, the entries of live records
  TNameTable names_;
  std::vector<TRecord> records_;      // by id - firstId_
  std::vector<std::uint32_t> reads_;  // the fold ids the records read
  // By fold id: how many live records read the name as a variable, as a function; the hash of
  // what was last seen written to it (0 for never).
  std::vector<std::uint32_t> variableReaders_, functionReaders_;
  std::vector<std::uint64_t> variableWritten_, functionWritten_;
  mutable std::string lineBuffer_;
  // By record id, only for marked lines: the spelling ids of the changes that marked it.
  std::unordered_map<int, std::vector<std::uint32_t>> changed_;
};

}  // namespace tallybook
