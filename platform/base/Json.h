#pragma once

// JSON text to and from base::Value. Reading gives mutable containers all the way
// down; JSON null becomes Value::null(). Integers that fit 64 bits stay integers;
// larger integers become doubles; numbers beyond the double range are refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Error.h"
#include "platform/base/Value.h"

namespace base {

class Json {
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

  // The value of the text, or an absent value (and *error filled) when the text
  // is not JSON, is not valid UTF-8, nests too deep or holds a number out of range.
  static Value parse(std::string_view text, Error* error = nullptr);

  struct WriteOptions {
    bool pretty;  // two-space indent, one entry per line
  };
  // The JSON text of the value: valid UTF-8, dictionaries in insertion order,
  // integers as integers and doubles in a form that reads back to the same double
  // (3.0 is written 3.0, so it stays a double). Nothing (and *error filled) when
  // the value holds something JSON cannot carry: absent values, data, objects,
  // NaN or infinity, invalid UTF-8, or nesting beyond kMaxDepth.
  static std::optional<std::string> write(const Value& value, WriteOptions options = {false},
                                          Error* error = nullptr);
};

}  // namespace base
