/*
 * Caches byte values under an owner pointer and a text, in two generations of chunked memory.
 * insert adds to the young generation; once that has reached the limit, the old one is emptied and
 * the two swap roles. find searches both and copies an old hit forward while there is room, so
 * entries in use outlast the turnover and the rest vanish together. Returned pointers lead into
 * this memory and hold only until their generation is cleared.
 */
#include "platform/gfx/ShapeCache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace gfx {
namespace {

// Rounds up to a multiple of 8: 13 gives 16, and 8 stays 8.
constexpr std::size_t pad8(std::size_t n) { return (n + 7) & ~std::size_t(7); }

}  // namespace

// An entry's head; its text follows, then (8-byte aligned) its value.
struct ShapeCache::Entry {
  const void* owner;
  std::uint64_t hash;
  std::uint32_t textSize;
  std::uint32_t valueSize;

  static std::size_t bytesFor(std::size_t textSize, std::size_t valueSize) {
    return sizeof(Entry) + pad8(textSize) + pad8(valueSize);
  }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  std::byte* value() { return reinterpret_cast<std::byte*>(this + 1) + pad8(textSize); }
  // The sizes must be equal before memcmp may read t.size() bytes of the entry.
  bool is(const void* o, std::string_view t, std::uint64_t h) const {
    return hash == h && owner == o && textSize == t.size() && std::memcmp(text(), t.data(), t.size()) == 0;
  }
};

struct ShapeCache::Generation {
  static constexpr std::size_t kChunk = 256 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> chunks;  // kChunk bytes each, kept for reuse
  std::vector<std::unique_ptr<std::byte[]>> large;   // entries larger than a chunk
  std::size_t chunk = 0, used = 0;                   // where the next entry goes
  std::size_t bytes = 0;
  // Open addressing: each slot holds an entry's hash beside it, so a probe that
  // misses never reads the entry; a null entry marks a free slot.
  struct Slot {
    std::uint64_t hash = 0;
    Entry* entry = nullptr;
  };
  std::vector<Slot> slots;
  std::size_t count = 0;

  std::byte* take(std::size_t n) {
    bytes += n;
    // Gets a block of its own and leaves chunk and used alone, so the current chunk goes on
    // filling.
    if (n > kChunk) {
      large.push_back(std::make_unique_for_overwrite<std::byte[]>(n));
      return large.back().get();
    }
    // An entry never spans two chunks; the tail of this one stays unused until clear.
    if (chunk < chunks.size() && used + n > kChunk) {
      ++chunk;
      used = 0;
    }
    if (chunk == chunks.size()) chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunk));
    std::byte* at = chunks[chunk].get() + used;
    used += n;
    return at;
  }

  Entry* find(const void* owner, std::string_view text, std::uint64_t hash) const {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    // The probe ends at a free slot, and index keeps at least half of them free.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (!slot.entry) return nullptr;
      if (slot.hash == hash && slot.entry->is(owner, text, hash)) return slot.entry;
    }
  }

  void place(Entry* e) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = e->hash & mask;
    while (slots[i].entry) i = (i + 1) & mask;
    slots[i] = {e->hash, e};
  }

  void index(Entry* e) {
    // The table starts at 1024 slots and doubles, staying a power of two as hash & mask requires.
    // The 513th entry takes it to 2048.
    if ((count + 1) * 2 > slots.size()) {
      std::vector<Slot> old(std::max<std::size_t>(1024, slots.size() * 2));
      old.swap(slots);
      for (const Slot& kept : old)
        if (kept.entry) place(kept.entry);
    }
    place(e);
    ++count;
  }

  // Keeps the slots and chunks for the next filling; only the large blocks are freed.
  void clear() {
    std::fill(slots.begin(), slots.end(), Slot{});
    count = 0;
    bytes = 0;
    chunk = 0;
    used = 0;
    large.clear();
  }
};

ShapeCache::ShapeCache(std::size_t bytesPerGeneration)
    : limit_(bytesPerGeneration),
      young_(std::make_unique<Generation>()),
      old_(std::make_unique<Generation>()) {}

ShapeCache::~ShapeCache() = default;

std::uint64_t ShapeCache::hash(const void* owner, std::string_view text) noexcept {
  return std::hash<std::string_view>()(text) ^
         (reinterpret_cast<std::uintptr_t>(owner) * 0x9E3779B97F4A7C15ULL >> 7);
}

std::size_t ShapeCache::entries() const noexcept { return young_->count + old_->count; }

// Copies the text but leaves the value bytes unset for the caller to fill.
ShapeCache::Entry* ShapeCache::add(Generation& g, const void* owner, std::string_view text,
                                   std::uint64_t hash, std::size_t size) {
  auto* e = new (g.take(Entry::bytesFor(text.size(), size)))
      Entry{owner, hash, static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(size)};
  std::memcpy(const_cast<char*>(e->text()), text.data(), text.size());
  g.index(e);
  return e;
}

void ShapeCache::rotate() {
  // After the swap young_ is the former old generation, so clearing it ends the pointers into it,
  // while the latest entries stay findable in old_.
  std::swap(young_, old_);
  young_->clear();
}

ShapeCache::Found ShapeCache::find(const void* owner, std::string_view text, std::uint64_t hash) {
  if (Entry* e = young_->find(owner, text, hash)) return {e->value(), e->valueSize};
  Entry* e = old_->find(owner, text, hash);
  if (!e) return {};
  // Kept on into the young generation while it has room.
  if (young_->bytes < limit_) {
    Entry* copy = add(*young_, owner, text, hash, e->valueSize);
    std::memcpy(copy->value(), e->value(), e->valueSize);
    e = copy;
  }
  return {e->value(), e->valueSize};
}

// Returns bytes for the caller to fill, or those already held if the young generation has this key
// at the same size.
std::byte* ShapeCache::insert(const void* owner, std::string_view text, std::uint64_t hash,
                              std::size_t size) {
  if (Entry* e = young_->find(owner, text, hash); e && e->valueSize == size) return e->value();
  // Tested before adding, so a generation can pass limit_ by its last entry.
  if (young_->bytes >= limit_) rotate();
  return add(*young_, owner, text, hash, size)->value();
}

}  // namespace gfx
