#pragma once

// Pieces for showing which friends are online and who takes part in a chat: the
// list of online friends (ZAFriendActivityData), the row of one online friend, and a
// chat avatar with rounded corners under a frame picture.

#include <memory>
#include <string>

#include "core/ZAProjectData.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ZACommonImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The friends online now: a refresh keeps the answer's "onlines", in order.
class ZAFriendActivityData : public ZAProjectData {
 public:
  bool isUploadQueueTask(const ZETask&) const override { return false; }
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
  bool processJson(const ZEJson& json, const std::shared_ptr<ZETask>& task) override;
};

class ZAChatActivityFriendCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZAChatActivityFriendCell";
  static constexpr const char* kOnlineIcon = "friends_list_online_icon@2x.png";
  static constexpr const char* kPhoneOnlineIcon = "friends_list_phone_online_icon@2x.png";

  static std::shared_ptr<ZAChatActivityFriendCell> instanceWithNib();
  ZAChatActivityFriendCell();
  void setFriendInfo(const base::Value& info);

  ZAHeaderIconView& headIcon() { return *headIcon_; }
  ui::Label& labelOfname() { return *labelOfname_; }
  ui::ImageView& imageViewOfStatus() { return *imageViewOfStatus_; }
  const ZEJson& userInfo() const { return userInfo_; }

 private:
  std::shared_ptr<ZAHeaderIconView> headIcon_;
  std::shared_ptr<ui::Label> labelOfname_;
  std::shared_ptr<ui::ImageView> imageViewOfStatus_;
  ZEJson userInfo_;
};

class ZAChatLogoView : public ui::View {
 public:
  explicit ZAChatLogoView(const gfx::Rect& frame = {0, 0, 43, 43});
  // The placeholder at once, then the picture of the URL when one is given.
  void setLogoUrlString(const std::optional<std::string>& url);

  ZACommonImageView& logoImageView() { return *logoImageView_; }
  ui::ImageView& coverImageView() { return *coverImageView_; }

 private:
  std::shared_ptr<ZACommonImageView> logoImageView_;
  std::shared_ptr<ui::ImageView> coverImageView_;
};
