/*
 * Turns a queued check-in into an upload request and keeps its photo on disk while it waits.
 * serialize writes the photo file, getDataRequestForTask reads it back when the picture is no
 * longer in the arguments, and discardUploadFiles removes it. They meet only through
 * cachedPhotoPath, so a task's timestamp must not change while it is queued.
 */
#include "location/ZAUploadDataCheckIn.h"

#include <cstdio>

#include "core/DictionaryExtending.h"
#include "core/Utils.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZAUploadDataCheckIn);

std::string ZAUploadDataCheckIn::cachedPhotoPath(const ZETask& task) const {
  char text[64];
  // "%f" prints six decimals, so 1700000000.5 is hashed as "1700000000.500000". Two tasks with the
  // same timestamp would share one file.
  std::snprintf(text, sizeof text, "%f", doubleValueForKey(*task.argDict(), kTimestamp));
  return pathIn(getCacheDir(), "uploadcheckInpic_" + base::md5Hex(text) + ".png");
}

std::string ZAUploadDataCheckIn::innerPathForTask(const ZETask& task) {
  const base::Dictionary& args = *task.argDict();
  // Place values come from the server: encoded, so that none can add arguments.
  auto encoded = [&](const char* key) {
    // A missing value is sent as an empty argument, not left out.
    return Utils::urlEncodeString(std::string_view(textForm(args.get(key)).value_or("")));
  };
  return "capi/rest.php?&method=lbs.checkIn&uid=&poiid=" + encoded(kPoiid) + "&lat=" + encoded(kLat) +
         "&lon=" + encoded(kLon) + "&title=" + encoded(kTitle) + "&privacy=0";
}

std::shared_ptr<ZEDataRequest> ZAUploadDataCheckIn::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  if (!task) return request;
  request->setRequestApi(kAgentApi);
  request->requestParams()->set("rurl", ZEEngine::completeInnerPath(innerPathForTask(*task)));
  const base::Dictionary& args = *task->argDict();
  if (boolValueForKey(args, kHasPhoto)) {
    // The picture in memory comes first, the kept file second. With neither, the check-in is sent
    // without a photo.
    auto image = imageArgument(args, kPhoto);
    if (!image) image = imageInFile(cachedPhotoPath(*task));
    if (image) request->imageParams()->set("photo", base::Value(gfx::ImageObject::make(image->orientedUp())));
  }
  return request;
}

bool ZAUploadDataCheckIn::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  if (task) discardUploadFilesUnlessQueued(*task);
  return true;
}

void ZAUploadDataCheckIn::discardUploadFiles(const ZETask& task) {
  std::string path = cachedPhotoPath(task);
  // An empty path means there is no folder and so no file. A failed removal is logged and
  // otherwise ignored.
  if (!path.empty() && !base::FileUtil::removeIfPresent(path))
    base::Log::warning("upload: a kept check-in photo could not be removed");
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataCheckIn::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  std::string title = textForm(task.argDict()->get(kTitle)).value_or("");
  info->setDescription("正在签到:" + title);
  info->setIconImage(imageInFile(cachedPhotoPath(task)));
  info->addRun(0, "签到 ");
  info->addRun(1, title);
  return info;
}

base::DictionaryRef ZAUploadDataCheckIn::serialize(const ZETask& task) {
  auto out = ZAUploadDataBase::serialize(task);
  if (!out) return out;
  const base::Dictionary& args = *task.argDict();
  if (boolValueForKey(args, kHasPhoto)) {
    if (auto image = imageArgument(args, kPhoto)) {
      // The file must be written before the picture leaves the dictionary; on failure nothing is
      // returned, so no entry is stored whose photo is lost. A task without a picture in memory
      // skips the writing. kHasPhoto stays in the output and later tells getDataRequestForTask to
      // look for the file.
      if (!keepPicture(*image, cachedPhotoPath(task))) return nullptr;
    }
    out->remove(kPhoto);
  }
  return out;
}
