/*
 * Builds the request, the outbox entry and the stored arguments that upload tasks have in common,
 * and gives subclasses helpers for pictures and paths. An empty string stands for a missing folder
 * or file all the way through: getCacheDir returns it, pathIn passes it on, and imageInFile and
 * keepPicture answer it with nothing or false. Callers can therefore chain these without a check
 * in between.
 */
#include "core/ZAUploadDataBase.h"

#include "core/DictionaryExtending.h"
#include "core/FileFunctions.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/FileUtil.h"
#include "platform/base/StringNumber.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_CLASS(ZAUploadDataBase);

std::shared_ptr<ZEDataRequest> ZAUploadDataBase::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = ZEBaseData::getDataRequestForTask(task);
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi(kAgentApi);
  request->setQueueType(ZEDataRequest::kQueueUpload);
  return request;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(
    const ZETask& task) {
  auto info = std::make_shared<ZEUploadQueueItemDetailInfo>();
  info->setDescription(className());
  info->setUploadtime(doubleValueForKey(*task.argDict(), kUploadTimeKey));
  return info;
}

std::shared_ptr<ZEUploadQueueItemDetailInfo> ZAUploadDataBase::pictureUploadInfo(
    const ZETask& task, const std::string& name, const std::string& picturePath) {
  // The qualified call skips a subclass's override, so just the base's upload time is kept from
  // it; the class name it sets as description is replaced next.
  auto info = ZAUploadDataBase::getUploadQueueItemDetailInfoForTask(task);
  info->setDescription("上传图片\"" + name + "\"");
  info->setIconImage(imageInFile(picturePath));
  info->addRun(0, "上");
  info->addRun(0, "传");
  info->addRun(0, "图片 ");
  info->addRun(1, name);
  return info;
}

std::string ZAUploadDataBase::getCacheDir() const {
  // A throw-away instance made by name has no category name of its own: its class
  // name is the one the registry's instance carries.
  std::string uid = currentUserId();
  std::string name = className();
  // Both strings become parts of the path, so they are checked before any folder is made.
  if (!isSafeUserId(uid) || !isSafeCategoryName(name)) return {};
  std::string dir = documents_dir_path() + "/" + uid + "/" + name + "/";
  return file_mkdirs(dir) ? dir : std::string();
}

void ZAUploadDataBase::discardUploadFilesUnlessQueued(const ZETask& task) {
  // The key's presence alone marks a queue item; its value is not read.
  if (!task.argDict()->contains(kUploadIdKey)) discardUploadFiles(task);
}

std::string ZAUploadDataBase::pathIn(const std::string& dir, const std::string& name) {
  return dir.empty() ? std::string() : dir + name;
}

std::optional<gfx::Image> ZAUploadDataBase::imageArgument(const base::Dictionary& args, const char* key) {
  auto object = args.get(key).objectAs<gfx::ImageObject>();
  if (!object || object->image().isNull()) return std::nullopt;
  return object->image();
}

std::optional<gfx::Image> ZAUploadDataBase::imageInFile(const std::string& path) {
  if (path.empty() || !base::FileUtil::exists(path)) return std::nullopt;
  auto image = gfx::Image::fromFile(path);
  if (!image || image->isNull()) return std::nullopt;
  return *image;
}

bool ZAUploadDataBase::keepPicture(const gfx::Image& picture, const std::string& path) {
  if (path.empty()) return false;
  // The orientation is worked into the pixels before encoding. A failed encoding becomes empty
  // bytes, which stops the write, so a picture already kept at the path is not replaced by an
  // empty file.
  base::Bytes png = picture.orientedUp().encodePng().value_or(base::Bytes{});
  return !png.empty() && base::FileUtil::writeAtomically(path, png);
}

std::optional<std::string> ZAUploadDataBase::textForm(const base::Value& value) {
  switch (value.type()) {
    case base::Value::Type::String:
      return value.stringValue();
    case base::Value::Type::Bool:
      return std::string(value.boolValue() ? "1" : "0");
    case base::Value::Type::Int:
      return std::to_string(value.intValue());
    case base::Value::Type::Double:
      return base::numberText(value.doubleValue());
    default:
      return std::nullopt;
  }
}

base::DictionaryRef ZAUploadDataBase::serialize(const ZETask& task) {
  auto out = base::Dictionary::create();
  // Values without a text form are left out: an Int 5, a true and an image are stored as "5", "1"
  // and no entry. The task's own dictionary is not changed.
  for (const auto& [key, value] : *task.argDict())
    if (auto text = textForm(value)) out->appendUnchecked(key, std::move(*text));
  return out;
}

base::DictionaryRef ZAUploadDataBase::unserialize(const base::Value& stored) {
  // Numbers and booleans are not turned back: what was stored as "5" stays text, so whoever reads
  // the arguments must accept text.
  return stored.isDictionary() ? stored.dictionaryValue() : nullptr;
}
