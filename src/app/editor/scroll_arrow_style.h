// SPDX-License-Identifier: MIT
// TScrollArrowStyle: the application's style, except that a scroll bar's arrow is drawn disabled
// while it cannot scroll any further.
#pragma once

#include <QProxyStyle>

namespace tallybook {

class TScrollArrowStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // One instance per application, owned by it; widgets that set it never own it.
  static TScrollArrowStyle* Shared();

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

 private:
  explicit TScrollArrowStyle(const QString& baseKey);
};

}  // namespace tallybook
