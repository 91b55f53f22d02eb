#pragma once

// The memory block a parsed document lives in, and the builder the JSON reader
// fills it with. Containers, slots, keys and text of one document are laid out
// in one block (a few large chunks), so a document costs a handful of
// allocations however many values it holds. Each container keeps its own
// reference count, as a container made in code does; the block goes when the
// last of its containers goes. A container that is changed moves its own slots
// to the heap (copy-on-write of that one container); its children stay put.
// The parser's own string buffer joins the block, so texts are read where the
// parser unescaped them instead of being copied once more.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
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

  // Memory for a chunk of a block (what adopt() takes): from the large chunks kept
  // (see keepLargeChunks) when one is big enough, else from malloc. Null when there
  // is no memory.
  static void* allocateChunk(std::size_t bytes) noexcept;
  // While on, the chunks of a megabyte or more that blocks let go of are kept (up to
  // a limit) for the next large document instead of going back to the system, which
  // would have to fill their pages anew. Turning it off lets go of those kept.
  static void keepLargeChunks(bool keep) noexcept;
  // The bytes of the large chunks kept now.
  static std::size_t keptLargeChunkBytes() noexcept;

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
  ~ValueBlockBuilder() {
    // An unfinished document holds nothing outside its block.
    if (block_) ValueBlock::destroy(block_);
  }
  ValueBlockBuilder(const ValueBlockBuilder&) = delete;
  ValueBlockBuilder& operator=(const ValueBlockBuilder&) = delete;

  // Takes the memory that holds the document's texts (see ValueBlock::adopt);
  // texts handed to putString and putKey lie in it and are read there. Each is
  // given by where it starts: its byte count (four bytes, little-endian), then
  // the text and a NUL, with room for eight bytes to be read after the count
  // whatever the text's length (the parser leaves room after every text).
  void adoptTexts(void* raw) noexcept { block_->adopt(raw); }

  // A new mutable container with count slots; every slot must be filled before
  // finish() and before the container is given to another slot.
  Array* array(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("array too large");
    auto* a = new (block_->allocate(sizeof(Array) + count * sizeof(Value))) Array(true);
    a->block_ = block_;
    a->ownStorage_ = false;
    a->inner_ = true;
    a->items_ = reinterpret_cast<Value*>(a + 1);
    a->count_ = static_cast<std::uint32_t>(count);
    a->capacity_ = static_cast<std::uint32_t>(count);
    return a;
  }
  Dictionary* dictionary(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("dictionary too large");
    auto* d = new (block_->allocate(sizeof(Dictionary) + count * sizeof(Dictionary::Entry))) Dictionary(true);
    d->block_ = block_;
    d->ownStorage_ = false;
    d->inner_ = true;
    d->entries_ = reinterpret_cast<Dictionary::Entry*>(d + 1);
    d->count_ = static_cast<std::uint32_t>(count);
    d->capacity_ = static_cast<std::uint32_t>(count);
    return d;
  }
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
  static void putString(Value* slot, const std::uint8_t* text) noexcept {
    putText(reinterpret_cast<std::uint64_t*>(new (slot) Value()), text);
  }
  static void putArray(Value* slot, Array* child) noexcept {
    put(slot, Value::tag(Value::Type::Array) | Value::kInBlock, reinterpret_cast<std::uintptr_t>(child));
  }
  static void putDictionary(Value* slot, Dictionary* child) noexcept {
    put(slot, Value::tag(Value::Type::Dictionary) | Value::kInBlock, reinterpret_cast<std::uintptr_t>(child));
  }
  // Fills the entry's key (its value is filled with one of the above) and
  // answers a 64-bit signature of the key for spotting repeats: equal keys have
  // equal signatures.
  static std::uint64_t putKey(Dictionary::Entry* entry, const std::uint8_t* text) noexcept {
    // The entry's value starts its life when it is filled.
    auto* words = reinterpret_cast<std::uint64_t*>(new (&entry->first) String());
    const std::uint64_t lead = putText(words, text);
    return (lead ^ words[0]) * 0x9e3779b97f4a7c15ULL;
  }
  // Whether the key of e is the key of an entry between first and e.
  static bool repeatsEarlier(const Dictionary::Entry* first, const Dictionary::Entry* e) noexcept {
    // Keys laid out here are inline exactly when short, so equal keys have equal
    // heads, and short ones equal words.
    const String& key = e->first;
    const bool inBlock = key.head_ & String::kInBlock;
    for (const Dictionary::Entry* p = first; p != e; ++p) {
      if (p->first.head_ != key.head_) continue;
      if (inBlock ? std::memcmp(p->first.ptr_, key.ptr_, key.size()) == 0 : p->first.word() == key.word())
        return true;
    }
    return false;
  }
  // Once a dictionary's entries are filled: merges repeated keys (the later value
  // wins, at the earlier place; mayRepeat false promises there are none) and
  // gives large ones their lookup index.
  void finishDictionary(Dictionary* d, bool mayRepeat) {
    if (mayRepeat || d->count_ > Dictionary::kIndexThreshold) finishLargeDictionary(d, mayRepeat);
  }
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
  // Short text goes inline (seven bytes at most, zero above), longer text is read
  // where it lies. Answers the text's first eight bytes, as inline text holds them
  // when short.
  // Without branches: short and long texts alternate in no pattern.
  static std::uint64_t putText(std::uint64_t* words, const std::uint8_t* text) noexcept {
    std::uint32_t n;
    std::memcpy(&n, text, 4);
    std::uint64_t lead;
    std::memcpy(&lead, text + 4, 8);
    const bool small = n <= String::kInlineCapacity;
    const std::uint64_t keep = small ? (std::uint64_t(1) << ((n & 7) * 8)) - 1 : ~std::uint64_t(0);
    lead &= keep;
    words[0] = Value::tag(Value::Type::String) | (small ? 0 : Value::kInBlock) | (std::uint64_t(n) << 8);
    words[1] = small ? lead : reinterpret_cast<std::uintptr_t>(text + 4);
    return lead;
  }

  void finishLargeDictionary(Dictionary* d, bool mayRepeat);

  ValueBlock* block_;
};

}  // namespace base
