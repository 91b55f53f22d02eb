#pragma once

// A map keyed by address (null included) in one flat table: finding an owner's
// entry costs one look at one slot, mostly, where a node map goes through a bucket
// and a node. For indexes by owner that are asked about thousands of owners going
// away at once (views letting go of their loads).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace base {

template <class V>
class PointerMap {
 public:
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }

  V* find(const void* key) noexcept {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* find(const void* key) const noexcept { return const_cast<PointerMap*>(this)->find(key); }

  // The key's value, made empty when the key is new; the flag tells which. The
  // reference holds until the next insertion or erasure.
  std::pair<V&, bool> tryEmplace(const void* key) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t i = home(key);
    for (; slots_[i].used; i = (i + 1) & mask())
      if (slots_[i].key == key) return {slots_[i].value, false};
    slots_[i].used = true;
    slots_[i].key = key;
    ++count_;
    return {slots_[i].value, true};
  }

  bool erase(const void* key) {
    if (slots_.empty()) return false;
    std::size_t i = home(key);
    for (;; i = (i + 1) & mask()) {
      if (!slots_[i].used) return false;
      if (slots_[i].key == key) break;
    }
    // Later entries of the run move up into the hole unless that would put them
    // before their own home, so that every key stays reachable from its home.
    for (std::size_t j = (i + 1) & mask(); slots_[j].used; j = (j + 1) & mask()) {
      const std::size_t k = home(slots_[j].key);
      const bool homeInHole = i <= j ? (k <= i || k > j) : (k <= i && k > j);
      if (!homeInHole) continue;
      slots_[i].key = slots_[j].key;
      slots_[i].value = std::move(slots_[j].value);
      i = j;
    }
    slots_[i].used = false;
    slots_[i].key = nullptr;
    slots_[i].value = V();
    --count_;
    return true;
  }

  void clear() {
    slots_.clear();
    count_ = 0;
  }

  // f(key, value) for every entry, in no particular order; f must not change the map.
  template <class F>
  void forEach(F&& f) {
    for (Slot& s : slots_)
      if (s.used) f(s.key, s.value);
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
    bool used = false;
  };

  std::size_t mask() const noexcept { return slots_.size() - 1; }
  std::size_t home(const void* key) const noexcept {
    const std::uint64_t mixed =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * std::uint64_t{0x9E3779B97F4A7C15};
    return static_cast<std::size_t>(mixed >> shift_);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_ = std::vector<Slot>(size);
    shift_ = 64;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    for (Slot& s : old) {
      if (!s.used) continue;
      std::size_t i = home(s.key);
      while (slots_[i].used) i = (i + 1) & mask();
      slots_[i].used = true;
      slots_[i].key = s.key;
      slots_[i].value = std::move(s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

}  // namespace base
