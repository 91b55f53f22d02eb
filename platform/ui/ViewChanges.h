#pragma once

// Which views changed lately, so that a compositor can walk only the part of the
// tree that holds them (a banner turning in a still feed walks the banner). Each
// thread keeps its own short log of the views it changed, numbered by its own
// count of changes; the same view changed again in a row takes one entry. A log
// that has overflowed since a reader's mark says so, and the reader walks all.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ui {

class View;

namespace view_changes {
struct Entry {
  const View* view = nullptr;
  std::uint64_t at = 0;
};
template <std::size_t N>
struct Log {
  std::uint64_t noted = 0;
  std::uint64_t next = 0;  // entries written
  std::uint64_t lost = 0;  // the count of the newest entry written over
  std::array<Entry, N> entries{};
};
}  // namespace view_changes

class ViewChanges {
 public:
  static constexpr std::size_t kKept = 64;

  // Where a view was noted last: in which thread's log, at which of its counts.
  struct Mark {
    const void* log = nullptr;
    std::uint64_t at = 0;
  };

  static void note(const View* view, Mark& mark) noexcept {
    Log& log = log_;
    ++log.noted;
    mark = {&log, log.noted};
    if (log.next > 0) {
      Entry& last = log.entries[(log.next - 1) % kKept];
      if (last.view == view) {
        last.at = log.noted;
        return;
      }
    }
    Entry& entry = log.entries[log.next % kKept];
    if (log.next >= kKept) log.lost = entry.at;
    entry = {view, log.noted};
    ++log.next;
  }

  // A view that goes away counts as a change; its entries are kept as "some view",
  // never followed. A long list going away forgets thousands of views noted long
  // ago, which this log no longer holds: those need no search.
  static void forget(const View* view, const Mark& mark) noexcept {
    Log& log = log_;
    ++log.noted;
    if (!mark.log) return;
    if (mark.log == &log && log.next >= kKept && mark.at < log.entries[log.next % kKept].at) return;
    for (Entry& e : log.entries)
      if (e.view == view) e.view = nullptr;
  }

  // This thread's count of changes.
  static std::uint64_t noted() noexcept { return log_.noted; }

  // Calls `each` with every view this thread changed after its count was `mark`
  // (null for one that has gone since); false when some of them are forgotten.
  template <class Each>
  static bool since(std::uint64_t mark, Each&& each) {
    const Log& log = log_;
    if (log.lost > mark) return false;
    std::size_t kept = log.next < kKept ? static_cast<std::size_t>(log.next) : kKept;
    for (std::size_t i = 1; i <= kept; ++i) {
      const Entry& e = log.entries[(log.next - i) % kKept];
      if (e.at <= mark) break;
      each(e.view);
    }
    return true;
  }

 private:
  using Entry = view_changes::Entry;
  using Log = view_changes::Log<kKept>;
  static inline thread_local Log log_{};
};

}  // namespace ui
