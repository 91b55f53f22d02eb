#pragma once

// A count of owners per slot, for an index by owner that is asked about owners it
// does not hold far more often than about those it does (views cancel their calls
// and loads as they go, and most never made any). An owner whose slot counts none
// has nothing listed, which answers the question without the index or its lock.
// The counts are atomic, so a filter may be shared by indexes of several threads,
// each changing it under its own lock.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace base {

class OwnerSlots {
 public:
  // The owner was added to an index, or taken out of it.
  void added(const void* owner) noexcept { slot(owner).fetch_add(1, std::memory_order_release); }
  void removed(const void* owner) noexcept { slot(owner).fetch_sub(1, std::memory_order_release); }
  // False only when no index holds the owner.
  bool mayHold(const void* owner) const noexcept { return slot(owner).load(std::memory_order_acquire) != 0; }

 private:
  static constexpr std::size_t kBits = 6;
  std::atomic<std::uint32_t>& slot(const void* owner) const noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(owner) * std::uint64_t{0x9E3779B97F4A7C15};
    return slots_[static_cast<std::size_t>(bits >> (64 - kBits))];
  }
  mutable std::array<std::atomic<std::uint32_t>, std::size_t{1} << kBits> slots_{};
};

}  // namespace base
