#pragma once

// The records of one user ("%@的记录") in the home feed's item layout, through the
// list controller ("dynamic_list" over "ZARecordGetList", data id "fuid"). Rows open
// their detail pages; comment, forward and like work in place as on the home feed.
// Opened with {"fuid", "fname"}.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "feed/InputCommentManager.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/ui/TableView.h"

class ZARecordListViewController : public ZEBaseViewController,
                                   public ObjectListModelControllerDelegate,
                                   public ZEDataObserver,
                                   public InputCommentManagerDelegate {
 public:
  static constexpr std::int64_t kRefreshMarker = ObjectListModelController::kNeverShown;
  static constexpr const char* kListId = "dynamic_list";
  static constexpr const char* kPraiseCategory = "ZAPraiseData";

  ~ZARecordListViewController() override;

  // --- Lifecycle ---
  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void widgetWillAppear() override;
  void widgetWillAppearInitData();
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  // --- Actions ---
  void refreshDynamicList();
  void squareButtonPressed();

  // --- List controller ---
  std::optional<bool> selectRow(const base::Value& univiewInfo, ui::IndexPath indexPath) override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void requestDataModifyForTask(const std::shared_ptr<ZETask>& task) override;

  // --- Comment input ---
  void commentInputViewWillChangeFrame(ui::View& inputView, const gfx::Rect& frame) override;
  void commentInputViewComplete(ui::View& inputView) override;
  void commentInputViewCancel(ui::View& inputView) override;

  // --- Engine ---
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  // --- What tests look at ---
  std::int64_t fuid() const;
  // The stored list of the listed user.
  ZEJson records() const;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ObjectListModelController>& list() const { return list_; }
  const std::shared_ptr<InputCommentManaging>& inputManager() const { return inputManager_; }
  std::int64_t tableViewContentOffsetWhenDispear() const { return offsetWhenDisappeared_; }
  int activeIndex() const { return activeIndex_; }
  int lastContentOffsetYBeforeKeyboardUp() const { return lastOffsetBeforeKeyboard_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ZARecordListViewController> self();
  static std::int64_t signedInUid();
  ZEJson itemAt(int index) const;
  bool push(const std::string& uuid, const base::Value& data);
  void openPhotoPage(const ZEJson& item);
  ui::View* pictureViewOf(const ZEJson& info) const;
  void openPicture(int touchType, const ZEJson& info);
  void rememberRow(int index);
  void comment(const ZEJson& info);
  void forward(const ZEJson& info);
  void like(Uniview& view, const ZEJson& info);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<InputCommentManaging> inputManager_;
  std::int64_t offsetWhenDisappeared_ = kRefreshMarker;
  int activeIndex_ = 0;
  int lastOffsetBeforeKeyboard_ = 0;
};
