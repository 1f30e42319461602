// SPDX-License-Identifier: MIT
// The notebook's main routine: the application, the main window, the message loop.
#include <signal.h>

#include <QApplication>
#include <QSessionManager>

#include "app/exit_signal_watcher.h"
#include "app/file_locations.h"
#include "app/info_form.h"
#include "app/main_form.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // One id names the desktop entry, the icon and the window's class (on X11 the class is the
  // application's name).
  QApplication::setApplicationName(QStringLiteral(TALLYBOOK_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(TALLYBOOK_APP_ID));
  QApplication::setWindowIcon(tallybook::ApplicationIcon());
  tallybook::ApplyLocaleDecimalSeparator();

  tallybook::TExitSignalWatcher exitSignals({SIGTERM, SIGHUP, SIGINT});
  tallybook::TMainForm form(tallybook::DefaultFileLocations());
  // Whichever way the run ends, the worksheet is saved once: a signal closes the window
  // normally, the session's end and the loop's end save before the window goes.
  QObject::connect(&exitSignals, &tallybook::TExitSignalWatcher::Received, &form, [&form] {
    form.close();
    QCoreApplication::quit();
  });
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.SaveAtExit(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &form,
                   [&form] { form.SaveAtExit(); });
  form.show();
  return QApplication::exec();
}
