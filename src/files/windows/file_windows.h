// SPDX-License-Identifier: MIT
// The system's message for a Win32 error code, in the form of the files' other failures.
#pragma once

#include <cstdint>
#include <string>

namespace tallybook {

// "Cannot write \"C:\\a.txt\": Access denied" for (what, path, GetLastError()).
std::string WindowsError(const std::string& what, const std::string& path, std::uint32_t error);

}  // namespace tallybook
