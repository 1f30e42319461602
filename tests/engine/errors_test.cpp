// SPDX-License-Identifier: MIT
// The failure texts built around a subject.
#include "engine/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace tallybook {
namespace {

TEST(ErrorsTest, TextsAroundASubject) {
  const struct {
    std::string built;
    std::string expected;
  } cases[] = {
      {BracketedFailure("y", kVariableUndefined), "[\"y\" 変数未定義]"},
      {BracketedFailure("", kUnsupported), "[\"\" 未対応]"},
      {BracketedFailure("f", "評価失敗(x [\"x\" 変数未定義])"),
       "[\"f\" 評価失敗(x [\"x\" 変数未定義])]"},
      {ConversionFailure("String", "Double"),
       "Could not convert variant of type (String) into type (Double)"},
      {IntegerRangeFailure("Int64"),
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {RealLiteralFailure("2,5"), "'2,5' is not a valid floating point value"},
      {RealLiteralFailure(""), "'' is not a valid floating point value"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
}  // namespace tallybook
