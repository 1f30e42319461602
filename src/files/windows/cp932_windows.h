// SPDX-License-Identifier: MIT
// CP932 <-> UTF-8 on Windows with MultiByteToWideChar and WideCharToMultiByte (code page 932),
// behind the converter interface the encoding functions use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallybook {

class TIconv {
 public:
  // Only the two directions the files need: ("UTF-8", "CP932") and ("CP932", "UTF-8").
  TIconv(const char* to, const char* from);
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Appends the conversion of in to out. Returns npos, or the offset in `in` of the first
  // character that is invalid, cut off at the end or (to CP932) has no exact CP932 form; out then
  // holds the conversion of what came before it. reserve is a hint only.
  std::size_t Convert(std::string_view in, std::string& out, std::size_t reserve);

 private:
  bool toUtf8_;
};

}  // namespace tallybook
