#pragma once

// An avatar button: the user's picture loaded from a URL (flipping in from the
// left when it comes from the network) with an overlay picture laid on top.

#include <memory>
#include <optional>
#include <string>

#include "frame/ZEUIButton.h"
#include "platform/ui/ImageView.h"

class ZEHeaderIconView;

class ZEHeaderIconDelegate {
 public:
  virtual ~ZEHeaderIconDelegate() = default;
};

class ZEHeaderIconView : public ui::View {
 public:
  explicit ZEHeaderIconView(const gfx::Rect& frame = {});

  void setImageWithURL(const ZEWebImageTarget::URL& url, const gfx::Image& placeholder = {});
  void setOverLappedImage(const gfx::Image& image) { overlapView_->setImage(image); }
  ZEUIButton& headerIcon() { return *headerIcon_; }
  ui::ImageView& overlapView() { return *overlapView_; }
  const std::optional<std::string>& uid() const { return uid_; }
  void setUid(std::optional<std::string> uid) { uid_ = std::move(uid); }
  // Not owned.
  void setDelegate(ZEHeaderIconDelegate* delegate) { delegate_ = delegate; }
  ZEHeaderIconDelegate* delegate() const { return delegate_; }

  // A tap only looks whether a user is set; what it is to open is the screens' to decide.
  void headerIconClicked();

 private:
  std::shared_ptr<ZEUIButton> headerIcon_;
  std::shared_ptr<ui::ImageView> overlapView_;
  std::optional<std::string> uid_;
  ZEHeaderIconDelegate* delegate_ = nullptr;
};
