// SPDX-License-Identifier: MIT
// The statement kinds, the recursive descent over the tokenizer, and calls of user functions
// through child evaluators working on copies of the tables.
#include "engine/evaluator.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/builtins.h"

namespace tallybook {

namespace {

// A line nested too deeply. It passes through every child evaluator unchanged, so the outermost
// statement reports it once, after its own Taken, instead of one "評価失敗(" per level.
class EDepthError : public EEvaluatorError {
 public:
  EDepthError(std::string_view token, std::string_view msg)
      : EEvaluatorError("[\"" + std::string(token) + "\" " + std::string(msg) + "]") {}
};

constexpr std::string_view kNoExpression = "[数式がないです...]";
constexpr std::string_view kDefinitionAnswer = "[関数定義]";

struct TPrefix {
  std::string_view Text;
  Real Factor;
};

// Compared in this order; each factor is the extended real nearest to its power of ten.
constexpr TPrefix kPrefixes[] = {
    {"Y", 1e24L},  {"Z", 1e21L},  {"E", 1e18L},  {"P", 1e15L},      {"T", 1e12L},
    {"G", 1e9L},   {"M", 1e6L},   {"k", 1e3L},   {"h", 1e2L},       {"da", 1e1L},
    {"d", 1e-1L},  {"c", 1e-2L},  {"m", 1e-3L},  {"\u03BC", 1e-6L}, {"n", 1e-9L},
    {"p", 1e-12L}, {"f", 1e-15L}, {"a", 1e-18L}, {"z", 1e-21L},     {"y", 1e-24L},
};

bool InCharSet(std::string_view text, std::string_view set) {
  return !text.empty() && set.find(text.front()) != std::string_view::npos;
}

bool IsLetterOrUnderscore(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNumberStart(std::string_view text) {
  return InCharSet(text, ".0123456789");
}

// Counts one open factor for as long as it is being read.
class TNestingGuard {
 public:
  explicit TNestingGuard(int& count) : count_(count) { ++count_; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
  // Runs on exceptions too, so a line that fails deep inside leaves the count as it was for the
  // next line.
  ~TNestingGuard() { --count_; }

 private:
  int& count_;
};

}  // namespace

TEvaluator::TEvaluator() = default;

std::string TEvaluator::GetTaken() const {
  return tokenizer_.Taken();
}

std::string TEvaluator::GetRest() const {
  return std::string(tokenizer_.Rest());
}

// The message already starts with the text read so far, which is why Execute passes it on as it
// is, while it puts that text before other exceptions.
void TEvaluator::RaiseError(std::string_view token, std::string_view msg) const {
  std::string message = tokenizer_.Taken();
  message += " [\"";
  message += token;
  message += "\" ";
  message += msg;
  message += "]";
  throw EEvaluatorError(message);
}

// Decides the kind of statement from its start, rewinding with SetText when a guess fails, then
// reads an expression and stores it in target. Text after a complete expression is no error:
// "(1+2)3" answers 3 and leaves "3" for GetRest.
bool TEvaluator::Execute(std::string_view text, Variant& answer) {
  tokenizer_.SetText(text);
  std::string target = "@";
  const std::string first = tokenizer_.NextChar(true);
  if (first == "@") {
    tokenizer_.NextChar(false);
    if (tokenizer_.NextChar(true) == "=") {
      tokenizer_.NextChar(false);
    } else {
      tokenizer_.SetText(text);
    }
  } else if (IsLetterOrUnderscore(first)) {
    std::string name = tokenizer_.TakeIdentifier(false);
    const std::string next = tokenizer_.NextChar(true);
    if (next == "(") {
      // On false the text is back at its start, and "f(2)+1" goes on below as an expression with a
      // call.
      if (TryDefinition(text, name, answer)) return true;
    } else if (next == "=") {
      tokenizer_.NextChar(false);
      target = std::move(name);
    } else {
      tokenizer_.SetText(text);
    }
  }

  if (tokenizer_.Rest().empty()) {
    answer = FromText(tokenizer_.Taken() + " " + std::string(kNoExpression));
    return false;
  }
  try {
    // "*2" continues from the previous answer; a leading sign does not.
    if (InCharSet(tokenizer_.NextChar(true), "$*/\\^")) tokenizer_.PushBack("@");
    Variant value;
    ReadExpression(value);
    answer = value;
    // Reached only after the expression was read without a failure, so a failed line leaves the
    // variables alone. "x=5" sets x here, not "@".
    variables_.SetValue(target, value);
    return true;
  } catch (const EDepthError& e) {
    // This handler must precede the one for EEvaluatorError, its base class, which would turn the
    // error into text at each level.
    if (callDepth_ > 0) throw;
    answer = FromText(tokenizer_.Taken() + " " + e.what());
  } catch (const EEvaluatorError& e) {
    answer = FromText(e.what());
  } catch (const std::exception& e) {
    answer = FromText(tokenizer_.Taken() + " " + e.what());
  }
  return false;
}

// Expects the tokenizer to stand at the "(". Define runs outside the try block of Execute, so what
// it throws reaches the caller of Execute.
bool TEvaluator::TryDefinition(std::string_view text, const std::string& name, Variant& answer) {
  tokenizer_.NextChar(false);  // the "("
  // A copy, because SetText replaces the tokenizer's text. From "f(x)=x+1" the parameter text is
  // "x" and reading resumes at ")=x+1".
  const std::string rest(tokenizer_.Rest());
  const std::string paramText = tokenizer_.Match(rest, "^[^)]+");
  tokenizer_.SetText(std::string_view(rest).substr(paramText.size()));
  if (tokenizer_.NextChar(false) != ")" || tokenizer_.NextChar(false) != "=") {
    tokenizer_.SetText(text);
    return false;
  }
  tokenizer_.SkipSet(kBlankSet);
  const std::string body(tokenizer_.Rest());
  if (body.empty()) {
    tokenizer_.SetText(text);
    return false;
  }

  // "x+1" names the parameter x; an item that starts with no letter is kept as it is.
  paramScratch_ = SplitCommaText(paramText);
  for (std::string& item : paramScratch_) {
    tokenizer_.SetText(item);
    if (IsLetterOrUnderscore(tokenizer_.NextChar(true))) item = tokenizer_.TakeIdentifier(false);
  }
  functions_.Define(name, JoinCommaText(paramScratch_), body);
  answer = FromText(kDefinitionAnswer);
  return true;
}

// A leading sign applies to the whole first term, so -2^2 is -4. ReadFactor accepts no sign: 2*-3
// fails there and has to be written 2*(-3).
void TEvaluator::ReadExpression(Variant& result) {
  const std::string sign = tokenizer_.NextChar(true);
  if (sign == "-") {
    tokenizer_.NextChar(false);
    ReadTerm(result);
    result = Negate(result);
  } else {
    if (sign == "+") tokenizer_.NextChar(false);
    ReadTerm(result);
  }
  for (;;) {
    const std::string op = tokenizer_.NextChar(true);
    if (op != "+" && op != "-") return;
    tokenizer_.NextChar(false);
    Variant term;
    ReadTerm(term);
    result = op == "+" ? Add(result, term) : Subtract(result, term);
  }
}

// Operators of this level group from the left, so 8/2*4 is 16.
void TEvaluator::ReadTerm(Variant& result) {
  ReadFactor(result);
  for (;;) {
    const std::string op = tokenizer_.NextChar(true);
    if (!InCharSet(op, "*/\\$")) return;
    tokenizer_.NextChar(false);
    Variant right;
    ReadFactor(right);
    switch (op.front()) {
      case '*':
        result = Multiply(result, right);
        break;
      case '/':
        result = Divide(result, right);
        break;
      case '\\':
        result = FromInt64(TruncToInt64(ToReal(Divide(result, right))));
        break;
      default: {  // "$": the remainder keeps the sign of the left operand
        // For (-7)$2 the quotient -3.5 is cut to -3, and -7 - (-3*2) gives -1.
        const Variant whole = FromInt64(TruncToInt64(ToReal(Divide(result, right))));
        result = Subtract(result, Multiply(whole, right));
        break;
      }
    }
  }
}

void TEvaluator::ReadFactor(Variant& result) {
  const std::string c = tokenizer_.NextChar(true);
  // Tested before the guard counts this factor, so 256 open factors pass and one more throws.
  if (nesting_ >= kMaxNesting) throw EDepthError(c, "入れ子が深すぎます");
  TNestingGuard guard(nesting_);

  if (c == "@") {
    tokenizer_.NextChar(false);
    variables_.GetValue("@", result);
  } else if (c == "(") {
    tokenizer_.NextChar(false);
    ReadExpression(result);
    // A missing ")" is supplied and then read like a typed one: "(1+2" answers 3.
    if (tokenizer_.NextChar(true) != ")") tokenizer_.PushBack(")");
    tokenizer_.NextChar(false);
  } else if (IsNumberStart(c)) {
    ReadNumber(result);
    // Decided before any unit label: 2(3) and 2x multiply, 2[m](3) does not.
    const std::string next = tokenizer_.NextChar(true);
    // The pushed "*" ranks like a typed one, so 6/2(3) is 9.
    if (next == "(" || IsLetterOrUnderscore(next)) tokenizer_.PushBack("*");
  } else if (IsLetterOrUnderscore(c)) {
    const std::string name = tokenizer_.TakeIdentifier(false);
    if (tokenizer_.NextChar(true) == "(") {
      ReadCall(name, result);
    } else {
      variables_.GetValue(name, result);
    }
  } else {
    RaiseError(c, "未対応");
  }

  // The label is read and dropped; it does not change the value.
  if (tokenizer_.NextChar(true) == "[") tokenizer_.TakeUnitLabel(false);
  if (tokenizer_.NextChar(true) == "^") {
    tokenizer_.NextChar(false);
    Variant exponent;
    // The exponent is a factor that reads its own "^" first, so 2^3^2 is 2^9 = 512.
    ReadFactor(exponent);
    result = FromReal(RealPower(ToReal(result), ToReal(exponent)));
  }
}

void TEvaluator::ReadNumber(Variant& result) {
  Variant factor = FromInteger(1, VarKind::Byte);
  // Only peeks. An E in this text is an exponent and rules out a prefix, so the E of 1E3 does not
  // mean 1e18.
  std::string number = tokenizer_.TakeNumber(true);
  if (number.find_first_of("Ee") != std::string::npos) {
    number = tokenizer_.TakeNumber(false);
  } else {
    number = tokenizer_.TakePrefixedNumber(false);
    const std::string prefix = tokenizer_.Match(number, "([YZEPTGMkh]|da|[dcm\u03BCnpfazy])+$");
    if (!prefix.empty()) {
      number.erase(number.find(prefix), prefix.size());
      for (const TPrefix& p : kPrefixes) {
        if (prefix == p.Text) {
          factor = FromReal(p.Factor);
          break;
        }
      }
    }
  }
  result = Multiply(FromReal(ParseReal(number)), factor);
}

// At least one argument is read, so "f()" fails in ReadFactor at the ")". Built-ins are tried
// first, by name and argument count: a user function named sin can be reached with two arguments
// but not with one.
void TEvaluator::ReadCall(const std::string& name, Variant& result) {
  tokenizer_.NextChar(false);  // the "("
  std::vector<Variant> args;
  for (;;) {
    Variant arg;
    ReadExpression(arg);
    args.push_back(std::move(arg));
    if (tokenizer_.NextChar(true) != ",") break;
    tokenizer_.NextChar(false);
  }
  if (tokenizer_.NextChar(true) != ")") tokenizer_.PushBack(")");
  tokenizer_.NextChar(false);

  if (CallBuiltin(name, args, static_cast<int>(args.size()) - 1, result)) return;
  CallUserFunction(name, args, result);
}

// The body runs in a child evaluator whose parameters are set over copies of the caller's
// variables. With a = 10, f(x)=x+a gives 12 for f(2), and the caller's own x keeps its value.
void TEvaluator::CallUserFunction(const std::string& name, const std::vector<Variant>& args,
                                  Variant& result) {
  const TFunction* function = functions_.Find(name);
  if (function == nullptr) RaiseError(name, "関数未定義");
  if (function->Params.size() != args.size()) RaiseError(name, "引数不足");
  // The outermost evaluator has depth 0, so 100 calls can run inside one another and the next
  // throws.
  if (callDepth_ >= kMaxCallDepth) throw EDepthError(name, "再帰が深すぎます");

  // On the heap, so that a deep chain of calls costs the stack only its frames.
  auto child = std::make_unique<TEvaluator>();
  // Starts from the caller's count, so kMaxNesting covers the whole chain of calls and not each
  // body afresh.
  child->nesting_ = nesting_;
  child->callDepth_ = callDepth_ + 1;
  child->variables_.CopyFrom(variables_);
  child->functions_.CopyFrom(functions_);
  for (std::size_t i = 0; i < args.size(); ++i) {
    child->variables_.SetValue(function->Params[i], args[i]);
  }
  const std::string body = function->Body;
  Variant answer;
  if (!child->Execute(body, answer)) {
    // The child's failure text goes inside this evaluator's own message, so an ordinary error in
    // nested calls is wrapped once per level.
    RaiseError(name, ToText(Add(Add(FromText("評価失敗("), answer), FromText(")"))));
  }
  result = std::move(answer);
}

}  // namespace tallybook
