/*
 * Builds three kinds of awkward test input: a property list stretched by a hole, a PNG whose rows
 * are all zero and pack tightly, and a damaged database. The list and the overwritten database
 * pages go to disk at chosen offsets through one helper, which takes a short write as a failure.
 * The PNG is put together in memory, chunk by chunk, and returned.
 */
#include "support/HostileFiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "platform/base/PropertyList.h"

namespace testing_support {

namespace {

constexpr std::size_t kTrailerSize = 32;

bool writeAt(int fd, const std::string& bytes, std::size_t from, std::size_t count, off_t at) {
  return ::pwrite(fd, bytes.data() + from, count, at) == static_cast<ssize_t>(count);
}

}  // namespace

bool writeSparsePropertyList(const std::filesystem::path& path, const base::Value& value,
                             std::uintmax_t size) {
  auto bytes = base::PropertyList::serialize(value, base::PropertyList::Format::Binary);
  if (!bytes || bytes->size() < kTrailerSize) return false;
  std::string list = *bytes;
  // The offset table's position, the trailer's last eight bytes (big-endian).
  std::uint64_t table = 0;
  for (std::size_t i = list.size() - 8; i < list.size(); ++i)
    table = (table << 8) | static_cast<std::uint8_t>(list[i]);
  std::uint64_t tail = list.size() - table;  // offset table and trailer
  // Checked before the file is opened, so a refusal leaves an old file alone, and before the
  // subtraction, which would wrap.
  if (size < list.size()) return false;
  // A 100-byte list with its table at 60 has a tail of 40; for a size of 1000 the tail moves to
  // 960, and bytes 60 to 959 become the hole.
  std::uint64_t moved = size - tail;
  for (int i = 0; i < 8; ++i) list[list.size() - 1 - i] = static_cast<char>((moved >> (8 * i)) & 0xff);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAt(fd, list, 0, table, 0) && writeAt(fd, list, table, tail, static_cast<off_t>(moved));
  return ::close(fd) == 0 && ok;
}

namespace {

void putBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers type and data, the length before it the data alone.
  std::string body = std::string(type, 4) + data;
  out += body;
  putBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                     static_cast<uInt>(body.size()))));
}

}  // namespace

std::string hugePng(std::uint32_t width, std::uint32_t height, bool interlaced) {
  std::string header;
  putBigEndian(header, width);
  putBigEndian(header, height);
  header += std::string{1, 0, 0, 0, static_cast<char>(interlaced ? 1 : 0)};  // depth, grey, ..., interlace
  // Zero bytes: each row's filter byte and its pixels; an interlaced picture has rows
  // of its seven passes, each a part of the picture's.
  std::size_t bytes = std::size_t(height) * (1 + (width + 7) / 8);
  if (interlaced) {
    static constexpr std::uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    bytes = 0;
    for (const auto& [x0, y0, dx, dy] : kPasses) {
      // The test keeps the unsigned subtraction from wrapping. For 10 columns the first pass takes
      // (10 + 7) / 8 = 2 and the second (10 - 4 + 7) / 8 = 1.
      std::size_t cols = width > x0 ? (width - x0 + dx - 1) / dx : 0;
      std::size_t rows = height > y0 ? (height - y0 + dy - 1) / dy : 0;
      if (cols > 0) bytes += rows * (1 + (cols + 7) / 8);
    }
  }
  std::string raw(bytes, '\0');
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  // size goes in as the buffer's room and comes back as the packed length.
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  std::string out = "\x89PNG\r\n\x1a\n";
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", "");
  return out;
}

bool damageDatabase(const std::filesystem::path& path, DatabaseDamage damage) {
  std::error_code ec;
  // SQLite could replay what these files hold and so undo the damage.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix, ec);
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size < 100) return false;
  if (damage == DatabaseDamage::CutToHeader) {
    std::filesystem::resize_file(path, 100, ec);
    return !ec;
  }
  // The page size, big-endian at offset 16 (1 stands for 65536).
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char header[18] = {};
  bool ok = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  std::size_t page = (std::size_t(header[16]) << 8) | header[17];
  if (page == 1) page = 65536;
  ok = ok && size > page;
  // With pages of 4096 bytes, a file of 20480 gets 16384 bytes of junk from offset 4096 and keeps
  // its length.
  const std::string junk(size > page ? size - page : 0, '\x5a');
  ok = ok && writeAt(fd, junk, 0, junk.size(), static_cast<off_t>(page));
  ::close(fd);
  return ok;
}

}  // namespace testing_support
