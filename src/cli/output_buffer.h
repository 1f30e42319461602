// SPDX-License-Identifier: MIT
// Collects output and writes it to a file descriptor in large chunks.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

// Write errors raise std::system_error; a closed pipe ends the program by SIGPIPE as usual.
class TOutputBuffer {
 public:
  explicit TOutputBuffer(int fd);
  TOutputBuffer(const TOutputBuffer&) = delete;
  TOutputBuffer& operator=(const TOutputBuffer&) = delete;

  // A text as long as a chunk goes out directly, after what is pending, instead of being copied
  // into the buffer: a line of 100 MB is not held twice.
  void Write(std::string_view text) {
    if (text.size() >= kFlushAt) {
      Flush();
      WriteDirectly(text);
      return;
    }
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void WriteLine(std::string_view text) {
    Write(text);
    buffer_ += '\n';
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Flush();

 private:
  void WriteDirectly(std::string_view text);

  static constexpr std::size_t kFlushAt = 1 << 18;

  int fd_;
  std::string buffer_;
};

}  // namespace tallybook
