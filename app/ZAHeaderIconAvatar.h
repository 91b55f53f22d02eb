#pragma once

// The feed's avatar as the screen frame's avatar view: the frame's calls go to a
// ZAHeaderIconView that fills this view, and this view takes the avatar's frame.

#include <memory>

#include "frame/ZEAvatarView.h"

class ZAHeaderIconView;

class ZAHeaderIconAvatar : public ZEAvatarView {
 public:
  ZAHeaderIconAvatar();

  void setUseAnimation(bool on) override;
  void setIconType(int type, gfx::Point frameOriginAnchor) override;
  void setImageWithURL(const std::string& url, int sex) override;
  void setTouchEnable(bool on) override;
  void setTouchDelegate(std::function<void(ZEAvatarView&)> action) override;

  const std::shared_ptr<ZAHeaderIconView>& icon() const { return icon_; }

 private:
  std::shared_ptr<ZAHeaderIconView> icon_;
};
