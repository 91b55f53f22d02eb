#pragma once

// A value tree kept as one compact block of bytes while nobody reads it, and made
// anew as containers when somebody does. Containers, numbers, texts and rectangles
// are written out (a dictionary of a few entries takes tens of bytes instead of a
// few hundred); objects, data, and the containers that something outside the tree
// also holds are kept as they are, shared, so a tree unpacked holds the very same
// outside containers and objects as the tree packed. A container the tree holds in
// several places is written once and unpacked once, held in the same places.
// Containers come back with the mutability they had.
//
// Packing reads the tree and changes nothing; one packed block may be unpacked
// any number of times, each time into containers of its own.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/Value.h"

namespace base {

class PackedValue {
 public:
  PackedValue() noexcept = default;
  explicit PackedValue(const Value& value);
  PackedValue(PackedValue&& other) noexcept = default;
  PackedValue& operator=(PackedValue&& other) noexcept = default;
  ~PackedValue() = default;

  // The tree, its containers made anew; absent for an empty PackedValue.
  Value unpack() const;
  bool empty() const noexcept { return !block_; }
  // What the block takes (the shared objects and outside containers not counted).
  std::size_t byteSize() const noexcept;

 private:
  struct Block;
  struct BlockDeleter {
    void operator()(Block* block) const noexcept;
  };
  std::unique_ptr<Block, BlockDeleter> block_;
};

}  // namespace base
