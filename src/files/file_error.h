// SPDX-License-Identifier: MIT
// The failure of reading, decoding or writing a file: the path and the system's reason.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tallybook {

// Not an engine error: its text never becomes a line's answer, it is shown to the user.
class EFileError : public std::runtime_error {
 public:
  explicit EFileError(const std::string& message) : std::runtime_error(message) {}
};

// Bytes that are not text in the file's encoding, at a line and a byte column (both from 1):
// "\"/home/u/a.txt\": line 3, column 5: not valid UTF-8 (byte 0xC3)".
class ETextError : public EFileError {
 public:
  ETextError(const std::string& path, std::size_t line, std::size_t column,
             const std::string& problem)
      : EFileError("\"" + path + "\": line " + std::to_string(line) + ", column " +
                   std::to_string(column) + ": " + problem),
        Path(path),
        Line(line),
        Column(column),
        Problem(problem) {}

  std::string Path;
  std::size_t Line;
  std::size_t Column;
  std::string Problem;
};

}  // namespace tallybook
