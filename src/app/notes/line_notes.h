// SPDX-License-Identifier: MIT
// TLineNotes: what the window shows beside the worksheet's text without ever changing it: the
// live preview, unread text, stale answers, completion and call tips, hover tips. The window
// tells it which lines were calculated; everything else follows the editor by itself.
#pragma once

#include <QObject>
#include <cstddef>
#include <string>
#include <vector>

#include "app/notes/line_facts.h"
#include "engine/name_recorder.h"

class QLabel;

namespace tallybook {

class TCalcWorker;
class TCompletion;
class THoverTips;
class TLivePreview;
class TStaleMarks;
class TUnreadMarks;
class TWorksheetEditor;

class TLineNotes : public QObject {
  Q_OBJECT

 public:
  // Records the evaluator's names from now on, and the facts of every line the worker
  // calculates, so neither may calculate once the notes are gone; statusPart is the status
  // bar's preview part. The tables are read here only while the worker is idle.
  TLineNotes(TWorksheetEditor* editor, TEvaluator& evaluator, const TLineCalculator& calc,
             TCalcWorker& worker, QLabel* statusPart);

  // The facts of the line just calculated, before the next one is.
  TLineFacts Capture() const;
  // Before the worker starts a job of lines lines: the preview is dropped, the job's facts
  // gathered anew.
  void CalculationStarting(std::size_t lines);
  // The facts of the lines the last job calculated, in its order; taken once the job ended.
  std::vector<TLineFacts> TakeJobFacts();
  // After one line was calculated and written back.
  void Calculated(int line, const TLineFacts& facts);
  // After every line was calculated and written back, or those above a failing one: facts[i]
  // is line i, whose text is now lines[i].
  void Recalculated(std::vector<TLineFacts>&& facts, const std::vector<std::string>& lines);
  // After the lines as they stand, written, were calculated from the first without being
  // written back: facts[i] is line i, which would now read fresh[i].
  void Restored(std::vector<TLineFacts>&& facts, const std::vector<std::string>& written,
                const std::vector<std::string>& fresh);

  // What the view menu and the settings switch: each is still kept up to date while hidden, so
  // switching it on shows the marks of lines calculated meanwhile.
  void SetPreviewOn(bool on);
  void SetCompletionOn(bool on);
  void SetMarksOn(bool on);
  bool PreviewOn() const;
  bool CompletionOn() const { return completionOn_; }
  bool MarksOn() const { return marksOn_; }

  TLivePreview& Preview() { return *preview_; }
  TUnreadMarks& Unread() { return *unread_; }
  TStaleMarks& Stale() { return *stale_; }
  TCompletion& Completion() { return *completion_; }
  THoverTips& HoverTips() { return *hoverTips_; }

 private:
  static TTablesIdle IdleTables(const TCalcWorker& worker);

  TEvaluator& evaluator_;
  const TLineCalculator& calc_;
  TCalcWorker& worker_;
  TNameRecorder recorder_;
  std::vector<TLineFacts> jobFacts_;  // the worker's while a job runs
  TLivePreview* preview_;
  TUnreadMarks* unread_;
  TStaleMarks* stale_;
  TCompletion* completion_;
  THoverTips* hoverTips_;
  TWorksheetEditor* editor_;
  bool completionOn_ = true;
  bool marksOn_ = true;
};

}  // namespace tallybook
