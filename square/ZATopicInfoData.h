#pragma once

// The title and description of one topic ("Record.getTopicInfo", task argument
// "TOPIC_INFO_KEY_WORD": the word without its # marks), one answer per data id (the
// signed-in user's, for every topic), cached on disk. The word is percent-encoded,
// so that a topic holding "&" or "#" stays one value.

#include "square/WapGameData.h"

class ZATopicInfoData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZATopicInfoData";
  static constexpr const char* kArgWord = "TOPIC_INFO_KEY_WORD";
  ZATopicInfoData();
  bool isAutoCache() const override { return true; }
};
