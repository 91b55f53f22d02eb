#include "platform/base/Preferences.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/base/FileUtil.h"
#include "platform/base/Lifetime.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"
#include "platform/base/Utf16.h"

namespace base {
namespace fs = std::filesystem;
namespace {

struct Registry {
  std::mutex mutex;
  Preferences* standard = nullptr;
  std::map<std::string, Preferences*, std::less<>> suites;
};

// Stores are never destroyed: the exit hook and other threads may still reach them.
// They are written back after the workers that may still change them have ended.
Registry& registry() {
  static Singleton<Registry> r([] {
    Lifetime::atExit(Lifetime::Stage::Storage, [] { Preferences::synchronizeAll(); });
    return new Registry;
  });
  return *r;
}

// Entries the file can hold; anything else would make every later write fail.
bool isStorable(std::string_view key, const Value& value) {
  return key.find('\0') == std::string_view::npos && isValidUtf8(key) && PropertyList::representable(value);
}

// The number a text holds, in the lenient manner of the platform's number readers.
double textNumber(const std::string& s) {
  if (s == "YES" || s == "yes" || s == "true" || s == "TRUE" || s == "Y" || s == "y") return 1;
  double d = toDouble(s);
  return std::isfinite(d) ? d : 0;
}

}  // namespace

Preferences::Preferences(std::string name, bool isStandard)
    : name_(std::move(name)), isStandard_(isStandard) {}

Preferences& Preferences::standard() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.standard) r.standard = new Preferences("standard", true);
  return *r.standard;
}

Preferences* Preferences::suite(std::string_view name) {
  if (!Paths::isSafeComponent(name)) return nullptr;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.suites.find(name);
  if (it != r.suites.end()) return it->second;
  auto* store = new Preferences(std::string(name), false);
  r.suites.emplace(std::string(name), store);
  return store;
}

void Preferences::synchronizeAll() {
  std::vector<Preferences*> stores;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.standard) stores.push_back(r.standard);
    for (auto& [_, s] : r.suites) stores.push_back(s);
  }
  for (auto* s : stores)
    if (!s->synchronize()) Log::warning("Preferences: " + s->name() + " could not be written");
}

fs::path Preferences::fileFor(const std::string& name, bool isStandard) {
  fs::path data = Paths::dataDir();
  return isStandard ? data / "Preferences.plist" : data / "Preferences" / (name + ".plist");
}

fs::path Preferences::filePath() const { return fileFor(name_, isStandard_); }

void Preferences::ensureLoadedLocked() const {
  std::uint64_t generation = Paths::generation();
  if (values_ && generation == loadedGeneration_) return;
  if (values_ && dirty_) writeLocked();  // changes made for the previous data folder stay there
  loadedGeneration_ = generation;
  loadedFrom_ = fileFor(name_, isStandard_);
  values_ = Dictionary::create();
  dirty_ = false;
  // A damaged or oversized file is kept for recovery instead of being overwritten by
  // the next write; the store starts empty.
  if (auto stored = PropertyList::readDictionaryOrSetAside(loadedFrom_, kMaxFileBytes, "preferences")) {
    for (const auto& [key, value] : *stored) {
      if (isStorable(key, value)) values_->set(key, value.deepCopy(false));
    }
  }
}

bool Preferences::writeLocked() const {
  // A folder left behind (and perhaps deleted since) is not brought back to life.
  fs::path dataDir = isStandard_ ? loadedFrom_.parent_path() : loadedFrom_.parent_path().parent_path();
  if (loadedGeneration_ != Paths::generation() && !FileUtil::isDirectory(dataDir)) return false;
  if (!FileUtil::makeDirs(loadedFrom_.parent_path())) return false;
  if (!PropertyList::writeFile(loadedFrom_, Value(values_))) return false;
  dirty_ = false;
  return true;
}

Value Preferences::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  ensureLoadedLocked();
  return values_->get(key);
}

bool Preferences::set(std::string_view key, const Value& value) {
  if (value.isAbsent()) {
    remove(key);
    return true;
  }
  if (!isStorable(key, value)) return false;
  Value copy = value.deepCopy(false);
  std::lock_guard lock(mutex_);
  ensureLoadedLocked();
  values_->set(key, std::move(copy));
  dirty_ = true;
  return true;
}

void Preferences::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  ensureLoadedLocked();
  if (values_->remove(key)) dirty_ = true;
}

bool Preferences::getBool(std::string_view key) const {
  Value v = get(key);
  if (v.isString()) return textNumber(v.stringValue()) != 0;
  return v.isNumber() && v.doubleValue() != 0;
}

std::int64_t Preferences::getInt(std::string_view key) const {
  Value v = get(key);
  if (v.isString()) {
    // Integer text reads exactly (no detour through a double); a fraction, an exponent
    // or a word ("YES") reads as a number.
    const std::string& s = v.stringValue();
    std::size_t i = s.find_first_not_of(" \t\n\r\v\f");
    if (i == std::string::npos) i = s.size();
    std::size_t digits = i < s.size() && (s[i] == '+' || s[i] == '-') ? i + 1 : i;
    std::size_t end = s.find_first_not_of("0123456789", digits);
    if (end == std::string::npos) end = s.size();
    if (end > digits && (end == s.size() || (s[end] != '.' && s[end] != 'e' && s[end] != 'E')))
      return toInt64(s);
    return static_cast<std::int64_t>(textNumber(s));
  }
  return v.isNumber() ? v.intValue() : 0;
}

double Preferences::getDouble(std::string_view key) const {
  Value v = get(key);
  if (v.isString()) return textNumber(v.stringValue());
  return v.isNumber() ? v.doubleValue() : 0;
}

std::string Preferences::getString(std::string_view key) const {
  Value v = get(key);
  if (v.isString()) return v.stringValue();
  if (v.isBool()) return v.boolValue() ? "1" : "0";
  if (v.isInt()) return std::to_string(v.intValue());
  if (v.isDouble()) return v.description();
  return std::string();
}

DictionaryRef Preferences::getDictionary(std::string_view key) const {
  Value v = get(key);
  return v.isDictionary() ? v.dictionaryValue() : nullptr;
}

ArrayRef Preferences::getArray(std::string_view key) const {
  Value v = get(key);
  return v.isArray() ? v.arrayValue() : nullptr;
}

DataRef Preferences::getData(std::string_view key) const {
  Value v = get(key);
  return v.isData() ? v.dataValue() : nullptr;
}

DictionaryRef Preferences::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  ensureLoadedLocked();
  return Value(values_).deepCopy(false).dictionaryValue();
}

bool Preferences::synchronize() {
  std::lock_guard lock(mutex_);
  if (!values_) return true;  // never used: nothing to write
  if (Paths::generation() != loadedGeneration_ && !dirty_) return true;
  return !dirty_ || writeLocked();
}

}  // namespace base
