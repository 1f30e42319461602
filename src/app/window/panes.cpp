// SPDX-License-Identifier: MIT
// The panes below the editor and how each is filled from the calculator's tables.
#include "app/window/panes.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/editor/theme.h"
#include "app/session/calc_worker.h"
#include "app/session/preferences.h"
#include "engine/line_calc.h"

namespace tallybook {

const std::vector<TPaneRow> kPaneRows = {
    {"results", "resultsPane", QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "最後に計算した行"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "最後に計算した行の読んだ式、残り、答え"),
     TPaneFill::Results, &TLineCalculator::Results},
    {"variables", "variablesPane", QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数の一覧"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "変数とその値の一覧"), TPaneFill::Variables,
     &TLineCalculator::Variables},
    {"functions", "functionsPane", QT_TRANSLATE_NOOP("tallybook::TMainForm", "関数"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ユーザー関数の一覧"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "関数ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ユーザー関数の定義の一覧"), TPaneFill::Functions,
     &TLineCalculator::Functions},
    {"definitions", "definitionsPane", QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "起動時に読んだ定義済ファイル"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "定義済ファイルの行と答え。書き換えできない"),
     TPaneFill::Definitions, nullptr},
};

namespace {

QString Text(const char* source) {
  return QCoreApplication::translate("tallybook::TMainForm", source);
}

QString JoinPane(const std::vector<std::string>& lines) {
  std::string text;
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) text += '\n';
    text += lines[i];
  }
  return QString::fromStdString(text);
}

// Rewrites the pane from shown to lines, both its lines as the pane holds them: each line that
// differs is replaced on its own, lines beyond the old end are appended and those beyond the new
// end removed. One changed variable among thousands costs two lines' edits ("@" and its own),
// and the pane stays where it was scrolled. Where most lines differ it is written anew.
void UpdatePaneLines(QPlainTextEdit& pane, const std::vector<std::string>& shown,
                     const std::vector<std::string>& lines) {
  QTextDocument& document = *pane.document();
  const std::size_t common = std::min(shown.size(), lines.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < common && changed.size() <= common / 2; ++i) {
    if (shown[i] != lines[i]) changed.push_back(i);
  }
  if (common == 0 || changed.size() > common / 2 ||
      static_cast<std::size_t>(document.blockCount()) != shown.size()) {
    pane.setPlainText(JoinPane(lines));
    return;
  }
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (const std::size_t i : changed) {
    const QTextBlock block = document.findBlockByNumber(static_cast<int>(i));
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdString(lines[i]));
  }
  const QTextBlock last = document.findBlockByNumber(static_cast<int>(common - 1));
  if (lines.size() > common) {
    cursor.setPosition(last.position() + last.length() - 1);
    const std::vector<std::string> tail(lines.begin() + static_cast<std::ptrdiff_t>(common),
                                        lines.end());
    cursor.insertText(QLatin1Char('\n') + JoinPane(tail));
  } else if (shown.size() > common) {
    cursor.setPosition(last.position() + last.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  cursor.endEditBlock();
}

QPlainTextEdit* MakePane(const QString& name, QWidget* parent) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(name);
  pane->setReadOnly(true);
  // Nothing to undo in a read-only pane; its partial rewrites would pile up there.
  pane->setUndoRedoEnabled(false);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Read-only, but the keyboard can still move through it and select, as F6 brings it the focus.
  pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ApplyPaneTheme(*pane, pane->palette());
  return pane;
}

}  // namespace

std::vector<std::string> PaneLines(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  shown.reserve(lines.size());
  for (const std::string& line : lines) {
    if (line.size() <= kPaneLineBytes) {
      shown.push_back(line);
      continue;
    }
    std::size_t cut = kPaneLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    shown.push_back(line.substr(0, cut) + "\u2026");
  }
  return shown;
}

TPanes::TPanes(const TLineCalculator& calculator, const TCalcWorker& worker, QWidget* parent)
    : QObject(parent),
      calculator_(calculator),
      worker_(worker),
      tabs_(new QTabWidget(parent)),
      stale_(kPaneRows.size(), false),
      shown_(kPaneRows.size()) {
  setObjectName(QStringLiteral("Panes"));
  tabs_->setObjectName(QStringLiteral("panes"));
  for (const TPaneRow& row : kPaneRows) {
    auto* page = new QWidget(tabs_);
    page->setObjectName(QString::fromLatin1(row.Name));
    page->setAccessibleName(Text(row.Title));
    page->setAccessibleDescription(Text(row.PageDescription));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    panes_.push_back(MakePane(QString::fromLatin1(row.PaneName), page));
    panes_.back()->setAccessibleName(Text(row.PaneAccessibleName));
    panes_.back()->setAccessibleDescription(Text(row.PaneDescription));
    pageLayout->addWidget(panes_.back());
    tabs_->addTab(page, Text(row.Title));
  }
  tabs_->setCurrentIndex(0);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { Refresh(index); });
}

QPlainTextEdit* TPanes::Pane(TPaneFill fill) const {
  for (std::size_t i = 0; i < kPaneRows.size(); ++i) {
    if (kPaneRows[i].Fill == fill) return panes_[i];
  }
  return nullptr;
}

void TPanes::SetDefinitions(std::vector<std::string> lines) {
  definitions_ = PaneLines(lines);
}

void TPanes::Copy() {
  if (calculator_.Generation() != copiedGeneration_) {
    copiedGeneration_ = calculator_.Generation();
    std::fill(stale_.begin(), stale_.end(), true);
  }
  // Only the pane on show is copied now; the others when their tab is opened.
  Refresh(tabs_->currentIndex());
}

void TPanes::Refresh(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kPaneRows.size()) return;
  const std::size_t row = static_cast<std::size_t>(index);
  const auto table = kPaneRows[row].Lines;
  if (table == nullptr) {
    if (!definitions_) return;
    panes_[row]->setPlainText(JoinPane(*definitions_));
    definitions_.reset();
    return;
  }
  if (!stale_[row]) return;
  // The tables are the worker's until it ends; a tab opened meanwhile is filled afterwards.
  if (worker_.Running()) return;
  stale_[row] = false;
  std::vector<std::string> shown = PaneLines((calculator_.*table)());
  if (shown == shown_[row]) return;
  UpdatePaneLines(*panes_[row], shown_[row], shown);
  shown_[row] = std::move(shown);
}

}  // namespace tallybook
