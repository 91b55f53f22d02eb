#include "app/ZAHeaderIconAvatar.h"

#include "feed/ZAHeaderIconView.h"

ZAHeaderIconAvatar::ZAHeaderIconAvatar() : icon_(std::make_shared<ZAHeaderIconView>()) {
  setBackgroundColor(gfx::Color::clear());
  addSubview(icon_);
}

void ZAHeaderIconAvatar::setUseAnimation(bool on) { icon_->setUseAnimation(on); }

void ZAHeaderIconAvatar::setIconType(int type, gfx::Point anchor) {
  icon_->setIconTypeFrameOriginAnchor(type, anchor);
  gfx::Rect frame = icon_->frame();
  setFrame(frame);
  icon_->setFrame({{0, 0}, frame.size});
}

void ZAHeaderIconAvatar::setImageWithURL(const std::string& url, int sex) {
  icon_->setImageWithURL(base::Value(url), sex);
}

void ZAHeaderIconAvatar::setTouchEnable(bool on) {
  setUserInteractionEnabled(on);
  icon_->setTouchEnable(on);
}

void ZAHeaderIconAvatar::setTouchDelegate(std::function<void(ZEAvatarView&)> action) {
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  icon_->setTouchDelegate([weak, action = std::move(action)](ui::View&) {
    if (auto self = std::dynamic_pointer_cast<ZEAvatarView>(weak.lock()); self && action) action(*self);
  });
}
