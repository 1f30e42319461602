// SPDX-License-Identifier: MIT
// The failure of reading, decoding or writing a file: the path and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace tallybook {

// Not an engine error: its text never becomes a line's answer, it is shown to the user.
class EFileError : public std::runtime_error {
 public:
  explicit EFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tallybook
