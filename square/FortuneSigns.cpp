/*
 * Translates between sign names and indexes and keeps each user's sign in a property list of their
 * own. Reading and writing both get their path from filePath, so the user id is checked there
 * before it becomes part of a path. The calls for the signed-in user look up the id and pass it to
 * the general ones.
 */
#include "square/FortuneSigns.h"

#include <array>

#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "platform/base/PropertyList.h"

namespace {

// The position in this table is the number stored in the sign files, so reordering it would change
// the sign of every stored file.
constexpr std::array<const char*, FortuneSigns::kCount> kNames = {"白羊座", "金牛座", "双子座", "巨蟹座",
                                                                  "狮子座", "处女座", "天秤座", "天蝎座",
                                                                  "射手座", "摩羯座", "水瓶座", "双鱼座"};

}  // namespace

std::optional<std::string> FortuneSigns::nameByIndex(int index) {
  if (index < 0 || index >= kCount) return std::nullopt;
  return std::string(kNames[static_cast<std::size_t>(index)]);
}

int FortuneSigns::indexByName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[static_cast<std::size_t>(i)]) return i;
  return -1;
}

std::string FortuneSigns::filePath(const std::string& uid) {
  if (!ZEBaseData::isSafeUserId(uid)) return {};
  return documents_dir_path() + "/" + uid + "/lucky";
}

std::optional<int> FortuneSigns::storedIndex(const std::string& uid) {
  std::string path = filePath(uid);
  if (path.empty()) return std::nullopt;
  auto dict = base::PropertyList::readDictionary(path, kMaxFileBytes);
  if (!dict) return std::nullopt;
  const base::Value& index = dict->get("index");
  if (!index.isInt() && !index.isDouble()) return std::nullopt;
  std::int64_t n = index.intValue();
  // Checked as 64 bits before the cast: 4294967297 cut down to a 32-bit int would be 1 and pass as
  // 金牛座.
  if (n < 0 || n >= kCount) return std::nullopt;
  return static_cast<int>(n);
}

bool FortuneSigns::store(const std::string& uid, int index) {
  std::string path = filePath(uid);
  if (path.empty() || !nameByIndex(index)) return false;
  return base::PropertyList::writeFile(path, base::Value(base::Dictionary::make({{"index", index}})));
}

// With nobody signed in the id is empty and goes through the check in filePath like any other.
std::string FortuneSigns::signedInUid() { return ZAConfigs::sharedInstance().uid().value_or(""); }

std::optional<std::string> FortuneSigns::storedName() {
  auto index = storedIndex(signedInUid());
  return index ? nameByIndex(*index) : std::nullopt;
}

bool FortuneSigns::storeForSignedInUser(int index) { return store(signedInUid(), index); }
