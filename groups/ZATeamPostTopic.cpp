/*
 * Sends a group post whose pictures and voice clip may have to wait in the upload queue. serialize
 * copies them into a folder of the task's own; getDataRequestForTask takes them from the arguments
 * or, when those no longer give them, from that folder; processJson then asks for the files to be
 * discarded unless the post is queued. These steps find the files through taskFolder and the names
 * built on it, so a name must come out the same when a post is stored, sent and cleaned up.
 */
#include "groups/ZATeamPostTopic.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/DictionaryExtending.h"
#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZATeamPostTopic);

namespace {

std::string timeDigest(const ZETask& task) {
  char text[64];
  // "%f" prints six decimals, so 12.5 becomes "12.500000". The digest names files that are looked
  // up later, so a change of format would lose those already stored.
  std::snprintf(text, sizeof text, "%f", doubleValueForKey(*task.argDict(), ZATeamPostTopic::kTimestamp));
  return base::md5Hex(text);
}

// "content" as text; anything else counts as empty.
std::string contentOf(const base::Dictionary& args) {
  const base::Value& v = args.get(ZATeamPostTopic::kContent);
  return v.isString() ? v.stringValue() : std::string();
}

// The pictures one post carries: "num", up to the most a post sends.
int pictureCount(const base::Dictionary& args) {
  if (!boolValueForKey(args, ZATeamPostTopic::kHasPic)) return 0;
  // A "num" of -1 gives 0, and one above kMaxPictures gives kMaxPictures.
  return std::clamp(intValueForKey(args, ZATeamPostTopic::kNum), 0, ZATeamPostTopic::kMaxPictures);
}

}  // namespace

std::string ZATeamPostTopic::pictureKey(int index) { return "pic_" + std::to_string(index); }

std::string ZATeamPostTopic::taskFolder(const ZETask& task) const {
  std::string dir = getCacheDir();
  if (dir.empty()) return {};
  // The upload id is the queue's own number, digits only; anything else in a stored
  // file is not used as a name.
  const base::Value& id = task.argDict()->get(kUploadIdKey);
  // A valid id "17" gives the folder "item_17/"; a post without a valid id is told apart by its
  // timestamp.
  bool queued = id.isString() && ZEUploadQueueItemsManager::isValidUploadId(id.stringValue());
  return dir + (queued ? "item_" + id.stringValue() : "time_" + timeDigest(task)) + "/";
}

std::string ZATeamPostTopic::pictureFile(const ZETask& task, int index, int count) const {
  // With count 1 the file is "pic", with count 3 the files are "pic_0" to "pic_2". Reader and
  // writer must therefore agree on the count of a post.
  return pathIn(taskFolder(task), count == 1 ? std::string("pic") : pictureKey(index));
}

std::string ZATeamPostTopic::voiceCopyFile(const ZETask& task) const {
  return pathIn(taskFolder(task), "UploadRecordAudio_" + timeDigest(task));
}

std::string ZATeamPostTopic::innerPathForTask(const ZETask& task) {
  const base::Dictionary& args = *task.argDict();
  auto field = [&](const char* key) {
    return Utils::urlEncodeString(std::string_view(textForm(args.get(key)).value_or("")));
  };
  std::string path = "/capi/rest.php?&method=bbs.postTopic&content=" +
                     Utils::urlEncodeString(std::string_view(contentOf(args))) + "&gid=" + field(kGid) +
                     "&fuid=" + field(kUid);
  if (boolValueForKey(args, kHasAudio))
    path += "&audio_length=" + std::to_string(intValueForKey(args, kAudioLength)) + "&audio_format=amr";
  // The number sent is the limited count, which also bounds the loop that attaches the pictures.
  if (boolValueForKey(args, kHasPic)) path += "&num=" + std::to_string(pictureCount(args));
  return path;
}

std::shared_ptr<ZEDataRequest> ZATeamPostTopic::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return ZAUploadDataBase::getDataRequestForTask(task);
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  const base::Dictionary& args = *task->argDict();

  if (boolValueForKey(args, kHasAudio)) {
    std::optional<base::Bytes> clip;
    auto source = cStringForKey(args, kAudio);
    if (source && !source->empty()) clip = base::FileUtil::readBytes(*source);
    std::string copy = voiceCopyFile(*task);
    // The recording itself comes first, and the copy serves when it is gone or empty. A copy that
    // cannot be written is just logged, as the clip for this request is already in memory.
    if (clip && !clip->empty()) {
      // A queued task made its copy when it was stored; one sent directly gets it now.
      if (!copy.empty() && !base::FileUtil::exists(copy) &&
          (!base::FileUtil::makeDirs(taskFolder(*task)) || !base::FileUtil::writeAtomically(copy, *clip)))
        base::Log::warning("group post: the voice copy could not be written; a retry needs the recording");
    } else if (!copy.empty()) {
      clip = base::FileUtil::readBytes(copy);
    }
    // A voice post without its voice is not what the user posted: no request, so the
    // queue keeps the item for a retry.
    if (!clip || clip->empty()) {
      base::Log::warning("group post: the voice clip cannot be read; the post waits for a retry");
      return nullptr;
    }
    request->dataParams()->set("upload_audio", base::Value(std::move(*clip)));
  }

  int count = pictureCount(args);
  for (int i = 0; i < count; ++i) {
    // When the arguments carry no image under this key, the file that serialize wrote takes its
    // place.
    auto image = imageArgument(args, pictureKey(i).c_str());
    if (!image) image = imageInFile(pictureFile(*task, i, count));
    if (!image) continue;
    // The parameter names follow pictureFile: "pic" for a single picture, numbered otherwise.
    request->imageParams()->set(count == 1 ? std::string("pic") : pictureKey(i),
                                base::Value(gfx::ImageObject::make(image->orientedUp())));
  }

  request->requestParams()->set("rurl",
                                ZAUtils_URL::sharedInstance().convertTo20URL(innerPathForTask(*task)));
  return request;
}

bool ZATeamPostTopic::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  if (!task) return true;
  refreshMergeDictionarySource(json.json(), getZEJsonObjectForID(task->dataID()).json());
  // The server has the post: its pictures and voice copy are no longer needed.
  discardUploadFilesUnlessQueued(*task);
  return true;
}

void ZATeamPostTopic::discardUploadFiles(const ZETask& task) {
  std::string folder = taskFolder(task);
  // An empty folder name means that there is no cache directory, and so nothing to remove.
  if (!folder.empty() && !base::FileUtil::removeAllIfPresent(folder))
    base::Log::warning("group post: the pictures and voice copy of a post could not be removed");
  // The composer records into this category's folder: such a recording belongs to
  // the post and goes with it. A file anywhere else is not this item's to delete.
  auto audio = cStringForKey(*task.argDict(), kAudio);
  std::string dir = getCacheDir();
  if (!audio || dir.empty()) return;
  std::filesystem::path clip = std::filesystem::path(*audio).lexically_normal();
  // Both paths are normalised, so "/c/post/../a" counts as "/c/a" and is kept. The folder must
  // match exactly and the name must start with kRecordingPrefix: with "/c/post/" as the cache
  // directory, a recording directly in it is removed and one in "/c/post/sub/" is kept.
  if (clip.parent_path() == std::filesystem::path(dir).lexically_normal().parent_path() &&
      clip.filename().string().starts_with(kRecordingPrefix) && !base::FileUtil::removeIfPresent(clip))
    base::Log::warning("group post: the recording of a post could not be removed");
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZATeamPostTopic::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  const base::Dictionary& args = *task.argDict();
  std::string text = contentOf(args);
  info->setDescription("小组发言:" + text);
  int count = intValueForKey(args, kNum);
  // The first picture, read from the file that serialize kept, serves as the icon; the count is
  // passed because it decides the file's name.
  if (count >= 1) info->setIconImage(imageInFile(pictureFile(task, 0, count)));
  info->addRun(0, "小组发言： ");
  info->addRun(1, text);
  return info;
}

base::DictionaryRef ZATeamPostTopic::serialize(const ZETask& task) {
  auto out = ZAUploadDataBase::serialize(task);
  const base::Dictionary& args = *task.argDict();
  std::string folder = taskFolder(task);
  int count = pictureCount(args);
  bool audio = boolValueForKey(args, kHasAudio);
  // A post of text alone needs no files, and no folder is made for it.
  if (!audio && count <= 0) return out;
  // A reused upload id may find an older post's files: start from an empty folder.
  if (folder.empty() || !base::FileUtil::removeAllIfPresent(folder) || !base::FileUtil::makeDirs(folder)) {
    base::Log::warning("group post: no folder for the post's files");
    return nullptr;
  }
  // A failure removes the whole folder, so that no partial set of files is left behind, and gives
  // null in place of the stored form.
  auto undo = [&]() -> base::DictionaryRef {
    if (!base::FileUtil::removeAllIfPresent(folder))
      base::Log::warning("group post: half-made picture files could not be removed");
    return nullptr;
  };
  if (audio) {
    auto source = cStringForKey(args, kAudio);
    auto clip = source && !source->empty() ? base::FileUtil::readBytes(*source) : std::nullopt;
    // A recording that cannot be read does not fail the storing; getDataRequestForTask refuses to
    // send the post for as long as its voice is missing.
    if (clip && !base::FileUtil::writeAtomically(voiceCopyFile(task), *clip)) return undo();
  }
  for (int i = 0; i < count; ++i) {
    auto image = imageArgument(args, pictureKey(i).c_str());
    if (!image) continue;
    if (!keepPicture(*image, pictureFile(task, i, count))) return undo();
  }
  return out;
}
