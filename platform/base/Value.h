#pragma once

// The dynamic value every layer passes around: what a JSON answer, a property
// list or an argument dictionary holds. Arrays and dictionaries are shared
// reference types, so a container patched in one place shows the patch wherever
// it is held; each carries a mutable flag (the shared empty placeholders are not).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Object.h"

namespace base {

class Array;
class Dictionary;
using ArrayRef = std::shared_ptr<Array>;
using DictionaryRef = std::shared_ptr<Dictionary>;
using Bytes = std::vector<std::uint8_t>;
using DataRef = std::shared_ptr<const Bytes>;

// The platform's null object: JSON null, distinct from an absent value.
struct Null {
  bool operator==(const Null&) const = default;
};

class Value {
 public:
  enum class Type : std::uint8_t { Absent, Null, Bool, Int, Double, String, Data, Array, Dictionary, Object };

  Value() = default;
  Value(Null) : v_(Null{}) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s ? s : "")) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(DataRef d) : v_(std::move(d)) {}
  Value(Bytes bytes) : v_(std::make_shared<const Bytes>(std::move(bytes))) {}
  Value(ArrayRef a);
  Value(DictionaryRef d);
  Value(ObjectRef o);
  // Containers are excluded before is_base_of is asked, so compilers that check
  // these constraints while Array and Dictionary are still incomplete accept them.
  template <class T>
  requires(!std::is_same_v<T, Object>) &&
      (!std::is_same_v<T, Array>)&&(!std::is_same_v<T, Dictionary>)&&std::is_base_of_v<Object, T> Value(
          std::shared_ptr<T> o)
      : Value(ObjectRef(std::move(o))) {}
  template <class T>
  requires std::is_base_of_v<Array, T> &&(!std::is_same_v<T, Array>)Value(std::shared_ptr<T> a)
      : Value(ArrayRef(std::move(a))) {}

  static Value null() { return Value(Null{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isAbsent() const { return type() == Type::Absent; }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInt() const { return type() == Type::Int; }
  bool isDouble() const { return type() == Type::Double; }
  // A number object: boolean, integer or floating point.
  bool isNumber() const { return isBool() || isInt() || isDouble(); }
  bool isString() const { return type() == Type::String; }
  bool isData() const { return type() == Type::Data; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }
  bool isContainer() const { return isArray() || isDictionary(); }
  bool isObject() const { return type() == Type::Object; }
  explicit operator bool() const { return !isAbsent(); }

  // Exact readers: the stored value when the type matches, else the empty value.
  // Numbers convert among themselves (a boolean reads as 0 or 1).
  bool boolValue() const;
  std::int64_t intValue() const;
  double doubleValue() const;
  const std::string& stringValue() const;
  const DataRef& dataValue() const;
  const ArrayRef& arrayValue() const;
  const DictionaryRef& dictionaryValue() const;
  const ObjectRef& objectValue() const;
  template <class T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(objectValue());
  }

  // A copy whose containers are new all the way down (mutable unless told otherwise);
  // strings, data and objects are shared.
  Value deepCopy(bool mutableContainers = true) const;

  // Deep equality; numbers compare by numeric value, as number objects do.
  bool operator==(const Value& other) const;
  std::size_t hash() const;

  // The platform's text form, as used in log lines and error texts.
  std::string description() const;

 private:
  friend class Array;
  friend class Dictionary;
  static const Value& absent();
  static const std::string& noString();
  static const ArrayRef& noArray();
  static const DictionaryRef& noDictionary();

  std::variant<std::monostate, Null, bool, std::int64_t, double, std::string, DataRef, ArrayRef,
               DictionaryRef, ObjectRef>
      v_;
};

class Array {
 public:
  explicit Array(bool isMutable = true) : mutable_(isMutable) {}
  Array(std::vector<Value> items, bool isMutable = true) : items_(std::move(items)), mutable_(isMutable) {}

  static ArrayRef make(std::initializer_list<Value> items = {}) {
    return std::make_shared<Array>(std::vector<Value>(items));
  }
  // The shared, immutable empty array handed out for missing values.
  static const ArrayRef& emptyPlaceholder();

  bool isMutable() const { return mutable_; }
  void setMutable(bool m) { mutable_ = m; }
  std::size_t count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // The element, or an absent value when the index is out of range.
  const Value& at(std::size_t i) const { return i < items_.size() ? items_[i] : Value::absent(); }
  const Value& operator[](std::size_t i) const { return at(i); }
  const std::vector<Value>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool contains(const Value& v) const;

  // Mutators do nothing and answer false on an immutable array.
  bool push(Value v);
  bool insert(std::size_t index, Value v);  // appends when index >= count
  bool set(std::size_t index, Value v);     // appends when index >= count
  bool removeAt(std::size_t index);
  bool clear();
  void reserve(std::size_t n) { items_.reserve(n); }

  bool operator==(const Array& other) const;

 private:
  std::vector<Value> items_;
  bool mutable_;
};

// Insertion-ordered dictionary with string keys. Small dictionaries are searched
// linearly; larger ones keep a flat hash index, maintained by every mutation, so
// lookups never write and concurrent readers are safe.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;

  explicit Dictionary(bool isMutable = true);
  // Takes the entries in order; a later duplicate key replaces the earlier value
  // and keeps the earlier position (as repeated set() calls would).
  explicit Dictionary(std::vector<Entry> entries, bool isMutable = true);
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept = default;
  Dictionary& operator=(Dictionary&& other) noexcept = default;
  ~Dictionary();

  static DictionaryRef make(std::initializer_list<Entry> entries = {});
  // The shared, immutable empty dictionary handed out for missing values.
  static const DictionaryRef& emptyPlaceholder();

  bool isMutable() const { return mutable_; }
  void setMutable(bool m) { mutable_ = m; }
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The value under the key, or an absent value.
  const Value& get(std::string_view key) const;
  const Value& operator[](std::string_view key) const { return get(key); }
  bool contains(std::string_view key) const { return find(key) != npos; }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<std::string> keys() const;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Mutators do nothing and answer false on an immutable dictionary. Setting an
  // absent value removes the key.
  bool set(std::string_view key, Value v);
  bool remove(std::string_view key);
  bool clear();
  void reserve(std::size_t n) { entries_.reserve(n); }
  // Appends without looking for an existing key; for builders that know keys are new.
  void appendUnchecked(std::string key, Value v);

  bool operator==(const Dictionary& other) const;

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t find(std::string_view key) const;
  void rebuildIndex();
  void removeDuplicates();

  std::vector<Entry> entries_;
  // Open addressing over entry positions (position + 1; 0 marks a free slot);
  // empty while the dictionary is small.
  std::vector<std::uint32_t> slots_;
  bool mutable_;
};

// The hot readers are inline: JSON reading code calls them for every field.
inline const std::string& Value::stringValue() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return noString();
}
inline const ArrayRef& Value::arrayValue() const {
  if (auto* a = std::get_if<ArrayRef>(&v_)) return *a;
  return noArray();
}
inline const DictionaryRef& Value::dictionaryValue() const {
  if (auto* d = std::get_if<DictionaryRef>(&v_)) return *d;
  return noDictionary();
}

inline Value::Value(ArrayRef a) {
  if (a) v_ = std::move(a);
}
inline Value::Value(DictionaryRef d) {
  if (d) v_ = std::move(d);
}
inline Value::Value(ObjectRef o) {
  if (o) v_ = std::move(o);
}

}  // namespace base

template <>
struct std::hash<base::Value> {
  std::size_t operator()(const base::Value& v) const { return v.hash(); }
};
