// SPDX-License-Identifier: MIT
// The relay of insertions and deletions: recorded from SC_MOD_BEFOREINSERT/BEFOREDELETE, emitted
// when the document's length shows the edit done.
#include "app/editor/modification_relay.h"

#include <Qsci/qsciscintillabase.h>

#include <QTimer>

namespace tallybook {

namespace {

constexpr int kTextEdits =
    QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
constexpr int kPerformed = QsciScintillaBase::SC_PERFORMED_USER |
                           QsciScintillaBase::SC_PERFORMED_UNDO |
                           QsciScintillaBase::SC_PERFORMED_REDO;
// Scintilla passes a notification on when any of its bits is in the mask, so the flags that come
// with an insertion or deletion are left out of the mask too.
constexpr int kEditFlags = kTextEdits | kPerformed | QsciScintillaBase::SC_MULTISTEPUNDOREDO |
                           QsciScintillaBase::SC_LASTSTEPINUNDOREDO |
                           QsciScintillaBase::SC_MULTILINEUNDOREDO |
                           QsciScintillaBase::SC_STARTACTION;

}  // namespace

TModificationRelay::TModificationRelay(QsciScintillaBase* editor)
    : QObject(editor), editor_(editor), late_(new QTimer(this)) {
  setObjectName(QStringLiteral("ModificationRelay"));
  late_->setSingleShot(true);
  late_->setInterval(0);
  connect(late_, &QTimer::timeout, this, &TModificationRelay::Flush);
  editor->SendScintilla(
      QsciScintillaBase::SCI_SETMODEVENTMASK,
      static_cast<unsigned long>(QsciScintillaBase::SC_MODEVENTMASKALL & ~kEditFlags));
  connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int modificationType, const char*, int length, int, int, int, int,
                 int, int) { OnModified(position, modificationType, length); });
  // Notifications that Scintilla sends once an edit is done. The save point ones are not: they
  // come between the change of the text and Scintilla's own bookkeeping of it, such as moving
  // the indicators behind an insertion.
  connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &TModificationRelay::Flush);
  connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, &TModificationRelay::Flush);
}

void TModificationRelay::OnModified(int position, int modificationType, int length) {
  if ((modificationType & kTextEdits) != 0) return;  // the relay's own
  // Whatever else Scintilla reports comes after the waiting edit was made, or before it starts.
  Flush();
  const bool insert = (modificationType & QsciScintillaBase::SC_MOD_BEFOREINSERT) != 0;
  if (!insert && (modificationType & QsciScintillaBase::SC_MOD_BEFOREDELETE) == 0) return;
  const long size = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  TPending pending{insert,
                   position,
                   length,
                   modificationType & kPerformed,
                   insert ? size + length : size - length,
                   editor_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT),
                   std::string()};
  // QScintilla passes no text with the "before" notifications: a deletion's text is read now,
  // an insertion's once it is in.
  if (!insert) pending.Text = TextRange(position, length);
  pending_ = std::move(pending);
  late_->start();
}

std::string TModificationRelay::TextRange(int position, int length) const {
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');  // with room for Scintilla's NUL
  editor_->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(position),
                         static_cast<long>(position) + length, text.data());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void TModificationRelay::Flush() {
  if (!pending_ ||
      editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) != pending_->SizeAfter) {
    return;
  }
  TPending edit = std::move(*pending_);
  pending_.reset();
  if (edit.Insert) edit.Text = TextRange(edit.Position, edit.Length);
  const long linesAdded =
      editor_->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - edit.LinesBefore;
  const int type =
      (edit.Insert ? QsciScintillaBase::SC_MOD_INSERTTEXT : QsciScintillaBase::SC_MOD_DELETETEXT) |
      edit.Performed;
  emit editor_->SCEN_CHANGE();
  emit editor_->SCN_MODIFIED(edit.Position, type, edit.Text.c_str(), edit.Length,
                             static_cast<int>(linesAdded), 0, 0, 0, 0, 0);
}

}  // namespace tallybook
