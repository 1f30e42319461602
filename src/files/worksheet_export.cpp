// SPDX-License-Identifier: MIT
// CSV records and HTML rows of worksheet lines.
#include "files/worksheet_export.h"

#include <utility>

#include "engine/errors.h"
#include "engine/tokenizer.h"

namespace tallybook {

// Turns worksheet lines into CSV records or HTML rows, and can gather the answers alone. A line is
// cut at its first answer mark into two views of the caller's text, which must outlive them; Row
// then quotes or escapes both halves for the chosen format. A streaming caller uses Begin, then
// Line for each line, then End, as Document does in one go. The count of waiting empty lines is
// the only state that changes between these calls.
TAnsweredLine SplitAnswer(std::string_view line) {
  const std::size_t mark = line.find(kAnswerMark);
  if (mark == std::string_view::npos) return {line, std::nullopt};
  return {line.substr(0, mark), line.substr(mark + kAnswerMark.size())};
}

std::optional<std::string> JoinAnswers(const std::vector<std::string>& lines) {
  std::optional<std::string> answers;
  for (const std::string& line : lines) {
    const std::optional<std::string_view> answer = SplitAnswer(line).Answer;
    if (!answer) continue;
    // Tests for an earlier answer, not for text: an empty first answer followed by "2" gives a
    // line break and then "2".
    if (answers) {
      *answers += '\n';
      *answers += *answer;
    } else {
      answers.emplace(*answer);
    }
  }
  return answers;
}

bool IsCommentLine(std::string_view line) {
  const std::size_t blanks = BlankRunLength(line);
  // In an empty or all-blank line the run reaches the end, so the length test must come before the
  // index.
  return blanks < line.size() && line[blanks] == ';';
}

namespace {

std::string CsvField(std::string_view text) {
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    // A quote inside a quoted field is doubled: a"b is written as "a""b".
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string CsvRecord(std::string_view question, std::string_view answer) {
  return CsvField(question) + "," + CsvField(answer) + "\r\n";
}

// One pass over the input, so the ampersand of an entity just written is not escaped again. Double
// quotes matter because Begin puts the language inside an attribute.
std::string Html(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

TWorksheetExport::TWorksheetExport(TExportFormat format, TExportTexts texts, TExportStyle style)
    : format_(format), texts_(std::move(texts)), style_(std::move(style)) {}

std::string TWorksheetExport::Begin() const {
  if (format_ == TExportFormat::Csv) {
    return "\xEF\xBB\xBF" + CsvRecord(texts_.Question, texts_.Answer);
  }
  std::string head = "<!DOCTYPE html>\n<html lang=\"" + Html(texts_.Language) +
                     "\">\n<head>\n<meta charset=\"utf-8\">\n";
  if (!texts_.Title.empty()) head += "<title>" + Html(texts_.Title) + "</title>\n";
  head +=
      "<style>\n"
      "body { background: " +
      style_.Paper + "; color: " + style_.Text + "; font-family: " + style_.FontFamily +
      "; }\n"
      "table { border-collapse: collapse; }\n"
      "caption { text-align: left; font-weight: bold; padding: 4px 8px; }\n"
      "th, td { text-align: left; vertical-align: top; padding: 2px 8px; white-space: "
      "pre-wrap; border-bottom: 1px solid " +
      style_.Rule +
      "; }\n"
      "td.answer { color: " +
      style_.Answer +
      "; }\n"
      "td.comment { color: " +
      style_.Comment +
      "; }\n"
      "</style>\n</head>\n<body>\n<table>\n";
  if (!texts_.Title.empty()) head += "<caption>" + Html(texts_.Title) + "</caption>\n";
  // The table body stays open for the rows; End closes it.
  return head + "<thead><tr><th scope=\"col\">" + Html(texts_.Question) +
         "</th><th scope=\"col\">" + Html(texts_.Answer) + "</th></tr></thead>\n<tbody>\n";
}

std::string TWorksheetExport::Row(std::string_view line) const {
  // A comment is never calculated, so all of it is the question, a mark in it included.
  if (IsCommentLine(line)) {
    if (format_ == TExportFormat::Csv) return CsvRecord(line, {});
    return "<tr><td class=\"comment\" colspan=\"2\">" + Html(line) + "</td></tr>\n";
  }
  const TAnsweredLine split = SplitAnswer(line);
  // A missing answer becomes an empty second field, so a record keeps its two columns: 6*7 gives
  // "6*7,".
  const std::string_view answer = split.Answer.value_or(std::string_view());
  if (format_ == TExportFormat::Csv) return CsvRecord(split.Question, answer);
  return "<tr><td>" + Html(split.Question) + "</td><td class=\"answer\">" + Html(answer) +
         "</td></tr>\n";
}

std::string TWorksheetExport::Line(std::string_view line) {
  // A line of blanks is not empty: it gets a row and releases the waiting ones.
  if (line.empty()) {
    ++emptyLines_;
    return {};
  }
  std::string rows;
  // Counts back to zero, so "1", two empty lines and "2" give four rows, the empty ones written
  // just before "2".
  for (; emptyLines_ > 0; --emptyLines_) rows += Row({});
  return rows + Row(line);
}

std::string TWorksheetExport::End() const {
  return format_ == TExportFormat::Csv ? std::string() : "</tbody>\n</table>\n</body>\n</html>\n";
}

std::string TWorksheetExport::Document(const std::vector<std::string>& lines) {
  std::string text = Begin();
  for (const std::string& line : lines) text += Line(line);
  // Empty lines still waiting here are left out, since End does not write them.
  return text + End();
}

}  // namespace tallybook
