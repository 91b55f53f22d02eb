#include "platform/base/Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace base {
namespace {

const Value kAbsent;
const std::string kEmptyString;
const DataRef kNoData;
const ArrayRef kNoArray;
const DictionaryRef kNoDictionary;
const ObjectRef kNoObject;

// Dictionaries up to this size are searched linearly; it beats hashing for the
// small objects that make up most JSON answers.
constexpr std::size_t kIndexThreshold = 16;

std::size_t mix(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 4, ' '); }

bool needsQuotes(const std::string& s) {
  if (s.empty()) return true;
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c >= 0x80)) return true;
  }
  return false;
}

void describe(const Value& v, std::string& out, int depth);

void describeString(const std::string& s, std::string& out) {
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
  }
}

}  // namespace

bool Value::boolValue() const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(v_);
    case Type::Int:
      return std::get<std::int64_t>(v_) != 0;
    case Type::Double:
      return std::get<double>(v_) != 0.0;
    default:
      return false;
  }
}

std::int64_t Value::intValue() const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(v_) ? 1 : 0;
    case Type::Int:
      return std::get<std::int64_t>(v_);
    case Type::Double: {
      double d = std::get<double>(v_);
      if (std::isnan(d)) return 0;
      if (d >= 9.2233720368547758e18) return INT64_MAX;
      if (d <= -9.2233720368547758e18) return INT64_MIN;
      return static_cast<std::int64_t>(d);
    }
    default:
      return 0;
  }
}

double Value::doubleValue() const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Int:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double:
      return std::get<double>(v_);
    default:
      return 0.0;
  }
}

const Value& Value::absent() { return kAbsent; }
const std::string& Value::noString() { return kEmptyString; }
const ArrayRef& Value::noArray() { return kNoArray; }
const DictionaryRef& Value::noDictionary() { return kNoDictionary; }

const DataRef& Value::dataValue() const {
  if (auto* d = std::get_if<DataRef>(&v_)) return *d;
  return kNoData;
}
const ObjectRef& Value::objectValue() const {
  if (auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  return kNoObject;
}

Value Value::deepCopy(bool mutableContainers) const {
  if (isArray()) {
    auto copy = std::make_shared<Array>(mutableContainers);
    copy->reserve(arrayValue()->count());
    for (const auto& item : *arrayValue()) {
      copy->setMutable(true);
      copy->push(item.deepCopy(mutableContainers));
    }
    copy->setMutable(mutableContainers);
    return Value(copy);
  }
  if (isDictionary()) {
    auto copy = std::make_shared<Dictionary>(true);
    copy->reserve(dictionaryValue()->count());
    for (const auto& [k, item] : *dictionaryValue())
      copy->appendUnchecked(k, item.deepCopy(mutableContainers));
    copy->setMutable(mutableContainers);
    return Value(copy);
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
      return std::hash<std::string>()(stringValue());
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
  }
  return 0;
}

std::string Value::description() const {
  std::string out;
  describe(*this, out, 0);
  return out;
}

// ---- Array

const ArrayRef& Array::emptyPlaceholder() {
  static const ArrayRef* empty = new ArrayRef(std::make_shared<Array>(false));
  return *empty;
}

bool Array::contains(const Value& v) const {
  for (const auto& item : items_)
    if (item == v) return true;
  return false;
}

bool Array::push(Value v) {
  if (!mutable_) return false;
  items_.push_back(std::move(v));
  return true;
}

bool Array::insert(std::size_t index, Value v) {
  if (!mutable_) return false;
  if (index >= items_.size())
    items_.push_back(std::move(v));
  else
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(v));
  return true;
}

bool Array::set(std::size_t index, Value v) {
  if (!mutable_) return false;
  if (index >= items_.size())
    items_.push_back(std::move(v));
  else
    items_[index] = std::move(v);
  return true;
}

bool Array::removeAt(std::size_t index) {
  if (!mutable_ || index >= items_.size()) return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool Array::clear() {
  if (!mutable_) return false;
  items_.clear();
  return true;
}

bool Array::operator==(const Array& other) const { return items_ == other.items_; }

// ---- Dictionary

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
inline bool sameKey(const std::string& a, std::string_view b) {
  const std::size_t n = b.size();
  if (a.size() != n) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n == 0) return true;
  if (p[0] != q[0]) return false;
  if (n > 16) return std::memcmp(p, q, n) == 0;
  for (std::size_t i = 1; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

}  // namespace

Dictionary::Dictionary(bool isMutable) : mutable_(isMutable) {}

Dictionary::Dictionary(std::vector<Entry> entries, bool isMutable)
    : entries_(std::move(entries)), mutable_(isMutable) {
  removeDuplicates();
  if (entries_.size() > kIndexThreshold) rebuildIndex();
}

Dictionary::Dictionary(const Dictionary& other)
    : entries_(other.entries_), slots_(other.slots_), mutable_(other.mutable_) {}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    entries_ = other.entries_;
    slots_ = other.slots_;
    mutable_ = other.mutable_;
  }
  return *this;
}

Dictionary::~Dictionary() = default;

DictionaryRef Dictionary::make(std::initializer_list<Entry> entries) {
  auto d = std::make_shared<Dictionary>();
  for (const auto& [k, v] : entries) d->set(k, v);
  return d;
}

const DictionaryRef& Dictionary::emptyPlaceholder() {
  static const DictionaryRef* empty = new DictionaryRef(std::make_shared<Dictionary>(false));
  return *empty;
}

void Dictionary::removeDuplicates() {
  const std::size_t n = entries_.size();
  if (n < 2) return;
  // Fast check first: a cheap signature per key (length, first and last byte)
  // rules out almost every pair; only a repeated signature costs a full compare.
  std::uint64_t seen[4] = {0, 0, 0, 0};
  bool maybe = false;
  for (std::size_t i = 0; i < n && !maybe; ++i) {
    const std::string& k = entries_[i].first;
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
  std::vector<Entry> kept;
  kept.reserve(n);
  for (auto& entry : entries_) {
    bool merged = false;
    for (auto& k : kept) {
      if (sameKey(k.first, entry.first)) {
        k.second = std::move(entry.second);
        merged = true;
        break;
      }
    }
    if (!merged) kept.push_back(std::move(entry));
  }
  entries_ = std::move(kept);
}

void Dictionary::rebuildIndex() {
  slots_.clear();
  if (entries_.size() <= kIndexThreshold) return;
  std::size_t capacity = 64;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t pos = 0; pos < entries_.size(); ++pos) {
    std::size_t i = hashKey(entries_[pos].first) & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(pos + 1);
  }
}

std::size_t Dictionary::find(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (sameKey(entries_[i].first, key)) return i;
    return npos;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashKey(key) & mask;; i = (i + 1) & mask) {
    std::uint32_t slot = slots_[i];
    if (!slot) return npos;
    if (sameKey(entries_[slot - 1].first, key)) return slot - 1;
  }
}

const Value& Dictionary::get(std::string_view key) const {
  std::size_t i = find(key);
  return i == npos ? kAbsent : entries_[i].second;
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

bool Dictionary::set(std::string_view key, Value v) {
  if (!mutable_) return false;
  if (v.isAbsent()) return remove(key);
  std::size_t i = find(key);
  if (i != npos) {
    entries_[i].second = std::move(v);
    return true;
  }
  appendUnchecked(std::string(key), std::move(v));
  return true;
}

void Dictionary::appendUnchecked(std::string key, Value v) {
  entries_.emplace_back(std::move(key), std::move(v));
  if (entries_.size() <= kIndexThreshold) return;
  if (slots_.empty() || entries_.size() * 2 > slots_.size()) {
    rebuildIndex();
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hashKey(entries_.back().first) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(entries_.size());
}

bool Dictionary::remove(std::string_view key) {
  if (!mutable_) return false;
  std::size_t i = find(key);
  if (i == npos) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  if (!slots_.empty()) rebuildIndex();
  return true;
}

bool Dictionary::clear() {
  if (!mutable_) return false;
  slots_.clear();
  entries_.clear();
  return true;
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (entries_.size() != other.entries_.size()) return false;
  for (const auto& [k, v] : entries_) {
    std::size_t j = other.find(k);
    if (j == npos || !(other.entries_[j].second == v)) return false;
  }
  return true;
}

}  // namespace base
