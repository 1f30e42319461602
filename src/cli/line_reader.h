// SPDX-License-Identifier: MIT
// Reads the lines of a file descriptor in large chunks, without holding the whole input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallybook {

// Lines end at LF, CR LF or CR; a break at the very end adds no empty line. Read errors raise
// std::system_error naming the input.
class TLineReader {
 public:
  TLineReader(int fd, std::string name);

  // The next line without its break; the view is valid until the next call. False at the end.
  bool Next(std::string_view& line);
  // Every chunk read from now on is also written to copyFd (to keep a copy of a pipe).
  void CopyTo(int copyFd) { copyFd_ = copyFd; }
  // Lines returned so far.
  std::size_t LineNumber() const { return lineNumber_; }
  const std::string& Name() const { return name_; }

 private:
  bool Fill();  // reads more; false at the end of the input

  int fd_;
  int copyFd_ = -1;
  std::string name_;
  std::string buffer_;
  std::size_t begin_ = 0;  // unread data is buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  std::size_t lineNumber_ = 0;
};

}  // namespace tallybook
