#include "platform/base/Json.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/ValueBlock.h"

namespace base {
namespace {

namespace od = simdjson::ondemand;
namespace dom = simdjson::dom;
using simdjson::error_code;

// Containers are built from simdjson's DOM: its parser picks the fastest kernel
// of the machine at run time and validates the whole text. The document is then
// laid out in one block (ValueBlock), read in place. The DOM refuses integers
// beyond 64 bits; only then is the text read again member by member (slower),
// turning such integers into doubles.
struct Reader {
  dom::parser parser;
  // The tape of the thread's documents, reused; each document's string buffer is
  // its own and goes with the document's block.
  dom::document doc;
  int code = 0;  // our own error code when the failure is not simdjson's
  std::string message;

  // Documents over this size are parsed with buffers of their own (Large), let go
  // of after this many smaller documents in a row.
  static constexpr std::size_t kLargeDocument = 4 * 1024 * 1024;
  static constexpr unsigned kSmallBeforeLettingGo = 16;
  struct Large {
    dom::parser parser;
    dom::document doc;
    // Where a text without room for the parser's look-ahead is copied.
    std::unique_ptr<char[]> padded;
    std::size_t paddedSize = 0;
  };
  std::unique_ptr<Large> large;
  unsigned smallSinceLarge = 0;

  Reader() {
    // simdjson stops far beyond our own limit, which build() applies exactly.
    // Failing here only leaves the parser to allocate on first use.
    if (parser.allocate(64 * 1024, Json::kMaxDepth + 8) != simdjson::SUCCESS) code = 0;
  }

  error_code fail(int ourCode, std::string text) {
    code = ourCode;
    message = std::move(text);
    return simdjson::TAPE_ERROR;
  }

  bool tooDeep = false;
  // strings: the document's string buffer, which the block of a container takes
  // over (textsAdopted); a scalar's value is read from it.
  bool textsAdopted = false;
  Value build(const dom::document& doc, dom::element root, std::uint8_t* strings);

  error_code value(od::value v, Value& out, std::size_t depth);
  error_code array(od::array a, Value& out, std::size_t depth);
  error_code object(od::object o, Value& out, std::size_t depth);
  error_code number(std::string_view token, simdjson::simdjson_result<od::number> parsed, Value& out);
  error_code document(od::document& doc, std::string_view text, Value& out);
};

// The string buffer of one parse: memory from malloc with room for the block's
// chunk link before the bytes simdjson writes, sized as simdjson sizes it.
std::size_t stringBufferBytes(std::size_t textSize) {
  return (5 * textSize / 3 + simdjson::SIMDJSON_PADDING + 63) / 64 * 64;
}

// Fills a document block from the tape of simdjson's DOM (the layout its
// documentation describes: one 64-bit word per value, the type in the top byte;
// containers carry their count and the index after their end; numbers take a
// second word; strings point into the string buffer, length first and a NUL
// after). The string buffer joins the block: texts are read where simdjson
// unescaped them.
class TapeFiller {
 public:
  TapeFiller(const dom::document& doc, std::uint8_t* strings)
      : tape_(doc.tape.get()), strings_(strings), builder_(blockBytes(tape_)) {
    builder_.adoptTexts(strings - ValueBlock::kChunkHeader);
  }

  bool tooDeep = false;

  // The root container starts at tape word 1.
  Value root() {
    Value slot;
    const std::uint64_t word = tape_[1];
    const bool isArray = (word >> 56) == '[';
    void* node = nullptr;
    if (isArray)
      node = array(1, 1);
    else
      node = object(1, 1);
    if (tooDeep || !node) return Value();
    return isArray ? builder_.finish(static_cast<Array*>(node))
                   : builder_.finish(static_cast<Dictionary*>(node));
  }

 private:
  static constexpr std::uint64_t kPayload = (std::uint64_t(1) << 56) - 1;

  // The block's first chunk: about 16 bytes of slot per tape word (a number's two
  // words fill one slot, a key and its value one entry, a container's two words
  // its header); a document that needs more gets further chunks.
  static std::size_t blockBytes(const std::uint64_t* tape) {
    return static_cast<std::size_t>(tape[0] & kPayload) * 16 + 256;
  }

  std::size_t countOf(std::size_t i) const {
    const std::uint64_t word = tape_[i];
    std::size_t n = (word >> 32) & 0xFFFFFF;
    if (n < 0xFFFFFF) return n;
    // The count saturates; count the long way, stepping over each child.
    const bool isObject = (word >> 56) == '{';
    const std::size_t end = static_cast<std::uint32_t>(word) - 1;
    n = 0;
    for (std::size_t j = i + 1; j < end; ++n) {
      if (isObject) ++j;  // the key
      j = after(j);
    }
    return n;
  }

  // The index after the value at i.
  std::size_t after(std::size_t i) const {
    switch (tape_[i] >> 56) {
      case '[':
      case '{':
        return static_cast<std::uint32_t>(tape_[i]);
      case 'l':
      case 'u':
      case 'd':
        return i + 2;
      default:
        return i + 1;
    }
  }

  Array* array(std::size_t i, std::size_t depth) {
    if (depth > Json::kMaxDepth) {
      tooDeep = true;
      return nullptr;
    }
    const std::size_t count = countOf(i);
    Array* out = builder_.array(count);
    Value* slot = ValueBlockBuilder::slots(out);
    bool plain = true;
    std::size_t j = i + 1;
    for (Value* const end = slot + count; slot != end; ++slot) {
      j = fill(slot, j, depth, plain);
      if (tooDeep) return nullptr;
    }
    if (plain) ValueBlockBuilder::markPlain(out);
    return out;
  }

  Dictionary* object(std::size_t i, std::size_t depth) {
    if (depth > Json::kMaxDepth) {
      tooDeep = true;
      return nullptr;
    }
    const std::size_t count = countOf(i);
    Dictionary* out = builder_.dictionary(count);
    Dictionary::Entry* entry = ValueBlockBuilder::entries(out);
    bool plain = true;
    // A repeated key shows first as a repeated signature; only then is the key
    // compared with the ones before it.
    std::uint64_t seen[4] = {0, 0, 0, 0};
    bool repeats = false;
    std::size_t j = i + 1;
    Dictionary::Entry* const first = entry;
    for (Dictionary::Entry* const end = entry + count; entry != end; ++entry) {
      const auto sig =
          static_cast<unsigned>(ValueBlockBuilder::putKey(entry, strings_ + (tape_[j] & kPayload)) >> 56);
      const std::uint64_t bit = std::uint64_t(1) << (sig & 63);
      if ((seen[sig >> 6] & bit) && !repeats) repeats = ValueBlockBuilder::repeatsEarlier(first, entry);
      seen[sig >> 6] |= bit;
      j = fill(&entry->second, j + 1, depth, plain);
      if (tooDeep) return nullptr;
    }
    builder_.finishDictionary(out, repeats);
    if (plain) ValueBlockBuilder::markPlain(out);
    return out;
  }

  // Fills the slot from the value at i; the index after it.
  [[gnu::always_inline]] std::size_t fill(Value* slot, std::size_t i, std::size_t depth, bool& plain) {
    const std::uint64_t word = tape_[i];
    switch (word >> 56) {
      case '"':
        ValueBlockBuilder::putString(slot, strings_ + (word & kPayload));
        return i + 1;
      case 'l': {
        std::int64_t v;
        std::memcpy(&v, &tape_[i + 1], 8);
        ValueBlockBuilder::putInt(slot, v);
        return i + 2;
      }
      case 'u':
        ValueBlockBuilder::putDouble(slot, static_cast<double>(tape_[i + 1]));
        return i + 2;
      case 'd': {
        double d;
        std::memcpy(&d, &tape_[i + 1], 8);
        ValueBlockBuilder::putDouble(slot, d);
        return i + 2;
      }
      case 't':
        ValueBlockBuilder::putBool(slot, true);
        return i + 1;
      case 'f':
        ValueBlockBuilder::putBool(slot, false);
        return i + 1;
      case '[': {
        plain = false;
        Array* a = array(i, depth + 1);
        if (a) ValueBlockBuilder::putArray(slot, a);
        return static_cast<std::uint32_t>(word);
      }
      case '{': {
        plain = false;
        Dictionary* d = object(i, depth + 1);
        if (d) ValueBlockBuilder::putDictionary(slot, d);
        return static_cast<std::uint32_t>(word);
      }
      default:
        ValueBlockBuilder::putNull(slot);
        return i + 1;
    }
  }

  const std::uint64_t* tape_;
  const std::uint8_t* strings_;
  ValueBlockBuilder builder_;
};

Value Reader::build(const dom::document& doc, dom::element root, std::uint8_t* strings) {
  switch (root.type()) {
    case dom::element_type::ARRAY:
    case dom::element_type::OBJECT: {
      TapeFiller filler(doc, strings);
      textsAdopted = true;
      Value out = filler.root();
      tooDeep = filler.tooDeep;
      return out;
    }
    case dom::element_type::INT64:
      return Value(static_cast<long long>(std::int64_t(root)));
    case dom::element_type::UINT64:
      return Value(static_cast<double>(std::uint64_t(root)));
    case dom::element_type::DOUBLE:
      return Value(double(root));
    case dom::element_type::STRING:
      return Value(std::string_view(root));
    case dom::element_type::BOOL:
      return Value(bool(root));
    case dom::element_type::NULL_VALUE:
      return Value::null();
  }
  return Value();
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// True when the token follows the JSON number grammar exactly.
bool isJsonNumber(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t intStart = i;
  std::size_t n = digits();
  if (n == 0 || (n > 1 && s[intStart] == '0')) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

error_code Reader::number(std::string_view token, simdjson::simdjson_result<od::number> parsed, Value& out) {
  od::number n;
  if (std::move(parsed).get(n) == simdjson::SUCCESS) {
    switch (n.get_number_type()) {
      case od::number_type::signed_integer:
        out = Value(static_cast<long long>(n.get_int64()));
        break;
      case od::number_type::unsigned_integer:
        out = Value(static_cast<double>(n.get_uint64()));
        break;
      default:
        out = Value(n.get_double());
        break;
    }
    return simdjson::SUCCESS;
  }
  token = trimRight(token);
  if (!isJsonNumber(token)) return fail(Json::kNotJson, "invalid number");
  double d = 0;
  auto result = std::from_chars(token.data(), token.data() + token.size(), d);
  if (result.ec == std::errc::result_out_of_range || !std::isfinite(d)) {
    return fail(Json::kNumberOutOfRange, "number out of range: " + std::string(token.substr(0, 40)));
  }
  if (result.ec != std::errc()) return fail(Json::kNotJson, "invalid number");
  out = Value(d);
  return simdjson::SUCCESS;
}

error_code Reader::value(od::value v, Value& out, std::size_t depth) {
  od::json_type type;
  SIMDJSON_TRY(v.type().get(type));
  switch (type) {
    case od::json_type::array: {
      od::array a;
      SIMDJSON_TRY(v.get_array().get(a));
      return array(a, out, depth + 1);
    }
    case od::json_type::object: {
      od::object o;
      SIMDJSON_TRY(v.get_object().get(o));
      return object(o, out, depth + 1);
    }
    case od::json_type::string: {
      std::string_view s;
      SIMDJSON_TRY(v.get_string().get(s));
      out = Value(std::string(s));
      return simdjson::SUCCESS;
    }
    case od::json_type::number:
      return number(v.raw_json_token(), v.get_number(), out);
    case od::json_type::boolean: {
      bool b;
      SIMDJSON_TRY(v.get_bool().get(b));
      out = Value(b);
      return simdjson::SUCCESS;
    }
    case od::json_type::null: {
      bool isNull = false;
      SIMDJSON_TRY(v.is_null().get(isNull));
      if (!isNull) return simdjson::N_ATOM_ERROR;
      out = Value::null();
      return simdjson::SUCCESS;
    }
  }
  return simdjson::TAPE_ERROR;
}

error_code Reader::array(od::array a, Value& out, std::size_t depth) {
  if (depth > Json::kMaxDepth) return simdjson::DEPTH_ERROR;
  std::vector<Value> items;
  for (auto element : a) {
    od::value v;
    SIMDJSON_TRY(std::move(element).get(v));
    Value item;
    SIMDJSON_TRY(value(v, item, depth));
    items.push_back(std::move(item));
  }
  out = Value(Array::create(std::move(items)));
  return simdjson::SUCCESS;
}

error_code Reader::object(od::object o, Value& out, std::size_t depth) {
  if (depth > Json::kMaxDepth) return simdjson::DEPTH_ERROR;
  std::vector<Dictionary::Entry> entries;
  for (auto field : o) {
    od::field f;
    SIMDJSON_TRY(std::move(field).get(f));
    std::string_view key;
    SIMDJSON_TRY(f.unescaped_key().get(key));
    Value item;
    SIMDJSON_TRY(value(f.value(), item, depth));
    entries.emplace_back(std::string(key), std::move(item));
  }
  out = Value(Dictionary::create(std::move(entries)));
  return simdjson::SUCCESS;
}

error_code Reader::document(od::document& doc, std::string_view text, Value& out) {
  od::json_type type;
  SIMDJSON_TRY(doc.type().get(type));
  switch (type) {
    case od::json_type::array: {
      od::array a;
      SIMDJSON_TRY(doc.get_array().get(a));
      SIMDJSON_TRY(array(a, out, 1));
      break;
    }
    case od::json_type::object: {
      od::object o;
      SIMDJSON_TRY(doc.get_object().get(o));
      SIMDJSON_TRY(object(o, out, 1));
      break;
    }
    case od::json_type::number: {
      std::string_view token;
      SIMDJSON_TRY(doc.raw_json_token().get(token));
      SIMDJSON_TRY(number(token, doc.get_number(), out));
      // A root number must be the whole text.
      token = trimRight(token);
      std::size_t start = text.find_first_not_of(" \t\n\r");
      if (start == std::string_view::npos || trimRight(text.substr(start)) != token)
        return simdjson::TRAILING_CONTENT;
      return simdjson::SUCCESS;
    }
    default:
      return simdjson::NUMBER_ERROR;  // only numbers bring the text here
  }
  // Anything after the root value is not JSON.
  const char* rest = nullptr;
  if (doc.current_location().get(rest) == simdjson::SUCCESS) return simdjson::TRAILING_CONTENT;
  return simdjson::SUCCESS;
}

Reader& threadReader() {
  thread_local Reader reader;
  return reader;
}

}  // namespace

Result<Value> Json::parse(std::string_view text) { return parse(text.data(), text.size(), false); }

Result<Value> Json::parse(const std::string& text) {
  return parse(text.data(), text.size(), text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

Result<Value> Json::parse(const char* data, std::size_t size, bool padded) {
  const std::string_view text(data, size);
  if (text.empty()) return Error{kErrorDomain, kNotJson, "empty text", nullptr};
  Reader& r = threadReader();
  r.code = 0;
  r.message.clear();
  r.tooDeep = false;
  // The thread's parser keeps its buffers for the next answer. A large document
  // gets a parser of its own, kept while large documents keep coming (filling
  // buffers of that size with fresh pages takes far longer than parsing), and let
  // go of, with the large chunks of the documents before, after a few small ones.
  const bool large = text.size() > Reader::kLargeDocument;
  if (large) {
    r.smallSinceLarge = 0;
    ValueBlock::keepLargeChunks(true);
    if (!r.large || r.large->parser.capacity() < text.size()) {
      r.large.reset();
      // Room for a somewhat larger document next time.
      const std::size_t room =
          (text.size() + text.size() / 4 + (std::size_t(1) << 20)) & ~((std::size_t(1) << 20) - 1);
      auto made = std::make_unique<Reader::Large>();
      if (made->parser.allocate(room, kMaxDepth + 8) == simdjson::SUCCESS &&
          made->doc.allocate(room) == simdjson::SUCCESS)
        r.large = std::move(made);
    }
  } else if (r.large && ++r.smallSinceLarge >= Reader::kSmallBeforeLettingGo) {
    r.large.reset();
    ValueBlock::keepLargeChunks(false);
  }
  dom::parser& parser = large && r.large ? r.large->parser : r.parser;
  dom::document& doc = large && r.large ? r.large->doc : r.doc;
  dom::element root;
  error_code ec = simdjson::SUCCESS;
  // The tape is made large enough beforehand, so the parser never replaces the
  // string buffer given to it (which is not its own to free).
  const std::size_t capacity = std::max(text.size(), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
  if (doc.capacity() < capacity) ec = doc.allocate(capacity);
  void* strings =
      ec ? nullptr : ValueBlock::allocateChunk(ValueBlock::kChunkHeader + stringBufferBytes(text.size()));
  if (!ec && !strings) ec = simdjson::MEMALLOC;
  if (!ec) {
    doc.string_buf.reset(static_cast<std::uint8_t*>(strings) + ValueBlock::kChunkHeader);
    // A large text without room after it is copied where the parser's look-ahead
    // may read on, into memory kept for the next one.
    const char* input = text.data();
    bool roomAfter = padded;
    if (!padded && large && r.large) {
      Reader::Large& l = *r.large;
      if (l.paddedSize < text.size() + simdjson::SIMDJSON_PADDING) {
        l.paddedSize = text.size() + text.size() / 4 + simdjson::SIMDJSON_PADDING;
        l.padded = std::make_unique_for_overwrite<char[]>(l.paddedSize);
      }
      std::memcpy(l.padded.get(), text.data(), text.size());
      std::memset(l.padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
      input = l.padded.get();
      roomAfter = true;
    }
    ec = parser.parse_into_document(doc, input, text.size(), !roomAfter).get(root);
    Value out;
    r.textsAdopted = false;
    if (!ec) out = r.build(doc, root, doc.string_buf.get());
    (void)doc.string_buf.release();
    if (!r.textsAdopted) std::free(strings);
    if (!ec && !r.tooDeep) return out;
    if (!ec) ec = simdjson::DEPTH_ERROR;
  }
  if (ec == simdjson::NUMBER_ERROR) {
    simdjson::padded_string padded(text);
    od::parser parser;
    od::document doc;
    Value out;
    ec = parser.iterate(padded).get(doc);
    if (!ec) ec = r.document(doc, text, out);
    if (!ec) return out;
  }
  int code = r.code;
  std::string message = r.message;
  if (!code) {
    code = ec == simdjson::UTF8_ERROR ? kInvalidUtf8 : ec == simdjson::DEPTH_ERROR ? kTooDeep : kNotJson;
    message = simdjson::error_message(ec);
  }
  return Error{kErrorDomain, code, message, nullptr};
}

}  // namespace base

namespace base {
namespace {

class Writer {
 public:
  Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

  bool write(const Value& v, std::size_t depth) {
    switch (v.type()) {
      case Value::Type::Null:
        out_ += "null";
        return true;
      case Value::Type::Bool:
        out_ += v.boolValue() ? "true" : "false";
        return true;
      case Value::Type::Int: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v.intValue());
        out_.append(buf, r.ptr);
        return true;
      }
      case Value::Type::Double:
        return writeDouble(v.doubleValue());
      case Value::Type::String:
        return writeString(v.stringValue());
      case Value::Type::Array: {
        if (depth >= Json::kMaxDepth) return fail(Json::kTooDeep, "nesting deeper than the JSON limit");
        const Array& a = *v.arrayValue();
        out_ += '[';
        bool first = true;
        for (const Value& item : a) {
          if (!first) out_ += ',';
          first = false;
          newline(depth + 1);
          if (!write(item, depth + 1)) return false;
        }
        if (!a.empty()) newline(depth);
        out_ += ']';
        return true;
      }
      case Value::Type::Dictionary: {
        if (depth >= Json::kMaxDepth) return fail(Json::kTooDeep, "nesting deeper than the JSON limit");
        const Dictionary& d = *v.dictionaryValue();
        out_ += '{';
        bool first = true;
        for (const auto& [key, item] : d) {
          if (!first) out_ += ',';
          first = false;
          newline(depth + 1);
          if (!writeString(key)) return false;
          out_ += pretty_ ? ": " : ":";
          if (!write(item, depth + 1)) return false;
        }
        if (!d.empty()) newline(depth);
        out_ += '}';
        return true;
      }
      case Value::Type::Absent:
        return fail(Json::kNotWritable, "absent value has no JSON form");
      case Value::Type::Data:
        return fail(Json::kNotWritable, "data has no JSON form");
      case Value::Type::Object:
        return fail(Json::kNotWritable, "object has no JSON form");
      case Value::Type::Geometry:
        return write(Value(v.geometryValue()->dictionary()), depth);
    }
    return false;
  }

  Error error;

 private:
  bool fail(int code, std::string message) {
    error = Error{Json::kErrorDomain, code, std::move(message), nullptr};
    return false;
  }

  void newline(std::size_t depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(depth * 2, ' ');
  }

  bool writeDouble(double d) {
    if (!std::isfinite(d)) return fail(Json::kNotWritable, "NaN or infinity has no JSON form");
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out_ += text;
    // Keep a double a double when read back.
    if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
    return true;
  }

  bool writeString(std::string_view s) {
    if (!simdjson::validate_utf8(s.data(), s.size()))
      return fail(Json::kInvalidUtf8, "string is not valid UTF-8");
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c != '"' && c != '\\') continue;
      out_.append(s, run, i - run);
      run = i + 1;
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        default:
          out_ += "\\u00";
          out_ += kHex[c >> 4];
          out_ += kHex[c & 15];
      }
    }
    out_.append(s, run, s.size() - run);
    out_ += '"';
    return true;
  }

  std::string& out_;
  bool pretty_;
};

}  // namespace

Result<std::string> Json::write(const Value& value, WriteOptions options) {
  std::string out;
  Writer writer(out, options.pretty);
  if (!writer.write(value, 0)) return writer.error;
  return out;
}

}  // namespace base
