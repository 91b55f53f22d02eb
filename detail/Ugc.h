#pragma once

// Deletion of the signed-in user's own content: a record, diary, repaste, photo or
// check-in. The service sends the delete request and, once the server has taken
// it, removes the item from every stored list that can show it (home feed, profile
// feed, topic feed, record list, diary list, repaste list, album photos), makes
// those lists redraw, asks the server for a fresh message list and tells its
// delegate. Lists are reached by category name: a category that nothing has
// created yet holds nothing to patch.
//
// Each list patch runs on its own: one that cannot be applied (its stored list is
// not a changeable list) does not keep the others from running, and the names of
// the lists that could not be patched are kept in lastFailedPatches(). The
// deletion itself is still reported as done, since the server has deleted it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"
#include "platform/base/Value.h"
#include "platform/ui/ProgressHUD.h"

class UgcDelegate {
 public:
  virtual ~UgcDelegate() = default;
  virtual void deleteRecordPrepare(std::int64_t /*rid*/, std::int64_t /*uid*/) {}
  virtual void deleteRecordFinished(std::int64_t /*rid*/, std::int64_t /*uid*/, bool /*success*/) {}
  virtual void deleteDiaryPrepare(std::int64_t /*did*/, std::int64_t /*uid*/) {}
  virtual void deleteDiaryFinished(std::int64_t /*did*/, std::int64_t /*uid*/, bool /*success*/) {}
  virtual void deleteRepastePrepare(std::int64_t /*urpid*/, std::int64_t /*uid*/) {}
  virtual void deleteRepasteFinished(std::int64_t /*urpid*/, std::int64_t /*uid*/, bool /*success*/) {}
  virtual void deletePhotoPrepare(std::int64_t /*pid*/, std::int64_t /*albumId*/, std::int64_t /*uid*/) {}
  virtual void deletePhotoFinished(std::int64_t /*pid*/, std::int64_t /*albumId*/, std::int64_t /*uid*/,
                                   bool /*success*/) {}
  virtual void deleteCheckinPrepare(std::int64_t /*wid*/, std::int64_t /*uid*/) {}
  virtual void deleteCheckinFinished(std::int64_t /*wid*/, std::int64_t /*uid*/, bool /*success*/) {}
};

class Ugc : public base::Object, public ZEDataObserver {
 public:
  static constexpr const char* kRecordDelete = "ZARecordDelete";
  static constexpr const char* kDiaryDelete = "ZADiaryDelete";
  static constexpr const char* kRepasteDelete = "ZARepasteDelete";
  static constexpr const char* kPhotoDelete = "ZADeletePhoto";
  static constexpr const char* kCheckinDelete = "ZALbsDelete";

  // Created on first use, observing the five delete categories; main thread.
  static std::shared_ptr<Ugc> sharedInstance();
  // Drops the shared instance: its overlay goes and it leaves the engine.
  static void purgeSharedInstance();
  ~Ugc() override;

  void deleteRecord(std::int64_t rid, std::int64_t uid);
  void deleteDiary(std::int64_t did, std::int64_t uid);
  void deleteRepaste(std::int64_t urpid, std::int64_t uid);
  void deleteCheckin(std::int64_t wid, std::int64_t uid);
  void deletePhoto(std::int64_t pid, std::int64_t albumId, std::int64_t uid, std::int64_t msgId);

  // Kept weakly; none also takes the loading overlay away.
  void setDelegate(const std::shared_ptr<UgcDelegate>& delegate);
  std::shared_ptr<UgcDelegate> delegate() const { return delegate_.lock(); }
  // Makes `delegate` the delegate until the observation ends; then, if it still
  // is, there is none (and no loading overlay).
  base::ScopedObservation delegation(const std::shared_ptr<UgcDelegate>& delegate);

  void startLoading();
  void alertSuccess();
  void alertFailed();
  const std::shared_ptr<ui::ProgressHUD>& loading() const { return loading_; }

  // The list patches: uid first, then the item id. Each ends by announcing its
  // category for the data id; false when the stored list could not be changed.
  bool refreshDynamicDataRid(std::int64_t uid, std::int64_t rid);
  bool refreshProfileDynamicDataRid(std::int64_t uid, std::int64_t rid);
  bool refreshSearchTopicDataRid(std::int64_t uid, std::int64_t rid);
  bool refreshRecordListRid(std::int64_t uid, std::int64_t rid);
  bool refreshDynamicDataDid(std::int64_t uid, std::int64_t did);
  bool refreshProfileDynamicDataDid(std::int64_t uid, std::int64_t did);
  bool refreshDirayListDid(std::int64_t uid, std::int64_t did);
  bool refreshDynamicDataUrpid(std::int64_t uid, std::int64_t urpid);
  bool refreshProfileDynamicDataUrpid(std::int64_t uid, std::int64_t urpid);
  bool refreshRepasteListUrpid(std::int64_t uid, std::int64_t urpid);
  bool refreshDynamicDataPid(std::int64_t uid, std::int64_t pid);
  bool refreshProfileDynamicDataPid(std::int64_t uid, std::int64_t pid);
  bool refreshAlbumListPidAlbumId(std::int64_t uid, std::int64_t pid, std::int64_t albumId);
  bool refreshDynamicDataWid(std::int64_t uid, std::int64_t wid);
  bool refreshProfileDynamicDataWid(std::int64_t uid, std::int64_t wid);
  void refreshData(const std::string& category, std::int64_t dataId);
  void refreshMessageCenter(std::int64_t uid);

  // The lists (category names) whose patch failed in the last successful deletion.
  const std::vector<std::string>& lastFailedPatches() const { return lastFailedPatches_; }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  Ugc() = default;
  void send(const char* category, const base::DictionaryRef& args);
  void hideLoading();
  // Runs one patch and notes its category when it fails.
  void patch(const char* category, bool ok);

  std::weak_ptr<UgcDelegate> delegate_;
  std::shared_ptr<ui::ProgressHUD> loading_;
  std::vector<std::string> lastFailedPatches_;
};
