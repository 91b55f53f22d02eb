#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/FileUtil.h"

namespace base {
namespace {

struct PlistFree {
  void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Deeper nesting than any file of ours holds; bounds recursion on hostile input.
constexpr int kMaxDepth = 512;

std::string takeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

Value fromNode(plist_t node, int depth) {
  if (!node || depth > kMaxDepth) return Value();
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      std::uint64_t v = 0;
      plist_get_uint_val(node, &v);
      return Value(static_cast<long long>(v));
    }
    case PLIST_UID: {
      std::uint64_t v = 0;
      plist_get_uid_val(node, &v);
      return Value(static_cast<long long>(v));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_DATE: {
      std::int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      return Value(PropertyList::kDateEpochOffset + sec + usec / 1e6);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t len = 0;
      const char* p = plist_get_string_ptr(node, &len);
      return p ? Value(std::string(p, len)) : Value(std::string());
    }
    case PLIST_DATA: {
      std::uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      auto* b = reinterpret_cast<const std::uint8_t*>(p);
      return Value(p ? Bytes(b, b + len) : Bytes());
    }
    case PLIST_ARRAY: {
      auto arr = Array::create();
      std::uint32_t n = plist_array_get_size(node);
      arr->reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) {
        Value v = fromNode(plist_array_get_item(node, i), depth + 1);
        if (v.isAbsent()) return Value();
        arr->push(std::move(v));
      }
      return Value(arr);
    }
    case PLIST_DICT: {
      auto dict = Dictionary::create();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      if (!it) return Value(dict);
      for (;;) {
        char* key = nullptr;
        plist_t val = nullptr;
        plist_dict_next_item(node, it, &key, &val);
        if (!val) {
          std::free(key);
          break;
        }
        std::string k = takeString(key);
        Value v = fromNode(val, depth + 1);
        if (v.isAbsent()) {
          std::free(it);
          return Value();
        }
        dict->set(k, std::move(v));
      }
      std::free(it);
      return Value(dict);
    }
    default:
      return Value();
  }
}

plist_t toNode(const Value& v, int depth) {
  if (depth > kMaxDepth) return nullptr;
  switch (v.type()) {
    case Value::Type::Bool:
      return plist_new_bool(v.boolValue() ? 1 : 0);
    case Value::Type::Int:
      return plist_new_uint(static_cast<std::uint64_t>(v.intValue()));
    case Value::Type::Double:
      return std::isfinite(v.doubleValue()) ? plist_new_real(v.doubleValue()) : nullptr;
    case Value::Type::String:
      return plist_new_string(v.stringValue().c_str());
    case Value::Type::Data: {
      const auto& d = v.dataValue();
      return plist_new_data(d && !d->empty() ? reinterpret_cast<const char*>(d->data()) : "",
                            d ? d->size() : 0);
    }
    case Value::Type::Array: {
      PlistPtr arr(plist_new_array());
      for (const Value& item : *v.arrayValue()) {
        plist_t child = toNode(item, depth + 1);
        if (!child) return nullptr;
        plist_array_append_item(arr.get(), child);
      }
      return arr.release();
    }
    case Value::Type::Dictionary: {
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, item] : *v.dictionaryValue()) {
        plist_t child = toNode(item, depth + 1);
        if (!child) return nullptr;
        plist_dict_set_item(dict.get(), key.c_str(), child);
      }
      return dict.release();
    }
    default:
      return nullptr;
  }
}

bool hasEmbeddedNul(const Value& v, int depth) {
  if (depth > kMaxDepth) return true;
  if (v.isString()) return v.stringValue().find('\0') != std::string::npos;
  if (v.isArray()) {
    for (const Value& item : *v.arrayValue())
      if (hasEmbeddedNul(item, depth + 1)) return true;
  }
  if (v.isDictionary()) {
    for (const auto& [key, item] : *v.dictionaryValue())
      if (key.find('\0') != std::string::npos || hasEmbeddedNul(item, depth + 1)) return true;
  }
  return false;
}

// libplist parses nesting by recursion and expands shared references of a binary
// plist into copies, so a hostile file could exhaust the stack or the memory. These
// checks refuse such input before it reaches the parser.

bool xmlNestingWithinLimit(std::string_view xml) {
  int depth = 0;
  for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
    std::string_view rest = xml.substr(i + 1);
    bool closing = !rest.empty() && rest.front() == '/';
    if (closing) rest.remove_prefix(1);
    std::size_t nameLen = rest.starts_with("array") ? 5 : rest.starts_with("dict") ? 4 : 0;
    if (nameLen == 0 || rest.size() <= nameLen) continue;
    char after = rest[nameLen];
    if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\r' && after != '\n')
      continue;
    if (closing) {
      --depth;
    } else if (after != '/' && ++depth > kMaxDepth) {
      return false;
    }
  }
  return true;
}

std::uint64_t readBigEndian(const unsigned char* p, unsigned n) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

bool binaryShapeWithinLimit(std::string_view bytes) {
  constexpr std::uint64_t kMaxExpandedNodes = std::uint64_t(1) << 22;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint64_t size = bytes.size();
  if (size < 8 + 32) return false;
  const unsigned char* trailer = data + size - 32;
  unsigned offsetSize = trailer[6], refSize = trailer[7];
  std::uint64_t count = readBigEndian(trailer + 8, 8), top = readBigEndian(trailer + 16, 8),
                table = readBigEndian(trailer + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || count > size ||
      top >= count || table > size - 32 || count > (size - 32 - table) / offsetSize)
    return false;

  // The references an object holds (dictionary keys included); false when malformed.
  auto childrenOf = [&](std::uint64_t obj, std::uint64_t& first, std::uint64_t& n) -> bool {
    std::uint64_t off = readBigEndian(data + table + obj * offsetSize, offsetSize);
    if (off < 8 || off >= table) return false;
    unsigned marker = data[off];
    unsigned kind = marker >> 4;
    n = 0;
    if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return true;
    std::uint64_t pos = off + 1;
    n = marker & 0xF;
    if (n == 0xF) {
      if (pos >= table || (data[pos] >> 4) != 0x1) return false;
      unsigned width = 1u << (data[pos] & 0xF);
      if (width > 8 || pos + 1 + width > table) return false;
      n = readBigEndian(data + pos + 1, width);
      pos += 1 + width;
    }
    if (kind == 0xD) {
      if (n > size) return false;
      n *= 2;
    }
    if (n > (table - pos) / refSize) return false;
    first = pos;
    return true;
  };

  enum : std::uint8_t { kNew, kOpen, kDone };
  std::vector<std::uint8_t> state(count, kNew);
  std::vector<std::uint64_t> expanded(count, 1);
  struct Frame {
    std::uint64_t obj, first, n, next;
  };
  std::vector<Frame> stack;
  auto open = [&](std::uint64_t obj) -> bool {
    Frame f{obj, 0, 0, 0};
    if (!childrenOf(obj, f.first, f.n)) return false;
    state[obj] = kOpen;
    stack.push_back(f);
    return stack.size() <= static_cast<std::size_t>(kMaxDepth);
  };
  if (!open(top)) return false;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.n) {
      state[f.obj] = kDone;
      std::uint64_t done = expanded[f.obj];
      stack.pop_back();
      if (!stack.empty()) {
        auto& parentSize = expanded[stack.back().obj];
        parentSize = std::min(kMaxExpandedNodes + 1, parentSize + done);
        if (parentSize > kMaxExpandedNodes) return false;
      }
      continue;
    }
    std::uint64_t child = readBigEndian(data + f.first + f.next * refSize, refSize);
    ++f.next;
    if (child >= count || state[child] == kOpen) return false;  // dangling or cyclic
    if (state[child] == kDone) {
      auto& parentSize = expanded[f.obj];
      parentSize = std::min(kMaxExpandedNodes + 1, parentSize + expanded[child]);
      if (parentSize > kMaxExpandedNodes) return false;
      continue;
    }
    if (!open(child)) return false;
  }
  return true;
}

}  // namespace

Value PropertyList::parse(std::string_view bytes) {
  if (bytes.size() < 8 || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return Value();
  bool binary = bytes.starts_with("bplist00");
  if (binary ? !binaryShapeWithinLimit(bytes) : !xmlNestingWithinLimit(bytes)) return Value();
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  return fromNode(root, 0);
}

Value PropertyList::readFile(const std::filesystem::path& path) {
  auto bytes = FileUtil::readFile(path, std::numeric_limits<std::uint32_t>::max());
  return bytes ? parse(*bytes) : Value();
}

DictionaryRef PropertyList::readDictionary(const std::filesystem::path& path) {
  Value v = readFile(path);
  return v.isDictionary() ? v.dictionaryValue() : nullptr;
}

ArrayRef PropertyList::readArray(const std::filesystem::path& path) {
  Value v = readFile(path);
  return v.isArray() ? v.arrayValue() : nullptr;
}

std::optional<std::string> PropertyList::serialize(const Value& value, Format format) {
  // The C interface takes strings up to the first NUL: such a text would be cut short.
  if (hasEmbeddedNul(value, 0)) return std::nullopt;
  PlistPtr root(toNode(value, 0));
  if (!root) return std::nullopt;
  char* out = nullptr;
  std::uint32_t len = 0;
  if (format == Format::Xml) {
    plist_to_xml(root.get(), &out, &len);
  } else {
    plist_to_bin(root.get(), &out, &len);
  }
  if (!out) return std::nullopt;
  std::string bytes(out, len);
  format == Format::Xml ? plist_to_xml_free(out) : plist_to_bin_free(out);
  return bytes;
}

bool PropertyList::writeFile(const std::filesystem::path& path, const Value& value, Format format) {
  auto bytes = serialize(value, format);
  return bytes && FileUtil::writeAtomically(path, *bytes);
}

}  // namespace base
