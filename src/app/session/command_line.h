// SPDX-License-Identifier: MIT
// The notebook's command line: tallybook [OPTION]... [FILE]...
#pragma once

#include <QStringList>

namespace tallybook {

struct TCommandLine {
  bool Help = false;     // -h, --help
  bool Version = false;  // --version
  QStringList Files;     // the worksheets to open, in the order given
  QStringList Unknown;   // options the notebook does not know (before the toolkit took its own)
};

// Options and FILEs in any order; "--" ends the options, so a FILE may begin with "-". "-" alone
// is a FILE. "/starup" before "--" is the start argument the notebook's launchers pass, no FILE.
TCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace tallybook
