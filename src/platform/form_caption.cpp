// SPDX-License-Identifier: MIT
// Window captions that carry the program's title and version.
#include "platform/form_caption.h"

namespace tallybook {

std::string ApplicationTitle(std::string_view exePath) {
  std::string_view name = exePath.substr(exePath.find_last_of('/') + 1);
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
