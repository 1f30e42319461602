// SPDX-License-Identifier: MIT
// Window captions that carry the program's title and version.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

// The title a window toolkit derives from the executable: its file name without the folder and
// without everything from the first dot, all but the first character lower-cased (ASCII).
// "/opt/x/TallyBook.bin.x" gives "Tallybook".
std::string ApplicationTitle(std::string_view exePath);

// title + " Ver." + version + " - " + component name; "Ver." stays when the version is empty.
std::string FormCaption(std::string_view title, std::string_view fileVersion,
                        std::string_view componentName);

// The seam a window offers so its caption can be set without the toolkit.
struct IForm {
  virtual std::string ComponentName() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual ~IForm() = default;
};

// Captions the form from the running executable's title and its "FileVersion".
void SetFormCaption(IForm& form);

}  // namespace tallybook
