#pragma once

// The home feed screen: the signed-in user's feed through the list controller
// ("dynamic_list" over "DynamicData"), the banner strip above it, and in-place
// comment, forward and like on the rows (the feed-item screens' base). Row and
// element taps open detail pages, profiles, group pages and the picture viewers;
// the launch advertisement's tap opens its page once. The topic page and the
// hot-forward page derive from it and replace getDynamicData() and the set-up steps.

#include <cstdint>
#include <memory>

#include "core/ZEJson.h"
#include "feed/FeedItemsViewController.h"
#include "feed/ZADynamicBannerView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ImageView.h"

class DynamicViewController : public FeedItemsViewController, public ZADynamicBannerViewDelegate {
 public:
  static constexpr const char* kCommentUploadCategory = "ZAUploadCommentPost";
  static constexpr const char* kAdCategory = "GdtAdData";
  static constexpr const char* kScreenClickNotification = "screenImageClick";
  static constexpr const char* kMovePromptKey = "isShowMovePrompt";

  DynamicViewController();
  ~DynamicViewController() override;

  // --- The list: the signed-in user's feed ---
  std::string listCategory() const override;
  std::int64_t listDataId() const override;
  ZEJson feedItems() override;
  // The list the screen works on, for the signed-in user's id.
  virtual ZEJson getDynamicData(std::int64_t id);

  // --- Lifecycle ---
  bool widgetWillShow(bool animated) override;
  void widgetDidPop() override;
  void viewDidLoad() override;
  virtual void viewDidLoadInitUI();
  void viewDidUnload() override;
  void widgetWillAppearInitData() override;

  void hidePromptView();

  // --- Banner ---
  void zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView& view, int index) override;
  void zaDynamicBannerViewClosed(ZADynamicBannerView& view) override;
  void refreshDynamicBannerData();
  void processDynamicBannerData(const ZEJson& bannerInfo);

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // The ad network's first ad goes to the list's ad row; its impression is reported.
  void processGdtData(const ZEJson& ad);

  // The launch advertisement was tapped (its data, a dictionary).
  void handleScreenClick(const base::Value& object);

  const std::shared_ptr<ZADynamicBannerView>& bannerView() const { return bannerView_; }

 protected:
  void openItem(const ZEJson& item) override;
  void logTap(int touchType) override;
  // Pictures of records, photos and check-ins open in the single photo viewer.
  void openPicture(int touchType, const ZEJson& info) override;

 private:
  std::shared_ptr<DynamicViewController> selfFeed();
  void configTableForBanner();
  void clearTableHeader();
  void setupMovePrompt();

  std::shared_ptr<ZADynamicBannerView> bannerView_;
  std::shared_ptr<ui::View> promptView_;
  std::shared_ptr<ui::ImageView> promptImageView_;
  int tableViewOffsetY_ = 0;
  base::ScopedObservation bannerDelegation_;
  // Heard while the screen is on the stack.
  base::ScopedObservation foregroundObservation_, screenClickObservation_;
};
