// SPDX-License-Identifier: MIT
// Splitting the notebook's arguments into its options and the worksheets to open.
#include "app/session/command_line.h"

namespace tallybook {

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine command;
  bool options = true;
  for (const QString& argument : arguments) {
    if (!options || argument == QLatin1String("-") || !argument.startsWith(u'-')) {
      if (options && argument == QLatin1String("/starup")) continue;
      command.Files << argument;
    } else if (argument == QLatin1String("--")) {
      options = false;
    } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      command.Help = true;
    } else if (argument == QLatin1String("--version")) {
      command.Version = true;
    } else {
      command.Unknown << argument;
    }
  }
  return command;
}

}  // namespace tallybook
