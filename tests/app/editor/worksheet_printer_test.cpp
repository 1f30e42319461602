// SPDX-License-Identifier: MIT
// A worksheet printed to PDF and read back with pdftotext: its lines, the file name and the page
// number on every page.
#include "app/editor/worksheet_printer.h"

#include <QFontDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/editor/worksheet_editor.h"

// Prints a filled editor to a temporary PDF, has the external pdftotext turn that back into text
// and checks it page by page. The helper returns one string per page, or an empty list when
// printing or reading fails, which the test's page count check then catches. Without the tool the
// whole class is skipped.
class TWorksheetPrinterTest : public QObject {
  Q_OBJECT

  // The PDF's text, page by page (pdftotext ends each page with a form feed).
  static QStringList PrintedPages(tallybook::TWorksheetEditor& editor, const QString& title) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
      // The inner block ends the printer's life before pdftotext starts, so the PDF is complete
      // when it is read.
      tallybook::TWorksheetPrinter printer(title, editor.font());
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      if (!printer.Print(editor)) return {};
    }
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f');
    // Splitting "a\fb\f" gives "a", "b" and an empty third piece; dropping that keeps the list's
    // size equal to the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
      QSKIP("pdftotext (poppler-utils) is not installed");
    }
  }

  void linesAndHeaderOnEveryPage() {
    tallybook::TWorksheetEditor editor;
    std::vector<std::string> lines = {"; 抵抗の計算", "r = 4.7k\t＝ 4700", "6*7\t＝ 42"};
    // With the three lines above and the one below this makes 154, more than one page holds, as
    // the size check requires.
    for (int i = 0; i < 150; ++i)
      lines.push_back("x" + std::to_string(i) + " = " + std::to_string(i));
    lines.push_back("last line");
    editor.SetLines(lines);
    const QString title = QStringLiteral("sums.txt (~/notes)");
    const QStringList pages = PrintedPages(editor, title);
    QVERIFY2(pages.size() >= 2, qPrintable(pages.join(u'\f')));
    for (int i = 0; i < pages.size(); ++i) {
      const QString firstLine = pages[i].trimmed().section(u'\n', 0, 0);
      QVERIFY2(firstLine.startsWith(title), qPrintable(firstLine));
      // Pages count from 1 while the index counts from 0.
      QVERIFY2(firstLine.endsWith(tallybook::TWorksheetPrinter::PageText(i + 1)),
               qPrintable(firstLine));
    }
    QVERIFY(pages.first().contains(QStringLiteral("抵抗の計算")));
    QVERIFY(pages.first().contains(QStringLiteral("6*7")));
    QVERIFY(pages.first().contains(QStringLiteral("＝ 42")));
    QVERIFY(pages.last().contains(QStringLiteral("last line")));
  }
};

QTEST_MAIN(TWorksheetPrinterTest)
#include "worksheet_printer_test.moc"
