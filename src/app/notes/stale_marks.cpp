// SPDX-License-Identifier: MIT
// Stale answers: a record's id lies in its line's state, which moves with the line; the mark is a
// bar at the left of the line-number margin. A record holds ids from a table of names, and of its
// answer and of what a name held, hashes.
#include "app/notes/stale_marks.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <utility>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"
#include "engine/errors.h"
#include "engine/tables.h"

namespace tallybook {

namespace {

constexpr std::size_t kFirstSlots = 64;

std::size_t HashOf(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

// Never 0, which stands for no answer or nothing written yet.
std::uint64_t TextHash(std::string_view text) {
  return static_cast<std::uint64_t>(HashOf(text)) | 1U;
}

bool IsWritten(const std::string& name) {
  return !name.empty() && name != "@";
}

// A line that reads no name but "@", which marks nothing, can never go stale: it needs no record.
bool CanGoStale(const TNameAccess& access) {
  return !access.Functions.empty() ||
         std::any_of(access.Variables.begin(), access.Variables.end(),
                     [](const std::string& name) { return name != "@"; });
}

// Scintilla asks for a repaint of the whole editor at every line state it is given; over many
// lines the asking costs more than the repaint, which the text's change brings anyway.
class TRepaintsHeld {
 public:
  explicit TRepaintsHeld(QWidget* widget) : widget_(widget), held_(widget->updatesEnabled()) {
    if (held_) widget_->setUpdatesEnabled(false);
  }
  ~TRepaintsHeld() {
    if (held_) widget_->setUpdatesEnabled(true);
  }
  TRepaintsHeld(const TRepaintsHeld&) = delete;
  TRepaintsHeld& operator=(const TRepaintsHeld&) = delete;

 private:
  QWidget* widget_;
  bool held_;
};

}  // namespace

std::uint32_t TNameTable::Intern(std::string_view name) {
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = HashOf(name) & mask; slots_[i] != 0; i = (i + 1) & mask) {
      if (Spelling(slots_[i] - 1) == name) return slots_[i] - 1;
    }
  }
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  const std::uint32_t fold = folded == name ? foldCount_++ : Fold(Intern(folded));
  const auto id = static_cast<std::uint32_t>(folds_.size());
  chars_.append(name);
  starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
  folds_.push_back(fold);
  // At most half the slots taken, so that a probe ends soon.
  if (folds_.size() * 2 > slots_.size()) {
    slots_.assign(std::max(kFirstSlots, slots_.size() * 2), 0);
    for (std::uint32_t each = 0; each <= id; ++each) Place(each);
  } else {
    Place(id);
  }
  return id;
}

void TNameTable::Place(std::uint32_t id) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = HashOf(Spelling(id)) & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = id + 1;
}

TStaleMarks::TStaleMarks(TWorksheetEditor* editor, int lastId)
    : QObject(editor),
      editor_(editor),
      staleMarker_(editor->markerDefine(QsciScintilla::LeftRectangle)),
      lastId_(lastId) {
  setObjectName(QStringLiteral("StaleMarks"));
  // Shown in the line numbers' margin, where the bar fills the left padding.
  editor->setMarginMarkerMask(0, editor->marginMarkerMask(0) | (1 << staleMarker_));
  FollowPalette(editor, [this] {
    const QColor stale = ThemeColors(QApplication::palette()).Stale;
    editor_->setMarkerBackgroundColor(stale, staleMarker_);
    editor_->setMarkerForegroundColor(stale, staleMarker_);
  });
  connect(
      editor, &QsciScintillaBase::SCN_MODIFIED, this,
      [this](int, int modificationType, const char*, int, int linesAdded, int, int, int, int, int) {
        const int edit =
            QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
        if ((modificationType & edit) == 0 || linesAdded >= 0) return;
        if (checksHeld_ > 0) {
          checkDue_ = true;
        } else {
          Validate();
        }
      });
}

std::uint64_t TStaleMarks::AnswerHashOf(std::string_view text) {
  const std::size_t mark = text.find(kAnswerMark);
  return mark == std::string_view::npos ? 0 : TextHash(text.substr(mark));
}

// Read into one buffer kept from line to line: no string made per line.
std::uint64_t TStaleMarks::AnswerHash(int line) const {
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  if (start < 0 || end <= start) return 0;
  lineBuffer_.resize(static_cast<std::size_t>(end - start) + 1);
  editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, lineBuffer_.data());
  return AnswerHashOf(std::string_view(lineBuffer_.data(), static_cast<std::size_t>(end - start)));
}

std::uint32_t TStaleMarks::Intern(std::string_view name) {
  const std::uint32_t id = names_.Intern(name);
  const std::size_t folds = names_.FoldCount();
  if (variableReaders_.size() < folds) {
    variableReaders_.resize(folds);
    functionReaders_.resize(folds);
    variableWritten_.resize(folds);
    functionWritten_.resize(folds);
  }
  return id;
}

// A line that took in another's markers may hold two of a kind; markerDelete takes one.
void TStaleMarks::DeleteMarkers(int line, int marker) {
  while ((editor_->markersAtLine(line) & (1u << marker)) != 0) editor_->markerDelete(line, marker);
}

template <class TVisit>
void TStaleMarks::ForEachRecordLine(int from, TVisit&& visit) const {
  const int count = editor_->LineCount();
  if (live_ == 0 || from >= count) return;
  int id = IdAt(from);
  for (int line = from; line < count; ++line) {
    const int next = line + 1 < count ? IdAt(line + 1) : 0;
    if (id != next && ById(id) != nullptr) visit(line, id);
    id = next;
  }
}

int TStaleMarks::IdAt(int line) const {
  return static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                 static_cast<unsigned long>(line)));
}

const TStaleMarks::TRecord* TStaleMarks::ById(std::int64_t id) const {
  if (id < firstId_ || id - firstId_ >= static_cast<std::int64_t>(records_.size())) return nullptr;
  const TRecord& record = records_[static_cast<std::size_t>(id - firstId_)];
  return record.Live ? &record : nullptr;
}

TStaleMarks::TRecord* TStaleMarks::ById(std::int64_t id) {
  return const_cast<TRecord*>(std::as_const(*this).ById(id));
}

const TStaleMarks::TRecord* TStaleMarks::RecordAt(int line) const {
  if (line < 0 || line >= editor_->LineCount()) return nullptr;
  const int id = IdAt(line);
  const TRecord* record = ById(id);
  return record == nullptr || (line + 1 < editor_->LineCount() && IdAt(line + 1) == id) ? nullptr
                                                                                        : record;
}

TStaleMarks::TRecord* TStaleMarks::RecordAt(int line) {
  return const_cast<TRecord*>(std::as_const(*this).RecordAt(line));
}

bool TStaleMarks::Reads(const TRecord& record, std::uint32_t fold, bool function) const {
  const auto first = reads_.begin() + record.Reads + (function ? record.Variables : 0);
  return std::find(first, first + (function ? record.Functions : record.Variables), fold) !=
         first + (function ? record.Functions : record.Variables);
}

void TStaleMarks::Drop(std::int64_t id) {
  TRecord* record = ById(id);
  if (record == nullptr) return;
  for (std::uint32_t i = 0; i < record->Variables + record->Functions; ++i) {
    --(i < record->Variables ? variableReaders_ : functionReaders_)[reads_[record->Reads + i]];
  }
  liveReads_ -= record->Variables + record->Functions;
  --live_;
  record->Live = false;
  changed_.erase(static_cast<int>(id));
}

void TStaleMarks::Reserve(const std::vector<TLineFacts>& facts, int reached) {
  std::size_t records = 0;
  std::size_t reads = 0;
  for (int line = 0; line < reached; ++line) {
    const TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated || !CanGoStale(done.Access)) continue;
    ++records;
    reads += done.Access.Variables.size() + done.Access.Functions.size();
  }
  records_.reserve(records_.size() + records);
  reads_.reserve(reads_.size() + reads);
}

void TStaleMarks::ClearAll() {
  records_.clear();
  reads_.clear();
  changed_.clear();
  std::fill(variableReaders_.begin(), variableReaders_.end(), 0);
  std::fill(functionReaders_.begin(), functionReaders_.end(), 0);
  live_ = 0;
  liveReads_ = 0;
  firstId_ = nextId_;
  editor_->markerDeleteAll(staleMarker_);
}

void TStaleMarks::Forget(int line) {
  if (line < 0 || line >= editor_->LineCount()) return;
  if (RecordAt(line) != nullptr) Drop(IdAt(line));
  DeleteMarkers(line, staleMarker_);
}

TStaleMarks::TRecord* TStaleMarks::Remember(int line, const TNameAccess& access,
                                            std::uint64_t answer, bool cleared) {
  if (nextId_ > lastId_) Compact(true);
  // A copy of a record's id on line, which takes another, would leave the copies above it last
  // in their row: they lose theirs.
  if (const int copied = cleared ? 0 : IdAt(line); ById(copied) != nullptr) {
    for (int above = line - 1; above >= 0 && IdAt(above) == copied; --above) {
      editor_->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(above),
                             0L);
    }
  }
  editor_->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                         static_cast<long>(nextId_++));
  TRecord record;
  record.Reads = static_cast<std::uint32_t>(reads_.size());
  for (const std::string& name : access.Variables) {
    if (name == "@") continue;
    const std::uint32_t fold = names_.Fold(Intern(name));
    reads_.push_back(fold);
    ++variableReaders_[fold];
    ++record.Variables;
  }
  for (const std::string& name : access.Functions) {
    const std::uint32_t fold = names_.Fold(Intern(name));
    reads_.push_back(fold);
    ++functionReaders_[fold];
    ++record.Functions;
  }
  if (IsWritten(access.Assigned)) {
    record.Writes = Intern(access.Assigned);
  } else if (!access.Defined.empty()) {
    record.Writes = Intern(access.Defined);
    record.Defines = true;
  }
  record.Answer = answer;
  record.Live = true;
  ++live_;
  liveReads_ += record.Variables + record.Functions;
  // A record more after a whole worksheet's: an eighth more room, not twice the room.
  if (records_.size() == records_.capacity()) records_.reserve(records_.size() * 9 / 8 + 16);
  records_.push_back(record);
  return &records_.back();
}

bool TStaleMarks::Changes(std::uint32_t fold, bool function, std::uint64_t written) {
  std::uint64_t& seen = (function ? functionWritten_ : variableWritten_)[fold];
  if (seen == written) return false;
  seen = written;
  return true;
}

void TStaleMarks::SetWritten(std::uint32_t fold, bool function, std::uint64_t written) {
  (function ? functionWritten_ : variableWritten_)[fold] = written;
}

void TStaleMarks::MarkReaders(std::uint32_t name, bool function, int except, int from) {
  struct TChange {
    std::uint32_t Name;
    bool Function;
    int Except, From;
  };
  std::vector<TChange> pending{{name, function, except, from}};
  while (!pending.empty()) {
    const TChange change = pending.back();
    pending.pop_back();
    // Most names are read by few lines: the lines are looked at only when a record reads it.
    const std::uint32_t fold = names_.Fold(change.Name);
    if ((change.Function ? functionReaders_ : variableReaders_)[fold] == 0) continue;
    // Alt+Enter through the last line leaves no answered line below to mark.
    ForEachRecordLine(std::max(change.From, 0), [&](int line, int id) {
      const TRecord& record = *ById(id);
      if (line == change.Except || !Reads(record, fold, change.Function)) return;
      // A line whose answer was replaced since, by hand or by a paste, is no longer that answer.
      if (AnswerHash(line) != record.Answer) return;
      std::vector<std::uint32_t>& changed = changed_[id];
      if (std::find(changed.begin(), changed.end(), change.Name) == changed.end()) {
        changed.push_back(change.Name);
      }
      if (IsStale(line)) return;
      editor_->markerAdd(line, staleMarker_);
      // Calculated again, a stale line may give its own name something new.
      if (record.Writes != kNoName) {
        pending.push_back({record.Writes, record.Defines, line, line + 1});
      }
    });
  }
}

void TStaleMarks::MarkChange(int line, const TNameAccess& access, const std::string& written,
                             int from) {
  const bool function = !IsWritten(access.Assigned);
  if (function && access.Defined.empty()) return;
  const std::uint32_t name = Intern(function ? access.Defined : access.Assigned);
  if (Changes(names_.Fold(name), function, TextHash(written)))
    MarkReaders(name, function, line, from);
}

void TStaleMarks::Calculated(int line, const TLineFacts& facts) {
  Forget(line);
  if (facts.Calculated) {
    if (CanGoStale(facts.Access)) Remember(line, facts.Access, AnswerHash(line));
    MarkChange(line, facts.Access, facts.Written, 0);
  }
  Compact();
}

void TStaleMarks::Recalculated(std::vector<TLineFacts>&& facts,
                               const std::vector<std::string>& lines) {
  // The lines from facts.size() on were not reached (a stop or an error ended the run): they
  // keep their records and marks, and are marked for what the run changed.
  const int reached = std::min(
      {static_cast<int>(facts.size()), static_cast<int>(lines.size()), editor_->LineCount()});
  const TRepaintsHeld held(editor_->viewport());
  const bool due = std::exchange(checkDue_, false);
  if (reached == editor_->LineCount()) {
    ClearAll();
  } else {
    if (due) Validate();
    for (int line = 0; line < reached; ++line) Forget(line);
  }
  Reserve(facts, reached);
  for (int line = 0; line < reached; ++line) {
    const TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated) continue;
    // The readers of a change are looked for among the records made before this line's.
    MarkChange(line, done.Access, done.Written, reached);
    if (CanGoStale(done.Access)) {
      Remember(line, done.Access, AnswerHashOf(lines[static_cast<std::size_t>(line)]),
               reached == editor_->LineCount());
    }
  }
  Compact();
}

void TStaleMarks::Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                           const std::vector<std::string>& fresh) {
  const int reached = std::min({static_cast<int>(facts.size()), static_cast<int>(written.size()),
                                static_cast<int>(fresh.size()), editor_->LineCount()});
  const TRepaintsHeld held(editor_->viewport());
  for (int line = 0; line < reached; ++line) Forget(line);
  Reserve(facts, reached);
  for (int line = 0; line < reached; ++line) {
    const TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated) continue;
    // What each name holds now, so that only a later change of it marks its readers.
    const TNameAccess& access = done.Access;
    if (IsWritten(access.Assigned)) {
      SetWritten(names_.Fold(Intern(access.Assigned)), false, TextHash(done.Written));
    } else if (!access.Defined.empty()) {
      SetWritten(names_.Fold(Intern(access.Defined)), true, TextHash(done.Written));
    }
    if (!CanGoStale(access)) continue;
    const std::uint64_t answer = AnswerHashOf(written[static_cast<std::size_t>(line)]);
    // A line never calculated has no answer to be stale.
    const bool differs =
        answer != 0 && answer != AnswerHashOf(fresh[static_cast<std::size_t>(line)]);
    TRecord* record = Remember(line, access, answer);
    if (record == nullptr || !differs) continue;
    record->Differs = true;
    editor_->markerAdd(line, staleMarker_);
  }
  Compact();
}

bool TStaleMarks::IsStale(int line) const {
  return line >= 0 && (editor_->markersAtLine(line) & (1u << staleMarker_)) != 0;
}

QStringList TStaleMarks::ChangedNames(int line) const {
  if (!IsStale(line) || RecordAt(line) == nullptr) return QStringList();
  const auto it = changed_.find(IdAt(line));
  if (it == changed_.end()) return QStringList();
  QStringList names;
  for (const std::uint32_t name : it->second) {
    const std::string_view spelling = names_.Spelling(name);
    names << QString::fromUtf8(spelling.data(), static_cast<qsizetype>(spelling.size()));
  }
  return names;
}

TStaleMarks::TChecksHeld::~TChecksHeld() {
  if (--marks_.checksHeld_ == 0 && std::exchange(marks_.checkDue_, false)) marks_.Validate();
}

void TStaleMarks::Validate() {
  // Lines merged by the deletion hold the markers of both and the state of one: a record counts
  // where its line still holds its answer, once; the others go.
  editor_->markerDeleteAll(staleMarker_);
  std::vector<bool> kept(records_.size(), false);
  ForEachRecordLine(0, [&](int line, int id) {
    const TRecord& record = *ById(id);
    const auto index = static_cast<std::size_t>(id - firstId_);
    if (kept[index] || AnswerHash(line) != record.Answer) return;
    kept[index] = true;
    if (changed_.count(id) != 0 || record.Differs) editor_->markerAdd(line, staleMarker_);
  });
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!kept[i]) Drop(firstId_ + static_cast<std::int64_t>(i));
  }
  Compact();
}

void TStaleMarks::Compact(bool always) {
  if (!always && records_.size() - live_ <= live_ && reads_.size() - liveReads_ <= liveReads_) {
    return;
  }
  const TRepaintsHeld held(editor_->viewport());
  std::vector<std::pair<int, int>> owners;  // line, id
  owners.reserve(live_);
  ForEachRecordLine(0, [&owners](int line, int id) { owners.emplace_back(line, id); });
  // Ids start again from 1 where the new ones would leave none free; old ones must then go from
  // every line, or they would name new records.
  if (nextId_ + static_cast<std::int64_t>(live_) > lastId_) {
    for (int line = 0; line < editor_->LineCount(); ++line) {
      editor_->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                             0L);
    }
    nextId_ = 1;
  }
  std::vector<TRecord> packed;
  packed.reserve(live_);
  std::vector<std::uint32_t> reads;
  reads.reserve(liveReads_);
  std::unordered_map<int, std::vector<std::uint32_t>> changed;
  std::vector<std::int64_t> renamed(records_.size(), 0);
  const std::int64_t first = nextId_;
  for (const auto& [line, id] : owners) {
    const TRecord* record = ById(id);
    if (record == nullptr) continue;
    std::int64_t& to = renamed[static_cast<std::size_t>(id - firstId_)];
    if (to == 0) {
      to = nextId_++;
      TRecord moved = *record;
      moved.Reads = static_cast<std::uint32_t>(reads.size());
      const auto from = reads_.begin() + record->Reads;
      reads.insert(reads.end(), from, from + record->Variables + record->Functions);
      packed.push_back(moved);
      if (auto it = changed_.find(id); it != changed_.end()) {
        changed.emplace(static_cast<int>(to), std::move(it->second));
      }
    }
    editor_->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                           static_cast<long>(to));
  }
  // A live record no line holds, its line gone without a deletion to say so.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (renamed[i] == 0) Drop(firstId_ + static_cast<std::int64_t>(i));
  }
  firstId_ = first;
  records_ = std::move(packed);
  reads_ = std::move(reads);
  changed_ = std::move(changed);
  live_ = records_.size();
  liveReads_ = reads_.size();
}

}  // namespace tallybook
