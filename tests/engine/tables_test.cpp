// SPDX-License-Identifier: MIT
// Tests of the variable and function tables and the comma text.
#include "engine/tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/expect_error.h"

namespace tallybook {
namespace {

using Lines = std::vector<std::string>;

// Checks comma text, the variable table and the function table, first with small fixed examples
// and then against simple models. The examples pin down name lookup, protection, copying and
// mirroring, and compare whole tables through their listings. The models keep pairs in a plain
// vector and search it from the front, which states the expected behaviour in its simplest form. A
// random run applies the same operation to a real table and its model, then compares every table
// that exists. Protect is a switch on a table that decides how entries are created, while ReadOnly
// belongs to a single entry, and much of what is tested here is how the one turns into the other.
Variant Int(int n) {
  return FromInteger(n, VarKind::Integer);
}

// Gives the table as text lines in entry order, such as "@=0", so one comparison covers names,
// values and order. ReadOnly and the kind of a value do not show in it and need checks of their
// own.
Lines Listing(const TVariableList& table) {
  Lines lines;
  table.ListTo(lines);
  return lines;
}

// Functions are listed as name(parameters)=body with the parameters as comma text, so no
// parameter, "g()=1", differs from one empty parameter, "h(\"\")=0".
Lines Listing(const TFunctionList& table) {
  Lines lines;
  table.ListTo(lines);
  return lines;
}

// ---- comma text ----

struct TSplitCase {
  // Split reads a row from text to items and Join from items to text, so the two tables look alike
  // but state opposite directions.
  std::string text;
  Lines items;
};

// Blanks and control characters up to \x20 separate items as a comma does, and blanks around a
// comma add nothing: "x , y" would be two items. Two commas in a row enclose an empty item, and a
// comma as the very last character is followed by one. Inside quotes separators are plain text and
// a doubled quote stands for one quote.
TEST(CommaText, Split) {
  const TSplitCase cases[] = {
      {"", {}},
      {" \t ", {}},
      {"x", {"x"}},
      {"x,y", {"x", "y"}},
      {"x, y", {"x", "y"}},
      {"x y", {"x", "y"}},
      {"  x  y  ", {"x", "y"}},
      {"x,,y", {"x", "", "y"}},
      {"x,", {"x", ""}},
      {"x ,", {"x", ""}},
      {"x, ", {"x"}},  // the comma is not the last character, so no empty item
      {",x", {"", "x"}},
      {",", {"", ""}},
      {"\x01x\x1fy\x20z", {"x", "y", "z"}},
      {"\"a b\",c", {"a b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"\"a\"b", {"a", "b"}},
      {"\"abc", {"abc"}},  // an unclosed quote takes the rest
      {"\"a,b\" , c", {"a,b", "c"}},
      {"日本,語 x", {"日本", "語", "x"}},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.items);
  }
}

// An item is quoted if it holds a blank, a comma, a quote or a NUL. A single empty item is written
// as a pair of quotes, because bare empty text already means no items; next to other items an
// empty one stays bare, as in "x,". The NUL row gives explicit lengths, since a string built from
// the literal alone would end at the NUL.
TEST(CommaText, Join) {
  const TSplitCase cases[] = {
      {"", {}},
      {"\"\"", {""}},
      {"x,y", {"x", "y"}},
      {"x,", {"x", ""}},
      {",", {"", ""}},
      {",x", {"", "x"}},
      {"\"a b\"", {"a b"}},
      {"\"a\tb\",c", {"a\tb", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"a,b\"", {"a,b"}},
      {std::string("\"a\0b\"", 5), {std::string("a\0b", 3)}},
      {"日本,x_1", {"日本", "x_1"}},
  };
  for (const TSplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JoinCommaText(c.items), c.text);
    // Going back through SplitCommaText is asked only of rows without a NUL; the NUL row checks
    // joining alone.
    if (c.text.find('\0') == std::string::npos) {
      EXPECT_EQ(SplitCommaText(JoinCommaText(c.items)), c.items) << "round trip";
    }
  }
}

// ---- variable table ----

TEST(VariableList, NewTableHoldsAtZero) {
  TVariableList table;
  EXPECT_EQ(Listing(table), Lines{"@=0"});
  const TVariable& at = table.GetItem(0);
  EXPECT_EQ(at.Name, "@");
  // The listing shows just "0", so the kind of the initial value is checked separately.
  EXPECT_EQ(at.Value.Kind(), VarKind::Byte);
  EXPECT_FALSE(at.ReadOnly);
  EXPECT_EQ(table.Names(), Lines{"@"});
}

TEST(VariableList, NamesIgnoreAsciiCaseAndKeepTheFirstSpelling) {
  TVariableList table;
  table.SetValue("Rate", Int(5));
  Variant value;
  for (const char* name : {"Rate", "RATE", "rate", "rAtE"}) {
    SCOPED_TRACE(name);
    table.GetValue(name, value);
    EXPECT_EQ(ToText(value), "5");
    ASSERT_NE(table.Find(name), nullptr);
    EXPECT_EQ(table.Find(name)->Name, "Rate");
  }
  // Writing under another spelling replaces the value but neither adds an entry nor renames the
  // existing one.
  table.SetValue("RATE", Int(7));
  EXPECT_EQ(Listing(table), (Lines{"@=0", "Rate=7"}));
  // A mere beginning of a stored name must not be found.
  EXPECT_EQ(table.Find("Rat"), nullptr);
  EXPECT_EQ(table.Find("Ｒate"), nullptr);  // only A to Z fold
}

TEST(VariableList, KeepsInsertionOrder) {
  TVariableList table;
  // The final "A" meets the existing "a" and only writes to it, so the table ends with four
  // entries including "@".
  for (const char* name : {"z", "a", "m", "A"}) table.SetValue(name, Int(1));
  EXPECT_EQ(table.Names(), (Lines{"@", "z", "a", "m"}));
  EXPECT_EQ(table.Count(), 4);
}

TEST(VariableList, GetValueOfAnUnknownNameNamesItAsAsked) {
  TVariableList table;
  table.SetValue("x", Int(1));
  // Starts from a recognisable value to show that a failed GetValue leaves its output argument
  // untouched.
  Variant value = Int(42);
  EXPECT_ERROR(table.GetValue("Xy", value), EEngineError, "[\"Xy\" 変数未定義]");
  EXPECT_EQ(ToText(value), "42");
}

// One row writes the same variable twice, with Protect set separately for each write; fails tells
// whether the second write must raise.
struct TProtectCase {
  const char* title;
  bool protectFirst;   // Protect while the entry is created
  bool protectSecond;  // Protect while it is written again
  const char* name;
  const char* secondName;
  bool fails;
};

// Protect matters when an entry is created: the entry then becomes read-only and remains so after
// Protect is switched off. Switching it on later does not lock entries that already exist, which
// is also why "@", present from construction, can be written in the last row. The error quotes the
// name as the caller spelled it, "K" for an entry named "k".
TEST(VariableList, ProtectionRules) {
  const TProtectCase cases[] = {
      {"created protected", true, false, "k", "k", true},
      {"subject in the caller's case", true, false, "k", "K", true},
      {"still protected under Protect", true, true, "k", "k", true},
      {"writable stays writable under Protect", false, true, "k", "k", false},
      {"@ stays writable under Protect", false, true, "@", "@", false},
  };
  for (const TProtectCase& c : cases) {
    SCOPED_TRACE(c.title);
    TVariableList table;
    table.Protect = c.protectFirst;
    table.SetValue(c.name, Int(1));
    table.Protect = c.protectSecond;
    // Taken before the second write, to show that a refused write leaves the whole table as it
    // was.
    const Lines before = Listing(table);
    if (c.fails) {
      EXPECT_ERROR(table.SetValue(c.secondName, Int(2)), EEngineError,
                   std::string("[\"") + c.secondName + "\" 上書禁止]");
      EXPECT_EQ(Listing(table), before);
    } else {
      table.SetValue(c.secondName, Int(2));
      EXPECT_FALSE(table.Find(c.name)->ReadOnly);
      EXPECT_EQ(ToText(table.Find(c.name)->Value), "2");
    }
    // Holds for refused writes too: trying "K" must not rename the entry "k".
    EXPECT_EQ(table.Find(c.name)->Name, c.name);
  }
}

TEST(VariableList, ClearCreatesAtUnderTheCurrentProtect) {
  TVariableList table;
  table.SetValue("x", Int(1));
  // Gives "@" an Integer value, so finding a Byte after Clear shows that the entry was made anew
  // and not just set to zero.
  table.SetValue("@", Int(9));
  table.Clear();
  EXPECT_EQ(Listing(table), Lines{"@=0"});
  EXPECT_EQ(table.GetItem(0).Value.Kind(), VarKind::Byte);
  // The new "@" is created like any other entry, so Clear under Protect makes it read-only, unlike
  // the one a fresh table starts with.
  table.Protect = true;
  table.Clear();
  EXPECT_TRUE(table.GetItem(0).ReadOnly);
}

TEST(Tables, GetItemBounds) {
  TVariableList variables;
  variables.SetValue("x", Int(1));
  TFunctionList functions;
  functions.Define("f", "x", "x");
  struct TBoundCase {
    int index;
    int count;  // of the table asked
    bool variables;
  };
  // The variable table holds "@" and "x", so 2 is the first index past its end; the function table
  // has no built-in entry, so there it is 1. Negative indexes must raise as well and not wrap to a
  // large position.
  const TBoundCase cases[] = {
      {-1, 2, true}, {2, 2, true}, {1000000, 2, true}, {-1, 1, false}, {1, 1, false}};
  for (const TBoundCase& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string message = "[\"" + std::to_string(c.index) + "\" インデックスオーバー]";
    if (c.variables) {
      EXPECT_ERROR(variables.GetItem(c.index), EEngineError, message);
    } else {
      EXPECT_ERROR(functions.GetItem(c.index), EEngineError, message);
    }
  }
  EXPECT_EQ(variables.GetItem(1).Name, "x");
  EXPECT_EQ(functions.GetItem(0).Name, "f");
  // With no entry at all, index 0 is already out of range.
  TFunctionList empty;
  EXPECT_ERROR(empty.GetItem(0), EEngineError, "[\"0\" インデックスオーバー]");
}

TEST(VariableList, CopyFromBetweenFreshTablesLeavesOneAt) {
  TVariableList a;
  TVariableList b;
  // Both tables already hold "@", so the copy writes to the existing entry and adds no second one.
  b.CopyFrom(a);
  EXPECT_EQ(Listing(b), Lines{"@=0"});
  EXPECT_EQ(b.Count(), 1);
}

TEST(VariableList, CopyIntoFreshTableIsWritable) {
  TVariableList caller;
  // Protect is on only while "pi" is created, which leaves the caller with one read-only entry and
  // two writable ones.
  caller.Protect = true;
  caller.SetValue("pi", Int(3));
  caller.Protect = false;
  caller.SetValue("x", Int(1));
  caller.SetValue("@", Int(7));

  TVariableList child;
  // Entries are created under the child's own Protect, which is off, so the read-only mark of "pi"
  // does not travel with the copy.
  child.CopyFrom(caller);
  EXPECT_EQ(Listing(child), (Lines{"@=7", "pi=3", "x=1"}));
  for (int i = 0; i < child.Count(); ++i) EXPECT_FALSE(child.GetItem(i).ReadOnly) << i;
  child.SetValue("PI", Int(10));  // a parameter may shadow a protected variable
  EXPECT_EQ(Listing(child), (Lines{"@=7", "pi=10", "x=1"}));
  EXPECT_EQ(Listing(caller), (Lines{"@=7", "pi=3", "x=1"}));
  EXPECT_TRUE(caller.Find("pi")->ReadOnly);
}

TEST(VariableList, CopyIntoProtectingTableProtectsAllButAt) {
  TVariableList source;
  source.SetValue("x", Int(1));
  TVariableList target;
  target.Protect = true;
  // "@" already exists as a writable entry in the target and is merely overwritten, while "x" is
  // created by the copy and so falls under Protect.
  target.CopyFrom(source);
  EXPECT_FALSE(target.GetItem(0).ReadOnly);
  EXPECT_TRUE(target.GetItem(1).ReadOnly);
  EXPECT_ERROR(target.SetValue("X", Int(2)), EEngineError, "[\"X\" 上書禁止]");
}

TEST(VariableList, CopyIntoFilledTableOverwritesAndStopsAtProtected) {
  TVariableList source;
  source.SetValue("a", Int(1));
  source.SetValue("B", Int(2));
  source.SetValue("c", Int(3));
  TVariableList target;
  target.SetValue("A", Int(10));
  target.Protect = true;
  target.SetValue("b", Int(20));
  // Entries are written one after another in source order. "a" changes A from 10 to 1 and keeps
  // the target's spelling, then "B" meets the protected b and raises, so "c" does not arrive. What
  // was written before the error stays, and the message has the source's spelling.
  EXPECT_ERROR(target.CopyFrom(source), EEngineError, "[\"B\" 上書禁止]");
  EXPECT_EQ(Listing(target), (Lines{"@=0", "A=1", "b=20"}));

  target.Protect = false;
  TVariableList other;
  other.SetValue("new", Int(5));
  // "b" is still read-only here, but this source has no such name, so the copy goes through and
  // appends "new".
  target.CopyFrom(other);
  EXPECT_EQ(Listing(target), (Lines{"@=0", "A=1", "b=20", "new=5"}));
}

// Copies may share storage until one side writes, so writes are made in all three generations, to
// values that exist and to new names. Each table must show its own writes and what it had copied
// up to that moment, nothing later from the others.
TEST(VariableList, CopiesAndOriginalsDoNotSeeEachOthersWrites) {
  TVariableList caller;
  caller.SetValue("x", Int(1));
  caller.SetValue("y", Int(2));
  // Held by pointer so that the middle table can be destroyed while the one copied from it is
  // still in use.
  auto child = std::make_unique<TVariableList>();
  child->CopyFrom(caller);
  child->SetValue("x", Int(10));
  child->SetValue("z", Int(30));
  auto grandchild = std::make_unique<TVariableList>();
  grandchild->CopyFrom(*child);
  grandchild->SetValue("y", Int(200));

  // At this point the child has y=2 from the copy and the grandchild its own 200; the caller's -2
  // must reach neither.
  caller.SetValue("y", Int(-2));  // written by its owner while shared
  caller.SetValue("w", Int(-4));

  EXPECT_EQ(Listing(caller), (Lines{"@=0", "x=1", "y=-2", "w=-4"}));
  EXPECT_EQ(Listing(*child), (Lines{"@=0", "x=10", "y=2", "z=30"}));
  EXPECT_EQ(Listing(*grandchild), (Lines{"@=0", "x=10", "y=200", "z=30"}));
  // The grandchild must go on working once the table it was copied from is gone, including entries
  // it has not written itself.
  child.reset();
  EXPECT_EQ(Listing(*grandchild), (Lines{"@=0", "x=10", "y=200", "z=30"}));
  EXPECT_EQ(grandchild->Names(), (Lines{"@", "x", "y", "z"}));
}

// ---- function table ----

TEST(FunctionList, DefineListsAndRedefinesInPlace) {
  TFunctionList table;
  EXPECT_TRUE(table.Define("f", "x", "x*2"));
  EXPECT_TRUE(table.Define("g", "", "1"));
  EXPECT_TRUE(table.Define("h", "\"\"", "0"));
  // Parameters are stored as split items, so "x y" comes back joined as "x,y".
  EXPECT_TRUE(table.Define("k", "x y", "x*y"));
  EXPECT_EQ(Listing(table), (Lines{"f(x)=x*2", "g()=1", "h(\"\")=0", "k(x,y)=x*y"}));

  // A redefinition replaces the entry at its old position, and the entry takes the new spelling,
  // unlike a variable, which keeps its first one.
  EXPECT_TRUE(table.Define("F", "a,b", "a+b"));
  EXPECT_EQ(Listing(table), (Lines{"F(a,b)=a+b", "g()=1", "h(\"\")=0", "k(x,y)=x*y"}));
  EXPECT_EQ(table.Find("f")->Name, "F");
  EXPECT_EQ(table.Find("f")->Params, (Lines{"a", "b"}));
  EXPECT_EQ(table.Names(), (Lines{"f", "g", "h", "k"}));  // the pair keeps its first name
  EXPECT_EQ(table.Count(), 4);
  EXPECT_TRUE(table.Find("g")->Params.empty());
}

// As for variables, each row defines the same function twice; readOnlyAfter is the state of the
// entry once both attempts are over.
struct TDefineCase {
  const char* title;
  bool protectFirst;
  bool protectSecond;
  bool fails;
  bool readOnlyAfter;
};

// Functions differ from variables in the third row: redefining a writable function replaces the
// whole entry, and the new one takes the Protect of that moment, so it becomes read-only.
TEST(FunctionList, ProtectionRules) {
  const TDefineCase cases[] = {
      {"created protected", true, false, true, true},
      {"protected under Protect", true, true, true, true},
      {"redefinition takes the current Protect", false, true, false, true},
      {"writable stays writable", false, false, false, false},
  };
  for (const TDefineCase& c : cases) {
    SCOPED_TRACE(c.title);
    TFunctionList table;
    // Puts another function first, so that "f" sits at index 1 and the listings show it is
    // redefined in place.
    table.Define("g", "", "0");
    table.Protect = c.protectFirst;
    table.Define("f", "x", "x");
    table.Protect = c.protectSecond;
    if (c.fails) {
      EXPECT_ERROR(table.Define("F", "y", "y"), EEngineError, "[\"F\" 上書禁止]");
      EXPECT_EQ(Listing(table), (Lines{"g()=0", "f(x)=x"}));
    } else {
      table.Define("F", "y", "y");
      EXPECT_EQ(Listing(table), (Lines{"g()=0", "F(y)=y"}));
    }
    EXPECT_EQ(table.GetItem(1).ReadOnly, c.readOnlyAfter);
  }
}

TEST(FunctionList, CopyIntoFilledTableAppendsWritableDuplicates) {
  TFunctionList source;
  source.Protect = true;
  source.Define("f", "x", "x+1");
  TFunctionList target;
  target.Define("F", "a", "a");
  target.Protect = true;
  // Copying functions appends without looking names up, so "f" lands behind the existing "F" and
  // no protection error arises. The copy is writable although its source entry is read-only and
  // the target has Protect on.
  target.CopyFrom(source);
  EXPECT_EQ(Listing(target), (Lines{"F(a)=a", "f(x)=x+1"}));
  EXPECT_FALSE(target.GetItem(1).ReadOnly);
  EXPECT_EQ(target.Find("f")->Body, "a");  // the first pair wins
  // A table copied onto itself must take only the entries it had at the start: two become four,
  // and the loop must not go on into those it has just appended.
  target.CopyFrom(target);
  EXPECT_EQ(Listing(target), (Lines{"F(a)=a", "f(x)=x+1", "F(a)=a", "f(x)=x+1"}));
}

TEST(FunctionList, CopyIntoEmptyTableSharesButStaysSeparate) {
  TFunctionList caller;
  caller.Define("f", "x", "x");
  // Redefines the first entry, so the caller's pair is still named "f" while its entry is called
  // "F"; the copy below has to choose between the two.
  caller.Define("F", "x", "x*2");  // pair f, entry F
  caller.Protect = true;
  caller.Define("p", "", "3");
  caller.Protect = false;

  TFunctionList child;
  child.Protect = true;  // function copies are writable whatever Protect says
  child.CopyFrom(caller);
  EXPECT_EQ(Listing(child), Listing(caller));
  EXPECT_EQ(child.Names(), (Lines{"F", "p"}));  // named after the copied entries
  EXPECT_FALSE(child.Find("p")->ReadOnly);
  EXPECT_TRUE(caller.Find("p")->ReadOnly);

  child.Protect = false;
  // Succeeds in the child because its copy of "p" is writable, although the caller's own "p" would
  // refuse it.
  child.Define("P", "q", "q");
  child.Define("g", "", "1");
  // The caller's redefinition must stay out of the child, which keeps F(x)=x*2 from the time of
  // the copy.
  caller.Define("f", "", "0");
  EXPECT_EQ(Listing(caller), (Lines{"f()=0", "p()=3"}));
  EXPECT_EQ(Listing(child), (Lines{"F(x)=x*2", "P(q)=q", "g()=1"}));
  EXPECT_EQ(child.Names(), (Lines{"F", "p", "g"}));
}

// ---- mirrors ----

TEST(Tables, MirrorKeepsEachEntrysProtectionAndStaysSeparate) {
  TVariableList vars;
  TFunctionList funcs;
  // Creates "pi" and "p" as read-only; the entries added after Protect goes off are writable, so
  // both kinds are there to be mirrored.
  vars.Protect = funcs.Protect = true;
  vars.SetValue("pi", Int(3));
  funcs.Define("p", "x", "x*pi");
  vars.Protect = funcs.Protect = false;
  vars.SetValue("x", Int(1));
  funcs.Define("f", "x", "x");

  TVariableList mirrorVars;
  TFunctionList mirrorFuncs;
  // MirrorFrom differs from CopyFrom in that read-only marks come along, which the two refused
  // writes below show.
  mirrorVars.MirrorFrom(vars);
  mirrorFuncs.MirrorFrom(funcs);
  EXPECT_ERROR(mirrorVars.SetValue("PI", Int(4)), EEngineError, "[\"PI\" 上書禁止]");
  EXPECT_ERROR(mirrorFuncs.Define("P", "", "0"), EEngineError, "[\"P\" 上書禁止]");
  // From here each side writes its own entries. The mirror must not see x=5 or the new "g", and
  // the original must not see x=2, "y" or the redefined "f".
  mirrorVars.SetValue("x", Int(2));
  mirrorVars.SetValue("y", Int(7));
  mirrorFuncs.Define("f", "", "0");
  vars.SetValue("x", Int(5));  // written by its owner while shared
  funcs.Define("g", "", "1");

  EXPECT_EQ(Listing(vars), (Lines{"@=0", "pi=3", "x=5"}));
  EXPECT_EQ(Listing(mirrorVars), (Lines{"@=0", "pi=3", "x=2", "y=7"}));
  EXPECT_EQ(Listing(funcs), (Lines{"p(x)=x*pi", "f(x)=x", "g()=1"}));
  EXPECT_EQ(Listing(mirrorFuncs), (Lines{"p(x)=x*pi", "f()=0"}));
  EXPECT_TRUE(mirrorFuncs.Find("p")->ReadOnly);
  EXPECT_FALSE(mirrorVars.Find("x")->ReadOnly);
}

// ---- comparison with the plain linear tables ----

bool SameName(const std::string& a, const std::string& b) {
  // Folding does not change the byte count, so names of different length cannot be equal and the
  // loop can index both strings with one counter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Adds 32 to A to Z only, so 'R' (82) becomes 'r' (114). Bytes of multi-byte characters are
    // outside that range and must match exactly.
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The straightforward semantics: a list of pairs searched from the front.
struct TPlainVariables {
  // The key is what lookups compare and Names returns; entry.Name is what listings show.
  struct TPair {
    std::string key;
    TVariable entry;
  };
  // A new table holds a writable "@" of kind Byte, so the model starts from the same state.
  std::vector<TPair> pairs{{"@", {"@", FromInteger(0, VarKind::Byte), false}}};
  bool Protect = false;

  // The first match from the front counts, which decides the result when a name occurs more than
  // once; -1 means not present.
  int Position(const std::string& name) const {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (SameName(pairs[i].key, name)) return static_cast<int>(i);
    }
    return -1;
  }
  // Empty, or the message of the failure.
  std::string SetValue(const std::string& name, const Variant& value) {
    // A new name takes the current Protect as its read-only mark, a read-only entry refuses, and a
    // writable one changes only its value, keeping spelling and mark.
    int pos = Position(name);
    if (pos < 0) {
      pairs.push_back({name, {name, value, Protect}});
    } else if (pairs[pos].entry.ReadOnly) {
      return "[\"" + name + "\" 上書禁止]";
    } else {
      pairs[pos].entry.Value = value;
    }
    return "";
  }
  // Goes through SetValue for each entry, so protection applies and the first error ends the copy
  // with earlier writes kept. When other is this same table every name is found, so nothing is
  // added to pairs while the loop walks it.
  std::string CopyFrom(const TPlainVariables& other) {
    for (const TPair& pair : other.pairs) {
      std::string error = SetValue(pair.entry.Name, pair.entry.Value);
      if (!error.empty()) return error;
    }
    return "";
  }
};

struct TPlainFunctions {
  struct TPair {
    std::string key;
    TFunction entry;
  };
  std::vector<TPair> pairs;
  bool Protect = false;

  // Copies can leave several pairs with the same name here, and the earliest one answers for all
  // of them.
  int Position(const std::string& name) const {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (SameName(pairs[i].key, name)) return static_cast<int>(i);
    }
    return -1;
  }
  std::string Define(const std::string& name, const std::string& params, const std::string& body) {
    int pos = Position(name);
    if (pos < 0) {
      pairs.push_back({name, {name, SplitCommaText(params), body, Protect}});
    } else if (pairs[pos].entry.ReadOnly) {
      return "[\"" + name + "\" 上書禁止]";
    } else {
      // Replaces the entry with its spelling and read-only mark but leaves the key, so after f and
      // then F the pair is still found and named as "f".
      pairs[pos].entry = {name, SplitCommaText(params), body, Protect};
    }
    return "";
  }
  void CopyFrom(const TPlainFunctions& other) {
    // Works from its own copy because other may be this table, and push_back can move the elements
    // a loop over pairs is standing on.
    const std::vector<TPair> copied = other.pairs;
    for (const TPair& pair : copied) {
      TFunction entry = pair.entry;
      // Copies are writable whatever the source entry or Protect says, and they are appended
      // without a lookup, so duplicates can arise.
      entry.ReadOnly = false;
      pairs.push_back({entry.Name, entry});
    }
  }
};

// A mirror holds the other's entries as they are, named after them as a copy is.
template <class TPlain>
void Mirror(TPlain& mirror, const TPlain& other) {
  // Replaces all pairs, read-only marks included, but leaves the mirror's own Protect alone. A
  // function redefined from f to F has the key "f" in the original and "F" in the mirror.
  mirror.pairs = other.pairs;
  for (auto& pair : mirror.pairs) pair.key = pair.entry.Name;
}

using TNamePool = std::vector<std::string>;

// Few names, so that the tables meet the same ones again and again; or enough that their name
// index has to grow several times, each name also in capitals.
TNamePool SmallPool() {
  // Ten spellings but only six names once case is ignored, so overwriting and refusals come up
  // often.
  return {"@", "x", "X", "y", "Y", "rate", "RATE", "k", "z_1", "Z_1"};
}
TNamePool LargePool() {
  // Holds 181 spellings of 91 names: "@", and n0 to n89 each in both cases.
  TNamePool pool = {"@"};
  for (int i = 0; i < 90; ++i) {
    pool.push_back("n" + std::to_string(i));
    pool.push_back("N" + std::to_string(i));
  }
  return pool;
}

// Turns a raised EEngineError into its message and success into an empty string, the form the
// models return, so both sides compare directly. Other exceptions pass through and fail the test.
std::string Caught(const std::function<void()>& action) {
  try {
    action();
  } catch (const EEngineError& e) {
    return e.what();
  }
  return "";
}

void ExpectSame(const TVariableList& table, const TPlainVariables& plain, const TNamePool& pool) {
  // Checked first and fatally, because the loop takes its indexes from the model and GetItem
  // raises for one the table does not have.
  ASSERT_EQ(table.Count(), static_cast<int>(plain.pairs.size()));
  Lines names;
  Lines listing;
  for (std::size_t i = 0; i < plain.pairs.size(); ++i) {
    const TVariable& got = table.GetItem(static_cast<int>(i));
    const TVariable& want = plain.pairs[i].entry;
    EXPECT_EQ(got.Name, want.Name) << i;
    EXPECT_EQ(got.Value, want.Value) << i;
    EXPECT_EQ(got.ReadOnly, want.ReadOnly) << i;
    names.push_back(plain.pairs[i].key);
    listing.push_back(want.Name + "=" + ToText(want.Value));
  }
  EXPECT_EQ(table.Names(), names);
  EXPECT_EQ(Listing(table), listing);
  // Asks for every spelling in the pool, so names that are missing and names stored in the other
  // case are looked up too.
  for (const std::string& name : pool) {
    int pos = plain.Position(name);
    const TVariable* found = table.Find(name);
    if (pos < 0) {
      EXPECT_EQ(found, nullptr) << name;
    } else {
      // Compares addresses and not contents: Find must return the very entry at that position.
      EXPECT_EQ(found, &table.GetItem(pos)) << name;
    }
  }
}

// Does the same for functions. Since copies can leave duplicates, comparing addresses here also
// proves that Find picks the earliest pair, even where a later one has equal contents.
void ExpectSame(const TFunctionList& table, const TPlainFunctions& plain, const TNamePool& pool) {
  ASSERT_EQ(table.Count(), static_cast<int>(plain.pairs.size()));
  Lines names;
  for (std::size_t i = 0; i < plain.pairs.size(); ++i) {
    const TFunction& got = table.GetItem(static_cast<int>(i));
    const TFunction& want = plain.pairs[i].entry;
    EXPECT_EQ(got.Name, want.Name) << i;
    EXPECT_EQ(got.Params, want.Params) << i;
    EXPECT_EQ(got.Body, want.Body) << i;
    EXPECT_EQ(got.ReadOnly, want.ReadOnly) << i;
    names.push_back(plain.pairs[i].key);
  }
  EXPECT_EQ(table.Names(), names);
  for (const std::string& name : pool) {
    int pos = plain.Position(name);
    const TFunction* found = table.Find(name);
    if (pos < 0) {
      EXPECT_EQ(found, nullptr) << name;
    } else {
      EXPECT_EQ(found, &table.GetItem(pos)) << name;
    }
  }
}

// Random writes, protection changes, copies into fresh and filled tables (as nested calls make
// them), mirrors, clears and drops, each followed by a full comparison of every live table.
class TablesModel : public ::testing::TestWithParam<TNamePool (*)()> {};

TEST_P(TablesModel, MatchThePlainLinearTables) {
  // The parameter is a pointer to a pool function, so the second pair of parentheses calls it.
  const TNamePool pool = GetParam()();
  const unsigned seeds = pool.size() > 20 ? 12 : 40;  // the large pool's lookups cost more
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(seed);
    // Each seed gives the same sequence on every run, and taking the remainder of the raw output
    // avoids library distributions, whose results may differ between implementations. A failing
    // seed can thus be replayed.
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Four vectors run in parallel: index i means the same pair of tables and their models in
    // each, so whatever adds or removes a table must do it in all four.
    std::vector<std::unique_ptr<TVariableList>> vars;
    std::vector<TPlainVariables> plainVars;
    std::vector<std::unique_ptr<TFunctionList>> funcs;
    std::vector<TPlainFunctions> plainFuncs;
    vars.push_back(std::make_unique<TVariableList>());
    plainVars.emplace_back();
    funcs.push_back(std::make_unique<TFunctionList>());
    plainFuncs.emplace_back();

    for (int step = 0; step < 300; ++step) {
      const int i = pick(static_cast<int>(vars.size()));
      const std::string name = pool[pick(static_cast<int>(pool.size()))];
      // Double cases make writing variables and copying into fresh tables twice as likely as the
      // other actions.
      switch (pick(10)) {
        case 0:
        case 1: {
          Variant value = Int(pick(100));
          std::string error = Caught([&] { vars[i]->SetValue(name, value); });
          EXPECT_EQ(error, plainVars[i].SetValue(name, value));
          break;
        }
        case 2: {
          // The pool is shared with the variables, so "@" can be drawn here as well and is passed
          // over for functions.
          if (name == "@") break;
          std::string params = pick(2) ? "a b" : "";
          // The step number makes each body within a seed different, so an outdated definition
          // shows up in the comparison.
          std::string body = std::to_string(step);
          std::string error = Caught([&] { funcs[i]->Define(name, params, body); });
          EXPECT_EQ(error, plainFuncs[i].Define(name, params, body));
          break;
        }
        case 3:
          vars[i]->Protect = plainVars[i].Protect = !plainVars[i].Protect;
          funcs[i]->Protect = plainFuncs[i].Protect = !plainFuncs[i].Protect;
          break;
        case 4:
        case 5: {  // a call: fresh tables copied from table i
          // Limits a run to six live tables, since every step compares all of them in full.
          if (vars.size() >= 6) break;
          vars.push_back(std::make_unique<TVariableList>());
          plainVars.emplace_back();
          funcs.push_back(std::make_unique<TFunctionList>());
          plainFuncs.emplace_back();
          // Set before the copy, so that in about one call of four the copied variables, except
          // "@", are created read-only.
          if (pick(4) == 0) vars.back()->Protect = plainVars.back().Protect = true;
          vars.back()->CopyFrom(*vars[i]);
          // A fresh table has only a writable "@", and a variable table has no duplicate names, so
          // this copy cannot be refused.
          EXPECT_EQ(plainVars.back().CopyFrom(plainVars[i]), "");
          funcs.back()->CopyFrom(*funcs[i]);
          plainFuncs.back().CopyFrom(plainFuncs[i]);
          break;
        }
        case 6: {  // a copy into a table that already holds entries, possibly itself
          const int j = pick(static_cast<int>(vars.size()));
          // May stop halfway at a read-only entry; the comparison after the step then checks that
          // both sides kept the same part.
          std::string error = Caught([&] { vars[j]->CopyFrom(*vars[i]); });
          EXPECT_EQ(error, plainVars[j].CopyFrom(plainVars[i]));
          // Function copies append every time, so a table copied onto itself doubles; from 60
          // entries on it takes no more in this step.
          if (funcs[j]->Count() < 60) {
            funcs[j]->CopyFrom(*funcs[i]);
            plainFuncs[j].CopyFrom(plainFuncs[i]);
          }
          break;
        }
        case 7:
          // Keeps one table at least, because pick would otherwise divide by zero on the next
          // step. Dropping a table also tests that those copied from it live on.
          if (vars.size() > 1) {
            vars.erase(vars.begin() + i);
            plainVars.erase(plainVars.begin() + i);
            funcs.erase(funcs.begin() + i);
            plainFuncs.erase(plainFuncs.begin() + i);
          }
          break;
        case 8:
          // Clears in only one draw of four, so that tables get time to fill up.
          if (pick(4) == 0) {
            vars[i]->Clear();
            // The model rebuilds "@" with the current Protect as its read-only mark, matching what
            // Clear does.
            plainVars[i].pairs = {
                {"@", {"@", FromInteger(0, VarKind::Byte), plainVars[i].Protect}}};
            funcs[i]->Clear();
            plainFuncs[i].pairs.clear();
          }
          break;
        case 9:  // a mirror of table i, as a calculation aside takes one
          if (vars.size() >= 6) break;
          vars.push_back(std::make_unique<TVariableList>());
          plainVars.emplace_back();
          funcs.push_back(std::make_unique<TFunctionList>());
          plainFuncs.emplace_back();
          vars.back()->MirrorFrom(*vars[i]);
          Mirror(plainVars.back(), plainVars[i]);
          funcs.back()->MirrorFrom(*funcs[i]);
          Mirror(plainFuncs.back(), plainFuncs[i]);
          break;
      }
      // Looks at all tables, not just the one touched, so a write that leaks into another table
      // through shared storage is noticed at the step that caused it.
      for (std::size_t t = 0; t < vars.size(); ++t) {
        ExpectSame(*vars[t], plainVars[t], pool);
        ExpectSame(*funcs[t], plainFuncs[t], pool);
      }
      // The fatal check in ExpectSame leaves only that helper, so the run is stopped here; once a
      // table and its model differ, later steps would just add noise.
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pools, TablesModel, ::testing::Values(SmallPool, LargePool),
                         [](const auto& info) { return info.index == 0 ? "Small" : "Large"; });

}  // namespace
}  // namespace tallybook
