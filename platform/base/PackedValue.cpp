/*
 * Packs a tree of values into one heap block and builds it again on demand. The constructor first
 * counts how often the tree holds each container, then writes the tree depth first as tagged
 * bytes; data, objects and containers also held from outside go into a side table of values
 * instead. Reader walks the bytes in the same order, so containers get the same numbers in both
 * directions. Dictionary keys become numbers in a process-wide table, whose lock is held for a
 * whole write or unpack. The bytes therefore mean something only within this process.
 */
#include "platform/base/PackedValue.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Singleton.h"

namespace base {

namespace {

// One byte of kind before every value.
enum Tag : std::uint8_t {
  kAbsent,
  kNull,
  kFalse,
  kTrue,
  kInt,         // zigzag varint
  kDouble,      // eight bytes
  kString,      // varint length, the bytes
  kRectF,       // geometry kind, four floats
  kRectD,       // geometry kind, four doubles
  kShared,      // varint index into the shared values
  kBackRef,     // varint number of a container written before
  kArray,       // varint count, the items
  kDictionary,  // varint count, then key and value for each entry
};
// The kinds end at 12 and fit in the low six bits, leaving two for flags: a mutable, numbered
// array is 0x0b | 0x40 | 0x80 = 0xcb.
constexpr std::uint8_t kMutableBit = 0x40;
constexpr std::uint8_t kNumberedBit = 0x80;  // later references name it by number
constexpr std::uint8_t kTagMask = 0x3f;

// Keys are written as a number in a table kept for the process: element lists
// use the same few dozen keys over and over. Long keys, and any once the table is
// full, are written out.
class KeyTable {
 public:
  static constexpr std::size_t kLongest = 32;
  static constexpr std::size_t kMostKeys = 4096;

  static KeyTable& shared() {
    static base::Singleton<KeyTable> table;
    return *table;
  }
  // Taken by the callers once for a whole tree rather than for each key; find and at both rely on
  // it.
  std::mutex lock;
  // Under the lock.
  bool find(std::string_view key, std::uint32_t& index) {
    // The last keys found on this thread, by a hash of their ends: a list's keys
    // are found without hashing them whole. Table texts stay for good, so a slot
    // never points at freed text.
    struct Slot {
      const char* text = nullptr;
      std::size_t size = 0;
      std::uint32_t index = 0;
    };
    thread_local std::array<Slot, 256> recent{};
    std::uint64_t head = 0, tail = 0;
    std::memcpy(&head, key.data(), std::min<std::size_t>(key.size(), 8));
    if (key.size() > 8) std::memcpy(&tail, key.data() + key.size() - 8, 8);
    // A key of up to eight bytes lies wholly in head; a longer one adds its last eight bytes as
    // tail. The shift by 56 leaves eight bits, one of the 256 slots.
    Slot& slot = recent[static_cast<std::size_t>(
        (((head * 0x9E3779B97F4A7C15ULL) ^ (tail + key.size())) * 0xBF58476D1CE4E5B9ULL) >> 56)];
    // The text is compared whole, so keys that share a slot only displace each other and are never
    // confused.
    if (slot.text && slot.size == key.size() && std::memcmp(slot.text, key.data(), key.size()) == 0) {
      index = slot.index;
      return true;
    }
    if (!findInTable(key, index)) return false;
    slot = {keys_[index].data(), key.size(), index};
    return true;
  }
  const String& at(std::uint32_t index) const { return keys_[index]; }

 private:
  bool findInTable(std::string_view key, std::uint32_t& index) {
    auto it = numbers_.find(key);
    if (it != numbers_.end()) {
      index = it->second;
      return true;
    }
    // Tested after the lookup, so a full table still finds the keys it has. On false the writer
    // spells the key out.
    if (key.size() > kLongest || keys_.size() >= kMostKeys) return false;
    index = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(String::key(key));
    numbers_.emplace(std::string_view(keys_.back()), index);
    return true;
  }

  // A deque, because adding at its end does not move the strings already there: the views in
  // numbers_ and the recent slots point into them.
  std::deque<String> keys_;
  std::unordered_map<std::string_view, std::uint32_t> numbers_;
};

// True for 0.5, false for 0.1; NaN equals nothing, so it is kept as a double.
bool floatExact(double d) { return static_cast<double>(static_cast<float>(d)) == d; }

const void* containerOf(const Value& v) {
  if (v.isArray()) return v.arrayValue().get();
  if (v.isDictionary()) return v.dictionaryValue().get();
  return nullptr;
}

// Counts holders everywhere, inside the tree and outside it; the writer compares this with the
// edges it counted.
std::size_t useCount(const Value& v) {
  return v.isArray() ? v.arrayValue()->use_count() : v.dictionaryValue()->use_count();
}

// What the writer knows of each container of the tree.
struct Seen {
  const void* container = nullptr;
  std::uint32_t edges = 0;  // how often the tree holds it
  // Place in the order of numbered containers, or -1 until the container has been written.
  std::int32_t number = -1;
  // Index in the shared values, or -1 while it is not there.
  std::int32_t shared = -1;
};

// Works in two passes over the same tree: count must have finished before write starts, because
// write decides from the edge totals whether a container is numbered, referred back to or shared.
class Writer {
 public:
  std::vector<std::uint8_t>& out;
  std::vector<Value>& shared;

  Writer(std::vector<std::uint8_t>& out, std::vector<Value>& shared, std::vector<Seen>& seen)
      : out(out), shared(shared), seen_(seen) {}

  void count(const Value& v) {
    const void* c = containerOf(v);
    if (!c) return;
    // Held by this one place alone (most are): nothing to remember of it.
    if (useCount(v) > 1) {
      Seen& s = slot(c);
      // Only the first visit goes on to the items. If an array held twice has a child, the child
      // gains one edge from it, not two, just as its use count does; this also ends the walk on a
      // cycle.
      if (s.edges++ > 0) return;
    }
    if (v.isArray()) {
      for (const Value& item : *v.arrayValue()) count(item);
    } else {
      for (const auto& e : *v.dictionaryValue()) count(e.second);
    }
  }

  void write(const Value& v, bool root) {
    switch (v.type()) {
      case Value::Type::Absent:
        return byte(kAbsent);
      case Value::Type::Null:
        return byte(kNull);
      case Value::Type::Bool:
        return byte(v.boolValue() ? kTrue : kFalse);
      case Value::Type::Int: {
        byte(kInt);
        const auto i = static_cast<std::uint64_t>(v.intValue());
        // Zigzag keeps small negative numbers short: 3 becomes 6 and -3 becomes 5, one byte each,
        // where a plain -3 would take ten.
        return varint((i << 1) ^ (v.intValue() < 0 ? ~std::uint64_t{0} : 0));
      }
      case Value::Type::Double: {
        byte(kDouble);
        const double d = v.doubleValue();
        return bytes(&d, sizeof d);
      }
      case Value::Type::String: {
        byte(kString);
        const StringView s = v.stringValue();
        varint(s.size());
        return bytes(s.data(), s.size());
      }
      case Value::Type::Geometry: {
        const Geometry g = *v.geometryValue();
        // One inexact number makes all four doubles, since a single tag covers them: 16 bytes of
        // floats or 32 of doubles.
        const bool f = floatExact(g.x) && floatExact(g.y) && floatExact(g.width) && floatExact(g.height);
        byte(f ? kRectF : kRectD);
        byte(static_cast<std::uint8_t>(g.kind));
        for (double d : {g.x, g.y, g.width, g.height}) {
          if (f) {
            const auto x = static_cast<float>(d);
            bytes(&x, sizeof x);
          } else {
            bytes(&d, sizeof d);
          }
        }
        return;
      }
      case Value::Type::Data:
      case Value::Type::Object:
        return writeShared(v,
                           v.isData() ? static_cast<const void*>(v.dataValue().get())
                                      : static_cast<const void*>(v.objectValue().get()),
                           nullptr);
      case Value::Type::Array:
      case Value::Type::Dictionary:
        return writeContainer(v, root);
    }
  }

 private:
  std::vector<Seen>& seen_;
  std::size_t used_ = 0;
  std::int32_t numbers_ = 0;
  // Shared values already in the table, by what they hold.
  std::vector<std::pair<const void*, std::uint32_t>> sharedIndex_;

  void byte(std::uint8_t b) { out.push_back(b); }
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  // Seven bits to a byte, lowest first, the top bit set while more follow: 300 is written as 0xac
  // 0x02.
  void varint(std::uint64_t n) {
    while (n >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
  }

  // Open addressing over the seen table, which grows by doubling.
  Seen& slot(const void* c) {
    // Kept at most half full, so a probe always meets its container or an empty entry. Growing
    // moves the entries, so a reference from slot holds only until the next call.
    if ((used_ + 1) * 2 > seen_.size()) grow();
    return probe(c);
  }
  Seen& probe(const void* c) {
    const std::size_t mask = seen_.size() - 1;
    // The size is zero or a power of two, so once grown the mask picks an entry. The low four
    // address bits are dropped because alignment leaves them with little to tell.
    std::size_t i = (reinterpret_cast<std::uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ULL >> 20 & mask;
    for (;; i = (i + 1) & mask) {
      if (seen_[i].container == c) return seen_[i];
      if (!seen_[i].container) {
        ++used_;
        seen_[i].container = c;
        return seen_[i];
      }
    }
  }
  void grow() {
    std::vector<Seen> old(std::max<std::size_t>(64, seen_.size() * 2));
    old.swap(seen_);
    // probe counts each entry again as it is put back.
    used_ = 0;
    for (const Seen& s : old)
      if (s.container) probe(s.container) = s;
  }

  void writeShared(const Value& v, const void* key, Seen* s) {
    std::uint32_t index = 0;
    if (s && s->shared >= 0) {
      index = static_cast<std::uint32_t>(s->shared);
    } else {
      auto it = std::find_if(sharedIndex_.begin(), sharedIndex_.end(),
                             [&](const auto& p) { return p.first == key; });
      if (it != sharedIndex_.end()) {
        index = it->second;
      } else {
        index = static_cast<std::uint32_t>(shared.size());
        shared.push_back(v);
        // Containers remember their index in Seen; only data and objects, which have no Seen, are
        // listed here.
        if (!s) sharedIndex_.emplace_back(key, index);
      }
      if (s) s->shared = static_cast<std::int32_t>(index);
    }
    byte(kShared);
    varint(index);
  }

  void writeContainer(const Value& v, bool root) {
    const void* c = containerOf(v);
    const bool isMutable = v.isArray() ? v.arrayValue()->isMutable() : v.dictionaryValue()->isMutable();
    std::uint8_t tag = v.isArray() ? kArray : kDictionary;
    if (isMutable) tag |= kMutableBit;
    if (useCount(v) > 1) {
      Seen& s = slot(c);
      // Held from outside the tree as well: kept as it is, so that both hold one.
      if (!root && useCount(v) > s.edges) return writeShared(v, c, &s);
      if (s.number >= 0) {
        byte(kBackRef);
        return varint(static_cast<std::uint64_t>(s.number));
      }
      if (s.edges > 1) {
        tag |= kNumberedBit;
        // Numbered before its items are written, so that an item leading back to this container
        // finds the number.
        s.number = numbers_++;
      }
    }
    byte(tag);
    if (v.isArray()) {
      const Array& a = *v.arrayValue();
      varint(a.count());
      for (const Value& item : a) write(item, false);
      return;
    }
    const Dictionary& d = *v.dictionaryValue();
    varint(d.count());
    KeyTable& keys = KeyTable::shared();
    for (const auto& e : d) {
      std::uint32_t index = 0;
      if (keys.find(e.first.view(), index)) {
        // The low bit tells the two forms apart: table number 5 is written as 10, a spelled-out
        // key of 40 bytes as 81 and then its text.
        varint(std::uint64_t{index} << 1);
      } else {
        varint((std::uint64_t{e.first.size()} << 1) | 1);
        bytes(e.first.data(), e.first.size());
      }
      write(e.second, false);
    }
  }
};

// Takes no length: each tag and count tells how far to read, so the bytes must be a complete tree
// from Writer, with the shared values written alongside.
class Reader {
 public:
  Reader(const std::uint8_t* p, const Value* shared) : p_(p), shared_(shared) {}

  Value read() {
    const std::uint8_t tag = *p_++;
    switch (tag & kTagMask) {
      case kAbsent:
        return Value();
      case kNull:
        return Value::null();
      case kFalse:
        return Value(false);
      case kTrue:
        return Value(true);
      case kInt: {
        const std::uint64_t z = varint();
        // Undoes the zigzag: 5 gives 2 ^ -1, which is -3.
        return Value(static_cast<long long>((z >> 1) ^ (~(z & 1) + 1)));
      }
      case kDouble: {
        double d;
        std::memcpy(&d, p_, sizeof d);
        p_ += sizeof d;
        return Value(d);
      }
      case kString: {
        const std::size_t n = varint();
        Value s(std::string_view(reinterpret_cast<const char*>(p_), n));
        p_ += n;
        return s;
      }
      case kRectF:
      case kRectD: {
        Geometry g;
        g.kind = static_cast<Geometry::Kind>(*p_++);
        for (double* d : {&g.x, &g.y, &g.width, &g.height}) {
          if ((tag & kTagMask) == kRectF) {
            float f;
            std::memcpy(&f, p_, sizeof f);
            p_ += sizeof f;
            *d = f;
          } else {
            std::memcpy(d, p_, sizeof *d);
            p_ += sizeof *d;
          }
        }
        return Value(g);
      }
      case kShared:
        return shared_[varint()];
      case kBackRef:
        // Hands out the container built earlier, so places that held one container hold one again.
        return numbered_[varint()];
      case kArray:
        return readArray(tag);
      case kDictionary:
        return readDictionary(tag);
      default:
        return Value();
    }
  }

 private:
  const std::uint8_t* p_;
  const Value* shared_;
  std::vector<Value> numbered_;

  std::uint64_t varint() {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = *p_++;
      n |= std::uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return n;
    }
  }

  Value readArray(std::uint8_t tag) {
    const std::size_t n = varint();
    ArrayRef a = Array::create();
    a->reserve(n);
    // Added before the items are read, matching the moment the writer gave out the number; later,
    // containers inside would take it and back references would miss.
    if (tag & kNumberedBit) numbered_.push_back(Value(a));
    for (std::size_t i = 0; i < n; ++i) a->push(read());
    // Set last, so that an array that ends up immutable can still be filled.
    a->setMutable(tag & kMutableBit);
    return Value(std::move(a));
  }

  Value readDictionary(std::uint8_t tag) {
    const std::size_t n = varint();
    DictionaryRef d = Dictionary::withCapacity(n);
    if (tag & kNumberedBit) numbered_.push_back(Value(d));
    const KeyTable& keys = KeyTable::shared();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t k = varint();
      String key;
      if (k & 1) {
        key = String(std::string_view(reinterpret_cast<const char*>(p_), k >> 1));
        p_ += k >> 1;
      } else {
        key = keys.at(static_cast<std::uint32_t>(k >> 1));
      }
      d->appendUnchecked(std::move(key), read());
    }
    d->setMutable(tag & kMutableBit);
    return Value(std::move(d));
  }
};

}  // namespace

// The shared values, then the bytes, in one allocation.
struct PackedValue::Block {
  // The values start right after the two counts, at offset 8, so they may not need a stricter
  // alignment than that.
  static_assert(alignof(Value) <= 8);
  std::uint32_t sharedCount;
  std::uint32_t byteCount;
  Value* shared() noexcept { return reinterpret_cast<Value*>(this + 1); }
  const Value* shared() const noexcept { return reinterpret_cast<const Value*>(this + 1); }
  const std::uint8_t* bytes() const noexcept {
    return reinterpret_cast<const std::uint8_t*>(shared() + sharedCount);
  }
};

void PackedValue::BlockDeleter::operator()(Block* block) const noexcept {
  // The values were built in place inside raw storage, so each is destroyed by hand before the
  // storage is released; the bytes need nothing.
  for (std::uint32_t i = 0; i < block->sharedCount; ++i) block->shared()[i].~Value();
  block->~Block();
  ::operator delete(static_cast<void*>(block));
}

PackedValue::PackedValue(const Value& value) {
  // The writer's buffers stay with the thread for the next tree.
  thread_local std::vector<std::uint8_t> out;
  thread_local std::vector<Value> shared;
  thread_local std::vector<Seen> seen;
  out.clear();
  shared.clear();
  // Clears the entries but keeps the size, which the probing mask needs to be a power of two.
  seen.assign(seen.size(), Seen{});
  {
    Writer writer(out, shared, seen);
    writer.count(value);
    // Taken after counting, which touches no keys, to keep other threads waiting for less time.
    std::lock_guard<std::mutex> lock(KeyTable::shared().lock);
    writer.write(value, true);
  }
  const std::size_t size = sizeof(Block) + shared.size() * sizeof(Value) + out.size();
  void* raw = ::operator new(size);
  auto* block =
      new (raw) Block{static_cast<std::uint32_t>(shared.size()), static_cast<std::uint32_t>(out.size())};
  for (std::size_t i = 0; i < shared.size(); ++i) new (&block->shared()[i]) Value(std::move(shared[i]));
  // The position of the bytes follows from sharedCount, so the header must already be in place.
  std::memcpy(const_cast<std::uint8_t*>(block->bytes()), out.data(), out.size());
  block_.reset(block);
  shared.clear();
  // A large tree leaves no large buffers behind.
  if (out.capacity() > (1u << 16)) out = {};
  if (seen.size() > (1u << 12)) seen = {};
}

// Builds new containers on each call, apart from those in the shared values. An empty pack gives
// an absent value.
Value PackedValue::unpack() const {
  if (!block_) return Value();
  // Keys are read from the table, which other threads may be adding to.
  std::lock_guard<std::mutex> lock(KeyTable::shared().lock);
  return Reader(block_->bytes(), block_->shared()).read();
}

// The size of the one allocation; what the shared values refer to is not included.
std::size_t PackedValue::byteSize() const noexcept {
  return block_ ? sizeof(Block) + block_->sharedCount * sizeof(Value) + block_->byteCount : 0;
}

}  // namespace base
