// SPDX-License-Identifier: MIT
// TWorksheetLexer: ";" comments to the end of the line, keywords from a list, any letter case,
// and the answer written behind the tab-"＝" marker.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <vector>

namespace tallybook {

class TWorksheetLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  enum TStyle { Default = 0, Comment = 1, Keyword = 2, Answer = 3 };
  static constexpr int kStyleCount = 4;

  // Each style has a twin that looks the same. Scintilla measures a line in pieces of one style
  // and keeps only pieces shorter than 30 bytes in its position cache; longer ones go through
  // Qt's text layout, whose cost per character grows with the piece (quadratic where the text
  // has no letters, as in a column of sums), and a piece the cache has not seen costs a layout
  // too. So on a long line styleText cuts every run into pieces of a few characters, alternately
  // in its style and the twin: so few kinds of piece that the cache holds them all, whatever the
  // numbers, and the line costs cache lookups rather than a layout of the whole line. Lines of
  // ordinary length keep their runs whole, measured as they always were.
  static constexpr int kLongLine = 1024;  // bytes from which a line is cut into pieces
  static constexpr int kPieceBytes = 3;   // at least, up to a character's end
  static constexpr int Twin(int style) { return style + kStyleCount; }
  // The style a twin stands for; a style stands for itself.
  static constexpr int Look(int style) { return style % kStyleCount; }

  struct TRun {
    int Length;  // in bytes of UTF-8
    int Style;
    bool operator==(const TRun&) const = default;
  };

  explicit TWorksheetLexer(QObject* parent = nullptr);

  // Replaces the list; matching ignores letter case.
  void SetKeywords(const QStringList& keywords);
  const QStringList& Keywords() const { return keywords_; }
  bool IsKeyword(const QByteArray& identifier) const;

  // The styles of a stretch of text that begins at a line start, as runs covering every byte.
  // An identifier is [A-Za-z_][A-Za-z0-9_]*: "2pi" highlights pi, "x2sin" is one name; the
  // exponent of a number such as 1E-5 is no name. An answer runs from the marker to the line end.
  std::vector<TRun> Runs(const QByteArray& text) const;
  // The runs as styleText writes them: those of Runs, cut on lines of kLongLine bytes or more
  // into pieces of kPieceBytes, whole characters, every other one in the twin style. A line is
  // judged by its part in text: an edit late in a long line restyles a short stretch, whose runs
  // stay whole and cost little to measure.
  std::vector<TRun> StyledRuns(const QByteArray& text) const;

  // Keeps, of a restyled stretch, each old style byte that looks as its new one does: a changed
  // style byte makes Scintilla lay out its whole line again, and a piece's twin is as good as
  // the piece's own style. Text comes in in style 0, so a run of more than kFreshRun bytes of it
  // takes the new styles, pieces and all; a few typed characters keep it.
  static constexpr int kFreshRun = 24;
  static void KeepLooks(char* styles, const char* old, qsizetype size);
  // The style bytes of sci's text from from to to, one per byte.
  static QByteArray StyleBytes(QsciScintilla& sci, long from, long to);

  struct TSpan {
    int Start;  // in bytes of UTF-8, as Length
    int Length;
    bool operator==(const TSpan&) const = default;
  };
  // The identifiers of such a stretch as Runs finds them, outside comments and answers.
  static std::vector<TSpan> NameSpans(const QByteArray& text);

  const char* language() const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  void styleText(int start, int end) override;

 private:
  QStringList keywords_;            // as given
  QSet<QByteArray> upperKeywords_;  // the same in upper case, for matching in any case
};

}  // namespace tallybook
