#pragma once

// The feed of one topic and the hot forwards, each one answer per data id (the
// signed-in user's) in the home feed's item format: pages of 20 by the count held,
// the topic of the answer kept with it so that a page of another topic can tell
// the stored list is not its own, refresh answers cached on disk, and the items
// patched in place like the home feed's when the user's comments, forwards, record
// forwards and likes succeed.
//   ZASearchTopicData        topic.getRecordTopicList (task argument "topic": the title with its # marks)
//   ZAHotForwardRecordsData  record.getHotForwardRecords (the same argument)

#include <string>

#include "feed/DynamicData.h"

class ZASearchTopicData : public DynamicData {
 public:
  static constexpr const char* kCategory = "ZASearchTopicData";
  static constexpr const char* kArgTopic = "topic";

  // The inner call of a page: the topic percent-encoded, start and num as decimals.
  std::string topicPath(std::string_view topic, std::int32_t start, std::int32_t num) const;

  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // A refresh replaces the stored answer; a next page of the stored topic appends its
  // items and takes its "hasmore" (0 when it brought none); a page of another topic
  // is not taken.
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

  // The stored answer's "topic" for the id ("" without one).
  std::string storedTopic(std::int64_t dataID);

 protected:
  virtual const char* method() const { return "topic.getRecordTopicList"; }
};

class ZAHotForwardRecordsData : public ZASearchTopicData {
 public:
  static constexpr const char* kCategory = "ZAHotForwardRecordsData";

 protected:
  const char* method() const override { return "record.getHotForwardRecords"; }
};
