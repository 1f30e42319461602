// SPDX-License-Identifier: MIT
// The notes' parts, made over one editor and the window's evaluator.
#include "app/line_notes.h"

#include "app/completion.h"
#include "app/hover_tips.h"
#include "app/live_preview.h"
#include "app/stale_marks.h"
#include "app/unread_marks.h"
#include "app/worksheet_editor.h"

namespace tallybook {

// Joins the helpers that annotate an editor's lines and passes them calculation results. Capture
// gathers a line's facts from the calculator, evaluator and recorder; Calculated and Recalculated
// hand such facts to the marks. The hover tips are built from both kinds of marks, whose members
// must therefore be initialised first.
TLineNotes::TLineNotes(TWorksheetEditor* editor, TEvaluator& evaluator, const TLineCalculator& calc,
                       QLabel* statusPart)
    : QObject(editor),
      FEvaluator(evaluator),
      FCalc(calc),
      FPreview(new TLivePreview(editor, evaluator, statusPart)),
      FUnread(new TUnreadMarks(editor)),
      FStale(new TStaleMarks(editor)),
      FCompletion(new TCompletion(editor, evaluator)),
      FHoverTips(new THoverTips(editor, evaluator, *FUnread, *FStale)) {
  setObjectName(QStringLiteral("LineNotes"));
  // The evaluator receives a member's address, so it must not use the recorder after this object
  // is gone.
  evaluator.SetRecorder(&FRecorder);
}

TLineFacts TLineNotes::Capture() const {
  return CaptureLineFacts(FCalc, FEvaluator, FRecorder);
}

void TLineNotes::Calculated(int line, const TLineFacts& facts) {
  FPreview->Cancel();
  FUnread->Mark(line, facts);
  FStale->Calculated(line, facts);
}

void TLineNotes::Recalculated(const std::vector<TLineFacts>& facts) {
  FPreview->Cancel();
  FUnread->MarkAll(facts);
  FStale->Recalculated(facts);
}

}  // namespace tallybook
