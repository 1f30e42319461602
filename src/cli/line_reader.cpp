// SPDX-License-Identifier: MIT
// TLineReader: chunked reading and splitting at LF, CR LF and CR.
#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "files/fd_io.h"

namespace tallybook {
namespace {

constexpr std::size_t kChunk = 1 << 20;

void WriteCopy(int fd, const char* data, std::size_t size, const std::string& name) {
  if (int error = WriteAll(fd, std::string_view(data, size)); error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot keep a copy of " + name);
  }
}

}  // namespace

TLineReader::TLineReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

bool TLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {  // keep the unfinished line at the front
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < kChunk / 2) buffer_.resize(end_ + kChunk);
  ssize_t n = ReadSome(fd_, buffer_.data() + end_, buffer_.size() - end_);
  if (n < 0) throw std::system_error(errno, std::generic_category(), name_);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  if (copyFd_ >= 0) WriteCopy(copyFd_, buffer_.data() + end_, static_cast<std::size_t>(n), name_);
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool TLineReader::Next(std::string_view& line) {
  std::size_t scanned = begin_;
  for (;;) {
    const char* base = buffer_.data();
    for (std::size_t i = scanned; i < end_; ++i) {
      char c = base[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\r' && i + 1 == end_ && !eof_) {
        // Whether an LF follows decides where the next line starts.
        std::size_t offset = i - begin_;
        Fill();
        base = buffer_.data();
        i = begin_ + offset;
      }
      line = std::string_view(base + begin_, i - begin_);
      begin_ = i + 1;
      if (c == '\r' && begin_ < end_ && base[begin_] == '\n') ++begin_;
      ++lineNumber_;
      return true;
    }
    scanned = end_ - begin_;
    bool more = Fill();
    scanned += begin_;
    if (!more) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++lineNumber_;
      return true;
    }
  }
}

}  // namespace tallybook
