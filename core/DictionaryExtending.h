#pragma once

// Typed access to plain values in a dictionary, with the same forgiving rules as
// ZEJson: a missing key or a value of the wrong kind reads as the empty result.
// Geometry is stored in the platform's dictionary form ("X", "Y", "Width",
// "Height"), so it travels through property lists and reads back unchanged; the
// readers also take a geometry value (base::Geometry), the form layouts keep.
// An action is stored as its name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

// Reading.
bool hasValueForKey(const base::Dictionary& dict, std::string_view key);
std::int32_t intValueForKey(const base::Dictionary& dict, std::string_view key);
bool boolValueForKey(const base::Dictionary& dict, std::string_view key);
double doubleValueForKey(const base::Dictionary& dict, std::string_view key);
float floatValueForKey(const base::Dictionary& dict, std::string_view key);
std::int32_t longValueForKey(const base::Dictionary& dict, std::string_view key);
std::int64_t longLongValueForKey(const base::Dictionary& dict, std::string_view key);
gfx::Rect rectValueForKey(const base::Dictionary& dict, std::string_view key);
gfx::Point pointValueForKey(const base::Dictionary& dict, std::string_view key);
gfx::Size sizeValueForKey(const base::Dictionary& dict, std::string_view key);
// The text when the value is text; nothing otherwise.
std::optional<std::string> cStringForKey(const base::Dictionary& dict, std::string_view key);
// The action named under the key; nothing when there is no name.
std::optional<std::string> selectorForKey(const base::Dictionary& dict, std::string_view key);

// Writing; each does nothing on an unchangeable dictionary.
void setIntValue(base::Dictionary& dict, std::int32_t value, std::string_view key);
void setBoolValue(base::Dictionary& dict, bool value, std::string_view key);
void setDoubleValue(base::Dictionary& dict, double value, std::string_view key);
void setFloatValue(base::Dictionary& dict, float value, std::string_view key);
void setLongValue(base::Dictionary& dict, std::int32_t value, std::string_view key);
void setLongLongValue(base::Dictionary& dict, std::int64_t value, std::string_view key);
void setRect(base::Dictionary& dict, const gfx::Rect& rect, std::string_view key);
void setPoint(base::Dictionary& dict, const gfx::Point& point, std::string_view key);
void setSize(base::Dictionary& dict, const gfx::Size& size, std::string_view key);
// The dictionary forms themselves, as the setters store them.
base::DictionaryRef rectDictionary(const gfx::Rect& rect);
base::DictionaryRef pointDictionary(const gfx::Point& point);
base::DictionaryRef sizeDictionary(const gfx::Size& size);
// A null text removes the key.
void setCString(base::Dictionary& dict, const char* text, std::string_view key);
// A null action does nothing.
void setSelector(base::Dictionary& dict, const char* action, std::string_view key);
