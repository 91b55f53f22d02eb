/*
 * Builds the page requests for an album's photos and keeps the like and comment counts of held
 * photos in step with what the user sends. initializeCategory ties the finished tasks of three
 * other categories to countLike and countComment; each reads a photo id from its task and leaves
 * the search to countUp, which returns the ids of the albums it changed. Request type 0 is a
 * refresh and type 1 the next page.
 */
#include "profile/ZAAlbumPhotoListData.h"

#include "core/Utils.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Saturating.h"
#include "platform/base/StringNumber.h"

TAVELO_REGISTER_CLASS(ZAAlbumPhotoListData);

void ZAAlbumPhotoListData::initializeCategory(const CategoryName& name) {
  ZAProfileListData::initializeCategory(name);
  patchOnSuccessOf("ZAPraiseData", &ZAAlbumPhotoListData::countLike, Announce::Success);
  patchOnSuccessOf("ZAUploadCommentPost", &ZAAlbumPhotoListData::countComment, Announce::Success);
  patchOnSuccessOf("ZAUploadCommentReply", &ZAAlbumPhotoListData::countComment, Announce::Success);
}

// The password goes into the inner path encoded: as typed, an "&" or "#" in it
// would end the value and send the rest as other fields.
std::shared_ptr<ZEDataRequest> ZAAlbumPhotoListData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  if (!task || (task->dataRequestType() != 0 && task->dataRequestType() != 1))
    return ZAProjectData::getDataRequestForTask(task);
  const auto& args = *task->argDict();
  const base::Value& password = args.get(kPassword);
  std::string passwd = password.isString() ? std::string(password.stringValue()) : std::string();
  // Only a refresh empties the album. The next page has to keep the held photos, since their
  // number is its start.
  if (task->dataRequestType() == 0 && password.isString()) {
    if (auto held = heldDictionary(task->dataID())) held->clear();
  }
  std::int64_t album = base::Id::of(args.get(kAlbumId)).value();
  // A missing or zero album argument falls back to the data id, which is the album's id too.
  if (album == 0) album = task->dataID();
  // With 40 photos held, the next page asks for start=40 and n=40, while a refresh starts at 0
  // again.
  int start = task->dataRequestType() == 1 ? heldCount(task->dataID()) : 0;
  int num = static_cast<int>(base::Id::of(args.get(kBaseData_Int32_Num)).value());
  if (num <= 0) num = kPageSize;
  return agentRequest(task, "/photo/albumphotos.php?&uid=&albumid=" + std::to_string(album) +
                                "&fuid=" + base::Id::of(args.get(kFuid)).text() +
                                "&start=" + std::to_string(start) + "&n=" + std::to_string(num) +
                                "&passwd=" + Utils::urlEncodeString(std::string_view(passwd)) + "&itype=mid");
}

bool ZAAlbumPhotoListData::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  if (task && task->dataRequestType() > 1) return true;
  ZAProfileListData::processJson(json, task);
  return true;
}

std::vector<std::int64_t> ZAAlbumPhotoListData::countLike(const ZETask& task) {
  const auto& args = *task.argDict();
  // The sender has already counted it on screen.
  if (base::Id::of(args.get("kSend_Praise_Have_Modify_Fake_Data")).value() == 1) return {};
  return countUp(base::Id::of(args.get("itemId")).value(), true);
}

std::vector<std::int64_t> ZAAlbumPhotoListData::countComment(const ZETask& task) {
  const auto& args = *task.argDict();
  // The two uploads keep the photo's id under different keys, so the category decides which one is
  // read.
  const char* key = task.dataCategory().text() == "ZAUploadCommentReply" ? "id" : "threadId";
  return countUp(base::Id::of(args.get(key)).value(), false);
}

std::vector<std::int64_t> ZAAlbumPhotoListData::countUp(std::int64_t pid, bool like) {
  std::vector<std::int64_t> changed;
  // A photo without a usable "pid" also reads as 0, so an id of 0 must stop here or it would match
  // such a photo.
  if (pid == 0) return changed;
  for (const auto& [key, value] : *dataDict()) {
    auto held = value.dictionaryValue();
    auto photos = held ? held->get("photos").arrayValue() : nullptr;
    if (!photos) continue;
    for (const auto& photo : *photos) {
      auto dict = photo.dictionaryValue();
      if (!dict || base::Id::of(dict->get("pid")).value() != pid) continue;
      ZEJson p = ZEJson::jsonWithObject(photo);
      if (like) {
        // The saturating add keeps a count already at its limit from overflowing.
        dict->set("upnum", base::saturatingAdd(p.getCountForKey("upnum"), 1));
        dict->set("zan", 1);
      } else {
        dict->set("cnum", base::saturatingAdd(p.getCountForKey("cnum"), 1));
      }
      // The dictionary's keys are album ids as text. Under a key that is no number the photo is
      // still counted, but no id is reported.
      if (auto id = base::parseInt64(std::string_view(key))) changed.push_back(*id);
      // This ends the search in one album only; the outer loop goes on, as other albums may hold
      // the same photo.
      break;
    }
  }
  return changed;
}
