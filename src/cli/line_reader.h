// SPDX-License-Identifier: MIT
// The sources of worksheet lines: a file read whole, a pipe or terminal read as lines arrive,
// and the text of -e arguments.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tallybook {

// The same file in the same state, as far as its inode tells: every write moves its time stamps.
bool IsUnchanged(const struct stat& before, const struct stat& after);

// The longest line read, without its break: input that never breaks (/dev/zero through a pipe)
// ends the run instead of filling the memory.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

class ELineTooLong : public std::runtime_error {
 public:
  ELineTooLong() : std::runtime_error("line too long") {}
};

class TLineSource {
 public:
  virtual ~TLineSource() = default;
  // The next line's bytes without its break, valid until the next call; false at the end.
  // ELineTooLong for a line longer than kMaxLineBytes.
  virtual bool Next(std::string_view& line) = 0;
};

// Lines end at LF, CR LF or CR; a break at the very end adds no empty line. Read errors raise
// std::system_error naming the input. One buffer holds the input, grown only for a line longer
// than it, and never filled before it is read into.
class TLineReader : public TLineSource {
 public:
  // Reads fd as lines arrive.
  TLineReader(int fd, std::string name);
  // The lines of text already in memory.
  explicit TLineReader(std::string_view text);

  // A regular file is read to its end at once, so that its lines are one state of the file:
  // std::runtime_error when its size, time stamps or identity changed meanwhile. False, with
  // nothing read, for any other kind of input.
  bool ReadWhole();
  // Everything read so far that Next has not returned; the whole input after ReadWhole.
  std::string_view Unread() const { return {buffer_.get() + begin_, end_ - begin_}; }

  // Called before a read that would wait for more input, to write out what is pending: during
  // such a read a stop signal ends the program (TWaitingForInput), so whoever reads a pipe or a
  // terminal without a hook keeps no output pending.
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

  bool Next(std::string_view& line) override;

 private:
  bool Fill();  // reads more; false at the end of the input
  void Reserve(std::size_t size);

  int fd_ = -1;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // unread data is buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool eof_ = false;
  bool pollable_ = false;  // a pipe, socket or terminal, where a read may wait
  std::function<void()> waitHook_;
};

}  // namespace tallybook
