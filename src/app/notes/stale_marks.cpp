// SPDX-License-Identifier: MIT
// Stale answers: a record's id lies in its line's state beside an invisible marker, both of
// which move with the line; the mark is a bar at the left of the line-number margin.
#include "app/notes/stale_marks.h"

#include <QApplication>
#include <algorithm>
#include <utility>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"
#include "engine/errors.h"

namespace tallybook {

namespace {

std::string NameKey(bool function, const std::string& name) {
  std::string key(function ? "f:" : "v:");
  for (char c : name) key += FoldAscii(c);
  return key;
}

// A line that reads no name but "@", which marks nothing, can never go stale: it needs no record.
bool CanGoStale(const TNameAccess& access) {
  return !access.Functions.empty() ||
         std::any_of(access.Variables.begin(), access.Variables.end(),
                     [](const std::string& name) { return name != "@"; });
}

bool Reads(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&name](const std::string& read) { return SameName(read, name); });
}

}  // namespace

TStaleMarks::TStaleMarks(TWorksheetEditor* editor)
    : QObject(editor),
      editor_(editor),
      recordMarker_(editor->markerDefine(QsciScintilla::Invisible)),
      staleMarker_(editor->markerDefine(QsciScintilla::LeftRectangle)) {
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
        if ((modificationType & edit) != 0 && linesAdded < 0) Validate();
      });
}

std::string TStaleMarks::AnswerPartOf(std::string_view text) {
  const std::size_t mark = text.find(kAnswerMark);
  return mark == std::string_view::npos ? std::string() : std::string(text.substr(mark));
}

std::string TStaleMarks::AnswerPart(int line) const {
  return AnswerPartOf(editor_->LineText(line));
}

// A line that took in another's markers may hold two of a kind; markerDelete takes one.
void TStaleMarks::DeleteMarkers(int line, int marker) {
  while ((editor_->markersAtLine(line) & (1u << marker)) != 0) editor_->markerDelete(line, marker);
}

int TStaleMarks::NextRecordLine(int line) const {
  return static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_MARKERNEXT,
                                                 static_cast<unsigned long>(line),
                                                 static_cast<long>(1u << recordMarker_)));
}

const TStaleMarks::TRecord* TStaleMarks::RecordAt(int line) const {
  if (line < 0 || (editor_->markersAtLine(line) & (1u << recordMarker_)) == 0) return nullptr;
  const int id = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                         static_cast<unsigned long>(line)));
  const auto it = records_.find(id);
  return it == records_.end() ? nullptr : &it->second;
}

TStaleMarks::TRecord* TStaleMarks::RecordAt(int line) {
  return const_cast<TRecord*>(std::as_const(*this).RecordAt(line));
}

void TStaleMarks::Forget(int line) {
  if (line < 0 || line >= editor_->LineCount()) return;
  if ((editor_->markersAtLine(line) & (1u << recordMarker_)) != 0) {
    records_.erase(static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                           static_cast<unsigned long>(line))));
  }
  DeleteMarkers(line, recordMarker_);
  DeleteMarkers(line, staleMarker_);
}

TStaleMarks::TRecord* TStaleMarks::Remember(int line, TNameAccess&& access, std::string answer) {
  const int id = nextId_++;
  editor_->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                         static_cast<long>(id));
  // Scintilla's own message: QScintilla's markerAdd checks again what is known here.
  if (editor_->SendScintilla(QsciScintillaBase::SCI_MARKERADD, static_cast<unsigned long>(line),
                             static_cast<long>(recordMarker_)) < 0) {
    return nullptr;
  }
  std::string assigned = access.Assigned == "@" ? std::string() : std::move(access.Assigned);
  TRecord record{std::move(access.Variables), std::move(access.Functions), std::move(assigned),
                 std::move(access.Defined),   std::move(answer),           QStringList()};
  return &records_.insert_or_assign(id, std::move(record)).first->second;
}

bool TStaleMarks::Changes(std::string key, std::string written) {
  const auto it = written_.find(key);
  if (it == written_.end()) {
    written_.emplace(std::move(key), std::move(written));
    return true;
  }
  if (it->second == written) return false;
  it->second = std::move(written);
  return true;
}

void TStaleMarks::MarkReaders(const std::string& name, bool function, int except, int from) {
  struct TChange {
    std::string Name;
    bool Function;
    int Except, From;
  };
  std::vector<TChange> pending{{name, function, except, from}};
  while (!pending.empty()) {
    TChange change = std::move(pending.back());
    pending.pop_back();
    // Alt+Enter through the last line leaves no answered line below to mark.
    const int first = NextRecordLine(std::max(change.From, 0));
    if (first < 0) continue;
    // Most names are read by few lines: the lines are looked at only when a record reads it.
    const bool read = std::any_of(records_.begin(), records_.end(), [&](const auto& entry) {
      return Reads(change.Function ? entry.second.Functions : entry.second.Variables, change.Name);
    });
    if (!read) continue;
    const QString changed = QString::fromStdString(change.Name);
    for (int line = first; line >= 0; line = NextRecordLine(line + 1)) {
      TRecord* record = RecordAt(line);
      if (record == nullptr || line == change.Except ||
          !Reads(change.Function ? record->Functions : record->Variables, change.Name)) {
        continue;
      }
      // A line whose answer was replaced since, by hand or by a paste, is no longer that answer.
      if (AnswerPart(line) != record->Answer) continue;
      if (!record->Changed.contains(changed)) record->Changed << changed;
      if (IsStale(line)) continue;
      editor_->markerAdd(line, staleMarker_);
      // Calculated again, a stale line may give its own name something new.
      if (!record->Assigned.empty()) {
        pending.push_back({record->Assigned, false, line, line + 1});
      } else if (!record->Defined.empty()) {
        pending.push_back({record->Defined, true, line, line + 1});
      }
    }
  }
}

void TStaleMarks::MarkChange(int line, const TNameAccess& access, std::string written, int from) {
  if (!access.Assigned.empty() && access.Assigned != "@") {
    if (Changes(NameKey(false, access.Assigned), std::move(written)))
      MarkReaders(access.Assigned, false, line, from);
  } else if (!access.Defined.empty()) {
    if (Changes(NameKey(true, access.Defined), std::move(written)))
      MarkReaders(access.Defined, true, line, from);
  }
}

void TStaleMarks::Calculated(int line, const TLineFacts& facts) {
  Forget(line);
  if (!facts.Calculated) return;
  if (CanGoStale(facts.Access)) {
    TNameAccess access = facts.Access;
    Remember(line, std::move(access), AnswerPart(line));
  }
  MarkChange(line, facts.Access, facts.Written, 0);
}

void TStaleMarks::Recalculated(std::vector<TLineFacts>&& facts,
                               const std::vector<std::string>& lines) {
  // The lines from facts.size() on were not reached (a stop or an error ended the run): they
  // keep their records and marks, and are marked for what the run changed.
  const int reached = std::min(
      {static_cast<int>(facts.size()), static_cast<int>(lines.size()), editor_->LineCount()});
  if (reached == editor_->LineCount()) {
    records_.clear();
    editor_->markerDeleteAll(recordMarker_);
    editor_->markerDeleteAll(staleMarker_);
  } else {
    for (int line = 0; line < reached; ++line) Forget(line);
  }
  records_.reserve(records_.size() + static_cast<std::size_t>(reached));
  for (int line = 0; line < reached; ++line) {
    TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated) continue;
    // What the readers of a change are looked for in goes first; the names then move.
    MarkChange(line, done.Access, std::move(done.Written), reached);
    if (CanGoStale(done.Access)) {
      Remember(line, std::move(done.Access), AnswerPartOf(lines[static_cast<std::size_t>(line)]));
    }
  }
}

void TStaleMarks::Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                           const std::vector<std::string>& fresh) {
  const int reached = std::min({static_cast<int>(facts.size()), static_cast<int>(written.size()),
                                static_cast<int>(fresh.size()), editor_->LineCount()});
  for (int line = 0; line < reached; ++line) Forget(line);
  records_.reserve(records_.size() + static_cast<std::size_t>(reached));
  for (int line = 0; line < reached; ++line) {
    TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated) continue;
    // What each name holds now, so that only a later change of it marks its readers.
    const TNameAccess& access = done.Access;
    if (!access.Assigned.empty() && access.Assigned != "@") {
      written_.insert_or_assign(NameKey(false, access.Assigned), std::move(done.Written));
    } else if (!access.Defined.empty()) {
      written_.insert_or_assign(NameKey(true, access.Defined), std::move(done.Written));
    }
    if (!CanGoStale(done.Access)) continue;
    std::string answer = AnswerPartOf(written[static_cast<std::size_t>(line)]);
    // A line never calculated has no answer to be stale.
    const bool differs =
        !answer.empty() && answer != AnswerPartOf(fresh[static_cast<std::size_t>(line)]);
    TRecord* record = Remember(line, std::move(done.Access), std::move(answer));
    if (record == nullptr || !differs) continue;
    record->Differs = true;
    editor_->markerAdd(line, staleMarker_);
  }
}

bool TStaleMarks::IsStale(int line) const {
  return line >= 0 && (editor_->markersAtLine(line) & (1u << staleMarker_)) != 0;
}

QStringList TStaleMarks::ChangedNames(int line) const {
  const TRecord* record = IsStale(line) ? RecordAt(line) : nullptr;
  return record == nullptr ? QStringList() : record->Changed;
}

void TStaleMarks::Validate() {
  // Lines merged by the deletion hold the markers of both and the state of one: a record counts
  // where its line still holds its answer, once; the others go.
  editor_->markerDeleteAll(staleMarker_);
  std::unordered_map<int, TRecord> kept;
  for (int line = NextRecordLine(0); line >= 0; line = NextRecordLine(line + 1)) {
    const int id = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                           static_cast<unsigned long>(line)));
    const auto it = records_.find(id);
    if (it == records_.end() || kept.count(id) != 0 || AnswerPart(line) != it->second.Answer) {
      DeleteMarkers(line, recordMarker_);
      continue;
    }
    if (!it->second.Changed.isEmpty() || it->second.Differs) editor_->markerAdd(line, staleMarker_);
    kept.emplace(id, std::move(it->second));
  }
  records_ = std::move(kept);
}

}  // namespace tallybook
