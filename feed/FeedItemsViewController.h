#pragma once

// The base of the screens that list feed items in the home feed's item layout (the
// home feed, one user's records, a user's feed, a topic's feed, hot forwards). It
// binds a list controller to the table while the screen is on top (a data category
// whose list holds feed items, a data id, the list registry entry) and shows it
// again at the same place when the screen comes back; a row opens the page of its
// item's kind; the taps inside a row open the pictures, the comment and forward
// input and a group, and like the item in place (taken back when the request
// fails); the table follows the input bar so that the row's buttons stay above it.
//
// A screen names its list (listCategory, listDataId, listRegistryId) and adds what
// is its own through the hooks below (openItem, openPicture, logTap,
// forwardAction) and the lifecycle operations, calling the base's first.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/FeedKind.h"
#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/InputCommentManager.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"
#include "platform/gfx/Image.h"
#include "platform/ui/TableView.h"

class FeedItemsViewController : public ZEBaseViewController,
                                public ObjectListModelControllerDelegate,
                                public ZEDataObserver,
                                public InputCommentManagerDelegate {
 public:
  // The saved offset that makes the next appearance refresh the list.
  static constexpr std::int64_t kRefreshMarker = ObjectListModelController::kNeverShown;
  // The home feed's list entry: the feed item layout.
  static constexpr const char* kListId = "dynamic_list";
  static constexpr const char* kPraiseCategory = "ZAPraiseData";
  static constexpr const char* kTeamLikeCategory = "ZATeamLikeTopicData";

  ~FeedItemsViewController() override;

  // --- The list ---
  virtual std::string listCategory() const = 0;
  virtual std::int64_t listDataId() const = 0;
  virtual std::string listRegistryId() const { return kListId; }
  // The items the rows show: the stored list of listCategory() for listDataId().
  virtual ZEJson feedItems();

  // --- Lifecycle ---
  // Forgets the position (the first appearance refreshes) and observes the list's
  // category and the likes.
  bool widgetWillShow(bool animated) override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  // Every appearance: a new list controller at the kept position, a new input manager.
  virtual void widgetWillAppearInitData();
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Actions ---
  void refreshDynamicList();
  void squareButtonPressed();

  // --- List controller ---
  // Opens the item's page (openItem); the list does nothing more.
  std::optional<bool> selectRow(const base::Value& univiewInfo, ui::IndexPath indexPath) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;

  // --- Comment input ---
  void commentInputViewWillChangeFrame(ui::View& inputView, const gfx::Rect& frame) override;
  void commentInputViewComplete(ui::View& inputView) override;
  void commentInputViewCancel(ui::View& inputView) override;

  // --- Engine ---
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  // The list's patches redraw the table.
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;

  // --- What tests look at ---
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ObjectListModelController>& list() const { return list_; }
  const std::shared_ptr<InputCommentManaging>& inputManager() const { return inputManager_; }
  std::int64_t tableViewContentOffsetWhenDispear() const { return offsetWhenDisappeared_; }
  int activeIndex() const { return activeIndex_; }
  int lastContentOffsetYBeforeKeyboardUp() const { return lastOffsetBeforeKeyboard_; }

 protected:
  ui::ViewRef loadView() override;
  std::shared_ptr<FeedItemsViewController> self();
  bool push(const std::string& uuid, const base::Value& data);
  ZEJson itemAt(int index);

  // --- Hooks ---
  // Opens the page of the item's kind (records, photos, diaries, repastes, group
  // topics, people items); kinds without a page open nothing.
  virtual void openItem(const ZEJson& item);
  // The usage event of a handled tap of this type, before it is handled: the feed's
  // "clicklogo", "comment", "forward" and "zan".
  virtual void logTap(int touchType);
  // A picture of a row (touch types 8, 10, 11, 12, 32): the picture viewer from the
  // picture's place.
  virtual void openPicture(int touchType, const ZEJson& info);
  // The input action for forwarding an item of this kind (0: no input opens).
  virtual int forwardAction(FeedKind kind) const;
  // The new list controller before it shows the list (an inset for a header above
  // the rows, say).
  virtual void configureList(ObjectListModelController& /*list*/) {}
  // How long the like overlay shows.
  double likeOverlaySeconds_ = 2.0;

  // The picture view a picture's tap info names: the view tagged with its
  // "kFeedImage_Tag_Key" in the cell at its "kFeedCell_IndexPath".
  ui::View* pictureViewOf(const ZEJson& info) const;
  // The full-screen viewer of the picture tapped (its info), growing from `view`.
  static void showPictureViewer(ui::View& view, const gfx::Image& image, const ZEJson& info);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<InputCommentManaging> inputManager_;
  std::int64_t offsetWhenDisappeared_ = kRefreshMarker;

 private:
  void openPhotoPage(const ZEJson& item);
  void comment(const ZEJson& info);
  void forward(const ZEJson& info);
  void like(Uniview& view, const ZEJson& info);
  void rememberRow(int index);
  void rollBackLike(const std::shared_ptr<ZETask>& task);
  void scrollBack();

  int activeIndex_ = 0;
  int lastOffsetBeforeKeyboard_ = 0;
  // A like is shown at once; its request's failure puts the item back.
  struct PendingLike {
    ZEJson item;
    base::Value zan;
    base::Value upnum;
  };
  std::map<std::shared_ptr<ZETask>, PendingLike> pendingLikes_;
  base::ScopedObservation listDelegation_, inputDelegation_;
};
