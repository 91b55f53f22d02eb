#pragma once

// JSON text to and from base::Value. Reading gives mutable containers all the way
// down; JSON null becomes Value::null(). Integers that fit 64 bits stay integers;
// larger integers become doubles; numbers beyond the double range are refused.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base {

class Json {
  static Result<Value> parse(const char* data, std::size_t size, bool padded);

 public:
  static constexpr const char* kErrorDomain = "JsonErrorDomain";
  enum ErrorCode : int {
    kNotJson = 1,
    kInvalidUtf8 = 2,
    kTooDeep = 3,
    kNumberOutOfRange = 4,
    kNotWritable = 5,
  };
  // Containers nested deeper than this are refused, by the reader and the writer.
  static constexpr std::size_t kMaxDepth = 512;

  // The value of the text, or the error when the text is not JSON, is not valid
  // UTF-8, nests too deep or holds a number out of range.
  static Result<Value> parse(std::string_view text);
  // The same; the text is read where it lies when the string has room after it
  // for the parser's look-ahead (else it is copied first, as from a view).
  static Result<Value> parse(const std::string& text);
  static Result<Value> parse(const char* text) { return parse(std::string_view(text)); }
  static Result<Value> parse(const String& text) { return parse(text.view()); }

  struct WriteOptions {
    bool pretty;  // two-space indent, one entry per line
  };
  // The JSON text of the value: valid UTF-8, dictionaries in insertion order,
  // integers as integers and doubles in a form that reads back to the same double
  // (3.0 is written 3.0, so it stays a double). The error (kNotWritable) when the
  // value holds something JSON cannot carry: absent values, data, objects, NaN or
  // infinity, invalid UTF-8, or nesting beyond kMaxDepth.
  static Result<std::string> write(const Value& value, WriteOptions options = {false});
};

}  // namespace base
