#pragma once

// The square's topic lists, one answer per data id (the signed-in user's): a refresh
// asks for the first 20 topics and replaces the stored answer, a next page asks from
// the count held and appends its "topics" → "list" items.
//   ZALatestTopicData  record.getLatestTopics, cached on disk (the square's topic list)
//   ZAHotTopicData     record.getHotTopics, not cached
// The answer says nothing of the end of the list: a short or empty page may be
// followed by more, so the list always offers a further page.

#include "core/ZAProjectData.h"

class ZALatestTopicData : public ZAProjectData {
 public:
  static constexpr const char* kCategory = "ZALatestTopicData";
  static constexpr std::int32_t kPage = 20;

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::int32_t getPageSize() const override { return kPage; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The stored "topics" → "list" of the id.
  ZEJson topicList(std::int64_t dataID);

 protected:
  virtual const char* method() const { return "record.getLatestTopics"; }
};

class ZAHotTopicData : public ZALatestTopicData {
 public:
  static constexpr const char* kCategory = "ZAHotTopicData";
  bool isAutoCache() const override { return false; }

 protected:
  const char* method() const override { return "record.getHotTopics"; }
};
