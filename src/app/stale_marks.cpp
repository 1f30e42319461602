// SPDX-License-Identifier: MIT
// Stale answers: records follow their lines as invisible markers, the mark is a bar at the left
// of the line-number margin.
#include "app/stale_marks.h"

#include <QApplication>
#include <algorithm>

#include "app/theme.h"
#include "app/worksheet_editor.h"
#include "engine/errors.h"

namespace tallybook {

namespace {

// The prefix keeps a variable and a function of the same name apart in FWritten. Only ASCII
// capitals are folded, so the function "Rate" gives "f:rate" and every other byte passes
// unchanged.
std::string NameKey(bool function, const std::string& name) {
  std::string key(function ? "f:" : "v:");
  for (char c : name) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  return key;
}

bool Reads(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&name](const std::string& read) { return SameName(read, name); });
}

}  // namespace

TStaleMarks::TStaleMarks(TWorksheetEditor* editor)
    : QObject(editor),
      FEditor(editor),
      FRecordMarker(editor->markerDefine(QsciScintilla::Invisible)),
      FStaleMarker(editor->markerDefine(QsciScintilla::LeftRectangle)) {
  setObjectName(QStringLiteral("StaleMarks"));
  // Shown in the line numbers' margin, where the bar fills the left padding.
  editor->setMarginMarkerMask(0, editor->marginMarkerMask(0) | (1 << FStaleMarker));
  FollowPalette(editor, [this] {
    const QColor stale = ThemeColors(QApplication::palette()).Stale;
    FEditor->setMarkerBackgroundColor(stale, FStaleMarker);
    FEditor->setMarkerForegroundColor(stale, FStaleMarker);
  });
  connect(
      editor, &QsciScintillaBase::SCN_MODIFIED, this,
      [this](int, int modificationType, const char*, int, int linesAdded, int, int, int, int, int) {
        // Validate itself adds and deletes markers, which Scintilla also reports through
        // SCN_MODIFIED; the mask lets only text changes through. A negative linesAdded means lines
        // were joined, and Scintilla then moves the markers of a removed line onto the one that
        // remains.
        const int edit =
            QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
        if ((modificationType & edit) != 0 && linesAdded < 0) Validate();
      });
}

std::string TStaleMarks::AnswerPart(int line) const {
  const std::string text = FEditor->LineText(line);
  const std::size_t mark = text.find(kAnswerMark);
  return mark == std::string::npos ? std::string() : text.substr(mark);
}

// Drops the records whose marker now sits on this line, then its bars. The bar is deleted in a
// loop because a line can hold the same marker several times after a join, and markerDelete takes
// one away per call.
void TStaleMarks::Forget(int line) {
  for (auto it = FRecords.begin(); it != FRecords.end();) {
    if (FEditor->SendScintilla(QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, it->first) == line) {
      FEditor->markerDeleteHandle(it->first);
      it = FRecords.erase(it);
    } else {
      ++it;
    }
  }
  while (IsStale(line)) FEditor->markerDelete(line, FStaleMarker);
}

// The answer is read from the editor here, so the new answer must already be written into the
// line; otherwise later comparisons would fail and the record would be passed over.
void TStaleMarks::Remember(int line, const TLineFacts& facts) {
  const int handle = FEditor->markerAdd(line, FRecordMarker);
  if (handle < 0) return;
  FRecords[handle] =
      TRecord{facts.Access.Variables, facts.Access.Functions, AnswerPart(line), QStringList()};
}

// Tells whether a name got a new value and stores it. A name not seen before counts as changed:
// writing "5", "5", "6" in turn gives true, false, true.
bool TStaleMarks::Changes(const std::string& key, const std::string& written) {
  const auto [it, added] = FWritten.try_emplace(key, written);
  if (added) return true;
  if (it->second == written) return false;
  it->second = written;
  return true;
}

// Lines above from and the line except, which made the change itself, are left alone: a line that
// reads the name it assigns does not turn stale by its own calculation.
void TStaleMarks::MarkReaders(const std::string& name, bool function, int except, int from) {
  const QString changed = QString::fromStdString(name);
  for (auto& [handle, record] : FRecords) {
    if (!Reads(function ? record.Functions : record.Variables, name)) continue;
    const int line = static_cast<int>(FEditor->SendScintilla(
        QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(handle)));
    // A line whose answer was replaced since, by hand or by a paste, is no longer that answer.
    if (line < from || line == except || AnswerPart(line) != record.Answer) continue;
    if (!record.Changed.contains(changed)) record.Changed << changed;
    // A line gets one bar however many names changed; the names themselves collect in the record.
    if (!IsStale(line)) FEditor->markerAdd(line, FStaleMarker);
  }
}

// The old record goes even when the line was not calculated, so such a line ends with neither
// record nor bar.
void TStaleMarks::Calculated(int line, const TLineFacts& facts) {
  Forget(line);
  if (!facts.Calculated) return;
  Remember(line, facts);
  const TNameAccess& access = facts.Access;
  if (!access.Assigned.empty() && access.Assigned != "@") {
    if (Changes(NameKey(false, access.Assigned), facts.Written))
      MarkReaders(access.Assigned, false, line);
  } else if (!access.Defined.empty()) {
    if (Changes(NameKey(true, access.Defined), facts.Written))
      MarkReaders(access.Defined, true, line);
  }
}

void TStaleMarks::Recalculated(const std::vector<TLineFacts>& facts) {
  // The lines from facts.size() on were not reached (a stop or an error ended the run): they
  // keep their records and marks, and are marked for what the run changed.
  const int reached = static_cast<int>(facts.size());
  for (auto it = FRecords.begin(); it != FRecords.end();) {
    const int line = static_cast<int>(FEditor->SendScintilla(
        QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(it->first)));
    if (line >= 0 && line < reached) {
      FEditor->markerDeleteHandle(it->first);
      it = FRecords.erase(it);
    } else {
      ++it;
    }
  }
  for (int line = 0; line < reached; ++line) {
    while (IsStale(line)) FEditor->markerDelete(line, FStaleMarker);
  }
  for (int line = 0; line < reached; ++line) {
    const TLineFacts& done = facts[static_cast<std::size_t>(line)];
    if (!done.Calculated) continue;
    Remember(line, done);
    const TNameAccess& access = done.Access;
    if (!access.Assigned.empty() && access.Assigned != "@") {
      // Passing reached as the lower bound spares the lines of this run, whose answers are new,
      // and marks only readers below it.
      if (Changes(NameKey(false, access.Assigned), done.Written))
        MarkReaders(access.Assigned, false, line, reached);
    } else if (!access.Defined.empty()) {
      if (Changes(NameKey(true, access.Defined), done.Written))
        MarkReaders(access.Defined, true, line, reached);
    }
  }
}

bool TStaleMarks::IsStale(int line) const {
  return line >= 0 && (FEditor->markersAtLine(line) & (1u << FStaleMarker)) != 0;
}

// Joined lines can leave several records on one line, so their names are merged without repeats.
QStringList TStaleMarks::ChangedNames(int line) const {
  QStringList names;
  for (const auto& [handle, record] : FRecords) {
    if (FEditor->SendScintilla(QsciScintillaBase::SCI_MARKERLINEFROMHANDLE,
                               static_cast<unsigned long>(handle)) != line) {
      continue;
    }
    for (const QString& name : record.Changed) {
      if (!names.contains(name)) names << name;
    }
  }
  return names;
}

void TStaleMarks::Validate() {
  // All bars are cleared first and rebuilt from the surviving records, since a bar may have moved
  // to a line whose answer it does not belong to.
  FEditor->markerDeleteAll(FStaleMarker);
  for (auto it = FRecords.begin(); it != FRecords.end();) {
    const int line = static_cast<int>(FEditor->SendScintilla(
        QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(it->first)));
    // Scintilla returns -1 for a handle whose marker is gone; then only the record is left to
    // erase.
    if (line < 0 || AnswerPart(line) != it->second.Answer) {
      if (line >= 0) FEditor->markerDeleteHandle(it->first);
      it = FRecords.erase(it);
      continue;
    }
    if (!it->second.Changed.isEmpty() && !IsStale(line)) FEditor->markerAdd(line, FStaleMarker);
    ++it;
  }
}

}  // namespace tallybook
