#pragma once

// Property lists (resources, drafts, the upload queue's item files, preferences) in
// and out of base::Value, through libplist. Reading accepts the XML and the binary
// form; writing produces XML unless told otherwise.
//
// Mapping: dict <-> Dictionary (mutable, file order kept), array <-> Array (mutable),
// string <-> String, integer <-> Int (64-bit signed), real <-> Double, true/false <->
// Bool, data <-> Data. A date reads as a Double of seconds since 1970-01-01 UTC (there
// is no date kind in Value; base::Date takes that number as it stands); a
// keyed-archive UID reads as Int. Values with no property-list form (absent, null,
// objects, NaN and infinities, texts that are not UTF-8 or hold U+0000) make a write
// fail as a whole rather than being dropped silently.
//
// Binary lists are read by BinaryPropertyList, XML ones by libplist; both refuse
// hostile nesting and sharing with an absent value instead of crashing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

class PropertyList {
 public:
  enum class Format { Xml, Binary };

  // Largest file read unless the caller allows more: what the client keeps in property
  // lists (preferences, drafts, user records, queue items, resources) is far smaller,
  // and a larger file is refused by its size alone, unread.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(4) << 20;

  // The value, or an absent Value when the bytes are no property list.
  [[nodiscard]] static Value parse(std::string_view bytes);
  // The same from a file; absent when it is missing, unreadable or over maxBytes.
  [[nodiscard]] static Value readFile(const std::filesystem::path& path,
                                      std::uintmax_t maxBytes = kMaxFileBytes);
  // The file's top-level dictionary (or array); nothing when the file is missing, over
  // maxBytes, no property list, or holds another kind at the top.
  [[nodiscard]] static DictionaryRef readDictionary(const std::filesystem::path& path,
                                                    std::uintmax_t maxBytes = kMaxFileBytes);
  [[nodiscard]] static ArrayRef readArray(const std::filesystem::path& path,
                                          std::uintmax_t maxBytes = kMaxFileBytes);
  // readDictionary for a file the client keeps itself: one that is there but cannot
  // serve (too large, no property list, no dictionary) is moved to the "damaged"
  // folder beside it, kept for recovery and never overwritten, and logged as `what`.
  [[nodiscard]] static DictionaryRef readDictionaryOrSetAside(const std::filesystem::path& path,
                                                              std::uintmax_t maxBytes, std::string_view what);

  // Whether the value has a property-list form (see above), so that a write of it can succeed.
  static bool representable(const Value& value);
  // The encoded bytes; nothing when the value holds something with no plist form.
  [[nodiscard]] static std::optional<std::string> serialize(const Value& value, Format format = Format::Xml);
  // Encodes and writes atomically; false when encoding or writing fails (the old file
  // then stays as it was).
  [[nodiscard]] static bool writeFile(const std::filesystem::path& path, const Value& value,
                                      Format format = Format::Xml);

  // Seconds between 1970-01-01 and 2001-01-01, the epoch of plist dates.
  static constexpr double kDateEpochOffset = 978307200.0;
};

}  // namespace base
