#pragma once

// The dynamic value every layer passes around: what a JSON answer, a property
// list or an argument dictionary holds. Arrays and dictionaries are shared
// reference types, so a container patched in one place shows the patch wherever
// it is held; each carries a mutable flag (the shared empty placeholders are not).
//
// A value is 16 bytes. Short strings live inside it; longer ones are shared and
// counted. A parsed JSON document lives in one memory block (ValueBlock): its
// containers, slots and text are read where they were parsed, and a container of
// it is copied out of the block only when it is changed (that one container, not
// its children). Reading never counts references: readers hand back references
// and views (`const Value&`, `const ArrayRef&`, StringView); copying a value that
// holds a container counts one reference, as copying a shared pointer did.

#include <algorithm>
#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Object.h"

namespace base {

class Array;
class Dictionary;
class Value;
class ValueBlock;
class ValueBlockBuilder;

// ---- Text ----

// A view of text held by a value: valid while that value is unchanged and alive,
// like a reference to a string member. The text is always followed by a NUL, so
// c_str() is safe. Converts to std::string where one is needed.
class StringView : public std::string_view {
 public:
  constexpr StringView() noexcept : std::string_view("", 0) {}
  // The text must be followed by a NUL.
  constexpr StringView(const char* text, std::size_t size) noexcept : std::string_view(text, size) {}

  const char* c_str() const noexcept { return data(); }
  std::string str() const { return std::string(data(), size()); }
  operator std::string() const { return str(); }
};

// Text read out of a value by a forgiving reader: a view of the value's own
// text, or the decimal form of a number, kept inside. Like StringView, valid
// while the value read is alive and unchanged; converts to std::string.
class Text : public StringView {
 public:
  Text() noexcept = default;
  Text(StringView view) noexcept : StringView(view) {}
  Text(const Text& other) noexcept : StringView() { *this = other; }
  Text& operator=(const Text& other) noexcept {
    if (other.data() == other.own_) {
      std::memcpy(own_, other.own_, sizeof own_);
      StringView::operator=(StringView(own_, other.size()));
    } else {
      StringView::operator=(other);
    }
    return *this;
  }
  static Text ofInteger(std::int64_t i) noexcept;
  // As base::numberText writes it.
  static Text ofDouble(double d) noexcept;

 private:
  char own_[40];
};

// A string a value or a dictionary key holds: up to seven bytes inline, longer
// text shared and counted, a view into the document block that holds it, or text
// kept for the whole process (literals, key texts), which is never counted.
class String {
 public:
  String() noexcept = default;
  String(const char* s) : String(std::string_view(s ? s : "")) {}
  String(const std::string& s) : String(std::string_view(s)) {}
  String(std::string_view s);
  String(StringView s) : String(std::string_view(s)) {}
  String(const String& other) { copyFrom(other); }
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String() {
    if (head_ & kShared) releaseShared();
  }

  // A literal: its text is read where it lies, never copied or counted.
  template <std::size_t N>
  static String literal(const char (&text)[N]) noexcept {
    return permanent(std::string_view(text, N - 1));
  }
  // Text that stays unchanged for the whole process and is followed by a NUL.
  static String permanent(std::string_view text) noexcept;
  // A dictionary key: a key's length of text comes from the process's table of
  // key texts (kept for good, so never counted); longer ones, or any once the
  // table is full, are counted copies.
  static String key(std::string_view text);

  const char* data() const noexcept { return (head_ & kStorageMask) == 0 ? inline_ : ptr_; }
  std::size_t size() const noexcept { return static_cast<std::size_t>(head_ >> 8); }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* c_str() const noexcept { return data(); }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](std::size_t i) const noexcept { return data()[i]; }
  StringView view() const noexcept { return StringView(data(), size()); }
  operator StringView() const noexcept { return view(); }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(data(), size()); }
  std::string str() const { return std::string(data(), size()); }
  // The searching readers of std::string_view.
  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  std::size_t rfind(std::string_view s, std::size_t pos = npos) const noexcept {
    return view().rfind(s, pos);
  }
  std::size_t rfind(char c, std::size_t pos = npos) const noexcept { return view().rfind(c, pos); }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
  StringView substr(std::size_t pos) const {
    return StringView(data() + std::min(pos, size()), size() - std::min(pos, size()));
  }
  std::string_view substr(std::size_t pos, std::size_t count) const { return view().substr(pos, count); }
  static constexpr std::size_t npos = std::string_view::npos;

  friend bool operator==(const String& a, const String& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const String& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const String& a, const char* b) noexcept { return a.view() == std::string_view(b); }
  friend bool operator==(const String& a, const std::string& b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const String& a, const String& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const String& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::strong_ordering operator<=>(const String& a, const char* b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const String& a, const std::string& b) noexcept {
    return a.view() <=> std::string_view(b);
  }

 private:
  friend class Value;
  friend class Dictionary;
  friend class ValueBlockBuilder;
  // The low byte of head_ is the value type tag (String) with the storage flags;
  // the upper 56 bits are the byte count.
  static constexpr std::uint64_t kShared = 0x40;     // ptr_ is a counted heap copy
  static constexpr std::uint64_t kInBlock = 0x20;    // ptr_ points into a document block
  static constexpr std::uint64_t kPermanent = 0x80;  // ptr_ lives as long as the process
  static constexpr std::uint64_t kStorageMask = kShared | kInBlock | kPermanent;
  static constexpr std::size_t kInlineCapacity = 7;  // plus the NUL

  void copyFrom(const String& other);
  void releaseShared() noexcept;
  std::uint64_t word() const noexcept {
    std::uint64_t w;
    std::memcpy(&w, inline_, 8);
    return w;
  }

  std::uint64_t head_ = 5;  // Value::Type::String, empty, inline
  union {
    char inline_[8] = {};
    const char* ptr_;
  };
};

std::ostream& operator<<(std::ostream& out, const String& s);

template <class T>
concept OwnText =
    std::same_as<std::remove_cvref_t<T>, String> || std::derived_from<std::remove_cvref_t<T>, StringView>;

// Joining our text with any text gives a std::string, as joining strings does.
template <class A, class B>
requires(OwnText<A> || OwnText<B>) && std::convertible_to<const A&, std::string_view>&& std::convertible_to<
                                          const B&, std::string_view> std::string
                                      operator+(const A& a, const B& b) {
  std::string_view x = a, y = b;
  std::string out;
  out.reserve(x.size() + y.size());
  out.append(x).append(y);
  return out;
}
template <OwnText A>
std::string operator+(const A& a, char c) {
  std::string out{std::string_view(a)};
  out += c;
  return out;
}
template <OwnText B>
std::string operator+(char c, const B& b) {
  std::string out(1, c);
  out.append(std::string_view(b));
  return out;
}

// ---- Container references ----

// A counted reference to an array or dictionary (intrusive: one pointer). A
// container made with make/create starts with one reference, held by the Ref.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(const Ref& other) noexcept : p_(other.p_) {
    if (p_) p_->retain();
  }
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~Ref() {
    if (p_) T::release(p_);
  }
  Ref& operator=(const Ref& other) noexcept {
    Ref(other).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref(std::move(other)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Takes over the reference the caller holds.
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }

  T* get() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { Ref().swap(*this); }
  void swap(Ref& other) noexcept { std::swap(p_, other.p_); }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

using ArrayRef = Ref<Array>;
using DictionaryRef = Ref<Dictionary>;
using Bytes = std::vector<std::uint8_t>;
using DataRef = std::shared_ptr<const Bytes>;

// The platform's null object: JSON null, distinct from an absent value.
struct Null {
  bool operator==(const Null&) const = default;
};

// A rectangle, point or size held as one value, the way layouts keep frames: in
// the value itself when its numbers are whole 64ths of moderate size, else in one
// small counted box, where the dictionary form ({"X","Y","Width","Height"}) takes a
// dictionary of four entries. A point keeps width and height zero, a size x and y.
struct Geometry {
  enum class Kind : std::uint8_t { Rect, Point, Size };
  Kind kind = Kind::Rect;
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
  // The dictionary form, for files and answers that carry no such value.
  DictionaryRef dictionary() const;
};

// ---- Value ----

class Value {
 public:
  enum class Type : std::uint8_t {
    Absent,
    Null,
    Bool,
    Int,
    Double,
    String,
    Data,
    Array,
    Dictionary,
    Object,
    Geometry
  };

  Value() noexcept {}
  Value(Null) noexcept : head_(tag(Type::Null)) {}
  Value(bool b) noexcept : head_(tag(Type::Bool)), i_(b ? 1 : 0) {}
  Value(int i) noexcept : Value(static_cast<long long>(i)) {}
  Value(unsigned i) noexcept : Value(static_cast<long long>(i)) {}
  Value(long i) noexcept : Value(static_cast<long long>(i)) {}
  Value(long long i) noexcept : head_(tag(Type::Int)), i_(static_cast<std::int64_t>(i)) {}
  Value(double d) noexcept : head_(tag(Type::Double)), d_(d) {}
  Value(const char* s) : Value(String(s)) {}
  Value(const std::string& s) : Value(String(s)) {}
  Value(std::string_view s) : Value(String(s)) {}
  Value(String s) noexcept;
  Value(DataRef d);
  Value(Bytes bytes);
  Value(ArrayRef a) noexcept : head_(a ? tag(Type::Array) | kOwns : 0), array_(std::move(a)) {}
  Value(DictionaryRef d) noexcept : head_(d ? tag(Type::Dictionary) | kOwns : 0), dictionary_(std::move(d)) {}
  Value(ObjectRef o);
  Value(const Geometry& g);
  // Containers are excluded before is_base_of is asked, so compilers that check
  // these constraints while Array and Dictionary are still incomplete accept them.
  template <class T>
  requires(!std::is_same_v<T, Object>) &&
      (!std::is_same_v<T, Array>)&&(!std::is_same_v<T, Dictionary>)&&std::is_base_of_v<Object, T> Value(
          std::shared_ptr<T> o)
      : Value(ObjectRef(std::move(o))) {}

  Value(const Value& other) {
    copyBits(other);
    if (head_ & kNeedsCare) {
      if (isContainer())
        holdContainer();
      else
        copyFrom(other);
    }
  }
  Value(Value&& other) noexcept {
    if (other.head_ & kInBlock) {
      copyFrom(other);  // a slot of a document is never emptied by a move
    } else {
      copyBits(other);
      other.head_ = 0;
    }
  }
  Value& operator=(const Value& other) {
    if (this != &other) {
      Value copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Value old;
      old.copyBits(*this);  // released at the end, after the new value is in place
      if (other.head_ & kInBlock) {
        head_ = 0;
        copyFrom(other);
      } else {
        copyBits(other);
        other.head_ = 0;
      }
    }
    return *this;
  }
  ~Value() {
    if (head_ & kOwns) {
      if (isContainer())
        dropContainer();
      else
        releaseOwned();
    }
  }

  static Value null() { return Value(Null{}); }

  Type type() const noexcept { return static_cast<Type>(head_ & kTypeMask); }
  bool isAbsent() const noexcept { return type() == Type::Absent; }
  bool isNull() const noexcept { return type() == Type::Null; }
  bool isBool() const noexcept { return type() == Type::Bool; }
  bool isInt() const noexcept { return type() == Type::Int; }
  bool isDouble() const noexcept { return type() == Type::Double; }
  // A number object: boolean, integer or floating point.
  bool isNumber() const noexcept { return isBool() || isInt() || isDouble(); }
  bool isString() const noexcept { return type() == Type::String; }
  bool isData() const noexcept { return type() == Type::Data; }
  bool isArray() const noexcept { return type() == Type::Array; }
  bool isDictionary() const noexcept { return type() == Type::Dictionary; }
  bool isContainer() const noexcept { return isArray() || isDictionary(); }
  bool isObject() const noexcept { return type() == Type::Object; }
  bool isGeometry() const noexcept { return type() == Type::Geometry; }
  explicit operator bool() const noexcept { return !isAbsent(); }

  // Exact readers: the stored value when the type matches, else the empty value.
  // Numbers convert among themselves (a boolean reads as 0 or 1).
  bool boolValue() const noexcept;
  std::int64_t intValue() const noexcept;
  double doubleValue() const noexcept;
  // A view of the text, valid while this value is alive and unchanged (as a
  // reference to a string member would be). On a temporary value it is a copy,
  // so `f().stringValue()` never dangles.
  StringView stringValue() const& noexcept {
    return isString() ? StringView(textData(), textSize()) : StringView();
  }
  std::string stringValue() const&& {
    return isString() ? std::string(textData(), textSize()) : std::string();
  }
  const DataRef& dataValue() const noexcept;
  // References to the container held here; copying one counts a reference.
  const ArrayRef& arrayValue() const noexcept { return isArray() ? array_ : noArray(); }
  const DictionaryRef& dictionaryValue() const noexcept {
    return isDictionary() ? dictionary_ : noDictionary();
  }
  const ObjectRef& objectValue() const noexcept;
  // The rectangle, point or size held here; nothing for any other value.
  std::optional<Geometry> geometryValue() const noexcept;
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
  friend class ValueBlockBuilder;

  // head_: the type in the low four bits and the storage flags above it (shared
  // with String, whose layout a string value has); the byte count of a string in
  // the upper 56 bits.
  static constexpr std::uint64_t kTypeMask = 0x0f;
  static constexpr std::uint64_t kInBlock = String::kInBlock;  // a slot of a document block
  static constexpr std::uint64_t kOwns = String::kShared;      // holds a counted reference
  static constexpr std::uint64_t kNeedsCare = kOwns | kInBlock;
  static constexpr std::uint64_t tag(Type t) noexcept { return static_cast<std::uint64_t>(t); }

  static const ArrayRef& noArray() noexcept;
  static const DictionaryRef& noDictionary() noexcept;

  const char* textData() const noexcept { return (head_ & String::kStorageMask) ? text_ : inline_; }
  std::size_t textSize() const noexcept { return static_cast<std::size_t>(head_ >> 8); }
  void copyBits(const Value& other) noexcept { std::memcpy(static_cast<void*>(this), &other, sizeof(Value)); }
  void copyFrom(const Value& other);
  void releaseOwned() noexcept;
  // The container fast paths: one count up or down.
  inline void holdContainer() noexcept;
  inline void dropContainer() noexcept;
  void destroyContainer() noexcept;
  // Slots of a document block hold their child container without a reference of
  // their own in the count's sense; this lets go of it.
  void releaseSlot() noexcept;
  // The same for a slot of a document's container that was never changed.
  void releaseChild() noexcept;

  std::uint64_t head_ = 0;
  union {
    std::int64_t i_ = 0;  // integers, and booleans as 0 or 1
    double d_;
    char inline_[8];
    const char* text_;
    const void* box_;
    const void* p_;  // the container, read without counting
    ArrayRef array_;
    DictionaryRef dictionary_;
  };
};

static_assert(sizeof(Value) == 16);

// ---- Containers ----

// A contiguous run of a container's elements, as returned by items() and
// entries(); converts to a std::vector of copies where one is wanted.
template <class T>
class ElementRange {
 public:
  ElementRange(const T* first, std::size_t count) noexcept : first_(first), count_(count) {}
  const T* begin() const noexcept { return first_; }
  const T* end() const noexcept { return first_ + count_; }
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  const T& operator[](std::size_t i) const noexcept { return first_[i]; }
  const T& front() const noexcept { return first_[0]; }
  const T& back() const noexcept { return first_[count_ - 1]; }
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }
  bool operator==(const ElementRange& other) const {
    if (count_ != other.count_) return false;
    for (std::size_t i = 0; i < count_; ++i)
      if (!(first_[i] == other.first_[i])) return false;
    return true;
  }

 private:
  const T* first_;
  std::size_t count_;
};

// What arrays and dictionaries share: the reference count, the flags and, for a
// container of a parsed document, the block it lives in.
class Container {
 public:
  bool isMutable() const noexcept { return mutable_; }
  void setMutable(bool m) noexcept { mutable_ = m; }
  // References held to this container (parents inside a document included).
  std::size_t use_count() const noexcept { return refs_.load(std::memory_order_relaxed); }

 protected:
  explicit Container(bool isMutable) noexcept : mutable_(isMutable) {}
  Container(const Container& other) noexcept : mutable_(other.mutable_) {}
  Container& operator=(const Container& other) noexcept {
    mutable_ = other.mutable_;
    return *this;
  }

  template <class>
  friend class Ref;
  friend class Value;
  friend class ValueBlockBuilder;

  void retain() const noexcept {
    if (!static_) refs_.fetch_add(1, std::memory_order_relaxed);
    if (inner_) markHeld();
  }
  // True when the caller dropped the last reference and must destroy. The caller
  // holding the only reference is the common case, and nobody else can take one
  // then: that needs no read-modify-write.
  bool dropRef() const noexcept {
    return !static_ &&
           (refs_.load(std::memory_order_acquire) == 1 || refs_.fetch_sub(1, std::memory_order_acq_rel) == 1);
  }
  // Whether the storage is on the heap (always for containers made in code; for a
  // container of a document once it has been changed).
  bool ownsStorage() const noexcept { return ownStorage_; }
  static void releaseBlock(ValueBlock* block) noexcept;
  static void retainBlock(ValueBlock* block) noexcept;
  // Notes on the document that one of its containers is held from outside or has
  // changed, so letting go of the document visits its containers one by one; a
  // document nobody reached into goes at once.
  void markHeld() const noexcept;
  // Whether letting go of this document's root may skip the visit.
  bool untouchedDocument() const noexcept;

  mutable std::atomic<std::uint32_t> refs_{1};
  bool mutable_;
  bool static_ = false;
  bool ownStorage_ = true;
  bool inner_ = false;  // a container of a document below its root
  ValueBlock* block_ = nullptr;
};

class Array : public Container {
 public:
  explicit Array(bool isMutable = true) noexcept : Container(isMutable) {}
  Array(std::vector<Value> items, bool isMutable = true);
  Array(const Array& other);
  Array& operator=(const Array& other);
  ~Array();

  static ArrayRef make(std::initializer_list<Value> items = {});
  template <class... A>
  static ArrayRef create(A&&... args) {
    return ArrayRef::adopt(new Array(std::forward<A>(args)...));
  }
  // The shared, immutable empty array handed out for missing values.
  static const ArrayRef& emptyPlaceholder();

  std::size_t count() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  // The element, or an absent value when the index is out of range.
  const Value& at(std::size_t i) const noexcept { return i < count_ ? items_[i] : absent(); }
  const Value& operator[](std::size_t i) const noexcept { return at(i); }
  ElementRange<Value> items() const noexcept { return {items_, count_}; }
  const Value* begin() const noexcept { return items_; }
  const Value* end() const noexcept { return items_ + count_; }
  bool contains(const Value& v) const;

  // Mutators do nothing and answer false on an immutable array.
  bool push(Value v);
  // Every item of `other` at the end; `other` may be this array, whose items then appear twice.
  bool append(const Array& other);
  bool insert(std::size_t index, Value v);  // appends when index >= count
  bool set(std::size_t index, Value v);     // appends when index >= count
  bool removeAt(std::size_t index);
  bool clear();
  void reserve(std::size_t n);

  bool operator==(const Array& other) const;

 private:
  template <class>
  friend class Ref;
  friend class Value;
  friend class ValueBlockBuilder;
  static const Value& absent() noexcept;
  static void release(Array* a) noexcept {
    if (a->dropRef()) a->destroy();
  }
  void destroy() noexcept;
  void tearDown() noexcept;
  void releaseFromSlot() noexcept;
  void makeRoom(std::size_t n);

  Value* items_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  bool plain_ = false;  // a document's container whose slots hold no container
};

// Insertion-ordered dictionary with string keys. Keys are searched from where
// the last search stopped, so fields read in document order cost one comparison
// each; large dictionaries keep a flat hash index, maintained by every mutation.
// Lookups never write anything but that hint (atomic), so concurrent readers are safe.
class Dictionary : public Container {
 public:
  struct Entry {
    Entry() noexcept = default;
    Entry(String key, Value value) noexcept : first(std::move(key)), second(std::move(value)) {}
    // Keys written out in the code come from the table of key texts.
    Entry(const char* key, Value value) : first(String::key(key ? key : "")), second(std::move(value)) {}
    bool operator==(const Entry& other) const { return first == other.first && second == other.second; }
    String first;
    Value second;
  };

  explicit Dictionary(bool isMutable = true) noexcept : Container(isMutable) {}
  // Takes the entries in order; a later duplicate key replaces the earlier value
  // and keeps the earlier position (as repeated set() calls would).
  explicit Dictionary(std::vector<Entry> entries, bool isMutable = true);
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  ~Dictionary();

  static DictionaryRef make(std::initializer_list<Entry> entries = {});
  // An empty dictionary with room for n entries in the same allocation as
  // itself; more entries move to storage of their own.
  static DictionaryRef withCapacity(std::size_t n, bool isMutable = true);
  template <class... A>
  static DictionaryRef create(A&&... args) {
    return DictionaryRef::adopt(new Dictionary(std::forward<A>(args)...));
  }
  // The shared, immutable empty dictionary handed out for missing values.
  static const DictionaryRef& emptyPlaceholder();

  std::size_t count() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }

  // The value under the key, or an absent value.
  const Value& get(std::string_view key) const noexcept;
  const Value& operator[](std::string_view key) const noexcept { return get(key); }
  bool contains(std::string_view key) const noexcept { return find(key) != npos; }
  ElementRange<Entry> entries() const noexcept { return {entries_, count_}; }
  std::vector<std::string> keys() const;
  const Entry* begin() const noexcept { return entries_; }
  const Entry* end() const noexcept { return entries_ + count_; }

  // Mutators do nothing and answer false on an immutable dictionary. Setting an
  // absent value removes the key.
  bool set(std::string_view key, Value v);
  bool remove(std::string_view key);
  bool clear();
  void reserve(std::size_t n);
  // Appends without looking for an existing key; for builders that know keys are new.
  void appendUnchecked(String key, Value v);
  // The same with a key written out in the code (from the table of key texts).
  void appendUnchecked(const char* key, Value v) {
    appendUnchecked(String::key(key ? key : ""), std::move(v));
  }

  bool operator==(const Dictionary& other) const;

 private:
  template <class>
  friend class Ref;
  friend class Value;
  friend class ValueBlockBuilder;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // Dictionaries up to this size are searched linearly (from the hint).
  static constexpr std::size_t kIndexThreshold = 32;
  static void release(Dictionary* d) noexcept {
    if (d->dropRef()) d->destroy();
  }
  void destroy() noexcept;
  void tearDown() noexcept;
  void releaseFromSlot() noexcept;
  void makeRoom(std::size_t n);
  // Frees the entries' storage when it is a heap allocation of its own.
  void freeEntries() noexcept;
  static void dropEntry(Entry& e) noexcept;
  std::size_t find(std::string_view key) const noexcept;
  static std::size_t indexCapacity(std::size_t count) noexcept;
  void rebuildIndex();
  void fillIndex(std::uint32_t* slots, std::size_t capacity, bool owned) noexcept;
  void indexLast();
  void dropIndex() noexcept;
  void removeDuplicates();

  Entry* entries_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
  mutable std::atomic<std::uint32_t> hint_{0};
  // Open addressing over entry positions (position + 1; 0 marks a free slot);
  // none while the dictionary is small.
  std::uint32_t slotCount_ = 0;
  std::uint32_t* slots_ = nullptr;
  bool ownSlots_ = true;
  bool plain_ = false;     // a document's container whose slots hold no container
  bool trailing_ = false;  // entries_ is the room allocated right after this object
};

inline void Value::holdContainer() noexcept {
  static_cast<const Container*>(p_)->retain();
  head_ = (head_ & ~kInBlock) | kOwns;
}

inline void Value::dropContainer() noexcept {
  if (static_cast<const Container*>(p_)->dropRef()) destroyContainer();
}

}  // namespace base

template <>
struct std::hash<base::Value> {
  std::size_t operator()(const base::Value& v) const { return v.hash(); }
};
template <>
struct std::hash<base::String> {
  std::size_t operator()(const base::String& s) const noexcept { return std::hash<std::string_view>()(s); }
};
template <class T>
struct std::hash<base::Ref<T>> {
  std::size_t operator()(const base::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
