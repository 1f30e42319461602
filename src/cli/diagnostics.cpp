// SPDX-License-Identifier: MIT
// Writing messages to standard error and escaping the names they carry.
#include "cli/diagnostics.h"

#include <unistd.h>

#include <cstdio>

#include "files/encoding.h"
#include "files/fd_io.h"

namespace tallybook {
namespace {

void AppendHex(std::string& out, unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

// The length of the UTF-8 sequence a lead byte begins, 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

}  // namespace

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n' || c == '\t' || c == '\r') {
      out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
      ++i;
    } else if (c < 0x80) {
      AppendHex(out, c);
      ++i;
    } else {
      const std::size_t length = SequenceLength(c);
      const std::string_view sequence = name.substr(i, length);
      // C1 controls (U+0080 to U+009F) are escaped as their bytes, like the C0 ones.
      const bool c1 =
          c == 0xC2 && sequence.size() == 2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
      if (length == 0 || sequence.size() < length ||
          FindBadUtf8(sequence) != std::string_view::npos || c1) {
        AppendHex(out, c);
        ++i;
      } else {
        out += sequence;
        i += length;
      }
    }
  }
  return out;
}

void Report(std::string_view message) {
  std::string text;
  text.reserve(kProgram.size() + message.size() + 3);
  text.append(kProgram).append(": ").append(message).append("\n");
  (void)WriteAll(STDERR_FILENO, text);  // nowhere left to report a failure to
}

std::string InMessageCase(std::string message) {
  // A capitalised word, not an abbreviation such as "UTF-8".
  if (message.size() > 1 && message[0] >= 'A' && message[0] <= 'Z' && message[1] >= 'a' &&
      message[1] <= 'z') {
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  return message;
}

void ReportAt(std::string_view name, std::size_t line, std::string_view message) {
  Report(std::string(name) + ":" + std::to_string(line) + ": " + std::string(message));
}

void ReportAt(std::string_view name, std::size_t line, std::size_t column,
              std::string_view message) {
  Report(std::string(name) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         std::string(message));
}

}  // namespace tallybook
