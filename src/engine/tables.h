// SPDX-License-Identifier: MIT
// The variable and function tables: ordered, names compared without regard to letter case, with
// a protecting mode that makes new entries write-protected.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/values.h"

namespace tallybook {

inline char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Names compare as the tables compare them: ASCII letters without regard to case.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i];
    const char y = b[i];
    if (x == y) continue;
    if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
  }
  return true;
}

struct TVariable {
  std::string Name;  // the name the entry was created with
  Variant Value;
  bool ReadOnly = false;
};

struct TFunction {
  std::string Name;                 // the name of the latest definition, letter case included
  std::vector<std::string> Params;  // parameter names, in order
  std::string Body;                 // the text after the "=" of the definition
  bool ReadOnly = false;
};

// Splits a parameter text into items: separated by commas or blanks, double quotes for items
// that hold them ("x, y" and "x y" both give x and y; "x,,y" gives x, "" and y).
std::vector<std::string> SplitCommaText(std::string_view text);
// Joins items with ",", quoting those that hold a blank, a control, a quote or a comma; a single
// empty item gives "\"\"".
std::string JoinCommaText(const std::vector<std::string>& items);

// In both tables, pointers and references that Find and GetItem return stay valid until that
// table is next changed or destroyed.
class TVariableList {
 public:
  TVariableList();
  TVariableList(const TVariableList&) = delete;
  TVariableList& operator=(const TVariableList&) = delete;
  ~TVariableList();

  bool Protect = false;

  void Clear();  // removes every entry, then sets "@" to the Byte 0
  const TVariable* Find(std::string_view name) const;
  const TVariable& GetItem(int index) const;
  void GetValue(std::string_view name, Variant& value) const;
  void SetValue(std::string_view name, const Variant& value);
  int Count() const;
  // SetValue of every entry of other, in its order. Into a fresh table this shares other's
  // entries instead of copying them, so it costs nothing like the size of other.
  void CopyFrom(const TVariableList& other);
  // Becomes a copy of other with every entry's write protection as it is there, sharing other's
  // entries; changes of either never reach the other. The copy may be used on another thread
  // while other changes, since a table copies shared storage before it writes; it is to be
  // destroyed on other's thread, or after that thread has seen the copy's last use.
  void MirrorFrom(const TVariableList& other);
  // Appends "name=value" per entry, in table order.
  void ListTo(std::vector<std::string>& lines) const;
  // The entries' names in table order.
  std::vector<std::string> Names() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

class TFunctionList {
 public:
  TFunctionList();
  TFunctionList(const TFunctionList&) = delete;
  TFunctionList& operator=(const TFunctionList&) = delete;
  ~TFunctionList();

  bool Protect = false;

  void Clear();
  bool Define(std::string_view name, std::string_view paramText, std::string_view body);
  const TFunction* Find(std::string_view name) const;
  const TFunction& GetItem(int index) const;
  int Count() const;
  // Appends a writable copy of every entry of other, without looking for existing names. Into an
  // empty table this shares other's entries, as the variable table does.
  void CopyFrom(const TFunctionList& other);
  // As TVariableList::MirrorFrom.
  void MirrorFrom(const TFunctionList& other);
  // Appends "name(params)=body" per entry, in table order.
  void ListTo(std::vector<std::string>& lines) const;
  // The names the entries were added with (a redefinition keeps them), in table order.
  std::vector<std::string> Names() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace tallybook
