// SPDX-License-Identifier: MIT
// TTypeAhead: what is typed while a calculation keeps the editor read-only, kept in order and
// handed to the editor once the calculation ends or is stopped, as if it were typed then.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QLabel;
class QWidget;

namespace tallybook {

class TTypeAhead : public QObject {
  Q_OBJECT

 public:
  // busy says whether a calculation keeps the editor from taking keys now. status, when given,
  // shows while anything waits that typing waits, and how much.
  TTypeAhead(QWidget* editor, std::function<bool()> busy, QLabel* status = nullptr);
  ~TTypeAhead() override;

  // Keeps a key press or an input method's text while busy, or while earlier ones still wait,
  // so that nothing overtakes them; true when kept: the caller then drops the event.
  bool Keep(const QEvent& event);
  // Hands the kept events to the editor in order, until one of them (an Enter) makes it busy
  // again; the rest wait for the next release.
  void Release();
  int Waiting() const { return static_cast<int>(kept_.size()); }
  // True while the kept events are handed over.
  bool Releasing() const { return releasing_; }

 signals:
  void WaitingChanged(int count);

 private:
  void ShowWaiting();

  QWidget* editor_;
  std::function<bool()> busy_;
  QLabel* status_;
  std::deque<std::unique_ptr<QEvent>> kept_;
  bool releasing_ = false;  // the events handed over pass the filter that calls Keep
};

// "入力 3 件は計算の後に反映": the status text while count events wait.
QString TypeAheadStatusText(int count);

}  // namespace tallybook
