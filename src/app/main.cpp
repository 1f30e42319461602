// SPDX-License-Identifier: MIT
// The notebook's main routine: the application, the main window, the message loop.
#include <signal.h>

#include <QApplication>
#include <QSessionManager>

#include "app/exit_signal_watcher.h"
#include "app/file_locations.h"
#include "app/info_form.h"
#include "app/main_form.h"
#include "app/translations.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // One id names the desktop entry, the icon and the window's class (on X11 the class is the
  // application's name).
  QApplication::setApplicationName(QStringLiteral(TALLYBOOK_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(TALLYBOOK_APP_ID));
  QApplication::setWindowIcon(tallybook::ApplicationIcon());
  tallybook::InstallTranslations(application);
  tallybook::ApplyLocaleDecimalSeparator();

  // A signal ends the run however far it got, even inside a message box shown at start-up or
  // at exit: open windows close, the loop stops or never starts, and the window's destruction
  // saves the worksheet.
  bool exitRequested = false;
  tallybook::TExitSignalWatcher exitSignals({SIGTERM, SIGHUP, SIGINT});
  QObject::connect(&exitSignals, &tallybook::TExitSignalWatcher::Received, &application,
                   [&exitRequested] {
                     exitRequested = true;
                     QApplication::closeAllWindows();
                     QCoreApplication::quit();
                   });
  tallybook::TMainForm form(tallybook::DefaultFileLocations());
  // Whichever way the run ends, the worksheet is saved once: the session's end and the loop's
  // end save before the window goes.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.SaveAtExit(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &form,
                   [&form] { form.SaveAtExit(); });
  if (exitRequested) return 0;
  form.show();
  return QApplication::exec();
}
