// SPDX-License-Identifier: MIT
// One expectation for failures: the statement must throw the exception type, and its what()
// must equal the message, or hold every fragment given with Has{...}.
//   EXPECT_ERROR(Divide(a, b), EEngineError, "Floating point division by zero");
//   EXPECT_ERROR(ReadFileBytes(p), EFileError, Has{"Cannot open", p});
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tallybook::test {

// Pieces a failure's text must hold, in any order.
struct Has {
  Has(std::initializer_list<std::string_view> fragments)
      : Fragments(fragments.begin(), fragments.end()) {}
  std::vector<std::string> Fragments;
};

// What a failure's text is checked against: the whole text, or the pieces of a Has.
struct TMessageCheck {
  TMessageCheck(const char* whole) : Whole(whole) {}
  TMessageCheck(std::string whole) : Whole(std::move(whole)) {}
  TMessageCheck(Has pieces) : Fragments(std::move(pieces.Fragments)), IsWhole(false) {}
  std::string Whole;
  std::vector<std::string> Fragments;
  bool IsWhole = true;
};

inline ::testing::AssertionResult MessageMatches(const std::string& message,
                                                 const TMessageCheck& check) {
  if (check.IsWhole) {
    if (message == check.Whole) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "message \"" << message << "\", expected \"" << check.Whole << "\"";
  }
  for (const auto& fragment : check.Fragments) {
    if (message.find(fragment) == std::string::npos) {
      return ::testing::AssertionFailure()
             << "message \"" << message << "\" lacks \"" << fragment << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tallybook::test

// The message check is the last argument; it may hold commas (Has{"a", "b"}).
#define EXPECT_ERROR(statement, type, ...)                                        \
  do {                                                                            \
    try {                                                                         \
      statement;                                                                  \
      ADD_FAILURE() << "no " #type " from " #statement;                           \
    } catch (const type& tallybookError_) {                                       \
      using ::tallybook::test::Has;                                               \
      EXPECT_TRUE(::tallybook::test::MessageMatches(                              \
          tallybookError_.what(), ::tallybook::test::TMessageCheck(__VA_ARGS__))) \
          << #statement;                                                          \
    }                                                                             \
  } while (false)
