/*
 * Turns encoded property lists into Value trees and back, with files read and written through
 * FileUtil. Reading goes through parse, which picks a reader by the leading bytes and passes a
 * libplist tree to fromNode; one unreadable node makes the whole result absent. Writing goes
 * through serialize, which tests the entire value with representable before toNode builds a
 * libplist tree to encode. Both recursions and the XML scan share one depth limit, and PlistPtr
 * frees trees on early exits.
 */
#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/base/BinaryPropertyList.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Utf16.h"

namespace base {
namespace {

// Lets PlistPtr own a whole tree: freeing a root frees its children, so a child handed to a parent
// must not be freed on its own.
struct PlistFree {
  void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Deeper nesting than any file of ours holds; bounds recursion on hostile input.
constexpr int kMaxDepth = 512;

// Copies and frees a string that libplist allocated for the caller; a null pointer gives an empty
// string.
std::string takeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// Copies a libplist tree into Values without taking ownership of the nodes. The root has depth 0,
// so depth 512 is still read and 513 is refused. A null node is refused too, which is how a failed
// parse becomes an absent value.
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
      // The offset moves the 2001 epoch to 1970: sec 86400 and usec 500000 give 978307200 + 86400
      // + 0.5 = 978393600.5.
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
        // An absent child fails the array as a whole, since skipping it would shift the later
        // indexes unnoticed.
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
        // Hands over a fresh copy of the key, which takeString frees, while val still belongs to
        // the tree. A null val marks the end.
        plist_dict_next_item(node, it, &key, &val);
        if (!val) {
          std::free(key);
          break;
        }
        std::string k = takeString(key);
        Value v = fromNode(val, depth + 1);
        if (v.isAbsent()) {
          // The iterator is an allocation of its own, outside the tree, so each way out of the
          // loop frees it.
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

// Builds a tree that the caller must own, or returns null when some part has no node form. Texts
// are not checked here, so it relies on serialize having tested them first.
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
      // Empty or null data still passes a valid pointer, with length 0.
      return plist_new_data(d && !d->empty() ? reinterpret_cast<const char*>(d->data()) : "",
                            d ? d->size() : 0);
    }
    case Value::Type::Array: {
      // Owns the half-built array, so a failing child frees the items added so far. Appending
      // gives a child to the array, and release() then gives the finished array to the caller.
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
    case Value::Type::Geometry:
      // Swapping a geometry for its dictionary adds no nesting level, so the depth stays the same,
      // as in representableAt.
      return toNode(Value(v.geometryValue()->dictionary()), depth);
    default:
      return nullptr;
  }
}

// libplist parses XML nesting by recursion, so a hostile file could exhaust the
// stack: deeper nesting is refused before it reaches the parser.

bool xmlNestingWithinLimit(std::string_view xml) {
  // Counts open array and dict tags without parsing. An array around one self-closed dict goes to
  // 1 and back to 0; the 513th array opened inside the others is refused.
  int depth = 0;
  for (std::size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
    std::string_view rest = xml.substr(i + 1);
    bool closing = !rest.empty() && rest.front() == '/';
    if (closing) rest.remove_prefix(1);
    std::size_t nameLen = rest.starts_with("array") ? 5 : rest.starts_with("dict") ? 4 : 0;
    if (nameLen == 0 || rest.size() <= nameLen) continue;
    char after = rest[nameLen];
    // The name must end here, so that a longer tag name starting with array or dict is not
    // counted.
    if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\r' && after != '\n')
      continue;
    // A slash right after the name closes the element at once, so it adds no depth.
    if (closing) {
      --depth;
    } else if (after != '/' && ++depth > kMaxDepth) {
      return false;
    }
  }
  return true;
}

bool textWritable(const std::string& text) {
  // The C interface takes strings up to the first NUL, so such a text would be cut
  // short; and the file formats hold Unicode text only.
  return text.find('\0') == std::string::npos && isValidUtf8(text);
}

// Walks the value with the same depth count as toNode, so that a refusal comes before any node is
// built. Dictionary keys face the same text test as strings.
bool representableAt(const Value& v, int depth) {
  if (depth > kMaxDepth) return false;
  switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Int:
    case Value::Type::Data:
      return true;
    case Value::Type::Double:
      return std::isfinite(v.doubleValue());
    case Value::Type::String:
      return textWritable(v.stringValue());
    case Value::Type::Array:
      for (const Value& item : *v.arrayValue())
        if (!representableAt(item, depth + 1)) return false;
      return true;
    case Value::Type::Dictionary:
      for (const auto& [key, item] : *v.dictionaryValue())
        if (!textWritable(key) || !representableAt(item, depth + 1)) return false;
      return true;
    case Value::Type::Geometry:
      return representableAt(Value(v.geometryValue()->dictionary()), depth);
    default:
      return false;
  }
}

}  // namespace

bool PropertyList::representable(const Value& value) { return representableAt(value, 0); }

Value PropertyList::parse(std::string_view bytes) {
  // The upper bound is there because plist_from_memory takes a 32-bit length, and the cast below
  // would otherwise cut the size.
  if (bytes.size() < 8 || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return Value();
  // Binary lists are read by our own reader: libplist asserts on some of them.
  if (bytes.starts_with("bplist")) return BinaryPropertyList::parse(bytes);
  if (!xmlNestingWithinLimit(bytes)) return Value();
  // Stays null when libplist cannot read the bytes; the owner then has nothing to free.
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  return fromNode(root, 0);
}

Value PropertyList::readFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  auto bytes = FileUtil::readFile(path, maxBytes);
  return bytes ? parse(*bytes) : Value();
}

DictionaryRef PropertyList::readDictionary(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  Value v = readFile(path, maxBytes);
  return v.isDictionary() ? v.dictionaryValue() : nullptr;
}

ArrayRef PropertyList::readArray(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  Value v = readFile(path, maxBytes);
  return v.isArray() ? v.arrayValue() : nullptr;
}

DictionaryRef PropertyList::readDictionaryOrSetAside(const std::filesystem::path& path,
                                                     std::uintmax_t maxBytes, std::string_view what) {
  if (auto dict = readDictionary(path, maxBytes)) return dict;
  std::error_code ec;
  // Asks about the path itself rather than a link's target, so a dangling link counts as being
  // there. A missing file gives null with no warning.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return nullptr;
  auto aside = FileUtil::setAside(path, path.parent_path() / "damaged");
  Log::warning(std::string(what) + ": " + path.filename().string() + " is damaged" +
               (aside ? "; moved to " + aside->string() : "; it could not be moved aside"));
  return nullptr;
}

std::optional<std::string> PropertyList::serialize(const Value& value, Format format) {
  if (!representable(value)) return std::nullopt;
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
  // Copied by length, since binary output may hold NUL bytes, and before the buffer goes to the
  // free function that matches its encoder.
  std::string bytes(out, len);
  format == Format::Xml ? plist_to_xml_free(out) : plist_to_bin_free(out);
  return bytes;
}

bool PropertyList::writeFile(const std::filesystem::path& path, const Value& value, Format format) {
  auto bytes = serialize(value, format);
  // A failed encoding stops here, before the file is touched.
  return bytes && FileUtil::writeAtomically(path, *bytes);
}

}  // namespace base
