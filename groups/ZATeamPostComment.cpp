/*
 * Builds the request that posts one comment: innerPathForTask writes the arguments into a service
 * path, and getDataRequestForTask passes that path, converted, as the "rurl" parameter. The upload
 * queue shows the same text that is sent, since both take it from contentOf.
 */
#include "groups/ZATeamPostComment.h"

#include "core/DictionaryExtending.h"
#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"

TAVELO_REGISTER_CLASS(ZATeamPostComment);

namespace {

std::string contentOf(const base::Dictionary& args) {
  const base::Value& v = args.get("content");
  return v.isString() ? v.stringValue() : std::string();
}

}  // namespace

std::string ZATeamPostComment::innerPathForTask(const ZETask& task) {
  // The task must have an argument dictionary. A field that is absent still goes out with an empty
  // value, as "&gid=" with nothing after it.
  const base::Dictionary& args = *task.argDict();
  auto field = [&](const char* key) {
    return Utils::urlEncodeString(std::string_view(textForm(args.get(key)).value_or("")));
  };
  // A replied comment's id is taken whole: ids pass 2^31 on the service.
  return "/capi/rest.php?&method=bbs.postComment&content=" +
         Utils::urlEncodeString(std::string_view(contentOf(args))) + "&fuid=" + field("fuid") +
         "&gid=" + field("gid") + "&topicid=" + field("topicid") +
         "&objtype=" + std::to_string(intValueForKey(args, "objtype")) +
         "&objid=" + base::Id::of(args.get("objid")).text();
}

std::shared_ptr<ZEDataRequest> ZATeamPostComment::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  // Set after the base has built the request, so that GET replaces whatever method was set there.
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  if (task)
    request->requestParams()->set("rurl",
                                  ZAUtils_URL::sharedInstance().convertTo20URL(innerPathForTask(*task)));
  return request;
}

bool ZATeamPostComment::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  // True whatever the base's processing returned.
  return true;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZATeamPostComment::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  info->setIsSilence(false);
  info->addRun(0, contentOf(*task.argDict()));
  return info;
}
