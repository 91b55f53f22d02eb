/*
 * Turns a photo task into an upload request and keeps the photo on disk while the task waits.
 * serialize() moves the picture out of the task's dictionary into a PNG, and
 * getDataRequestForTask() reads it back from there when the dictionary has none. Both find the
 * file through _getCacheImage(), so the task's time stamp must not change in between.
 */
#include "core/ZAUpdateDataImage.h"

#include "core/FileFunctions.h"
#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZAUpdateDataImage);

namespace {

std::string picName(const ZETask& task) {
  // A missing name becomes an empty text, so the request can still be built.
  return ZAUploadDataBase::textForm(task.argDict()->get(ZAUpdateDataImage::kPicName)).value_or("");
}

}  // namespace

std::string ZAUpdateDataImage::getCacheDir() const {
  std::string dir = base::Paths::cachesDir().string() + "/";
  // The path ends in "/"; an empty text tells the caller that the folder could not be made.
  return file_mkdirs(dir) ? dir : std::string();
}

std::string ZAUpdateDataImage::_getCacheImage(const ZETask& task) const {
  // The name depends on the stamp alone, so two tasks with the same stamp share one file.
  std::string stamp = textForm(task.argDict()->get(kPicTimestamp)).value_or("");
  return pathIn(getCacheDir(), "uploadpic_" + base::md5Hex(stamp) + ".png");
}

std::shared_ptr<ZEDataRequest> ZAUpdateDataImage::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  request->setRequestApi(kAgentApi);
  auto image = imageArgument(*task->argDict(), kPicContent);
  // The picture in memory wins; the file is read only when the task carries none, as after
  // serialize().
  if (!image) image = imageInFile(_getCacheImage(*task));
  // The name goes into the inner query three times; encoded, it cannot add fields.
  std::string name = Utils::urlEncodeString(std::string_view(picName(*task)));
  request->requestParams()->set(
      "rurl", ZAUtils_URL::sharedInstance().convertTo20URL("/photo/post_pc.php?&uid=&title=" + name +
                                                           "&srcfilename=" + name + "&albumname=" + name +
                                                           "&albumid=47890689"));
  if (image)
    request->imageParams()->set("picstream", base::Value(gfx::ImageObject::make(image->orientedUp())));
  return request;
}

bool ZAUpdateDataImage::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  if (task) discardUploadFilesUnlessQueued(*task);
  return true;
}

void ZAUpdateDataImage::discardUploadFiles(const ZETask& task) {
  std::string path = _getCacheImage(task);
  // An empty path is passed over, and a failed removal is only logged.
  if (!path.empty() && !base::FileUtil::removeIfPresent(path))
    base::Log::warning("upload: the kept picture copy could not be removed");
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUpdateDataImage::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  return pictureUploadInfo(task, picName(task), _getCacheImage(task));
}

base::DictionaryRef ZAUpdateDataImage::serialize(const ZETask& task) {
  auto out = ZAUploadDataBase::serialize(task);
  if (auto image = imageArgument(*task.argDict(), kPicContent)) {
    // Returning null before the picture is dropped keeps a failed write from yielding a dictionary
    // whose photo exists nowhere.
    if (!keepPicture(*image, _getCacheImage(task))) return nullptr;
  }
  out->remove(kPicContent);
  return out;
}
