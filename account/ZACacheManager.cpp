/*
 * Deletes cached pictures, outdated marker files and cached server answers, and reports whether
 * all three sweeps succeeded. Files and folders are picked by strict tests on their names, so
 * anything unrecognised in the documents folder stays. A failed deletion does not stop a sweep; it
 * only turns the result false. The answer caches are removed on the engine's data thread while the
 * caller waits.
 */
#include "account/ZACacheManager.h"

#include <cstdio>
#include <filesystem>
#include <future>

#include "core/ZAUploadDataBase.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"
#include "platform/base/TimeZone.h"
#include "platform/ui/ImageCache.h"

namespace fs = std::filesystem;

namespace {

// Digits and dots with a dot at neither end: "3.8.8" passes, "3.8." and "3.8.8_weibo" do not.
bool isVersion(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (char c : text)
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Checks the shape only, not the calendar: "2024-99-99" passes too.
bool isDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

bool endsWith(const std::string& text, std::string_view suffix) {
  // The strict comparison refuses a name that is nothing but the suffix, so a match leaves a
  // prefix of at least one character.
  return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether the folder holds the cached answers of a data category: one that caches
// and is not an upload-queue category (whose folders hold posts waiting to go).
bool isAnswerCacheFolder(const std::string& name) {
  if (!ZEBaseData::isSafeCategoryName(name)) return false;
  // The folder name doubles as a class name. One that yields no ZEBaseData object gives null, and
  // the folder is kept.
  auto data = base::ClassRegistry::createAs<ZEBaseData>(name);
  return data && data->isAutoCache() && !std::dynamic_pointer_cast<ZAUploadDataBase>(data);
}

bool removeTree(const fs::path& path) {
  return base::FileUtil::removeAll(path) && !base::FileUtil::exists(path);
}

bool clearAnswerCaches(const fs::path& documents) {
  bool ok = true;
  std::error_code ec;
  for (fs::directory_iterator user(documents, ec), end; !ec && user != end; user.increment(ec)) {
    std::string uid = user->path().filename().string();
    // User folders only; a name made up solely of zeros, such as "0", is passed over as well.
    if (!user->is_directory(ec) || !ZEBaseData::isSafeUserId(uid) ||
        uid.find_first_not_of('0') == std::string::npos)
      continue;
    std::error_code inner;
    for (fs::directory_iterator entry(user->path(), inner), stop; !inner && entry != stop;
         entry.increment(inner))
      if (entry->is_directory(inner) && isAnswerCacheFolder(entry->path().filename().string()))
        ok = removeTree(entry->path()) && ok;
  }
  return ok && !ec;
}

}  // namespace

bool ZACacheManager::clearAllCache() {
  // Each result goes into its own variable; chaining the calls with && would skip the later sweeps
  // once one failed.
  bool images = clearImageCache();
  bool markers = clearOutOfDateFile();
  bool data = clearDataCache();
  return images && markers && data;
}

bool ZACacheManager::clearImageCache() {
  auto& cache = ui::ImageCache::shared();
  cache.clearDisk();
  cache.clearMemory();
  std::error_code ec;
  auto folder = cache.diskFolder();
  // A folder that does not exist counts as emptied.
  return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}

bool ZACacheManager::clearOutOfDateFile() {
  return clearOutOfDateFile(ZAUtils_Common::sharedInstance().softwareVersion(),
                            base::Date(base::Clock::wallSeconds()));
}

bool ZACacheManager::clearOutOfDateFile(const std::string& version, const base::Date& now) {
  auto c = now.components(base::TimeZone::device());
  char today[16];
  // Zero-padded to the ten characters isDay expects, so that the prefix can be compared as plain
  // text: 9 May 2024 gives "2024-05-09".
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", c.year, c.month, c.day);
  bool ok = true;
  std::error_code ec;
  for (fs::directory_iterator it(base::Paths::documentsDir(), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    bool stale = false;
    // Whole names only: "3.8.8_weibo_guide.plist" is not a marker of version 3.8.8's.
    for (std::string_view suffix : {"_advert.plist", "_guide.plist", "_internalGuide.plist"}) {
      if (!endsWith(name, suffix)) continue;
      std::string prefix = name.substr(0, name.size() - suffix.size());
      if (isVersion(prefix) && prefix != version) stale = true;
    }
    if (endsWith(name, "_banner_black.plist")) {
      std::string prefix = name.substr(0, name.size() - std::string_view("_banner_black.plist").size());
      if (isDay(prefix) && prefix != today) stale = true;
    }
    if (stale) ok = base::FileUtil::remove(it->path()) && ok;
  }
  return ok && !ec;
}

bool ZACacheManager::clearDataCache() {
  fs::path documents = base::Paths::documentsDir();
  std::promise<bool> done;
  auto result = done.get_future();
  ZEEngine::sharedInstance().postToDataThread(
      [&done, documents] { done.set_value(clearAnswerCaches(documents)); });
  // Blocks until the data thread has set the value, which is why the task can hold the promise by
  // reference.
  return result.get();
}
