#pragma once

// Base of the data categories whose tasks go out through the upload queue as
// multipart POSTs to the agent endpoint on the engine's upload queue. It tells the
// queue what the outbox shows of a task and how the task's arguments are stored:
// text as it stands, numbers and booleans as their text form; pictures and other
// objects are the subclass's to keep in files of their own.

#include <memory>
#include <optional>
#include <string>

#include "core/ZAProjectData.h"
#include "core/ZETaskArgCoding.h"
#include "platform/gfx/Image.h"

class ZEUploadQueueItemDetailInfo;

class ZAUploadDataBase : public ZAProjectData, public ZETaskArgCoding {
 public:
  // Set by the queue: seconds since 1970 when the task entered it.
  static constexpr const char* kUploadTimeKey = "UPLOAD_TIME";
  // Set by the queue: the number of the task's item.
  static constexpr const char* kUploadIdKey = "uploadID";
  static constexpr const char* kAgentApi = "/mobile/agent3.json";

  bool isUploadQueueTask(const ZETask& /*task*/) const override { return true; }
  // A POST of the agent endpoint on the upload queue; subclasses add "rurl" and parts.
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  // Titled with the category's class name and stamped with the task's upload time.
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override;
  // documents / signed-in user / class name /, created with its parents at every
  // call; empty when nobody is signed in or it cannot be made.
  std::string getCacheDir() const override;

  // Deletes the files kept beside a stored task of this category (pictures, voice
  // clips). For whoever drops a queued task without sending it; a successful
  // upload deletes them by itself.
  virtual void discardUploadFiles(const ZETask& /*task*/) {}
  // After the server took the task: deletes those files unless the task is an item of
  // the queue, which deletes them itself once the item is recorded as sent; until
  // then a crash may make it send the item again, which needs them.
  void discardUploadFilesUnlessQueued(const ZETask& task);
  // Why the server would refuse the task whatever happens (the user's message), or
  // nothing. The queue refuses such a task when it is made instead of keeping a post
  // that fails at every retry.
  virtual std::optional<std::string> refusalForTask(const ZETask& /*task*/) const { return std::nullopt; }

  // ZETaskArgCoding.
  base::DictionaryRef serialize(const ZETask& task) override;
  base::DictionaryRef unserialize(const base::Value& stored) override;

  // The text form of a stored argument: text unchanged, "1"/"0" for booleans, the
  // decimal form of numbers; nothing for anything else.
  static std::optional<std::string> textForm(const base::Value& value);
  // The file name in the folder, or "" when there is no folder.
  static std::string pathIn(const std::string& dir, const std::string& name);
  // The image argument under the key, if it is a non-empty image.
  static std::optional<gfx::Image> imageArgument(const base::Dictionary& args, const char* key);
  // The picture in a file kept beside a stored task; nothing when there is no
  // readable picture there.
  static std::optional<gfx::Image> imageInFile(const std::string& path);
  // Keeps the picture in the file at `path` as PNG, upright as it is shown (PNG
  // keeps no orientation); false when there is no path or it cannot be written.
  static bool keepPicture(const gfx::Image& picture, const std::string& path);

 protected:
  // What the outbox shows of one picture's upload: 上传图片 "name", with the picture
  // kept at `picturePath` as its icon.
  std::shared_ptr<ZEUploadQueueItemDetailInfo> pictureUploadInfo(const ZETask& task, const std::string& name,
                                                                 const std::string& picturePath);
};
