#include "square/WapGameData.h"

#include "platform/base/ClassRegistry.h"
#include "platform/base/UrlCoding.h"

TAVELO_REGISTER_CLASS(ZAWapGameConfigs);
TAVELO_REGISTER_CLASS(ZAWapGameUploadScore);
TAVELO_REGISTER_CLASS(ZARankingListData);
TAVELO_REGISTER_CLASS(ZAWapGameUserScoreData);
TAVELO_REGISTER_CLASS(ZAGetWeixinFriendCircleShareInfoData);
TAVELO_REGISTER_CLASS(ZAAwardWeixinFriendCircleShareGifts);

std::string WapGameData::arg(const ZETask& task, const char* key) {
  const base::Value& v = task.argDict()->get(key);
  if (v.isString()) return base::percentEncodeRfc3986(v.stringValue());
  if (v.isNumber()) return base::percentEncodeRfc3986(v.description());
  return "";
}

std::shared_ptr<ZEDataRequest> WapGameData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (shareCall() && task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, innerPath(*task));
}

bool WapGameData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!shareCall() && task->dataRequestType() != 0) return false;
  return refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
}

std::string ZAWapGameConfigs::innerPath(const ZETask&) const {
  return "/capi/rest.php?method=WapgameList.getList&share_url=";
}

std::string ZAWapGameUploadScore::innerPath(const ZETask& task) const {
  return "/capi/rest.php?method=WapgameTop.addWapgameScore&url=" + arg(task, "weburl") +
         "&score=" + arg(task, "score") + "&uid=";
}

std::string ZARankingListData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?method=WapgameTop.getWapgameUsersScore&url=" + arg(task, "weburl") + "&uid=";
}

std::string ZAWapGameUserScoreData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?method=WapgameTop.getWapgameUserScore&url=" + arg(task, "topic");
}

std::string ZAGetWeixinFriendCircleShareInfoData::innerPath(const ZETask& task) const {
  return "/capi/rest.php?method=uniongame.getWeixinFriendCircleShareInfo&uid=&appid=" + arg(task, "appid");
}

std::string ZAAwardWeixinFriendCircleShareGifts::innerPath(const ZETask& task) const {
  return "/capi/rest.php?method=uniongame.awardWeixinShareGifts&uid=&appid=" + arg(task, "appid") +
         "&giftkey=" + arg(task, "giftkey");
}
