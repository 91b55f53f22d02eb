/*
 * Uploads the signed-in user's new avatar and, once the answer names its address, moves the user
 * record and the image caches over to it. The picture travels in the task's arguments, so
 * processJson can still reach it after the request.
 */
#include "profile/ZAProfileUploadLogoData.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataBase.h"
#include "core/ZETask.h"
#include "feed/ZAHeaderIconView.h"
#include "platform/base/ClassRegistry.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ImageCache.h"

TAVELO_REGISTER_CLASS(ZAProfileUploadLogoData);

std::shared_ptr<ZEDataRequest> ZAProfileUploadLogoData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // Only request type 0 is an upload; the base class handles the rest.
  if (!task || task->dataRequestType() != 0) return ZAProjectData::getDataRequestForTask(task);
  auto request = agentRequest(task, "/photo/upload_logo.php?&uid=");
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  if (auto picture = ZAUploadDataBase::imageArgument(*task->argDict(), kPicture))
    request->imageParams()->set("upload_img", base::Value(gfx::ImageObject::make(picture->orientedUp())));
  return request;
}

bool ZAProfileUploadLogoData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  if (!task || task->dataRequestType() != 0) return false;
  auto record = ZAConfigs::sharedInstance().myUserInfo();
  // An answer for an account that is no longer the signed-in one leaves the record untouched.
  if (!record || json.getIdForKey("uid").value() != signedInUid()) return true;
  std::string url(json.getStringForKey("iconsrc"));
  if (url.empty()) return true;
  auto picture = ZAUploadDataBase::imageArgument(*task->argDict(), kPicture);
  // This must run before the record gets the new address, because the old addresses are read from
  // it here. The rounded copy is dropped first, so that it is not used in place of the new
  // picture.
  for (const auto& old : {record->logoWidth120Url(), record->logoUrl()}) {
    std::string address = old.value_or(std::string());
    if (address.empty()) continue;
    ZAHeaderIconView::removeRoundHeaderCacheForUrl(address);
    if (picture) ui::ImageCache::shared().storeImage(address, *picture);
  }
  record->setLogoWidth120Url(url);
  record->setLogoUrl(url);
  record->sychronizeToDisk();
  return true;
}
