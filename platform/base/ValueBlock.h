#pragma once

// The memory block a parsed document lives in, and the builder the JSON reader
// fills it with. Containers, slots, keys and text of one document are laid out
// in one block (a few large chunks), so a document costs a handful of
// allocations however many values it holds. Each container keeps its own
// reference count, as a container made in code does; the block goes when the
// last of its containers goes. A container that is changed moves its own slots
// to the heap (copy-on-write of that one container); its children stay put.
// The parser's own string buffer can join the block, so texts are read where the
// parser unescaped them instead of being copied once more.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

static_assert(std::endian::native == std::endian::little, "inline text is laid out little-endian");

class ValueBlock {
 public:
  std::atomic<std::uint32_t> refs{1};
  // Set once a container below the root is held from outside or any container
  // has changed (see Container::markHeld).
  std::atomic<bool> held{false};

  static ValueBlock* create(std::size_t sizeHint);
  static void destroy(ValueBlock* block) noexcept;

  // Room for the link that makes memory from malloc a chunk of a block.
  static constexpr std::size_t kChunkHeader = 8;
  // Memory from malloc whose first kChunkHeader bytes are free joins the block,
  // and is freed with it.
  void adopt(void* raw) noexcept;

  // Bump allocation, 8-aligned.
  void* allocate(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t(7);
    if (static_cast<std::size_t>(end_ - next_) < bytes) grow(bytes);
    void* p = next_;
    next_ += bytes;
    return p;
  }

 private:
  struct Chunk {
    Chunk* next;
  };
  static_assert(sizeof(Chunk) <= kChunkHeader);
  void grow(std::size_t bytes);

  Chunk* chunks_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

class ValueBlockBuilder {
 public:
  // sizeHint: the bytes the document is expected to need (more chunks follow when
  // it needs more).
  explicit ValueBlockBuilder(std::size_t sizeHint) : block_(ValueBlock::create(sizeHint)) {}
  // Takes the memory that holds the document's texts (see ValueBlock::adopt): from
  // now on texts handed to putString and putKey lie in it, each followed by a NUL,
  // and are read there.
  void adoptTexts(void* raw) noexcept {
    block_->adopt(raw);
    textsInBlock_ = true;
  }
  ~ValueBlockBuilder() {
    // An unfinished document holds nothing outside its block.
    if (block_) ValueBlock::destroy(block_);
  }
  ValueBlockBuilder(const ValueBlockBuilder&) = delete;
  ValueBlockBuilder& operator=(const ValueBlockBuilder&) = delete;

  // A new mutable container with count slots; every slot must be filled before
  // finish() and before the container is given to another slot.
  Array* array(std::size_t count);
  Dictionary* dictionary(std::size_t count);
  static Value* slots(Array* a) noexcept { return a->items_; }
  static Dictionary::Entry* entries(Dictionary* d) noexcept { return d->entries_; }

  // Slot fillers.
  static void putNull(Value* slot) noexcept { put(slot, Value::tag(Value::Type::Null), 0); }
  // Slots are plain memory until filled: each put starts the slot's life.
  static void putBool(Value* slot, bool b) noexcept { put(slot, Value::tag(Value::Type::Bool), b ? 1 : 0); }
  static void putInt(Value* slot, std::int64_t i) noexcept {
    put(slot, Value::tag(Value::Type::Int), static_cast<std::uint64_t>(i));
  }
  static void putDouble(Value* slot, double d) noexcept {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    put(slot, Value::tag(Value::Type::Double), bits);
  }
  void putString(Value* slot, std::string_view text) {
    putText(reinterpret_cast<std::uint64_t*>(new (slot) Value()), text);
  }
  static void putArray(Value* slot, Array* child) noexcept {
    put(slot, Value::tag(Value::Type::Array) | Value::kInBlock, reinterpret_cast<std::uintptr_t>(child));
  }
  static void putDictionary(Value* slot, Dictionary* child) noexcept {
    put(slot, Value::tag(Value::Type::Dictionary) | Value::kInBlock, reinterpret_cast<std::uintptr_t>(child));
  }
  // Fills the entry's key (its value is filled with one of the above) and
  // answers an eight-bit signature of the key for spotting repeats.
  unsigned putKey(Dictionary::Entry* entry, std::string_view key) {
    new (entry) Dictionary::Entry();
    auto* words = reinterpret_cast<std::uint64_t*>(&entry->first);
    putText(words, key);
    std::uint64_t lead = words[1];  // the text itself when short
    if (key.size() > String::kInlineCapacity) std::memcpy(&lead, key.data(), 8);
    return static_cast<unsigned>(((lead ^ words[0]) * 0x9e3779b97f4a7c15ULL) >> 56);
  }
  // Whether the key of e is the key of an entry between first and e.
  static bool repeatsEarlier(const Dictionary::Entry* first, const Dictionary::Entry* e) noexcept {
    for (const Dictionary::Entry* p = first; p != e; ++p)
      if (p->first == e->first) return true;
    return false;
  }
  // Once a dictionary's entries are filled: merges repeated keys (the later value
  // wins, at the earlier place; mayRepeat false promises there are none) and
  // gives large ones their lookup index.
  void finishDictionary(Dictionary* d, bool mayRepeat);
  // Marks a container whose slots hold no container: it is let go of without
  // looking at them.
  static void markPlain(Array* a) noexcept { a->plain_ = true; }
  static void markPlain(Dictionary* d) noexcept { d->plain_ = true; }

  // The document's root, counted; the block now belongs to its containers.
  Value finish(Array* root) noexcept;
  Value finish(Dictionary* root) noexcept;

 private:
  // Values and keys share the 16-byte layout: the tag word, then the payload.
  static void put(Value* slot, std::uint64_t head, std::uint64_t payload) noexcept {
    auto* words = reinterpret_cast<std::uint64_t*>(new (slot) Value());
    words[0] = head;
    words[1] = payload;
  }
  void putText(std::uint64_t* words, std::string_view text) {
    const std::size_t n = text.size();
    const std::uint64_t size = static_cast<std::uint64_t>(n) << 8;
    if (n <= String::kInlineCapacity) {
      words[0] = Value::tag(Value::Type::String) | size;
      words[1] = packSmall(text.data(), n);
      return;
    }
    if (textsInBlock_) {
      words[0] = Value::tag(Value::Type::String) | Value::kInBlock | size;
      words[1] = reinterpret_cast<std::uintptr_t>(text.data());
      return;
    }
    char* p = static_cast<char*>(block_->allocate(n + 1));
    if (n <= 16)
      copySmall(p, text.data(), n);
    else
      std::memcpy(p, text.data(), n);
    p[n] = '\0';
    words[0] = Value::tag(Value::Type::String) | Value::kInBlock | size;
    words[1] = reinterpret_cast<std::uintptr_t>(p);
  }
  // Up to seven bytes as one little-endian word, zero above, assembled in
  // registers (small stores read back as a word would stall the pipeline).
  static std::uint64_t packSmall(const char* from, std::size_t n) noexcept {
    if (n >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, from, 4);
      std::memcpy(&hi, from + n - 4, 4);
      return std::uint64_t(lo) | (std::uint64_t(hi) << ((n - 4) * 8));
    }
    if (n == 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(from);
    return std::uint64_t(p[0]) | (std::uint64_t(p[n / 2]) << (n / 2 * 8)) |
           (std::uint64_t(p[n - 1]) << ((n - 1) * 8));
  }
  // Up to 16 bytes in at most two overlapping moves each way, never past the end.
  static void copySmall(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }

  ValueBlock* block_;
  bool textsInBlock_ = false;
};

}  // namespace base
