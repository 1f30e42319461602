// SPDX-License-Identifier: MIT
// The notes' parts, made over one editor and the window's evaluator.
#include "app/notes/line_notes.h"

#include <utility>

#include "app/editor/worksheet_editor.h"
#include "app/notes/completion.h"
#include "app/notes/hover_tips.h"
#include "app/notes/live_preview.h"
#include "app/notes/stale_marks.h"
#include "app/notes/unread_marks.h"
#include "app/session/calc_worker.h"

namespace tallybook {

// Members are initialised in the order the class declares them, not as listed here. unread_ and
// stale_ must stay declared before hoverTips_, whose constructor call dereferences both.
TLineNotes::TLineNotes(TWorksheetEditor* editor, TEvaluator& evaluator, const TLineCalculator& calc,
                       TCalcWorker& worker, QLabel* statusPart)
    : QObject(editor),
      evaluator_(evaluator),
      calc_(calc),
      worker_(worker),
      preview_(new TLivePreview(editor, evaluator, statusPart, IdleTables(worker))),
      unread_(new TUnreadMarks(editor)),
      stale_(new TStaleMarks(editor)),
      completion_(new TCompletion(editor, evaluator, IdleTables(worker))),
      hoverTips_(new THoverTips(editor, evaluator, *unread_, *stale_, IdleTables(worker))),
      editor_(editor) {
  setObjectName(QStringLiteral("LineNotes"));
  evaluator.SetRecorder(&recorder_);
  // The marks set a marker, a line state and an indicator on every calculated line; nothing
  // listens to those changes, so Scintilla is told not to announce them.
  editor->SendScintilla(
      QsciScintillaBase::SCI_SETMODEVENTMASK,
      static_cast<unsigned long>(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) &
                                 ~(QsciScintillaBase::SC_MOD_CHANGEMARKER |
                                   QsciScintillaBase::SC_MOD_CHANGELINESTATE |
                                   QsciScintillaBase::SC_MOD_CHANGEINDICATOR)));
  // Each line's facts must be taken before the next line overwrites the outcome, the Rest and the
  // recorded names, hence a callback per line. It captures this, so the worker must not call it
  // after the notes are gone.
  worker.SetLineDone([this](std::size_t) { jobFacts_.push_back(Capture()); });
}

void TLineNotes::SetPreviewOn(bool on) {
  preview_->SetEnabled(on);
}

bool TLineNotes::PreviewOn() const {
  return preview_->Enabled();
}

void TLineNotes::SetCompletionOn(bool on) {
  completionOn_ = on;
  // A list already open is closed here, as changing the source below only decides where later
  // lists come from.
  if (!on) editor_->cancelList();
  editor_->setAutoCompletionSource(on ? QsciScintilla::AcsAPIs : QsciScintilla::AcsNone);
  editor_->setCallTipsStyle(on ? QsciScintilla::CallTipsNoContext : QsciScintilla::CallTipsNone);
}

void TLineNotes::SetMarksOn(bool on) {
  marksOn_ = on;
  // Only the indicator's style changes. The marked ranges stay in the text, so switching back on
  // needs no new calculation.
  editor_->SendScintilla(
      QsciScintillaBase::SCI_INDICSETSTYLE, static_cast<unsigned long>(unread_->Indicator()),
      static_cast<long>(on ? QsciScintillaBase::INDIC_SQUIGGLE : QsciScintillaBase::INDIC_HIDDEN));
  // The mask has one bit per marker: for marker 3 the bit is 8, so a mask of 5 becomes 13 when on
  // and 5 again when off. Other markers' bits are kept.
  const int stale = 1 << stale_->Marker();
  const int mask = editor_->marginMarkerMask(0);
  editor_->setMarginMarkerMask(0, on ? (mask | stale) : (mask & ~stale));
  hoverTips_->SetEnabled(on);
}

// The worker is captured by reference, and the preview, completion and hover tips each hold such a
// function, so it must outlive them.
TTablesIdle TLineNotes::IdleTables(const TCalcWorker& worker) {
  return [&worker] { return !worker.Running(); };
}

TLineFacts TLineNotes::Capture() const {
  return CaptureLineFacts(calc_, evaluator_, recorder_);
}

// Call this before the job starts: jobFacts_ has no lock, and the line callback appends to it
// while the job runs.
void TLineNotes::CalculationStarting(std::size_t lines) {
  preview_->Cancel();
  jobFacts_.clear();
  jobFacts_.reserve(lines);
}

// Leaves an empty list behind, so a second call before the next job gives nothing.
std::vector<TLineFacts> TLineNotes::TakeJobFacts() {
  return std::exchange(jobFacts_, {});
}

void TLineNotes::Calculated(int line, const TLineFacts& facts) {
  preview_->Cancel();
  unread_->Mark(line, facts);
  stale_->Calculated(line, facts);
}

void TLineNotes::Recalculated(std::vector<TLineFacts>&& facts,
                              const std::vector<std::string>& lines) {
  preview_->Cancel();
  unread_->MarkAll(facts);
  // The facts are moved away last, because MarkAll above still has to read them.
  stale_->Recalculated(std::move(facts), lines);
}

void TLineNotes::Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                          const std::vector<std::string>& fresh) {
  preview_->Cancel();
  unread_->MarkAll(facts);
  stale_->Restored(std::move(facts), written, fresh);
}

}  // namespace tallybook
