#pragma once

// What the outbox shows of one queued upload: a plain title, an optional
// thumbnail, the time it entered the queue and the title as styled runs. The data
// category of the task builds it. A silent item never shows "上传中..." or
// "上传成功" on the status bar and is left out of the failed count that the shell
// shows.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Image.h"

class ZEUploadQueueItemDetailInfo : public base::Object {
 public:
  // Keys of one run of the rich description: the style (0 plain, 1 highlighted,
  // 2 left out when drawn) and the content (text, or a value whose text is used).
  static constexpr const char* kStyleKey = "UPLOADQUEUESTYLE_KEYSTYLE";
  static constexpr const char* kContentKey = "UPLOADQUEUESTYLE_KEYCONTENT";

  ZEUploadQueueItemDetailInfo() = default;

  // The plain title is also the object's text form.
  std::string description() const override { return description_; }
  void setDescription(std::string text) { description_ = std::move(text); }

  const std::optional<gfx::Image>& iconImage() const { return iconImage_; }
  void setIconImage(std::optional<gfx::Image> image) { iconImage_ = std::move(image); }

  // Seconds since 1970 when the task entered the queue.
  double uploadtime() const { return uploadtime_; }
  void setUploadtime(double seconds) { uploadtime_ = seconds; }

  // Mutable list of runs; empty at first.
  const base::ArrayRef& richdescription() const { return richdescription_; }
  void setRichdescription(base::ArrayRef runs);
  void addRun(int style, base::Value content);

  bool isSilence() const { return isSilence_; }
  void setIsSilence(bool silent) { isSilence_ = silent; }

  // Same kind, equal titles and runs, same silence and exactly the same upload
  // time; the thumbnail takes no part.
  bool isEqual(const base::Object& other) const override;

 private:
  std::string description_;
  std::optional<gfx::Image> iconImage_;
  double uploadtime_ = 0;
  base::ArrayRef richdescription_ = base::Array::make();
  bool isSilence_ = false;
};

using ZEUploadQueueItemDetailInfoRef = std::shared_ptr<ZEUploadQueueItemDetailInfo>;
