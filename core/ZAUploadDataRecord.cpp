/*
 * Turns a record's arguments into a post and keeps its picture and voice clip in files from which
 * the post can be built again. serialize writes the files, getDataRequestForTask prefers the
 * picture and recording named by the arguments and falls back to the files, and processJson hands
 * them over for deletion. The composing time ties these steps together: it names the files, so it
 * must keep its value for as long as the task lives.
 */
#include "core/ZAUploadDataRecord.h"

#include <cstdio>

#include "core/DictionaryExtending.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Log.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZAUploadDataRecord);

std::string ZAUploadDataRecord::fileKey(const ZETask& task) const {
  char text[64];
  // "%f" prints six decimals, so 1.5 is digested as "1.500000", and two records whose times agree
  // to that precision share their files. Changing the format would leave files kept under the old
  // names unfound.
  std::snprintf(text, sizeof text, "%f", doubleValueForKey(*task.argDict(), kTimestamp));
  return base::md5Hex(text);
}

std::string ZAUploadDataRecord::_getCacheImage(const ZETask& task) const {
  return pathIn(getCacheDir(), "UploadRecordImage_" + fileKey(task) + ".png");
}

std::string ZAUploadDataRecord::_getCacheAudio(const ZETask& task) const {
  return pathIn(getCacheDir(), "UploadRecordAudio_" + fileKey(task));
}

std::string ZAUploadDataRecord::innerPathForTask(const ZETask& task) const {
  const base::Dictionary& args = *task.argDict();
  std::string path =
      "/capi/rest.php?&method=record.post&uid=&privacy=" + std::to_string(intValueForKey(args, kPrivacy)) +
      "&content=" + Utils::urlEncodeString(args.get(kTxtContent)) +
      "&status=" + std::to_string(intValueForKey(args, kStatus));
  // The key alone switches the place on, even with an empty name.
  if (args.contains(kLocation)) {
    // A missing or non-text-like value is sent as an empty field. The temporary string lives until
    // the call returns, so the view into it stays valid.
    auto encoded = [&](const char* key) {
      return Utils::urlEncodeString(std::string_view(textForm(args.get(key)).value_or("")));
    };
    path += "&location=" + encoded(kLocation) + "&lat=" + encoded(kLat) + "&lon=" + encoded(kLon);
  }
  return ZAUtils_URL::sharedInstance().convertTo20URL(path);
}

std::shared_ptr<ZEDataRequest> ZAUploadDataRecord::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  // The base sets the POST method, the endpoint and the upload queue; the inner path, the voice
  // and the picture are added here.
  auto request = ZAUploadDataBase::getDataRequestForTask(task);
  request->setRequestApi(kAgentApi);
  const base::Dictionary& args = *task->argDict();
  std::string path = innerPathForTask(*task);

  if (boolValueForKey(args, kHasAudio)) {
    std::optional<base::Bytes> data;
    auto source = cStringForKey(args, kAudioContent);
    // The recording itself comes first. If it is missing or empty, the copy beside the task is
    // read below.
    if (source && !source->empty()) data = base::FileUtil::readBytes(*source);
    std::string copy = _getCacheAudio(*task);
    if (data && !data->empty()) {
      // A task that never went through the queue has no copy yet. One that did
      // keeps its copy: rewriting it here could outlive the deletion after success.
      if (!copy.empty() && !base::FileUtil::exists(copy) && !base::FileUtil::writeAtomically(copy, *data))
        base::Log::warning("upload: the voice copy could not be written; a retry needs the recording");
    } else if (!copy.empty()) {
      data = base::FileUtil::readBytes(copy);  // the recorded file is gone: send the copy
    }
    if (data && !data->empty()) request->dataParams()->set("upload_audio", base::Value(std::move(*data)));
    path += "&audio_length=" + std::to_string(intValueForKey(args, kAudioLength));
    // No composer sets a format: leave the field out rather than send "(null)".
    if (auto format = textForm(args.get(kAudioFormat)))
      path += "&audio_format=" + Utils::urlEncodeString(std::string_view(*format));
  }

  // The address is sent whether or not the has-picture flag is set.
  if (auto picurl = cStringForKey(args, kPicUrl); picurl && !picurl->empty())
    path += "&picurl=" + Utils::urlEncodeString(std::string_view(*picurl));

  if (boolValueForKey(args, kHasPic)) {
    // A task read back from the queue has no picture argument, because serialize removes it, so
    // the kept PNG is loaded instead.
    auto image = imageArgument(args, kPicContent);
    if (!image) image = imageInFile(_getCacheImage(*task));
    if (image)
      request->imageParams()->set("upload_pic", base::Value(gfx::ImageObject::make(image->orientedUp())));
  }

  // Set last, because the voice fields and the picture address are still being appended to the
  // path above.
  request->requestParams()->set("rurl", path);
  return request;
}

std::optional<std::string> ZAUploadDataRecord::refusalForTask(const ZETask& task) const {
  const auto& args = *task.argDict();
  if (intValueForKey(args, kStatus) == kStatusSignature) return std::nullopt;
  const base::Value& text = args.get(kTxtContent);
  // An empty text and one of blanks alone, such as " \n", both give npos and count as no text.
  bool hasText = text.isString() && text.stringValue().find_first_not_of(" \t\r\n") != std::string::npos;
  const base::Value& picUrl = args.get(kPicUrl);
  // A picture address counts without the has-picture flag, just as the request sends it without
  // the flag.
  bool hasPicture = boolValueForKey(args, kHasPic) || (picUrl.isString() && !picUrl.stringValue().empty());
  if (hasText || hasPicture || boolValueForKey(args, kHasAudio)) return std::nullopt;
  return std::string("内容不能为空");
}

bool ZAUploadDataRecord::processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) {
  ZAUploadDataBase::processJson(json, task);
  // The base has seen the reply by now; the rest needs the task's arguments.
  if (!task) return true;
  const base::Dictionary& args = *task->argDict();
  // Request types other than 0 leave the local signature as it was. A missing text sets it to "",
  // which clears it.
  if (task->dataRequestType() == 0 && intValueForKey(args, kStatus) == kStatusSignature) {
    if (auto user = ZAConfigs::sharedInstance().myUserInfo())
      user->setState(cStringForKey(args, kTxtContent).value_or(""));
  }
  // The server has the post: its picture and voice copies are no longer needed.
  discardUploadFilesUnlessQueued(*task);
  return true;
}

void ZAUploadDataRecord::discardUploadFiles(const ZETask& task) {
  // Both files are tried even when removing the first one fails; a failure is logged and goes no
  // further.
  for (const std::string& path : {_getCacheImage(task), _getCacheAudio(task)})
    if (!path.empty() && !base::FileUtil::removeIfPresent(path))
      base::Log::warning("upload: a kept picture or voice copy could not be removed");
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataRecord::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  const base::Dictionary& args = *task.argDict();
  std::string text = textForm(args.get(kTxtContent)).value_or("");
  info->setDescription("发表日志:" + text);
  // The icon is read from the kept file and not from the picture argument, so it shows once
  // serialize has written that file.
  info->setIconImage(imageInFile(_getCacheImage(task)));
  info->addRun(0, intValueForKey(args, kStatus) == kStatusSignature ? "编辑签名 " : "发布记录： ");
  info->addRun(1, text);
  return info;
}

base::DictionaryRef ZAUploadDataRecord::serialize(const ZETask& task) {
  auto out = ZAUploadDataBase::serialize(task);
  const base::Dictionary& args = *task.argDict();
  std::vector<std::string> written;
  // Removes just the files this call has written. If the voice copy succeeds and the picture then
  // fails, the voice copy is deleted and the caller gets null.
  auto undo = [&] {
    for (const auto& path : written)
      if (!base::FileUtil::removeIfPresent(path))
        base::Log::warning("upload: a half-made picture or voice copy could not be removed");
    return nullptr;
  };
  if (boolValueForKey(args, kHasAudio)) {
    auto source = cStringForKey(args, kAudioContent);
    auto data = source && !source->empty() ? base::FileUtil::readBytes(*source) : std::nullopt;
    // Without a readable recording there is nothing to copy and the task is stored all the same; a
    // copy that cannot be written makes the whole call fail.
    if (data) {
      std::string copy = _getCacheAudio(task);
      if (copy.empty() || !base::FileUtil::writeAtomically(copy, *data)) return undo();
      written.push_back(copy);
    }
  }
  if (boolValueForKey(args, kHasPic)) {
    // A task without a picture argument, such as one read back from the queue, leaves the file
    // already kept as it is.
    if (auto image = imageArgument(args, kPicContent)) {
      std::string path = _getCacheImage(task);
      if (!keepPicture(*image, path)) return undo();
      written.push_back(path);
    }
    // The base drops image objects by itself; this also removes a text value stored under the key.
    out->remove(kPicContent);
  }
  return out;
}
