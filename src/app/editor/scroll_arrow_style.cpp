// SPDX-License-Identifier: MIT
// The scroll bar drawn by the base style, then each arrow at its end drawn over in the disabled
// look.
#include "app/editor/scroll_arrow_style.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>

namespace tallybook {

TScrollArrowStyle::TScrollArrowStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

TScrollArrowStyle* TScrollArrowStyle::Shared() {
  // A test process may create its application more than once; each gets an instance of its own.
  static QPointer<TScrollArrowStyle> shared;
  if (shared == nullptr) {
    shared = new TScrollArrowStyle(QApplication::style()->name());
    shared->setParent(QCoreApplication::instance());
  }
  return shared;
}

void TScrollArrowStyle::drawComplexControl(ComplexControl control,
                                           const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || bar == nullptr || !(bar->state & State_Enabled)) return;
  const struct {
    SubControl arrow;
    bool atEnd;
  } arrows[] = {{SC_ScrollBarSubLine, bar->sliderValue <= bar->minimum},
                {SC_ScrollBarAddLine, bar->sliderValue >= bar->maximum}};
  for (const auto& a : arrows) {
    if (!a.atEnd) continue;
    QStyleOptionSlider disabled = *bar;
    disabled.state &= ~(State_Enabled | State_MouseOver | State_Sunken);
    disabled.activeSubControls = SC_None;
    disabled.palette.setCurrentColorGroup(QPalette::Disabled);
    // The whole bar drawn disabled but clipped to the arrow, so only the arrow changes its look.
    painter->save();
    painter->setClipRect(subControlRect(control, &disabled, a.arrow, widget), Qt::IntersectClip);
    QProxyStyle::drawComplexControl(control, &disabled, painter, widget);
    painter->restore();
  }
}

}  // namespace tallybook
