// SPDX-License-Identifier: MIT
// Enter commands and typing over a 10,000-line worksheet and start-up with 1,000 predefinitions,
// driven through key events on the real TMainForm (offscreen unless QT_QPA_PLATFORM says
// otherwise).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/error_report.h"
#include "app/main_form.h"
#include "app/worksheet_editor.h"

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

void WriteLines(const QString& path, const std::vector<std::string>& lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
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
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
  }
  return 0;
}

// Returns once the command's answers are written, also when it ran long on the worker.
void SendEnter(TMainForm& form, TWorksheetEditor& editor, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifiers);
  QCoreApplication::sendEvent(&editor, &press);
  while (form.IsCalculating()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct TWindow {
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;
  TWorksheetEditor* editor = nullptr;

  explicit TWindow(const std::vector<std::string>& sheet,
                   const std::vector<std::string>& definitions = {}) {
    if (!sheet.empty()) WriteLines(dir.filePath("tallybook.txt"), sheet);
    if (!definitions.empty()) WriteLines(dir.filePath("tallybook.def"), definitions);
    form = std::make_unique<TMainForm>(tallybook::TFileLocations{
        dir.filePath("tallybook.txt"), dir.filePath("tallybook.def"), dir.filePath("recovery")});
    editor = form->findChild<TWorksheetEditor*>("SynEdit1");
    form->show();
    QCoreApplication::processEvents();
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

// Plain Enter on one line after every line was calculated once, with the given tab on show.
void BM_PlainEnterIn10000Lines(benchmark::State& state) {
  TWindow window(Worksheet(10000));
  SendEnter(*window.form, *window.editor, Qt::AltModifier);
  window.form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(int(state.range(0)));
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

void BM_StartUp1000Definitions(benchmark::State& state) {
  const std::vector<std::string> definitions = Worksheet(1000);
  for (auto _ : state) {
    auto window = std::make_unique<TWindow>(std::vector<std::string>{}, definitions);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUp1000Definitions)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tallybook::SetErrorReportHook([](const QString&) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
