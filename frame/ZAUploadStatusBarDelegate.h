#pragma once

// The status-bar overlay's delegate: a tap opens the outbox, and while failed
// uploads wait in the queue the strip does not hide but shows their count.

#include <memory>

#include "platform/ui/StatusBarOverlay.h"

class ZAUploadStatusBarDelegate : public ui::StatusBarOverlayDelegate {
 public:
  // The one instance that start-up makes the overlay's delegate.
  static std::shared_ptr<ZAUploadStatusBarDelegate> sharedInstance();

  void statusBarOverlayTapped(ui::StatusBarOverlay& overlay) override;
  bool statusBarOverlayShouldHide(ui::StatusBarOverlay& overlay) override;

  // Shows "上传失败(n)" until something replaces it.
  void postErrorMessage(long long count);
};
