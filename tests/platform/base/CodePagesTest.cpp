// Giving back the pages of files mapped since a mark: clean read-only copies go
// and read back the same; pages the process wrote, and files mapped before the
// mark, stay.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CodePages.h"
#include "support/TempDir.h"

namespace base {
namespace {

constexpr std::size_t kBytes = 1 << 20;

// The resident kB of the mapping that starts at `start`.
long long residentKb(const void* start) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  char head[32];
  std::snprintf(head, sizeof head, "%lx-", reinterpret_cast<unsigned long>(start));
  bool inside = false;
  while (std::getline(smaps, line)) {
    if (line.rfind(head, 0) == 0) inside = true;
    if (inside && line.rfind("Rss:", 0) == 0) return std::stoll(line.substr(4));
  }
  return -1;
}

// A file of distinct bytes, mapped private and read-only, every page read.
struct MappedFile {
  std::vector<std::uint8_t> bytes;
  std::uint8_t* map = nullptr;

  MappedFile(const std::string& path, std::uint8_t seed) : bytes(kBytes) {
    for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 4096);
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    int fd = ::open(path.c_str(), O_RDONLY);
    map = static_cast<std::uint8_t*>(::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
    ::close(fd);
    volatile std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kBytes; i += 4096) sum = static_cast<std::uint8_t>(sum + map[i]);
  }
  ~MappedFile() { ::munmap(map, kBytes); }
  void readOnly() { ::mprotect(map, kBytes, PROT_READ); }
  bool readsBack() const { return std::memcmp(map, bytes.data(), kBytes) == 0; }
};

TEST(CodePagesTest, OnlyCleanReadOnlyCopiesOfFilesMappedSinceTheMarkGo) {
  testing_support::TempDir dir;
  MappedFile before((dir / "before").string(), 1);
  before.readOnly();
  const CodePages mark = CodePages::mark();

  MappedFile code((dir / "code").string(), 2);
  code.readOnly();
  // As the loader leaves relocated constants: written, then made read-only.
  MappedFile relocated((dir / "relocated").string(), 3);
  relocated.map[4096] ^= 0xff;
  relocated.bytes[4096] ^= 0xff;
  relocated.readOnly();
  // Still writable: its pages may be written at any time.
  MappedFile writable((dir / "writable").string(), 4);

  const long long full = kBytes / 1024;
  ASSERT_EQ(residentKb(code.map), full);

  EXPECT_GE(mark.giveBack(), kBytes);

  EXPECT_EQ(residentKb(code.map), 0);
  EXPECT_EQ(residentKb(before.map), full);
  EXPECT_EQ(residentKb(relocated.map), full);
  EXPECT_EQ(residentKb(writable.map), full);
  for (const MappedFile* f : {&code, &before, &relocated, &writable}) EXPECT_TRUE(f->readsBack());
  // Read again, the given-back pages count once more, and nothing else changed.
  EXPECT_EQ(residentKb(code.map), full);
}

}  // namespace
}  // namespace base
