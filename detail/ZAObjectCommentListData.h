#pragma once

// The paged lists below an item: its comments, the forwards of a record and the
// forwards of any other item. One dictionary per data id, kept in memory only. When
// the user's own comment, reply or forward has gone through the upload queue, the
// list of that item gets a row for it at once (until the next refresh replaces it),
// once per upload, and the list's observers hear that the data changed.

#include <optional>
#include <string>

#include "core/ZAProjectData.h"
#include "core/ZEDataObserver.h"

// What the three lists share: the settings, the patches on the upload categories'
// successes and the row fields of the signed-in user.
class ZACommentListDataBase : public ZAProjectData, public ZEDataObserver {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }

  // The user and time fields of a row made here: avatar, name, uid, seconds since
  // 1970 and the chat-time text, under the given keys.
  static void fillOwnFields(base::Dictionary& row, const char* logo, const char* name, const char* uid,
                            const char* time);
  // The held list under the key, made changeable (and created when `create`).
  static base::ArrayRef heldList(const base::DictionaryRef& stored, const char* key, bool create);

  // The patches for a finished upload, as the engine runs them (main thread).
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override { applySuccessPatches(task); }

 protected:
  base::DictionaryRef heldDictionary(std::int64_t dataID) const;
  // Refresh replaces, get-more appends the list under the key.
  void mergeAnswer(const ZEJson& json, const ZETask& task, const char* listKey);
};

class ZAObjectCommentListData : public ZACommentListDataBase {
 public:
  static constexpr const char* kCategory = "ZAObjectCommentListData";
  // Task arguments of the screens.
  static constexpr const char* kType = "kCommentList_Int32_Type";
  static constexpr const char* kObjectId = "kCommentList_Int64_Objectid";
  static constexpr const char* kFuid = "kCommentList_Int64_Fuid";
  static constexpr const char* kFname = "kCommentList_Str_Fname";
  // The reply information of a main comment row.
  static constexpr const char* kThreadId = "kComment_ThreadId";
  static constexpr const char* kThreadUsername = "kComment_Thread_Username";
  static constexpr const char* kThreadUid = "kComment_Thread_Uid";

  void initializeCategory(const CategoryName& name) override;
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return "comments"; }
  bool canGetMoreForID(std::int64_t dataID) const override;
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  // Rows with "mainthread" 1.
  int countOfMainthread(std::int64_t dataID) const;

  // A forward of the item whose comments are held under `itemId` went through: its
  // "tnum" grows by one, once per forward task, and the list's observers hear of a
  // success for that id (the page's header shows the count).
  void countForward(const std::shared_ptr<ZETask>& forward, std::int64_t itemId);

 private:
  std::vector<std::int64_t> insertComment(const ZETask& task);
  std::vector<std::int64_t> insertReply(const ZETask& task);
};
