#include "platform/base/Value.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base/Prefetch.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"
#include "platform/base/ValueBlock.h"

namespace base {

// ---- Document blocks ----

namespace {

// Large chunks let go of while they are wanted again, best fit first.
constexpr std::size_t kLargeChunk = std::size_t(1) << 20;
constexpr std::size_t kSpareBytes = std::size_t(256) << 20;
constexpr std::size_t kSpareChunks = 8;

struct SpareChunks {
  std::mutex mutex;
  bool keeping = false;
  std::size_t bytes = 0;
  std::vector<std::pair<void*, std::size_t>> chunks;
};

SpareChunks& spareChunks() {
  static base::Singleton<SpareChunks> spares;
  return *spares;
}

void freeChunk(void* chunk) noexcept {
  const std::size_t size = malloc_usable_size(chunk);
  if (size >= kLargeChunk) {
    SpareChunks& s = spareChunks();
    std::lock_guard lock(s.mutex);
    if (s.keeping && s.bytes + size <= kSpareBytes && s.chunks.size() < kSpareChunks) {
      s.chunks.emplace_back(chunk, size);
      s.bytes += size;
      return;
    }
  }
  std::free(chunk);
}

// A chunk of at least `bytes`; `size` gets the room it has.
void* takeChunk(std::size_t bytes, std::size_t& size) noexcept {
  if (bytes >= kLargeChunk) {
    SpareChunks& s = spareChunks();
    std::lock_guard lock(s.mutex);
    auto best = s.chunks.end();
    for (auto it = s.chunks.begin(); it != s.chunks.end(); ++it)
      if (it->second >= bytes && (best == s.chunks.end() || it->second < best->second)) best = it;
    if (best != s.chunks.end()) {
      void* chunk = best->first;
      size = best->second;
      s.bytes -= size;
      s.chunks.erase(best);
      return chunk;
    }
  }
  size = bytes;
  return std::malloc(bytes);
}

}  // namespace

void* ValueBlock::allocateChunk(std::size_t bytes) noexcept {
  std::size_t size;
  return takeChunk(bytes, size);
}

void ValueBlock::keepLargeChunks(bool keep) noexcept {
  SpareChunks& s = spareChunks();
  std::vector<std::pair<void*, std::size_t>> gone;
  {
    std::lock_guard lock(s.mutex);
    s.keeping = keep;
    if (!keep) {
      gone.swap(s.chunks);
      s.bytes = 0;
    }
  }
  for (const auto& [chunk, size] : gone) std::free(chunk);
}

std::size_t ValueBlock::keptLargeChunkBytes() noexcept {
  SpareChunks& s = spareChunks();
  std::lock_guard lock(s.mutex);
  return s.bytes;
}

ValueBlock* ValueBlock::create(std::size_t sizeHint) {
  const std::size_t header = (sizeof(Chunk) + sizeof(ValueBlock) + 7) & ~std::size_t(7);
  std::size_t bytes = 0;  // what the chunk has room for
  void* raw = takeChunk(std::max<std::size_t>(sizeHint, 1024) + header, bytes);
  if (!raw) throw std::bad_alloc();
  auto* chunk = static_cast<Chunk*>(raw);
  chunk->next = nullptr;
  auto* block = new (static_cast<char*>(raw) + sizeof(Chunk)) ValueBlock();
  block->chunks_ = chunk;
  block->next_ = static_cast<char*>(raw) + header;
  block->end_ = static_cast<char*>(raw) + bytes;
  return block;
}

void ValueBlock::destroy(ValueBlock* block) noexcept {
  Chunk* c = block->chunks_;
  block->~ValueBlock();
  while (c) {
    Chunk* next = c->next;
    freeChunk(c);
    c = next;
  }
}

void ValueBlock::grow(std::size_t bytes) {
  // The filled chunks stay as they are; what follows goes to a new one.
  const std::size_t header = (sizeof(Chunk) + 7) & ~std::size_t(7);
  std::size_t size = 0;
  void* raw = takeChunk(std::max<std::size_t>(bytes, 64 * 1024) + header, size);
  if (!raw) throw std::bad_alloc();
  auto* chunk = static_cast<Chunk*>(raw);
  // The first chunk holds the block itself and stays first in the list.
  chunk->next = chunks_->next;
  chunks_->next = chunk;
  next_ = static_cast<char*>(raw) + header;
  end_ = static_cast<char*>(raw) + size;
}

void ValueBlock::adopt(void* raw) noexcept {
  auto* chunk = static_cast<Chunk*>(raw);
  // The first chunk holds the block itself and stays first in the list.
  chunk->next = chunks_->next;
  chunks_->next = chunk;
}

void Container::retainBlock(ValueBlock* block) noexcept {
  block->refs.fetch_add(1, std::memory_order_relaxed);
}

void Container::markHeld() const noexcept {
  if (!block_->held.load(std::memory_order_relaxed)) block_->held.store(true, std::memory_order_release);
}

bool Container::untouchedDocument() const noexcept { return !block_->held.load(std::memory_order_acquire); }

void Container::releaseBlock(ValueBlock* block) noexcept {
  if (block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) ValueBlock::destroy(block);
}

void ValueBlockBuilder::finishLargeDictionary(Dictionary* d, bool mayRepeat) {
  if (mayRepeat) d->removeDuplicates();
  if (d->count_ <= Dictionary::kIndexThreshold) return;
  // The index lives in the block too, so an unfinished document owns nothing else.
  std::size_t capacity = Dictionary::indexCapacity(d->count_);
  auto* slots = static_cast<std::uint32_t*>(block_->allocate(capacity * sizeof(std::uint32_t)));
  std::memset(slots, 0, capacity * sizeof(std::uint32_t));
  d->fillIndex(slots, capacity, false);
}

Value ValueBlockBuilder::finish(Array* root) noexcept {
  block_ = nullptr;
  root->inner_ = false;
  return Value(ArrayRef::adopt(root));
}

Value ValueBlockBuilder::finish(Dictionary* root) noexcept {
  block_ = nullptr;
  root->inner_ = false;
  return Value(DictionaryRef::adopt(root));
}

// ---- Shared text and boxes ----

namespace {

// Counted heap text: the count sits in the eight bytes before the characters.
struct SharedTextHeader {
  std::atomic<std::uint32_t> refs;
  std::uint32_t unused;
};

SharedTextHeader* headerOf(const char* text) {
  return reinterpret_cast<SharedTextHeader*>(const_cast<char*>(text) - sizeof(SharedTextHeader));
}

const char* newSharedText(std::string_view text) {
  void* raw = std::malloc(sizeof(SharedTextHeader) + text.size() + 1);
  if (!raw) throw std::bad_alloc();
  auto* h = new (raw) SharedTextHeader{{1}, 0};
  char* chars = reinterpret_cast<char*>(h + 1);
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
  return chars;
}

void retainSharedText(const char* text) { headerOf(text)->refs.fetch_add(1, std::memory_order_relaxed); }

// Holding the only reference, the caller lets go without a read-modify-write:
// nobody else can take one then.
template <class Count>
bool dropsLast(Count& refs) noexcept {
  return refs.load(std::memory_order_acquire) == 1 || refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void releaseSharedText(const char* text) noexcept {
  SharedTextHeader* h = headerOf(text);
  if (dropsLast(h->refs)) {
    h->~SharedTextHeader();
    std::free(h);
  }
}

// Texts of a key's length are made over and over (every element of a layout has
// the same dozen keys, every row the same few labels): the last ones made on the
// thread are handed out again, counted, instead of copied anew, so that a list of
// a thousand rows holds one copy of each instead of a thousand, each to be freed
// on its own. Longer texts seldom repeat and are always copied.
struct RecentTexts {
  static constexpr std::size_t kLongest = 32;
  static constexpr unsigned kSlotBits = 8;
  struct Slot {
    const char* text = nullptr;  // holds a reference of its own
    std::size_t size = 0;
  };
  std::array<Slot, std::size_t{1} << kSlotBits> slots{};
  ~RecentTexts();
};

// Set once the thread's table is gone (threads end, the process exits): from then
// on its texts are copied.
thread_local bool t_recentTextsGone = false;

RecentTexts::~RecentTexts() {
  for (Slot& slot : slots)
    if (slot.text) releaseSharedText(std::exchange(slot.text, nullptr));
  t_recentTextsGone = true;
}

// A counted text holding a copy of `text`, one reference for the caller.
const char* sharedText(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 8 || n > RecentTexts::kLongest || t_recentTextsGone) return newSharedText(text);
  thread_local RecentTexts recent;
  std::uint64_t head, tail;
  std::memcpy(&head, text.data(), 8);
  std::memcpy(&tail, text.data() + n - 8, 8);
  const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ULL) ^ (tail + n);
  RecentTexts::Slot& slot =
      recent
          .slots[static_cast<std::size_t>((mixed * 0xBF58476D1CE4E5B9ULL) >> (64 - RecentTexts::kSlotBits))];
  if (slot.text && slot.size == n && std::memcmp(slot.text, text.data(), n) == 0) {
    retainSharedText(slot.text);
    return slot.text;
  }
  const char* made = newSharedText(text);
  retainSharedText(made);  // the table's reference
  if (slot.text) releaseSharedText(slot.text);
  slot = {made, n};
  return made;
}

// Data and objects ride in a counted box, which keeps a value at 16 bytes.
template <class T>
struct Box {
  std::atomic<std::uint32_t> refs{1};
  T value;
};
using DataBox = Box<DataRef>;
using ObjectBox = Box<ObjectRef>;
using GeometryBox = Box<Geometry>;

template <class T>
void releaseBox(const void* p) noexcept {
  auto* box = static_cast<Box<T>*>(const_cast<void*>(p));
  if (dropsLast(box->refs)) delete box;
}

template <class T>
void retainBox(const void* p) noexcept {
  static_cast<Box<T>*>(const_cast<void*>(p))->refs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// ---- Text ----

Text Text::ofInteger(std::int64_t i) noexcept {
  Text t;
  char* end = std::to_chars(t.own_, t.own_ + sizeof t.own_ - 1, i).ptr;
  *end = '\0';
  t.StringView::operator=(StringView(t.own_, static_cast<std::size_t>(end - t.own_)));
  return t;
}

Text Text::ofDouble(double d) noexcept {
  Text t;
  std::size_t n = numberTextInto(d, t.own_);
  t.StringView::operator=(StringView(t.own_, n));
  return t;
}

// ---- String ----

String::String(std::string_view s) {
  if (s.size() > (std::numeric_limits<std::uint64_t>::max() >> 8)) throw std::length_error("string too long");
  const std::uint64_t size = static_cast<std::uint64_t>(s.size()) << 8;
  if (s.size() <= kInlineCapacity) {
    head_ = 5 | size;
    if (!s.empty()) std::memcpy(inline_, s.data(), s.size());
    return;
  }
  ptr_ = sharedText(s);
  head_ = 5 | kShared | size;
}

String String::permanent(std::string_view text) noexcept {
  // Short text goes inline as ever: keys are compared by how they lie.
  if (text.size() <= kInlineCapacity) {
    String s;
    s.head_ = 5 | (static_cast<std::uint64_t>(text.size()) << 8);
    if (!text.empty()) std::memcpy(s.inline_, text.data(), text.size());
    return s;
  }
  String s;
  s.head_ = 5 | kPermanent | (static_cast<std::uint64_t>(text.size()) << 8);
  s.ptr_ = text.data();
  return s;
}

String::String(String&& other) noexcept : head_(other.head_) {
  std::memcpy(inline_, other.inline_, sizeof inline_);
  other.head_ = 5;
  std::memset(other.inline_, 0, sizeof other.inline_);
}

String& String::operator=(const String& other) {
  if (this != &other) {
    String copy(other);
    *this = std::move(copy);
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    if (head_ & kShared) releaseShared();
    head_ = other.head_;
    std::memcpy(inline_, other.inline_, sizeof inline_);
    other.head_ = 5;
    std::memset(other.inline_, 0, sizeof other.inline_);
  }
  return *this;
}

void String::copyFrom(const String& other) {
  head_ = other.head_;
  std::memcpy(inline_, other.inline_, sizeof inline_);
  if (head_ & kShared) {
    retainSharedText(ptr_);
  } else if (head_ & kInBlock) {
    // A copy leaves the document: it gets text of its own.
    ptr_ = sharedText(std::string_view(other.ptr_, other.size()));
    head_ = (head_ & ~kInBlock) | kShared;
  }
}

void String::releaseShared() noexcept { releaseSharedText(ptr_); }

std::ostream& operator<<(std::ostream& out, const String& s) { return out << s.view(); }

// ---- Value ----

namespace {

const Value kAbsent;
const DataRef kNoData;
const ObjectRef kNoObject;

std::size_t mix(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 4, ' '); }

bool needsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c >= 0x80)) return true;
  }
  return false;
}

void describe(const Value& v, std::string& out, int depth);

void describeString(std::string_view s, std::string& out) {
  if (!needsQuotes(s)) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

// As the platform prints them: {{x, y}, {w, h}}, {x, y} and {w, h}.
void describeGeometry(const Geometry& g, std::string& out) {
  auto pair = [&out](double a, double b) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "{%.17g, %.17g}", a, b);
    out += buf;
  };
  switch (g.kind) {
    case Geometry::Kind::Rect:
      out += '{';
      pair(g.x, g.y);
      out += ", ";
      pair(g.width, g.height);
      out += '}';
      break;
    case Geometry::Kind::Point:
      pair(g.x, g.y);
      break;
    case Geometry::Kind::Size:
      pair(g.width, g.height);
      break;
  }
}

void describe(const Value& v, std::string& out, int depth) {
  switch (v.type()) {
    case Value::Type::Absent:
      out += "(null)";
      break;
    case Value::Type::Null:
      out += "<null>";
      break;
    case Value::Type::Bool:
      out += v.boolValue() ? "1" : "0";
      break;
    case Value::Type::Int:
      out += std::to_string(v.intValue());
      break;
    case Value::Type::Double: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.doubleValue());
      out += buf;
      break;
    }
    case Value::Type::String:
      describeString(v.stringValue(), out);
      break;
    case Value::Type::Data: {
      out += '<';
      static const char* hex = "0123456789abcdef";
      std::size_t i = 0;
      for (auto b : *v.dataValue()) {
        if (i && i % 4 == 0) out += ' ';
        out += hex[b >> 4];
        out += hex[b & 15];
        ++i;
      }
      out += '>';
      break;
    }
    case Value::Type::Array: {
      out += "(\n";
      const auto& a = *v.arrayValue();
      for (std::size_t i = 0; i < a.count(); ++i) {
        appendIndent(out, depth + 1);
        describe(a.at(i), out, depth + 1);
        out += i + 1 < a.count() ? ",\n" : "\n";
      }
      appendIndent(out, depth);
      out += ')';
      break;
    }
    case Value::Type::Dictionary: {
      out += "{\n";
      for (const auto& [k, item] : *v.dictionaryValue()) {
        appendIndent(out, depth + 1);
        describeString(k, out);
        out += " = ";
        describe(item, out, depth + 1);
        out += ";\n";
      }
      appendIndent(out, depth);
      out += '}';
      break;
    }
    case Value::Type::Object:
      out += v.objectValue()->description();
      break;
    case Value::Type::Geometry:
      describeGeometry(*v.geometryValue(), out);
      break;
  }
}

}  // namespace

Value::Value(String s) noexcept {
  std::memcpy(static_cast<void*>(this), &s, sizeof(Value));
  s.head_ = 5;  // the text now belongs to this value
}

Value::Value(DataRef d) {
  if (!d) return;
  box_ = new DataBox{{1}, std::move(d)};
  head_ = tag(Type::Data) | kOwns;
}

Value::Value(Bytes bytes) : Value(DataRef(std::make_shared<const Bytes>(std::move(bytes)))) {}

Value::Value(ObjectRef o) {
  if (!o) return;
  box_ = new ObjectBox{{1}, std::move(o)};
  head_ = tag(Type::Object) | kOwns;
}

DictionaryRef Geometry::dictionary() const {
  switch (kind) {
    case Kind::Point:
      return Dictionary::make({{"X", x}, {"Y", y}});
    case Kind::Size:
      return Dictionary::make({{"Width", width}, {"Height", height}});
    case Kind::Rect:
      break;
  }
  return Dictionary::make({{"X", x}, {"Y", y}, {"Width", width}, {"Height", height}});
}

namespace {

// A geometry whose four numbers are whole multiples of one power of two from 1 to
// 1/32768, each within 2^28 of those steps from zero, lies in the value itself:
// layout frames are whole points, halves, or text widths in steps of the fonts'
// units (1/2048 of the size). The step's exponent takes four bits and each number
// 29 (two's complement), across the head's upper 56 bits and the payload; the kind
// takes two bits of the head's low byte that only strings use. Any other goes in a box.
constexpr int kGeometryBits = 29;
constexpr double kGeometryLimit = 1 << (kGeometryBits - 1);
constexpr int kGeometryMaxExponent = 15;
constexpr std::uint32_t kGeometryMask = (1u << kGeometryBits) - 1;
constexpr std::uint64_t kKindBit0 = 0x10, kKindBit1 = 0x80;
using Packed = unsigned __int128;

bool packGeometry(const Geometry& g, Packed& packed) noexcept {
  const double n[4] = {g.x, g.y, g.width, g.height};
  int exponent = 0;
  double scale = 1;
  for (double v : n) {
    if (!std::isfinite(v)) return false;
    while (v * scale != std::trunc(v * scale)) {
      if (++exponent > kGeometryMaxExponent) return false;
      scale *= 2;
    }
  }
  packed = 0;
  for (int i = 3; i >= 0; --i) {
    const double q = n[i] * scale;
    if (!(q >= -kGeometryLimit && q < kGeometryLimit)) return false;
    packed = (packed << kGeometryBits) |
             (static_cast<std::uint32_t>(static_cast<std::int32_t>(q)) & kGeometryMask);
  }
  packed |= static_cast<Packed>(exponent) << (4 * kGeometryBits);
  return true;
}

Geometry unpackGeometry(std::uint64_t head, std::uint64_t payload) noexcept {
  const Packed packed = (static_cast<Packed>(payload) << 56) | (head >> 8);
  const double scale = static_cast<double>(1 << static_cast<int>(packed >> (4 * kGeometryBits)));
  double n[4];
  for (int i = 0; i < 4; ++i) {
    // The number's bits at the top of 32, shifted back down with their sign.
    constexpr int kSpare = 32 - kGeometryBits;
    const auto bits =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> (kGeometryBits * i)) << kSpare);
    n[i] = static_cast<double>(bits >> kSpare) / scale;
  }
  const auto kind = static_cast<Geometry::Kind>(((head & kKindBit0) ? 1 : 0) | ((head & kKindBit1) ? 2 : 0));
  return Geometry{kind, n[0], n[1], n[2], n[3]};
}

}  // namespace

Value::Value(const Geometry& g) {
  Packed packed;
  if (packGeometry(g, packed)) {
    const auto kind = static_cast<unsigned>(g.kind);
    head_ = tag(Type::Geometry) | ((kind & 1) ? kKindBit0 : 0) | ((kind & 2) ? kKindBit1 : 0) |
            (static_cast<std::uint64_t>(packed) << 8);
    i_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(packed >> 56));
    return;
  }
  box_ = new GeometryBox{{1}, g};
  head_ = tag(Type::Geometry) | kOwns;
}

void Value::copyFrom(const Value& other) {
  copyBits(other);
  switch (type()) {
    case Type::String:
      if (head_ & kOwns) {
        retainSharedText(text_);
      } else if (head_ & kInBlock) {
        text_ = sharedText(std::string_view(other.text_, other.textSize()));
        head_ = (head_ & ~kInBlock) | kOwns;
      }
      break;
    case Type::Data:
      retainBox<DataRef>(box_);
      break;
    case Type::Object:
      retainBox<ObjectRef>(box_);
      break;
    case Type::Geometry:
      if (head_ & kOwns) retainBox<Geometry>(box_);
      break;
    case Type::Array:
    case Type::Dictionary:
      static_cast<const Container*>(p_)->retain();
      head_ = (head_ & ~kInBlock) | kOwns;
      break;
    default:
      break;
  }
}

void Value::destroyContainer() noexcept {
  if (type() == Type::Array)
    const_cast<Array*>(static_cast<const Array*>(p_))->destroy();
  else
    const_cast<Dictionary*>(static_cast<const Dictionary*>(p_))->destroy();
}

void Value::releaseOwned() noexcept {
  switch (type()) {
    case Type::String:
      releaseSharedText(text_);
      break;
    case Type::Data:
      releaseBox<DataRef>(box_);
      break;
    case Type::Object:
      releaseBox<ObjectRef>(box_);
      break;
    case Type::Geometry:
      releaseBox<Geometry>(box_);
      break;
    case Type::Array:
      Array::release(const_cast<Array*>(static_cast<const Array*>(p_)));
      break;
    case Type::Dictionary:
      Dictionary::release(const_cast<Dictionary*>(static_cast<const Dictionary*>(p_)));
      break;
    default:
      break;
  }
  head_ = 0;
}

void Value::releaseSlot() noexcept {
  if (head_ & kOwns) {
    releaseOwned();
    return;
  }
  if (!(head_ & kInBlock)) return;
  if (type() == Type::Array)
    const_cast<Array*>(static_cast<const Array*>(p_))->releaseFromSlot();
  else if (type() == Type::Dictionary)
    const_cast<Dictionary*>(static_cast<const Dictionary*>(p_))->releaseFromSlot();
  head_ = 0;
}

void Value::releaseChild() noexcept {
  if (type() == Type::Array)
    const_cast<Array*>(static_cast<const Array*>(p_))->releaseFromSlot();
  else if (type() == Type::Dictionary)
    const_cast<Dictionary*>(static_cast<const Dictionary*>(p_))->releaseFromSlot();
}

bool Value::boolValue() const noexcept {
  switch (type()) {
    case Type::Bool:
    case Type::Int:
      return i_ != 0;
    case Type::Double:
      return d_ != 0.0;
    default:
      return false;
  }
}

std::int64_t Value::intValue() const noexcept {
  switch (type()) {
    case Type::Bool:
    case Type::Int:
      return i_;
    case Type::Double: {
      double d = d_;
      if (std::isnan(d)) return 0;
      if (d >= 9.2233720368547758e18) return INT64_MAX;
      if (d <= -9.2233720368547758e18) return INT64_MIN;
      return static_cast<std::int64_t>(d);
    }
    default:
      return 0;
  }
}

double Value::doubleValue() const noexcept {
  switch (type()) {
    case Type::Bool:
    case Type::Int:
      return static_cast<double>(i_);
    case Type::Double:
      return d_;
    default:
      return 0.0;
  }
}

const ArrayRef& Value::noArray() noexcept {
  static const ArrayRef none;
  return none;
}
const DictionaryRef& Value::noDictionary() noexcept {
  static const DictionaryRef none;
  return none;
}

const DataRef& Value::dataValue() const noexcept {
  if (isData()) return static_cast<const DataBox*>(box_)->value;
  return kNoData;
}
const ObjectRef& Value::objectValue() const noexcept {
  if (isObject()) return static_cast<const ObjectBox*>(box_)->value;
  return kNoObject;
}
std::optional<Geometry> Value::geometryValue() const noexcept {
  if (!isGeometry()) return std::nullopt;
  if (head_ & kOwns) return static_cast<const GeometryBox*>(box_)->value;
  return unpackGeometry(head_, static_cast<std::uint64_t>(i_));
}

Value Value::deepCopy(bool mutableContainers) const {
  if (isArray()) {
    const Array& source = *arrayValue();
    auto copy = Array::create(true);
    copy->reserve(source.count());
    for (const auto& item : source) copy->push(item.deepCopy(mutableContainers));
    copy->setMutable(mutableContainers);
    return Value(std::move(copy));
  }
  if (isDictionary()) {
    const Dictionary& source = *dictionaryValue();
    auto copy = Dictionary::create(true);
    copy->reserve(source.count());
    for (const auto& [k, item] : source) copy->appendUnchecked(k, item.deepCopy(mutableContainers));
    copy->setMutable(mutableContainers);
    return Value(std::move(copy));
  }
  return *this;
}

bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    if (isDouble() || other.isDouble()) return doubleValue() == other.doubleValue();
    return intValue() == other.intValue();
  }
  if (type() != other.type()) return false;
  switch (type()) {
    case Type::Absent:
    case Type::Null:
      return true;
    case Type::String:
      return stringValue() == other.stringValue();
    case Type::Data:
      return dataValue() == other.dataValue() || *dataValue() == *other.dataValue();
    case Type::Array:
      return arrayValue() == other.arrayValue() || *arrayValue() == *other.arrayValue();
    case Type::Dictionary:
      return dictionaryValue() == other.dictionaryValue() || *dictionaryValue() == *other.dictionaryValue();
    case Type::Object:
      return objectValue() == other.objectValue() || objectValue()->isEqual(*other.objectValue());
    case Type::Geometry:
      return *geometryValue() == *other.geometryValue();
    default:
      return false;
  }
}

std::size_t Value::hash() const {
  switch (type()) {
    case Type::Absent:
      return 0;
    case Type::Null:
      return 1;
    case Type::Bool:
    case Type::Int:
    case Type::Double: {
      double d = doubleValue();
      if (d == static_cast<double>(intValue())) return std::hash<std::int64_t>()(intValue());
      return std::hash<double>()(d);
    }
    case Type::String:
      return std::hash<std::string_view>()(stringValue());
    case Type::Data:
      return std::hash<std::string_view>()(
          std::string_view(reinterpret_cast<const char*>(dataValue()->data()), dataValue()->size()));
    // Containers hash by count only, as the platform's collections do: cheap and
    // consistent with deep equality.
    case Type::Array:
      return mix(2, arrayValue()->count());
    case Type::Dictionary:
      return mix(3, dictionaryValue()->count());
    case Type::Object:
      return objectValue()->hash();
    case Type::Geometry: {
      const Geometry g = *geometryValue();
      std::size_t h = static_cast<std::size_t>(g.kind);
      for (double d : {g.x, g.y, g.width, g.height}) h = mix(h, std::hash<double>()(d + 0.0));  // -0 as 0
      return h;
    }
  }
  return 0;
}

std::string Value::description() const {
  std::string out;
  describe(*this, out, 0);
  return out;
}

// ---- Storage helpers ----

namespace {

// Values and entries hold no pointer into themselves, so storage moves bytewise.
template <class T>
T* allocateSlots(std::size_t n) {
  return static_cast<T*>(::operator new(n * sizeof(T)));
}

template <class T>
void moveSlots(T* to, T* from, std::size_t n) noexcept {
  if (n) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
}

std::size_t grownCapacity(std::size_t current, std::size_t needed) {
  std::size_t c = std::max<std::size_t>(current * 2, 4);
  return std::max(c, needed);
}

// Lets go of one element: a slot of a document hands its child back to the
// document's rules; anything else is an ordinary value.
void dropElement(Value& v) noexcept { v.~Value(); }

// Letting go of a tree visits memory that is mostly long out of the caches: its
// containers, their slots and texts, each where it was allocated. Asking for what
// the next few slots hold while the present one is let go of overlaps those waits.
constexpr std::uint32_t kPrefetchAhead = 8;
#define TAVELO_PREFETCH_HELD(v)                                                                  \
  do {                                                                                           \
    const Value& held = (v);                                                                     \
    if (held.head_ & Value::kOwns) base::prefetchLines(held.p_, 0, 1, held.isString() ? -8 : 0); \
  } while (false)

// A dictionary made in code keeps its entries right after itself, so they come
// ahead with it: letting go of it reads every entry.
constexpr std::uint32_t kPrefetchBodyLines = 4;
#define TAVELO_PREFETCH_BODY(v)                                \
  do {                                                         \
    const Value& held = (v);                                   \
    if ((held.head_ & Value::kOwns) && held.isDictionary())    \
      base::prefetchLines(held.p_, 1, kPrefetchBodyLines - 1); \
  } while (false)
// What the first entries of a dictionary held by v hold; the dictionary's own
// memory should have come by now.
#define TAVELO_PREFETCH_HELD_BY(v)                                                 \
  do {                                                                             \
    const Value& holder = (v);                                                     \
    if ((holder.head_ & Value::kOwns) && holder.isDictionary()) {                  \
      const auto* d = static_cast<const Dictionary*>(holder.p_);                   \
      const std::uint32_t n = std::min<std::uint32_t>(d->count(), kPrefetchAhead); \
      for (std::uint32_t k = 0; k < n; ++k) {                                      \
        TAVELO_PREFETCH_HELD(d->begin()[k].second);                                \
        TAVELO_PREFETCH_BODY(d->begin()[k].second);                                \
      }                                                                            \
    }                                                                              \
  } while (false)

}  // namespace

// ---- Array ----

const Value& Array::absent() noexcept { return kAbsent; }

Array::Array(std::vector<Value> items, bool isMutable) : Container(isMutable) {
  reserve(items.size());
  for (auto& v : items) new (&items_[count_++]) Value(std::move(v));
}

Array::Array(const Array& other) : Container(other) {
  reserve(other.count_);
  for (const Value& v : other) new (&items_[count_++]) Value(v);
}

Array& Array::operator=(const Array& other) {
  if (this == &other) return *this;
  bool wasMutable = mutable_;
  mutable_ = true;
  clear();
  reserve(other.count_);
  for (const Value& v : other) new (&items_[count_++]) Value(v);
  mutable_ = wasMutable;
  Container::operator=(other);
  return *this;
}

Array::~Array() {
  // Only containers made in code are deleted; those of a document are torn down.
  // Two steps ahead: the elements themselves (a dictionary with its entries), then,
  // once those have come, what the entries hold (frames, texts, boxes).
  for (std::uint32_t i = 0; i < count_ && i < kPrefetchAhead; ++i) {
    TAVELO_PREFETCH_HELD(items_[i]);
    TAVELO_PREFETCH_BODY(items_[i]);
  }
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (i + kPrefetchAhead < count_) {
      TAVELO_PREFETCH_HELD(items_[i + kPrefetchAhead]);
      TAVELO_PREFETCH_BODY(items_[i + kPrefetchAhead]);
    }
    if (i + kPrefetchAhead / 2 < count_) TAVELO_PREFETCH_HELD_BY(items_[i + kPrefetchAhead / 2]);
    dropElement(items_[i]);
  }
  if (ownStorage_) ::operator delete(items_);
}

void Array::destroy() noexcept {
  if (!block_) {
    delete this;
    return;
  }
  ValueBlock* block = block_;
  // The root of a document that nobody reached into owns nothing outside its block.
  if (!inner_ && untouchedDocument()) return releaseBlock(block);
  tearDown();
  releaseBlock(block);
}

void Array::tearDown() noexcept {
  if (ownStorage_) {
    for (std::uint32_t i = 0; i < count_; ++i) items_[i].releaseSlot();
    ::operator delete(items_);
  } else if (!plain_) {
    // Slots never changed hold scalars, text and children; only children matter.
    for (std::uint32_t i = 0; i < count_; ++i) items_[i].releaseChild();
  }
  items_ = nullptr;
  count_ = capacity_ = 0;
}

void Array::releaseFromSlot() noexcept {
  // Nobody else holds it: it goes with its parent, without touching the count.
  if (refs_.load(std::memory_order_acquire) == 1) {
    tearDown();
    return;
  }
  // Held elsewhere too: from now on it keeps the block alive by itself.
  ValueBlock* block = block_;
  retainBlock(block);
  if (dropRef()) {
    tearDown();
    releaseBlock(block);
  }
}

ArrayRef Array::make(std::initializer_list<Value> items) {
  auto a = create(true);
  a->reserve(items.size());
  for (const Value& v : items) new (&a->items_[a->count_++]) Value(v);
  return a;
}

const ArrayRef& Array::emptyPlaceholder() {
  static const ArrayRef* empty = [] {
    auto* a = new Array(false);
    a->static_ = true;
    return new ArrayRef(ArrayRef::adopt(a));
  }();
  return *empty;
}

void Array::makeRoom(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("array too large");
  if (ownStorage_ && n <= capacity_) return;
  if (!ownStorage_) markHeld();
  std::size_t capacity = ownStorage_ ? grownCapacity(capacity_, n) : std::max<std::size_t>(n, count_ + 4);
  Value* fresh = allocateSlots<Value>(capacity);
  moveSlots(fresh, items_, count_);
  if (ownStorage_) ::operator delete(items_);
  items_ = fresh;
  capacity_ = static_cast<std::uint32_t>(capacity);
  ownStorage_ = true;
}

void Array::reserve(std::size_t n) {
  if (n > count_) makeRoom(n);
}

bool Array::contains(const Value& v) const {
  for (const auto& item : *this)
    if (item == v) return true;
  return false;
}

bool Array::push(Value v) {
  if (!mutable_) return false;
  makeRoom(count_ + std::size_t(1));
  new (&items_[count_++]) Value(std::move(v));
  return true;
}

bool Array::append(const Array& other) {
  if (!mutable_) return false;
  // Counted before the room is made: `other` may be this array.
  const std::size_t n = other.count_;
  makeRoom(count_ + n);
  for (std::size_t i = 0; i < n; ++i) new (&items_[count_++]) Value(other.items_[i]);
  return true;
}

bool Array::insert(std::size_t index, Value v) {
  if (!mutable_) return false;
  if (index >= count_) return push(std::move(v));
  makeRoom(count_ + std::size_t(1));
  moveSlots(items_ + index + 1, items_ + index, count_ - index);
  new (&items_[index]) Value(std::move(v));
  ++count_;
  return true;
}

bool Array::set(std::size_t index, Value v) {
  if (!mutable_) return false;
  if (index >= count_) return push(std::move(v));
  makeRoom(count_);
  Value old;
  std::memcpy(static_cast<void*>(&old), &items_[index], sizeof(Value));
  new (&items_[index]) Value(std::move(v));
  old.releaseSlot();
  return true;
}

bool Array::removeAt(std::size_t index) {
  if (!mutable_ || index >= count_) return false;
  makeRoom(count_);
  Value old;
  std::memcpy(static_cast<void*>(&old), &items_[index], sizeof(Value));
  moveSlots(items_ + index, items_ + index + 1, count_ - index - 1);
  --count_;
  old.releaseSlot();
  return true;
}

bool Array::clear() {
  if (!mutable_) return false;
  makeRoom(count_);
  std::uint32_t n = count_;
  count_ = 0;
  for (std::uint32_t i = 0; i < n; ++i) items_[i].releaseSlot();
  return true;
}

bool Array::operator==(const Array& other) const { return items() == other.items(); }

// ---- Dictionary ----

namespace {

std::uint64_t load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint64_t load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t mulFold(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 r =
      static_cast<unsigned __int128>(a ^ 0xa0761d6478bd642fULL) * (b ^ 0xe7037ed1a0b428dbULL);
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

// Up to seven bytes as one little-endian word, zero above, without a call to
// memcpy for a length known only at run time.
std::uint64_t packSmall(const char* from, std::size_t n) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(from);
  if (n >= 4) return load32(p) | (load32(p + n - 4) << ((n - 4) * 8));
  if (n == 0) return 0;
  return std::uint64_t(p[0]) | (std::uint64_t(p[n / 2]) << (n / 2 * 8)) |
         (std::uint64_t(p[n - 1]) << ((n - 1) * 8));
}

// A key looked for, compared with the keys of a dictionary as their heads and
// words lie: a short key as the two words its String would hold, a longer one
// by its size and text.
class KeyProbe {
 public:
  // inlineCapacity: the longest text a String holds inline.
  KeyProbe(std::string_view key, std::size_t inlineCapacity) noexcept
      : key_(key),
        small_(key.size() <= inlineCapacity),
        head_(5 | (static_cast<std::uint64_t>(key.size()) << 8)),
        word_(small_ ? packSmall(key.data(), key.size()) : 0) {}

  // A key by its head and word (its text when short, else where its text lies).
  bool matches(std::uint64_t head, std::uint64_t word) const noexcept {
    if (small_) return head == head_ && word == word_;
    const std::size_t size = key_.size();
    if ((head >> 8) != size) return false;
    // Up to 16 bytes: two overlapping words each.
    const auto* p = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(word));
    const auto* q = reinterpret_cast<const unsigned char*>(key_.data());
    if (size <= 16) return load64(p) == load64(q) && load64(p + size - 8) == load64(q + size - 8);
    return std::memcmp(p, q, size) == 0;
  }

 private:
  std::string_view key_;
  bool small_;
  std::uint64_t head_;
  std::uint64_t word_;
};

// Word-at-a-time hash: keys are short, so a byte loop would dominate lookups.
std::uint64_t hashKey(std::string_view key) {
  const auto* p = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t n = key.size();
  std::uint64_t a = 0, b = 0, seed = n;
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 16 < n; i += 16) seed = mulFold(load64(p + i) ^ seed, load64(p + i + 8));
    for (; i + 8 < n; i += 8) seed = mulFold(load64(p + i) ^ seed, 0x8ebc6af09c88c6e3ULL);
    a = load64(p + std::min(i, n - 8));  // never past the end of the key
    b = load64(p + n - 8);
  } else if (n >= 4) {
    a = load32(p);
    b = load32(p + n - 4);
  } else if (n > 0) {
    a = (std::uint64_t(p[0]) << 16) | (std::uint64_t(p[n >> 1]) << 8) | p[n - 1];
  }
  return mulFold(a ^ seed, b ^ (seed << 1));
}

// Keys are short: comparing inline beats a call to memcmp for every candidate.
inline bool sameKey(const String& a, std::string_view b) noexcept {
  const std::size_t n = b.size();
  if (a.size() != n) return false;
  if (n == 0) return true;
  const char* p = a.data();
  const char* q = b.data();
  if (p[0] != q[0]) return false;
  if (n > 16) return std::memcmp(p, q, n) == 0;
  for (std::size_t i = 1; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// The texts of keys, kept once for the whole process. Keys the code names come
// again in every dictionary it builds (every element of a layout has the same
// dozen, every tap the same few), and a key taken from here is copied and let go
// of without a count. Keys made from data (ids) could be without end, so the table
// stops taking new ones at a bound; from then on new keys are counted copies.
// Readers never lock: a slot, once filled, never changes.
class KeyTexts {
 public:
  static constexpr std::size_t kLongest = 32;

  // The table's copy of the text, or null when the table is full.
  const char* find(std::string_view text) {
    constexpr std::size_t mask = kSlots - 1;
    char* made = nullptr;
    for (std::size_t i = hashKey(text) & mask;; i = (i + 1) & mask) {
      const char* held = slots_[i].load(std::memory_order_acquire);
      if (!held) {
        if (!made) {
          if (count_.load(std::memory_order_relaxed) >= kLimit) return nullptr;
          count_.fetch_add(1, std::memory_order_relaxed);
          made = copy(text);
        }
        if (slots_[i].compare_exchange_strong(held, made, std::memory_order_acq_rel)) return made;
        // Another thread filled the slot meanwhile: held is its text.
      }
      if (sizeOf(held) == text.size() && std::memcmp(held, text.data(), text.size()) == 0) {
        if (made) {
          std::free(made - kHeader);
          count_.fetch_sub(1, std::memory_order_relaxed);
        }
        return held;
      }
    }
  }

 private:
  // At most half the slots are filled, so a search soon meets a free one.
  static constexpr std::size_t kSlots = 8192;
  static constexpr std::size_t kLimit = kSlots / 2;
  static constexpr std::size_t kHeader = 8;  // the byte count, before the text

  static char* copy(std::string_view text) {
    auto* raw = static_cast<char*>(std::malloc(kHeader + text.size() + 1));
    if (!raw) throw std::bad_alloc();
    const std::uint64_t size = text.size();
    std::memcpy(raw, &size, kHeader);
    std::memcpy(raw + kHeader, text.data(), text.size());
    raw[kHeader + text.size()] = '\0';
    return raw + kHeader;
  }
  static std::size_t sizeOf(const char* text) noexcept {
    std::uint64_t size;
    std::memcpy(&size, text - kHeader, kHeader);
    return static_cast<std::size_t>(size);
  }

  std::atomic<const char*> slots_[kSlots] = {};
  std::atomic<std::size_t> count_{0};
};

KeyTexts& keyTexts() {
  // Never destroyed: keys made from its texts may outlive every other static.
  static base::Singleton<KeyTexts> table;
  return *table;
}

}  // namespace

String String::key(std::string_view text) {
  if (text.size() <= kInlineCapacity || text.size() > KeyTexts::kLongest) return String(text);
  if (const char* kept = keyTexts().find(text)) return permanent(std::string_view(kept, text.size()));
  return String(text);
}

void Dictionary::dropEntry(Entry& e) noexcept {
  e.second.releaseSlot();
  e.first.~String();
}

Dictionary::Dictionary(std::vector<Entry> entries, bool isMutable) : Container(isMutable) {
  reserve(entries.size());
  for (auto& e : entries) new (&entries_[count_++]) Entry(std::move(e));
  removeDuplicates();
  if (count_ > kIndexThreshold) rebuildIndex();
}

Dictionary::Dictionary(const Dictionary& other) : Container(other) {
  reserve(other.count_);
  for (const Entry& e : other) new (&entries_[count_++]) Entry(e);
  if (count_ > kIndexThreshold) rebuildIndex();
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this == &other) return *this;
  mutable_ = true;
  clear();
  reserve(other.count_);
  for (const Entry& e : other) new (&entries_[count_++]) Entry(e);
  if (count_ > kIndexThreshold) rebuildIndex();
  Container::operator=(other);
  return *this;
}

Dictionary::~Dictionary() {
  for (std::uint32_t i = 0; i < count_ && i < kPrefetchAhead; ++i) {
    TAVELO_PREFETCH_HELD(entries_[i].second);
    TAVELO_PREFETCH_BODY(entries_[i].second);
  }
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (i + kPrefetchAhead < count_) {
      TAVELO_PREFETCH_HELD(entries_[i + kPrefetchAhead].second);
      TAVELO_PREFETCH_BODY(entries_[i + kPrefetchAhead].second);
    }
    dropEntry(entries_[i]);
  }
  freeEntries();
  dropIndex();
}

void Dictionary::freeEntries() noexcept {
  if (ownStorage_ && !trailing_) ::operator delete(entries_);
}

void Dictionary::destroy() noexcept {
  if (!block_) {
    // Made by create() or withCapacity(): the entries' room, if any, goes with it.
    this->~Dictionary();
    ::operator delete(static_cast<void*>(this));
    return;
  }
  ValueBlock* block = block_;
  // The root of a document that nobody reached into owns nothing outside its block.
  if (!inner_ && untouchedDocument()) return releaseBlock(block);
  tearDown();
  releaseBlock(block);
}

void Dictionary::tearDown() noexcept {
  if (ownStorage_) {
    for (std::uint32_t i = 0; i < count_; ++i) dropEntry(entries_[i]);
    freeEntries();
  } else if (!plain_) {
    for (std::uint32_t i = 0; i < count_; ++i) entries_[i].second.releaseChild();
  }
  dropIndex();
  entries_ = nullptr;
  count_ = capacity_ = 0;
}

void Dictionary::releaseFromSlot() noexcept {
  if (refs_.load(std::memory_order_acquire) == 1) {
    tearDown();
    return;
  }
  ValueBlock* block = block_;
  retainBlock(block);
  if (dropRef()) {
    tearDown();
    releaseBlock(block);
  }
}

DictionaryRef Dictionary::make(std::initializer_list<Entry> entries) {
  // Room for a few more: a dictionary made here is often filled in next.
  auto d = withCapacity(std::max<std::size_t>(entries.size(), 4));
  for (const auto& [k, v] : entries) {
    // The entry's key is taken as it is (no new key text) unless it repeats.
    if (!v.isAbsent() && d->find(k) == npos)
      d->appendUnchecked(k, v);
    else
      d->set(k, v);
  }
  return d;
}

DictionaryRef Dictionary::withCapacity(std::size_t n, bool isMutable) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("dictionary too large");
  void* raw = ::operator new(sizeof(Dictionary) + n * sizeof(Entry));
  auto* d = new (raw) Dictionary(isMutable);
  if (n) {
    d->entries_ = reinterpret_cast<Entry*>(d + 1);
    d->capacity_ = static_cast<std::uint32_t>(n);
    d->trailing_ = true;
  }
  return DictionaryRef::adopt(d);
}

const DictionaryRef& Dictionary::emptyPlaceholder() {
  static const DictionaryRef* empty = [] {
    auto* d = new Dictionary(false);
    d->static_ = true;
    return new DictionaryRef(DictionaryRef::adopt(d));
  }();
  return *empty;
}

void Dictionary::makeRoom(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("dictionary too large");
  if (ownStorage_ && n <= capacity_) return;
  if (!ownStorage_) markHeld();
  std::size_t capacity = ownStorage_ ? grownCapacity(capacity_, n) : std::max<std::size_t>(n, count_ + 4);
  Entry* fresh = allocateSlots<Entry>(capacity);
  moveSlots(fresh, entries_, count_);
  freeEntries();
  entries_ = fresh;
  capacity_ = static_cast<std::uint32_t>(capacity);
  ownStorage_ = true;
  trailing_ = false;
}

void Dictionary::reserve(std::size_t n) {
  if (n > count_) makeRoom(n);
}

void Dictionary::dropIndex() noexcept {
  if (slots_ && ownSlots_) delete[] slots_;
  slots_ = nullptr;
  slotCount_ = 0;
  ownSlots_ = true;
}

void Dictionary::removeDuplicates() {
  const std::size_t n = count_;
  if (n < 2) return;
  // Fast check first: a cheap signature per key (length, first and last byte)
  // rules out almost every pair; only a repeated signature costs a full compare.
  std::uint64_t seen[4] = {0, 0, 0, 0};
  bool maybe = false;
  for (std::size_t i = 0; i < n && !maybe; ++i) {
    std::string_view k = entries_[i].first;
    unsigned sig = static_cast<unsigned>(k.size()) * 31u;
    if (!k.empty()) sig += static_cast<unsigned char>(k.front()) * 7u + static_cast<unsigned char>(k.back());
    sig &= 255u;
    const std::uint64_t bit = 1ULL << (sig & 63);
    if (seen[sig >> 6] & bit) {
      for (std::size_t j = 0; j < i && !maybe; ++j) maybe = sameKey(entries_[j].first, k);
    }
    seen[sig >> 6] |= bit;
  }
  if (!maybe) return;
  // Rare: merge duplicates, the later value replacing the earlier one in place.
  // Entries move bytewise, so slots of a document keep their meaning.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Entry& entry = entries_[i];
    std::size_t j = 0;
    while (j < kept && !sameKey(entries_[j].first, entry.first)) ++j;
    if (j < kept) {
      Value old;
      std::memcpy(static_cast<void*>(&old), &entries_[j].second, sizeof(Value));
      std::memcpy(static_cast<void*>(&entries_[j].second), &entry.second, sizeof(Value));
      old.releaseSlot();
      entry.first.~String();
    } else {
      if (j != i) moveSlots(&entries_[j], &entry, 1);
      ++kept;
    }
  }
  count_ = static_cast<std::uint32_t>(kept);
}

std::size_t Dictionary::indexCapacity(std::size_t count) noexcept {
  std::size_t capacity = 64;
  while (capacity < count * 2) capacity *= 2;
  return capacity;
}

void Dictionary::rebuildIndex() {
  dropIndex();
  if (count_ <= kIndexThreshold) return;
  std::size_t capacity = indexCapacity(count_);
  fillIndex(new std::uint32_t[capacity](), capacity, true);
}

void Dictionary::fillIndex(std::uint32_t* slots, std::size_t capacity, bool owned) noexcept {
  slots_ = slots;
  ownSlots_ = owned;
  slotCount_ = static_cast<std::uint32_t>(capacity);
  const std::size_t mask = capacity - 1;
  for (std::size_t pos = 0; pos < count_; ++pos) {
    std::size_t i = hashKey(entries_[pos].first) & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(pos + 1);
  }
}

void Dictionary::indexLast() {
  if (count_ <= kIndexThreshold) return;
  if (!slots_ || std::size_t(count_) * 2 > slotCount_ || !ownSlots_) {
    rebuildIndex();
    return;
  }
  const std::size_t mask = slotCount_ - 1;
  std::size_t i = hashKey(entries_[count_ - 1].first) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = count_;
}

std::size_t Dictionary::find(std::string_view key) const noexcept {
  const std::size_t n = count_;
  if (slots_) {
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t i = hashKey(key) & mask;; i = (i + 1) & mask) {
      std::uint32_t slot = slots_[i];
      if (!slot) return npos;
      if (sameKey(entries_[slot - 1].first, key)) return slot - 1;
    }
  }
  if (n == 0) return npos;
  const KeyProbe probe(key, String::kInlineCapacity);
  auto matches = [&](std::size_t i) {
    const String& k = entries_[i].first;
    return probe.matches(k.head_, k.word());
  };
  // Fields are mostly read in the order they arrived, sometimes a few back:
  // search outward from where the last search stopped.
  const std::uint32_t hint = hint_.load(std::memory_order_relaxed);
  const std::size_t h = hint < n ? hint : 0;
  std::size_t found = npos;
  if (matches(h)) {
    found = h;
  } else {
    for (std::size_t d = 1; h + d < n || d <= h; ++d) {
      if (h + d < n && matches(h + d)) {
        found = h + d;
        break;
      }
      if (d <= h && matches(h - d)) {
        found = h - d;
        break;
      }
    }
  }
  if (found != npos && found + 1 != hint)
    hint_.store(static_cast<std::uint32_t>(found + 1), std::memory_order_relaxed);
  return found;
}

const Value& Dictionary::get(std::string_view key) const noexcept {
  // The reader every field read goes through. Fields are mostly read in the
  // order they arrived: the one after the field read last is compared first,
  // without the search.
  const std::size_t n = count_;
  if (!slots_ && n) {
    const std::uint32_t hint = hint_.load(std::memory_order_relaxed);
    const std::size_t h = hint < n ? hint : 0;
    const String& k = entries_[h].first;
    if (KeyProbe(key, String::kInlineCapacity).matches(k.head_, k.word())) {
      if (h + 1 != hint) hint_.store(static_cast<std::uint32_t>(h + 1), std::memory_order_relaxed);
      return entries_[h].second;
    }
  }
  std::size_t i = find(key);
  return i == npos ? kAbsent : entries_[i].second;
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(count_);
  for (const auto& e : *this) out.emplace_back(e.first.view());
  return out;
}

bool Dictionary::set(std::string_view key, Value v) {
  if (!mutable_) return false;
  if (v.isAbsent()) return remove(key);
  std::size_t i = find(key);
  if (i != npos) {
    makeRoom(count_);
    Value old;
    std::memcpy(static_cast<void*>(&old), &entries_[i].second, sizeof(Value));
    new (&entries_[i].second) Value(std::move(v));
    old.releaseSlot();
    return true;
  }
  appendUnchecked(String::key(key), std::move(v));
  return true;
}

void Dictionary::appendUnchecked(String key, Value v) {
  makeRoom(count_ + std::size_t(1));
  new (&entries_[count_]) Entry(std::move(key), std::move(v));
  ++count_;
  indexLast();
}

bool Dictionary::remove(std::string_view key) {
  if (!mutable_) return false;
  std::size_t i = find(key);
  if (i == npos) return false;
  makeRoom(count_);
  Entry& e = entries_[i];
  Value old;
  std::memcpy(static_cast<void*>(&old), &e.second, sizeof(Value));
  e.first.~String();
  moveSlots(entries_ + i, entries_ + i + 1, count_ - i - 1);
  --count_;
  if (slots_) rebuildIndex();
  old.releaseSlot();
  return true;
}

bool Dictionary::clear() {
  if (!mutable_) return false;
  makeRoom(count_);
  std::uint32_t n = count_;
  count_ = 0;
  dropIndex();
  for (std::uint32_t i = 0; i < n; ++i) dropEntry(entries_[i]);
  return true;
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (count_ != other.count_) return false;
  for (const auto& [k, v] : *this) {
    std::size_t j = other.find(k);
    if (j == npos || !(other.entries_[j].second == v)) return false;
  }
  return true;
}

}  // namespace base
