// SPDX-License-Identifier: MIT
// TLineReader: a regular file read whole and checked, other input read in chunks as it arrives,
// both split at LF, CR LF and CR.
#include "cli/line_reader.h"

#ifndef _WIN32
#include <poll.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "cli/stop_signal.h"
#include "files/fd_io.h"

namespace tallybook {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kWholeReadAttempts = 3;

}  // namespace

bool IsUnchanged(const struct stat& a, const struct stat& b) {
#ifdef _WIN32  // no inode, whole seconds, and a drive number that fstat does not fill in
  return a.st_size == b.st_size && a.st_mtime == b.st_mtime && a.st_ctime == b.st_ctime;
#else
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
#endif
}

namespace {

// The first position from i on whose byte may be a line break, one below 0x0E (a tab stops
// the skip too), eight bytes at a time; within the last eight bytes, i itself. The test is exact
// for the first such byte of a word.
std::size_t SkipPlainBytes(const char* base, std::size_t i, std::size_t end) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, base + i, sizeof word);
    const std::uint64_t low = (word - kOnes * 0x0E) & ~word & (kOnes * 0x80);
    if (low != 0) return i + static_cast<std::size_t>(__builtin_ctzll(low)) / 8;
  }
  return i;
}

}  // namespace

TLineReader::TLineReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  struct stat st;
  pollable_ = ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode);
}

TLineReader::TLineReader(std::string_view text) : eof_(true) {
  Reserve(text.size());
  std::memcpy(buffer_.get(), text.data(), text.size());
  end_ = text.size();
}

void TLineReader::Reserve(std::size_t size) {
  if (size <= capacity_ && buffer_) return;
  const std::size_t capacity = std::max({size, capacity_ * 2, std::size_t{1}});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (end_ > begin_) std::memcpy(bigger.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  buffer_ = std::move(bigger);
  capacity_ = capacity;
}

bool TLineReader::ReadWhole() {
  struct stat before;
  if (::fstat(fd_, &before) != 0) throw std::system_error(errno, std::generic_category(), name_);
  if (!S_ISREG(before.st_mode)) return false;
  const off_t start = std::max<off_t>(::lseek(fd_, 0, SEEK_CUR), 0);
  for (int attempt = 1;; ++attempt) {
    const std::size_t expected = before.st_size > start ? before.st_size - start : 0;
    begin_ = end_ = 0;
    // The byte beyond notices a file that grew; a pseudo-file wants its text in one read.
    Reserve(expected == 0 ? kChunk : expected + 1);
    for (;;) {
      if (end_ == capacity_) Reserve(capacity_ * 2);
      ssize_t n = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
      if (n < 0) throw std::system_error(errno, std::generic_category(), name_);
      if (n == 0) break;
      end_ += static_cast<std::size_t>(n);
    }
    struct stat after;
    if (::fstat(fd_, &after) != 0) throw std::system_error(errno, std::generic_category(), name_);
    // A kernel's pseudo-file (/proc, /sys) says it is empty and is made as it is read: what one
    // read gives is its text, as from a pipe.
    const bool madeAsRead = before.st_size == 0;
    if (IsUnchanged(before, after) && (end_ == expected || madeAsRead)) break;
    if (attempt == kWholeReadAttempts || ::lseek(fd_, start, SEEK_SET) < 0) {
      throw std::runtime_error(name_ + ": changed while it was read");
    }
    before = after;
  }
  eof_ = true;
  return true;
}

bool TLineReader::Fill() {
  if (eof_) return false;
  if (begin_ > 0) {  // keep the unfinished line at the front
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - end_ < kChunk / 2) Reserve(std::max(end_ + kChunk, capacity_ * 2));
  std::optional<TWaitingForInput> waiting;
  if (pollable_) {
#ifdef _WIN32  // no poll on a pipe or console: any read may wait
    if (true) {
#else
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1) {
#endif
      if (waitHook_) waitHook_();
      waiting.emplace();  // the output is written out: a stop signal may end the program here
    }
  }
  ssize_t n = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
  waiting.reset();
  if (n < 0) throw std::system_error(errno, std::generic_category(), name_);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool TLineReader::Next(std::string_view& line) {
  std::size_t scanned = begin_;
  for (;;) {
    const char* base = buffer_.get();
    for (std::size_t i = scanned; i < end_; ++i) {
      i = SkipPlainBytes(base, i, end_);
      if (i == end_) break;
      char c = base[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\r' && i + 1 == end_ && !eof_) {
        // Whether an LF follows decides where the next line starts.
        std::size_t offset = i - begin_;
        Fill();
        base = buffer_.get();
        i = begin_ + offset;
      }
      if (i - begin_ > kMaxLineBytes) throw ELineTooLong();
      line = std::string_view(base + begin_, i - begin_);
      begin_ = i + 1;
      if (c == '\r' && begin_ < end_ && base[begin_] == '\n') ++begin_;
      return true;
    }
    if (end_ - begin_ > kMaxLineBytes) throw ELineTooLong();
    scanned = end_ - begin_;
    bool more = Fill();
    scanned += begin_;
    if (!more) {
      if (begin_ == end_) return false;
      line = std::string_view(buffer_.get() + begin_, end_ - begin_);
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace tallybook
