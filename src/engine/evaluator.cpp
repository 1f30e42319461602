// SPDX-License-Identifier: MIT
// The statement kinds, the recursive descent over the tokenizer, and calls of user functions
// through child evaluators that read the caller's tables behind a frame of parameters.
#include "engine/evaluator.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/builtins.h"
#include "engine/errors.h"

namespace tallybook {

namespace {

// A line nested too deeply. It passes through every child evaluator unchanged, so the outermost
// statement reports it once, after its own Taken, instead of one kEvaluationFailedOpen per level.
class EDepthError : public EEvaluatorError {
 public:
  EDepthError(std::string_view token, std::string_view msg)
      : EEvaluatorError(BracketedFailure(token, msg)) {}
};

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

Real PrefixFactor(std::string_view prefix) {
  for (const TPrefix& p : kPrefixes) {
    if (prefix == p.Text) return p.Factor;
  }
  return 1;
}

// Characters as PeekByte gives them: a first byte, or TTokenizer::kNoChar. Switches rather
// than a loop over a set, which the compiler leaves a loop.
bool IsTermOperator(int c) {
  switch (c) {
    case '*':
    case '/':
    case '\\':
    case '$':
      return true;
    default:
      return false;
  }
}

// The operators that continue from the previous answer at the start of a statement.
bool IsContinuingOperator(int c) {
  return c == '^' || IsTermOperator(c);
}

bool IsLetterOrUnderscore(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNumberStart(int c) {
  return c == '.' || (c >= '0' && c <= '9');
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

void TEvaluator::CopyTaken(std::string& taken) const {
  tokenizer_.CopyTaken(taken);
}

void TEvaluator::CopyRest(std::string& rest) const {
  const std::string_view text = tokenizer_.Rest();
  if (text.empty()) {  // the usual line, read to its end
    rest.clear();
  } else {
    rest.assign(text);
  }
}

void TEvaluator::RaiseError(std::string_view token, std::string_view msg) const {
  std::string message = tokenizer_.Taken();
  message += ' ';
  message += BracketedFailure(token, msg);
  throw EEvaluatorError(message);
}

// statement = [ ( "@" | name ) "=" ] expression | name "(" params ")" "=" body
bool TEvaluator::Execute(std::string_view text, Variant& answer) {
  tokenizer_.SetText(text);
  definition_ = false;
  std::string_view target = "@";
  const int first = tokenizer_.PeekByte();
  if (first == '@') {
    tokenizer_.TakeChar();
    if (tokenizer_.PeekByte() == '=') {
      tokenizer_.TakeChar();
    } else {
      tokenizer_.Restart();
    }
  } else if (IsLetterOrUnderscore(first)) {
    // A view of the tokenizer's text: what the statement pushes back lands behind the "=".
    const std::string_view name = tokenizer_.TakeIdentifier(false);
    const int next = tokenizer_.PeekByte();
    if (next == '(') {
      if (TryDefinition(text, name, answer)) return true;
      if (definition_) return false;
    } else if (next == '=') {
      tokenizer_.TakeChar();
      target = name;
    } else {
      tokenizer_.Restart();
    }
  }

  if (tokenizer_.Rest().empty()) {
    answer = FromText(tokenizer_.Taken() + " " + std::string(kNoExpression));
    return false;
  }
  try {
    // "*2" continues from the previous answer; a leading sign does not.
    if (IsContinuingOperator(tokenizer_.PeekByte())) tokenizer_.PushBack("@");
    Variant value = ReadExpression();
    if (callDepth_ == 0) variables_.SetValue(target, value);
    if (recorder_ != nullptr) recorder_->Assigned(target);
    answer = std::move(value);  // after the store, which may refuse it
    return true;
  } catch (const EStopped&) {
    throw;  // through every child evaluator, no answer anywhere
  } catch (const EDepthError& e) {
    if (callDepth_ > 0) throw;
    answer = FromText(tokenizer_.Taken() + " " + e.Message());
  } catch (const EEvaluatorError& e) {
    answer = FromText(e.Message());
  } catch (const EEngineError& e) {
    answer = FromText(tokenizer_.Taken() + " " + e.Message());
  } catch (const std::exception& e) {
    answer = FromText(tokenizer_.Taken() + " " + e.what());
  }
  return false;
}

// definition = name "(" params ")" "=" body, where params is a comma text without ")" and body
// is the non-empty rest, stored unread.
bool TEvaluator::TryDefinition(std::string_view text, std::string_view nameInText,
                               Variant& answer) {
  tokenizer_.TakeChar();  // the "("
  const std::string_view rest = tokenizer_.Rest();
  // Most lines that start so are calls: told apart here by what follows the first ")", without
  // reading the characters before it or copying the text.
  const std::size_t close = rest.find(')');
  std::string_view after = close == std::string_view::npos ? "" : rest.substr(close + 1);
  after.remove_prefix(BlankRunLength(after));
  if (after.empty() || after[0] != '=') {
    tokenizer_.Restart();
    return false;
  }
  // Where a byte that starts no character ends the parameter text before that ")", the ")"
  // looked for below is missing.
  const std::size_t paramLength = ParamTextLength(rest);
  const std::string name(nameInText);
  const std::string paramText(rest.substr(0, paramLength));
  tokenizer_.SetText(rest.substr(paramText.size()));  // a view of the text it replaces
  if (tokenizer_.TakeChar() != ")" || tokenizer_.TakeChar() != "=") {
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
    if (IsLetterOrUnderscore(tokenizer_.PeekByte())) item = tokenizer_.TakeIdentifier(false);
  }
  const std::string params = JoinCommaText(paramScratch_);
  definition_ = true;
  if (IsBuiltin(name, SplitCommaText(params).size())) {
    // Calls of that name and arity reach the built-in, never this function.
    tokenizer_.SetText(text);
    tokenizer_.TakeAll();
    answer = FromText(tokenizer_.Taken() + " " + BracketedFailure(name, kWriteProtected));
    return false;
  }
  if (callDepth_ == 0) functions_.Define(name, params, body);
  if (recorder_ != nullptr) recorder_->Defined(name);
  answer = FromText(kDefinitionAnswer);
  return true;
}

// expression = [ "+" | "-" ] term { ( "+" | "-" ) term }
Variant TEvaluator::ReadExpression() {
  Variant result;
  const int sign = tokenizer_.PeekByte();
  if (sign == '-') {
    tokenizer_.TakeChar();
    result = Negate(ReadTerm());
  } else {
    if (sign == '+') tokenizer_.TakeChar();
    result = ReadTerm();
  }
  for (;;) {
    const int op = next_;
    if (op != '+' && op != '-') return result;
    tokenizer_.TakeChar();
    const Variant term = ReadTerm();
    result = op == '+' ? Add(result, term) : Subtract(result, term);
  }
}

// term = factor { ( "*" | "/" | "\" | "$" ) factor }
Variant TEvaluator::ReadTerm() {
  Variant result = ReadFactor();
  for (;;) {
    const int op = next_;
    if (!IsTermOperator(op)) return result;
    tokenizer_.TakeChar();
    const Variant right = ReadFactor();
    switch (op) {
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
        const Variant whole = FromInt64(TruncToInt64(ToReal(Divide(result, right))));
        result = Subtract(result, Multiply(whole, right));
        break;
      }
    }
  }
}

// factor = ( "@" | "(" expression [ ")" ] | number | name [ call ] ) [ unit ] [ "^" factor ]
// unit = "[" text "]", read and ignored. A missing ")" is supplied; a number right before "(" or
// a name is multiplied by it.
Variant TEvaluator::ReadFactor() {
  CheckStop();
  const int c = tokenizer_.PeekByte();
  if (nesting_ >= kMaxNesting) throw EDepthError(tokenizer_.PeekChar(), kNestingTooDeep);
  TNestingGuard guard(nesting_);

  Variant result;
  if (c == '@') {
    tokenizer_.TakeChar();
    if (recorder_ != nullptr) recorder_->ReadVariable("@");
    GetVariable("@", result);
  } else if (c == '(') {
    tokenizer_.TakeChar();
    result = ReadExpression();
    if (next_ != ')') tokenizer_.PushBack(")");
    tokenizer_.TakeChar();
  } else if (IsNumberStart(c)) {
    result = ReadNumber();
    // Decided before any unit label: 2(3) and 2x multiply, 2[m](3) does not.
    const int next = tokenizer_.PeekByte();
    if (next == '(' || IsLetterOrUnderscore(next)) tokenizer_.PushBack("*");
  } else if (IsLetterOrUnderscore(c)) {
    const std::string_view name = tokenizer_.TakeIdentifier(false);
    if (tokenizer_.PeekByte() == '(') {
      // A view all the same: PushBack writes over the last byte read, here the "(" or after.
      result = ReadCall(name);
    } else {
      if (recorder_ != nullptr) recorder_->ReadVariable(name);
      GetVariable(name, result);
    }
  } else {
    RaiseError(tokenizer_.PeekChar(), kUnsupported);
  }

  int next = tokenizer_.PeekByte();
  if (next == '[') {
    tokenizer_.TakeUnitLabel(false);
    next = tokenizer_.PeekByte();
  }
  if (next == '^') {
    tokenizer_.TakeChar();
    const Variant exponent = ReadFactor();  // leaves next_ behind the exponent
    result = FromReal(RealPower(ToReal(result), ToReal(exponent)));
  } else {
    next_ = next;
  }
  return result;
}

// number = { digit } [ "." ] digit { digit } ( exponent | [ prefix ] )
// exponent = ( "E" | "e" ) [ "+" | "-" ] digit { digit }; prefix = one SI prefix, "Y" to "y"
Variant TEvaluator::ReadNumber() {
  // The common literal, at most 19 digits without an exponent, read in one pass into its digits
  // and scale; any other goes through the patterns and ParseReal.
  const std::string_view rest = tokenizer_.Rest();
  std::uint64_t digits = 0;
  int count = 0;
  int scale = 0;
  std::size_t i = 0;
  for (; i < rest.size() && IsDigit(rest[i]); ++i, ++count) digits = digits * 10 + (rest[i] - '0');
  if (i + 1 < rest.size() && rest[i] == '.' && IsDigit(rest[i + 1])) {
    for (++i; i < rest.size() && IsDigit(rest[i]); ++i, ++count, --scale) {
      digits = digits * 10 + (rest[i] - '0');
    }
  } else if (count == 0) {
    return ReadOtherNumber();  // "." and no digit: left to the pattern
  }
  const bool exponent =
      i < rest.size() && (rest[i] == 'E' || rest[i] == 'e') && NumberLength(rest) != i;
  if (count > 19 || exponent) return ReadOtherNumber();
  const std::size_t prefixLength = PrefixLength(rest.substr(i));
  Variant value = FromReal(ScaledDecimal(digits, scale));
  const std::string_view prefix = rest.substr(i, prefixLength);
  tokenizer_.TakeBytes(i + prefixLength);
  return prefixLength == 0 ? value : Multiply(value, FromReal(PrefixFactor(prefix)));
}

Variant TEvaluator::ReadOtherNumber() {
  Variant factor = FromInteger(1, VarKind::Byte);
  std::string_view number = tokenizer_.TakeNumber(true);
  if (number.find_first_of("Ee") != std::string_view::npos) {
    number = tokenizer_.TakeNumber(false);
  } else {
    number = tokenizer_.TakePrefixedNumber(false);
    // Digits, sign and point hold no prefix letter, so the prefix's first occurrence is this
    // suffix and the number without it is what comes before.
    const std::size_t prefixLength = PrefixSuffixLength(number);
    if (prefixLength != 0) {
      const std::string_view prefix = number.substr(number.size() - prefixLength);
      number.remove_suffix(prefixLength);
      factor = FromReal(PrefixFactor(prefix));
    }
  }
  return Multiply(FromReal(ParseReal(number)), factor);
}

// call = "(" expression { "," expression } [ ")" ]
// A built-in of that name and argument count comes first, then a user function.
Variant TEvaluator::ReadCall(std::string_view name) {
  tokenizer_.TakeChar();  // the "("
  // This call's arguments go on top of args_, above those of calls still gathering theirs.
  const std::size_t first = args_.size();
  struct TDrop {
    std::vector<Variant>& args;
    std::size_t first;
    ~TDrop() { args.resize(first); }
  } drop{args_, first};
  for (;;) {
    Variant arg = ReadExpression();
    args_.push_back(std::move(arg));
    if (next_ != ',') break;
    tokenizer_.TakeChar();
  }
  if (next_ != ')') tokenizer_.PushBack(")");
  tokenizer_.TakeChar();

  const std::span<const Variant> args(args_.data() + first, args_.size() - first);
  Variant result;
  // What CallBuiltin does with a list of one or two arguments; no built-in takes more.
  if (args.size() == 1 && CallBuiltin1(name, args[0], result)) return result;
  if (args.size() == 2 && CallBuiltin2(name, args[0], args[1], result)) return result;
  return CallUserFunction(name, args);
}

Variant TEvaluator::CallUserFunction(std::string_view name, std::span<const Variant> args) {
  CheckStop();
  if (recorder_ != nullptr) recorder_->ReadFunction(name);
  const TFunction* function = readFunctions_->Find(name);
  if (function == nullptr) RaiseError(name, kFunctionUndefined);
  if (function->Params.size() != args.size()) RaiseError(name, kArgumentCount);
  if (callDepth_ >= kMaxCallDepth) throw EDepthError(name, kRecursionTooDeep);

  // One child serves every call this evaluator makes, one after the other. It reads the tables
  // this one reads, behind the parameters; on the heap, so that a deep chain of calls costs the
  // stack only its frames.
  if (!child_) child_ = std::make_unique<TEvaluator>();
  TEvaluator& child = *child_;
  child.nesting_ = nesting_;
  child.callDepth_ = callDepth_ + 1;
  child.stop_ = stop_;
  child.recorder_ = recorder_;
  child.readVariables_ = readVariables_;
  child.readFunctions_ = readFunctions_;
  const TFrame frame{function->Params, args, frame_};
  child.frame_ = &frame;
  // The body stays in place while the child runs: no table changes then.
  const TRecordedCall recorded(recorder_, function->Params);
  Variant answer;
  if (!child.Execute(function->Body, answer)) {
    // Joined with Add, so a failure text near kMaxTextBytes fails with kTextTooLong here.
    const Variant failure =
        Add(Add(FromText(kEvaluationFailedOpen), answer), FromText(kEvaluationFailedClose));
    RaiseError(name, ToText(failure));
  }
  return answer;
}

// A parameter of a running call hides a variable of that name; of two alike, the later.
void TEvaluator::GetVariable(std::string_view name, Variant& value) const {
  for (const TFrame* frame = frame_; frame != nullptr; frame = frame->Outer) {
    for (std::size_t i = frame->Names.size(); i-- > 0;) {
      if (SameName(frame->Names[i], name)) {
        value = frame->Values[i];
        return;
      }
    }
  }
  readVariables_->GetValue(name, value);
}

}  // namespace tallybook
