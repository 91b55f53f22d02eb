#pragma once

// The notice that covers the nearby people until the user agrees to be found:
// its confirm button records the agreement (per signed-in user), tells the
// delegate and fades the notice out; the owner hides it.

#include <memory>

#include "frame/ZEBaseViewController.h"
#include "platform/ui/Button.h"

class ZANearByNoticeViewDelegate {
 public:
  virtual ~ZANearByNoticeViewDelegate() = default;
  virtual void onConfirm() = 0;
};

class ZANearByNoticeViewController : public ZEBaseViewController {
 public:
  void setDelegate(std::weak_ptr<ZANearByNoticeViewDelegate> delegate) { delegate_ = std::move(delegate); }
  ui::Button& buttonOfOk() {
    view();
    return *ok_;
  }
  void toConfrim();

 protected:
  ui::ViewRef loadView() override;

 private:
  std::weak_ptr<ZANearByNoticeViewDelegate> delegate_;
  std::shared_ptr<ui::Button> ok_;
};
