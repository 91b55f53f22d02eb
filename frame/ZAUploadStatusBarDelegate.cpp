/*
 * Ties the status-bar strip to the upload queue: a tap presents the outbox, and a request to hide
 * is refused while failed uploads remain. Both ways of showing the count share failedText, so 2
 * failures read "上传失败(2)" in either case.
 */
#include "frame/ZAUploadStatusBarDelegate.h"

#include <string>

#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZAUploadQueueViewController.h"
#include "platform/base/Singleton.h"

namespace {

std::string failedText(long long count) { return "上传失败(" + std::to_string(count) + ")"; }

}  // namespace

TAVELO_SHARED_INSTANCE(ZAUploadStatusBarDelegate, sharedInstance)

void ZAUploadStatusBarDelegate::statusBarOverlayTapped(ui::StatusBarOverlay&) {
  ZAUploadQueueViewController::presentFromContainer();
}

bool ZAUploadStatusBarDelegate::statusBarOverlayShouldHide(ui::StatusBarOverlay& overlay) {
  // A queue that doesn't exist counts as no failures, so the strip may hide.
  auto queue = ZEUploadQueueItemsManager::existingInstance();
  int failed = queue ? queue->numberOfFailedItems(false) : 0;
  if (failed < 1) return true;
  // Refusing to hide also refreshes the text, so the strip shows the count as it is now.
  overlay.postErrorMessage(failedText(failed), ui::StatusBarOverlay::kUntilReplaced, true);
  return false;
}

void ZAUploadStatusBarDelegate::postErrorMessage(long long count) {
  ui::StatusBarOverlay::shared().postErrorMessage(failedText(count), ui::StatusBarOverlay::kUntilReplaced,
                                                  true);
}
