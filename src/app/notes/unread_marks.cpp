// SPDX-License-Identifier: MIT
// Unread text as a squiggle indicator over the line's bytes.
#include "app/notes/unread_marks.h"

#include <QApplication>
#include <algorithm>

#include "app/editor/theme.h"
#include "app/editor/worksheet_editor.h"

namespace tallybook {

TUnreadMarks::TUnreadMarks(TWorksheetEditor* editor)
    : QObject(editor),
      editor_(editor),
      indicator_(editor->indicatorDefine(QsciScintilla::SquiggleIndicator)) {
  setObjectName(QStringLiteral("UnreadMarks"));
  // Drawn under the text, so the squiggle never hides a descender.
  editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator_, 1L);
  FollowPalette(editor, [this] {
    editor_->setIndicatorForegroundColor(ThemeColors(QApplication::palette()).Unread, indicator_);
  });
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int, int, int, int, int,
                 int) { OnModified(position, modificationType); });
}

void TUnreadMarks::ClearLine(int line) {
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  if (start < 0 || end <= start) return;
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator_);
  editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, end - start);
}

void TUnreadMarks::Mark(int line, const TLineFacts& facts) {
  if (line < 0 || line >= editor_->LineCount()) return;
  ClearLine(line);
  Fill(line, facts);
}

void TUnreadMarks::Fill(int line, const TLineFacts& facts) {
  // A line read whole, as most are, has no Rest: its text is not even looked at.
  if (!facts.Calculated || facts.Rest.empty()) return;
  const TByteRun run = UnreadRun(editor_->LineText(line), facts.Rest);
  if (run.Length <= 0) return;
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator_);
  editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start + run.Start,
                         static_cast<long>(run.Length));
}

void TUnreadMarks::MarkAll(const std::vector<TLineFacts>& facts) {
  const int lines = std::min(static_cast<int>(facts.size()), editor_->LineCount());
  if (lines <= 0) return;
  // The earlier marks of all those lines go at once.
  const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(lines - 1));
  editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator_);
  editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, end);
  for (int line = 0; line < lines; ++line) Fill(line, facts[static_cast<std::size_t>(line)]);
}

std::vector<TByteRun> TUnreadMarks::Runs(int line) const {
  std::vector<TByteRun> runs;
  const long start = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  for (long at = start; at < end;) {
    long runEnd = editor_->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator_, at);
    if (runEnd <= at || runEnd > end) runEnd = end;
    if (IsUnreadAt(static_cast<int>(at))) {
      runs.push_back({static_cast<int>(at - start), static_cast<int>(runEnd - at)});
    }
    at = runEnd;
  }
  return runs;
}

bool TUnreadMarks::IsUnreadAt(int position) const {
  return position >= 0 && editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                                 indicator_, static_cast<long>(position)) != 0;
}

// The user's edit of a line leaves its mark behind: the text it was about may be gone.
void TUnreadMarks::OnModified(int position, int modificationType) {
  if ((modificationType &
       (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) == 0 ||
      editor_->InProgrammaticEdit()) {
    return;
  }
  ClearLine(static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(position))));
}

}  // namespace tallybook
