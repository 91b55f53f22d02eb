/*
 * Decodes a binary property list starting from its end. The trailer gives the widths of offsets
 * and references, the number of objects, the top object and the place of the offset table.
 * object() looks up an index in that table, decodes by the marker's high four bits and calls
 * itself for the items of containers, with open_ and produced_ shared by the whole recursion. An
 * absent item makes its container absent, so a fault anywhere yields no partial result.
 */
#include "platform/base/BinaryPropertyList.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/PropertyList.h"
#include "platform/base/Utf16.h"

namespace base {
namespace {

// Deeper nesting than any file of ours holds; bounds the recursion.
constexpr int kMaxDepth = 512;
// Values produced in all, shared references counted at every use: a small file
// whose lists share one another could otherwise expand without end.
constexpr std::uint64_t kMaxValues = std::uint64_t(1) << 20;
// Six bytes not read here, two width bytes and three 8-byte numbers: 6 + 2 + 24 = 32.
constexpr std::size_t kTrailerSize = 32;
constexpr std::size_t kHeaderSize = 8;

class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : d_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()) {}

  Value read() {
    // The smallest file has the header, a one-byte object, a one-byte offset and the trailer: 8 +
    // 1 + 1 + 32 = 42 bytes.
    if (size_ < kHeaderSize + 1 + 1 + kTrailerSize) return Value();
    const std::uint8_t* trailer = d_ + size_ - kTrailerSize;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    count_ = bigEndian(trailer + 8, 8);
    std::uint64_t top = bigEndian(trailer + 16, 8);
    table_ = bigEndian(trailer + 24, 8);
    const std::uint64_t tableLimit = size_ - kTrailerSize;
    // The count is compared by division, since count times width could overflow. With 10 bytes of
    // table and 2-byte offsets, at most 5 objects pass. This also bounds the size of open_ by the
    // file's size.
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0 || top >= count_ ||
        table_ < kHeaderSize || table_ > tableLimit || count_ > (tableLimit - table_) / offsetSize_)
      return Value();
    open_.assign(count_, false);
    return object(top, 0);
  }

 private:
  static std::uint64_t bigEndian(const std::uint8_t* p, unsigned n) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }

  // The length after a marker at `pos` (its low four bits, or an integer object
  // after it when they are all set); `pos` moves past it.
  bool length(std::uint64_t& pos, std::uint64_t& n) {
    n = d_[pos] & 0x0F;
    ++pos;
    if (n != 0x0F) return true;
    if (pos >= table_ || (d_[pos] >> 4) != 0x1) return false;
    unsigned width = 1u << (d_[pos] & 0x0F);
    if (width > 8 || width > table_ - pos - 1) return false;
    // The bytes 5F 10 14 are a text marker with its low bits all set, a one-byte integer marker
    // and 0x14: the length is 20 and pos moves on by three.
    n = bigEndian(d_ + pos + 1, width);
    pos += 1 + width;
    return true;
  }

  // True when n items of `width` bytes fit between pos and the offset table.
  bool fits(std::uint64_t pos, std::uint64_t n, std::uint64_t width) const {
    // pos is tested first, because the unsigned subtraction would wrap if it lay past the table.
    // Dividing keeps a huge n from overflowing.
    return pos <= table_ && n <= (table_ - pos) / width;
  }

  // Does no check of its own: callers must have passed the whole run of references through fits().
  std::uint64_t ref(std::uint64_t pos, std::uint64_t i) const {
    return bigEndian(d_ + pos + i * refSize_, refSize_);
  }

  Value object(std::uint64_t index, int depth) {
    // open_ is set only while a container is being read, so an object may be used twice side by
    // side but not inside itself. The value count comes last and rises only for references that
    // pass the other tests.
    if (index >= count_ || depth > kMaxDepth || open_[index] || ++produced_ > kMaxValues) return Value();
    std::uint64_t off = bigEndian(d_ + table_ + index * offsetSize_, offsetSize_);
    if (off < kHeaderSize || off >= table_) return Value();
    const std::uint8_t marker = d_[off];
    std::uint64_t pos = off;
    std::uint64_t n = 0;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08 || marker == 0x09) return Value(marker == 0x09);
        return Value();  // null and fill have no value of ours
      case 0x1: {
        unsigned width = 1u << (marker & 0x0F);
        if (width > 16 || !fits(off + 1, 1, width)) return Value();
        // 16-byte integers hold unsigned 64-bit values in their low half.
        std::uint64_t v = bigEndian(d_ + off + 1 + (width == 16 ? 8 : 0), width == 16 ? 8 : width);
        // Eight-byte integers are two's complement, so eight FF bytes give -1; shorter ones are
        // unsigned, so a single FF gives 255.
        return Value(static_cast<long long>(v));
      }
      case 0x2: {
        if (marker == 0x22 && fits(off + 1, 1, 4))
          return Value(static_cast<double>(
              std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(d_ + off + 1, 4)))));
        if (marker == 0x23 && fits(off + 1, 1, 8))
          return Value(std::bit_cast<double>(bigEndian(d_ + off + 1, 8)));
        return Value();
      }
      case 0x3:
        if (marker != 0x33 || !fits(off + 1, 1, 8)) return Value();
        // The file counts seconds from its own epoch; the offset moves them to the one
        // PropertyList uses.
        return Value(PropertyList::kDateEpochOffset + std::bit_cast<double>(bigEndian(d_ + off + 1, 8)));
      case 0x4:
        if (!length(pos, n) || !fits(pos, n, 1)) return Value();
        return Value(Bytes(d_ + pos, d_ + pos + n));
      case 0x5:
      case 0x6: {
        std::string text;
        if (!string(off, text)) return Value();
        return Value(std::move(text));
      }
      // UID objects become plain integers. Their low bits hold the width minus one: 0x81 is
      // followed by two bytes.
      case 0x8: {
        unsigned width = (marker & 0x0F) + 1;
        if (width > 8 || !fits(off + 1, 1, width)) return Value();
        return Value(static_cast<long long>(bigEndian(d_ + off + 1, width)));
      }
      case 0xA:
      case 0xB:
      case 0xC: {  // arrays; sets read as arrays
        // Checking that all n references fit also bounds the reserve below by the file's size.
        if (!length(pos, n) || !fits(pos, n, refSize_)) return Value();
        auto array = Array::create();
        array->reserve(n);
        // Marked before the items are read, so that a reference back here is refused. The early
        // return leaves the mark set, which has no effect because the whole read then fails.
        open_[index] = true;
        for (std::uint64_t i = 0; i < n; ++i) {
          Value item = object(ref(pos, i), depth + 1);
          if (item.isAbsent()) return Value();
          array->push(std::move(item));
        }
        open_[index] = false;
        return Value(array);
      }
      case 0xD: {
        // n is limited first so that 2 * n cannot overflow.
        if (!length(pos, n) || n > table_ || !fits(pos, 2 * n, refSize_)) return Value();
        auto dict = Dictionary::create();
        open_[index] = true;
        for (std::uint64_t i = 0; i < n; ++i) {
          std::string key;
          if (!keyText(ref(pos, i), key)) return Value();
          // All key references come before the value references: with n = 3, the first value is
          // reference 3.
          Value item = object(ref(pos, n + i), depth + 1);
          if (item.isAbsent()) return Value();
          dict->set(key, std::move(item));
        }
        open_[index] = false;
        return Value(dict);
      }
      default:
        return Value();
    }
  }

  // An ASCII (read as Latin-1) or UTF-16 text object at `off`.
  bool string(std::uint64_t off, std::string& out) {
    std::uint64_t pos = off;
    std::uint64_t n = 0;
    const bool wide = (d_[off] >> 4) == 0x6;
    // n counts UTF-16 units, not bytes: a marker of 0x62 means two units in four bytes.
    if (!length(pos, n) || !fits(pos, n, wide ? 2 : 1)) return false;
    if (!wide) {
      out.reserve(n);
      // Latin-1 bytes equal their code points, so E9 becomes U+00E9, which takes two bytes in
      // UTF-8.
      for (std::uint64_t i = 0; i < n; ++i) appendUtf8(out, d_[pos + i]);
      return true;
    }
    std::u16string units(n, u'\0');
    for (std::uint64_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(bigEndian(d_ + pos + 2 * i, 2));
    out = utf16ToUtf8(units);
    return true;
  }

  // Reads a key without object(), so that anything but text is refused. Keys count towards the
  // value limit too.
  bool keyText(std::uint64_t index, std::string& out) {
    if (index >= count_ || ++produced_ > kMaxValues) return false;
    std::uint64_t off = bigEndian(d_ + table_ + index * offsetSize_, offsetSize_);
    if (off < kHeaderSize || off >= table_) return false;
    unsigned kind = d_[off] >> 4;
    if ((kind != 0x5 && kind != 0x6) || !string(off, out)) return false;
    return out.find('\0') == std::string::npos;
  }

  const std::uint8_t* d_;
  std::uint64_t size_;
  unsigned offsetSize_ = 0, refSize_ = 0;
  std::uint64_t count_ = 0, table_ = 0;
  std::vector<bool> open_;  // containers being read: a reference back to one is a cycle
  std::uint64_t produced_ = 0;
};

}  // namespace

Value BinaryPropertyList::parse(std::string_view bytes) {
  // The Reader allows for the header's size but does not look at its text, so the form is checked
  // here.
  if (!bytes.starts_with("bplist00")) return Value();
  return Reader(bytes).read();
}

}  // namespace base
