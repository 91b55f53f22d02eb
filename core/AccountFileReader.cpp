/*
 * Loads a digest-prefixed binary file and looks up values in the block it carries.
 * account_file_load reads the bytes under a size limit, and account_file_parse checks length,
 * structure and digest in that order before handing out a copy of the block. entries does the
 * bounds checks and calls measureAt for nested blocks, which calls entries again one level deeper.
 * No state is kept between calls: a lookup walks and checks the whole table again, so its cost
 * grows with the block.
 */
#include "core/AccountFileReader.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/StringNumber.h"

namespace {

// Reads four bytes unchecked, so the caller tests the bounds first. The bytes are widened before
// shifting because a top byte of 0x80 or more would not fit a signed int after << 24.
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
// The result is signed: bytes FF FF give -1, which entries rejects as a count or length.
std::int16_t le16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(std::uint16_t(p[0]) | std::uint16_t(p[1]) << 8);
}

// Bytes of a value of fixed size by type; -1 for types with their own rule, -2 for forbidden ones.
long fixedSize(unsigned type) {
  switch (type) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    case 4:
      return 4;
    case 10:
      return 8;
    case 11:
      return 10;
    // This type has no value bytes, so the entry ends right where its value would start.
    case 255:
      return 0;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return -1;
    default:
      return -2;
  }
}

struct Entry {
  unsigned type;
  std::size_t key;    // absolute offset of the key
  std::size_t value;  // absolute offset of the value
  std::size_t end;    // absolute end of the value
};

// Deeper nesting than an account file holds; bounds the recursion on hostile files.
constexpr int kMaxDepth = 32;

std::size_t measureAt(const std::uint8_t* bytes, std::size_t length, std::size_t start, int depth);

// Walks the entry table of the block at `start`; false when the block is invalid.
bool entries(const std::uint8_t* b, std::size_t n, std::size_t start, std::vector<Entry>* out,
             int depth = 0) {
  if (depth > kMaxDepth) return false;
  if (start + 2 > n) return false;
  long count = le16(b + start);
  if (count < 0) return false;
  // The table is a 2-byte count plus one 4-byte word per entry, so a count of 3 needs 14 bytes
  // from start.
  if (start + 2 + 4 * static_cast<std::size_t>(count) > n) return false;
  for (long i = 0; i < count; ++i) {
    // The top byte is the type and the low 24 bits are the key's offset from the block start:
    // 0x0600000A means type 6 with its key at start + 10.
    std::uint32_t word = le32(b + start + 2 + 4 * i);
    unsigned type = word >> 24;
    std::size_t key = start + (word & 0xFFFFFF);
    if (key >= n) return false;
    long fixed = fixedSize(type);
    if (fixed == -2) return false;
    // Finding the terminator inside the buffer here is what lets findKey treat the key as a C
    // string later.
    const void* zero = std::memchr(b + key, 0, n - key);
    if (!zero) return false;
    std::size_t value = static_cast<const std::uint8_t*>(zero) - b + 1;
    std::size_t end;
    if (fixed >= 0) {
      end = value + fixed;
    } else if (type == 5) {
      // A nested block counts its offsets from its own start and yields a relative size; even an
      // empty one measures 2, so 0 can stand for invalid.
      std::size_t size = measureAt(b, n, value, depth + 1);
      if (size < 1) return false;
      end = value + size;
    } else if (type == 6) {
      // When the key's terminator is the buffer's last byte, value equals n and there is nothing
      // left to search.
      if (value >= n) return false;
      const void* z = std::memchr(b + value, 0, n - value);
      if (!z) return false;
      end = static_cast<const std::uint8_t*>(z) - b + 1;
    } else {
      // Length prefixes are 2 bytes signed for type 7, 1 byte signed for type 8 and 4 bytes
      // unsigned for type 9. A type 8 value with length byte 5 ends at value + 6.
      std::size_t field = type == 7 ? 2 : type == 8 ? 1 : 4;
      if (value + field > n) return false;
      long long len = type == 7   ? le16(b + value)
                      : type == 8 ? static_cast<std::int8_t>(b[value])
                                  : static_cast<long long>(le32(b + value));
      if (len < 0) return false;
      end = value + field + static_cast<std::size_t>(len);
    }
    // Lookups read values without further bounds checks and rely on this test. On a false return,
    // out may already hold earlier entries, so callers discard it.
    if (end > n) return false;
    out->push_back({type, key, value, end});
  }
  return true;
}

}  // namespace

std::string md5_hex_digest(const std::uint8_t* bytes, std::size_t length) {
  return base::md5Hex(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

namespace {

std::size_t measureAt(const std::uint8_t* bytes, std::size_t length, std::size_t start, int depth) {
  std::vector<Entry> list;
  if (!entries(bytes, length, start, &list, depth)) return 0;
  if (list.empty()) return 2;
  // The last table entry sets the size, so table order has to follow storage order. One type 2
  // entry with key "a" takes 2 bytes of count, 4 of table, 2 of key and 4 of value: 12.
  return list.back().end - start;
}

}  // namespace

std::size_t kvblock_measure(const std::uint8_t* bytes, std::size_t length, std::size_t start) {
  return measureAt(bytes, length, start, 0);
}

namespace {

// The result points into list, which the caller supplies so that it outlives this call. An invalid
// block gives null, just like an absent key.
const Entry* findKey(const KvBlock& block, std::string_view key, std::vector<Entry>& list) {
  if (!entries(block.data(), block.size(), 0, &list)) return nullptr;
  for (const auto& e : list) {
    const char* k = reinterpret_cast<const char*>(block.data() + e.key);
    if (std::string_view(k) == key) return &e;
  }
  return nullptr;
}

}  // namespace

std::int64_t kvblock_int_for_key(const KvBlock& block, std::string_view key, std::int64_t fallback) {
  std::vector<Entry> list;
  const Entry* e = findKey(block, key, list);
  if (!e) return fallback;
  const std::uint8_t* v = block.data() + e->value;
  // Types 0 to 3 are sign-extended to 64 bits and text is parsed as a number. Other types return
  // the fallback, so a caller cannot tell them from a missing key.
  switch (e->type) {
    case 0:
      return static_cast<std::int8_t>(v[0]);
    case 1:
      return le16(v);
    case 2:
      return static_cast<std::int32_t>(le32(v));
    case 3:
      return static_cast<std::int64_t>(std::uint64_t(le32(v)) | std::uint64_t(le32(v + 4)) << 32);
    case 6:
      return base::toInt64(reinterpret_cast<const char*>(v));
    default:
      return fallback;
  }
}

std::optional<std::string> kvblock_text_for_key(const KvBlock& block, std::string_view key) {
  std::vector<Entry> list;
  const Entry* e = findKey(block, key, list);
  if (!e || e->type != 6) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(block.data() + e->value));
}

std::optional<KvBlock> account_file_parse(std::string_view bytes) {
  // 36 is the 32 digest characters plus the 4 length bytes; this test also keeps the subtraction
  // below from wrapping.
  if (bytes.size() < 36) return std::nullopt;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto n = static_cast<std::int32_t>(le32(data + 32));
  // The stated length is checked against the bytes there before anything is taken.
  if (n <= 0 || static_cast<std::size_t>(n) > bytes.size() - 36) return std::nullopt;
  KvBlock block(data + 36, data + 36 + n);
  std::size_t size = kvblock_measure(block.data(), block.size(), 0);
  if (size < 1 || size > block.size()) return std::nullopt;
  // The digest covers all n bytes of the block, including any beyond the measured size.
  if (md5_hex_digest(block.data(), block.size()) != bytes.substr(0, 32)) return std::nullopt;
  return block;
}

std::optional<KvBlock> account_file_load(const std::string& path) {
  // Only a regular file, and no larger than an account file can be.
  auto bytes = base::FileUtil::readFile(path, kMaxAccountFileBytes);
  if (!bytes) return std::nullopt;
  return account_file_parse(*bytes);
}
