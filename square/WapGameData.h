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
// The first four ask for every request kind and keep refresh answers only (any
// other answer counts as failed); the two share calls ask for a refresh only and
// keep every answer.

#include <string>

#include "core/ZAProjectData.h"

class WapGameData : public ZAProjectData {
 public:
  bool isAutoCache() const override { return false; }
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
  virtual std::string innerPath(const ZETask& task) const = 0;

 protected:
  virtual bool shareCall() const { return false; }
  // The task's argument as text, percent-encoded.
  static std::string arg(const ZETask& task, const char* key);
};

class ZAWapGameConfigs : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameConfigs";
  std::string innerPath(const ZETask& task) const override;
};

class ZAWapGameUploadScore : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameUploadScore";
  std::string innerPath(const ZETask& task) const override;
};

class ZARankingListData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZARankingListData";
  std::string innerPath(const ZETask& task) const override;
};

class ZAWapGameUserScoreData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAWapGameUserScoreData";
  std::string innerPath(const ZETask& task) const override;
};

class ZAGetWeixinFriendCircleShareInfoData : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAGetWeixinFriendCircleShareInfoData";
  std::string innerPath(const ZETask& task) const override;

 protected:
  bool shareCall() const override { return true; }
};

class ZAAwardWeixinFriendCircleShareGifts : public WapGameData {
 public:
  static constexpr const char* kCategory = "ZAAwardWeixinFriendCircleShareGifts";
  std::string innerPath(const ZETask& task) const override;

 protected:
  bool shareCall() const override { return true; }
};
