// SPDX-License-Identifier: MIT
// TLivePreview: while the caret's line is being edited, what Enter would answer now, shown
// faintly after the line's end and in the status bar's right part. It is calculated about
// kPreviewDelayMs after the last key on mirrors of the window's tables, on a thread of its own;
// the next key stops a calculation still running and drops a result that arrives after it, so
// typing never waits for it.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "app/notes/line_facts.h"

class QLabel;
class QTimer;

namespace tallybook {

class TEvaluator;
class TWorksheetEditor;
class TPreviewText;

class TLivePreview : public QObject {
  Q_OBJECT

 public:
  // statusPart shows the preview as well; the window keeps it at the status bar's right. The
  // tables are mirrored only while idle says so.
  TLivePreview(TWorksheetEditor* editor, const TEvaluator& evaluator, QLabel* statusPart,
               TTablesIdle idle);
  ~TLivePreview() override;

  // The answer shown ("→ 4", or a failure's text) and its line; empty and -1 when none.
  QString Text() const { return text_; }
  int Line() const { return line_; }
  bool Failed() const { return failed_; }
  // Forgets the preview, the one on show and any on its way (an Enter wrote the line).
  void Cancel();
  // Off, no line is calculated for a preview until it is switched on again.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  // Calculations started so far, finished or dropped; those stopped before their end.
  std::uint64_t Started() const { return started_; }
  std::uint64_t Stopped() const;

 signals:
  // A preview was put on show or taken away.
  void Changed();

 private:
  struct TJob;
  class TWorker;

  void OnModified(int position, int modificationType);
  void OnCaretMoved(int line);
  void Start();
  void Finished(std::unique_ptr<TJob> job);
  void Show(int line, const QString& text, bool failed);

  TWorksheetEditor* editor_;
  const TEvaluator& evaluator_;
  TTablesIdle idle_;
  QLabel* statusPart_;
  TPreviewText* lineEnd_;
  QTimer* timer_;
  std::shared_ptr<TWorker> worker_;
  std::uint64_t generation_ = 0;  // grows with every edit; a job of an older one is dropped
  std::uint64_t started_ = 0;
  int editedLine_ = -1;  // the line the pending calculation is for
  int line_ = -1;
  QString text_;
  bool failed_ = false;
  bool enabled_ = true;
};

}  // namespace tallybook
