/*
 * Keeps unsent texts in one property list per user and input kind. Both saving and reading get the
 * path from filePath and load the whole file through readTexts; saving changes a copy and writes
 * the whole file back.
 */
#include "account/ZAInputCacheManager.h"

#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Singleton.h"

TAVELO_SHARED_INSTANCE(ZAInputCacheManager, sharedInstance)

namespace {

// The unsent texts of one kind; a file that cannot serve (too large, damaged) is moved
// aside as damaged rather than overwritten by the next text kept.
base::DictionaryRef readTexts(const std::filesystem::path& path) {
  // The limit is 1 << 20 bytes, or 1 MiB.
  return base::PropertyList::readDictionaryOrSetAside(path, std::uintmax_t(1) << 20, "input cache");
}

// Tokens share the dictionary with the texts: item "12" keeps its tokens under "12.tokens".
std::string tokensKey(const std::string& itemId) { return itemId + ".tokens"; }

}  // namespace

std::optional<std::filesystem::path> ZAInputCacheManager::filePath(int type) {
  std::string uid = ZAConfigs::sharedInstance().uid().value_or("");
  // The id becomes a folder name, so one that fails the check gives no path; saving then does
  // nothing and reading returns an empty result.
  if (!ZEBaseData::isSafeUserId(uid)) return std::nullopt;
  return base::Paths::documentsDir() / uid / ("inputCache" + std::to_string(type) + ".plist");
}

void ZAInputCacheManager::addOneCacheItemWithType(int type, const std::optional<std::string>& content,
                                                  const std::optional<std::string>& itemId,
                                                  const base::Value& tokens) {
  if (!content || !itemId) return;
  auto path = filePath(type);
  if (!path || !base::FileUtil::makeDirs(path->parent_path())) return;
  auto stored = readTexts(*path);
  // Edits go to a deep copy, not to the dictionary that was read; without a stored one a new
  // dictionary is started.
  auto items = stored ? base::Value(stored).deepCopy(true).dictionaryValue() : base::Dictionary::make();
  items->set(*itemId, *content);
  if (tokens.isAbsent() || tokens.isNull())
    items->remove(tokensKey(*itemId));
  else
    items->set(tokensKey(*itemId), tokens);
  // A failed write is only logged; the caller is not told.
  if (!base::PropertyList::writeFile(*path, base::Value(items)))
    base::Log::warning("input cache: the unsent text could not be kept");
}

std::string ZAInputCacheManager::cacheContentWithType(int type, const std::string& itemId) {
  return cacheItemWithType(type, itemId).text;
}

ZAInputCacheManager::CachedText ZAInputCacheManager::cacheItemWithType(int type, const std::string& itemId) {
  auto path = filePath(type);
  if (!path) return {};
  auto stored = readTexts(*path);
  if (!stored) return {};
  const base::Value& text = stored->get(itemId);
  // A stored value that is not a string reads as an empty text.
  return {text.isString() ? text.stringValue() : std::string(), stored->get(tokensKey(itemId))};
}
