// SPDX-License-Identifier: MIT
// Worksheets as CSV and HTML, byte for byte: quoting, escaping, comments, the empty lines at the
// end, and lines split into question and answer.
#include "files/worksheet_export.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallybook {
namespace {

// Checks exported text against exact bytes, working up from the helpers that split a line, gather
// answers and spot comments to single CSV records and whole CSV and HTML documents. The table
// tests pair an input with its expected output and name the failing row through SCOPED_TRACE.
// Document takes a whole list of lines at once, while Line goes line by line and remembers empty
// lines between calls, so the order of those calls decides what each one returns.
struct TSplitCase {
  const char* Line;
  const char* Question;
  const char* Answer;  // nullptr: none
};

// The mark is a tab, a full-width equals sign and a blank together. Only the first one splits, so
// a line with two marks keeps the second inside its answer. A mark at the very end gives an empty
// answer, which is not the same as none.
TEST(SplitAnswer, TakesTheTextAfterTheFirstMark) {
  const TSplitCase cases[] = {
      {"6*7\t＝ 42", "6*7", "42"},   {"6*7", "6*7", nullptr},
      {"x = 1\t＝ ", "x = 1", ""},   {"a\t＝ b\t＝ c", "a", "b\t＝ c"},
      {"a\t＝b", "a\t＝b", nullptr},  // the blank belongs to the mark
      {"a ＝ b", "a ＝ b", nullptr}, {"", "", nullptr},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const TAnsweredLine split = SplitAnswer(c.Line);
    EXPECT_EQ(split.Question, c.Question);
    // An ASSERT, because the next step dereferences the optional: going on without an answer would
    // be undefined behaviour.
    ASSERT_EQ(split.Answer.has_value(), c.Answer != nullptr);
    if (c.Answer != nullptr) {
      EXPECT_EQ(*split.Answer, c.Answer);
    }
  }
}

struct TJoinCase {
  std::vector<std::string> Lines;
  std::optional<std::string> Answers;
};

TEST(JoinAnswers, OnePerLineSkippingLinesWithout) {
  const TJoinCase cases[] = {
      {{"6*7\t＝ 42"}, "42"},
      {{"6*7"}, std::nullopt},
      {{}, std::nullopt},
      {{"; note", ""}, std::nullopt},
      {{"x = 1\t＝ "}, ""},  // an empty answer is still one
      {{"a = 1\t＝ 1", "; note", "", "a*2\t＝ 2", "b\t＝ b [\"b\" 変数未定義]"},
       "1\n2\nb [\"b\" 変数未定義]"},
      {{"x", "1\t＝ 1"}, "1"},
  };
  for (const TJoinCase& c : cases) {
    // front() on an empty vector is undefined, and one case has no lines at all.
    SCOPED_TRACE(c.Lines.empty() ? "" : c.Lines.front());
    EXPECT_EQ(JoinAnswers(c.Lines), c.Answers);
  }
}

TEST(IsCommentLine, FirstCharacterAfterTheBlanks) {
  EXPECT_TRUE(IsCommentLine(";"));
  EXPECT_TRUE(IsCommentLine(" \t　; note"));
  EXPECT_FALSE(IsCommentLine("x ; note"));
  EXPECT_FALSE(IsCommentLine("  "));
  EXPECT_FALSE(IsCommentLine(""));
}

struct TCsvCase {
  const char* Line;
  const char* Record;
};

// A comma, a quote, a CR or an LF forces quotes round the field, and a quote inside is doubled.
// Without an answer the comma still stands, so a record keeps its two fields.
TEST(CsvExport, QuotesAFieldOnlyWhenItMust) {
  const TCsvCase cases[] = {
      {"6*7\t＝ 42", "6*7,42\r\n"},
      {"max(1, 2)\t＝ 2", "\"max(1, 2)\",2\r\n"},
      {"s\t＝ say \"hi\"", "s,\"say \"\"hi\"\"\"\r\n"},
      {"a\"b", "\"a\"\"b\",\r\n"},
      {"1,5\t＝ 1,5", "\"1,5\",\"1,5\"\r\n"},
      {"a\rb", "\"a\rb\",\r\n"},
      {"a\nb", "\"a\nb\",\r\n"},
      {" x\t=\t1 ", " x\t=\t1 ,\r\n"},  // blanks and tabs are data
      {"r = 4.7k\t＝ 4700", "r = 4.7k,4700\r\n"},
      {"; 注記\t＝ 1", "; 注記\t＝ 1,\r\n"},  // a comment is a question only
  };
  for (const TCsvCase& c : cases) {
    SCOPED_TRACE(c.Line);
    TWorksheetExport csv(TExportFormat::Csv);
    EXPECT_EQ(csv.Line(c.Line), c.Record);
  }
}

TEST(CsvExport, DocumentWithMarkHeadingsAndNoTrailingEmptyRows) {
  TWorksheetExport csv(TExportFormat::Csv,
                       {.Question = "Question", .Answer = "Answer", .Language = "en", .Title = ""});
  // The empty line between two others becomes a row of two empty fields, but the two at the end
  // leave nothing. The byte order mark comes once, before the headings.
  EXPECT_EQ(csv.Document({"; 抵抗", "r = 4.7k\t＝ 4700", "", "2*r\t＝ 9400", "", ""}),
            "\xEF\xBB\xBF"
            "Question,Answer\r\n"
            "; 抵抗,\r\n"
            "r = 4.7k,4700\r\n"
            ",\r\n"
            "2*r,9400\r\n");
}

TEST(CsvExport, DefaultHeadingsAreJapanese) {
  TWorksheetExport csv(TExportFormat::Csv);
  EXPECT_EQ(csv.Document({}), "\xEF\xBB\xBF式,答\r\n");
}

TEST(CsvExport, EmptyLinesWaitForALineThatIsNotEmpty) {
  TWorksheetExport csv(TExportFormat::Csv);
  EXPECT_EQ(csv.Line(""), "");
  EXPECT_EQ(csv.Line(""), "");
  // The two lines held back come out first as a row each, then the line itself: three records from
  // one call. They are then used up, so the next call returns its own record only.
  EXPECT_EQ(csv.Line("1\t＝ 1"), ",\r\n,\r\n1,1\r\n");
  EXPECT_EQ(csv.Line("2"), "2,\r\n");
}

TEST(HtmlExport, DocumentInTheGivenColours) {
  TWorksheetExport html(
      TExportFormat::Html,
      {.Question = "Question", .Answer = "Answer", .Language = "en", .Title = "sums.txt (~/notes)"},
      {.Paper = "#1e1e1e",
       .Text = "#eeeeee",
       .Comment = "#7fbf7f",
       .Answer = "#a0a0a0",
       .Rule = "#333333",
       .FontFamily = "\"IPAGothic\", monospace"});
  // Cell text is escaped, but the quotes round the font name stay as they are, since a style
  // element does not decode character references. The pre-wrap rule keeps the leading blanks of
  // the last row visible.
  EXPECT_EQ(
      html.Document({"; <合計> & \"税\"", "a = 1<2\t＝ 1", "'x'", "", "  2*a\t＝ 2", ""}),
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>sums.txt (~/notes)</title>\n"
      "<style>\n"
      "body { background: #1e1e1e; color: #eeeeee; font-family: \"IPAGothic\", monospace; }\n"
      "table { border-collapse: collapse; }\n"
      "caption { text-align: left; font-weight: bold; padding: 4px 8px; }\n"
      "th, td { text-align: left; vertical-align: top; padding: 2px 8px; white-space: "
      "pre-wrap; border-bottom: 1px solid #333333; }\n"
      "td.answer { color: #a0a0a0; }\n"
      "td.comment { color: #7fbf7f; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<table>\n"
      "<caption>sums.txt (~/notes)</caption>\n"
      "<thead><tr><th scope=\"col\">Question</th><th scope=\"col\">Answer</th></tr></thead>\n"
      "<tbody>\n"
      "<tr><td class=\"comment\" colspan=\"2\">; &lt;合計&gt; &amp; &quot;税&quot;</td></tr>\n"
      "<tr><td>a = 1&lt;2</td><td class=\"answer\">1</td></tr>\n"
      "<tr><td>&#39;x&#39;</td><td class=\"answer\"></td></tr>\n"
      "<tr><td></td><td class=\"answer\"></td></tr>\n"
      "<tr><td>  2*a</td><td class=\"answer\">2</td></tr>\n"
      "</tbody>\n"
      "</table>\n"
      "</body>\n"
      "</html>\n");
}

TEST(HtmlExport, WithoutATitleNeitherTitleNorCaption) {
  // Only the format is given, so the language, headings, colours and font checked below are the
  // defaults.
  TWorksheetExport html(TExportFormat::Html);
  const std::string page = html.Document({"1\t＝ 1"});
  EXPECT_EQ(page.find("<title>"), std::string::npos);
  EXPECT_EQ(page.find("<caption>"), std::string::npos);
  EXPECT_NE(page.find("<html lang=\"ja\">"), std::string::npos);
  EXPECT_NE(page.find("<th scope=\"col\">式</th><th scope=\"col\">答</th>"), std::string::npos);
  EXPECT_NE(page.find("background: #ffffff; color: #000000; font-family: monospace;"),
            std::string::npos);
}

}  // namespace
}  // namespace tallybook
