// SPDX-License-Identifier: MIT
// The commented predefinitions a new user starts with, and their creation where none exist.
#pragma once

#include <string>
#include <string_view>

#include "files/file_error.h"

namespace tallybook {

// UTF-8 with LF breaks: every line is a comment, empty, or calculates without a failure.
std::string_view StarterDefinitions();

// Writes StarterDefinitions() to path when nothing lies there, not even a dangling link, after
// creating its missing folders (mode 0700); true when it wrote. An existing file is never opened.
// A failure raises EFileError and leaves no part of the file behind.
bool CreateStarterDefinitions(const std::string& path);

}  // namespace tallybook
