// SPDX-License-Identifier: MIT
// The rules behind opening files and placing windows; file URIs are Qt's.
#include "platform/shell.h"

#include <QFile>
#include <QUrl>

namespace tallybook {

namespace {

// Decides what text the desktop opener receives and where a window goes, without calling the
// desktop's opener itself. HasUrlScheme is the switch: ShellOpenTarget keeps addresses and sends
// local names through FileUri, while ShellWorkingDirectory gives addresses no folder. Centring is
// arithmetic on a rectangle, which the shorter overload fetches from WorkArea.
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool HasUrlScheme(std::string_view fileName) {
  std::size_t colon = fileName.find(':');
  // The colon tests run first, so fileName[0] is never read from an empty name. "c:/x" has its
  // colon at 1 and counts as a path.
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(fileName[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = fileName[i];
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string FileUri(std::string_view absolutePath) {
  // QUrl takes a leading "//" for a host name; to Linux it is the root like "/".
  while (absolutePath.starts_with("//")) absolutePath.remove_prefix(1);
  const QByteArray bytes(absolutePath.data(), static_cast<qsizetype>(absolutePath.size()));
  const QString path = QString::fromUtf8(bytes);
  // A name that is not valid UTF-8 keeps its exact bytes, percent-encoded.
  if (path.toUtf8() != bytes) {
    return "file://" + bytes.toPercentEncoding("/").toStdString();
  }
  return QUrl::fromLocalFile(path).toEncoded().toStdString();
}

std::string ShellOpenTarget(std::string_view fileName, std::string_view currentDir) {
  if (HasUrlScheme(fileName)) {
    std::string url(fileName);
    // HasUrlScheme has proved that a colon exists, and that colon is what ends this loop.
    for (std::size_t i = 0; url[i] != ':'; ++i) {
      if (url[i] >= 'A' && url[i] <= 'Z') url[i] = static_cast<char>(url[i] - 'A' + 'a');
    }
    return url;
  }
  if (fileName.empty()) return {};
  std::string path;
  if (fileName.front() != '/') {
    path = currentDir;
    if (path.empty() || path.back() != '/') path += '/';
  }
  path += fileName;
  return FileUri(path);
}

std::string ShellWorkingDirectory(std::string_view fileName) {
  if (HasUrlScheme(fileName)) return {};
  std::size_t slash = fileName.find_last_of('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(fileName.substr(0, slash + 1));
}

std::string ShellExecuteDirectory(std::string_view fileName) {
  std::size_t end = fileName.find_last_of("\\:");
  return end == std::string_view::npos ? std::string() : std::string(fileName.substr(0, end + 1));
}

TPoint CenterOnWorkArea(TRect workArea, int formWidth, int formHeight) {
  return {workArea.Left + (workArea.Right - workArea.Left - formWidth) / 2,
          workArea.Top + (workArea.Bottom - workArea.Top - formHeight) / 2};
}

TPoint CenterOnWorkArea(int formWidth, int formHeight) {
  return CenterOnWorkArea(WorkArea(), formWidth, formHeight);
}

}  // namespace tallybook
