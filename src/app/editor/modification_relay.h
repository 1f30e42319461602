// SPDX-License-Identifier: MIT
// TModificationRelay: delivers an editor's text insertions and deletions as SCN_MODIFIED itself.
// QScintilla turns every such notification into accessibility events whose character offsets
// it counts from the start of the document, whether or not anything listens; so Scintilla is
// told not to send them, and the relay rebuilds each one from the "before" notification that
// Scintilla still sends and emits it once the edit is made.
#pragma once

#include <QObject>
#include <optional>
#include <string>

class QTimer;
class QsciScintillaBase;

namespace tallybook {

class TModificationRelay : public QObject {
  Q_OBJECT

 public:
  // Must be connected to the editor's SCN_MODIFIED before any other listener but QScintilla's
  // own, which looks at insertions and deletions only.
  explicit TModificationRelay(QsciScintillaBase* editor);

  // Emits the waiting edit's notification, SCEN_CHANGE first as Scintilla does, once the edit
  // is made; cheap when nothing waits. The editor calls it after every message and event, the
  // relay itself on the next notification and from the event loop.
  void Flush();

 private:
  struct TPending {
    bool Insert;
    int Position;
    int Length;
    int Performed;   // SC_PERFORMED_USER, _UNDO or _REDO
    long SizeAfter;  // the document's length once the edit is made
    long LinesBefore;
    std::string Text;
  };

  void OnModified(int position, int modificationType, int length);
  std::string TextRange(int position, int length) const;

  QsciScintillaBase* editor_;
  std::optional<TPending> pending_;
  QTimer* late_;  // the event loop's flush of an edit made through QScintilla's own API
};

}  // namespace tallybook
