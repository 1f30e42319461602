// SPDX-License-Identifier: MIT
// THoverTips: what resting the mouse on the worksheet tells. On a variable's name its value, on a
// function's name its definition, on unread text that it was not read, and in the gutter beside
// a stale answer which name changed since it was calculated.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "app/notes/line_facts.h"

namespace tallybook {

class TEvaluator;
class TStaleMarks;
class TUnreadMarks;
class TWorksheetEditor;

class THoverTips : public QObject {
  Q_OBJECT

 public:
  // The tables are read only while idle says so: a calculation running shows no values.
  THoverTips(TWorksheetEditor* editor, const TEvaluator& evaluator, const TUnreadMarks& unread,
             const TStaleMarks& stale, TTablesIdle idle);

  // The tip for a point of the editor's viewport; empty where there is none.
  QString TipAt(const QPoint& point) const;
  // The tip for a byte position of the text.
  QString TipAtPosition(int position) const;
  QString StaleTip(int line) const;
  // Off, resting the mouse shows nothing.
  void SetEnabled(bool on) { enabled_ = on; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWorksheetEditor* editor_;
  QWidget* viewport_;
  const TEvaluator& evaluator_;
  const TUnreadMarks& unread_;
  const TStaleMarks& stale_;
  TTablesIdle idle_;
  bool enabled_ = true;
};

}  // namespace tallybook
