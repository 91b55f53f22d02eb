#pragma once

// What the text measurer keeps of texts it has shaped: values of a few bytes each
// (glyphs, a width, advances) under an owner (a face, a font table entry) and a
// text. Entries are laid out one after another in large chunks and found through a
// flat table of positions, so keeping one costs no allocation of its own and
// finding one touches two places in memory.
//
// Entries live in two generations. New ones go into the young generation; when it
// holds its share of bytes, the old generation is dropped and the young one takes
// its place (its chunks are reused). An entry found in the old generation is copied
// into the young one, so what is in use stays and the cache never forgets
// everything at once. Not thread-safe: the measurer holds its lock around it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gfx {

class ShapeCache {
 public:
  // Drops the old generation when the young one has taken this many bytes.
  explicit ShapeCache(std::size_t bytesPerGeneration);
  ~ShapeCache();
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The hash that find() and insert() take for a key.
  static std::uint64_t hash(const void* owner, std::string_view text) noexcept;

  // The value stored under the key (its bytes and their count), or null; valid
  // until the next insert() or find().
  struct Found {
    const std::byte* value = nullptr;
    std::size_t size = 0;
    explicit operator bool() const noexcept { return value != nullptr; }
  };
  Found find(const void* owner, std::string_view text, std::uint64_t hash);
  // Room for `size` bytes of value under the key (8-byte aligned), for the caller
  // to fill at once; an existing value of that size under the key is answered as
  // it is. Valid until the next insert() or find().
  std::byte* insert(const void* owner, std::string_view text, std::uint64_t hash, std::size_t size);

  std::size_t entries() const noexcept;

 private:
  struct Entry;
  struct Generation;

  Entry* add(Generation& g, const void* owner, std::string_view text, std::uint64_t hash, std::size_t size);
  void rotate();

  std::size_t limit_;
  std::unique_ptr<Generation> young_, old_;
};

}  // namespace gfx
