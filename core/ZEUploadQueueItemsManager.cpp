#include "core/ZEUploadQueueItemsManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "core/FileFunctions.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManagerNotify.h"
#include "platform/base/Clock.h"
#include "platform/base/Crypto.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/StringNumber.h"
#include "platform/ui/StatusBarOverlay.h"

namespace {

constexpr const char* kUploadTimeKey = ZAUploadDataBase::kUploadTimeKey;
constexpr const char* kUploadIdKey = ZAUploadDataBase::kUploadIdKey;
// The user who queued the item, beside the task's own entries in its file.
constexpr const char* kOwnerKey = "ownerUID";
// The engine variable's cache id is never set, so its text form names the folder.
constexpr const char* kSaveCacheIdText = "(null)";
constexpr const char* kClassName = "ZEUploadQueueItemsManager";
constexpr const char* kUploadingMessage = "上传中...";
constexpr const char* kSucceededMessage = "上传成功";
constexpr double kNotifyDelay = 0.5;
constexpr double kRemoveDelay = 1.0;
constexpr double kFinishDuration = 3.0;
constexpr const char* kRemoveCall = "remove";
constexpr const char* kUserLoginEvent = "notify_user_login";

base::SharedSlot<ZEUploadQueueItemsManager>& instanceSlot() {
  static base::Singleton<base::SharedSlot<ZEUploadQueueItemsManager>> slot;
  return *slot;
}

std::string formatTime(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", seconds);
  return buf;
}

// The integer reading of a status text ("3" -> 3; anything unreadable -> -1).
int statusFromText(const base::Value& v) {
  auto n = v.isString() ? base::parseInt64(v.stringValue()) : std::nullopt;
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return -1;
  return static_cast<int>(*n);
}

base::Error queueError(int code, std::string message) {
  base::Error e;
  e.domain = ZEUploadQueueItemsManager::kErrorDomain;
  e.code = code;
  e.message = std::move(message);
  return e;
}

bool isTempFileName(const std::string& name) {
  return name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos;
}

}  // namespace

// ---- Creation ----

ZEUploadQueueItemsManager::ZEUploadQueueItemsManager(Key)
    : delegate_(std::make_shared<ZEUploadQueueItemsManagerNotify>()) {}

// Touches neither the main loop nor the bus: the last holder may be a call that the
// main loop drops while the process ends. Delayed calls never hold the manager.
ZEUploadQueueItemsManager::~ZEUploadQueueItemsManager() = default;

void ZEUploadQueueItemsManager::installHandlers() {
  ZETask::setUploadQueueHandler([](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion done) {
    return sharedInstance()->addTask(task, std::move(done));
  });
  // Only a queue that exists can have a request in flight.
  ZEEngine::setUploadQueueObserverProvider([]() -> ZEDataObserverRef { return existingInstance(); });
}

std::shared_ptr<ZEUploadQueueItemsManager> ZEUploadQueueItemsManager::sharedInstance() {
  bool made = false;
  auto queue = instanceSlot().get([] { return std::make_shared<ZEUploadQueueItemsManager>(Key{}); }, &made);
  if (made) queue->init();
  return queue;
}

std::shared_ptr<ZEUploadQueueItemsManager> ZEUploadQueueItemsManager::existingInstance() {
  return instanceSlot().existing();
}

void ZEUploadQueueItemsManager::purgeSharedInstance() {
  std::shared_ptr<ZEUploadQueueItemsManager> old = instanceSlot().take();
  if (!old) return;
  ZAUtils_EventBus::removeEventListenerWithTarget(old.get());
  ZEEngine::sharedInstance().removeDataObserver(old);
  base::RunLoop::main().cancelCalls(old.get());
}

void ZEUploadQueueItemsManager::init() {
  std::weak_ptr<ZEUploadQueueItemsManager> weak = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  base::RunLoop::main().post([weak] {
    if (auto self = weak.lock(); self && !self->loaded_) self->loadUploadItems();
  });
  // Posts kept for a user who was not signed in go out once that user is back.
  ZAUtils_EventBus::addEventListener(kUserLoginEvent, this, [weak](const base::Notification&) {
    if (auto self = weak.lock(); self && self->loaded_) self->takeOverHeldItems();
  });
}

void ZEUploadQueueItemsManager::takeOverHeldItems() {
  const std::string uid = ZEBaseData::currentUserId();
  // Items of whoever was signed in before (no sign-out in between) wait in turn.
  std::vector<ZEUploadQueueItemRef> others;
  for (const auto& item : uploadItems_)
    if (item->ownerUid() != uid && item != uploadingItem_) others.push_back(item);
  for (const auto& item : others) {
    uploadItems_.erase(std::find(uploadItems_.begin(), uploadItems_.end(), item));
    onRemoveUploadItem(item);
    std::int32_t status = item->status() == ZEUploadQueueItem::kFailed ? ZEUploadQueueItem::kFailed
                                                                       : ZEUploadQueueItem::kWaiting;
    held_.push_back({item->uploadQueueItemID(), status, item->ownerUid()});
  }
  std::vector<HeldItem> keep;
  bool changed = !others.empty();
  for (const auto& h : held_) {
    std::shared_ptr<ZETask> task = isLoadedFor(h.ownerUid, uid) ? generateTask(h.id) : nullptr;
    if (!task) {
      keep.push_back(h);
      continue;
    }
    addUploadItem(h.id, task, h.status, h.ownerUid.empty() ? uid : h.ownerUid);
    changed = true;
  }
  held_ = std::move(keep);
  if (!changed) return;
  (void)saveUploadItems();  // a failure is logged; the next save writes the whole index
  uploadNext();
}

// ---- Paths ----

std::string ZEUploadQueueItemsManager::getCacheDir() {
  return documents_dir_path() + "/" + kSaveCacheIdText + "/" + kClassName + "/";
}
std::string ZEUploadQueueItemsManager::uploadItemsDir() { return getCacheDir() + "uploadItems/"; }
std::string ZEUploadQueueItemsManager::itemFilePath(const std::string& uploadID) {
  return uploadItemsDir() + uploadID + ".dat";
}
std::string ZEUploadQueueItemsManager::indexFilePath() { return uploadItemsDir() + "uploaditems"; }
std::string ZEUploadQueueItemsManager::oldStatusFilePath() {
  return uploadItemsDir() + "uploadQueueItemsStatusInfo.dat";
}

std::string ZEUploadQueueItemsManager::formatUploadId(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld", n);
  return buf;
}

bool ZEUploadQueueItemsManager::isValidUploadId(const std::string& uploadID) {
  if (uploadID.empty() || uploadID.size() > 18) return false;
  return std::all_of(uploadID.begin(), uploadID.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Item files ----

std::optional<long long> ZEUploadQueueItemsManager::generateUploadId() {
  std::lock_guard lock(mutex_);
  if (!file_mkdirs(uploadItemsDir())) return std::nullopt;
  for (long long n = 1; n < 1000000000LL; ++n) {
    std::string id = formatUploadId(n);
    if (reserved_.count(id)) continue;
    std::string path = itemFilePath(id);
    if (file_exists(path)) continue;
    // The empty file keeps the number from any other add until the item is written.
    file_handle h = file_open(path, kFileModeReadWriteNew);
    if (!file_is_valid(h)) return std::nullopt;
    file_close(h);
    reserved_.insert(id);
    return n;
  }
  return std::nullopt;
}

void ZEUploadQueueItemsManager::releaseReservation(const std::string& uploadID) {
  std::lock_guard lock(mutex_);
  reserved_.erase(uploadID);
}

base::DictionaryRef ZEUploadQueueItemsManager::readItemFile(const std::string& uploadID) const {
  if (!isValidUploadId(uploadID)) return nullptr;
  // Never through a link: an item file is the queue's own regular file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(itemFilePath(uploadID), ec)))
    return nullptr;
  return base::PropertyList::readDictionary(itemFilePath(uploadID));
}

std::string ZEUploadQueueItemsManager::damagedDir() { return getCacheDir() + "damaged/"; }

void ZEUploadQueueItemsManager::setAsideItem(const std::string& uploadID, const std::string& why) const {
  // Kept, not deleted: the text of a post can still be recovered from it.
  auto aside = base::FileUtil::setAside(itemFilePath(uploadID), damagedDir());
  base::Log::warning("upload queue: item " + uploadID + " " + why +
                     (aside ? "; moved to " + aside->string() : "; it could not be moved aside"));
}

bool ZEUploadQueueItemsManager::isEmptyFile(const std::string& uploadID) {
  std::error_code ec;
  auto path = itemFilePath(uploadID);
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
         std::filesystem::file_size(path, ec) == 0 && !ec;
}

bool ZEUploadQueueItemsManager::fileExists(const std::string& uploadID) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(itemFilePath(uploadID), ec));
}

bool ZEUploadQueueItemsManager::isLoadedFor(const std::string& ownerUid, const std::string& uid) {
  // Items from before owners were recorded are the signed-in user's; with nobody
  // signed in, nothing is anyone's yet.
  return !uid.empty() && (ownerUid.empty() || ownerUid == uid);
}

std::shared_ptr<ZETask> ZEUploadQueueItemsManager::generateTask(const std::string& uploadID) const {
  std::lock_guard lock(mutex_);
  auto stored = readItemFile(uploadID);
  if (!stored) return nullptr;
  auto task = ZETask::task();
  if (!task->unserialize(base::Value(stored))) return nullptr;
  return task;
}

// ---- Adding ----

bool ZEUploadQueueItemsManager::addTask(const std::shared_ptr<ZETask>& task, AddCompletion done) {
  if (!task) return false;
  // A post the server refuses whatever happens (an empty one) would stay failed for good.
  auto category =
      ZEDataManager::sharedInstance().getZEDataForCategory<ZAUploadDataBase>(task->dataCategory());
  if (auto why = category ? category->refusalForTask(*task) : std::nullopt) {
    base::RunLoop::main().post([done = std::move(done), why = *why] {
      if (done) done(queueError(kErrorRefused, why), std::string());
    });
    return true;
  }
  task->argDict()->set(kUploadTimeKey, formatTime(base::Clock::wallSeconds()));
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  std::string owner = ZEBaseData::currentUserId();
  std::uint64_t generation = generation_;
  base::DispatchQueue::global().async([self, task, owner, generation, done = std::move(done)]() mutable {
    self->storeTask(task, owner, generation, std::move(done));
  });
  return true;
}

void ZEUploadQueueItemsManager::storeTask(const std::shared_ptr<ZETask>& task, const std::string& ownerUid,
                                          std::uint64_t generation, AddCompletion done) {
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  auto fail = [&](int code, const std::string& message, const std::string& id) {
    // Nothing of the item stays behind.
    if (!id.empty()) {
      file_remove(itemFilePath(id));
      releaseReservation(id);
    }
    base::Log::warning(std::string("upload queue: task not stored: ") + message);
    auto error = queueError(code, message);
    base::RunLoop::main().post([self, task, ownerUid, generation, done, error] {
      // Whatever the category kept beside the task goes too.
      if (self->belongsToCurrentUser(ownerUid)) self->discardFiles(task);
      // A reset in between took the folder away: the task was discarded, not refused.
      if (generation != self->generation_) {
        if (done)
          done(queueError(kErrorDiscarded, "the queue was reset while the task was stored"), std::string());
        return;
      }
      if (done) done(error, std::string());
    });
  };
  auto n = generateUploadId();
  if (!n) return fail(kErrorNotWritten, "no item file could be created", "");
  std::string id = formatUploadId(*n);
  task->argDict()->set(kUploadIdKey, id);
  // Stored with the item before it can be sent, so every sending of it carries the same key.
  if (!task->argDict()->get(ZETask::kIdempotencyKey).isString())
    task->argDict()->set(ZETask::kIdempotencyKey, base::hexEncode(base::randomBytes(16)));
  auto stored = task->serialize();
  if (!stored) return fail(kErrorNotSerializable, "the task cannot be serialised", id);
  stored->set(kOwnerKey, ownerUid);
  if (!base::PropertyList::writeFile(itemFilePath(id), base::Value(stored)))
    return fail(kErrorNotWritten, "the item file cannot be written", id);
  base::RunLoop::main().post([self, task, id, ownerUid, generation, done] {
    self->releaseReservation(id);
    // A reset (sign-out) came in between: the item goes with the queue.
    if (generation != self->generation_) {
      if (self->belongsToCurrentUser(ownerUid)) self->discardFiles(task);
      file_remove(itemFilePath(id));
      if (done)
        done(queueError(kErrorDiscarded, "the queue was reset while the task was stored"), std::string());
      return;
    }
    // Another user signed in meanwhile: the post waits for its owner.
    if (!self->belongsToCurrentUser(ownerUid)) {
      self->held_.push_back({id, ZEUploadQueueItem::kWaiting, ownerUid});
      if (!self->saveUploadItems()) {
        // Not in the index, the post would be lost at the next start: refused now.
        self->held_.pop_back();
        file_remove(itemFilePath(id));
        if (done) done(queueError(kErrorNotWritten, "the queue index cannot be written"), std::string());
        return;
      }
      if (done) done(std::nullopt, id);
      return;
    }
    auto item = self->addUploadItem(id, task, ZEUploadQueueItem::kWaiting, ownerUid);
    if (!self->saveUploadItems()) {
      self->uploadItems_.erase(std::find(self->uploadItems_.begin(), self->uploadItems_.end(), item));
      self->onRemoveUploadItem(item);
      self->discardFiles(task);
      file_remove(itemFilePath(id));
      if (done) done(queueError(kErrorNotWritten, "the queue index cannot be written"), std::string());
      return;
    }
    if (done) done(std::nullopt, id);
    if (!self->isUploading_) self->upload(item, task);
  });
}

ZEUploadQueueItemRef ZEUploadQueueItemsManager::addUploadItem(const std::string& uploadID,
                                                              const std::shared_ptr<ZETask>& task,
                                                              std::int32_t status,
                                                              const std::string& ownerUid) {
  auto item = std::make_shared<ZEUploadQueueItem>(uploadID, getDetailInfo(task), status);
  item->setOwnerUid(ownerUid);
  uploadItems_.push_back(item);
  onAddUploadItem(item);
  return item;
}

bool ZEUploadQueueItemsManager::belongsToCurrentUser(const std::string& ownerUid) const {
  return ownerUid == ZEBaseData::currentUserId();
}

// ---- Index upkeep ----

int ZEUploadQueueItemsManager::indexOfPair(const std::string& uploadID) const {
  for (std::size_t i = 0; i + 1 < uploadItemsStatus_.size(); i += 2)
    if (uploadItemsStatus_[i] == uploadID) return static_cast<int>(i);
  return -1;
}

void ZEUploadQueueItemsManager::onAddUploadItem(const ZEUploadQueueItemRef& item) {
  uploadItemsStatus_.push_back(item->uploadQueueItemID());
  uploadItemsStatus_.push_back(std::to_string(item->status()));
  notifyDelegate(item);
}

void ZEUploadQueueItemsManager::onUploadItemChanged(const ZEUploadQueueItemRef& item) {
  int i = indexOfPair(item->uploadQueueItemID());
  if (i >= 0) uploadItemsStatus_[i + 1] = std::to_string(item->status());
  ZAUtils_EventBus::dispatchEvent(kNewStateChangeEvent, base::Value(base::ObjectRef(item)));
  notifyDelegate(item);
}

void ZEUploadQueueItemsManager::onRemoveUploadItem(const ZEUploadQueueItemRef& item) {
  int i = indexOfPair(item->uploadQueueItemID());
  if (i >= 0) uploadItemsStatus_.erase(uploadItemsStatus_.begin() + i, uploadItemsStatus_.begin() + i + 2);
  if (uploadItems_.empty()) overlayHide();
  notifyDelegate(item);
}

void ZEUploadQueueItemsManager::notifyDelegate(const ZEUploadQueueItemRef& item) {
  auto delegate = delegate_;
  if (!delegate) return;
  base::RunLoop::main().callLater(this, kNotifyDelay, [delegate, item] { delegate->statusChanged(item); });
}

bool ZEUploadQueueItemsManager::saveUploadItems() {
  auto list = base::Array::make();
  list->reserve(uploadItemsStatus_.size() + 2 * held_.size());
  for (const auto& text : uploadItemsStatus_) list->push(text);
  // Other users' items keep their place on disk until their owners sign in again.
  for (const auto& h : held_) {
    list->push(h.id);
    list->push(std::to_string(h.status));
  }
  if (!file_mkdirs(uploadItemsDir()) || !base::PropertyList::writeFile(indexFilePath(), base::Value(list))) {
    base::Log::warning("upload queue: the index cannot be written");
    return false;
  }
  return true;
}

void ZEUploadQueueItemsManager::changeItemStatus(const ZEUploadQueueItemRef& item, std::int32_t status) {
  if (!item || item->status() == status) return;
  item->setStatus(status);
  // On disk before anyone hears of it: a listener never acts on a state that a
  // crash could take back.
  if (int i = indexOfPair(item->uploadQueueItemID()); i >= 0)
    uploadItemsStatus_[i + 1] = std::to_string(status);
  (void)saveUploadItems();  // a failure is logged; the next save writes the whole index
  onUploadItemChanged(item);
}

// ---- Uploading ----

void ZEUploadQueueItemsManager::upload(const ZEUploadQueueItemRef& item,
                                       const std::shared_ptr<ZETask>& task) {
  if (!item || !task) return;
  // Only a waiting item that is still queued starts: a read that comes back late
  // never sends an item twice.
  if (item->status() != ZEUploadQueueItem::kWaiting ||
      std::find(uploadItems_.begin(), uploadItems_.end(), item) == uploadItems_.end())
    return;
  overlayShowUploading(item);
  if (isUploading_) return;
  if (!belongsToCurrentUser(item->ownerUid())) return;
  isUploading_ = true;
  uploadingTask_ = task;
  uploadingItem_ = item;
  // The queue is a sender of its request, so that a reset can cancel it and a
  // screen that cancels its own requests leaves it running.
  task->senders()->add(senderToken_);
  changeItemStatus(item, ZEUploadQueueItem::kUploading);
  if (!ZEEngine::sharedInstance().addTask(task)) {
    // Refused (no such category, or no request description): no answer will come.
    base::Log::warning("upload queue: the engine refused item " + item->uploadQueueItemID());
    uploadFailed(task, true);
  }
}

void ZEUploadQueueItemsManager::uploadNext() {
  if (isUploading_) return;
  auto it = std::find_if(uploadItems_.begin(), uploadItems_.end(), [this](const ZEUploadQueueItemRef& item) {
    return item->status() == ZEUploadQueueItem::kWaiting && belongsToCurrentUser(item->ownerUid());
  });
  if (it == uploadItems_.end()) return;
  auto item = *it;
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  base::DispatchQueue::global().async([self, item] {
    auto task = self->generateTask(item->uploadQueueItemID());
    base::RunLoop::main().post([self, item, task] {
      if (task) {
        self->upload(item, task);
        return;
      }
      if (std::find(self->uploadItems_.begin(), self->uploadItems_.end(), item) != self->uploadItems_.end()) {
        if (fileExists(item->uploadQueueItemID()))
          self->setAsideItem(item->uploadQueueItemID(), "cannot be read");
        self->removeItem(item);
      }
      self->uploadNext();
    });
  });
}

ZEUploadQueueItemRef ZEUploadQueueItemsManager::endUpload(const std::shared_ptr<ZETask>& task) {
  auto item = uploadingItem_;
  isUploading_ = false;
  uploadingTask_.reset();
  uploadingItem_.reset();
  task->setDownloadProgressDelegate(nullptr);
  task->setUploadProgressDelegate(nullptr);
  task->senders()->remove(senderToken_.get());
  if (item && std::find(uploadItems_.begin(), uploadItems_.end(), item) == uploadItems_.end()) return nullptr;
  return item;
}

void ZEUploadQueueItemsManager::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  base::RunLoop::main().post([self, task] { self->uploadSuccess(task); });
}

void ZEUploadQueueItemsManager::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error& error) {
  if (!task || task != uploadingTask_) return;  // not the queue's own request
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(task->dataCategory());
  bool keep = !category || category->shouldAddToFailedUploadQueueForTask(*task, error);
  if (!keep) {
    uploadFailed(task, false);
    return;
  }
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  base::RunLoop::main().post([self, task] { self->uploadFailed(task, true); });
}

void ZEUploadQueueItemsManager::uploadSuccess(const std::shared_ptr<ZETask>& task) {
  // Tasks of upload categories sent outside the queue are none of its business.
  if (!task || task != uploadingTask_) return;
  if (auto item = endUpload(task)) {
    changeItemStatus(item, ZEUploadQueueItem::kSucceeded);
    // Only now that the answer is stored and the item recorded as sent: until then a
    // crash sends the item again, with its picture or voice clip.
    discardFiles(task);
    overlayShowFinished(item);
    scheduleRemoval(item);
  }
  uploadNext();
}

void ZEUploadQueueItemsManager::uploadFailed(const std::shared_ptr<ZETask>& task, bool keepForRetry) {
  if (!task || task != uploadingTask_) return;
  if (keepForRetry) overlayHide();
  if (auto item = endUpload(task)) {
    if (keepForRetry)
      changeItemStatus(item, ZEUploadQueueItem::kFailed);
    else
      scheduleRemoval(item);
  }
  uploadNext();
}

// ---- Retries ----

void ZEUploadQueueItemsManager::retry(const std::string& uploadID) {
  auto item = getUploadItemById(uploadID);
  if (!item) return;
  changeItemStatus(item, ZEUploadQueueItem::kWaiting);
  auto self = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  base::DispatchQueue::global().async([self, item] {
    auto task = self->generateTask(item->uploadQueueItemID());
    base::RunLoop::main().post([self, item, task] { self->upload(item, task); });
  });
}

void ZEUploadQueueItemsManager::retryAll() {
  // All wait again; they then start one after the other in queue order.
  std::vector<ZEUploadQueueItemRef> failed;
  for (const auto& item : uploadItems_)
    if (item->status() == ZEUploadQueueItem::kFailed) failed.push_back(item);
  for (const auto& item : failed) {
    changeItemStatus(item, ZEUploadQueueItem::kWaiting);
    overlayShowUploading(item);
  }
  uploadNext();
}

// ---- Removal ----

void ZEUploadQueueItemsManager::discardFiles(const std::shared_ptr<ZETask>& task) const {
  if (!task) return;
  auto category =
      ZEDataManager::sharedInstance().getZEDataForCategory<ZAUploadDataBase>(task->dataCategory());
  if (category) category->discardUploadFiles(*task);
}

void ZEUploadQueueItemsManager::discardItem(const ZEUploadQueueItemRef& item) {
  // What a sent item's category kept beside the task went when it was recorded as sent.
  if (item->status() != ZEUploadQueueItem::kSucceeded) discardFiles(generateTask(item->uploadQueueItemID()));
  file_remove(itemFilePath(item->uploadQueueItemID()));
}

void ZEUploadQueueItemsManager::removeItem(const ZEUploadQueueItemRef& item) {
  // The file goes first: a crash in between leaves an index entry without a file,
  // which the next load skips.
  discardItem(item);
  auto it = std::find(uploadItems_.begin(), uploadItems_.end(), item);
  if (it == uploadItems_.end()) return;
  uploadItems_.erase(it);
  onRemoveUploadItem(item);
  (void)saveUploadItems();  // a failure is logged; the next save writes the whole index
}

void ZEUploadQueueItemsManager::scheduleRemoval(const ZEUploadQueueItemRef& item) {
  std::weak_ptr<ZEUploadQueueItemsManager> weak = base::sharedFrom<ZEUploadQueueItemsManager>(this);
  // Bound to the item, not its number: the number may belong to a new item by then.
  base::RunLoop::main().callLater(
      this, kRemoveDelay,
      [weak, item] {
        auto self = weak.lock();
        if (!self) return;
        if (std::find(self->uploadItems_.begin(), self->uploadItems_.end(), item) != self->uploadItems_.end())
          self->removeItem(item);
      },
      kRemoveCall);
}

void ZEUploadQueueItemsManager::removeUploadItem(const std::string& uploadID) {
  if (!isValidUploadId(uploadID)) return;
  if (auto item = getUploadItemById(uploadID)) {
    removeItem(item);
    return;
  }
  std::lock_guard lock(mutex_);
  // A number that an add in progress holds is not touched.
  if (!reserved_.count(uploadID)) file_remove(itemFilePath(uploadID));
}

void ZEUploadQueueItemsManager::removeUploadItemByDetailInfo(const ZEUploadQueueItemDetailInfo& info) {
  for (const auto& item : uploadItems_) {
    if (item->uploadQueueItemDetailInfo() && item->uploadQueueItemDetailInfo()->isEqual(info)) {
      removeItem(item);
      return;
    }
  }
}

void ZEUploadQueueItemsManager::removeAll() {
  // Files first, then the index once.
  for (const auto& item : uploadItems_) discardItem(item);
  uploadItems_.clear();
  uploadItemsStatus_.clear();
  (void)saveUploadItems();  // a failure is logged; the next save writes the whole index
  overlayHide();
}

void ZEUploadQueueItemsManager::reset() {
  ++generation_;
  // The running request carries the queue as a sender: it ends without a callback.
  ZEEngine::sharedInstance().cancelAllTaskBySender(senderToken_.get());
  if (auto running = uploadingTask_) endUpload(running);
  base::RunLoop::main().cancelCalls(this, kRemoveCall);
  for (const auto& item : uploadItems_)
    if (item->status() != ZEUploadQueueItem::kSucceeded)
      discardFiles(generateTask(item->uploadQueueItemID()));
  if (held_.empty()) {
    std::lock_guard lock(mutex_);
    file_remove_dir(uploadItemsDir().substr(0, uploadItemsDir().size() - 1));
  } else {
    // Other users' posts stay; only the leaving user's go.
    std::lock_guard lock(mutex_);
    for (const auto& item : uploadItems_) file_remove(itemFilePath(item->uploadQueueItemID()));
  }
  uploadItems_.clear();
  uploadItemsStatus_.clear();
  if (!held_.empty()) (void)saveUploadItems();  // a failure is logged
  held_.clear();
  loadUploadItems();
}

// ---- Reading ----

std::vector<std::pair<std::string, std::int32_t>> ZEUploadQueueItemsManager::heldItems() const {
  std::vector<std::pair<std::string, std::int32_t>> out;
  for (const auto& h : held_) out.emplace_back(h.id, h.status);
  return out;
}

int ZEUploadQueueItemsManager::numberOfFailedItems(bool skipSilent) const {
  return static_cast<int>(
      std::count_if(uploadItems_.begin(), uploadItems_.end(), [skipSilent](const auto& item) {
        return item->status() == ZEUploadQueueItem::kFailed && !(skipSilent && item->isSilence());
      }));
}

ZEUploadQueueItemRef ZEUploadQueueItemsManager::getUploadItem(int index) const {
  if (index < 0 || index >= numberOfUploadItems()) return nullptr;
  return uploadItems_[static_cast<std::size_t>(index)];
}

ZEUploadQueueItemRef ZEUploadQueueItemsManager::getUploadItemById(const std::string& uploadID) const {
  for (const auto& item : uploadItems_)
    if (item->uploadQueueItemID() == uploadID) return item;
  return nullptr;
}

ZEUploadQueueItemDetailInfoRef ZEUploadQueueItemsManager::getUploadItemInfo(
    const ZEUploadQueueItemRef& item) {
  if (!item) return nullptr;
  return getDetailInfo(generateTask(item->uploadQueueItemID()));
}

int ZEUploadQueueItemsManager::displayStateForStatus(std::int32_t status) {
  static constexpr int kStates[] = {kStateFailed, kStateWaiting, kStateSucceeded, kStateUploading};
  return status >= 0 && status <= 3 ? kStates[status] : kStateFailed;
}

int ZEUploadQueueItemsManager::getUploadItemState(int index) const {
  auto item = getUploadItem(index);
  return item ? displayStateForStatus(item->status()) : kStateFailed;
}

ZEUploadQueueItemDetailInfoRef ZEUploadQueueItemsManager::getDetailInfo(
    const std::shared_ptr<ZETask>& task) const {
  if (!task) return nullptr;
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(task->dataCategory());
  return category ? category->getUploadQueueItemDetailInfoForTask(*task) : nullptr;
}

// ---- Loading ----

void ZEUploadQueueItemsManager::loadUploadItems() {
  loaded_ = true;
  held_.clear();
  std::unordered_set<std::string> seen;
  bool converted = convertOldUploadItems(seen);
  std::optional<std::vector<std::string>> stored;
  if (!converted) stored = loadIndex(seen);
  sweepStrayFiles(seen);
  // The index on disk must say exactly what is queued (it is left alone when it
  // already does); the old status file goes only once its items are in it.
  std::vector<std::string> pairs = uploadItemsStatus_;
  for (const auto& h : held_) pairs.insert(pairs.end(), {h.id, std::to_string(h.status)});
  bool same = stored && *stored == pairs;
  if (converted || (stored && !same) || (!stored && !pairs.empty())) {
    if (saveUploadItems() && converted) file_remove(oldStatusFilePath());
  }
  std::shared_ptr<ZETask> firstTask;
  ZEUploadQueueItemRef first;
  for (const auto& item : uploadItems_) {
    if (item->status() != ZEUploadQueueItem::kWaiting || !belongsToCurrentUser(item->ownerUid())) continue;
    first = item;
    break;
  }
  if (first) upload(first, generateTask(first->uploadQueueItemID()));
  overlayHideAtOnce();
}

bool ZEUploadQueueItemsManager::convertOldUploadItems(std::unordered_set<std::string>& seen) {
  auto old = base::PropertyList::readDictionary(oldStatusFilePath());
  if (!old) {
    // Unreadable: nothing to convert, and nothing worth keeping.
    if (file_exists(oldStatusFilePath())) file_remove(oldStatusFilePath());
    return false;
  }
  auto addAll = [this, &old, &seen](const char* key, std::int32_t status) {
    const auto& ids = old->get(key).arrayValue();
    if (!ids) return;
    for (const auto& id : *ids) {
      if (!id.isString() || seen.count(id.stringValue())) continue;
      auto stored = readItemFile(id.stringValue());
      if (!stored) continue;
      auto task = ZETask::task();
      if (!task->unserialize(base::Value(stored))) continue;
      seen.insert(id.stringValue());
      // Items of the old format name no owner: they are the signed-in user's.
      std::string uid = ZEBaseData::currentUserId();
      if (!isLoadedFor("", uid)) {
        held_.push_back({id.stringValue(), status, ""});
        continue;
      }
      auto item = std::make_shared<ZEUploadQueueItem>(id.stringValue(), getDetailInfo(task), status);
      item->setOwnerUid(uid);
      uploadItems_.push_back(item);
      onAddUploadItem(item);
    }
  };
  addAll("waitingUploadItems", ZEUploadQueueItem::kWaiting);
  addAll("failedUploadItems", ZEUploadQueueItem::kFailed);
  return true;
}

std::vector<ZEUploadQueueItemsManager::StoredItem> ZEUploadQueueItemsManager::readStoredItems(
    const std::vector<std::string>& ids) const {
  std::vector<StoredItem> out(ids.size());
  auto readRange = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      out[i].dict = readItemFile(ids[i]);
      if (!out[i].dict) continue;
      auto task = ZETask::task();
      if (task->unserialize(base::Value(out[i].dict))) out[i].task = std::move(task);
    }
  };
  // A long queue is read by a few threads at once: parsing dominates a launch.
  std::size_t threads =
      ids.size() < 256 ? 1 : std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  std::size_t chunk = (ids.size() + threads - 1) / std::max<std::size_t>(threads, 1);
  for (std::size_t t = 1; t < threads; ++t)
    workers.emplace_back(readRange, std::min(ids.size(), t * chunk), std::min(ids.size(), (t + 1) * chunk));
  readRange(0, std::min(ids.size(), chunk));
  for (auto& w : workers) w.join();
  return out;
}

std::optional<std::vector<std::string>> ZEUploadQueueItemsManager::loadIndex(
    std::unordered_set<std::string>& seen) {
  auto index = base::PropertyList::readArray(indexFilePath());
  if (!index) {
    // The items themselves are found again by the sweep of stray files.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(indexFilePath(), ec))) {
      auto aside = base::FileUtil::setAside(indexFilePath(), damagedDir());
      base::Log::warning(std::string("upload queue: the index is damaged") +
                         (aside ? "; moved to " + aside->string() : "; it could not be moved aside"));
    }
    return std::nullopt;
  }
  std::vector<std::string> raw;
  raw.reserve(index->count());
  for (const auto& v : *index) raw.push_back(v.isString() ? v.stringValue() : std::string("\n"));
  std::vector<std::string> ids;
  std::vector<std::int32_t> statuses;
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i + 1 < index->count(); i += 2) {
    const base::Value& idValue = index->at(i);
    if (!idValue.isString() || !isValidUploadId(idValue.stringValue())) continue;
    const std::string& id = idValue.stringValue();
    if (!seen.insert(id).second) continue;  // one pair per item
    int status = statusFromText(index->at(i + 1));
    if (status == ZEUploadQueueItem::kWaiting || status == ZEUploadQueueItem::kUploading ||
        status == ZEUploadQueueItem::kFailed) {
      ids.push_back(id);
      statuses.push_back(status == ZEUploadQueueItem::kFailed ? ZEUploadQueueItem::kFailed
                                                              : ZEUploadQueueItem::kWaiting);
    } else if (reserved_.count(id)) {
      continue;  // an add in progress
    } else if (status == ZEUploadQueueItem::kSucceeded) {
      // Sent: gone for good, and so are its file and what its category kept beside it.
      // (A crash may have come between recording it and deleting them.) Those files lie
      // in their owner's folder; another user's are not touched.
      auto stored = readItemFile(id);
      auto task = stored ? ZETask::task() : nullptr;
      base::Value owner = stored ? stored->get(kOwnerKey) : base::Value();
      if (task && task->unserialize(base::Value(stored)) &&
          isLoadedFor(owner.isString() ? owner.stringValue() : std::string(), ZEBaseData::currentUserId()))
        discardFiles(task);
      file_remove(itemFilePath(id));
    } else if (fileExists(id)) {
      setAsideItem(id, "has an unknown state in the index");
    }
  }
  std::string uid = ZEBaseData::currentUserId();
  auto stored = readStoredItems(ids);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string& id = ids[i];
    if (!stored[i].task) {
      // Missing: nothing to keep. Anything else was written whole once, so it is damaged.
      if (!reserved_.count(id) && fileExists(id)) setAsideItem(id, "cannot be read");
      continue;
    }
    base::Value owner = stored[i].dict->get(kOwnerKey);
    std::string ownerUid = owner.isString() ? owner.stringValue() : std::string();
    if (!isLoadedFor(ownerUid, uid)) {
      // Another user's post: kept, never shown or sent, until that user signs in again.
      held_.push_back({id, statuses[i], ownerUid});
      continue;
    }
    auto item = std::make_shared<ZEUploadQueueItem>(id, getDetailInfo(stored[i].task), statuses[i]);
    item->setOwnerUid(ownerUid.empty() ? uid : ownerUid);
    uploadItems_.push_back(item);
    onAddUploadItem(item);
  }
  return raw;
}

void ZEUploadQueueItemsManager::sweepStrayFiles(std::unordered_set<std::string>& seen) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(uploadItemsDir(), ec);
  if (ec) return;
  std::vector<std::string> strays;
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    if (isTempFileName(name)) {
      // A write that never finished, unless an add is writing it right now: a queue
      // made by its first add loads while that add stores its item.
      std::string id = name.substr(1, name.find(".dat.tmp-") - 1);
      std::lock_guard lock(mutex_);
      if (!reserved_.count(id)) fs::remove(entry.path(), ec);
      continue;
    }
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".dat") != 0) continue;
    std::string id = name.substr(0, name.size() - 4);
    if (!isValidUploadId(id) || seen.count(id)) continue;
    strays.push_back(id);
  }
  std::sort(strays.begin(), strays.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  std::lock_guard lock(mutex_);
  const std::string uid = ZEBaseData::currentUserId();
  for (const auto& id : strays) {
    if (reserved_.count(id)) continue;  // an add in progress
    if (isEmptyFile(id)) {
      file_remove(itemFilePath(id));  // a number reserved by an add that never finished
      continue;
    }
    auto stored = readItemFile(id);
    auto task = stored ? ZETask::task() : nullptr;
    if (task && !task->unserialize(base::Value(stored))) task.reset();
    if (!task) {
      setAsideItem(id, "cannot be read");
      continue;
    }
    // A complete item whose add ended before the index took it: it is queued again.
    seen.insert(id);
    base::Value owner = stored->get(kOwnerKey);
    std::string ownerUid = owner.isString() ? owner.stringValue() : std::string();
    if (!isLoadedFor(ownerUid, uid)) {
      held_.push_back({id, ZEUploadQueueItem::kWaiting, ownerUid});
      continue;
    }
    auto item = std::make_shared<ZEUploadQueueItem>(id, getDetailInfo(task), ZEUploadQueueItem::kWaiting);
    item->setOwnerUid(ownerUid.empty() ? uid : ownerUid);
    uploadItems_.push_back(item);
    onAddUploadItem(item);
  }
}

// ---- Status-bar overlay ----

void ZEUploadQueueItemsManager::overlayShowUploading(const ZEUploadQueueItemRef& item) {
  if (item->isSilence()) return;
  // Stays until another message replaces it.
  ui::StatusBarOverlay::shared().postMessage(kUploadingMessage, ui::StatusBarOverlay::kUntilReplaced, true);
}

void ZEUploadQueueItemsManager::overlayShowFinished(const ZEUploadQueueItemRef& item) {
  if (item->isSilence()) return;
  ui::StatusBarOverlay::shared().postFinishMessage(kSucceededMessage, kFinishDuration, true);
}

void ZEUploadQueueItemsManager::overlayHide() { ui::StatusBarOverlay::shared().hide(); }

// Asks the overlay's delegate first, which keeps it up while failed items wait.
void ZEUploadQueueItemsManager::overlayHideAtOnce() { ui::StatusBarOverlay::shared().hideImmediately(); }
