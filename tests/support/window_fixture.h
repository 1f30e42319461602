// SPDX-License-Identifier: MIT
// One way to build the notebook window on a temporary folder, with its parts reached by type
// instead of by object name. Used by the window tests and the window benchmark.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/editor/typed_text.h"
#include "app/editor/worksheet_editor.h"
#include "app/notes/line_notes.h"
#include "app/window/main_form.h"
#include "app/window/panes.h"

namespace tallybook {

class TWindowFixture {
 public:
  // The worksheet, the predefinitions and the recovery folder under the temporary folder, by
  // the names given.
  explicit TWindowFixture(QString text = QStringLiteral("tallybook.txt"),
                          QString definitions = QStringLiteral("tallybook.def"))
      : text_(std::move(text)), definitions_(std::move(definitions)) {}

  bool Valid() const { return dir_.isValid(); }
  QString Folder() const { return dir_.path(); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  TFileLocations Locations() const {
    return {Path(text_), Path(definitions_), Path(QStringLiteral("recovery"))};
  }

  TMainForm& Open(TWorksheetAccess access = TWorksheetAccess::Owner) {
    form_.reset();
    form_ = std::make_unique<TMainForm>(Locations(), access);
    return *form_;
  }
  void Close() { form_.reset(); }
  bool IsOpen() const { return form_ != nullptr; }
  TMainForm& Form() { return *form_; }
  std::unique_ptr<TMainForm>& Owned() { return form_; }

  TWorksheetEditor& Editor() { return *form_->Parts().Editor; }
  QLineEdit& SearchBox() { return *form_->Parts().SearchBox; }
  QSplitter& Splitter() { return *form_->Parts().Splitter; }
  QTabWidget& Tabs() { return *form_->Parts().Panes->Tabs(); }
  QPlainTextEdit& Pane(TPaneFill fill) { return *form_->Parts().Panes->Pane(fill); }
  // A pane as the user sees it: its tab opened first.
  QString PaneText(TPaneFill fill) {
    ShowPane(fill);
    return Pane(fill).toPlainText();
  }
  void ShowPane(TPaneFill fill) { Tabs().setCurrentWidget(Pane(fill).parentWidget()); }
  QLabel& StatusText() { return *form_->Parts().StatusText; }
  QLabel& PreviewText() { return *form_->Parts().PreviewText; }
  QLabel& WaitingText() { return *form_->Parts().WaitingText; }
  QMenu& HelpMenu() { return *form_->Parts().HelpMenu; }
  QAction& VersionAction() { return *form_->Parts().VersionAction; }
  QTimer* Autosave() { return form_->Parts().AutosaveTimer; }
  TLineNotes& Notes() { return *form_->Parts().Notes; }
  TTypedText& TypedText() { return *form_->Parts().TypedText; }

 private:
  QTemporaryDir dir_;
  QString text_;
  QString definitions_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace tallybook
