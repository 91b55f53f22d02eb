#pragma once

// The forgiving reader over a parsed server answer. A wrapper holds one container
// (dictionary or array), shared with whoever else holds it; every accessor works
// on any wrapper and answers the empty result of its type when a key is missing,
// an index is out of range or a value has the wrong type, so chains such as
// json.getJsonForKey("data").getJsonForIndex(3).getStringForKey("uid") need no
// checks in between. Copies share the content.
//
// Reading never counts references: a container reader hands back the child as a
// wrapper in place (`const ZEJson&`), valid while the parent's content is alive
// and unchanged, as a `const base::Value&` read off a dictionary is; keep it in a
// `ZEJson` to hold the child itself. On a temporary wrapper the readers copy, so
// `parse(text).getJsonForKey("data")` never dangles. Writers change the shared
// content, never the wrapper, so they work through any wrapper, a const one too.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/Id.h"
#include "platform/base/Result.h"
#include "platform/base/Value.h"

class ZEJson {
 public:
  // A wrapper with no content.
  ZEJson() = default;

  static ZEJson jsonWithArray();
  static ZEJson jsonWithDictonary();
  // Wraps the object when it is a dictionary or an array; otherwise no content.
  static ZEJson jsonWithObject(const base::Value& object);
  // The text parsed into changeable containers; an error when it is not JSON, no
  // content when it is a bare scalar.
  static base::Result<ZEJson> parse(std::string_view text);
  // Text in a std::string is parsed where it lies when the string has room for
  // the parser's look-ahead.
  static base::Result<ZEJson> parse(const std::string& text);
  static base::Result<ZEJson> parse(const char* text) { return parse(std::string_view(text)); }
  // The same, with no content for text that is not JSON.
  static ZEJson jsonWithJsonString(std::string_view text) { return parse(text).value_or(ZEJson()); }
  static ZEJson jsonWithJsonString(const std::string& text) { return parse(text).value_or(ZEJson()); }
  static ZEJson jsonWithJsonString(const char* text) { return jsonWithJsonString(std::string_view(text)); }
  static ZEJson jsonWithJsonString(const base::String& text) { return jsonWithJsonString(text.view()); }

  // Readers.
  const ZEJson& getJsonForKey(std::string_view key) const&;
  ZEJson getJsonForKey(std::string_view key) const&& { return wrapperForKey(key); }
  const ZEJson& getJsonForIndex(std::int32_t index) const&;
  ZEJson getJsonForIndex(std::int32_t index) const&& { return wrapperAtIndex(index); }
  // Text readers hand back a view of the answer's own text (or of a number's
  // decimal form), valid while this wrapper's content is alive and unchanged;
  // assign it to a std::string to keep it. On a temporary wrapper they copy.
  base::Text getStringForKey(std::string_view key) const&;
  std::string getStringForKey(std::string_view key) const&& { return std::string(getStringForKey(key)); }
  const base::Value& getObjectForKey(std::string_view key) const& { return valueForKey(key); }
  base::Value getObjectForKey(std::string_view key) const&& { return valueForKey(key); }
  std::int32_t getIntForKey(std::string_view key) const;
  std::int64_t getLongLongForKey(std::string_view key) const;
  // A server id: a number or numeric text, whole (base::Id); 0 when there is none.
  base::Id getIdForKey(std::string_view key) const;
  // A count of the answer (comments, likes, a list's total): the integer reading held
  // within 0 ... INT32_MAX, whatever the server sent, so that arithmetic on it (with
  // base::saturatingAdd) stays in range.
  std::int32_t getCountForKey(std::string_view key) const;
  double getDoubleForKey(std::string_view key) const;
  bool getBoolForKey(std::string_view key) const;
  base::Text getStringForIndex(std::int32_t index) const&;
  std::string getStringForIndex(std::int32_t index) const&& { return std::string(getStringForIndex(index)); }
  std::int32_t getIntForIndex(std::int32_t index) const;
  std::int64_t getLongLongForIndex(std::int32_t index) const;
  bool getBoolForIndex(std::int32_t index) const;
  bool haveIntValueForKey(std::string_view key) const;
  bool haveStringValueForKey(std::string_view key) const;
  bool haveJsonValueForKey(std::string_view key) const;
  std::size_t count() const;
  const base::Value& json() const { return json_; }
  // This wrapper when it holds an array, else a new empty one: a stored list read
  // the same way whether or not the server ever sent it.
  ZEJson arrayOrEmpty() const { return json_.isArray() ? *this : jsonWithArray(); }

  // Writers; each answers true when it changed the content.
  bool removeDataAtIndex(std::int32_t index) const;
  // Inserts before the index, or appends when the index (taken without sign) is
  // at or beyond the count.
  bool insertDataAtIndex(base::Value object, std::int32_t index) const;
  bool insertDataForKey(base::Value object, std::string_view key) const;
  // Replaces the element at the index, or appends as insertDataAtIndex does.
  bool setDataAtIndex(base::Value object, std::int32_t index) const;
  // On a dictionary stores the object under the key; on an array stores it under
  // the key in every element, which must all be changeable dictionaries.
  bool setDataForKey(base::Value object, std::string_view key) const;
  bool setIntValue(std::int32_t value, std::string_view key) const;
  // Replaces the content as it stands (no filtering).
  void setJson(base::Value object) { json_ = std::move(object); }

  // The content as compact JSON text; empty without content.
  std::string toJsonString() const;
  std::string description() const { return json_.description(); }
  void printJson() const {}

  // Deep equality of the contents.
  bool operator==(const ZEJson& other) const { return json_ == other.json_; }
  std::size_t hash() const { return json_.hash(); }

 private:
  explicit ZEJson(base::Value content) : json_(std::move(content)) {}
  const base::Value& valueForKey(std::string_view key) const;
  const base::Value& valueAtIndex(std::int32_t index) const;
  const ZEJson& wrapperForKey(std::string_view key) const;
  const ZEJson& wrapperAtIndex(std::int32_t index) const;
  // A container slot read as the wrapper of that container: a wrapper is nothing
  // but its value (same size, same layout), so the slot serves as one in place.
  static const ZEJson& inPlace(const base::Value& container) noexcept {
    return *reinterpret_cast<const ZEJson*>(&container);
  }

  base::Value json_;
};

static_assert(sizeof(ZEJson) == sizeof(base::Value) && std::is_standard_layout_v<ZEJson>,
              "a wrapper is read in place of its value");

template <>
struct std::hash<ZEJson> {
  std::size_t operator()(const ZEJson& j) const { return j.hash(); }
};
