/*
 * Wraps the feed's icon view as the frame's avatar type: setters forward to icon_, while frame and
 * touches come back out to this view.
 */
#include "app/ZAHeaderIconAvatar.h"

#include "feed/ZAHeaderIconView.h"
#include "platform/base/WeakCallback.h"

ZAHeaderIconAvatar::ZAHeaderIconAvatar() : icon_(std::make_shared<ZAHeaderIconView>()) {
  setBackgroundColor(gfx::Color::clear());
  addSubview(icon_);
}

void ZAHeaderIconAvatar::setUseAnimation(bool on) { icon_->setUseAnimation(on); }

void ZAHeaderIconAvatar::setIconType(int type, gfx::Point anchor) {
  icon_->setIconTypeFrameOriginAnchor(type, anchor);
  gfx::Rect frame = icon_->frame();
  setFrame(frame);
  // An icon placed at (10, 20) moves this view there and returns to (0, 0) inside it; otherwise
  // the offset would count twice.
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
  // Held weakly, because this view owns the icon that takes the callback.
  icon_->setTouchDelegate(base::weakly(this, [action = std::move(action)](ZAHeaderIconAvatar& self) {
    if (action) action(self);
  }));
}
