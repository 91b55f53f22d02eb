/*
 * Reads and writes typed values in a dictionary. The number readers pass text to the base parsers
 * and take other values through the value's own conversion, narrowing to the limits of the result
 * type where it is smaller. Geometry has two readable forms, a geometry value and a dictionary of
 * named numbers, but the setters write only the dictionary form. Both directions use the same key
 * names, so they must be changed together.
 */
#include "core/DictionaryExtending.h"

#include <cfloat>
#include <initializer_list>
#include <limits>

#include "platform/base/StringNumber.h"

namespace {

// Reads the named numbers of a geometry dictionary; false unless every one is a number.
template <std::size_t N>
bool readNumbers(const base::Value& v, const char* const (&names)[N], double (&out)[N]) {
  // On false the output may be partly filled, so callers must drop it and return their empty
  // result.
  if (!v.isDictionary()) return false;
  const base::Dictionary& d = *v.dictionaryValue();
  for (std::size_t i = 0; i < N; ++i) {
    const base::Value& n = d.get(names[i]);
    if (!n.isNumber()) return false;
    out[i] = n.doubleValue();
  }
  return true;
}

// The order is the order of the numbers in the output: rectValueForKey takes index 2 as the width
// and index 3 as the height.
constexpr const char* kRectKeys[] = {"X", "Y", "Width", "Height"};
constexpr const char* kPointKeys[] = {"X", "Y"};
constexpr const char* kSizeKeys[] = {"Width", "Height"};

}  // namespace

// Tells only that the key is present; the value may still be of a kind the typed readers turn into
// an empty result.
bool hasValueForKey(const base::Dictionary& dict, std::string_view key) { return dict.contains(key); }

std::int32_t intValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  if (v.isString()) return base::toInt32(v.stringValue());
  std::int64_t i = v.intValue();
  // Out-of-range numbers stop at the limit instead of wrapping: 3000000000 reads as 2147483647.
  if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (i < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(i);
}

bool boolValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  if (v.isString()) return base::toBool(v.stringValue());
  return v.boolValue();
}

double doubleValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  if (v.isString()) return base::toDouble(v.stringValue());
  return v.doubleValue();
}

float floatValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  if (v.isString()) return base::toFloat(v.stringValue());
  double d = v.doubleValue();
  // A double beyond the float range, such as 1e40, becomes FLT_MAX, since converting it directly
  // would be undefined. A NaN fails both tests and passes through as NaN.
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}

// A long is 32 bits wide here, so larger values are limited as in intValueForKey; use
// longLongValueForKey for 64-bit numbers.
std::int32_t longValueForKey(const base::Dictionary& dict, std::string_view key) {
  return intValueForKey(dict, key);
}

std::int64_t longLongValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  if (v.isString()) return base::toInt64(v.stringValue());
  return v.intValue();
}

// A geometry value reads as its dictionary form would: a rectangle also answers
// as a point (its origin) and as a size.
gfx::Rect rectValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  // A point or a size lacks half of the fields, so it reads as an empty rectangle, not as a partly
  // filled one.
  if (const auto g = v.geometryValue())
    return g->kind == base::Geometry::Kind::Rect ? gfx::Rect(g->x, g->y, g->width, g->height) : gfx::Rect();
  double n[4];
  // One missing or non-numeric entry empties the whole rectangle. Text such as "12" does not count
  // as a number here, unlike in the plain number readers.
  if (!readNumbers(v, kRectKeys, n)) return gfx::Rect();
  return gfx::Rect(n[0], n[1], n[2], n[3]);
}

gfx::Point pointValueForKey(const base::Dictionary& dict, std::string_view key) {
  // A rectangle answers with its origin; a size has no position and gives the default point.
  const base::Value& v = dict.get(key);
  if (const auto g = v.geometryValue())
    return g->kind == base::Geometry::Kind::Size ? gfx::Point() : gfx::Point{g->x, g->y};
  double n[2];
  if (!readNumbers(v, kPointKeys, n)) return gfx::Point();
  return gfx::Point{n[0], n[1]};
}

gfx::Size sizeValueForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  // The counterpart of the point reader: a rectangle answers with its extent, and a point gives
  // the default size.
  if (const auto g = v.geometryValue())
    return g->kind == base::Geometry::Kind::Point ? gfx::Size() : gfx::Size{g->width, g->height};
  double n[2];
  if (!readNumbers(v, kSizeKeys, n)) return gfx::Size();
  return gfx::Size{n[0], n[1]};
}

std::optional<std::string> cStringForKey(const base::Dictionary& dict, std::string_view key) {
  const base::Value& v = dict.get(key);
  // Numbers are not turned into text; they read as nothing.
  if (!v.isString()) return std::nullopt;
  return v.stringValue();
}

std::optional<std::string> selectorForKey(const base::Dictionary& dict, std::string_view key) {
  auto name = cStringForKey(dict, key);
  // An empty text counts as no action, so a caller that gets a result has a non-empty name.
  if (!name || name->empty()) return std::nullopt;
  return name;
}

void setIntValue(base::Dictionary& dict, std::int32_t value, std::string_view key) { dict.set(key, value); }
void setBoolValue(base::Dictionary& dict, bool value, std::string_view key) { dict.set(key, value); }
void setDoubleValue(base::Dictionary& dict, double value, std::string_view key) { dict.set(key, value); }
// Every float fits a double exactly, so floatValueForKey returns the same float. Read as a double,
// 0.1f shows its rounding, about 0.100000001.
void setFloatValue(base::Dictionary& dict, float value, std::string_view key) {
  dict.set(key, static_cast<double>(value));
}
void setLongValue(base::Dictionary& dict, std::int32_t value, std::string_view key) { dict.set(key, value); }
void setLongLongValue(base::Dictionary& dict, std::int64_t value, std::string_view key) {
  // std::int64_t is long on some platforms and long long on others; the cast settles on one type
  // for the call.
  dict.set(key, static_cast<long long>(value));
}

namespace {

struct NumberKeys {
  base::String x{"X"}, y{"Y"}, width{"Width"}, height{"Height"};
};

// Built on first use and kept, so the geometry setters share the same key strings instead of
// making new ones each time. The language makes this initialization thread-safe.
const NumberKeys& numberKeys() {
  static const NumberKeys keys;
  return keys;
}

// The keys are known apart: the entries go in without looking for earlier ones.
base::DictionaryRef numbers(std::initializer_list<const base::String*> keys,
                            std::initializer_list<double> values) {
  auto d = base::Dictionary::withCapacity(keys.size());
  const double* value = values.begin();
  // The two lists are walked side by side with no length check: each key needs a value at the same
  // position, or the pointer runs past the end.
  for (const base::String* key : keys) d->appendUnchecked(*key, *value++);
  return d;
}

}  // namespace

base::DictionaryRef rectDictionary(const gfx::Rect& rect) {
  const NumberKeys& k = numberKeys();
  return numbers({&k.x, &k.y, &k.width, &k.height}, {rect.x(), rect.y(), rect.width(), rect.height()});
}

base::DictionaryRef pointDictionary(const gfx::Point& point) {
  const NumberKeys& k = numberKeys();
  return numbers({&k.x, &k.y}, {point.x, point.y});
}

base::DictionaryRef sizeDictionary(const gfx::Size& size) {
  const NumberKeys& k = numberKeys();
  return numbers({&k.width, &k.height}, {size.width, size.height});
}

void setRect(base::Dictionary& dict, const gfx::Rect& rect, std::string_view key) {
  dict.set(key, rectDictionary(rect));
}

void setPoint(base::Dictionary& dict, const gfx::Point& point, std::string_view key) {
  dict.set(key, pointDictionary(point));
}

void setSize(base::Dictionary& dict, const gfx::Size& size, std::string_view key) {
  dict.set(key, sizeDictionary(size));
}

// Null is tested first because building a std::string from a null pointer is undefined. An empty
// text is stored, not removed.
void setCString(base::Dictionary& dict, const char* text, std::string_view key) {
  if (!text) {
    dict.remove(key);
    return;
  }
  dict.set(key, std::string(text));
}

// Unlike setCString, a null leaves an earlier action in place.
void setSelector(base::Dictionary& dict, const char* action, std::string_view key) {
  if (!action) return;
  setCString(dict, action, key);
}
