/*
 * Sends delete requests and, when one succeeds, takes the item out of the stored lists that other
 * data objects hold. A delete call queues a task and lets the delegate prepare; the engine later
 * calls requestSuccessForTask or requestFailedForTask, which read the ids back from the task's
 * arguments. On success each list is found through storedList, changed in place and announced to
 * its observers, while patch collects the names of those that failed. The delegate hears the
 * result last, when the lists have already been changed.
 */
#include "detail/Ugc.h"

#include <algorithm>
#include <functional>

#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ZALumapaneHelper.h"
#include "platform/base/Check.h"
#include "platform/base/Log.h"
#include "platform/base/Singleton.h"

namespace {

constexpr const char* kFeed = "DynamicData";
constexpr const char* kProfileFeed = "ZAProfileDynamicData";
constexpr const char* kTopicFeed = "ZASearchTopicData";
constexpr const char* kRecordList = "ZARecordGetList";
constexpr const char* kDiaryList = "ZADirayListData";
constexpr const char* kRepasteList = "ZARepasteListData";
constexpr const char* kAlbumList = "ZAAlbumPhotoListData";
constexpr const char* kMessageList = "ZAMessageListData";
constexpr const char* kDiaryDetail = "ZADiaryDetailData";

base::SharedSlot<Ugc>& slot() {
  static base::Singleton<base::SharedSlot<Ugc>> slot;
  return *slot;
}

std::int64_t idOf(const base::Value& item, const char* key) {
  return ZEJson::jsonWithObject(item).getLongLongForKey(key);
}

// Reads a task argument with the same lookup as an id in a list item, so both sides of a
// comparison are converted alike.
std::int64_t arg(const ZETask& task, const char* key) { return idOf(base::Value(task.argDict()), key); }

// The stored list of a category for one data id. `list` is null when there is
// nothing to patch (no such category, no stored list); `broken` when a list is
// stored but cannot be changed in place.
struct StoredList {
  // Kept beside the list so that a caller can also change fields around it, as the album patch
  // does with "total".
  base::DictionaryRef root;
  base::ArrayRef list;
  bool broken = false;
};

StoredList storedList(const char* category, std::int64_t dataId) {
  StoredList out;
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return out;
  // A data object that names no list key for this id has no list to patch, which is not a failure.
  auto key = data->objectListKeyForID(dataId);
  if (!key) return out;
  out.root = data->getZEJsonObjectForID(dataId).json().dictionaryValue();
  if (!out.root) return out;
  const base::Value& list = out.root->get(*key);
  // Has to come before the array test below, which would report a missing list as broken.
  if (list.isAbsent()) return out;
  out.list = list.arrayValue();
  out.broken = !out.list || !out.list->isMutable();
  if (out.broken) out.list = nullptr;
  return out;
}

// The first item matching, removed; false only when the list cannot be changed.
bool removeFirst(const char* category, std::int64_t dataId,
                 const std::function<bool(const base::Value&)>& matches) {
  StoredList stored = storedList(category, dataId);
  if (stored.broken) return false;
  if (!stored.list) return true;
  // Stops at the first match, so the index is not used again on the shortened list. Finding no
  // match is a success as well: this list simply did not show the item.
  for (std::size_t i = 0; i < stored.list->count(); ++i)
    if (matches(stored.list->at(i))) return stored.list->removeAt(i);
  return true;
}

bool plainPatch(const char* category, std::int64_t uid, std::int64_t id, const char* idField,
                const char* ownerField) {
  // The uid does double duty: it is the data id the list is stored under and, when an owner field
  // is given, the owner the item must have. A feed can hold a friend's item with the same id, and
  // the owner test keeps that one in place. A null owner field leaves the id as the sole test.
  return removeFirst(category, uid, [&](const base::Value& item) {
    return idOf(item, idField) == id && (!ownerField || idOf(item, ownerField) == uid);
  });
}

// A repaste feed item groups repastes of one user in its "replist": the repaste
// leaves the group, and a group left empty leaves the list.
bool repastePatch(const char* category, std::int64_t uid, std::int64_t urpid) {
  StoredList stored = storedList(category, uid);
  if (stored.broken) return false;
  if (!stored.list) return true;
  for (std::size_t i = 0; i < stored.list->count(); ++i) {
    const base::Value& item = stored.list->at(i);
    const auto& dict = item.dictionaryValue();
    // Passes over items of other users and items that are not groups; the repaste may sit in a
    // later group of the same user.
    if (!dict || idOf(item, "fuid") != uid || !dict->contains("replist")) continue;
    const auto& replist = dict->get("replist").arrayValue();
    // A group that cannot be changed ends the patch as failed, without looking at the groups after
    // it.
    if (!replist || !replist->isMutable()) return false;
    for (std::size_t j = 0; j < replist->count(); ++j)
      if (idOf(replist->at(j), "id") == urpid) {
        replist->removeAt(j);
        // Leaves the inner loop alone; a group that still has repastes stays, and the outer loop
        // goes on to the next item.
        break;
      }
    // With repastes 5 and 9 in the group, deleting 5 leaves the item with 9, and deleting 9
    // afterwards removes the item itself. The return must follow at once, since the item's
    // references and the index no longer fit the shortened list.
    if (replist->count() == 0) return stored.list->removeAt(i);
  }
  return true;
}

// "上传了3张照片" becomes "上传了照片": the count of an upload caption is dropped
// once a photo of it is gone. Only one digit counts, as the server writes it.
void dropPhotoCount(const base::DictionaryRef& item) {
  static const std::string kPrefix = "上传了";
  static const std::string kSheets = "张";
  const base::Value& intro = item->get("intro");
  if (!intro.isString()) return;
  std::string text = intro.stringValue();
  // Positions are bytes, not characters: in UTF-8 the prefix takes 9 bytes, so the digit is
  // expected at byte 9 and the counter word at byte 10.
  std::size_t digit = kPrefix.size();
  // The order of the tests matters: the length is checked before the digit is read, which also
  // keeps digit + 1 within the range that compare accepts. A caption such as "上传了12张照片" has a
  // second digit where the counter word should be and is left unchanged.
  if (text.compare(0, kPrefix.size(), kPrefix) != 0 || text.size() <= digit || text[digit] < '0' ||
      text[digit] > '9' || text.compare(digit + 1, kSheets.size(), kSheets) != 0)
    return;
  item->set("intro", kPrefix + text.substr(digit + 1 + kSheets.size()));
}

// A photo leaves the feed item that shows it; an item left with no photo leaves
// the list. Items that do not hold the photo stay as they are.
bool photoPatch(const char* category, std::int64_t uid, std::int64_t pid) {
  StoredList stored = storedList(category, uid);
  if (stored.broken) return false;
  if (!stored.list) return true;
  for (std::size_t i = 0; i < stored.list->count(); ++i) {
    const base::Value& item = stored.list->at(i);
    const auto& dict = item.dictionaryValue();
    if (!dict) continue;
    const base::Value& imglist = dict->get("imglist");
    // A photo shows up in two shapes: inside the "imglist" of an upload item, or as an item of its
    // own that carries the photo's id and owner directly.
    if (imglist.isArray()) {
      const auto& photos = imglist.arrayValue();
      std::size_t j = 0;
      // Both the photo id and its owner must match. If j runs to the end, this item does not hold
      // the photo and the search moves on.
      while (j < photos->count() && !(idOf(photos->at(j), "pid") == pid && idOf(photos->at(j), "uid") == uid))
        ++j;
      if (j == photos->count()) continue;
      // Tested only once the photo is found, so an unchangeable "imglist" in some unrelated item
      // does not make the patch fail.
      if (!photos->isMutable()) return false;
      photos->removeAt(j);
      // An item without photos goes as a whole, so its caption needs no change. Only an item that
      // keeps some photos goes on to the caption step below.
      if (photos->count() == 0) return stored.list->removeAt(i);
      // By now the photo has left the item; false here means that the caption could not be
      // adjusted.
      if (!dict->isMutable()) return false;
      dropPhotoCount(dict);
    } else if (idOf(item, "id") == pid && idOf(item, "fuid") == uid) {
      return stored.list->removeAt(i);
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<Ugc> Ugc::sharedInstance() {
  bool made = false;
  // Uses new because the constructor is private and out of reach for std::make_shared. The flag is
  // set for the call that creates the object, so each instance registers its observers once,
  // however often it is asked for.
  auto instance = slot().get([] { return std::shared_ptr<Ugc>(new Ugc()); }, &made);
  if (made) {
    for (const char* c : {kRecordDelete, kDiaryDelete, kRepasteDelete, kPhotoDelete, kCheckinDelete})
      ZEEngine::sharedInstance().addDataObserver(instance, c);
  }
  return instance;
}

void Ugc::purgeSharedInstance() {
  // The slot is emptied first, while the local pointer keeps the object alive until it has left
  // the engine. A later sharedInstance() call creates and registers a new one.
  auto instance = slot().take();
  if (!instance) return;
  instance->hideLoading();
  ZEEngine::sharedInstance().removeDataObserver(instance);
  ZEEngine::sharedInstance().cancelAllTaskBySender(instance.get());
}

Ugc::~Ugc() = default;

void Ugc::send(const char* category, const base::DictionaryRef& args) {
  // shared_from_this() needs an object owned by a shared_ptr, which sharedInstance() provides.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(category), 0, 0);
  // The ids travel with the task and are read back from it in the callbacks, so several deletions
  // can be under way without any record of them here. The keys used by the delete methods must
  // therefore match those read in both callbacks.
  task->setArgDict(args);
  task->addToEngine();
}

void Ugc::deleteRecord(std::int64_t rid, std::int64_t uid) {
  send(kRecordDelete, base::Dictionary::make({{"rid", rid}, {"uid", uid}}));
  // The request is queued before the delegate is told to prepare. Locking the weak pointer into a
  // local keeps the delegate alive during the call; with no delegate the deletion still goes
  // ahead. The other delete methods follow the same order.
  if (auto d = delegate()) d->deleteRecordPrepare(rid, uid);
}

void Ugc::deleteDiary(std::int64_t did, std::int64_t uid) {
  send(kDiaryDelete, base::Dictionary::make({{"did", did}, {"uid", uid}}));
  if (auto d = delegate()) d->deleteDiaryPrepare(did, uid);
}

void Ugc::deleteRepaste(std::int64_t urpid, std::int64_t uid) {
  send(kRepasteDelete, base::Dictionary::make({{"urpid", urpid}, {"uid", uid}}));
  if (auto d = delegate()) d->deleteRepastePrepare(urpid, uid);
}

void Ugc::deleteCheckin(std::int64_t wid, std::int64_t uid) {
  send(kCheckinDelete, base::Dictionary::make({{"wid", wid}, {"uid", uid}}));
  if (auto d = delegate()) d->deleteCheckinPrepare(wid, uid);
}

void Ugc::deletePhoto(std::int64_t pid, std::int64_t albumId, std::int64_t uid, std::int64_t msgId) {
  // The message id goes to the server only; neither the delegate nor the list patches use it.
  send(kPhotoDelete,
       base::Dictionary::make({{"pid", pid}, {"albumId", albumId}, {"uid", uid}, {"msgId", msgId}}));
  if (auto d = delegate()) d->deletePhotoPrepare(pid, albumId, uid);
}

void Ugc::setDelegate(const std::shared_ptr<UgcDelegate>& delegate) {
  delegate_ = delegate;
  if (!delegate) hideLoading();
}

base::ScopedObservation Ugc::delegation(const std::shared_ptr<UgcDelegate>& delegate) {
  setDelegate(delegate);
  // The closure holds the service weakly, so an open observation does not keep a purged service
  // alive. The delegate is held as a bare address that is compared and not followed, so it may be
  // gone by then.
  return base::ScopedObservation([ugc = base::weakFrom(this), delegate = delegate.get()] {
    auto live = ugc.lock();
    // If another delegate has been set in the meantime, the end of the older observation must not
    // remove it or take its overlay away.
    if (!live || live->delegate().get() != delegate) return;
    live->delegate_.reset();
    live->hideLoading();
  });
}

void Ugc::hideLoading() {
  // With no overlay up this is a no-op, which lets the callbacks, the purge and startLoading call
  // it in any state.
  if (!loading_) return;
  loading_->hide(false);
  loading_ = nullptr;
}

void Ugc::startLoading() {
  // An overlay still up has to go first: once loading_ is overwritten, hideLoading could no longer
  // reach the old one.
  hideLoading();
  loading_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在删除");
  loading_->showInKeyWindow();
}

void Ugc::alertSuccess() {
  // This notice is not kept in loading_, so a later hideLoading does not cut it short; the same
  // goes for the failure notice.
  auto hud = ZALumapaneHelper::buildSuccessHUB("删除成功");
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

void Ugc::alertFailed() {
  auto hud = ZALumapaneHelper::buildFailedHUB("删除失败");
  hud->showInKeyWindow();
  hud->hide(true, 2.0);
}

void Ugc::refreshData(const std::string& category, std::int64_t dataId) {
  // The task is made only to carry the category and data id to the observers. It is not added to
  // the engine, so they are told of a success without a new request, and the patched list is what
  // they find.
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(
      ZETask::createWithSender(nullptr, std::string_view(category), 0, dataId));
}

void Ugc::refreshMessageCenter(std::int64_t uid) {
  // Unlike refreshData, this adds the task to the engine, so the message list is requested anew
  // instead of being patched here.
  ZETask::createWithSender(nullptr, std::string_view(kMessageList), 0, uid)->addToEngine();
}

// Runs the patch before the announcement, so that observers redraw from the changed list, and
// announces even when the patch failed. The expression is evaluated exactly once. The macro
// returns from the method that uses it, so nothing placed after it would run.
#define UGC_ANNOUNCING(category, dataId, expr) \
  do {                                         \
    bool ok_ = (expr);                         \
    refreshData(category, dataId);             \
    return ok_;                                \
  } while (0)

bool Ugc::refreshDynamicDataRid(std::int64_t uid, std::int64_t rid) {
  // Records are matched by "rid" and "fuid" in all four lists that can show them.
  UGC_ANNOUNCING(kFeed, uid, plainPatch(kFeed, uid, rid, "rid", "fuid"));
}
bool Ugc::refreshProfileDynamicDataRid(std::int64_t uid, std::int64_t rid) {
  UGC_ANNOUNCING(kProfileFeed, uid, plainPatch(kProfileFeed, uid, rid, "rid", "fuid"));
}
bool Ugc::refreshSearchTopicDataRid(std::int64_t uid, std::int64_t rid) {
  UGC_ANNOUNCING(kTopicFeed, uid, plainPatch(kTopicFeed, uid, rid, "rid", "fuid"));
}
bool Ugc::refreshRecordListRid(std::int64_t uid, std::int64_t rid) {
  UGC_ANNOUNCING(kRecordList, uid, plainPatch(kRecordList, uid, rid, "rid", "fuid"));
}
bool Ugc::refreshDynamicDataDid(std::int64_t uid, std::int64_t did) {
  UGC_ANNOUNCING(kFeed, uid, plainPatch(kFeed, uid, did, "id", "fuid"));
}
bool Ugc::refreshProfileDynamicDataDid(std::int64_t uid, std::int64_t did) {
  UGC_ANNOUNCING(kProfileFeed, uid, plainPatch(kProfileFeed, uid, did, "id", "fuid"));
}
bool Ugc::refreshDirayListDid(std::int64_t uid, std::int64_t did) {
  // The diary list uses the fields "did" and "uid", whereas the two feeds know the same diary by
  // "id" and "fuid".
  UGC_ANNOUNCING(kDiaryList, uid, plainPatch(kDiaryList, uid, did, "did", "uid"));
}
bool Ugc::refreshDynamicDataUrpid(std::int64_t uid, std::int64_t urpid) {
  // The feeds nest repastes in groups, so a flat match on the item would not find one.
  UGC_ANNOUNCING(kFeed, uid, repastePatch(kFeed, uid, urpid));
}
bool Ugc::refreshProfileDynamicDataUrpid(std::int64_t uid, std::int64_t urpid) {
  UGC_ANNOUNCING(kProfileFeed, uid, repastePatch(kProfileFeed, uid, urpid));
}
bool Ugc::refreshRepasteListUrpid(std::int64_t uid, std::int64_t urpid) {
  // This list holds repastes singly, so no group handling is needed, and with a null owner field
  // the id alone decides.
  UGC_ANNOUNCING(kRepasteList, uid, plainPatch(kRepasteList, uid, urpid, "id", nullptr));
}
bool Ugc::refreshDynamicDataPid(std::int64_t uid, std::int64_t pid) {
  UGC_ANNOUNCING(kFeed, uid, photoPatch(kFeed, uid, pid));
}
bool Ugc::refreshProfileDynamicDataPid(std::int64_t uid, std::int64_t pid) {
  UGC_ANNOUNCING(kProfileFeed, uid, photoPatch(kProfileFeed, uid, pid));
}
bool Ugc::refreshDynamicDataWid(std::int64_t uid, std::int64_t wid) {
  UGC_ANNOUNCING(kFeed, uid, plainPatch(kFeed, uid, wid, "id", "fuid"));
}
bool Ugc::refreshProfileDynamicDataWid(std::int64_t uid, std::int64_t wid) {
  UGC_ANNOUNCING(kProfileFeed, uid, plainPatch(kProfileFeed, uid, wid, "id", "fuid"));
}

bool Ugc::refreshAlbumListPidAlbumId(std::int64_t /*uid*/, std::int64_t pid, std::int64_t albumId) {
  // Album photos are stored under the album's id, not the user's, which is why the uid is unused
  // and the announcement below carries the album id too.
  StoredList stored = storedList(kAlbumList, albumId);
  bool ok = !stored.broken;
  if (stored.list)
    for (std::size_t i = 0; i < stored.list->count(); ++i) {
      // If no item matches, the result stays true and "total" keeps its value.
      if (idOf(stored.list->at(i), "pid") != pid) continue;
      // The total drops together with the photo, from 12 to 11 for example, and stops at 0.
      if (stored.root->isMutable())
        stored.root->set(
            "total",
            std::max(0, ZEJson::jsonWithObject(base::Value(stored.root)).getCountForKey("total") - 1));
      // A root that cannot be changed leaves the photo in place too, so the list does not shrink
      // while "total" stays as it was.
      ok = stored.root->isMutable() && stored.list->removeAt(i);
      break;
    }
  refreshData(kAlbumList, albumId);
  return ok;
}

#undef UGC_ANNOUNCING

void Ugc::patch(const char* category, bool ok) {
  // The patch has already run by now, as the argument of this call; what arrives is its outcome. A
  // failure is noted and logged but not passed on, so the caller continues with the next list.
  if (ok) return;
  lastFailedPatches_.push_back(category);
  base::Log::warning(std::string("deletion: the stored list of ") + category + " could not be patched");
}

void Ugc::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  hideLoading();
  const std::string& category = task->dataCategory().text();
  const ZETask& t = *task;
  std::int64_t uid = arg(t, "uid");
  // Taken before the patches, whose announcements may run observer code: the delegate that was set
  // when the answer came in stays alive and gets the result.
  auto d = delegate();
  // Cleared on success only, so a failed request leaves the names from the deletion before it.
  lastFailedPatches_.clear();
  if (category == kRecordDelete) {
    std::int64_t rid = arg(t, "rid");
    patch(kFeed, refreshDynamicDataRid(uid, rid));
    patch(kProfileFeed, refreshProfileDynamicDataRid(uid, rid));
    patch(kTopicFeed, refreshSearchTopicDataRid(uid, rid));
    patch(kRecordList, refreshRecordListRid(uid, rid));
    refreshMessageCenter(uid);
    if (d) d->deleteRecordFinished(rid, uid, true);
  } else if (category == kDiaryDelete) {
    std::int64_t did = arg(t, "did");
    patch(kFeed, refreshDynamicDataDid(uid, did));
    patch(kProfileFeed, refreshProfileDynamicDataDid(uid, did));
    patch(kDiaryList, refreshDirayListDid(uid, did));
    refreshMessageCenter(uid);
    // The diary's detail is stored under the diary's own id and is dropped whole, as there is no
    // list in it to patch.
    if (auto detail = ZEDataManager::sharedInstance().getZEDataForCategory(kDiaryDetail))
      detail->clearCacheForID(did);
    if (d) d->deleteDiaryFinished(did, uid, true);
  } else if (category == kRepasteDelete) {
    std::int64_t urpid = arg(t, "urpid");
    patch(kFeed, refreshDynamicDataUrpid(uid, urpid));
    patch(kProfileFeed, refreshProfileDynamicDataUrpid(uid, urpid));
    patch(kRepasteList, refreshRepasteListUrpid(uid, urpid));
    refreshMessageCenter(uid);
    if (d) d->deleteRepasteFinished(urpid, uid, true);
  } else if (category == kPhotoDelete) {
    std::int64_t pid = arg(t, "pid"), albumId = arg(t, "albumId");
    patch(kFeed, refreshDynamicDataPid(uid, pid));
    patch(kProfileFeed, refreshProfileDynamicDataPid(uid, pid));
    // The only patch here that needs the album id, which was put into the task's arguments for it.
    patch(kAlbumList, refreshAlbumListPidAlbumId(uid, pid, albumId));
    refreshMessageCenter(uid);
    if (d) d->deletePhotoFinished(pid, albumId, uid, true);
  } else if (category == kCheckinDelete) {
    std::int64_t wid = arg(t, "wid");
    // Check-ins have no list of their own among these patches, so the two feeds are enough.
    patch(kFeed, refreshDynamicDataWid(uid, wid));
    patch(kProfileFeed, refreshProfileDynamicDataWid(uid, wid));
    refreshMessageCenter(uid);
    if (d) d->deleteCheckinFinished(wid, uid, true);
  }
}

void Ugc::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  hideLoading();
  const std::string& category = task->dataCategory().text();
  const ZETask& t = *task;
  std::int64_t uid = arg(t, "uid");
  auto d = delegate();
  // The overlay is already down at this point, so without a delegate nothing is left to do. With
  // one, it gets the same ids as on success but with false, and no stored list has been touched.
  if (!d) return;
  if (category == kRecordDelete)
    d->deleteRecordFinished(arg(t, "rid"), uid, false);
  else if (category == kDiaryDelete)
    d->deleteDiaryFinished(arg(t, "did"), uid, false);
  else if (category == kRepasteDelete)
    d->deleteRepasteFinished(arg(t, "urpid"), uid, false);
  else if (category == kPhotoDelete)
    d->deletePhotoFinished(arg(t, "pid"), arg(t, "albumId"), uid, false);
  else if (category == kCheckinDelete)
    d->deleteCheckinFinished(arg(t, "wid"), uid, false);
}
