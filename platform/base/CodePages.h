#pragma once

// The code a feature loads stays mapped when the feature is gone: the camera's GL
// driver (with its shader compiler, tens of megabytes of code) and the web engine.
// Libraries cannot be unloaded safely, but the pages of their code and constant
// data can go: they are clean copies of the files, read in again from the page
// cache (or the disk, if the system needed the memory meanwhile) when the feature
// comes back. Pages a process maps count as its own and the system keeps them
// before the page cache it no longer maps.
//
// Only read-only private file mappings with no page of their own are given back:
// a page the loader wrote (relocated constants that it then made read-only) exists
// nowhere else, and such a mapping is left whole.

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

namespace base {

class CodePages {
 public:
  // The files mapped now.
  static CodePages mark();

  // Gives back the clean pages of files mapped since the mark; answers their bytes.
  std::size_t giveBack() const;

 private:
  // Device and inode of each mapped file.
  std::set<std::pair<std::uint64_t, std::uint64_t>> files_;
};

}  // namespace base
