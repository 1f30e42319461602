// SPDX-License-Identifier: MIT
// TDiskState: what a file on disk looked like when it was last read or written, so that a save
// can tell whether another program changed, replaced or removed it meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace tallybook {

struct TDiskState {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::uint64_t Hash = 0;  // of the bytes, see HashBytes: what decides whether the text changed
};

// 64-bit FNV-1a: not against an adversary, only to tell one text from another.
std::uint64_t HashBytes(std::string_view bytes);

// The file's state (links followed) and, when bytes is given, its whole contents read through
// the same descriptor. A missing file (or folder) is a state with Exists false; any other failure
// raises EFileError naming the path.
TDiskState ReadDiskState(const std::string& path, std::string* bytes = nullptr);

// The state of a file that holds exactly these bytes now, as a save just wrote them.
TDiskState WrittenDiskState(const std::string& path, std::string_view bytes);

}  // namespace tallybook
