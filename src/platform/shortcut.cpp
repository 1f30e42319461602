// SPDX-License-Identifier: MIT
// The names and texts of launchers: .desktop files and shell links.
#include "platform/shortcut.h"

#include <cstdio>

namespace tallybook {

// Builds the text of a desktop launcher and writes it to a file. DesktopEntryText joins the lines;
// the target passes through two layers, Exec quoting and then string escaping, the reverse of the
// order in which a reader undoes them. CreateShortcut prepares the name and text before it opens
// the file, and a failed system call becomes an EEngineError.
std::string EscapeDesktopString(std::string_view value) {
  std::string escaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case ' ':
        escaped += (i == 0 || i + 1 == value.size()) ? "\\s" : " ";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '%') {
      // A single "%" would start a field code in an Exec line.
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  // Escaping comes last so that it also covers the backslashes added above: "$" becomes "\$" and
  // then "\\$".
  return EscapeDesktopString(quoted);
}

std::string ShortcutFileName(std::string_view folder, std::string_view linkName) {
  // The folder "/" becomes empty here and still gives "/x.desktop" for the name x.
  if (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string name(folder);
  name += '/';
  name += linkName;
  name += ".desktop";
  return name;
}

std::string ShortcutWorkingDirectory(std::string_view target) {
  std::size_t slash = target.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(target.substr(0, slash == 0 ? 1 : slash));
}

std::string DesktopEntryText(std::string_view target, std::string_view linkName) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeDesktopString(linkName) + "\n";
  // "/starup" (sic): the launchers' fixed start argument, spelled so on purpose as it always was.
  text += "Exec=" + QuoteExecArgument(target) + " /starup\n";
  std::string path = ShortcutWorkingDirectory(target);
  if (!path.empty()) text += "Path=" + EscapeDesktopString(path) + "\n";
  return text;
}

std::string LnkFileName(std::string_view folder, std::string_view linkName) {
  if (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  std::string name(folder);
  name += '\\';
  name += linkName;
  name += ".lnk";
  return name;
}

std::string LnkWorkingDirectory(std::string_view target) {
  std::size_t end = target.find_last_of("\\:");
  if (end == std::string_view::npos) return {};
  std::string_view path = target.substr(0, end + 1);
  // "C:\" and "\" are roots; a path part ending in ":" has no backslash to drop.
  const bool root = path == "\\" || (path.size() == 3 && path[1] == ':' && path[2] == '\\');
  if (!root && path.back() == '\\') path.remove_suffix(1);
  return std::string(path);
}

std::string ComErrorText(std::uint32_t result, std::string_view systemMessage) {
  while (!systemMessage.empty() && (systemMessage.back() == '\n' || systemMessage.back() == '\r' ||
                                    systemMessage.back() == ' ' || systemMessage.back() == '.')) {
    systemMessage.remove_suffix(1);
  }
  if (!systemMessage.empty()) return std::string(systemMessage);
  char code[9];
  std::snprintf(code, sizeof code, "%.8x", static_cast<unsigned>(result));
  return std::string("OLE エラー ") + code;
}

}  // namespace tallybook
