// SPDX-License-Identifier: MIT
// The least a program can do for the generated worksheet: one pass, reals, a flat name table.
// It stands beside tallybook-calc in bench/throughput/floor.sh as the speed to measure against.
//
// It knows only what gen_worksheet.py writes: "name = expr", "f(x) = body", "f(x, y) = body",
// expressions of + - * / ^, parentheses, numbers with an SI prefix and a unit label, names,
// calls of the workload's built-ins and of user functions, and ";" comments. It computes in
// extended reals rounded to double after each operation, as the notebook does, and prints each
// line with its answer behind the same mark in 15 significant digits.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Real = long double;
constexpr std::string_view kMark = "\t\uFF1D ";

// FNV-1a over the bytes with bit 0x20 set, the same folding Same uses: names that Same holds equal
// must hash alike, or Find would miss them.
std::uint32_t Hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c | 0x20)) * 16777619u;
  return h;
}

bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

// Open addressing, at most half full; names compare without regard to case.
template <class V>
class Table {
 public:
  // The slot count starts as a power of two and only doubles, so "& (size - 1)" can stand for the
  // remainder.
  Table() : slots_(256) {}
  V* Find(std::string_view name) {
    const std::uint32_t h = Hash(name);
    // Ends without a bound on the steps because Put keeps at least half the slots free. Nothing is
    // ever removed, so a free slot proves the name absent.
    for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == h && Same(s.name, name)) return &s.value;
    }
  }
  // Returns the value of name, default-made if the name is new. The reference holds only until a
  // later Put grows the table.
  V& Put(std::string_view name) {
    if (V* v = Find(name)) return *v;
    // Counted before the check: with 256 slots the 129th name gives 258 > 256 and doubles the
    // table first, so Insert finds a free slot.
    if (++count_ * 2 > slots_.size()) Grow();
    return Insert(Hash(name), std::string(name));
  }

 private:
  struct Slot {
    bool used = false;
    std::uint32_t hash = 0;
    std::string name;
    V value{};
  };
  // The name must not be in the table yet: no names are compared here, only the next free slot is
  // taken.
  V& Insert(std::uint32_t h, std::string name) {
    std::size_t i = h & (slots_.size() - 1);
    while (slots_[i].used) i = (i + 1) & (slots_.size() - 1);
    slots_[i].used = true;
    slots_[i].hash = h;
    slots_[i].name = std::move(name);
    return slots_[i].value;
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    // After the swap old holds the filled slots and slots_ the empty ones of twice the number.
    // Each entry is placed anew from its stored hash, since the wider mask can move it.
    old.swap(slots_);
    for (Slot& s : old) {
      if (s.used) Insert(s.hash, std::move(s.name)) = s.value;
    }
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

struct Function {
  std::string params[2];
  int arity = 0;
  std::string body;
};

// Thrown for whatever has no answer, from any depth of the parser; Line catches it, so one bad
// line does not stop the run.
struct Failure {};

Table<double> variables;
Table<Function> functions;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Each rounded step passes here, so an overflow or a NaN, such as a fractional power of a negative
// number, fails the line at once.
double Round(Real x) {
  const double d = static_cast<double>(x);
  if (!std::isfinite(d)) throw Failure{};
  return d;
}

// Ten to the k, for k from 0 to 27 only; the table is filled on the first call.
Real Pow10(int k) {
  static const auto table = [] {
    std::vector<Real> t(28);
    Real p = 1;
    for (Real& e : t) e = p, p *= 10;
    return t;
  }();
  return table[k];
}

// Recursive descent over one text; a call's arguments are the innermost names.
class Parser {
 public:
  // Text, params and args are borrowed and must outlive the parser. With arity 0 the two pointers
  // are never followed and may be null.
  Parser(std::string_view text, const std::string* params, const double* args, int arity)
      : p_(text.data()),
        end_(text.data() + text.size()),
        params_(params),
        args_(args),
        arity_(arity) {}

  // Stops without complaint at the first character it cannot use, so that a bracket or an argument
  // can end there; the outermost caller must ask AtEnd. "1)" gives 1 here and fails only through
  // that check.
  double Expression() {
    Blanks();
    double r;
    if (Peek('-')) {
      ++p_;
      // The sign covers the whole first term: -2^2 is -(2^2) = -4. Signs are read only here, so
      // "2*-3" fails while "2*(-3)" gives -6.
      r = -Term();
    } else {
      if (Peek('+')) ++p_;
      r = Term();
    }
    for (;;) {
      Blanks();
      if (Peek('+')) {
        ++p_;
        r = Round(Real(r) + Term());
      } else if (Peek('-')) {
        ++p_;
        r = Round(Real(r) - Term());
      } else {
        return r;
      }
    }
  }

  bool AtEnd() {
    Blanks();
    return p_ == end_;
  }

 private:
  double Term() {
    double r = Factor();
    for (;;) {
      Blanks();
      if (Peek('*')) {
        ++p_;
        r = Round(Real(r) * Factor());
      } else if (Peek('/')) {
        ++p_;
        const double d = Factor();
        if (d == 0) throw Failure{};
        r = Round(Real(r) / d);
      } else {
        return r;
      }
    }
  }

  double Factor() {
    Blanks();
    if (p_ == end_) throw Failure{};
    double r;
    if (*p_ == '(') {
      ++p_;
      r = Expression();
      Blanks();
      // The closing bracket may be missing at the end of the text: "(1+2" gives 3.
      if (Peek(')')) ++p_;
    } else if (IsDigit(*p_) || *p_ == '.') {
      r = Number();
    } else if (IsLetter(*p_)) {
      const char* start = p_;
      while (p_ != end_ && (IsLetter(*p_) || IsDigit(*p_))) ++p_;
      const std::string_view name(start, p_ - start);
      Blanks();
      r = Peek('(') ? Call(name) : Variable(name);
    } else {
      throw Failure{};
    }
    Blanks();
    // A unit label is skipped, not converted: "545.229m[s]" is 0.545229, the "m" having been taken
    // by Number.
    if (Peek('[')) {
      while (p_ != end_ && *p_ != ']') ++p_;
      if (p_ != end_) ++p_;
      Blanks();
    }
    if (Peek('^')) {
      ++p_;
      // Calling Factor again makes powers group from the right: 2^3^2 is 2^9 = 512.
      const double e = Factor();
      // Whole exponents up to 63 either way are multiplied out in extended reals and rounded once
      // at the end. Zero to a negative power becomes an infinity, which Round turns into a
      // failure.
      if (e == std::trunc(e) && std::fabs(e) < 64) {
        Real power = 1;
        for (int i = 0; i < std::fabs(e); ++i) power *= r;
        r = Round(e < 0 ? 1 / power : power);
      } else {
        r = Round(std::pow(Real(r), Real(e)));
      }
    }
    return r;
  }

  // Digits gather in one integer and the point only counts places, so a single division does the
  // scaling: "493.7k" gives m = 4937 and scale = -1, then 493.7, then 493700. The integer has room
  // for any 19 digits.
  double Number() {
    std::uint64_t m = 0;
    int scale = 0;
    for (; p_ != end_ && IsDigit(*p_); ++p_) m = m * 10 + (*p_ - '0');
    if (Peek('.')) {
      for (++p_; p_ != end_ && IsDigit(*p_); ++p_, --scale) m = m * 10 + (*p_ - '0');
    }
    double v = Round(scale == 0 ? Real(m) : Real(m) / Pow10(-scale));
    if (p_ != end_) {
      Real f = 0;
      // Case counts here, unlike in names: "M" is a million and "m" a thousandth. Any other
      // character is left for the caller.
      switch (*p_) {
        case 'k':
          f = 1e3L;
          break;
        case 'M':
          f = 1e6L;
          break;
        case 'm':
          f = 1e-3L;
          break;
        default:
          break;
      }
      if (f != 0) {
        ++p_;
        v = Round(Real(v) * Round(f));
      }
    }
    return v;
  }

  // Parameters hide worksheet variables of the same name. A function body sees its own parameters
  // and the variables as they stand at the call, not the parameters of its caller.
  double Variable(std::string_view name) {
    for (int i = 0; i < arity_; ++i) {
      if (Same(params_[i], name)) return args_[i];
    }
    const double* v = variables.Find(name);
    if (v == nullptr) throw Failure{};
    return *v;
  }

  double Call(std::string_view name) {
    ++p_;
    double args[2];
    int n = 0;
    for (;;) {
      const double a = Expression();
      // Further arguments are evaluated and counted but not kept; a count above two matches no
      // function and fails below.
      if (n < 2) args[n] = a;
      ++n;
      Blanks();
      if (!Peek(',')) break;
      ++p_;
    }
    if (Peek(')')) ++p_;
    if (n == 1) {
      const Real x = args[0];
      // Built-ins come before the worksheet's functions, so a one-parameter function defined as
      // "sqrt" is never reached.
      if (Same(name, "sqrt")) {
        if (x < 0) throw Failure{};
        return Round(std::sqrt(x));
      }
      if (Same(name, "sin")) return Round(std::sin(x));
      if (Same(name, "cos")) return Round(std::cos(x));
      if (Same(name, "atan")) return Round(std::atan(x));
      if (Same(name, "ln")) {
        if (x <= 0) throw Failure{};
        return Round(std::log(x));
      }
      if (Same(name, "exp")) return Round(std::exp(x));
      if (Same(name, "abs")) return std::fabs(args[0]);
    } else if (n == 2 && Same(name, "max")) {
      return args[1] > args[0] ? args[1] : args[0];
    }
    const Function* f = functions.Find(name);
    if (f == nullptr || f->arity != n) throw Failure{};
    // The body is parsed afresh on every call, so a mistake in it shows at the call, not at the
    // definition. The pointer f stays good meanwhile, as evaluating never adds to the tables.
    Parser body(f->body, f->params, args, n);
    const double r = body.Expression();
    if (!body.AtEnd()) throw Failure{};
    return r;
  }

  bool Peek(char c) const { return p_ != end_ && *p_ == c; }
  void Blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
  }

  const char* p_;
  const char* end_;
  const std::string* params_;
  const double* args_;
  int arity_;
};

// 15 significant digits, trailing zeros dropped; plain from 1e-4 to below 1e15, else "dE±x".
void Format(double d, std::string& out) {
  // Also catches negative zero, which would otherwise print with a sign.
  if (d == 0) {
    out += '0';
    return;
  }
  char buf[32];
  // One digit before the point and 14 after it make the 15; the digits array below relies on that
  // count.
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
  const char* p = buf;
  if (*p == '-') out += *p++;
  char digits[16];
  int n = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int e = 0;
  // from_chars takes a minus sign but no plus, so a plus is stepped over.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, e);
  while (n > 1 && digits[n - 1] == '0') --n;
  const int point = e + 1;  // digits before the point
  // 493700 has digits 4937 and point 6, so two zeros are appended; 0.0001 has point -3 and is
  // still plain; 1e15 has point 16 and becomes "1E15".
  if (point > 15 || point < -3) {
    out += digits[0];
    if (n > 1) out.append(".").append(digits + 1, n - 1);
    out += 'E';
    out += std::to_string(e);
  } else if (point <= 0) {
    out.append("0.").append(-point, '0').append(digits, n);
  } else if (n <= point) {
    out.append(digits, n).append(point - n, '0');
  } else {
    out.append(digits, point).append(".").append(digits + point, n - point);
  }
}

// Echoes the line, then works out its answer. Blank lines and those starting with ";" get no mark.
void Line(std::string_view line, std::string& out) {
  out += line;
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size() || line[i] == ';') return;
  out += kMark;
  try {
    std::size_t j = i;
    while (j < line.size() && (IsLetter(line[j]) || IsDigit(line[j]))) ++j;
    const std::string_view name = line.substr(i, j - i);
    std::size_t k = j;
    while (k < line.size() && line[k] == ' ') ++k;
    // A name before "(" starts either a definition or a call; only an "=" right after the first
    // ")", blanks aside, makes it a definition.
    if (!name.empty() && k < line.size() && line[k] == '(') {
      const std::size_t close = line.find(')', k);
      std::size_t eq =
          close == std::string_view::npos ? close : line.find_first_not_of(' ', close + 1);
      if (eq != std::string_view::npos && line[eq] == '=') {
        Function& f = functions.Put(name);
        // A redefinition reuses the old entry, so the count must start again from zero. Parameters
        // after the second are dropped.
        f.arity = 0;
        std::string_view params = line.substr(k + 1, close - k - 1);
        while (!params.empty() && f.arity < 2) {
          const std::size_t comma = params.find(',');
          std::string_view p = params.substr(0, comma);
          while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
          while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
          f.params[f.arity++] = std::string(p);
          params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
        }
        f.body = std::string(line.substr(line.find_first_not_of(' ', eq + 1)));
        out += "[\u95A2\u6570\u5B9A\u7FA9]";
        return;
      }
    }
    std::string_view expression = line.substr(i);
    std::string_view target = "@";
    if (!name.empty() && k < line.size() && line[k] == '=') {
      target = name;
      expression = line.substr(k + 1);
    }
    Parser parser(expression, nullptr, nullptr, 0);
    const double value = parser.Expression();
    if (!parser.AtEnd()) throw Failure{};
    // Stored only once the whole expression has succeeded: a failed line leaves its variable as it
    // was and creates no new name, and "v2 = v2 + 1" reads the old value.
    variables.Put(target) = value;
    Format(value, out);
  } catch (const Failure&) {
    // Nothing has been written after the mark yet, since Format runs last.
    out += "[failed]";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: throughput_floor WORKSHEET\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  std::string text;
  char chunk[1 << 16];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  close(fd);

  variables.Put("@") = 0;
  std::string out;
  // Twice the size at which the buffer is written out, so lines adding less than 64 KiB cause no
  // reallocation.
  out.reserve(1 << 17);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline is still calculated, and gets one in the output.
    if (end == std::string::npos) end = text.size();
    Line(std::string_view(text).substr(start, end - start), out);
    out += '\n';
    start = end + 1;
    if (out.size() >= (1 << 16)) {
      // A short write counts as a failure; the rest is not retried.
      if (write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 2;
      out.clear();
    }
  }
  if (write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 2;
  return 0;
}
