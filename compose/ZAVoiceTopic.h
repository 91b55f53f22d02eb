#pragma once

// The hot voice topic ("activity.getVoiceTopic"): a title and a text that the voice
// composer offers while the topic's time window is open. A refresh answer is
// merged into the stored dictionary of its id and parsed. One instance per
// process; creating it by name yields that instance.

#include <cstdint>
#include <string>

#include "compose/ZAVoiceTopicState.h"
#include "core/ZAProjectData.h"

class ZAVoiceTopic : public ZAProjectData, public ZAVoiceTopicState {
 public:
  static std::shared_ptr<ZAVoiceTopic> sharedInstance();

  bool hasTopic() const override { return hasTopic_; }
  std::int64_t topicId() const { return topicId_; }
  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  void setTopic(bool has, std::int64_t id, std::string title, std::string content);

  // Reads "voice_topic": only while now lies after its "begintime" and before its
  // "endtime" ("yyyy-MM-dd HH:mm:ss") does the topic change; outside that window
  // (or with times that do not read) nothing changes.
  void parse(const ZEJson& stored);

  bool isAutoCache() const override { return true; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;

 private:
  bool hasTopic_ = false;
  std::int64_t topicId_ = 0;
  std::string title_;
  std::string content_;
};
