/*
 * Reads the list settings from a property list and picks single values out of them. Failures turn
 * into empty results instead of errors, so callers can go straight on to their defaults. shared()
 * fills a process-wide slot on its first success, while load() reads the file on each call and
 * leaves that slot alone.
 */
#include "frame/ObjectListRegistry.h"

#include <charconv>
#include <cstdlib>

#include "core/Utils.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Singleton.h"

namespace {
// Returned by reference so that shared() can fill the slot in place.
base::DictionaryRef& sharedSlot() {
  static base::Singleton<base::DictionaryRef> slot;
  return *slot;
}
}  // namespace

base::DictionaryRef ObjectListRegistry::load() {
  auto path = Utils::getFilePath(kFileName);
  auto dict = path ? base::PropertyList::readDictionary(*path) : nullptr;
  return dict ? dict : base::Dictionary::make();
}

base::DictionaryRef ObjectListRegistry::shared() {
  auto& slot = sharedSlot();
  if (!slot) {
    auto path = Utils::getFilePath(kFileName);
    if (auto dict = path ? base::PropertyList::readDictionary(*path) : nullptr) {
      slot = dict;
    } else {
      // The slot stays null here, which is what makes the next call try the file again.
      return base::Dictionary::make();
    }
  }
  return slot;
}

base::DictionaryRef ObjectListRegistry::entry(const base::DictionaryRef& registry,
                                              const std::string& listId) {
  // The conditional yields a temporary value, which the const reference keeps alive until the
  // function returns.
  const base::Value& v = registry ? registry->get(listId) : base::Value();
  return v.isDictionary() ? v.dictionaryValue() : base::Dictionary::make();
}

std::optional<gfx::Point> ObjectListRegistry::pointFromString(std::string_view text) {
  auto skipSpaces = [&](std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
  };
  auto number = [&](std::size_t& i) -> std::optional<double> {
    // std::from_chars skips no leading blanks itself. On success the index ends up past the number
    // and the blanks after it, right at the expected separator.
    i = skipSpaces(i);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    // Covers text that is no number as well as a number out of range for a double.
    if (ec != std::errc()) return std::nullopt;
    i = skipSpaces(static_cast<std::size_t>(end - text.data()));
    return v;
  };
  std::size_t i = skipSpaces(0);
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  ++i;
  auto x = number(i);
  if (!x || i >= text.size() || text[i] != ',') return std::nullopt;
  ++i;
  auto y = number(i);
  if (!y || i >= text.size() || text[i] != '}') return std::nullopt;
  // Only blanks may follow the brace. "{160, 30}" gives the point 160, 30, while "{160, 30} x"
  // gives nothing.
  if (skipSpaces(i + 1) != text.size()) return std::nullopt;
  return gfx::Point{*x, *y};
}

std::optional<gfx::Point> ObjectListRegistry::pointForKey(const base::Dictionary& entry,
                                                          std::string_view key) {
  const base::Value& v = entry.get(key);
  return v.isString() ? pointFromString(v.stringValue()) : std::nullopt;
}
