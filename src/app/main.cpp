// SPDX-License-Identifier: MIT
// The notebook's main routine: the application, the worksheet's owner, the main window, the
// message loop.
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSessionManager>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/session/command_line.h"
#include "app/session/exit_save.h"
#include "app/session/exit_signal_watcher.h"
#include "app/session/file_locations.h"
#include "app/session/worksheet_launcher.h"
#include "app/session/worksheet_owner.h"
#include "app/translations/translations.h"
#include "app/window/info_form.h"
#include "app/window/main_form.h"
#include "files/encoding.h"

namespace {

constexpr int kUsageError = 2;

void PrintHelp(const tallybook::TFileLocations& locations) {
  std::printf(
      "Usage: tallybook [OPTION]... [FILE]...\n"
      "A calculation notebook: Enter calculates the caret's line and writes its answer.\n"
      "Each FILE opens as a worksheet in a window of its own; one that does not exist yet is\n"
      "created by the first save. Without FILE the default worksheet below opens.\n"
      "\n"
      "  -h, --help     show this text and exit\n"
      "      --version  show the version and exit\n"
      "\n"
      "Worksheet:       %s\n"
      "Predefinitions:  %s (for every worksheet)\n"
      "Recovery copies: %s\n"
      "\n"
      "The worksheet and the predefinitions lie beside the program only in a portable copy:\n"
      "when its folder already holds tallybook.txt or tallybook.def and is writable. Otherwise\n"
      "they live in the per-user data folder, so a build folder or /usr/bin never gets one.\n"
      "After loading, the worksheet's lines are calculated once without writing anything, so\n"
      "their variables and functions exist; CalculateAtStart=0 under [Preferences] in\n"
      "~/.config/tallybook/tallybook.conf leaves them for Enter. Keys typed while a\n"
      "calculation runs wait and are applied when it ends. Enter never completes a name in\n"
      "the completion list; Tab or a click does.\n"
      "The worksheet is saved within two seconds of every edit, on Ctrl+S and at every exit.\n"
      "A change another program makes to it is read in, or, over edits, never overwritten.\n"
      "A second start on the same worksheet brings its window to the front.\n"
      "\n"
      "When the recovery folder takes no copy, the first of the worksheet's folder,\n"
      "XDG_RUNTIME_DIR, TMPDIR (or /tmp) and HOME that does gets it; at exit the last resort\n"
      "is standard error.\n"
      "\n"
      "Exit status: 0; 1 when at exit neither the worksheet nor the recovery folder took the\n"
      "text; 2 for an unknown option or a FILE that cannot be a worksheet.\n",
      qPrintable(locations.TextFileName), qPrintable(locations.DefFileName),
      qPrintable(locations.RecoveryFolder));
}

void PrintVersion() {
  std::fputs("tallybook " TALLYBOOK_VERSION
             "\n"
             "Copyright (C) 2026 The Tallybook developers\n"
             "License MIT: <https://opensource.org/licenses/MIT>\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n",
             stdout);
}

int UsageError(const QString& problem) {
  std::fprintf(stderr, "tallybook: %s\nTry 'tallybook --help' for more information.\n",
               qPrintable(problem));
  return kUsageError;
}

// Why the path can never be a worksheet, or empty. A missing folder is not made for it: a
// mistyped name would leave folders behind.
QString WorksheetProblem(const QString& path) {
  const QFileInfo file(path);
  if (file.isDir()) return QStringLiteral("'%1' is a folder, not a worksheet").arg(path);
  if (!file.exists() && !file.isSymLink() && !QFileInfo(file.absolutePath()).isDir()) {
    return QStringLiteral("cannot open '%1': no folder '%2'").arg(path, file.absolutePath());
  }
  return {};
}

// Qt holds a name as UTF-8 text: one that is not UTF-8 would be read, saved and locked under
// another name (its bad bytes as U+FFFD), so it is refused before anything is opened. The name
// is shown with its bad bytes escaped: "bad\xFF.txt".
QString NameProblem(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name(argv[i]);
    if (tallybook::FindBadUtf8(name) == std::string_view::npos) continue;
    std::string shown;
    for (std::size_t at; (at = tallybook::FindBadUtf8(name)) != std::string_view::npos;) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(name[at]));
      shown.append(name.substr(0, at)).append(escape);
      name.remove_prefix(at + 1);
    }
    shown.append(name);
    return QStringLiteral("the name '%1' is not UTF-8; rename the file to open it")
        .arg(QString::fromStdString(shown));
  }
  return {};
}

// The window's run: its status once the window was destroyed.
int RunWindow(tallybook::TWorksheetOwner& owner, const tallybook::TFileLocations& locations,
              tallybook::TWorksheetAccess access) {
  // A signal ends the run however far it got, even inside a message box shown at start-up or
  // at exit: open windows close, the loop stops or never starts, and the window's destruction
  // saves the worksheet.
  bool exitRequested = false;
  tallybook::TMainForm* window = nullptr;
#ifdef _WIN32
  tallybook::TExitSignalWatcher exitSignals({SIGTERM, SIGINT});
#else
  tallybook::TExitSignalWatcher exitSignals({SIGTERM, SIGHUP, SIGINT});
#endif
  QObject::connect(&exitSignals, &tallybook::TExitSignalWatcher::Received, qApp,
                   [&exitRequested, &window] {
                     exitRequested = true;
                     if (window != nullptr) window->SetExitRequested();
                     QApplication::closeAllWindows();
                     QCoreApplication::quit();
                   });
  tallybook::TMainForm form(locations, access);
  window = &form;
  if (access == tallybook::TWorksheetAccess::ReadOnly) {
    form.Parts().StatusText->setText(
        QCoreApplication::translate(
            "tallybook::TMainForm",
            "プロセス %1 (%2) がこのワークシートを開いていて応答しないため、"
            "読み取り専用で開いています")
            .arg(owner.HolderPid())
            .arg(owner.HolderName()));
  }
  QObject::connect(&owner, &tallybook::TWorksheetOwner::RaiseRequested, &form,
                   [&form] { form.BringToFront(); });
  // Whichever way the run ends, the worksheet is saved: the session's end and the loop's end
  // save before the window goes; exit() without either (the display gone) saves through the
  // window's exit handler.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { form.SaveAtExit(); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &form, [&form] { form.SaveAtExit(); });
  if (exitRequested) return 0;
  form.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const QString problem = NameProblem(argc, argv); !problem.isEmpty()) {
    return UsageError(problem);
  }
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Answered before the toolkit starts, so they need no display.
  const tallybook::TCommandLine early = tallybook::ParseCommandLine(arguments);
  if (early.Help) {
    PrintHelp(tallybook::DefaultFileLocations());
    return 0;
  }
  if (early.Version) {
    PrintVersion();
    return 0;
  }
  QApplication application(argc, argv);
  // One id names the desktop entry, the icon and the window's class (on X11 the class is the
  // application's name).
  QApplication::setApplicationName(QStringLiteral(TALLYBOOK_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(TALLYBOOK_APP_ID));
  QApplication::setWindowIcon(tallybook::ApplicationIcon());
  tallybook::InstallTranslations(application);
  tallybook::ApplyLocaleDecimalSeparator();

  // The toolkit has taken its own options (-style, -platform, ...); any other is a mistake.
  const tallybook::TCommandLine command =
      tallybook::ParseCommandLine(QCoreApplication::arguments().mid(1));
  if (!command.Unknown.isEmpty()) {
    return UsageError(QStringLiteral("unknown option '%1'").arg(command.Unknown.first()));
  }
  const tallybook::TFileLocations defaults = tallybook::DefaultFileLocations();
  QStringList worksheets;
  for (const QString& file : command.Files) {
    const QString problem = WorksheetProblem(file);
    if (!problem.isEmpty()) return UsageError(problem);
    worksheets << tallybook::WorksheetLocations(defaults, file, QDir::currentPath()).TextFileName;
  }
  // A file manager passes a whole selection: this run opens the first, each other one gets a
  // notebook of its own.
  for (const QString& worksheet : worksheets.mid(1)) {
    if (!tallybook::OpenWorksheetWindow(worksheet)) {
      std::fprintf(stderr, "tallybook: could not start a window for '%s'\n", qPrintable(worksheet));
    }
  }
  const tallybook::TFileLocations locations =
      worksheets.isEmpty()
          ? defaults
          : tallybook::WorksheetLocations(defaults, worksheets.first(), QDir::currentPath());

  // One window owns a worksheet: a second start raises the owner's window and ends.
  tallybook::TWorksheetOwner owner(locations.TextFileName);
  const tallybook::TWorksheetOwner::TClaim claim = owner.Claim();
  if (claim == tallybook::TWorksheetOwner::TClaim::HandedOff) return 0;
  if (claim == tallybook::TWorksheetOwner::TClaim::ReadOnly) {
    std::fprintf(stderr,
                 "tallybook: %s is locked by process %lld (%s), which does not answer; "
                 "opening it read-only\n",
                 qPrintable(locations.TextFileName), owner.HolderPid(),
                 qPrintable(owner.HolderName()));
  }

  // The window is gone by now, and with it its last save.
  return tallybook::ExitStatus(RunWindow(owner, locations,
                                         claim == tallybook::TWorksheetOwner::TClaim::ReadOnly
                                             ? tallybook::TWorksheetAccess::ReadOnly
                                             : tallybook::TWorksheetAccess::Owner));
}
