// SPDX-License-Identifier: MIT
// Window captions that carry the program's title and version.
#include "platform/form_caption.h"

namespace tallybook {

namespace {

// Where a path's folder part ends; a backslash is an ordinary character of a Linux name.
#ifdef _WIN32
constexpr std::string_view kFolderEnds = "\\/:";
#else
constexpr std::string_view kFolderEnds = "/";
#endif

}  // namespace

std::string ApplicationTitle(std::string_view exePath) {
  std::string_view name = exePath.substr(exePath.find_last_of(kFolderEnds) + 1);
  std::string title(name.substr(0, name.find('.')));
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

std::string FormCaption(std::string_view exePath, std::string_view fileVersion,
                        std::string_view componentName) {
  std::string caption = ApplicationTitle(exePath);
  caption += " Ver.";
  caption += fileVersion;
  caption += " - ";
  caption += componentName;
  return caption;
}

}  // namespace tallybook
