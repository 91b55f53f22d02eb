#pragma once

// The user defaults of the platform: a store of property-list values by key.
//
// The standard store lives in <data folder>/Preferences.plist; a named suite (such as
// the settings domain "ZASettingConfig") in <data folder>/Preferences/<name>.plist.
// A store reads its file on first use, keeps changes in memory and writes them back
// atomically on synchronize(), when the data folder changes, and at process exit.
// When the data folder changes (tests, the driver's --home), the next access reads
// the new folder's file. All operations are thread-safe. A file over kMaxFileBytes,
// or one that is no property list, is moved aside as damaged and the store starts empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Value.h"

namespace base {

class Preferences {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(4) << 20;

  static Preferences& standard();
  // The named suite, or nullptr when the name cannot be a file name (see
  // Paths::isSafeComponent). Stores live until the process ends.
  static Preferences* suite(std::string_view name);
  // synchronize() on every store created so far.
  static void synchronizeAll();

  const std::string& name() const { return name_; }
  std::filesystem::path filePath() const;

  // The stored value (containers immutable), or an absent value.
  Value get(std::string_view key) const;
  bool contains(std::string_view key) const { return !get(key).isAbsent(); }
  // Stores a deep, immutable copy. An absent value removes the key. Values with no
  // property-list form (null, objects, NaN, texts that are not UTF-8 or hold U+0000)
  // are refused: false, nothing changes.
  [[nodiscard]] bool set(std::string_view key, const Value& value);
  void remove(std::string_view key);

  // Typed readers in the platform's manner: numbers convert among themselves, and a
  // text that holds a number reads as that number ("YES"/"true" read as true).
  bool getBool(std::string_view key) const;
  std::int64_t getInt(std::string_view key) const;
  double getDouble(std::string_view key) const;
  // Text, or the text form of a number; empty otherwise.
  std::string getString(std::string_view key) const;
  DictionaryRef getDictionary(std::string_view key) const;  // nullptr unless a dictionary
  ArrayRef getArray(std::string_view key) const;            // nullptr unless an array
  DataRef getData(std::string_view key) const;              // nullptr unless data

  // An immutable snapshot of every entry.
  DictionaryRef dictionaryRepresentation() const;
  // Writes pending changes; true when the file matches memory afterwards.
  [[nodiscard]] bool synchronize();

  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

 private:
  explicit Preferences(std::string name, bool isStandard);
  static std::filesystem::path fileFor(const std::string& name, bool isStandard);
  void ensureLoadedLocked() const;
  bool writeLocked() const;

  const std::string name_;
  const bool isStandard_;
  mutable std::mutex mutex_;
  mutable DictionaryRef values_;
  mutable std::filesystem::path loadedFrom_;
  mutable std::uint64_t loadedGeneration_ = 0;
  mutable bool dirty_ = false;
};

}  // namespace base
