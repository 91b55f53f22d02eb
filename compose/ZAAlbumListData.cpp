/*
 * Builds the requests and reads the replies for two tasks, listing photo albums and creating one.
 * Both call the same agent endpoint and pass the photo path to run inside its "rurl" parameter. A
 * list reply refills the object at index 0, while a create reply ends up in success_ and albumId_.
 */
#include "compose/ZAAlbumListData.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(ZAAlbumListData);
TAVELO_REGISTER_CLASS(ZACreateAlbum);

std::shared_ptr<ZEDataRequest> ZAAlbumListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  // Types other than 0 and 1 keep the base class's request unchanged.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpGet);
  request->setRequestApi("/mobile/agent3.json");
  request->requestParams()->set(
      "rurl", ZAUtils_URL::sharedInstance().convertTo20URL("/photo/albumlist.php?&uid=&n=9999", 0));
  return request;
}

bool ZAAlbumListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAProjectData::processJson(json, task);
  // Type 1 sends the same request as type 0, but its reply leaves the list alone here.
  if (task->dataRequestType() != 0) return true;
  auto list = getZEJsonObjectForID(0).json().arrayValue();
  if (!list) return true;
  // Emptied first so that a repeated load replaces the albums; a reply without an "albums" array
  // leaves the list empty.
  list->clear();
  const auto& albums = json.getObjectForKey("albums");
  if (albums.isArray())
    for (const auto& album : *albums.arrayValue()) list->push(album);
  return true;
}

std::shared_ptr<ZEDataRequest> ZACreateAlbum::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi("/mobile/agent3.json");
  const auto& args = *task->argDict();
  // The title is encoded because it sits inside a query: a raw "a&b" would end the title at "a".
  std::string path =
      "/capi/rest.php?&method=photo.createAlbum&title=" + Utils::urlEncodeString(args.get("title"));
  const auto& description = args.get("description");
  if (description.isString() && !description.stringValue().empty())
    path += "&desc=" + Utils::urlEncodeString(description);
  request->requestParams()->set("rurl", ZAUtils_URL::sharedInstance().convertTo20URL(path));
  return request;
}

bool ZACreateAlbum::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  // Reset before the base class runs, so an earlier success can't show through meanwhile.
  success_ = false;
  ZAProjectData::processJson(json, task);
  success_ = json.getBoolForKey("ret");
  albumId_ = json.getIdForKey("album_id").value();
  // True even when "ret" is false, so the outcome has to be read from success_.
  return true;
}
