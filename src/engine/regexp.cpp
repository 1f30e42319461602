// SPDX-License-Identifier: MIT
// TRegExp over PCRE2: a process-wide cache of compiled patterns with a per-thread fast path.
#include "engine/regexp.h"

#include <pcre2.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/errors.h"

namespace tallybook {

namespace {

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

struct TStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// Compiled patterns by text, one table per IgnoreCase value. Entries live until the process ends,
// so the raw pointers handed out (and kept by the per-thread tables) never dangle.
using TCodeTable = std::unordered_map<std::string, const pcre2_code*, TStringHash, std::equal_to<>>;

const pcre2_code* CompileNew(std::string_view pattern, bool ignoreCase) {
  // MATCH_INVALID_UTF implies UTF and makes bad byte sequences unmatchable instead of an error.
  // CR and LF are the line breaks "." refuses; with DOLLAR_ENDONLY the newline convention touches
  // nothing else, since "^" and "$" never work per line here.
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY;
  if (ignoreCase) options |= PCRE2_CASELESS;

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // An empty view may carry a null pointer, which PCRE2 refuses even with length 0.
  const char* text = pattern.data() != nullptr ? pattern.data() : "";
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), pattern.size(), options,
                                   &errorCode, &errorOffset, context);
  pcre2_compile_context_free(context);
  if (code == nullptr) throw EEngineError(ErrorText(errorCode));
  // Without JIT support this fails and pcre2_match simply interprets the pattern.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return code;
}

const pcre2_code* SharedCode(std::string_view pattern, bool ignoreCase) {
  static std::mutex mutex;
  // Never destroyed: threads may still match while static objects are being torn down.
  static TCodeTable* tables = new TCodeTable[2];
  std::lock_guard<std::mutex> lock(mutex);
  TCodeTable& table = tables[ignoreCase ? 1 : 0];
  auto found = table.find(pattern);
  if (found != table.end()) return found->second;
  const pcre2_code* code = CompileNew(pattern, ignoreCase);
  table.emplace(std::string(pattern), code);
  return code;
}

// Per-thread state: a lock-free view of the shared cache and match data reused by every call.
struct TThreadState {
  // Patterns are mostly literals handed from the same place each time, so a slot chosen by the
  // text's address usually holds it; the stored text is still compared, as buffers get reused.
  struct TSlot {
    const char* data = nullptr;
    std::string text;
    const pcre2_code* code = nullptr;
  };
  static constexpr std::size_t kSlots = 64;

  TSlot slots[2][kSlots];
  TCodeTable tables[2];
  pcre2_match_data* matchData = pcre2_match_data_create(1, nullptr);  // the whole match only

  TThreadState() = default;
  TThreadState(const TThreadState&) = delete;
  TThreadState& operator=(const TThreadState&) = delete;
  ~TThreadState() { pcre2_match_data_free(matchData); }

  const pcre2_code* Code(std::string_view pattern, bool ignoreCase) {
    std::size_t index =
        ((reinterpret_cast<std::uintptr_t>(pattern.data()) >> 3) ^ pattern.size()) % kSlots;
    TSlot& slot = slots[ignoreCase ? 1 : 0][index];
    if (slot.code != nullptr && slot.data == pattern.data() && slot.text == pattern) {
      return slot.code;
    }
    TCodeTable& table = tables[ignoreCase ? 1 : 0];
    const pcre2_code* code;
    auto found = table.find(pattern);
    if (found != table.end()) {
      code = found->second;
    } else {
      code = SharedCode(pattern, ignoreCase);
      table.emplace(std::string(pattern), code);
    }
    slot.data = pattern.data();
    slot.text.assign(pattern);
    slot.code = code;
    return code;
  }
};

TThreadState& ThreadState() {
  thread_local TThreadState state;
  return state;
}

}  // namespace

TRegExp::TMatch TRegExp::Find(std::string_view subject, std::string_view pattern) const {
  TThreadState& state = ThreadState();
  const pcre2_code* code = state.Code(pattern, IgnoreCase);

  const char* text = subject.data() != nullptr ? subject.data() : "";
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), subject.size(), 0, 0,
                       state.matchData, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return {};
  // A limit hit or an internal failure is no answer; "no match" would hide it.
  if (rc < 0) throw EEngineError(ErrorText(rc));
  // rc == 0 only says the groups did not fit; the whole match is always in pair 0.
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(state.matchData);
  return TMatch{true, ovector[0], ovector[1] - ovector[0]};
}

std::string TRegExp::Match(std::string_view subject, std::string_view pattern) const {
  TMatch match = Find(subject, pattern);
  if (!match.Found) return {};
  return std::string(subject.substr(match.Position, match.Length));
}

}  // namespace tallybook
