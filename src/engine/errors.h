// SPDX-License-Identifier: MIT
// EEngineError, the bracketed failure text, and every fixed word of the engine's messages.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tallybook {

// The one exception type of the engine's value, table and built-in failures. Its message is the
// text that becomes a line's answer.
class EEngineError : public std::runtime_error {
 public:
  explicit EEngineError(const std::string& message)
      : std::runtime_error(message), message_(message) {}
  // The whole message; what() ends at the first NUL, which a subject may hold.
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A calculation stopped from outside through the evaluator's stop flag. No answer: the statement
// leaves the tables as they were before it.
class EStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "calculation stopped"; }
};

// ["subject" word], the form of every failure of the language and of its tables:
// BracketedFailure("y", kVariableUndefined) is ["y" 変数未定義].
std::string BracketedFailure(std::string_view subject, std::string_view word);

// The words behind a bracketed subject.
inline constexpr std::string_view kUnsupported = "未対応";  // no factor starts with the subject
inline constexpr std::string_view kFunctionUndefined = "関数未定義";
inline constexpr std::string_view kArgumentCount = "引数不足";  // too few arguments or too many
inline constexpr std::string_view kNestingTooDeep = "入れ子が深すぎます";
inline constexpr std::string_view kRecursionTooDeep = "再帰が深すぎます";
inline constexpr std::string_view kVariableUndefined = "変数未定義";
inline constexpr std::string_view kIndexOver = "インデックスオーバー";
inline constexpr std::string_view kWriteProtected = "上書禁止";
// A user function whose body failed: 評価失敗(, the body's failure text, then ).
inline constexpr std::string_view kEvaluationFailedOpen = "評価失敗(";
inline constexpr std::string_view kEvaluationFailedClose = ")";

// Whole answers: a statement with nothing left to calculate, and a definition.
inline constexpr std::string_view kNoExpression = "[数式がないです...]";
inline constexpr std::string_view kDefinitionAnswer = "[関数定義]";

// The annotation in front of a line's answer: tab, full-width equals sign, blank.
inline constexpr std::string_view kAnswerMark = "\t\uFF1D ";
// The labels of the results pane's lines: the text read, the text left, the answer.
inline constexpr std::string_view kTakenLabel = "[式] ";
inline constexpr std::string_view kRestLabel = "[残] ";
inline constexpr std::string_view kAnswerLabel = "[答] ";

// The fixed texts of the numeric failures, shared by the arithmetic and the built-ins.
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kRealDivisionByZero = "Floating point division by zero";
inline constexpr const char* kRealOverflow = "Floating point overflow";
inline constexpr const char* kIntegerDivisionByZero = "Division by zero";
inline constexpr const char* kTextTooLong = "String too long";

// The fixed parts of the conversion failures, around the kind names and the literal:
// Could not convert variant of type (String) into type (Double)
// Overflow while converting variant of type (Double) into type (Integer)
// '2,5' is not a valid floating point value
inline constexpr const char* kCannotConvert = "Could not convert variant of type (";
inline constexpr const char* kOverflowConverting = "Overflow while converting variant of type (";
inline constexpr const char* kIntoType = ") into type (";
inline constexpr const char* kIntoInteger = ") into type (Integer)";
inline constexpr const char* kNotAReal = "' is not a valid floating point value";

}  // namespace tallybook
