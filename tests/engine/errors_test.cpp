// SPDX-License-Identifier: MIT
// The bracketed failure text.
#include "engine/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace tallybook {
namespace {

// Compares built failure texts with literals: an empty subject keeps its quotes, and a nested
// failure inside the reason passes through unescaped.
TEST(ErrorsTest, BracketedFailure) {
  const struct {
    std::string built;
    std::string expected;
  } cases[] = {
      {BracketedFailure("y", kVariableUndefined), "[\"y\" 変数未定義]"},
      {BracketedFailure("", kUnsupported), "[\"\" 未対応]"},
      {BracketedFailure("f", "評価失敗(x [\"x\" 変数未定義])"),
       "[\"f\" 評価失敗(x [\"x\" 変数未定義])]"},
  };
  // EXPECT_EQ carries on after a mismatch, so later rows are still compared.
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace tallybook
