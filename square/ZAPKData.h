#pragma once

// A topic debate's calls, each kept per data id (the signed-in user's) as the whole
// last refresh answer; the debate's id (task argument "topicid") and the camp
// ("pktype": "0" red, "1" blue) go into the inner path percent-encoded.
//   ZAPKInfoData      Topic.getPKInfoByTopicid: "data" {"tword", "redtitle", "bluetitle", "redtotal",
//   "bluetotal"} PKRecordData      Topic.getPKRecordsList of the red camp: "data" → "recordlist"
//   PKRecordBlueData  the same of the blue camp
//   PKVoteData        Topic.pkvote: "word", the prepared opinion

#include "square/WapGameData.h"

class ZAPKInfoData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAPKInfoData";
  ZAPKInfoData();
};

class PKRecordData : public WapGameData {
 public:
  static constexpr const char* kCategory = "PKRecordData";
  PKRecordData();

 protected:
  using WapGameData::WapGameData;
};

class PKRecordBlueData : public PKRecordData {
 public:
  static constexpr const char* kCategory = "PKRecordBlueData";
  PKRecordBlueData();
};

class PKVoteData : public WapGameData {
 public:
  static constexpr const char* kCategory = "PKVoteData";
  // The server's answer when the user has voted in this debate before.
  static constexpr int kAlreadyVoted = 4000501;
  PKVoteData();
};
