// SPDX-License-Identifier: MIT
// The notebook's main routine: the application, the worksheet's owner, the main window, the
// message loop.
#include <signal.h>

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <cstring>

#include "app/exit_signal_watcher.h"
#include "app/file_locations.h"
#include "app/info_form.h"
#include "app/main_form.h"
#include "app/translations.h"
#include "app/worksheet_owner.h"

namespace {

void PrintHelp(const tallybook::TFileLocations& locations) {
  std::printf(
      "Usage: tallybook [--help]\n"
      "A calculation notebook: Enter calculates the caret's line and writes its answer.\n"
      "\n"
      "Worksheet:       %s\n"
      "Predefinitions:  %s\n"
      "Recovery copies: %s\n"
      "\n"
      "The worksheet and the predefinitions lie beside the program only in a portable copy:\n"
      "when its folder already holds tallybook.txt or tallybook.def and is writable. Otherwise\n"
      "they live in the per-user data folder, so a build folder or /usr/bin never gets one.\n"
      "The worksheet is saved two seconds after the last edit, on Ctrl+S and at every exit.\n"
      "A second start on the same worksheet brings the running window to the front.\n",
      qPrintable(locations.TextFileName), qPrintable(locations.DefFileName),
      qPrintable(locations.RecoveryFolder));
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp(tallybook::DefaultFileLocations());
      return 0;
    }
  }
  QApplication application(argc, argv);
  // One id names the desktop entry, the icon and the window's class (on X11 the class is the
  // application's name).
  QApplication::setApplicationName(QStringLiteral(TALLYBOOK_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(TALLYBOOK_APP_ID));
  QApplication::setWindowIcon(tallybook::ApplicationIcon());
  tallybook::InstallTranslations(application);
  tallybook::ApplyLocaleDecimalSeparator();

  // One window owns a worksheet: a second start raises the owner's window and ends.
  const tallybook::TFileLocations locations = tallybook::DefaultFileLocations();
  tallybook::TWorksheetOwner owner(locations.TextFileName);
  const tallybook::TWorksheetOwner::TClaim claim = owner.Claim();
  if (claim == tallybook::TWorksheetOwner::TClaim::HandedOff) return 0;

  // A signal ends the run however far it got, even inside a message box shown at start-up or
  // at exit: open windows close, the loop stops or never starts, and the window's destruction
  // saves the worksheet.
  bool exitRequested = false;
  tallybook::TMainForm* window = nullptr;
  tallybook::TExitSignalWatcher exitSignals({SIGTERM, SIGHUP, SIGINT});
  QObject::connect(&exitSignals, &tallybook::TExitSignalWatcher::Received, &application,
                   [&exitRequested, &window] {
                     exitRequested = true;
                     if (window != nullptr) window->SetExitRequested();
                     QApplication::closeAllWindows();
                     QCoreApplication::quit();
                   });
  tallybook::TMainForm form(locations, claim == tallybook::TWorksheetOwner::TClaim::ReadOnly
                                           ? tallybook::TWorksheetAccess::ReadOnly
                                           : tallybook::TWorksheetAccess::Owner);
  window = &form;
  QObject::connect(&owner, &tallybook::TWorksheetOwner::RaiseRequested, &form,
                   [&form] { form.BringToFront(); });
  // Whichever way the run ends, the worksheet is saved: the session's end and the loop's end
  // save before the window goes; exit() without either (the display gone) saves through the
  // window's exit handler.
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.SaveAtExit(); });
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &form,
                   [&form] { form.SaveAtExit(); });
  if (exitRequested) return 0;
  form.show();
  return QApplication::exec();
}
