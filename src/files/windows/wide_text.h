// SPDX-License-Identifier: MIT
// UTF-8 texts of the program <-> UTF-16 texts of the Win32 calls.
#pragma once

#include <string>
#include <string_view>

namespace tallybook {

// Invalid UTF-8 becomes U+FFFD, as MultiByteToWideChar maps it.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tallybook
