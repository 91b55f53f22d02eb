/*
 * Builds the requests that read or change the signed-in user's cover, and carries the accepted
 * answers into the user record. The list class takes the current cover id from a parsed answer and
 * leaves merging the pages to ZAProfileListData. Both setting classes end in keepCover, the one
 * place here that stores an id together with its address. Request types that a class does not
 * handle itself go on to ZAProjectData.
 */
#include "profile/ZAProfileCoverData.h"

#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ImageCache.h"

TAVELO_REGISTER_CLASS(ZAProfileCoverListData);
TAVELO_REGISTER_CLASS(ZAProfileSetCoverData);
TAVELO_REGISTER_CLASS(ZAProfileSetCoverImageData);

namespace {

// The user record takes the cover and keeps it on disk.
void keepCover(std::int64_t id, const std::string& url) {
  // keepCover reports nothing back, so both callers return true whether or not there is a user
  // record.
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  if (!me) return;
  // Id and address are set as a pair before the single write, so the stored record does not join a
  // new id to the old address.
  me->setCoverId(id);
  me->setCoverUrl(url);
  (void)me->sychronizeToDisk();
}

}  // namespace

std::shared_ptr<ZEDataRequest> ZAProfileCoverListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  return agentRequest(task, "/capi/rest.php?method=setting.getCover");
}

bool ZAProfileCoverListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  // Only the id is set here; the address stays as it is, and no write to disk is asked for.
  if (auto me = ZAConfigs::sharedInstance().myUserInfo())
    me->setCoverId(json.getJsonForKey("default").getLongLongForKey("id"));
  return ZAProfileListData::processJson(json, task);
}

std::shared_ptr<ZEDataRequest> ZAProfileSetCoverData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  // An id that cannot be read from the arguments ends in a null request.
  auto id = base::Id::read(task->argDict()->get(kCoverId));
  if (!id) return nullptr;
  return agentRequest(task, "/capi/rest.php?method=setting.setCover&id=" + id->text());
}

bool ZAProfileSetCoverData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task || task->dataRequestType() != 0) return false;
  // The chosen id and address come from the task's own arguments, not from the answer, so the
  // sender has to put both there.
  ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
  keepCover(base::Id::of(args.getObjectForKey(kCoverId)).value(),
            std::string(args.getStringForKey(kCoverUrl)));
  return true;
}

std::shared_ptr<ZEDataRequest> ZAProfileSetCoverImageData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  auto request = agentRequest(task, "/photo/post_pc.php?&uid=&title=&srcfilename=&albumname=" +
                                        Utils::urlEncodeString(std::string_view(kAlbumName)) +
                                        "&albumid=&from=iphone&cover=1");
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  if (auto picture = ZAUploadDataBase::imageArgument(*task->argDict(), kPicture))
    request->imageParams()->set("picstream", base::Value(gfx::ImageObject::make(picture->orientedUp())));
  return request;
}

bool ZAProfileSetCoverImageData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task || task->dataRequestType() != 0) return false;
  ZEJson cover = json.getJsonForKey("cover");
  // Leaving here keeps the previous cover in the record.
  if (!cover.json().isDictionary()) return false;
  std::string url(cover.getStringForKey("url"));
  auto picture = ZAUploadDataBase::imageArgument(*task->argDict(), kPicture);
  // The cache is filled before keepCover publishes the address. An empty address gives no key, so
  // both stores are skipped.
  if (picture && !url.empty()) {
    auto& cache = ui::ImageCache::shared();
    cache.storeImage(url, *picture);
    // A picture that cannot be encoded, or that encodes to nothing, is kept as an image only.
    if (auto png = picture->encodePng(); png && !png->empty()) cache.storeData(url, *png);
  }
  keepCover(base::Id::of(cover.getObjectForKey("id")).value(), url);
  return true;
}
