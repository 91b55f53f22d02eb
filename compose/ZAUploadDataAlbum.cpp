/*
 * Turns a queued album photo into its post request and looks after the picture's copy on disk.
 * serialize() moves the picture out of the task data into a cache file, getDataRequestForTask()
 * takes it from the task or else from that file, and processJson() lets the copy go after an
 * answer. They all find the file by the task's timestamp, which therefore must not change while
 * the task lives.
 */
#include "compose/ZAUploadDataAlbum.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZAUploadDataAlbum);

namespace {
// A missing value, or one without a text form, becomes an empty string.
std::string text(const ZETask& task, const char* key) {
  return ZAUploadDataBase::textForm(task.argDict()->get(key)).value_or("");
}
std::string encoded(const ZETask& task, const char* key) {
  return Utils::urlEncodeString(task.argDict()->get(key));
}
// Numbers (ids, coordinates) go by their text form, encoded like the rest.
std::string encodedText(const ZETask& task, const char* key) {
  return Utils::urlEncodeString(std::string_view(text(task, key)));
}
}  // namespace

std::string ZAUploadDataAlbum::_getCacheImage(const ZETask& task) const {
  // Hashing gives a name of plain hex digits, whatever characters the timestamp holds.
  return pathIn(getCacheDir(), "uploadalbumpic_" + base::md5Hex(text(task, kTimestamp)) + ".png");
}

std::shared_ptr<ZEDataRequest> ZAUploadDataAlbum::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  request->setRequestApi(kAgentApi);
  auto picture = imageArgument(*task->argDict(), kContent);
  if (!picture) picture = imageInFile(_getCacheImage(*task));
  // Every value is encoded, the album id, activity id and coordinates included:
  // none of them can add a field to the inner query.
  std::string path = "/photo/post_pc.php?&uid=&title=" + encoded(*task, kName) +
                     "&srcfilename=" + encoded(*task, kSrcFileName) +
                     "&albumname=" + encoded(*task, kAlbumName) + "&albumid=" + encodedText(*task, kAlbumId) +
                     "&from=iphone";
  if (task->argDict()->contains(kActId)) path += "&act=" + encodedText(*task, kActId);
  // The coordinates depend on the location: a task with kLat and kLon but no kLocation sends none
  // of the three.
  if (task->argDict()->contains(kLocation))
    path += "&location=" + encoded(*task, kLocation) + "&lat=" + encodedText(*task, kLat) +
            "&lon=" + encodedText(*task, kLon);
  // The whole path, its own query included, travels as the single parameter "rurl".
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(path));
  // If neither the task nor the file has a picture, the request is still built, without
  // "picstream".
  if (picture)
    request->imageParams()->set("picstream", base::Value(gfx::ImageObject::make(picture->orientedUp())));
  return request;
}

bool ZAUploadDataAlbum::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  // The copy is kept while the task is still queued, since another attempt would have to read it.
  if (task) discardUploadFilesUnlessQueued(*task);
  return true;
}

void ZAUploadDataAlbum::discardUploadFiles(const ZETask& task) {
  std::string path = _getCacheImage(task);
  if (!path.empty() && !base::FileUtil::removeIfPresent(path))
    base::Log::warning("upload: a photo copy could not be removed");
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataAlbum::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  return pictureUploadInfo(task, text(task, kName), _getCacheImage(task));
}

// Null means the task could not be saved: the base class gave nothing, or the picture could not be
// written. A task with no picture in memory passes and relies on the copy already on disk.
base::DictionaryRef ZAUploadDataAlbum::serialize(const ZETask& task) {
  auto out = ZAUploadDataBase::serialize(task);
  if (!out) return nullptr;
  if (auto picture = imageArgument(*task.argDict(), kContent)) {
    if (!keepPicture(*picture, _getCacheImage(task))) return nullptr;
  }
  // The picture now lives in the cache file, so it is left out of the saved data.
  out->remove(kContent);
  return out;
}
