#pragma once

// The web games' calls, each kept per data id (the signed-in user's) as the whole
// answer of the last call. Addresses and scores go into the inner path
// percent-encoded, so that a game address with its own query stays one value.
//   ZAWapGameConfigs          WapgameList.getList: "data"[0] the game's share message and picture
//   ZAWapGameUploadScore      WapgameTop.addWapgameScore ("weburl", "score"): "userInfo" {"score", "topNum"}
//   ZARankingListData         WapgameTop.getWapgameUsersScore ("weburl"): "users", "user" {"topNum"}
//   ZAWapGameUserScoreData    WapgameTop.getWapgameUserScore ("topic")
//   ZAGetWeixinFriendCircleShareInfoData uniongame.getWeixinFriendCircleShareInfo ("appid"): "data"
//   ZAAwardWeixinFriendCircleShareGifts  uniongame.awardWeixinShareGifts ("appid", "giftkey"): "res"
// WapGameData's calls (these four, the square's topic and debate calls) ask for
// every request kind and keep refresh answers only (any other answer counts as
// failed); the two share calls ask for a refresh only and keep every answer.

#include "core/AgentRequestData.h"

class WapGameData : public AgentRequestData {
 protected:
  explicit WapGameData(const char* path) : AgentRequestData(Shape{.path = path, .keeps = Types::Refresh}) {}
};

class ZAWapGameConfigs : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameConfigs";
  ZAWapGameConfigs();
};

class ZAWapGameUploadScore : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameUploadScore";
  ZAWapGameUploadScore();
};

class ZARankingListData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZARankingListData";
  ZARankingListData();
};

class ZAWapGameUserScoreData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameUserScoreData";
  ZAWapGameUserScoreData();
};

class ZAGetWeixinFriendCircleShareInfoData : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAGetWeixinFriendCircleShareInfoData";
  ZAGetWeixinFriendCircleShareInfoData();
};

class ZAAwardWeixinFriendCircleShareGifts : public AgentRequestData {
 public:
  static constexpr const char* kCategory = "ZAAwardWeixinFriendCircleShareGifts";
  ZAAwardWeixinFriendCircleShareGifts();
};
