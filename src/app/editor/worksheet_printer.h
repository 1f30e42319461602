// SPDX-License-Identifier: MIT
// A worksheet on paper or in a PDF through QScintilla's printer: the editor's highlighting on
// white paper, and a header with the file name and the page number on every page.
#pragma once

#include <Qsci/qsciprinter.h>
#include <QFont>
#include <QString>

class QsciScintillaBase;

namespace tallybook {

class TWorksheetPrinter : public QsciPrinter {
 public:
  // title heads every page; font writes the header.
  TWorksheetPrinter(QString title, QFont font);

  // All of the editor's lines; false when the printer could not be started.
  bool Print(QsciScintillaBase& editor);

  // "3 ページ", or "Page 3" in English.
  static QString PageText(int page);

 protected:
  void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override;

 private:
  QString title_;
  QFont font_;
};

}  // namespace tallybook
