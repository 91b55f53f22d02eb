/*
 * Holds one category's answers by data id, keeps their load status and mirrors refreshes to files
 * per user. An answer passes normaliseAnswer, then processJson, which a category overrides to
 * merge it into the store; after that the status turns online and a refresh is marked for caching.
 * Marks hold finished text and are flushed together after a short delay. The store, the status and
 * the marks belong to the main thread, while cache files are read and written on the data thread,
 * with CacheDigests shared between them under its own lock. initializeCategory must run first,
 * since paths and notifications use the category name.
 */
#include "core/ZEBaseData.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "core/FileFunctions.h"
#include "core/ZEEngine.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Id.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"
#include "platform/base/WeakCallback.h"

namespace {

// Local statics are made at first use, so a call from another file's static initialiser finds them
// ready.
std::mutex& providerMutex() {
  static std::mutex m;
  return m;
}

ZEBaseData::UserIdProvider& provider() {
  static base::Singleton<ZEBaseData::UserIdProvider> p;
  return *p;
}

// A cache left behind would come back at the next load.
void removeCache(const std::string& path) {
  if (!base::FileUtil::removeAllIfPresent(path))
    base::Log::warning("data cache: a cache could not be removed");
}

// Runs at once on the main thread and is only queued from others, so a caller elsewhere cannot
// count on the work being done at return.
void onMain(std::function<void()> work) {
  if (base::RunLoop::isMainThread())
    work();
  else
    base::RunLoop::main().post(std::move(work));
}

}  // namespace

bool ZEBaseData::setUserIdProvider(UserIdProvider p) {
  std::lock_guard lock(providerMutex());
  provider() = std::move(p);
  return true;
}

std::string ZEBaseData::currentUserId() {
  UserIdProvider p;
  {
    std::lock_guard lock(providerMutex());
    // Copied under the lock and called outside it, so a provider may itself call setUserIdProvider
    // without a deadlock.
    p = provider();
  }
  return p ? p() : std::string();
}

// A user id that does not parse, such as the empty one without a provider, falls back to the value
// of a default Id.
std::int64_t ZEBaseData::signedInUid() {
  return base::Id::parse(currentUserId()).value_or(base::Id()).value();
}

// With auto cache the category becomes initialised later, when the files have been read; only
// without a cache folder is that settled inside loadAllCache.
void ZEBaseData::initializeCategory(const CategoryName& name) {
  dataCategory_ = name;
  if (isAutoCache())
    loadAllCache();
  else
    isInitialized_ = true;
}

std::string ZEBaseData::getIDFromLongLong(std::int64_t dataID) { return std::to_string(dataID); }

// ---- Cache paths ----

bool ZEBaseData::isSafeUserId(const std::string& uid) {
  // The id becomes a folder name, so digits only keep separators and dots out of the path. Twenty
  // digits are enough for the largest unsigned 64-bit number.
  if (uid.empty() || uid.size() > 20) return false;
  for (char c : uid)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ZEBaseData::isSafeCategoryName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  // Well-formed letters are not enough: the name must also belong to a registered class, otherwise
  // the category has no cache folder.
  return base::ClassRegistry::has(name);
}

std::string ZEBaseData::cacheDirFor(const std::string& uid) const {
  const std::string& name = dataCategory_.text();
  // An empty path means no caching, and callers test for it before they write or delete.
  if (!isSafeUserId(uid) || !isSafeCategoryName(name)) return {};
  // The closing slash matters twice: file names are appended directly, and forgetUnder matches by
  // prefix, so ".../12/A/" does not catch ".../12/AB/".
  return documents_dir_path() + "/" + uid + "/" + name + "/";
}

std::string ZEBaseData::getCacheDir() const { return cacheDirFor(currentUserId()); }

std::string ZEBaseData::cacheFileName(std::int64_t dataID) { return std::to_string(dataID) + ".dat"; }

std::optional<std::int64_t> ZEBaseData::idFromCacheFileName(const std::string& name) {
  auto dot = name.rfind('.');
  // Judged by the last dot: "12.dat" gives 12, while ".dat" and "12.dat.tmp" give nothing.
  if (dot == std::string::npos || dot == 0 || name.compare(dot, std::string::npos, ".dat") != 0)
    return std::nullopt;
  return base::parseInt64(std::string_view(name).substr(0, dot));
}

// ---- Requests and answers ----

std::shared_ptr<ZEDataRequest> ZEBaseData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZEDataRequest::dataRequest();
  request->setTask(task);
  return request;
}

bool ZEBaseData::processJson(const ZEJson&, const std::shared_ptr<ZETask>&) { return true; }

// Text that yields no JSON value is refused before any category code sees it.
bool ZEBaseData::processRawDataString(const std::string& text, const std::shared_ptr<ZETask>& task) {
  ZEJson json = ZEJson::jsonWithJsonString(text);
  if (!json.json()) return false;
  return processRawDataZEJson(json, task);
}

bool ZEBaseData::processRawData(const std::string&, const std::shared_ptr<ZETask>&) { return false; }

// Brings three answer shapes to one: an existing "ret" wins, then a string "t" counts as success,
// then a string "result" is copied to "ret". The answer's dictionary is changed in place, so
// processJson sees the added "ret" too. Anything but 1 is a failure.
bool ZEBaseData::normaliseAnswer(const ZEJson& json) {
  const base::DictionaryRef& answer = json.json().dictionaryValue();
  if (!answer) return false;
  auto hasRet = [&] {
    const base::Value& ret = answer->get("ret");
    return ret.isNumber() || ret.isString();
  };
  if (!hasRet() && answer->get("t").isString()) answer->set("ret", 1);
  if (!hasRet() && answer->get("result").isString()) answer->set("ret", answer->get("result"));
  return json.getIntForKey("ret") == 1;
}

bool ZEBaseData::processRawDataZEJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  if (!normaliseAnswer(json)) return false;
  return processJson(json, task);
}

bool ZEBaseData::processHTTPRequest(const std::shared_ptr<ZEDataRequest>& request, const ZEJson& json) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!request || !request->task()) return false;
  const auto& task = request->task();
  // The merge comes first: a refused answer leaves status, refresh date and cache file as they
  // were.
  if (!processRawDataZEJson(json, task)) return false;
  auto status = getDataStatusForID(task->dataID());
  // installLoaded reads this mark and then leaves the id alone, so a slow cache load cannot
  // replace a fresh answer.
  status->setOnlineStatus(1);
  // Only type 0 is a refresh; answers of other types change the store but neither the file nor the
  // refresh date.
  if (task->dataRequestType() == 0) {
    if (isAutoCache()) saveCacheForID(task->dataID());
    status->setLastRefreshDate(base::Date(base::Clock::wallSeconds()));
  }
  return true;
}

bool ZEBaseData::isRequest(const ZEDataRequest& request, const ZEDataRequest& other) const {
  return baseRule(request, other);
}

// ---- Merges ----

bool ZEBaseData::refreshMergeDictionarySource(const base::Value& source, const base::Value& dest) {
  const auto& d = dest.dictionaryValue();
  if (!d || !d->isMutable()) return false;
  const auto& s = source.dictionaryValue();
  // A dictionary merged into itself is already what it would become.
  if (s == d) return true;
  d->clear();
  if (!s) return false;
  d->reserve(s->count());
  // Keys within one dictionary are unique and the target was just emptied, so the check for
  // duplicates can be left out.
  for (const auto& [k, v] : *s) d->appendUnchecked(k, v);
  return true;
}

namespace {

// The store's changeable list under key and the answer's list under key, or two
// nulls when the answer cannot be merged into the store.
std::pair<base::ArrayRef, base::ArrayRef> listsToMerge(const base::Value& source, const base::Value& dest,
                                                       std::string_view key) {
  const auto& d = dest.dictionaryValue();
  const auto& s = source.dictionaryValue();
  if (!d || !d->isMutable() || !s) return {};
  const auto& target = d->get(key).arrayValue();
  const auto& items = s->get(key).arrayValue();
  // Both lists must exist already: a store without a list under the key is not given one, and the
  // merge reports failure.
  if (!target || !target->isMutable() || !items) return {};
  return {target, items};
}

}  // namespace

bool ZEBaseData::getMoreMergeDictionarySource(const base::Value& source, const base::Value& dest,
                                              std::string_view key) {
  auto [target, items] = listsToMerge(source, dest, key);
  if (!target) return false;
  // Copied first because both lists may be the same object, and pushing while reading it would
  // disturb the loop.
  std::vector<base::Value> copy = items->items();
  for (auto& v : copy) target->push(std::move(v));
  return true;
}

bool ZEBaseData::getMoreMergeDictionarySourceByReverseOrder(const base::Value& source,
                                                            const base::Value& dest, std::string_view key) {
  auto [target, items] = listsToMerge(source, dest, key);
  // This direction also refuses an answer list that cannot be changed, which the forward merge
  // accepts.
  if (!target || !items->isMutable()) return false;
  std::vector<base::Value> copy = items->items();
  // Inserting from the back at position 0 keeps the answer's order: [1, 2, 3] put before [4, 5]
  // gives [1, 2, 3, 4, 5].
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) target->insert(0, *it);
  return true;
}

bool ZEBaseData::refreshMergeArraySource(const base::Value& source, const base::Value& dest) {
  const auto& d = dest.arrayValue();
  if (!d || !d->isMutable()) return false;
  const auto& s = source.arrayValue();
  // Must come before the clear, or a list merged into itself would end up empty.
  if (s == d) return true;
  d->clear();
  if (!s) return false;
  d->append(*s);
  return true;
}

bool ZEBaseData::getMoreMergeArraySource(const base::Value& source, const base::Value& dest) {
  const auto& d = dest.arrayValue();
  const auto& s = source.arrayValue();
  if (!d || !d->isMutable() || !s) return false;
  // As above, a list appended to itself must not be read while it grows.
  std::vector<base::Value> copy = s->items();
  for (auto& v : copy) d->push(std::move(v));
  return true;
}

// ---- Store ----

base::Value ZEBaseData::newContainerForID(std::int64_t dataID) const {
  if (getDataObjectClassForID(dataID) == ContainerKind::Dictionary)
    return base::Value(base::Dictionary::create());
  return base::Value(base::Array::create());
}

// Creates the status at first request and keeps it, so later callers share one object. A category
// that answers null from newDataStatusForID gets the plain kind.
std::shared_ptr<ZEDataStatus> ZEBaseData::getDataStatusForID(std::int64_t dataID) {
  TAVELO_CHECK_MAIN_THREAD();
  auto key = getIDFromLongLong(dataID);
  auto it = dataStatusDict_.find(key);
  if (it != dataStatusDict_.end()) return it->second;
  auto status = newDataStatusForID(dataID);
  if (!status) status = std::make_shared<ZEDataStatus>();
  dataStatusDict_[key] = status;
  return status;
}

// The container is put into the store before it is returned, so merging into the result changes
// the store itself. A stored value that is not a container is replaced by an empty one.
ZEJson ZEBaseData::getZEJsonObjectForID(std::int64_t dataID) {
  TAVELO_CHECK_MAIN_THREAD();
  auto key = getIDFromLongLong(dataID);
  const base::Value& stored = dataDict_->get(key);
  if (stored.isContainer()) return ZEJson::jsonWithObject(stored);
  base::Value fresh = newContainerForID(dataID);
  dataDict_->set(key, fresh);
  return ZEJson::jsonWithObject(fresh);
}

ZEJson ZEBaseData::objectListDataForID(std::int64_t dataID) {
  auto key = objectListKeyForID(dataID);
  // A category without a list key for the id gets an empty dictionary, and thus no stored
  // container is created.
  if (!key) return ZEJson::jsonWithDictonary();
  return getZEJsonObjectForID(dataID).getJsonForKey(*key);
}

std::int32_t ZEBaseData::objectListCountForID(std::int64_t dataID) {
  return static_cast<std::int32_t>(objectListDataForID(dataID).count());
}

// These times live in the same dictionary as the answers; the prefix keeps them apart from the
// plain decimal ids. saveCacheForID writes only the value under the id, so they do not reach the
// file.
std::string ZEBaseData::keyBeforeTimeForID(std::int64_t dataID) {
  return "_key_beforetime_" + std::to_string(dataID);
}

void ZEBaseData::setBeforeTime(std::int64_t beforeTime, std::int64_t dataID) {
  TAVELO_CHECK_MAIN_THREAD();
  dataDict_->set(keyBeforeTimeForID(dataID), base::Value(static_cast<long long>(beforeTime)));
}

std::int64_t ZEBaseData::beforeTimeForID(std::int64_t dataID) const {
  return dataDict_->get(keyBeforeTimeForID(dataID)).intValue();
}

// ---- Cache ----

namespace {

// How long a marked container waits before it is written.
constexpr double kCacheWriteDelaySeconds = 3;

// The container's text as it was at the answer, and the folder of the user then.
struct Unwritten {
  // Ends in a slash, as cacheDirFor builds it; writeCache appends the file name directly.
  std::string dir;
  std::string text;
};

// What each cache file holds or is about to hold, as a digest of its text by path:
// the polls answer the same lists again and again, and an answer equal to its file
// writes nothing. Any thread (the data thread learns of failed writes and of files
// read, clearAllCacheSynchronize deletes from anywhere).
class CacheDigests {
 public:
  static CacheDigests& shared() {
    static base::Singleton<CacheDigests> digests;
    return *digests;
  }
  static std::size_t of(std::string_view text) { return std::hash<std::string_view>()(text); }
  // Records `digest` for the file; false when the file has it already.
  bool change(const std::string& path, std::size_t digest) {
    std::lock_guard lock(mutex_);
    // The digest is recorded before the write has happened, so that a repeat arriving meanwhile is
    // skipped too; failed takes it back if the write goes wrong.
    auto [it, added] = byPath_.try_emplace(path, digest);
    if (!added && it->second == digest) return false;
    it->second = digest;
    return true;
  }
  // A file read at load: its digest unless an answer came first.
  void read(const std::string& path, std::size_t digest) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing entry alone, as that one stands for a newer text than the
    // file just read.
    byPath_.try_emplace(path, digest);
  }
  // The file may not hold `digest` (its write failed): the next answer writes.
  void failed(const std::string& path, std::size_t digest) {
    std::lock_guard lock(mutex_);
    // Erases only its own digest: if text A fails after B was recorded, B's entry stays, since B's
    // write is still to come.
    if (auto it = byPath_.find(path); it != byPath_.end() && it->second == digest) byPath_.erase(it);
  }
  void forget(const std::string& path) {
    std::lock_guard lock(mutex_);
    byPath_.erase(path);
  }
  void forgetUnder(const std::string& dir) {
    std::lock_guard lock(mutex_);
    std::erase_if(byPath_, [&](const auto& entry) { return entry.first.starts_with(dir); });
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::size_t> byPath_;
};
using UnwrittenIds = std::map<std::int64_t, Unwritten>;

// Main thread only.
std::map<const ZEBaseData*, UnwrittenIds>& unwritten() {
  // The address serves only as an identity; the flush writes from the marks alone and never
  // follows the pointer.
  static base::Singleton<std::map<const ZEBaseData*, UnwrittenIds>> marks;
  return *marks;
}

void writeCache(std::int64_t dataID, Unwritten mark) {
  // The job owns its text and folder, so it needs neither the category object nor main-thread
  // state when it runs.
  ZEEngine::sharedInstance().postToDataThread([dataID, mark = std::move(mark)] {
    std::string path = mark.dir + ZEBaseData::cacheFileName(dataID);
    // A lost cache is fetched again, so it skips the flush to disk; a failed write
    // leaves the old file, still a whole answer.
    if (!base::FileUtil::makeDirs(mark.dir) ||
        !base::FileUtil::writeAtomically(path, mark.text, 0644, base::FileUtil::Sync::Cached)) {
      base::Log::warning("data cache: an answer could not be cached");
      // Without this the same answer would count as already written, and the file would stay old
      // until the content changed.
      CacheDigests::shared().failed(path, CacheDigests::of(mark.text));
    }
  });
}
const int kWriteBehindOwner = 0;  // names the delayed flush among the main loop's calls

void flushWhenTheApplicationLeaves() {
  // The static initialiser runs once, at the first marked save, so later saves add no further
  // observers. The flush on these events covers marks whose delay has not yet run out.
  static const bool listening = [] {
    auto flush = [](const base::Notification&) { ZEBaseData::flushCacheWrites(); };
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(&kWriteBehindOwner, "ApplicationDidEnterBackground", flush);
    center.addObserver(&kWriteBehindOwner, "ApplicationWillTerminate", flush);
    return true;
  }();
  (void)listening;
}

}  // namespace

void ZEBaseData::saveCacheForID(std::int64_t dataID) {
  // The copy and the user are taken now, on the main thread: the writer never sees
  // a container that the main thread may be changing, pages loaded later stay out
  // of the file, and a user who signs out meanwhile never receives the next
  // user's data. A later answer for the id replaces the unwritten copy.
  TAVELO_CHECK_MAIN_THREAD();
  std::string dir = getCacheDir();
  // Nobody usable is signed in or the category has no folder: nothing is marked.
  if (dir.empty()) return;
  const base::Value& stored = dataDict_->get(getIDFromLongLong(dataID));
  if (!stored.isContainer()) return;
  auto text = base::Json::write(stored);
  if (!text) return;  // holds something the cache cannot keep
  // The same text as the file holds (or as the copy waiting for it): nothing to write.
  if (!CacheDigests::shared().change(dir + cacheFileName(dataID), CacheDigests::of(*text))) return;
  flushWhenTheApplicationLeaves();
  unwritten()[this][dataID] = Unwritten{std::move(dir), std::move(*text)};
  auto& loop = base::RunLoop::main();
  // A running delay is not restarted: marks made at 0 and 2 seconds are both written at 3, so
  // steady answers cannot put the write off forever.
  if (!loop.hasPendingCalls(&kWriteBehindOwner))
    loop.callLater(&kWriteBehindOwner, kCacheWriteDelaySeconds, [] { flushCacheWrites(); });
}

void ZEBaseData::flushCacheWrites() {
  TAVELO_CHECK_MAIN_THREAD();
  // Taken out whole and then cleared, because a moved-from map is not guaranteed to be empty.
  auto marks = std::move(unwritten());
  unwritten().clear();
  // After an early flush the old timer must go, or the next save would find it pending and start
  // no full delay of its own.
  base::RunLoop::main().cancelCalls(&kWriteBehindOwner);
  for (auto& [data, ids] : marks)
    for (auto& [id, mark] : ids) writeCache(id, std::move(mark));
}

void ZEBaseData::clearCacheForID(std::int64_t dataID) {
  // Read before the hop to the main thread, so the removal concerns the user at the time of the
  // call.
  std::string dir = getCacheDir();
  auto self = base::sharedFrom<ZEBaseData>(this);
  // On the main thread, so that no marked write of the id lands after the removal.
  onMain([self, dataID, dir] {
    if (auto it = unwritten().find(self.get()); it != unwritten().end()) it->second.erase(dataID);
    auto key = getIDFromLongLong(dataID);
    self->dataStatusDict_.erase(key);
    self->dataDict_->remove(key);
    if (dir.empty()) return;
    std::string path = dir + cacheFileName(dataID);
    // Otherwise the same answer arriving again would count as written although its file is gone.
    CacheDigests::shared().forget(path);
    // Goes to the thread that writes, so a write posted earlier comes first; this relies on jobs
    // running in posting order.
    ZEEngine::sharedInstance().postToDataThread([path] { removeCache(path); });
  });
}

void ZEBaseData::loadAllCache() {
  auto self = base::sharedFrom<ZEBaseData>(this);
  std::string dir = getCacheDir();
  // The store is emptied before the files are read, so values from an earlier load do not linger
  // where a file is missing.
  onMain([self] { self->dataDict_->clear(); });
  if (dir.empty()) {
    isInitialized_ = true;
    return;
  }
  ZEEngine::sharedInstance().postToDataThread([self, dir] {
    std::vector<std::pair<std::int64_t, base::Value>> loaded;
    std::error_code ec;
    // The error_code forms make a missing or unreadable folder end the loop without an exception,
    // and the load then finishes with what it has.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      auto id = idFromCacheFileName(it->path().filename().string());
      if (!id) continue;
      auto text = base::FileUtil::readFile(it->path());
      if (!text) continue;
      auto value = base::Json::parse(*text);
      if (!value || !value->isContainer()) continue;  // damaged file: skipped
      // Digests belong to the paths that saves use. A file whose name gives the same id in another
      // spelling, such as leading zeros, is loaded but not recorded.
      if (it->path().filename() == cacheFileName(*id))
        CacheDigests::shared().read(it->path().string(), CacheDigests::of(*text));
      loaded.emplace_back(*id, std::move(*value));
    }
    onMain([self, loaded = std::move(loaded)]() mutable { self->installLoaded(std::move(loaded)); });
  });
}

void ZEBaseData::installLoaded(std::vector<std::pair<std::int64_t, base::Value>> loaded) {
  TAVELO_CHECK_MAIN_THREAD();
  std::vector<std::int64_t> ids;
  for (auto& [id, value] : loaded) {
    auto key = getIDFromLongLong(id);
    // An answer that arrived while the files were read is newer than the file.
    auto st = dataStatusDict_.find(key);
    if (st != dataStatusDict_.end() && st->second->onlineStatus() == 1) continue;
    bool wantDictionary = getDataObjectClassForID(id) == ContainerKind::Dictionary;
    // The category decides the kind; a file holding the other kind would not fit its merges and is
    // skipped.
    if (wantDictionary != value.isDictionary()) continue;
    dataDict_->set(key, std::move(value));
    // Two file names can stand for one id; the later value stays and the id is announced once.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  // Set before the announcements, so code reacting to them already finds the category initialised.
  // An empty load gets here too.
  isInitialized_ = true;
  notifyLoadedIds(ids);
}

// Announces cached data as a successful refresh, type 0, so that listeners need no separate path.
// The online status is left untouched.
void ZEBaseData::notifyLoadedIds(const std::vector<std::int64_t>& ids) {
  auto self = shared_from_this();
  for (std::int64_t id : ids) {
    auto task = ZETask::createWithSender(self, dataCategory_, 0, id);
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
  }
}

// ---- Patches ----

void ZEBaseData::announceChange(std::int64_t dataID, Announce announce) {
  // Carries no sender, because the change came from a patch and not from somebody's request.
  auto task = ZETask::createWithSender(nullptr, dataCategory_, 0, dataID);
  if (announce == Announce::Success)
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
  else
    ZEEngine::sharedInstance().notifyRequestDataModifyForTask(task);
}

bool ZEBaseData::patchOnce(const std::shared_ptr<ZETask>& task, std::string_view name, std::int64_t dataID,
                           const std::function<bool()>& apply, Announce announce) {
  if (!task) return false;
  // The key names the patching category too: two categories may patch their own
  // lists under the same name for one task.
  std::string key = dataCategory_.text() + "/" + std::string(name) + "/" + std::to_string(dataID);
  // Marked before apply runs, so a repeat or nested call for the task stops here. True means the
  // patch was attempted, even if apply changed nothing and no announcement went out.
  if (!task->markPatched(key)) return false;
  if (apply()) announceChange(dataID, announce);
  return true;
}

void ZEBaseData::patchOnSuccessOf(const std::string& category, SuccessPatch patch, Announce announce) {
  successPatches_.push_back({category, std::move(patch), announce});
  // The engine is told only when a shared owner exists; otherwise the patch is just recorded in
  // this object.
  if (auto self = base::weakFrom<ZEBaseData>(this).lock())
    ZEEngine::sharedInstance().addSuccessPatcher(category, self);
}

void ZEBaseData::applySuccessPatches(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  if (!base::RunLoop::isMainThread()) {
    // The queued call holds the task but only a weak hold on this object, so waiting patches do
    // not keep a category alive.
    base::RunLoop::main().post(
        base::weakly(this, [task](ZEBaseData& self) { self.applySuccessPatches(task); }));
    return;
  }
  const std::string& category = task->dataCategory().text();
  for (std::size_t i = 0; i < successPatches_.size(); ++i) {
    const auto& registered = successPatches_[i];
    if (registered.category != category) continue;
    // The index is part of the mark, so two patches registered for one category each run once per
    // task, under "#0" and "#1".
    if (!task->markPatched(dataCategory_.text() + "/on " + category + " #" + std::to_string(i))) continue;
    // Ids first: the announcements may reach code that touches the store.
    std::vector<std::int64_t> changed = registered.patch(task);
    for (std::int64_t id : changed) announceChange(id, registered.announce);
  }
}

void ZEBaseData::clearMemory() {
  // The marks are main-thread data, so a call from another thread does not search them and leaves
  // them to the regular flush.
  auto it = base::RunLoop::isMainThread() ? unwritten().find(this) : unwritten().end();
  if (it != unwritten().end()) {
    auto ids = std::move(it->second);
    unwritten().erase(it);
    // Clearing memory is no reason to lose a cache: waiting texts are sent to the data thread now,
    // not dropped.
    for (auto& [id, mark] : ids) writeCache(id, std::move(mark));
  }
  dataDict_->clear();
  dataStatusDict_.clear();
}

void ZEBaseData::clearAllCache() {
  std::string dir = getCacheDir();
  auto self = base::sharedFrom<ZEBaseData>(this);
  onMain([self, dir] {
    // Must precede clearMemory, which would otherwise write the waiting texts and bring back files
    // that are about to go.
    unwritten().erase(self.get());
    self->clearMemory();
    if (dir.empty()) return;
    // Forgets the whole folder, so the next answers are written even when equal to the deleted
    // ones.
    CacheDigests::shared().forgetUnder(dir);
    ZEEngine::sharedInstance().postToDataThread([dir] { removeCache(dir); });
  });
}

// Deletes the folder on the calling thread, so the removal has been tried by the time this
// returns, whereas clearAllCache only queues it. Waiting marks go first here too, for the same
// reason.
void ZEBaseData::clearAllCacheSynchronize() {
  if (base::RunLoop::isMainThread()) unwritten().erase(this);
  std::string dir = getCacheDir();
  if (!dir.empty()) {
    CacheDigests::shared().forgetUnder(dir);
    removeCache(dir);
  }
  clearMemory();
}
