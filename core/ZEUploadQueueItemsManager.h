#pragma once

// The persistent upload queue. Screens queue a task of an upload data category
// (ZETask::addToUploadQueue); the queue stores the serialised task in a file of its
// own, keeps an index of item states on disk, sends one item at a time through the
// engine, shows progress and results on the status-bar overlay, keeps failed items
// for a retry and picks everything up again at the next start.
//
// Files (one folder for every user of the device, below the documents folder):
//   <Documents>/(null)/ZEUploadQueueItemsManager/uploadItems/NNNN.dat  one per item
//   <Documents>/(null)/ZEUploadQueueItemsManager/uploadItems/uploaditems  the index
// An item file is the task's serialised dictionary (XML property list) plus the
// id of the user who queued it under "ownerUID"; the index is an array of texts,
// id then status, one pair per item in queue order. Both are written atomically,
// and the index is rewritten whenever an item joins, changes or leaves, so a
// process that ends at any moment finds every accepted item again.
//
// Nothing a user queued is lost to another: items of another user (or of anyone,
// while nobody is signed in) are kept, with their pairs after the queue's own, and
// join the queue when their owner signs in again. An item file that cannot be read
// (truncated, not a property list, a folder, a link, an unknown state in the
// index) is moved to the "damaged" folder beside uploadItems/ and logged, so that
// its text can still be recovered.
//
// Threads: the item list, the index and the uploading flag belong to the main
// thread. New tasks are serialised and written on the global dispatch queue, and
// item files are read there before a start or a retry; id allocation and file
// reads hold the manager's lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZETask.h"
#include "core/ZEUploadManagerDelegate.h"
#include "core/ZEUploadQueueItem.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/Error.h"
#include "platform/base/Object.h"

class ZEUploadQueueItemsManager : public base::Object, public ZEDataObserver {
  struct Key {};

 public:
  // Dispatched at once, with the item, whenever an item's status changes.
  static constexpr const char* kNewStateChangeEvent = "NOTIFY_UPLOADQUEUE_NEW_STATECHANGE";
  // Errors reported to the caller of addTask.
  static constexpr const char* kErrorDomain = "ZEUploadQueueErrorDomain";
  enum ErrorCode : int {
    kErrorNotSerializable = 1,
    kErrorNotWritten = 2,
    kErrorDiscarded = 3,
    kErrorRefused = 4
  };
  // Display states of the outbox (getUploadItemState).
  enum DisplayState : int { kStateFailed = 0, kStateUploading = 1, kStateSucceeded = 2, kStateWaiting = 3 };

  // The outcome of queueing a task, on the main thread: no error and the item's id
  // once the item and the index are on disk; else why nothing was kept.
  using AddCompletion = ZETask::UploadQueueCompletion;

  explicit ZEUploadQueueItemsManager(Key);
  ~ZEUploadQueueItemsManager() override;

  // Created on first use; the load of the stored queue is scheduled on the main
  // thread right after creation.
  static std::shared_ptr<ZEUploadQueueItemsManager> sharedInstance();
  // The instance if one was created, else nullptr.
  static std::shared_ptr<ZEUploadQueueItemsManager> existingInstance();
  // Drops the shared instance (tests; the process normally keeps it to the end).
  static void purgeSharedInstance();
  // Points ZETask::addToUploadQueue at addTask and lets the engine make the queue an
  // observer of upload categories. Start-up calls it; so do tests that replaced them.
  static void installHandlers();

  // ---- Queueing and retries (main thread) ----
  // Queues a new upload and returns at once; false (and no completion) only for no
  // task. Every other outcome reaches `done` on the main thread.
  [[nodiscard]] bool addTask(const std::shared_ptr<ZETask>& task, AddCompletion done = {});
  // The item goes back to waiting, whatever its status, and is offered for upload.
  void retry(const std::string& uploadID);
  // Every failed item goes back to waiting; the first one starts. The shell calls
  // this when the application returns to the foreground.
  void retryAll();

  // ---- Removal (main thread) ----
  void removeUploadItem(const std::string& uploadID);
  void removeUploadItemByDetailInfo(const ZEUploadQueueItemDetailInfo& info);
  // Deletes every item (the outbox's clear-all); sends no state-change events.
  void removeAll();
  // Empties the queue and its folder and cancels the running upload. Signing out
  // (ZAConfigs::handlUserLogout) calls it before the session is cleared.
  void reset();

  // ---- Reading (main thread) ----
  int numberOfUploadItems() const { return static_cast<int>(uploadItems_.size()); }
  // Items with status 0; with skipSilent, only those whose detail info is not silent.
  int numberOfFailedItems(bool skipSilent) const;
  ZEUploadQueueItemRef getUploadItem(int index) const;
  ZEUploadQueueItemRef getUploadItemById(const std::string& uploadID) const;
  // Reads the item's file and asks its category; nullptr for no item or no file.
  ZEUploadQueueItemDetailInfoRef getUploadItemInfo(const ZEUploadQueueItemRef& item);
  // The outbox's state of the item at the index (0 for no item).
  int getUploadItemState(int index) const;
  static int displayStateForStatus(std::int32_t status);
  // The task's category's detail info; nullptr for no task or no category.
  ZEUploadQueueItemDetailInfoRef getDetailInfo(const std::shared_ptr<ZETask>& task) const;

  bool isUploading() const { return isUploading_; }
  const std::vector<ZEUploadQueueItemRef>& uploadItems() const { return uploadItems_; }
  // The index as kept in memory: id, status, id, status ...
  const std::vector<std::string>& uploadItemsStatus() const { return uploadItemsStatus_; }

  std::shared_ptr<ZEUploadManagerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ZEUploadManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Files ----
  // <Documents>/(null)/ZEUploadQueueItemsManager/
  static std::string getCacheDir();
  static std::string uploadItemsDir();
  static std::string itemFilePath(const std::string& uploadID);
  static std::string indexFilePath();
  static std::string oldStatusFilePath();
  // Where damaged item files are moved, beside the queue's folder:
  // <Documents>/(null)/ZEUploadQueueItemsManager/damaged/
  static std::string damagedDir();
  // "0007" for 7; numbers above 9999 get more digits.
  static std::string formatUploadId(long long n);
  // An id read from a file: decimal digits only.
  static bool isValidUploadId(const std::string& uploadID);

  // Reads the stored queue (run once, scheduled by creation).
  void loadUploadItems();
  // Items that wait for another user (id, status) in index order; they are never
  // shown, counted or sent until that user signs in again.
  std::vector<std::pair<std::string, std::int32_t>> heldItems() const;

  // ---- ZEDataObserver (engine callbacks, main thread) ----
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  void init();
  // Background: reserves the next free number by creating its file empty.
  [[nodiscard]] std::optional<long long> generateUploadId();
  // Background or main: the task stored under the id, or nullptr.
  std::shared_ptr<ZETask> generateTask(const std::string& uploadID) const;
  // The stored dictionary of an item file, or nullptr.
  base::DictionaryRef readItemFile(const std::string& uploadID) const;
  void releaseReservation(const std::string& uploadID);

  // Background part of addTask.
  void storeTask(const std::shared_ptr<ZETask>& task, const std::string& ownerUid, std::uint64_t generation,
                 AddCompletion done);
  ZEUploadQueueItemRef addUploadItem(const std::string& uploadID, const std::shared_ptr<ZETask>& task,
                                     std::int32_t status, const std::string& ownerUid);
  void changeItemStatus(const ZEUploadQueueItemRef& item, std::int32_t status);
  void onAddUploadItem(const ZEUploadQueueItemRef& item);
  void onRemoveUploadItem(const ZEUploadQueueItemRef& item);
  void onUploadItemChanged(const ZEUploadQueueItemRef& item);
  void notifyDelegate(const ZEUploadQueueItemRef& item);
  [[nodiscard]] bool saveUploadItems();
  void removeItem(const ZEUploadQueueItemRef& item);
  // Deletes what the task's category keeps beside a task that will never be sent.
  void discardFiles(const std::shared_ptr<ZETask>& task) const;
  // Deletes the item's file and, unless it was sent, its category's files.
  void discardItem(const ZEUploadQueueItemRef& item);
  // Removes the item 1.0 s later, if it is still in the queue then.
  void scheduleRemoval(const ZEUploadQueueItemRef& item);

  void upload(const ZEUploadQueueItemRef& item, const std::shared_ptr<ZETask>& task);
  void uploadNext();
  void uploadSuccess(const std::shared_ptr<ZETask>& task);
  void uploadFailed(const std::shared_ptr<ZETask>& task, bool keepForRetry);
  // Forgets the running upload; answers the item it belonged to (nullptr if gone).
  ZEUploadQueueItemRef endUpload(const std::shared_ptr<ZETask>& task);
  bool belongsToCurrentUser(const std::string& ownerUid) const;
  // Whether an item of the owner ("" for items from before owners were recorded)
  // is loaded for the signed-in user uid ("" when nobody is signed in).
  static bool isLoadedFor(const std::string& ownerUid, const std::string& uid);
  // At a sign-in: the new user's held items join the queue, others' items wait.
  void takeOverHeldItems();
  // Moves a damaged item file to damagedDir() and says so in the log.
  void setAsideItem(const std::string& uploadID, const std::string& why) const;
  static bool fileExists(const std::string& uploadID);  // links and folders included
  static bool isEmptyFile(const std::string& uploadID);
  int indexOfPair(const std::string& uploadID) const;

  // Loading.
  struct StoredItem {
    base::DictionaryRef dict;
    std::shared_ptr<ZETask> task;
  };
  // The item files of the ids, read and rebuilt (nulls where a file is missing or unreadable).
  std::vector<StoredItem> readStoredItems(const std::vector<std::string>& ids) const;
  // Each adds the ids it loaded to `seen`. loadIndex answers the index as stored.
  [[nodiscard]] bool convertOldUploadItems(std::unordered_set<std::string>& seen);
  [[nodiscard]] std::optional<std::vector<std::string>> loadIndex(std::unordered_set<std::string>& seen);
  void sweepStrayFiles(std::unordered_set<std::string>& seen);

  // Status-bar overlay.
  void overlayShowUploading(const ZEUploadQueueItemRef& item);
  void overlayShowFinished(const ZEUploadQueueItemRef& item);
  void overlayHide();
  void overlayHideAtOnce();

  bool isUploading_ = false;
  // The queue's own running request: only its callbacks end an upload.
  std::shared_ptr<ZETask> uploadingTask_;
  ZEUploadQueueItemRef uploadingItem_;
  // The sender the queue's requests carry (not the queue itself, which the request
  // would then keep alive).
  base::ObjectRef senderToken_ = std::make_shared<base::Object>();
  std::vector<ZEUploadQueueItemRef> uploadItems_;
  std::vector<std::string> uploadItemsStatus_;
  // Other users' items, written to the index after the queue's own pairs.
  struct HeldItem {
    std::string id;
    std::int32_t status;
    std::string ownerUid;
  };
  std::vector<HeldItem> held_;
  std::shared_ptr<ZEUploadManagerDelegate> delegate_;
  // Grows at every reset: work begun before a reset is discarded when it comes back.
  std::uint64_t generation_ = 0;
  bool loaded_ = false;

  // Guards id allocation, item file reads and the ids reserved by adds in progress.
  mutable std::mutex mutex_;
  std::set<std::string> reserved_;
};
