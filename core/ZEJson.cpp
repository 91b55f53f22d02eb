/*
 * Reads and edits a tree of dictionaries and arrays so that callers need not check types first. A
 * typed getter fetches a slot through valueForKey or valueAtIndex and passes it to the matching
 * conversion helper, which also takes the absent value of a miss. Container getters go through
 * wrapperForKey or wrapperAtIndex and return a reference to the slot itself or to a process-wide
 * fallback. Writers test what kind of content the wrapper holds and then change that container in
 * place, so other wrappers sharing it see the change.
 */
#include "core/ZEJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Json.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"

namespace {

// Stands in when the wrapper holds the wrong kind of container or the index is negative. The
// lookups return references, so the value they point to has to outlive the call.
const base::Value kNoValue;

// Typed readings of one value, as the text of getStringForKey would read; numbers
// convert directly (truncated and clamped) so no text is made for them.
base::Text textOf(const base::Value& v) {
  switch (v.type()) {
    case base::Value::Type::String:
      return v.stringValue();
    case base::Value::Type::Bool:
      // Both literals have static storage, so the characters stay valid after the return even if
      // the text only views them.
      return base::StringView(v.boolValue() ? "1" : "0", 1);
    case base::Value::Type::Int:
      return base::Text::ofInteger(v.intValue());
    case base::Value::Type::Double:
      return base::Text::ofDouble(v.doubleValue());
    default:
      return base::Text();
  }
}

std::int64_t int64Of(const base::Value& v) {
  if (v.isString()) return base::toInt64(v.stringValue());
  return v.intValue();  // numbers truncate and clamp; anything else is 0
}

std::int32_t int32Of(const base::Value& v) {
  if (v.isString()) return base::toInt32(v.stringValue());
  // Clamps instead of wrapping: 3000000000 becomes 2147483647, where the bare cast would give
  // -1294967296.
  std::int64_t i = v.intValue();
  if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (i < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(i);
}

double doubleOf(const base::Value& v) {
  if (v.isString()) return base::toDouble(v.stringValue());
  return v.doubleValue();
}

bool boolOf(const base::Value& v) {
  switch (v.type()) {
    case base::Value::Type::String:
      return base::toBool(v.stringValue());
    case base::Value::Type::Bool:
      return v.boolValue();
    case base::Value::Type::Int:
      return v.intValue() != 0;
    // The decimal text of a double starts with a digit 1-9 exactly when |d| >= 1.
    case base::Value::Type::Double:
      // So 0.5 reads as false and -1.5 as true, unlike the test against zero used for integers.
      // NaN fails the comparison and reads as false.
      return std::fabs(v.doubleValue()) >= 1.0;
    default:
      return false;
  }
}

}  // namespace

ZEJson ZEJson::jsonWithArray() { return ZEJson(base::Value(base::Array::create())); }

ZEJson ZEJson::jsonWithDictonary() { return ZEJson(base::Value(base::Dictionary::create())); }

ZEJson ZEJson::jsonWithObject(const base::Value& object) {
  return object.isContainer() ? ZEJson(object) : ZEJson();
}

namespace {

// A parse error is passed on as an error, while a bare scalar such as 5 is a success whose wrapper
// has no content, because jsonWithObject drops it.
base::Result<ZEJson> fromParsed(base::Result<base::Value> parsed) {
  return ZEJson::jsonWithObject(TAVELO_TRY(std::move(parsed)));
}

}  // namespace

base::Result<ZEJson> ZEJson::parse(std::string_view text) { return fromParsed(base::Json::parse(text)); }

// Hands over the std::string itself. Going through a string_view would lose its capacity, which
// decides whether the text can be parsed where it lies.
base::Result<ZEJson> ZEJson::parse(const std::string& text) { return fromParsed(base::Json::parse(text)); }

const base::Value& ZEJson::valueForKey(std::string_view key) const {
  if (!json_.isDictionary()) return kNoValue;
  return json_.dictionaryValue()->get(key);
}

const base::Value& ZEJson::valueAtIndex(std::int32_t index) const {
  // The sign is tested before the cast, since -1 would turn into a huge unsigned index. The upper
  // bound is left to at().
  if (!json_.isArray() || index < 0) return kNoValue;
  return json_.arrayValue()->at(static_cast<std::size_t>(index));
}

namespace {

// The wrappers handed out for what is not there; never destroyed, as they are
// read from anywhere until the process ends.
const ZEJson& noContent() {
  static const base::Singleton<const ZEJson> none;
  return *none;
}

}  // namespace

// Has three outcomes. With {"a":{},"b":5}, "a" gives the slot itself, "b" gives the wrapper
// without content, and a missing "c" gives the shared empty dictionary, as does any key on a
// wrapper that is not a dictionary. The first is a reference into this dictionary, so changing the
// dictionary can invalidate it.
const ZEJson& ZEJson::wrapperForKey(std::string_view key) const {
  static const base::Singleton<const ZEJson> emptyDictionary(
      [] { return new ZEJson(base::Value(base::Dictionary::emptyPlaceholder())); });
  if (json_.isDictionary()) {
    const base::Value& v = json_.dictionaryValue()->get(key);
    if (!v.isAbsent()) return v.isContainer() ? inPlace(v) : noContent();
  }
  return *emptyDictionary;
}

// Works as wrapperForKey does, except that a miss gives an empty array. A keyed read on that array
// still comes out empty, because valueForKey turns away whatever is not a dictionary. A negative
// index and content that is not an array both arrive here as absent from valueAtIndex.
const ZEJson& ZEJson::wrapperAtIndex(std::int32_t index) const {
  static const base::Singleton<const ZEJson> emptyArray(
      [] { return new ZEJson(base::Value(base::Array::emptyPlaceholder())); });
  const base::Value& v = valueAtIndex(index);
  if (!v.isAbsent()) return v.isContainer() ? inPlace(v) : noContent();
  return *emptyArray;
}

const ZEJson& ZEJson::getJsonForKey(std::string_view key) const& { return wrapperForKey(key); }
const ZEJson& ZEJson::getJsonForIndex(std::int32_t index) const& { return wrapperAtIndex(index); }

base::Text ZEJson::getStringForKey(std::string_view key) const& { return textOf(valueForKey(key)); }
std::int32_t ZEJson::getIntForKey(std::string_view key) const { return int32Of(valueForKey(key)); }
std::int64_t ZEJson::getLongLongForKey(std::string_view key) const { return int64Of(valueForKey(key)); }
base::Id ZEJson::getIdForKey(std::string_view key) const { return base::Id::of(valueForKey(key)); }
std::int32_t ZEJson::getCountForKey(std::string_view key) const {
  // int32Of has already limited the top, so only the bottom is left: -5 reads as 0.
  return std::max(0, int32Of(valueForKey(key)));
}
double ZEJson::getDoubleForKey(std::string_view key) const { return doubleOf(valueForKey(key)); }
bool ZEJson::getBoolForKey(std::string_view key) const { return boolOf(valueForKey(key)); }

base::Text ZEJson::getStringForIndex(std::int32_t index) const& { return textOf(valueAtIndex(index)); }
std::int32_t ZEJson::getIntForIndex(std::int32_t index) const { return int32Of(valueAtIndex(index)); }
std::int64_t ZEJson::getLongLongForIndex(std::int32_t index) const { return int64Of(valueAtIndex(index)); }
bool ZEJson::getBoolForIndex(std::int32_t index) const { return boolOf(valueAtIndex(index)); }

// A string counts whatever it says, so true for "abc" means there is text to convert, not that it
// holds a number.
bool ZEJson::haveIntValueForKey(std::string_view key) const {
  const base::Value& v = valueForKey(key);
  return v.isNumber() || v.isString();
}

bool ZEJson::haveStringValueForKey(std::string_view key) const { return valueForKey(key).isString(); }

bool ZEJson::haveJsonValueForKey(std::string_view key) const { return valueForKey(key).isContainer(); }

std::size_t ZEJson::count() const {
  if (json_.isDictionary()) return json_.dictionaryValue()->count();
  if (json_.isArray()) return json_.arrayValue()->count();
  return 0;
}

bool ZEJson::removeDataAtIndex(std::int32_t index) const {
  // A negative index is refused here, whereas the inserting and replacing writers treat it as an
  // append.
  if (!json_.isArray() || index < 0) return false;
  return json_.arrayValue()->removeAt(static_cast<std::size_t>(index));
}

bool ZEJson::insertDataAtIndex(base::Value object, std::int32_t index) const {
  if (!json_.isArray() || object.isAbsent()) return false;
  // A negative index, taken without sign, lies beyond the count: it appends.
  return json_.arrayValue()->insert(static_cast<std::uint32_t>(index), std::move(object));
}

bool ZEJson::insertDataForKey(base::Value object, std::string_view key) const {
  if (object.isAbsent() || !json_.isDictionary()) return false;
  return json_.dictionaryValue()->set(key, std::move(object));
}

bool ZEJson::setDataAtIndex(base::Value object, std::int32_t index) const {
  if (!json_.isArray() || object.isAbsent()) return false;
  // The same unsigned cast makes -1 append, while 1 replaces the second element.
  return json_.arrayValue()->set(static_cast<std::uint32_t>(index), std::move(object));
}

bool ZEJson::setDataForKey(base::Value object, std::string_view key) const {
  if (object.isAbsent()) return false;
  if (json_.isDictionary()) return json_.dictionaryValue()->set(key, std::move(object));
  if (json_.isArray()) {
    // All or nothing: an element that is not a changeable dictionary refuses the
    // whole change rather than leaving the array half patched.
    const base::Array& items = *json_.arrayValue();
    // With [{}, 5] the second element fails this pass, so the first dictionary is still untouched
    // when false is returned.
    for (const base::Value& item : items)
      if (!item.isDictionary() || !item.dictionaryValue()->isMutable()) return false;
    // The object is passed without a move because every round needs it again. Writing goes to the
    // dictionaries the elements refer to, not to the array, so the loop's iterators stay valid.
    for (const base::Value& item : items) item.dictionaryValue()->set(key, object);
    return true;
  }
  return false;
}

bool ZEJson::setIntValue(std::int32_t value, std::string_view key) const {
  // Unlike setDataForKey, this does not spread the value over the elements of an array; an array
  // is refused.
  if (!json_.isDictionary()) return false;
  return json_.dictionaryValue()->set(key, base::Value(value));
}

std::string ZEJson::toJsonString() const {
  if (json_.isAbsent()) return std::string();
  // A failed write gives the same empty text as absent content, so callers cannot tell the two
  // apart.
  return base::Json::write(json_).value_or(std::string());
}
