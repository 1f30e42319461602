// SPDX-License-Identifier: MIT
// Typed text is marked with a Scintilla indicator that every insertion sets or clears afresh.
#include "app/editor/typed_text.h"

#include <algorithm>

#include "app/editor/worksheet_editor.h"

namespace tallybook {

namespace {

// Keeps a hidden mark on the bytes the user typed, so that an answer line can later be split into
// the program's part and the user's. Every text change arrives in OnModified: just before a
// deletion it saves the text and its marks, and after an insertion it works out which parts count
// as typed and has Mark write them. TypedRuns and LinesWithTypedText read the marks back from
// Scintilla, which moves them along with the text. SplitTypedAnswer takes such runs together with
// the bytes of the same line.
constexpr int kTypedIndicator = 20;  // beyond the lexer's styles and QScintilla's own indicators
// 1,048,576 bytes. The limit counts the remembered text, not the runs stored beside it.
constexpr std::size_t kDeletedBytesKept = 1 << 20;
// Five bytes in UTF-8 (1 + 3 + 1). Positions and runs here are bytes, so the answer begins five
// past the marker's start.
constexpr std::string_view kMarker = "\t\xEF\xBC\x9D ";  // tab, "＝", blank
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// blankAt gives the byte width of the blank at an index, 0 for none, so a three-byte space is
// taken whole or not at all. Text of nothing but blanks comes back empty.
std::string TrimBlanks(std::string text) {
  auto blankAt = [&text](std::size_t i) -> std::size_t {
    if (text[i] == ' ' || text[i] == '\t') return 1;
    if (text.compare(i, kIdeographicSpace.size(), kIdeographicSpace) == 0) return 3;
    return 0;
  };
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t n = blankAt(from);
    if (n == 0) break;
    from += n;
  }
  std::size_t to = text.size();
  // Going backwards, the wide space is compared as a whole and only while three bytes remain, so
  // that the front and back trims cannot overlap.
  while (to > from) {
    if (text[to - 1] == ' ' || text[to - 1] == '\t') {
      --to;
    } else if (to - from >= 3 && text.compare(to - 3, 3, kIdeographicSpace) == 0) {
      to -= 3;
    } else {
      break;
    }
  }
  return text.substr(from, to - from);
}

// What the user brings in is typed, except answers that come whole with it, marker to line end:
// lines pasted from another worksheet keep their answers as the program's.
std::vector<TByteRun> TypedPartsOfInsertion(std::string_view inserted) {
  // For "1+2", marker, "3", line feed, "4" the marker is at byte 3 and the line feed at 9, so the
  // runs are {0, 3} and {9, 2}; bytes 3 to 8 stay the program's.
  std::vector<TByteRun> runs;
  std::size_t from = 0;
  while (from < inserted.size()) {
    const std::size_t marker = inserted.find(kMarker, from);
    const std::size_t stop = marker == std::string_view::npos ? inserted.size() : marker;
    if (stop > from) runs.push_back({static_cast<int>(from), static_cast<int>(stop - from)});
    if (marker == std::string_view::npos) break;
    // Resumes at the line break itself, not behind it, so the break belongs to the next typed run.
    from = inserted.find_first_of("\r\n", marker);
    if (from == std::string_view::npos) break;
  }
  return runs;
}

// Text that undo or redo brings back without a remembered origin: as pasted, except that when it
// lands behind its line's marker, its first line belongs to that answer and is the program's. The
// program rewrites an answer from its first changed byte, so undo often restores a bare piece.
std::vector<TByteRun> TypedPartsOfRestored(std::string_view inserted, bool behindMarker) {
  if (!behindMarker) return TypedPartsOfInsertion(inserted);
  const std::size_t lineEnd = inserted.find_first_of("\r\n");
  if (lineEnd == std::string_view::npos) return {};
  std::vector<TByteRun> runs = TypedPartsOfInsertion(inserted.substr(lineEnd));
  // The runs were counted from the line break on; shifting them makes them relative to the whole
  // insertion again. Restoring "7", line feed, "2+2" behind a marker gives {0, 4}, then {1, 4}.
  for (TByteRun& run : runs) run.Start += static_cast<int>(lineEnd);
  return runs;
}

}  // namespace

// typed must be in order and relative to the start of line. With "1+2", marker, "3 x" and the runs
// {0, 3} and {9, 2}, the answer starts at byte 8: the first run shrinks to nothing, the second
// gives " x", and the result is the line up to "3" with "x" as Typed.
TAnswerSplit SplitTypedAnswer(const std::string& line, const std::vector<TByteRun>& typed) {
  const std::size_t marker = line.find(kMarker);
  if (marker == std::string::npos) return {line, std::string()};
  const int answer = static_cast<int>(marker + kMarker.size());
  TAnswerSplit split{line.substr(0, answer), std::string()};
  int at = answer;
  for (const TByteRun& run : typed) {
    // Clamping to at cuts off what lies before the answer or was already taken, and clamping to
    // the size keeps a run that reaches too far inside the line.
    const int start = std::clamp(run.Start, at, static_cast<int>(line.size()));
    const int end = std::clamp(run.Start + run.Length, start, static_cast<int>(line.size()));
    split.Line.append(line, at, start - at);
    split.Typed.append(line, start, end - start);
    at = end;
  }
  split.Line.append(line, at);
  split.Typed = TrimBlanks(std::move(split.Typed));
  // Typed blanks alone do not count as typed text, so the line goes back unchanged with its blanks
  // still in it.
  if (split.Typed.empty()) split.Line = line;
  return split;
}

// OnModified asks this after an insertion at position; the bytes before position are not touched
// by it, so the answer holds for the line as it was.
bool TTypedText::MarkerBefore(int position) const {
  const long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  if (position - start < static_cast<long>(kMarker.size())) return false;
  // One byte more than the text, since SCI_GETTEXTRANGE also writes a closing NUL; the resize
  // below drops it.
  std::string before(static_cast<std::size_t>(position - start) + 1, '\0');
  editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, position, before.data());
  before.resize(static_cast<std::size_t>(position - start));
  return before.find(kMarker) != std::string::npos;
}

TTypedText::TTypedText(TWorksheetEditor* editor) : QObject(editor), editor_(editor) {
  setObjectName(QStringLiteral("TypedText"));
  // A hidden indicator draws nothing; it serves purely as storage that follows the text through
  // edits.
  editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kTypedIndicator,
                        QsciScintillaBase::INDIC_HIDDEN);
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char* text, int length, int, int, int,
                 int, int, int) { OnModified(position, modificationType, text, length); });
}

// Steps from one change of the indicator to the next and cuts the runs to the range. With marks on
// 95 to 103 and 106 to 120, TypedIn(100, 10) gives {0, 3} and {6, 4}.
std::vector<TByteRun> TTypedText::TypedIn(int position, int length) const {
  std::vector<TByteRun> runs;
  const int end = position + length;
  int at = position;
  while (at < end) {
    const int value = static_cast<int>(editor_->SendScintilla(
        QsciScintillaBase::SCI_INDICATORVALUEAT, kTypedIndicator, static_cast<long>(at)));
    int runEnd = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_INDICATOREND,
                                                         kTypedIndicator, static_cast<long>(at)));
    // An end that does not lie ahead of at would stall the loop, so it counts as the end of the
    // range.
    if (runEnd <= at || runEnd > end) runEnd = end;
    if (value != 0) runs.push_back({at - position, runEnd - at});
    at = runEnd;
  }
  return runs;
}

std::vector<TByteRun> TTypedText::TypedRuns(int line) const {
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  // The line's end lies before its break, so a typed line break is in no run of TypedRuns.
  const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  if (start < 0 || end < start) return {};
  return TypedIn(static_cast<int>(start), static_cast<int>(end - start));
}

std::vector<int> TTypedText::LinesWithTypedText() const {
  std::vector<int> lines;
  const long length = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  for (long at = 0; at < length;) {
    const long value =
        editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, kTypedIndicator, at);
    long runEnd = editor_->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, kTypedIndicator, at);
    if (runEnd <= at || runEnd > length) runEnd = length;
    if (value != 0) {
      const int first = static_cast<int>(editor_->SendScintilla(
          QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at)));
      // runEnd is one past the run; asking for the byte before it keeps a run that ends in a line
      // break from claiming the next line.
      const int last = static_cast<int>(editor_->SendScintilla(
          QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(runEnd - 1)));
      for (int line = lines.empty() ? first : std::max(first, lines.back() + 1); line <= last;
           ++line) {
        lines.push_back(line);
      }
    }
    at = runEnd;
  }
  return lines;
}

void TTypedText::Mark(int position, int length, const std::vector<TByteRun>& typed) {
  // The clear and fill messages act on the current indicator, so it has to be chosen first. They
  // raise SCN_MODIFIED themselves, but with neither of the flags OnModified acts on.
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kTypedIndicator);
  editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, position, length);
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, 1);
  for (const TByteRun& run : typed) {
    editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, position + run.Start,
                           run.Length);
  }
}

// Each insertion takes its marks afresh, since Scintilla stretches a neighbouring indicator over
// inserted text: the user's text is typed, the program's is not, and undo or redo restores the
// marks the text had when it was deleted.
void TTypedText::OnModified(int position, int modificationType, const char* text, int length) {
  // The marks vanish with the text, so they must be read before the deletion. Undoing an insertion
  // deletes too, which is how a later redo finds its entry.
  if ((modificationType & QsciScintillaBase::SC_MOD_BEFOREDELETE) != 0 && length > 0) {
    // Only text with typed parts is remembered; the rest comes back as pasted text would.
    std::vector<TByteRun> typed = TypedIn(position, length);
    if (typed.empty()) return;
    std::string bytes(static_cast<std::size_t>(length) + 1, '\0');  // with Scintilla's NUL
    editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, position, position + length,
                           bytes.data());
    bytes.resize(static_cast<std::size_t>(length));
    deletedBytes_ += bytes.size();
    deleted_.emplace_back(std::move(bytes), std::move(typed));
    // Drops the oldest entries first but spares the newest, even one larger than the limit, so the
    // latest deletion keeps its marks.
    while (deletedBytes_ > kDeletedBytesKept && deleted_.size() > 1) {
      deletedBytes_ -= deleted_.front().first.size();
      deleted_.pop_front();
    }
    return;
  }
  if ((modificationType & QsciScintillaBase::SC_MOD_INSERTTEXT) == 0 || length <= 0) return;
  const bool restored = (modificationType & (QsciScintillaBase::SC_PERFORMED_UNDO |
                                             QsciScintillaBase::SC_PERFORMED_REDO)) != 0;
  if (restored) {
    const std::string_view inserted(text, static_cast<std::size_t>(length));
    // Searches from the newest entry and needs the same bytes throughout. The entry stays, so that
    // repeated undo and redo can find it again.
    const auto earlier = std::find_if(deleted_.rbegin(), deleted_.rend(),
                                      [&](const auto& entry) { return entry.first == inserted; });
    Mark(position, length,
         earlier != deleted_.rend() ? earlier->second
                                    : TypedPartsOfRestored(inserted, MarkerBefore(position)));
  } else if (editor_->InProgrammaticEdit()) {
    // An empty list still has work to do: it clears what Scintilla stretched over the new text
    // from a typed neighbour.
    Mark(position, length, {});
  } else {
    Mark(position, length,
         TypedPartsOfInsertion(std::string_view(text, static_cast<std::size_t>(length))));
  }
}

}  // namespace tallybook
