// SPDX-License-Identifier: MIT
// A worksheet as a table of questions and answers: CSV for spreadsheets, a self-contained HTML
// page in the window's colours. Written a line at a time, so a stream of answers can go out as
// it is calculated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallybook {

// A line as question and answer: "6*7\t＝ 42" gives "6*7" and "42"; a line without the answer
// mark has no answer. The first mark counts, as when a line is calculated again.
struct TAnsweredLine {
  std::string_view Question;
  std::optional<std::string_view> Answer;
};
TAnsweredLine SplitAnswer(std::string_view line);

// The answers of the lines that have one, one per line without a break after the last ("42",
// "1\n2"); none when no line has an answer.
std::optional<std::string> JoinAnswers(const std::vector<std::string>& lines);

// A comment: the first character after the blanks is ";".
bool IsCommentLine(std::string_view line);

enum class TExportFormat { Csv, Html };

struct TExportTexts {
  std::string Question = "\u5F0F";  // the column headings
  std::string Answer = "\u7B54";
  std::string Language = "ja";  // of the page's own texts
  std::string Title;            // the page's title and the table's caption; none when empty
};

// "#rrggbb" colours and a CSS font family list; the classic light look by default.
struct TExportStyle {
  std::string Paper = "#ffffff";
  std::string Text = "#000000";
  std::string Comment = "#008000";
  std::string Answer = "#6d6d6d";
  std::string Rule = "#e0e0e0";  // the line under the headings and between rows
  std::string FontFamily = "monospace";
};

// CSV (RFC 4180): UTF-8 with a byte-order mark, so spreadsheet programs read Japanese, CR LF
// after every record, a field quoted when it holds a quote, a comma, CR or LF. HTML: one table,
// comments across both columns, every text escaped.
class TWorksheetExport {
 public:
  TWorksheetExport(TExportFormat format, TExportTexts texts = {}, TExportStyle style = {});

  // The mark (CSV) or the page's head, and the headings.
  std::string Begin() const;
  // The line's row; empty lines wait until a line that is not empty follows them, so the empty
  // lines at the end, as an editor's last line is, give no rows.
  std::string Line(std::string_view line);
  std::string End() const;

  // Begin, every line, End.
  std::string Document(const std::vector<std::string>& lines);

 private:
  std::string Row(std::string_view line) const;

  TExportFormat format_;
  TExportTexts texts_;
  TExportStyle style_;
  std::size_t emptyLines_ = 0;
};

}  // namespace tallybook
