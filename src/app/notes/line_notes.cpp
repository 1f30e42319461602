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

TLineNotes::TLineNotes(TWorksheetEditor* editor, TEvaluator& evaluator, const TLineCalculator& calc,
                       TCalcWorker& worker, QLabel* statusPart)
    : QObject(editor),
      FEvaluator(evaluator),
      FCalc(calc),
      FWorker(worker),
      FPreview(new TLivePreview(editor, evaluator, statusPart, IdleTables(worker))),
      FUnread(new TUnreadMarks(editor)),
      FStale(new TStaleMarks(editor)),
      FCompletion(new TCompletion(editor, evaluator, IdleTables(worker))),
      FHoverTips(new THoverTips(editor, evaluator, *FUnread, *FStale, IdleTables(worker))),
      FEditor(editor) {
  setObjectName(QStringLiteral("LineNotes"));
  evaluator.SetRecorder(&FRecorder);
  // The marks set a marker, a line state and an indicator on every calculated line; nothing
  // listens to those changes, so Scintilla is told not to announce them.
  editor->SendScintilla(
      QsciScintillaBase::SCI_SETMODEVENTMASK,
      static_cast<unsigned long>(editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) &
                                 ~(QsciScintillaBase::SC_MOD_CHANGEMARKER |
                                   QsciScintillaBase::SC_MOD_CHANGELINESTATE |
                                   QsciScintillaBase::SC_MOD_CHANGEINDICATOR)));
  worker.SetLineDone([this](std::size_t) { FJobFacts.push_back(Capture()); });
}

void TLineNotes::SetPreviewOn(bool on) {
  FPreview->SetEnabled(on);
}

bool TLineNotes::PreviewOn() const {
  return FPreview->Enabled();
}

void TLineNotes::SetCompletionOn(bool on) {
  FCompletionOn = on;
  if (!on) FEditor->cancelList();
  FEditor->setAutoCompletionSource(on ? QsciScintilla::AcsAPIs : QsciScintilla::AcsNone);
  FEditor->setCallTipsStyle(on ? QsciScintilla::CallTipsNoContext : QsciScintilla::CallTipsNone);
}

void TLineNotes::SetMarksOn(bool on) {
  FMarksOn = on;
  FEditor->SendScintilla(
      QsciScintillaBase::SCI_INDICSETSTYLE, static_cast<unsigned long>(FUnread->Indicator()),
      static_cast<long>(on ? QsciScintillaBase::INDIC_SQUIGGLE : QsciScintillaBase::INDIC_HIDDEN));
  const int stale = 1 << FStale->Marker();
  const int mask = FEditor->marginMarkerMask(0);
  FEditor->setMarginMarkerMask(0, on ? (mask | stale) : (mask & ~stale));
  FHoverTips->SetEnabled(on);
}

TTablesIdle TLineNotes::IdleTables(const TCalcWorker& worker) {
  return [&worker] { return !worker.Running(); };
}

TLineFacts TLineNotes::Capture() const {
  return CaptureLineFacts(FCalc, FEvaluator, FRecorder);
}

void TLineNotes::CalculationStarting(std::size_t lines) {
  FPreview->Cancel();
  FJobFacts.clear();
  FJobFacts.reserve(lines);
}

std::vector<TLineFacts> TLineNotes::TakeJobFacts() {
  return std::exchange(FJobFacts, {});
}

void TLineNotes::Calculated(int line, const TLineFacts& facts) {
  FPreview->Cancel();
  FUnread->Mark(line, facts);
  FStale->Calculated(line, facts);
}

void TLineNotes::Recalculated(std::vector<TLineFacts>&& facts,
                              const std::vector<std::string>& lines) {
  FPreview->Cancel();
  FUnread->MarkAll(facts);
  FStale->Recalculated(std::move(facts), lines);
}

void TLineNotes::Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                          const std::vector<std::string>& fresh) {
  FPreview->Cancel();
  FUnread->MarkAll(facts);
  FStale->Restored(std::move(facts), written, fresh);
}

}  // namespace tallybook
