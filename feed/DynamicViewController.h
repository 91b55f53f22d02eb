#pragma once

// The home feed screen: the signed-in user's feed through the list controller
// ("dynamic_list" over "DynamicData"), the banner strip above it, and in-place
// comment, forward and like on the rows. Row and element taps open detail pages,
// profiles, group pages and the picture viewers; the launch advertisement's tap
// opens its page once. The topic page and the hot-forward page derive from it and
// replace getDynamicData() and the set-up steps.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/InputCommentManager.h"
#include "feed/ZADynamicBannerView.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class ZAUgcLikeButton;

class DynamicViewController : public ZEBaseViewController,
                              public ObjectListModelControllerDelegate,
                              public ZEDataObserver,
                              public InputCommentManagerDelegate,
                              public ZADynamicBannerViewDelegate {
 public:
  // The saved offset that makes the next appearance refresh the list.
  static constexpr std::int64_t kRefreshMarker = ObjectListModelController::kNeverShown;
  static constexpr const char* kListId = "dynamic_list";
  static constexpr const char* kPraiseCategory = "ZAPraiseData";
  static constexpr const char* kTeamLikeCategory = "ZATeamLikeTopicData";
  static constexpr const char* kCommentUploadCategory = "ZAUploadCommentPost";
  static constexpr const char* kAdCategory = "GdtAdData";
  static constexpr const char* kScreenClickNotification = "screenImageClick";
  static constexpr const char* kMovePromptKey = "isShowMovePrompt";

  DynamicViewController();
  ~DynamicViewController() override;

  // --- Lifecycle ---
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  virtual void viewDidLoadInitUI();
  void viewDidUnload() override;
  void widgetWillAppear() override;
  virtual void widgetWillAppearInitData();
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Actions ---
  void refreshDynamicList();
  void squareButtonPressed();
  void hidePromptView();
  // The list the screen works on, for the signed-in user's id.
  virtual ZEJson getDynamicData(std::int64_t id);

  // --- List controller ---
  std::optional<bool> selectRow(const base::Value& univiewInfo, ui::IndexPath indexPath) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;

  // --- Comment input ---
  void commentInputViewWillChangeFrame(ui::View& inputView, const gfx::Rect& frame) override;
  void commentInputViewComplete(ui::View& inputView) override;
  void commentInputViewCancel(ui::View& inputView) override;

  // --- Banner ---
  void zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView& view, int index) override;
  void zaDynamicBannerViewClosed(ZADynamicBannerView& view) override;
  void refreshDynamicBannerData();
  void processDynamicBannerData(const ZEJson& bannerInfo);

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;

  // The ad network's first ad goes to the list's ad row; its impression is reported.
  void processGdtData(const ZEJson& ad);

  // The launch advertisement was tapped (its data, a dictionary).
  void handleScreenClick(const base::Value& object);

  // --- What tests look at ---
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ObjectListModelController>& list() const { return list_; }
  const std::shared_ptr<ZADynamicBannerView>& bannerView() const { return bannerView_; }
  const std::shared_ptr<InputCommentManaging>& inputManager() const { return inputManager_; }
  std::int64_t tableViewContentOffsetWhenDispear() const { return offsetWhenDisappeared_; }
  int activeIndex() const { return activeIndex_; }
  int lastContentOffsetYBeforeKeyboardUp() const { return lastOffsetBeforeKeyboard_; }

 protected:
  ui::ViewRef loadView() override;
  static std::int64_t signedInUid();

 private:
  std::shared_ptr<DynamicViewController> self();
  ZEJson itemAt(int index);
  // The picture view a picture's tap info names: the view tagged with its
  // "kFeedImage_Tag_Key" in the cell at its "kFeedCell_IndexPath".
  ui::View* pictureViewOf(const ZEJson& info) const;
  bool openPicture(int touchType, const ZEJson& info);
  void comment(const ZEJson& info);
  void forward(const ZEJson& info);
  void like(Uniview& view, const ZEJson& info);
  void rememberRow(int index);
  void rollBackLike(const std::shared_ptr<ZETask>& task);
  void openPhotoPage(const ZEJson& item);
  bool push(const std::string& uuid, const base::Value& data);
  void configTableForBanner();
  void clearTableHeader();
  void setupMovePrompt();
  void observeEngine();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ZADynamicBannerView> bannerView_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<InputCommentManaging> inputManager_;
  std::shared_ptr<ui::View> promptView_;
  std::shared_ptr<ui::ImageView> promptImageView_;
  std::int64_t offsetWhenDisappeared_ = kRefreshMarker;
  int tableViewOffsetY_ = 0;
  int activeIndex_ = 0;
  int lastOffsetBeforeKeyboard_ = 0;

  // A like is shown at once; its request's failure puts the item back.
  struct PendingLike {
    ZEJson item;
    base::Value zan;
    base::Value upnum;
  };
  std::map<std::shared_ptr<ZETask>, PendingLike> pendingLikes_;
};
