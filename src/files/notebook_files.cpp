// SPDX-License-Identifier: MIT
// The notebook's location rule for its predefinitions, in plain std and POSIX calls.
#include "files/notebook_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tallybook {
namespace {

constexpr std::string_view kDefName = "/tallybook.def";
constexpr std::string_view kTextName = "/tallybook.txt";

// Adds no separator: the names passed in begin with their own slash, so the folder comes without
// one.
std::string Joined(std::string_view folder, std::string_view name) {
  return std::string(folder).append(name);
}

#ifndef _WIN32
// Any lstat failure counts as absent, a folder that may not be searched included.
bool Exists(const std::string& path) {
  struct stat state;
  return ::lstat(path.c_str(), &state) == 0;
}
#endif

}  // namespace

std::string NotebookDataFolder(const char* xdgDataHome, const char* home) {
  constexpr std::string_view kFolder = "/tallybook";
  // A relative or empty value is passed over, and home decides instead.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return Joined(xdgDataHome, kFolder);
  if (home != nullptr && home[0] != '\0') return Joined(home, "/.local/share").append(kFolder);
  return {};
}

std::string ResolveNotebookDefinitions(std::string_view exeFolder, std::string_view dataFolder,
                                       bool exeFolderWritable, bool textBesideExe,
                                       bool defBesideExe) {
  // Predefinitions beside the executable win even in a read-only folder, while the worksheet
  // counts only in a writable one: "/opt/tb" holding just tallybook.txt and not writable leads to
  // the data folder.
  if (defBesideExe || (exeFolderWritable && textBesideExe)) return Joined(exeFolder, kDefName);
  // Without this check an empty folder would give "/tallybook.def", in the root.
  if (dataFolder.empty()) return {};
  return Joined(dataFolder, kDefName);
}

#ifndef _WIN32  // in windows/, by the Windows rules
std::string NotebookDefinitionsFor(std::string_view programPath, const char* xdgDataHome,
                                   const char* home) {
  const std::size_t slash = programPath.rfind('/');
  // A bare program name has no folder part, so the current folder stands in for it.
  const std::string folder(slash == std::string_view::npos ? "." : programPath.substr(0, slash));
  const bool writable = ::access(folder.c_str(), W_OK) == 0;
  return ResolveNotebookDefinitions(folder, NotebookDataFolder(xdgDataHome, home), writable,
                                    Exists(Joined(folder, kTextName)),
                                    Exists(Joined(folder, kDefName)));
}

std::string RunningProgramPath() {
  char buffer[4096];
  const ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts a long path silently, so a full buffer may hold only part of one and counts as
  // failure; 4095 bytes is the longest accepted.
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(size));
}
#endif

}  // namespace tallybook
