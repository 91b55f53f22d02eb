#pragma once

// The signed-in user's home feed: one answer of "feed.getFeedNews" per data id
// (the feed screen uses the user's id), later pages appended to its "news" list,
// the paging cursor (the "ctime" of the last item of the latest answer) and the
// server's "sign" token kept with it, refresh answers cached on disk.
//
// It also keeps the held lists in step with the user's own actions: when a
// comment, a forward, a record forward, a like or a group-topic comment
// succeeds, the matching item of every held list is patched in place (counters,
// the liked flag, a provisional comment), once per finished task, and the
// observers of the category hear a data-modify announcement for that list, so
// the feed redraws without a new request. Lists of feed items of other kinds (a
// user's records, a user's feed, a topic's feed) derive from it and are kept in
// step the same way under their own names. Merges and patches run on the main
// thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZAProjectData.h"
#include "core/ZEDataObserver.h"

class DynamicData : public ZAProjectData, public ZEDataObserver {
 public:
  static constexpr const char* kCategory = "DynamicData";
  static constexpr const char* kListKey = "news";
  // The inner call of a page: n, before and start as decimal numbers, sign as given.
  static std::string innerPath(std::int32_t n, std::int64_t before, std::int32_t start,
                               std::string_view sign);

  // The categories whose successes patch the held lists.
  static constexpr const char* kCommentCategory = "ZAUploadCommentPost";
  static constexpr const char* kForwardCategory = "ZAUploadForwardPost";
  static constexpr const char* kRecordForwardCategory = "ZAUploadRecordForward";
  static constexpr const char* kPraiseCategory = "ZAPraiseData";
  static constexpr const char* kTeamCommentCategory = "ZATeamPostComment";

  // Task arguments of the patching categories.
  static constexpr const char* kArgForwardObjectId = "kForwardPost_Int64_Objectid";
  static constexpr const char* kArgRecordForwardId = "kRecordForward_Int64_RecordId";
  static constexpr const char* kArgPraiseFaked = "kSend_Praise_Have_Modify_Fake_Data";

  // Registers the patches once the registry keeps this instance.
  void initializeCategory(const CategoryName& name) override;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::int32_t getPageSize() const override { return 20; }
  std::optional<std::string> objectListKeyForID(std::int64_t) const override { return std::string(kListKey); }
  // While the stored "hasmore" of the id reads as a non-zero integer.
  bool canGetMoreForID(std::int64_t dataID) const override;

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The local patches for a finished task, as the engine runs them (main thread).
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  // The id of the object an item is about, by its "ntype"; -1 for kinds without one.
  static std::int64_t dynamicItemObjectId(const ZEJson& item);
  static bool dynamicItemIsEqualsToId(const ZEJson& item, std::int64_t id);

  // The text a provisional comment shows for posted content: each mention
  // "@<id>(#<name>#)" reads "@<name>".
  static std::string displayTextOfContent(std::string_view content);

  using Matcher = std::function<bool(const ZEJson& item)>;
  using Patch = std::function<void(ZEJson item)>;

 protected:
  // The inner call of a page of the task (a refresh or a next page): innerPath here;
  // a feed of one kind or one user asks its own call with the same paging.
  virtual std::string pagePath(const ZEJson& args, std::int32_t n, std::int64_t before, std::int32_t start,
                               std::string_view sign) const;

 private:
  // Patches the first matching item of every held list; answers the ids of the lists patched.
  std::vector<std::int64_t> patchHeldLists(const Matcher& matches, const Patch& patch);
  std::vector<std::int64_t> patchComment(const ZETask& task);
  std::vector<std::int64_t> patchForward(const ZETask& task);
  std::vector<std::int64_t> patchRecordForward(const ZETask& task);
  std::vector<std::int64_t> patchPraise(const ZETask& task);
  std::vector<std::int64_t> patchTeamComment(const ZETask& task);
};
