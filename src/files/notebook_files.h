// SPDX-License-Identifier: MIT
// Where the notebook looks for its predefinitions, for programs that run beside it without Qt.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

// The notebook's per-user data folder: $XDG_DATA_HOME/tallybook when that is an absolute path,
// else ~/.local/share/tallybook; empty without a home.
std::string NotebookDataFolder(const char* xdgDataHome, const char* home);

// The notebook's rule: its predefinitions lie beside its executable in a portable copy (the
// folder is writable and holds the worksheet or the predefinitions) and whenever they lie
// there; otherwise in the data folder. exeFolder "/opt/tb" gives "/opt/tb/tallybook.def" or
// dataFolder + "/tallybook.def"; empty when neither applies (no data folder).
std::string ResolveNotebookDefinitions(std::string_view exeFolder, std::string_view dataFolder,
                                       bool exeFolderWritable, bool textBesideExe,
                                       bool defBesideExe);

// The predefinitions of the notebook installed beside programPath (the notebook's executable
// and tallybook-calc share a folder), looked up on the file system; a link counts as lying
// there, dangling or not, as in the notebook.
std::string NotebookDefinitionsFor(std::string_view programPath, const char* xdgDataHome,
                                   const char* home);

// The running program's own path, links resolved; empty when it cannot be read.
std::string RunningProgramPath();

}  // namespace tallybook
