// SPDX-License-Identifier: MIT
// The console of tallybook-calc on Windows.
#pragma once

namespace tallybook {

// UTF-8 output on the console, and standard input, output and error in binary mode, so that the
// bytes written are the bytes of the text (no LF -> CR LF, no stop at Ctrl+Z).
void PrepareConsole();

}  // namespace tallybook
