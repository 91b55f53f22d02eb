/*
 * Drops resident pages of file mappings that appeared after a chosen moment. mark() records the
 * device and inode of each file in /proc/self/maps; giveBack() later walks /proc/self/smaps,
 * collects qualifying mappings whose files are not in that set, and calls madvise on them once the
 * listing has been read to its end. Both parse the mapping lines with parseMapping, so their file
 * identities compare equal.
 */
#include "platform/base/CodePages.h"

#include <sys/mman.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace base {
namespace {

// One line of /proc/self/maps (also the first line of each mapping in smaps).
struct Mapping {
  std::uintptr_t start = 0, end = 0;
  char perms[5] = {};
  std::uint64_t offset = 0;
  std::uint64_t device = 0, inode = 0;
  std::string path;
};

bool parseMapping(const std::string& line, Mapping& m) {
  unsigned long long start = 0, end = 0, offset = 0, inode = 0;
  unsigned major = 0, minor = 0;
  int pathAt = 0;
  // The count is 7 because %n is not counted as a conversion. The blank before %n skips the
  // padding, so pathAt is where the path starts; a path with spaces is kept whole by substr.
  if (std::sscanf(line.c_str(), "%llx-%llx %4s %llx %x:%x %llu %n", &start, &end, m.perms, &offset, &major,
                  &minor, &inode, &pathAt) < 7)
    return false;
  m.start = static_cast<std::uintptr_t>(start);
  m.end = static_cast<std::uintptr_t>(end);
  m.offset = offset;
  m.device = makedev(major, minor);
  m.inode = inode;
  m.path = pathAt > 0 ? line.substr(static_cast<std::size_t>(pathAt)) : std::string();
  return true;
}

// A file's own pages, neither written nor deleted since it was mapped.
bool isFileOnDisk(const Mapping& m) {
  return m.inode != 0 && !m.path.empty() && m.path[0] == '/' && !m.path.ends_with(" (deleted)");
}

// The kB of an smaps field line ("Anonymous:      12 kB"), or -1 for another field.
long long fieldKb(const std::string& line, const char* name) {
  const std::size_t n = std::strlen(name);
  // The colon must follow the name directly, so a longer field name with the same beginning does
  // not match.
  if (line.compare(0, n, name) != 0 || line.size() <= n || line[n] != ':') return -1;
  return std::strtoll(line.c_str() + n + 1, nullptr, 10);
}

}  // namespace

CodePages CodePages::mark() {
  CodePages pages;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  Mapping m;
  while (std::getline(maps, line))
    if (parseMapping(line, m) && m.inode != 0) pages.files_.emplace(m.device, m.inode);
  return pages;
}

std::size_t CodePages::giveBack() const {
  struct Candidate {
    Mapping mapping;
    long long rssKb = 0, anonymousKb = 0;
  };
  std::vector<Candidate> candidates;
  {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Candidate current;
    bool inCandidate = false;
    auto finish = [&] {
      // Rss 120 with Anonymous 0 qualifies and counts as 122880 bytes; Anonymous 4 rules out the
      // whole mapping.
      if (inCandidate && current.rssKb > 0 && current.anonymousKb == 0) candidates.push_back(current);
      inCandidate = false;
    };
    while (std::getline(smaps, line)) {
      Mapping m;
      // Field names can start with a hex digit too, as "Anonymous" does, so a dash is also
      // required after at most 16 address digits.
      if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17 &&
          parseMapping(line, m)) {
        // Files the previous mapping before `current` is replaced. It also clears inCandidate, so
        // it must come before the flag is set for the new mapping.
        finish();
        // Read-only and private: a shared mapping's pages are the file's, a writable
        // one's may be written at any time.
        inCandidate = isFileOnDisk(m) && m.perms[1] != 'w' && m.perms[3] == 'p' &&
                      !files_.contains({m.device, m.inode});
        current = Candidate{std::move(m)};
        continue;
      }
      if (!inCandidate) continue;
      if (long long kb = fieldKb(line, "Rss"); kb >= 0) current.rssKb = kb;
      if (long long kb = fieldKb(line, "Anonymous"); kb >= 0) current.anonymousKb = kb;
      // MADV_DONTNEED fails on locked pages, so such a mapping is left out.
      if (line.starts_with("Locked:") && fieldKb(line, "Locked") > 0) inCandidate = false;
    }
    // No header line follows the last mapping to close it.
    finish();
  }

  std::size_t given = 0;
  for (const auto& c : candidates) {
    const Mapping& m = c.mapping;
    if (::madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED) != 0) continue;
    given += static_cast<std::size_t>(c.rssKb) * 1024;
  }
  return given;
}

}  // namespace base
