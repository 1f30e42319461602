// SPDX-License-Identifier: MIT
// One expectation for failures: the statement must throw the exception type, and its what()
// must equal the message, or hold each fragment when the message is a list of fragments.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallybook::test {

// What a failure's text is checked against: the whole text, or a set of pieces it must hold.
struct TMessageCheck {
  TMessageCheck(const char* whole) : Whole(whole), IsWhole(true) {}
  TMessageCheck(std::string whole) : Whole(std::move(whole)), IsWhole(true) {}
  TMessageCheck(std::initializer_list<std::string_view> fragments) : IsWhole(false) {
    for (auto f : fragments) Fragments.emplace_back(f);
  }
  std::string Whole;
  std::vector<std::string> Fragments;
  bool IsWhole;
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

// EXPECT_ERROR(Divide(a, b), EEngineError, "Floating point division by zero");
// EXPECT_ERROR(ReadFileBytes(p), EFileError, ({"Cannot open", p}));
#define EXPECT_ERROR(statement, type, ...)                                                   \
  do {                                                                                        \
    try {                                                                                     \
      statement;                                                                              \
      ADD_FAILURE() << "no " #type " from " #statement;                                       \
    } catch (const type& tallybookError_) {                                                   \
      EXPECT_TRUE(::tallybook::test::MessageMatches(                                          \
          tallybookError_.what(), ::tallybook::test::TMessageCheck(__VA_ARGS__)))             \
          << #statement;                                                                      \
    }                                                                                         \
  } while (false)
