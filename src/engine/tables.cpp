// SPDX-License-Identifier: MIT
// The variable and function tables over shared, copy-on-write storage with a name index.
#include "engine/tables.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/errors.h"

namespace tallybook {
namespace {

// FNV-1a over the bytes with bit 5 set: names equal but for the case of letters hash alike,
// and the few other bytes this merges only share a hash.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c | 0x20);
    h *= 16777619u;
  }
  return h;
}

// One pair of a table: the name it was added with and the entry (whose Name a function's
// redefinition may change in letter case).
template <class E>
struct TRecord {
  std::string key;
  E entry;
};

// Entries live in a deque so that references survive appends. The index maps a name to the
// position of its first entry: open addressing over slots that hold a position and its name's
// hash, a power of two of them and at most half in use, so a probe rarely looks at a record.
template <class E>
struct TStore {
  struct TSlot {
    std::uint32_t Hash = 0;
    int Position = -1;             // -1: free
    TRecord<E>* Record = nullptr;  // records[Position], without the deque's arithmetic
  };

  std::deque<TRecord<E>> records;
  std::vector<TSlot> slots;
  std::size_t indexed = 0;

  TStore() = default;
  TStore(const TStore& other) : records(other.records), slots(other.slots), indexed(other.indexed) {
    for (TSlot& slot : slots) {
      if (slot.Position >= 0) slot.Record = &records[slot.Position];
    }
  }
  TStore& operator=(const TStore&) = delete;

  const TSlot* FindSlot(std::string_view name) const {
    if (slots.empty()) return nullptr;
    const std::uint32_t hash = NameHash(name);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const TSlot& slot = slots[i];
      if (slot.Position < 0) return nullptr;
      if (slot.Hash == hash && SameName(slot.Record->key, name)) return &slot;
    }
  }

  int Find(std::string_view name) const {
    const TSlot* slot = FindSlot(name);
    return slot == nullptr ? -1 : slot->Position;
  }

  void Add(TRecord<E> record) {
    const int position = static_cast<int>(records.size());
    records.push_back(std::move(record));
    Index(position);
  }

  void Clear() {
    records.clear();
    slots.assign(slots.size(), TSlot{});
    indexed = 0;
  }

 private:
  // Enters the record at position unless its name has an earlier entry.
  void Index(int position) {
    if ((indexed + 1) * 2 > slots.size()) Grow();
    const std::string& key = records[position].key;
    const std::uint32_t hash = NameHash(key);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    for (; slots[i].Position >= 0; i = (i + 1) & mask) {
      if (slots[i].Hash == hash && SameName(slots[i].Record->key, key)) return;
    }
    slots[i] = TSlot{hash, position, &records[position]};
    ++indexed;
  }

  void Grow() {
    std::vector<TSlot> old(std::max<std::size_t>(16, slots.size() * 2));
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const TSlot& slot : old) {
      if (slot.Position < 0) continue;
      std::size_t i = slot.Hash & mask;
      while (slots[i].Position >= 0) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }
};

// The ordered pairs of one table. A table copied into fresh shares the source's storage as its
// base (frozen: the owner clones its storage before it writes while shared) and keeps its own
// changes: replaced base positions in over_, new entries in own_. A copy of a copy shares the
// same base and copies only the other's small changes, so layers never chain.
template <class E>
class TLayers {
 public:
  TLayers() : own_(std::make_shared<TStore<E>>()) {}

  int Count() const { return baseCount_ + static_cast<int>(own_->records.size()); }

  void Reset() {
    base_.reset();
    baseCount_ = 0;
    baseReadOnly_.reset();
    over_.clear();
    EmptyOwn();
  }

  int Position(std::string_view name) const {
    if (base_) {
      const int pos = base_->Find(name);
      if (pos >= 0) return pos;
    }
    const int pos = own_->Find(name);
    return pos < 0 ? -1 : baseCount_ + pos;
  }

  const E& At(int pos) const { return Materialize(pos, false).entry; }

  // Find's entry by name, nullptr for none.
  const E* Lookup(std::string_view name) const {
    if (base_) {
      const int pos = base_->Find(name);
      if (pos >= 0) return &Materialize(pos, false).entry;
    }
    const auto* slot = own_->FindSlot(name);
    return slot == nullptr ? nullptr : &slot->Record->entry;
  }

  // The entry of that name ready to be written in place, when this table has no base; nullptr
  // when it has one or no such entry.
  E* OwnEntry(std::string_view name) {
    if (base_) return nullptr;
    Unshare();
    const auto* slot = own_->FindSlot(name);
    return slot == nullptr ? nullptr : &slot->Record->entry;
  }

  // The entry at pos, ready to be written in place.
  E& Mutable(int pos) {
    if (pos < baseCount_) return Materialize(pos, true).entry;
    Unshare();
    return own_->records[pos - baseCount_].entry;
  }

  const std::string& Key(int pos) const {
    if (pos < baseCount_) {
      auto it = over_.find(pos);
      // A copy names its pairs after the source's entries.
      return it != over_.end() ? it->second.key : base_->records[pos].entry.Name;
    }
    return own_->records[pos - baseCount_].key;
  }

  void Append(TRecord<E> record) {
    Unshare();
    own_->Add(std::move(record));
  }

  // Makes dst (not this) a copy of this table whose every entry reads ReadOnly = readOnly, or
  // reads it as here when readOnly is empty.
  void ShareInto(TLayers& dst, std::optional<bool> readOnly) const {
    dst.over_.clear();
    dst.baseReadOnly_ = readOnly;
    if (base_) {
      if (!readOnly) dst.baseReadOnly_ = baseReadOnly_;
      dst.base_ = base_;
      dst.baseCount_ = baseCount_;
      for (const auto& [pos, record] : over_) {
        dst.over_.emplace(pos, Copied(record, readOnly));
      }
      auto store = std::make_shared<TStore<E>>();
      for (const auto& record : own_->records) store->Add(Copied(record, readOnly));
      dst.own_ = std::move(store);
    } else if (own_->records.empty()) {
      dst.Reset();
    } else {
      dst.base_ = own_;
      dst.baseCount_ = static_cast<int>(own_->records.size());
      dst.EmptyOwn();
    }
  }

  // Replaces the entry at base position pos (used for "@" after ShareInto).
  void Override(int pos, E entry) {
    std::string key = Key(pos);
    over_.insert_or_assign(pos, TRecord<E>{std::move(key), std::move(entry)});
  }

 private:
  static TRecord<E> Copied(const TRecord<E>& record, std::optional<bool> readOnly) {
    TRecord<E> copy{record.entry.Name, record.entry};
    if (readOnly) copy.entry.ReadOnly = *readOnly;
    return copy;
  }

  // The record at pos. A base entry gets this table's own copy when it is to be written or when
  // its ReadOnly differs from the way it reads here.
  TRecord<E>& Materialize(int pos, bool forWrite) const {
    if (pos >= baseCount_) return own_->records[pos - baseCount_];
    auto it = over_.find(pos);
    if (it != over_.end()) return it->second;
    TRecord<E>& shared = base_->records[pos];
    if (!forWrite && (!baseReadOnly_ || shared.entry.ReadOnly == *baseReadOnly_)) return shared;
    return CopyOfBase(pos);
  }

  // Out of line: rare, and the lookups that inline Materialize stay small.
  [[gnu::noinline]] TRecord<E>& CopyOfBase(int pos) const {
    return over_.emplace(pos, Copied(base_->records[pos], baseReadOnly_)).first->second;
  }

  void Unshare() {
    if (!OwnsAlone()) own_ = std::make_shared<TStore<E>>(*own_);
  }

  // No own entries; the storage is kept for the next ones unless another table shares it.
  void EmptyOwn() {
    if (!OwnsAlone()) {
      own_ = std::make_shared<TStore<E>>();
    } else {
      own_->Clear();
    }
  }

  // True when no other table holds own_, so it may be written in place. The other table may
  // have let go of it on another thread: the fence orders its last reads before our writes.
  bool OwnsAlone() const {
    if (own_.use_count() > 1) return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
  }

  std::shared_ptr<TStore<E>> base_;  // never written: shared with the table it came from
  int baseCount_ = 0;
  // How the base entries' ReadOnly reads in this table; empty: as the base holds it.
  std::optional<bool> baseReadOnly_;
  mutable std::unordered_map<int, TRecord<E>> over_;
  std::shared_ptr<TStore<E>> own_;  // positions from baseCount_ on
};

bool IsBlank(char c) {
  return c >= 1 && c <= 32;
}

[[noreturn]] void RaiseTableError(std::string_view subject, std::string_view word) {
  throw EEngineError(BracketedFailure(subject, word));
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const std::size_t n = text.size();
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      // Runs to the next single quote; an unclosed quote takes the rest of the text.
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      std::size_t start = p;
      while (p < n && !IsBlank(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      if (p + 1 == n) items.emplace_back();
      ++p;
      while (p < n && IsBlank(text[p])) ++p;
    }
  }
  return items;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  if (items.size() == 1 && items[0].empty()) return "\"\"";
  std::string result;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) result += ',';
    const std::string& item = items[i];
    bool quote = false;
    for (char c : item) {
      if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',') {
        quote = true;
        break;
      }
    }
    if (!quote) {
      result += item;
      continue;
    }
    result += '"';
    for (char c : item) {
      if (c == '"') result += '"';
      result += c;
    }
    result += '"';
  }
  return result;
}

// ---- TVariableList ----

struct TVariableList::TImpl {
  TLayers<TVariable> layers;
};

TVariableList::TVariableList() : impl_(std::make_unique<TImpl>()) {
  Clear();
}

TVariableList::~TVariableList() = default;

void TVariableList::Clear() {
  impl_->layers.Reset();
  // Into the empty table, as SetValue would put it there.
  impl_->layers.Append({"@", TVariable{"@", FromInteger(0, VarKind::Byte), Protect}});
}

const TVariable* TVariableList::Find(std::string_view name) const {
  return impl_->layers.Lookup(name);
}

const TVariable& TVariableList::GetItem(int index) const {
  if (index < 0 || index >= Count()) RaiseTableError(std::to_string(index), kIndexOver);
  return impl_->layers.At(index);
}

void TVariableList::GetValue(std::string_view name, Variant& value) const {
  const TVariable* entry = Find(name);
  if (entry == nullptr) RaiseTableError(name, kVariableUndefined);
  value = entry->Value;
}

void TVariableList::SetValue(std::string_view name, const Variant& value) {
  TLayers<TVariable>& layers = impl_->layers;
  if (TVariable* entry = layers.OwnEntry(name)) {
    if (entry->ReadOnly) RaiseTableError(name, kWriteProtected);
    entry->Value = value;
    return;
  }
  int pos = layers.Position(name);
  if (pos >= 0) {
    if (layers.At(pos).ReadOnly) RaiseTableError(name, kWriteProtected);
    layers.Mutable(pos).Value = value;
    return;
  }
  std::string key(name);
  layers.Append({key, TVariable{std::move(key), value, Protect}});
}

int TVariableList::Count() const {
  return impl_->layers.Count();
}

void TVariableList::CopyFrom(const TVariableList& other) {
  TLayers<TVariable>& layers = impl_->layers;
  // A fresh table holds only a writable "@"; SetValue of each of other's entries would give it
  // other's pairs, all with ReadOnly = Protect except "@", which stays writable.
  if (&other != this && Count() == 1 && !layers.At(0).ReadOnly) {
    TVariable at = layers.At(0);
    at.Value = other.GetItem(0).Value;
    other.impl_->layers.ShareInto(layers, Protect);
    layers.Override(0, std::move(at));
    return;
  }
  const int count = other.Count();
  for (int i = 0; i < count; ++i) {
    const TVariable& entry = other.GetItem(i);
    std::string name = entry.Name;
    Variant value = entry.Value;
    SetValue(name, value);
  }
}

[[gnu::cold]] void TVariableList::MirrorFrom(const TVariableList& other) {
  if (&other != this) other.impl_->layers.ShareInto(impl_->layers, std::nullopt);
}

void TVariableList::ListTo(std::vector<std::string>& lines) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const TVariable& entry = impl_->layers.At(i);
    lines.push_back(entry.Name + "=" + ToText(entry.Value));
  }
}

std::vector<std::string> TVariableList::Names() const {
  std::vector<std::string> names;
  const int count = Count();
  names.reserve(count);
  for (int i = 0; i < count; ++i) names.push_back(impl_->layers.Key(i));
  return names;
}

// ---- TFunctionList ----

struct TFunctionList::TImpl {
  TLayers<TFunction> layers;
};

TFunctionList::TFunctionList() : impl_(std::make_unique<TImpl>()) {
  Clear();
}

TFunctionList::~TFunctionList() = default;

void TFunctionList::Clear() {
  impl_->layers.Reset();
}

bool TFunctionList::Define(std::string_view name, std::string_view paramText,
                           std::string_view body) {
  TLayers<TFunction>& layers = impl_->layers;
  std::vector<std::string> params = SplitCommaText(paramText);
  int pos = layers.Position(name);
  if (pos >= 0) {
    if (layers.At(pos).ReadOnly) RaiseTableError(name, kWriteProtected);
    TFunction& entry = layers.Mutable(pos);
    entry.Name = name;
    entry.Params = std::move(params);
    entry.Body = body;
    entry.ReadOnly = Protect;
    return true;
  }
  std::string key(name);
  layers.Append({key, TFunction{std::move(key), std::move(params), std::string(body), Protect}});
  return true;
}

const TFunction* TFunctionList::Find(std::string_view name) const {
  return impl_->layers.Lookup(name);
}

const TFunction& TFunctionList::GetItem(int index) const {
  if (index < 0 || index >= Count()) RaiseTableError(std::to_string(index), kIndexOver);
  return impl_->layers.At(index);
}

int TFunctionList::Count() const {
  return impl_->layers.Count();
}

void TFunctionList::CopyFrom(const TFunctionList& other) {
  TLayers<TFunction>& layers = impl_->layers;
  if (&other != this && Count() == 0) {
    other.impl_->layers.ShareInto(layers, false);
    return;
  }
  const int count = other.Count();  // a copy into itself appends each entry once
  for (int i = 0; i < count; ++i) {
    TFunction copy = other.GetItem(i);
    copy.ReadOnly = false;
    std::string key = copy.Name;
    layers.Append({std::move(key), std::move(copy)});
  }
}

[[gnu::cold]] void TFunctionList::MirrorFrom(const TFunctionList& other) {
  if (&other != this) other.impl_->layers.ShareInto(impl_->layers, std::nullopt);
}

void TFunctionList::ListTo(std::vector<std::string>& lines) const {
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    const TFunction& entry = impl_->layers.At(i);
    lines.push_back(entry.Name + "(" + JoinCommaText(entry.Params) + ")=" + entry.Body);
  }
}

std::vector<std::string> TFunctionList::Names() const {
  std::vector<std::string> names;
  const int count = Count();
  names.reserve(count);
  for (int i = 0; i < count; ++i) names.push_back(impl_->layers.Key(i));
  return names;
}

}  // namespace tallybook
