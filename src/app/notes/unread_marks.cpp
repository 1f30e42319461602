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
      FEditor(editor),
      FIndicator(editor->indicatorDefine(QsciScintilla::SquiggleIndicator)) {
  setObjectName(QStringLiteral("UnreadMarks"));
  // Drawn under the text, so the squiggle never hides a descender.
  editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, FIndicator, 1L);
  FollowPalette(editor, [this] {
    FEditor->setIndicatorForegroundColor(ThemeColors(QApplication::palette()).Unread, FIndicator);
  });
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int, int, int, int, int, int,
                 int) { OnModified(position, modificationType); });
}

void TUnreadMarks::ClearLine(int line) {
  const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  if (start < 0 || end <= start) return;
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, FIndicator);
  FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, end - start);
}

void TUnreadMarks::Mark(int line, const TLineFacts& facts) {
  if (line < 0 || line >= FEditor->LineCount()) return;
  ClearLine(line);
  Fill(line, facts);
}

void TUnreadMarks::Fill(int line, const TLineFacts& facts) {
  // A line read whole, as most are, has no Rest: its text is not even looked at.
  if (!facts.Calculated || facts.Rest.empty()) return;
  const TByteRun run = UnreadRun(FEditor->LineText(line), facts.Rest);
  if (run.Length <= 0) return;
  const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, FIndicator);
  FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start + run.Start,
                         static_cast<long>(run.Length));
}

void TUnreadMarks::MarkAll(const std::vector<TLineFacts>& facts) {
  const int lines = std::min(static_cast<int>(facts.size()), FEditor->LineCount());
  if (lines <= 0) return;
  // The earlier marks of all those lines go at once.
  const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(lines - 1));
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, FIndicator);
  FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, end);
  for (int line = 0; line < lines; ++line) Fill(line, facts[static_cast<std::size_t>(line)]);
}

std::vector<TByteRun> TUnreadMarks::Runs(int line) const {
  std::vector<TByteRun> runs;
  const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(line));
  const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(line));
  for (long at = start; at < end;) {
    long runEnd = FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, FIndicator, at);
    if (runEnd <= at || runEnd > end) runEnd = end;
    if (IsUnreadAt(static_cast<int>(at))) {
      runs.push_back({static_cast<int>(at - start), static_cast<int>(runEnd - at)});
    }
    at = runEnd;
  }
  return runs;
}

bool TUnreadMarks::IsUnreadAt(int position) const {
  return position >= 0 && FEditor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                                 FIndicator, static_cast<long>(position)) != 0;
}

// The user's edit of a line leaves its mark behind: the text it was about may be gone.
void TUnreadMarks::OnModified(int position, int modificationType) {
  if ((modificationType &
       (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) == 0 ||
      FEditor->InProgrammaticEdit()) {
    return;
  }
  ClearLine(static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(position))));
}

}  // namespace tallybook
