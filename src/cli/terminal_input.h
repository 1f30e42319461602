// SPDX-License-Identifier: MIT
// Lines typed at a terminal: a prompt, line editing and a history kept between sessions.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/line_reader.h"

namespace tallybook {

// The history file in the per-user data folder: $XDG_DATA_HOME/tallybook/calc_history when that
// is an absolute path, else ~/.local/share/tallybook/calc_history; empty without a home.
std::string HistoryFilePath(const char* xdgDataHome, const char* home);

// libedit is loaded when a session starts, so that runs without a terminal never load it; when
// it cannot be loaded, lines are read as the terminal delivers them, after the same prompt.
class TTerminalInput : public TLineSource {
 public:
  // An empty history path keeps no history. Problems with the history are warnings.
  explicit TTerminalInput(const std::string& historyPath);
  ~TTerminalInput() override;
  TTerminalInput(const TTerminalInput&) = delete;
  TTerminalInput& operator=(const TTerminalInput&) = delete;

  // Ctrl+D on an empty line ends the input.
  bool Next(std::string_view& line) override;

 private:
  struct TEditLine;

  bool SaveHistory();

  std::string historyPath_;
  std::unique_ptr<TEditLine> edit_;     // null when libedit is not there
  std::unique_ptr<TLineReader> plain_;  // reads standard input without it
  std::string line_;
};

}  // namespace tallybook
