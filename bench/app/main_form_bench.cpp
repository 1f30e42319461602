// SPDX-License-Identifier: MIT
// The window's costs, driven through key events on the real TMainForm (offscreen unless
// QT_QPA_PLATFORM says otherwise): the Enter commands, a typed key on a large worksheet and on a
// long line, the search, the start-up, and the idle load of a long line. Each timed step ends
// when the events it caused, the repaint included, are processed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/worksheet_editor.h"
#include "app/notes/line_facts.h"
#include "app/notes/stale_marks.h"
#include "app/session/error_report.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

namespace {

using tallybook::TMainForm;
using tallybook::TWorksheetEditor;

// Assignments, expressions over earlier variables, built-in calls, a few user functions.
std::vector<std::string> Worksheet(int count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        lines.push_back("v" + n + " = " + n + "*1.5");
        break;
      case 1:
        lines.push_back("v" + std::to_string(i - 1) + "*2+sqrt(" + n + ")");
        break;
      case 2:
        lines.push_back(i % 100 == 2 ? "f" + n + "(x)=x*" + n + "+1" : "ln(" + n + ")/3");
        break;
      case 3:
        lines.push_back("max(v" + std::to_string(i - 3) + ", " + n + ") ; note");
        break;
      default:
        lines.push_back("f2(" + n + ")-sin(" + n + "/7)");
        break;
    }
  }
  return lines;
}

// The worksheet as it looks once calculated: each line with an answer behind "\t＝ ".
std::vector<std::string> AnsweredWorksheet(int count) {
  std::vector<std::string> lines = Worksheet(count);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i] += "\t\xEF\xBC\x9D " + std::to_string(i * 7 % 1000) + ".25";
  }
  return lines;
}

// One line of length characters: sums of small numbers, as a pasted column might give; or of
// numbers of up to six digits in no order, where hardly a number comes twice.
std::string LongLine(int length, bool scattered = false) {
  std::string line;
  line.reserve(static_cast<std::size_t>(length) + 8);
  for (unsigned i = 1; static_cast<int>(line.size()) < length; ++i) {
    line += std::to_string(scattered ? i * 2654435761u % 1000000 : i % 1000);
    line += '+';
  }
  line.resize(static_cast<std::size_t>(length));
  return line;
}

// A worksheet goes as UTF-8 with a byte-order mark, for the answers' "＝"; predefinitions are
// plain ASCII here.
void WriteLines(const QString& path, const std::vector<std::string>& lines, bool utf8) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  if (utf8) file.write("\xEF\xBB\xBF");
  for (const std::string& line : lines) {
    file.write(line.data(), static_cast<qint64>(line.size()));
    file.write("\r\n");
  }
}

// The process's resident memory in KiB, from /proc/self/status; 0 when it cannot be read.
double ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // For "VmRSS:   51200 kB", mid(6) drops the label, trimming drops the padding and the first
    // word, "51200", becomes the result.
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
  }
  return 0;
}

// User and system CPU time of the process so far, in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Settle() {
  QCoreApplication::processEvents();
}

void SendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&widget, &release);
}

// Returns once the command's answers are written, also when it ran long on the worker.
void SendEnter(TMainForm& form, TWorksheetEditor& editor, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifiers);
  QCoreApplication::sendEvent(&editor, &press);
  while (form.IsCalculating()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The worksheet and predefinitions files of one benchmark, written before anything is timed.
struct TSheetFiles {
  tallybook::TWindowFixture window;

  explicit TSheetFiles(const std::vector<std::string>& sheet,
                       const std::vector<std::string>& definitions = {}) {
    if (!sheet.empty()) WriteLines(window.Path("tallybook.txt"), sheet, true);
    if (!definitions.empty()) WriteLines(window.Path("tallybook.def"), definitions, false);
  }
  tallybook::TFileLocations Locations() const { return window.Locations(); }
};

// A window shown and painted once.
struct TWindow {
  std::unique_ptr<TSheetFiles> files;
  std::unique_ptr<TMainForm> form;
  TWorksheetEditor* editor = nullptr;

  // Unless opening alone is timed, the calculation after loading ends before any timed step.
  explicit TWindow(const tallybook::TFileLocations& locations, bool waitForStart = true)
      : form(std::make_unique<TMainForm>(locations)), editor(form->Parts().Editor) {
    form->show();
    while (waitForStart && form->IsCalculating())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Settle();
  }
  explicit TWindow(const std::vector<std::string>& sheet,
                   const std::vector<std::string>& definitions = {})
      : TWindow(std::make_unique<TSheetFiles>(sheet, definitions)) {}
  explicit TWindow(std::unique_ptr<TSheetFiles> own) : TWindow(own->Locations()) {
    files = std::move(own);
  }

  // The autosave two seconds after an edit would land in some timed step and write the whole
  // worksheet; the typing benchmarks leave it out.
  void StopAutosave() {
    if (auto* timer = form->Parts().AutosaveTimer) timer->blockSignals(true);
  }

  void ShowTab(int index) {
    form->Parts().Panes->Tabs()->setCurrentIndex(index);
    Settle();
  }
};

void BM_AltEnter10000Lines(benchmark::State& state) {
  const std::vector<std::string> sheet = Worksheet(10000);
  TWindow window(sheet);
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->SetLines(sheet);  // every line gets its answer written anew
    QCoreApplication::processEvents();
    state.ResumeTiming();
    SendEnter(*window.form, *window.editor, Qt::AltModifier);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  // With the 10,000 lines loaded and calculated, the harness included.
  state.counters["rss_kib"] = ResidentKiB();
}
BENCHMARK(BM_AltEnter10000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Alt+Enter over the whole worksheet, to the last repaint, answers written anew each time.
void BM_AltEnter(benchmark::State& state) {
  const std::vector<std::string> sheet = Worksheet(static_cast<int>(state.range(0)));
  TWindow window(sheet);
  window.StopAutosave();
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->SetLines(sheet);
    window.editor->SetCaret(0, 0);
    Settle();
    state.ResumeTiming();
    SendEnter(*window.form, *window.editor, Qt::AltModifier);
    Settle();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AltEnter)->Arg(100000)->ArgName("lines")->Unit(benchmark::kMillisecond)->UseRealTime();

// Plain Enter on one line after every line was calculated once, with the given tab on show.
void BM_PlainEnterIn10000Lines(benchmark::State& state) {
  TWindow window(Worksheet(10000));
  SendEnter(*window.form, *window.editor, Qt::AltModifier);
  window.form->Parts().Panes->Tabs()->setCurrentIndex(int(state.range(0)));
  QCoreApplication::processEvents();
  const std::string line = Worksheet(5002).back();
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->ReplaceLine(5001, line);  // an expression: "@" and the results change
    window.editor->SetCaret(5001, 0);
    state.ResumeTiming();
    SendEnter(*window.form, *window.editor, Qt::NoModifier);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_PlainEnterIn10000Lines)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two keys typed on a new line under a calculated 10,000-line worksheet: "v1" opens the
// completion list over the variables whose names start so, out of 2,000. What typing costs the
// window's thread with the list, the preview's timer and the marks following each key.
void BM_TwoKeysWithCompletionIn10000Lines(benchmark::State& state) {
  TWindow window(Worksheet(10000));
  SendEnter(*window.form, *window.editor, Qt::AltModifier);
  window.editor->AppendEmptyLine();
  const int line = window.editor->LineCount() - 1;
  QCoreApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->cancelList();
    window.editor->ReplaceLine(line, "");
    window.editor->SetCaret(line, 0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    for (const auto& [key, text] : {std::pair{Qt::Key_V, "v"}, std::pair{Qt::Key_1, "1"}}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
      QCoreApplication::sendEvent(window.editor, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
      QCoreApplication::sendEvent(window.editor, &release);
    }
    QCoreApplication::processEvents();
  }
  state.counters["list"] = window.editor->isListActive() ? 1 : 0;
}
BENCHMARK(BM_TwoKeysWithCompletionIn10000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times an "x" typed at the caret to its repaint, the Backspace that takes it away again untimed.
void TimeTypedKeys(benchmark::State& state, TWindow& window) {
  for (auto _ : state) {
    SendKey(*window.editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Settle();
    state.PauseTiming();
    SendKey(*window.editor, Qt::Key_Backspace);
    Settle();
    state.ResumeTiming();
  }
}

// 30,000 variable assignments, then 300 function definitions.
std::vector<std::string> VariablesSheet() {
  std::vector<std::string> sheet;
  for (int i = 0; i < 30000; ++i)
    sheet.push_back("v" + std::to_string(i) + " = " + std::to_string(i));
  for (int i = 0; i < 300; ++i)
    sheet.push_back("f" + std::to_string(i) + "(x) = x*" + std::to_string(i));
  return sheet;
}

// Times a window opened on the files to its first paint; its closing is not timed.
void TimeOpening(benchmark::State& state, const TSheetFiles& files) {
  for (auto _ : state) {
    auto window = std::make_unique<TWindow>(files.Locations(), false);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}

// Enter on an assignment that changes one of 30,000 variables, with the results (0), variables
// (1) or functions (2) tab on show.
void BM_EnterWith30000Variables(benchmark::State& state) {
  std::vector<std::string> sheet = VariablesSheet();
  const int line = static_cast<int>(sheet.size());
  sheet.push_back("v15000 = v15000 + 1");
  TWindow window(sheet);
  window.StopAutosave();
  SendEnter(*window.form, *window.editor, Qt::AltModifier);
  window.ShowTab(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->SetCaret(line, 0);
    Settle();
    state.ResumeTiming();
    SendEnter(*window.form, *window.editor, Qt::NoModifier);
    Settle();
  }
}
BENCHMARK(BM_EnterWith30000Variables)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A character typed at the end of a worksheet of 30,000 calculated variables, with the results
// (0), variables (1) or functions (2) tab on show, to its repaint.
void BM_KeyWith30000Variables(benchmark::State& state) {
  std::vector<std::string> sheet = VariablesSheet();
  TWindow window(sheet);
  window.StopAutosave();
  SendEnter(*window.form, *window.editor, Qt::AltModifier);
  window.ShowTab(static_cast<int>(state.range(0)));
  window.editor->SetCaret(static_cast<int>(sheet.size()) - 1, 1 << 20);
  Settle();
  TimeTypedKeys(state, window);
}
BENCHMARK(BM_KeyWith30000Variables)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("tab")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A character typed at the end of a calculated worksheet of the given length, to its repaint.
void BM_KeyAtEnd(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  TWindow window(AnsweredWorksheet(lines));
  window.StopAutosave();
  window.editor->SetCaret(lines - 1, 1 << 20);
  Settle();
  TimeTypedKeys(state, window);
}
BENCHMARK(BM_KeyAtEnd)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A character typed at the end of a single line of the given length, to its repaint.
void BM_KeyOnLongLine(benchmark::State& state) {
  TWindow window({LongLine(static_cast<int>(state.range(0)))});
  window.StopAutosave();
  window.editor->SetCaret(0, 1 << 30);
  Settle();
  TimeTypedKeys(state, window);
}
BENCHMARK(BM_KeyOnLongLine)
    ->Arg(128 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A Backspace at the end of a single long line, after a character typed there untimed.
void BM_BackspaceOnLongLine(benchmark::State& state) {
  TWindow window({LongLine(static_cast<int>(state.range(0)))});
  window.StopAutosave();
  window.editor->SetCaret(0, 1 << 30);
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    SendKey(*window.editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Settle();
    state.ResumeTiming();
    SendKey(*window.editor, Qt::Key_Backspace);
    Settle();
  }
}
BENCHMARK(BM_BackspaceOnLongLine)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Characters typed one after another at the end of a single long line, each to its repaint: the
// line grows with every key, so no layout Scintilla keeps for it is long enough.
void BM_KeysInARowOnLongLine(benchmark::State& state) {
  TWindow window({LongLine(static_cast<int>(state.range(0)))});
  window.StopAutosave();
  window.editor->SetCaret(0, 1 << 30);
  Settle();
  for (auto _ : state) {
    SendKey(*window.editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Settle();
  }
}
BENCHMARK(BM_KeysInARowOnLongLine)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first character typed at the end of a single long line, in a window just opened on it:
// the window, its first paint and the calculation after loading are not timed.
void BM_FirstKeyOnLongLine(benchmark::State& state) {
  const TSheetFiles files({LongLine(static_cast<int>(state.range(0)))});
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<TWindow>(files.Locations());
    window->StopAutosave();
    window->editor->SetCaret(0, 1 << 30);
    Settle();
    state.ResumeTiming();
    SendKey(*window->editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Settle();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstKeyOnLongLine)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same on a line of numbers in no order.
void BM_KeyOnScatteredLongLine(benchmark::State& state) {
  TWindow window({LongLine(static_cast<int>(state.range(0)), true)});
  window.StopAutosave();
  window.editor->SetCaret(0, 1 << 30);
  Settle();
  TimeTypedKeys(state, window);
}
BENCHMARK(BM_KeyOnScatteredLongLine)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window opened on a single long line, to its first paint.
void BM_ShowLongLine(benchmark::State& state) {
  const TSheetFiles files({LongLine(static_cast<int>(state.range(0)), state.range(1) != 0)});
  TimeOpening(state, files);
}
BENCHMARK(BM_ShowLongLine)
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->ArgNames({"chars", "scattered"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The CPU the window uses over five idle seconds with the caret blinking at the end of a long
// line, as a percentage of one core.
void BM_IdleOnLongLine(benchmark::State& state) {
  TWindow window({LongLine(static_cast<int>(state.range(0)))});
  window.form->activateWindow();
  window.editor->setFocus();
  window.editor->SetCaret(0, 1 << 30);
  Settle();
  double percent = 0;
  for (auto _ : state) {
    const double before = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    percent = 100 * (CpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000);
  }
  state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleOnLongLine)
    ->Arg(128 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->ArgName("chars")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Find next in a 1,000,000-line worksheet, the match ten lines below the caret.
void BM_FindNextIn1000000Lines(benchmark::State& state) {
  TWindow window(AnsweredWorksheet(1000000));
  for (auto _ : state) {
    state.PauseTiming();
    window.editor->SetCaret(500000, 0);
    state.ResumeTiming();
    window.form->FindText(QStringLiteral("v500010 ="));
    Settle();
  }
}
BENCHMARK(BM_FindNextIn1000000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worksheet of count lines calculated by the engine alone, each line with the facts the
// window keeps of it, in an editor of its own as the window has it: nobody is told of marker and
// line state changes.
struct TCalculatedSheet {
  std::vector<std::string> Lines;
  std::vector<tallybook::TLineFacts> Facts;
  TWorksheetEditor Editor;

  explicit TCalculatedSheet(int count) : Lines(Worksheet(count)) {
    tallybook::TEvaluator evaluator;
    tallybook::TNameRecorder recorder;
    evaluator.SetRecorder(&recorder);
    tallybook::TLineCalculator calc(evaluator);
    calc.CalcLines(Lines, [&](std::size_t) {
      Facts.push_back(tallybook::CaptureLineFacts(calc, evaluator, recorder));
    });
    Editor.SetLines(Lines);
    Editor.SendScintilla(
        QsciScintillaBase::SCI_SETMODEVENTMASK,
        static_cast<unsigned long>(
            Editor.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK) &
            ~(QsciScintillaBase::SC_MOD_CHANGEMARKER | QsciScintillaBase::SC_MOD_CHANGELINESTATE)));
  }
};

// The stale marks' share of Alt+Enter alone: the records of every calculated line replaced, as
// after a calculation of the whole worksheet; heap_bytes is what the records keep.
void BM_StaleMarksRecalculated(benchmark::State& state) {
  TCalculatedSheet sheet(static_cast<int>(state.range(0)));
  const std::size_t before = mallinfo2().uordblks;
  auto* marks = new tallybook::TStaleMarks(&sheet.Editor);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<tallybook::TLineFacts> copy = sheet.Facts;
    state.ResumeTiming();
    marks->Recalculated(std::move(copy), sheet.Lines);
    state.PauseTiming();
    copy = {};
    state.ResumeTiming();
  }
  state.counters["heap_bytes"] = static_cast<double>(mallinfo2().uordblks - before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  delete marks;
}
BENCHMARK(BM_StaleMarksRecalculated)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A line break deleted in a calculated worksheet, which makes the stale marks look over every
// record; put back untimed.
void BM_StaleMarksLineJoined(benchmark::State& state) {
  TCalculatedSheet sheet(static_cast<int>(state.range(0)));
  auto* marks = new tallybook::TStaleMarks(&sheet.Editor);
  marks->Recalculated(std::move(sheet.Facts), sheet.Lines);
  const auto middle = static_cast<unsigned long>(
      sheet.Editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 1000UL));
  for (auto _ : state) {
    sheet.Editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, middle, 1L);
    state.PauseTiming();
    sheet.Editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, middle, "\n");
    state.ResumeTiming();
  }
  delete marks;
}
BENCHMARK(BM_StaleMarksLineJoined)
    ->Arg(1000000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_StartUp1000Definitions(benchmark::State& state) {
  const TSheetFiles files({}, Worksheet(1000));
  TimeOpening(state, files);
}
BENCHMARK(BM_StartUp1000Definitions)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up to the first paint with 100,000 predefinitions (names enough to show the cost of
// the keyword list) or a worksheet of 100,000 calculated lines.
void BM_StartUp100000Definitions(benchmark::State& state) {
  const TSheetFiles files({}, Worksheet(100000));
  TimeOpening(state, files);
}
BENCHMARK(BM_StartUp100000Definitions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUp100000Lines(benchmark::State& state) {
  const TSheetFiles files(AnsweredWorksheet(100000));
  TimeOpening(state, files);
}
BENCHMARK(BM_StartUp100000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // A worksheet that failed to load would time an empty window: say so.
  tallybook::SetErrorReportHook(
      [](const QString& text) { std::fprintf(stderr, "error report: %s\n", qPrintable(text)); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
