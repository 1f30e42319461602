// SPDX-License-Identifier: MIT
// Takes the README's screenshots from a real X server (run it under xvfb-run): the main window
// with a small worksheet and the information window, in the light or a dark palette, and the
// whole screen, which at QT_SCALE_FACTOR=2 shows the window kept inside it.
//   tallybook_screenshots OUT_PREFIX light|dark
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include "app/editor/worksheet_editor.h"
#include "app/window/info_form.h"
#include "app/window/main_form.h"
#include "support/window_fixture.h"

namespace {

// Drives the real main window through one scripted session and saves what the screen shows as
// three PNG files. The worksheet and definitions are written first, then the window is opened,
// answered by a synthetic key press and, if asked, recoloured. Pictures are read off the screen,
// not rendered from widgets, so each capture must follow a Settle, whose nested event loop gives
// shown windows time to paint.
void Settle(int milliseconds) {
  QTimer::singleShot(milliseconds, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// Starts from the current style's palette, so the style has to be set before this is called. The
// Disabled group keeps the style's own colours.
QPalette DarkPalette() {
  QPalette palette = QApplication::style()->standardPalette();
  const QColor window(0x35, 0x35, 0x35), base(0x26, 0x26, 0x26), text(0xe8, 0xe8, 0xe8);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Base, base);
    palette.setColor(group, QPalette::AlternateBase, window);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Button, window);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
    palette.setColor(group, QPalette::ToolTipBase, base);
    palette.setColor(group, QPalette::ToolTipText, text);
  }
  return palette;
}

// Copies the screen area under the window's frame, so whatever covers the window there lands in
// the picture. False means the file was not written.
bool Save(QWidget& window, const QString& path) {
  const QRect frame = window.frameGeometry();
  return window.screen()
      ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
      .save(path);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Exit codes: 2 for a wrong argument count, 1 when a file or picture can't be written. A second
  // argument other than "dark" gives the light palette.
  if (argc != 3) return 2;
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  const bool dark = qstrcmp(argv[2], "dark") == 0;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setWindowIcon(tallybook::ApplicationIcon());

  tallybook::TWindowFixture window;
  // Set before Open, so that a lookup of the variable while the form is built already finds the
  // fixture's path.
  qputenv("XDG_CONFIG_HOME", window.Path("config").toUtf8());
  QFile sheet(window.Path("tallybook.txt"));
  if (!sheet.open(QIODevice::WriteOnly)) return 1;
  sheet.write(
      "; a small worksheet\r\nr = 4.7k\r\n2r\r\n*2\r\nf(x, y) = x*y + 1\r\nf(2, 3)\r\n"
      "7\\2\r\n5m[m] + 2.5e-3\r\nsqrt(2\r\ne*1E-5\r\n");
  sheet.close();
  QFile definitions(window.Path("tallybook.def"));
  if (!definitions.open(QIODevice::WriteOnly)) return 1;
  definitions.write("e = 2.718281828459\r\n");
  definitions.close();

  tallybook::TMainForm& form = window.Open();
  form.show();
  form.activateWindow();
  auto* editor = &window.Editor();
  editor->setFocus();
  QKeyEvent altEnter(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
  // sendEvent returns only after the editor has handled the key, so the caret is placed
  // afterwards.
  QCoreApplication::sendEvent(editor, &altEnter);
  editor->SetCaret(2, 2);
  // Switched while the window runs, as a desktop does when its colour scheme changes.
  if (dark) QApplication::setPalette(DarkPalette());
  Settle(600);
  bool saved = Save(form, prefix + QStringLiteral("main.png"));
  // The grab stands left of && so that this picture is still taken when the one before failed.
  saved = form.screen()->grabWindow(0).save(prefix + QStringLiteral("screen.png")) && saved;

  tallybook::TInfoForm info(&form);
  info.show();
  Settle(600);
  saved = Save(info, prefix + QStringLiteral("info.png")) && saved;
  return saved ? 0 : 1;
}
