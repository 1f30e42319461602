// SPDX-License-Identifier: MIT
// TPanes: the tabs below the editor, one row of a table per pane: its name, its title and what
// fills it. A pane is filled when its tab is on show, so a hidden table costs nothing.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace tallybook {

class TCalcWorker;
class TLineCalculator;

// The lines as a pane shows them: each at most kPaneLineBytes, cut at a character and marked.
std::vector<std::string> PaneLines(const std::vector<std::string>& lines);

// What a pane shows: one of the calculator's tables, or the predefinitions read at start-up.
enum class TPaneFill { Results, Variables, Functions, Definitions };

// The texts are translated in the window's context.
struct TPaneRow {
  const char* Name;      // the tab page's object name; the settings keep the open tab by it
  const char* PaneName;  // the pane's object name
  const char* Title;     // the tab's text, also the page's accessible name
  const char* PageDescription;
  const char* PaneAccessibleName;
  const char* PaneDescription;
  TPaneFill Fill;
  // The calculator's table shown, or null for the predefinitions.
  const std::vector<std::string>& (TLineCalculator::*Lines)() const;
};

// The panes in their tabs' order.
extern const std::vector<TPaneRow> kPaneRows;

class TPanes : public QObject {
  Q_OBJECT

 public:
  // The tables are read only while the worker is not running.
  TPanes(const TLineCalculator& calculator, const TCalcWorker& worker, QWidget* parent);

  QTabWidget* Tabs() const { return tabs_; }
  QPlainTextEdit* Pane(TPaneFill fill) const;
  // By row of kPaneRows.
  const std::vector<QPlainTextEdit*>& All() const { return panes_; }
  // After a calculation: the panes of tables that changed wait for their tab; the one on show is
  // filled now.
  void Copy();
  // The predefinitions' lines, written into their pane when its tab is first opened.
  void SetDefinitions(std::vector<std::string> lines);

 private:
  void Refresh(int index);

  const TLineCalculator& calculator_;
  const TCalcWorker& worker_;
  QTabWidget* tabs_;
  std::vector<QPlainTextEdit*> panes_;
  std::uint64_t copiedGeneration_ = 0;  // the calculator's generation the panes were copied at
  std::vector<bool> stale_;             // by row: the pane waits for its tab to be opened
  std::vector<std::vector<std::string>> shown_;  // by row: the lines it shows
  std::optional<std::vector<std::string>> definitions_;
};

}  // namespace tallybook
