// SPDX-License-Identifier: MIT
// The live preview: an edit restarts the timer, the timer hands a job with mirrored tables to the
// worker thread, the worker hands it back through the event queue, and only the newest is shown.
#include "app/notes/live_preview.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"
#include "app/session/preferences.h"
#include "engine/errors.h"
#include "engine/evaluator.h"
#include "engine/line_calc.h"

namespace tallybook {

// One calculation aside, made on the window's thread and calculated on the preview's. Its tables
// share the window's storage, which the tables never write while it is shared.
struct TLivePreview::TJob {
  TJob() { Evaluator.SetStopFlag(&Stop); }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  std::uint64_t Generation = 0;
  int Line = -1;
  std::string Text;
  TEvaluator Evaluator;
  std::atomic<bool> Stop{false};
  bool Calculated = false;
  bool Stopped = false;
  bool Failed = false;
  std::string Answer;

  void Calculate() {
    TLineCalculator calc(Evaluator);
    try {
      const std::string line = calc.CalcLine(Text);
      Calculated = calc.LastOutcome() != TLineOutcome::NotCalculated;
      Failed = calc.LastOutcome() == TLineOutcome::Failed;
      if (Calculated) Answer = line.substr(line.find(kAnswerMark) + kAnswerMark.size());
    } catch (const EStopped&) {
      Stopped = true;
    } catch (const std::exception& e) {
      Calculated = Failed = true;
      Answer = e.what();
    }
  }
};

// The thread that calculates previews, one after the other; a job posted while another waits
// replaces it. The thread keeps the worker alive, so a window that closes during a long
// calculation need not wait for it.
class TLivePreview::TWorker : public std::enable_shared_from_this<TWorker> {
 public:
  explicit TWorker(TLivePreview* receiver) : receiver_(receiver) {}

  void Launch() {
    thread_ = std::thread([self = shared_from_this()] { self->Run(); });
  }

  // Stops the calculation running, drops the one waiting and leaves job (if any) to come next.
  void Post(std::unique_ptr<TJob> job) {
    std::unique_ptr<TJob> replaced;
    {
      std::lock_guard lock(mutex_);
      if (running_ != nullptr) running_->Stop.store(true, std::memory_order_relaxed);
      replaced = std::exchange(next_, std::move(job));
    }
    wake_.notify_one();
  }

  std::uint64_t Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

  // From the owner's destructor: a calculation still running is given a moment, then left to
  // end on its own.
  void Stop() {
    std::unique_ptr<TJob> dropped;
    bool idle = false;
    {
      std::unique_lock lock(mutex_);
      stop_ = true;
      receiver_ = nullptr;
      if (running_ != nullptr) running_->Stop.store(true, std::memory_order_relaxed);
      dropped = std::move(next_);
      wake_.notify_all();
      idle = idle_.wait_for(lock, std::chrono::milliseconds(250), [this] { return !busy_; });
    }
    if (idle) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

 private:
  void Run() {
    for (;;) {
      std::unique_ptr<TJob> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || next_ != nullptr; });
        if (stop_) return;
        job = std::move(next_);
        running_ = job.get();
        busy_ = true;
      }
      job->Calculate();
      std::lock_guard lock(mutex_);
      running_ = nullptr;
      busy_ = false;
      idle_.notify_all();
      if (job->Stopped) {
        ++stopped_;
      } else if (receiver_ != nullptr) {
        // Posted under the lock, so the receiver cannot be destroyed meanwhile; an event left
        // for a destroyed receiver is dropped with it, on the window's thread.
        auto handed = std::make_shared<std::unique_ptr<TJob>>(std::move(job));
        TLivePreview* receiver = receiver_;
        QMetaObject::invokeMethod(
            receiver, [receiver, handed] { receiver->Finished(std::move(*handed)); },
            Qt::QueuedConnection);
      }
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::unique_ptr<TJob> next_;
  TJob* running_ = nullptr;
  std::uint64_t stopped_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  TLivePreview* receiver_;
  std::thread thread_;
};

// The faint text after the line's end: a see-through layer over the editor's text area.
class TPreviewText : public QWidget {
 public:
  explicit TPreviewText(TWorksheetEditor* editor) : QWidget(editor->viewport()), editor_(editor) {
    setObjectName(QStringLiteral("PreviewAtLineEnd"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(editor->viewport()->rect());
    editor->viewport()->installEventFilter(this);
    // Scrolling and edits move the line's end.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { update(); });
  }

  void Set(int line, const QString& text, const QColor& color) {
    line_ = line;
    text_ = text;
    color_ = color;
    update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == editor_->viewport() && event->type() == QEvent::Resize)
      setGeometry(editor_->viewport()->rect());
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    if (line_ < 0 || text_.isEmpty() || line_ >= editor_->LineCount()) return;
    const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                            static_cast<unsigned long>(line_));
    const int x = static_cast<int>(
        editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end));
    const int y = static_cast<int>(
        editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, end));
    const int height = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT,
                                                               static_cast<unsigned long>(line_)));
    if (y + height < 0 || y > this->height()) return;
    int margins = 0;
    for (int m = 0; m < 5; ++m) margins += editor_->marginWidth(m);
    QFont font = editor_->Lexer().font(TWorksheetLexer::Default);
    font.setItalic(true);
    QPainter painter(this);
    painter.setClipRect(QRect(margins, 0, width() - margins, this->height()));
    painter.setFont(font);
    painter.setPen(color_);
    const int gap = QFontMetrics(font).horizontalAdvance(QStringLiteral("  "));
    painter.drawText(QRect(x + gap, y, width() - x - gap, height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
  }

 private:
  TWorksheetEditor* editor_;
  int line_ = -1;
  QString text_;
  QColor color_;
};

TLivePreview::TLivePreview(TWorksheetEditor* editor, const TEvaluator& evaluator,
                           QLabel* statusPart, TTablesIdle idle)
    : QObject(editor),
      editor_(editor),
      evaluator_(evaluator),
      idle_(std::move(idle)),
      statusPart_(statusPart),
      lineEnd_(new TPreviewText(editor)),
      timer_(new QTimer(this)),
      worker_(std::make_shared<TWorker>(this)) {
  setObjectName(QStringLiteral("LivePreview"));
  lineEnd_->setAccessibleName(tr("答えの予告"));
  lineEnd_->setAccessibleDescription(tr("編集中の行で ENTER を押すと書かれる答え"));
  statusPart_->setAccessibleName(tr("答えの予告"));
  statusPart_->setAccessibleDescription(tr("編集中の行で ENTER を押すと書かれる答え"));
  timer_->setObjectName(QStringLiteral("TimerPreview"));
  timer_->setSingleShot(true);
  timer_->setInterval(ReadPreference(kPreviewDelay));
  connect(timer_, &QTimer::timeout, this, &TLivePreview::Start);
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int, int, int, int, int,
                 int) { OnModified(position, modificationType); });
  connect(editor, &TWorksheetEditor::CaretMoved, this, [this](int line) { OnCaretMoved(line); });
  FollowPalette(editor, [this] { Show(line_, text_, failed_); });
  worker_->Launch();
}

TLivePreview::~TLivePreview() {
  worker_->Stop();
}

void TLivePreview::OnModified(int position, int modificationType) {
  if ((modificationType &
       (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) == 0) {
    return;
  }
  if (editor_->InProgrammaticEdit()) {
    Cancel();
    return;
  }
  ++generation_;
  worker_->Post(nullptr);  // the calculation for the text before this edit is no use now
  editedLine_ = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                        static_cast<unsigned long>(position)));
  timer_->start();
}

void TLivePreview::OnCaretMoved(int line) {
  if (line != editedLine_) Cancel();
}

void TLivePreview::Cancel() {
  ++generation_;
  worker_->Post(nullptr);
  editedLine_ = -1;
  timer_->stop();
  if (line_ >= 0 || !text_.isEmpty()) Show(-1, QString(), false);
}

std::uint64_t TLivePreview::Stopped() const {
  return worker_->Stopped();
}

void TLivePreview::SetEnabled(bool on) {
  enabled_ = on;
  if (!on) Cancel();
}

void TLivePreview::Start() {
  // While the worker calculates it writes the tables: no mirror can be taken of them then.
  if (!enabled_ || editedLine_ < 0 || editedLine_ != editor_->CaretLine() || !idle_()) return;
  auto job = std::make_unique<TJob>();
  job->Generation = generation_;
  job->Line = editedLine_;
  job->Text = editor_->LineText(editedLine_);
  job->Evaluator.Variables().MirrorFrom(evaluator_.Variables());
  job->Evaluator.Functions().MirrorFrom(evaluator_.Functions());
  ++started_;
  worker_->Post(std::move(job));
}

void TLivePreview::Finished(std::unique_ptr<TJob> job) {
  if (job->Generation != generation_ || job->Line != editor_->CaretLine()) return;
  if (!job->Calculated) {
    Show(-1, QString(), false);
  } else {
    Show(job->Line, QString::fromStdString(job->Answer), job->Failed);
  }
}

void TLivePreview::Show(int line, const QString& text, bool failed) {
  line_ = line;
  text_ = text;
  failed_ = failed;
  const TThemeColors colors = ThemeColors(QApplication::palette());
  const QColor color = failed ? colors.PreviewFailure : colors.Preview;
  const QString shown = Abridged(text, kShownChars);
  lineEnd_->Set(line, shown.isEmpty() ? QString() : tr("→ %1").arg(shown), color);
  const QString status = shown.isEmpty() ? QString() : tr("ENTERで ＝ %1").arg(shown);
  statusPart_->setToolTip(status);
  statusPart_->setText(
      QFontMetrics(statusPart_->font()).elidedText(status, Qt::ElideRight, editor_->width() / 2));
  emit Changed();
}

}  // namespace tallybook
