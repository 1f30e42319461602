// SPDX-License-Identifier: MIT
// The header is drawn above the text area of each page, which shrinks by its height.
#include "app/editor/worksheet_printer.h"

#include <Qsci/qsciscintillabase.h>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace tallybook {

// Prints an editor's text through QScintilla's printer with a header on each page. Print chooses
// the colour mode from the editor's background and starts the run; the base class then calls
// formatPage page by page, which draws the title and page number and lowers the top of the text
// area.
TWorksheetPrinter::TWorksheetPrinter(QString title, QFont font)
    : QsciPrinter(QPrinter::HighResolution), title_(std::move(title)), font_(std::move(font)) {
  setDocName(title_);
}

QString TWorksheetPrinter::PageText(int page) {
  return QCoreApplication::translate("tallybook::TWorksheetPrinter", "%1 ページ").arg(page);
}

bool TWorksheetPrinter::Print(QsciScintillaBase& editor) {
  // A dark theme's light text would vanish on white paper; a light one keeps its colours.
  const long background =
      editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT);
  // Adds the three colour bytes, 0 to 765; under 384, an average below 128, counts as dark.
  // 0x1E1E1E gives 90 and prints black on white, white gives 765 and keeps its colours.
  const int gray = (background & 0xff) + ((background >> 8) & 0xff) + ((background >> 16) & 0xff);
  editor.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                       gray < 3 * 128 ? QsciScintillaBase::SC_PRINT_BLACKONWHITE
                                      : QsciScintillaBase::SC_PRINT_COLOURONWHITE);
  return printRange(&editor) != 0;
}

void TWorksheetPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) {
  // Measured for the painter's device, since a printer's resolution differs from the screen's.
  const QFontMetrics metrics(font_, painter.device());
  const int height = metrics.height();
  if (drawing) {
    painter.save();
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QRect header(area.left(), area.top(), area.width(), height);
    const QString page = PageText(pageNumber);
    const int pageWidth = metrics.horizontalAdvance(page);
    // The title gets what the page number and a gap of one line height leave, never less than
    // zero.
    const QString title =
        metrics.elidedText(title_, Qt::ElideMiddle, std::max(0, area.width() - pageWidth - height));
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, page);
    painter.drawLine(area.left(), area.top() + height + height / 4, area.right(),
                     area.top() + height + height / 4);
    painter.restore();
  }
  // Done even when nothing is drawn, so measured and drawn pages break alike. A height of 40 puts
  // the rule at 50 and the text at 60.
  area.setTop(area.top() + height + height / 2);
}

}  // namespace tallybook
