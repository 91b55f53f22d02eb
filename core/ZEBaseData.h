#pragma once

// Base of every data category: one instance per category name (see ZEDataManager),
// a store of parsed JSON per 64-bit data id with a status per id, the request
// description for each task, the answer test and merge, and an optional per-user
// disk cache.
//
// Patches: when the user's own change has gone through (a comment, a join, a
// deletion), categories that hold lists it touches patch them in place instead of
// asking the server again, and their observers redraw. A patch belongs to the
// category that holds the data and runs once per finished task, however many open
// screens hear of that success: either registered here for another category's
// successes (patchOnSuccessOf, run by the engine before that category's observers
// hear of it), or called with the finished task (patchOnce).
//
// Threads: the store (dataDict, dataStatusDict) is changed on the main thread only;
// the engine parses answers on its network thread and hands them over. Cache files
// are written on the engine's data thread from a copy taken on the main thread, and
// read there at creation, so no thread but the main one touches a live container.
// The constructor only sets fields: the task layer creates throw-away instances by
// name; the registry runs initializeCategory() on the one instance it keeps.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CategoryName.h"
#include "core/ZEDataRequest.h"
#include "core/ZEDataStatus.h"
#include "core/ZEJson.h"
#include "core/ZERequestComparing.h"
#include "core/ZETask.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/base/WeakCallback.h"

class ZEUploadQueueItemDetailInfo;

class ZEBaseData : public base::Object, public ZERequestComparing {
 public:
  // The signed-in user's id as text, empty when nobody is signed in. The
  // configuration installs it; without one nobody is signed in for the caches.
  using UserIdProvider = std::function<std::string()>;
  static bool setUserIdProvider(UserIdProvider provider);
  static std::string currentUserId();
  // The same as a number; 0 when nobody is signed in or the id is not a whole
  // decimal id ("12x" is none, as base::Id::parse reads it).
  static std::int64_t signedInUid();

  enum class ContainerKind { Array, Dictionary };

  // Paging arguments of list tasks: the items already held (0 for a refresh), the
  // page size, and the category's before time (0 for a refresh).
  static constexpr const char* kBaseData_Int32_Start = "kBaseData_Int32_Start";
  static constexpr const char* kBaseData_Int32_Num = "kBaseData_Int32_Num";
  static constexpr const char* kBaseData_Int64_Before = "kBaseData_Int64_Before";

  ZEBaseData() = default;

  // Run once by the registry on the instance it keeps: sets the category name and,
  // for auto-caching categories, starts the cache load.
  virtual void initializeCategory(const CategoryName& name);

  // ---- Identity and settings ----
  static std::string getIDFromLongLong(std::int64_t dataID);
  virtual std::string getCategory() const { return className(); }
  virtual bool isAutoCache() const { return false; }
  // documents folder / user id / category name / ; empty when nobody is signed in
  // or the parts do not pass the name checks.
  virtual std::string getCacheDir() const;
  virtual ContainerKind getDataObjectClassForID(std::int64_t /*dataID*/) const {
    return ContainerKind::Array;
  }
  virtual std::shared_ptr<ZEDataStatus> newDataStatusForID(std::int64_t /*dataID*/) const {
    return std::make_shared<ZEDataStatus>();
  }
  virtual std::int32_t getPageSize() const { return 20; }
  virtual bool canGetMoreForID(std::int64_t /*dataID*/) const { return false; }
  virtual std::optional<std::string> objectListKeyForID(std::int64_t /*dataID*/) const {
    return std::nullopt;
  }
  virtual bool isUploadQueueTask(const ZETask& /*task*/) const { return true; }
  // Which running requests of the category a new refresh (request type 0) cancels:
  // those of every data id, those of its own id only (a category whose ids are
  // separate lists), or none (one-shot actions, where each request counts).
  enum class Supersedes { AllIDs, SameID, Nothing };
  virtual Supersedes refreshSupersedes() const { return Supersedes::AllIDs; }
  virtual bool shouldAddToFailedUploadQueueForTask(const ZETask& /*task*/,
                                                   const base::Error& /*error*/) const {
    return true;
  }
  // What the outbox shows of a queued task of this category; nullptr by default
  // (the upload items build one).
  virtual std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& /*task*/) {
    return nullptr;
  }
  virtual void removeDataAtIndex(const base::Value& /*index*/, std::int64_t /*dataID*/) {}

  // ---- Requests and answers ----
  // A GET description with the task set; nullptr refuses the task.
  virtual std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task);
  // Merges an accepted answer into the store; false turns it into a failure.
  virtual bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task);
  // Parses the text; false when it is not JSON, else processRawDataZEJson.
  virtual bool processRawDataString(const std::string& text, const std::shared_ptr<ZETask>& task);
  // Normalises "ret" ("t" and "result" rules) and checks it before processJson.
  virtual bool processRawDataZEJson(const ZEJson& json, const std::shared_ptr<ZETask>& task);
  virtual bool processRawData(const std::string& bytes, const std::shared_ptr<ZETask>& task);
  // The engine's entry: the answer test and merge, then the status and cache
  // bookkeeping. Main thread.
  bool processHTTPRequest(const std::shared_ptr<ZEDataRequest>& request, const ZEJson& json);
  // The "ret" rules alone, changing the answer in place: "t" makes "ret" 1, a
  // "result" stands in for a missing "ret"; true when "ret" reads as 1.
  static bool normaliseAnswer(const ZEJson& json);

  // ZERequestComparing: same name object, kind and arguments.
  bool isRequest(const ZEDataRequest& request, const ZEDataRequest& other) const override;

  // ---- Merges (the destination changes in place) ----
  static bool refreshMergeDictionarySource(const base::Value& source, const base::Value& dest);
  static bool getMoreMergeDictionarySource(const base::Value& source, const base::Value& dest,
                                           std::string_view key);
  static bool getMoreMergeDictionarySourceByReverseOrder(const base::Value& source, const base::Value& dest,
                                                         std::string_view key);
  static bool refreshMergeArraySource(const base::Value& source, const base::Value& dest);
  static bool getMoreMergeArraySource(const base::Value& source, const base::Value& dest);

  // ---- Store (main thread) ----
  std::shared_ptr<ZEDataStatus> getDataStatusForID(std::int64_t dataID);
  ZEJson getZEJsonObjectForID(std::int64_t dataID);
  std::int32_t objectListCountForID(std::int64_t dataID);
  ZEJson objectListDataForID(std::int64_t dataID);
  static std::string keyBeforeTimeForID(std::int64_t dataID);
  void setBeforeTime(std::int64_t beforeTime, std::int64_t dataID);
  std::int64_t beforeTimeForID(std::int64_t dataID) const;

  const CategoryName& dataCategory() const { return dataCategory_; }
  const base::DictionaryRef& dataDict() const { return dataDict_; }
  bool isInitialized() const { return isInitialized_.load(); }

  // ---- Patches (main thread) ----
  // How the observers of this category hear of a patched id: a data-modify call, or
  // a success of a task of this category without sender (request type 0, the id).
  enum class Announce { DataModify, Success };
  void announceChange(std::int64_t dataID, Announce announce);
  // Changes held data because `task` succeeded: `apply` runs unless this category
  // already ran the patch `name` on `dataID` for that task (a second open screen
  // that hears the same success and asks again). When `apply` answers true the
  // change of dataID is announced. Answers whether `apply` ran.
  bool patchOnce(const std::shared_ptr<ZETask>& task, std::string_view name, std::int64_t dataID,
                 const std::function<bool()>& apply, Announce announce = Announce::DataModify);
  // Runs the patches registered for the task's category, each once per task; from
  // another thread the call waits for the main thread. The engine calls it before
  // the observers of that category hear of the success.
  void applySuccessPatches(const std::shared_ptr<ZETask>& task);

  // ---- Cache ----
  // Main thread: keeps a copy of the id's container, taken now, for writing into
  // the folder of the user signed in now. Copies are written behind: together a
  // few seconds later, or at once when the application goes to the background or
  // ends, when the user signs out (clearMemory) or when flushCacheWrites is
  // called; a list refreshed again and again is written once per round, not once
  // per answer. Only auto-caching categories call it on answers.
  void saveCacheForID(std::int64_t dataID);
  // Main thread: hands every kept copy to the data thread now; waiting for the
  // data thread afterwards waits for the files.
  static void flushCacheWrites();
  // Forgets the id's data and status, its unwritten copy and deletes its file.
  void clearCacheForID(std::int64_t dataID);
  // Reads every "<id>.dat" of the category's folder on the data thread, then fills
  // the store on the main thread (ids answered meanwhile keep their answer) and
  // tells the observers once per id.
  void loadAllCache();
  // Forgets everything and deletes the category's folder (the folder on the data thread).
  void clearAllCache();
  void clearAllCacheSynchronize();
  // Forgets everything in memory (another user may sign in next); files stay, and
  // unwritten copies are written first.
  void clearMemory();

  // The file name of an id's cache file, and the id of a file name ("007.dat" -> 7);
  // nothing for a name that is not a decimal id with extension exactly "dat".
  static std::string cacheFileName(std::int64_t dataID);
  static std::optional<std::int64_t> idFromCacheFileName(const std::string& name);
  // A user id or category name that may stand in a path.
  static bool isSafeUserId(const std::string& uid);
  static bool isSafeCategoryName(const std::string& name);

 protected:
  // From now on every success of a task of `category` runs `patch` (main thread,
  // once per task); it answers the ids it changed, each then announced. Called by
  // the instance the registry keeps (from initializeCategory).
  using SuccessPatch = std::function<std::vector<std::int64_t>(const std::shared_ptr<ZETask>& task)>;
  void patchOnSuccessOf(const std::string& category, SuccessPatch patch,
                        Announce announce = Announce::DataModify);
  // The same with a patch of the category itself, run on it while it lives.
  template <class Data>
  void patchOnSuccessOf(const std::string& category, std::vector<std::int64_t> (Data::*apply)(const ZETask&),
                        Announce announce = Announce::DataModify) {
    patchOnSuccessOf(category,
                     base::weakly(static_cast<Data*>(this),
                                  [apply](Data& self, const std::shared_ptr<ZETask>& task) {
                                    return (self.*apply)(*task);
                                  }),
                     announce);
  }

  base::Value newContainerForID(std::int64_t dataID) const;
  void notifyLoadedIds(const std::vector<std::int64_t>& ids);

 private:
  std::string cacheDirFor(const std::string& uid) const;
  void installLoaded(std::vector<std::pair<std::int64_t, base::Value>> loaded);

  struct RegisteredPatch {
    std::string category;
    SuccessPatch patch;
    Announce announce;
  };
  std::vector<RegisteredPatch> successPatches_;
  std::map<std::string, std::shared_ptr<ZEDataStatus>> dataStatusDict_;
  std::atomic<bool> isInitialized_{false};
  CategoryName dataCategory_;
  base::DictionaryRef dataDict_ = base::Dictionary::create();
};

using ZEBaseDataRef = std::shared_ptr<ZEBaseData>;
