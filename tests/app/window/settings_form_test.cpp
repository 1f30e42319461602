// SPDX-License-Identifier: MIT
// The settings dialog and the view menu's switches through the real window: each change is
// applied at once and kept in the settings file, a new window starts with it, and one button
// brings the defaults back.
#include "app/window/settings_form.h"

#include <Qsci/qscilexer.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/editor/worksheet_editor.h"
#include "app/notes/line_notes.h"
#include "app/notes/stale_marks.h"
#include "app/notes/unread_marks.h"
#include "app/session/error_report.h"
#include "app/session/preferences.h"
#include "app/session/window_settings.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

using tallybook::TMainForm;
using tallybook::TSettingsForm;

// Changes settings through the dialog's fields and the view menu's actions, then checks them in
// the running window, in the settings file and in a window opened afterwards. One fixture owns the
// window, and opening it again stands for a restart. Before each test the fixture's folder is
// emptied and XDG_CONFIG_HOME set, and only then does the test open its window. Widgets are found
// by object name, so those names are part of what is tested.
class TSettingsFormTest : public QObject {
  Q_OBJECT

 private:
  tallybook::TWindowFixture window_;
  // An alias of the fixture's owning pointer: a reset here destroys the window, and after a second
  // Open() it leads to the new one. It binds to window_, so it has to be declared after it.
  std::unique_ptr<TMainForm>& form_ = window_.Owned();

  TMainForm& Open() { return window_.Open(); }
  tallybook::TWorksheetEditor& Editor() { return window_.Editor(); }
  tallybook::TLineNotes& Notes() { return window_.Notes(); }
  // The dialog is shown before it is looked up, so a test can start with any field without opening
  // the dialog itself.
  TSettingsForm& Settings() {
    form_->ShowSettings();
    return *form_->findChild<TSettingsForm*>("settingsForm");
  }
  template <class TWidget>
  TWidget& Field(const char* name) {
    // Both the name and the widget type must match: findChild gives null otherwise, and the result
    // is dereferenced.
    return *Settings().findChild<TWidget*>(name);
  }
  static QVariant Stored(const char* key) {
    // A key that is not in the file gives an invalid QVariant, which the reset test uses to tell a
    // removed key from a stored default.
    return QSettings(tallybook::TWindowSettings::FileName(), QSettings::IniFormat).value(key);
  }
  bool MarksShown() {
    const long style =
        Editor().SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE,
                               static_cast<unsigned long>(Notes().Unread().Indicator()));
    // The mask holds one bit for each marker number: marker 3 would be bit 8.
    const bool bar = (Editor().marginMarkerMask(0) & (1 << Notes().Stale().Marker())) != 0;
    // Unread marks are a text indicator and stale marks a margin marker, but one switch governs
    // both. A disagreement is logged, and the margin's state is the one returned.
    if ((style != QsciScintillaBase::INDIC_HIDDEN) != bar) qWarning("marks half shown");
    return bar;
  }

 private slots:
  void init() {
    QVERIFY(window_.Valid());
    // What the test before wrote must not become this test's starting state.
    QDir(window_.Folder()).removeRecursively();
    QVERIFY(QDir().mkpath(window_.Folder()));
    qputenv("XDG_CONFIG_HOME", window_.Path("config").toUtf8());
    // Any error the window reports fails the running test. QFAIL returns from the lambda only, so
    // the code that reported the error still runs on.
    tallybook::SetErrorReportHook([](const QString& message) { QFAIL(qPrintable(message)); });
  }
  void cleanup() {
    // The window goes first, so that an error reported while it closes still reaches the failing
    // hook.
    form_.reset();
    tallybook::SetErrorReportHook({});
  }

  void viewMenuSwitchesApplyAndAreKept() {
    Open();
    // The triggers below toggle, so they switch off only what is on at the start.
    QVERIFY(Notes().PreviewOn() && Notes().CompletionOn() && MarksShown());
    form_->findChild<QAction*>("previewAction")->trigger();
    form_->findChild<QAction*>("completionAction")->trigger();
    form_->findChild<QAction*>("notesAction")->trigger();
    QVERIFY(!Notes().PreviewOn());
    QCOMPARE(Editor().autoCompletionSource(), QsciScintilla::AcsNone);
    QVERIFY(!MarksShown());
    QVERIFY(!form_->findChild<QAction*>("notesAction")->isChecked());
    QCOMPARE(Stored("Preferences/Preview").toInt(), 0);
    QCOMPARE(Stored("Preferences/Completion").toInt(), 0);
    QCOMPARE(Stored("Preferences/Notes").toInt(), 0);

    Open();  // a new window starts as the last one was left
    QVERIFY(!Notes().PreviewOn() && !Notes().CompletionOn() && !MarksShown());
    // The new window started with the notes off, so one trigger turns them on again.
    form_->findChild<QAction*>("notesAction")->trigger();
    QVERIFY(MarksShown());
    QCOMPARE(Stored("Preferences/Notes").toInt(), 1);
  }

  void dialogChangesApplyAtOnce() {
    Open();
    // This timer belongs to the first window; after the second Open() it has to be fetched anew.
    auto* autosave = window_.Autosave();
    QCOMPARE(autosave->interval(), 2000);
    // The field counts seconds and the timer milliseconds: 5.5 becomes 5500.
    Field<QDoubleSpinBox>("autosaveDelay").setValue(5.5);
    QCOMPARE(autosave->interval(), 5500);
    QCOMPARE(Stored("Preferences/AutosaveDelayMs").toInt(), 5500);

    Field<QCheckBox>("preview").setChecked(false);
    QVERIFY(!Notes().PreviewOn());
    Field<QCheckBox>("calculateAtStart").setChecked(false);
    QCOMPARE(Stored("Preferences/CalculateAtStart").toInt(), 0);

    Field<QDoubleSpinBox>("fontSize").setValue(15);
    // One size field sets both the editor's font and the window's own.
    QCOMPARE(Editor().lexer()->defaultFont().pointSizeF(), 15.0);
    QCOMPARE(form_->font().pointSizeF(), 15.0);
    Open();
    QCOMPARE(Editor().lexer()->defaultFont().pointSizeF(), 15.0);
    QCOMPARE(window_.Autosave()->interval(), 5500);
  }

  void newWorksheetsTakeTheChosenForm_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineBreak");
    QTest::addColumn<QByteArray>("bytes");
    // Index 0 is Shift-JIS and CR LF, index 1 is UTF-8 and LF. The same "税" takes two bytes in the
    // first encoding and three in the second.
    QTest::newRow("defaults") << 0 << 0 << QByteArray("\x90\xC5\r\nx");
    QTest::newRow("UTF-8 LF") << 1 << 1 << QByteArray("\xE7\xA8\x8E\nx");
    QTest::newRow("Shift-JIS LF") << 0 << 1 << QByteArray("\x90\xC5\nx");
  }
  void newWorksheetsTakeTheChosenForm() {
    QFETCH(int, encoding);
    QFETCH(int, lineBreak);
    QFETCH(QByteArray, bytes);
    Open();
    Field<QComboBox>("newEncoding").setCurrentIndex(encoding);
    Field<QComboBox>("newLineBreak").setCurrentIndex(lineBreak);
    Editor().SetLines({"税", "x"});
    QVERIFY(form_->SaveWorksheet());
    QFile file(window_.Path("tallybook.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // A worksheet that has its file keeps the form it was written in.
    Field<QComboBox>("newEncoding").setCurrentIndex(1 - encoding);
    // The encoding field now holds the other choice, yet the bytes expected below are still in the
    // first encoding.
    Editor().SetLines({"税", "y"});
    QVERIFY(form_->SaveWorksheet());
    file.close();  // the save put a new file in its place
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the last byte differs, as no break follows the last line: the defaults row keeps 4 of
    // its 5 bytes and gets "y" for "x".
    QCOMPARE(file.readAll(), bytes.left(bytes.size() - 1) + "y");
  }

  void resetBringsTheDefaultsBack() {
    Open();
    // Taken before the size is changed, so the test needs no fixed default size.
    const QFont original = Editor().lexer()->defaultFont();
    Field<QDoubleSpinBox>("autosaveDelay").setValue(9);
    Field<QCheckBox>("notes").setChecked(false);
    Field<QComboBox>("newLineBreak").setCurrentIndex(1);
    Field<QDoubleSpinBox>("fontSize").setValue(20);
    // Shows that the changes took hold; otherwise the checks after the reset would prove nothing.
    QVERIFY(!MarksShown());
    Field<QPushButton>("resetButton").click();
    QCOMPARE(window_.Autosave()->interval(), 2000);
    QVERIFY(MarksShown());
    QCOMPARE(Editor().lexer()->defaultFont().pointSizeF(), original.pointSizeF());
    QCOMPARE(Field<QDoubleSpinBox>("autosaveDelay").value(), 2.0);
    QVERIFY(Field<QCheckBox>("notes").isChecked());
    QCOMPARE(Field<QComboBox>("newLineBreak").currentIndex(), 0);
    // The reset removes the keys and does not write the default values in their place.
    QVERIFY(!Stored("Preferences/AutosaveDelayMs").isValid());
    QVERIFY(!Stored("Preferences/Font").isValid());
  }

  void everyFieldIsNamed() {
    Open();
    for (QWidget* field : Settings().findChildren<QWidget*>()) {
      // Unnamed widgets and those with Qt's own "qt_" names are inner parts of other widgets, such
      // as a spin box's line edit.
      if (field->objectName().isEmpty() || field->objectName().startsWith("qt_")) continue;
      QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->objectName()));
    }
  }
};

QTEST_MAIN(TSettingsFormTest)
#include "settings_form_test.moc"
