#pragma once

// The two tabs of the nearby screen: the people who checked in around the user
// (list or grid) and the places with photos (grid or map). A tab shows its list in
// the style the navigation bar's button switches; the list controller (or map) of
// the style exists only while the tab is shown. An empty answer lays the empty
// state over the list (on the people tab only while the user shares the
// position); the people tab is covered by the consent notice until the user
// agrees, and its sheet withdraws the position.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEDataObserver.h"
#include "frame/ObjectGroupListModelController.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "location/LocationDeniedNotice.h"
#include "location/ZANearByNoticeViewController.h"
#include "location/ZANearbyEmptyViewController.h"
#include "location/ZANearbyMapViewController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZANearbyBaseViewController : public ZEBaseViewController,
                                   public ObjectListModelControllerDelegate,
                                   public ZEDataObserver,
                                   public ui::ActionSheetDelegate {
 public:
  enum Style : int { kList = 1, kGrid = 2, kMap = 4 };
  static constexpr const char* kCategory = "ZANearbyData";

  // An instance of the named tab class as `Controller`, or nothing.
  template <class Controller = ZANearbyBaseViewController>
  static std::shared_ptr<Controller> createViewController(const std::string& className) {
    return base::ClassRegistry::createAs<Controller>(className);
  }
  ~ZANearbyBaseViewController() override;

  virtual std::string listModelUUID() const { return {}; }
  virtual std::string gridModelUUID() const { return {}; }
  virtual int allowedListStyles() const { return 0; }
  virtual std::int64_t dataId() const { return 0; }

  int listStyle() const { return listStyle_; }
  virtual void setListStyle(int style);
  // The view of the navigation bar's style button now shown.
  const std::shared_ptr<ui::View>& styleButtonView() const { return shownStyleButton_; }
  // The style button: the photos tab switches to that style, the people tab asks first.
  virtual void onListStyleChanged(int tappedStyle);
  void setTarget(ZEBaseViewController* target) { target_ = target; }
  const services::Coordinate& coordinate() const { return coordinate_; }
  void refresh(const services::Coordinate& coordinate);

  ui::TableView& tableView() {
    view();
    return *table_;
  }
  const std::shared_ptr<ObjectListModelController>& listModelController() const { return list_; }
  const std::shared_ptr<ObjectGroupListModelController>& gridListModelController() const { return grid_; }
  const std::shared_ptr<ZANearbyMapViewController>& mapViewController() const { return map_; }
  const std::shared_ptr<ZANearbyEmptyViewController>& emptyViewController() const { return empty_; }
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return sheet_; }
  bool showsDeniedNotice() const { return denied_ && denied_->isShown(); }
  LocationDeniedNotice* deniedNotice() const { return denied_.get(); }

  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void viewDidUnload() override;

  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

 protected:
  ui::ViewRef loadView() override;
  void viewDidLoad() override;
  // The location notice in place of the list: access refused, or location services
  // off while the list has nothing to show.
  void updateDeniedNotice();
  // The empty state over an empty list (taken away once the list has rows), after
  // an answer of the list or whenever its rule may have changed.
  void updateEmptyState();
  // The rows the data category holds for this tab.
  int heldRows() const;
  // Whether an empty answer of this tab shows the empty state.
  virtual bool mayShowEmptyState() const { return true; }
  virtual void logStyleButton(int style);
  // The delayed work after a sheet closed.
  void rebuild(const std::function<void()>& change);

  ZEBaseViewController* target_ = nullptr;
  std::shared_ptr<ui::ActionSheet> sheet_;

 private:
  std::shared_ptr<ui::View> makeStyleButton(const char* picture, gfx::EdgeInsets insets, int style);

  int listStyle_ = 0;
  services::Coordinate coordinate_{};
  std::int64_t offset_ = 0;
  std::shared_ptr<ui::TableView> table_;
  std::unique_ptr<LocationDeniedNotice> denied_;
  std::shared_ptr<ui::View> listButton_, gridButton_, mapButton_, shownStyleButton_;
  std::shared_ptr<ObjectListModelController> list_;
  std::shared_ptr<ObjectGroupListModelController> grid_;
  std::shared_ptr<ZANearbyMapViewController> map_;
  std::shared_ptr<ZANearbyEmptyViewController> empty_;
};

class ZANearbyPeopleViewController : public ZANearbyBaseViewController, public ZANearByNoticeViewDelegate {
 public:
  static constexpr const char* kStyleKey = "nearby_people_style";

  std::string listModelUUID() const override { return "nearby_people_list"; }
  std::string gridModelUUID() const override { return "nearby_people_grid_list"; }
  int allowedListStyles() const override { return kList | kGrid; }
  std::int64_t dataId() const override { return 1; }
  void setListStyle(int style) override;
  void setDelegate(std::weak_ptr<ZANearByNoticeViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ZANearByNoticeViewController>& coverController() const { return cover_; }

  void widgetWillAppear() override;
  void viewDidUnload() override;
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void onConfirm() override;
  void onListStyleChanged(int) override { showStyleSheet(); }
  // The sheet of the style button: switch the style, or withdraw and leave.
  void showStyleSheet();

 protected:
  void viewDidLoad() override;
  bool mayShowEmptyState() const override;
  void logStyleButton(int style) override;

 private:
  std::weak_ptr<ZANearByNoticeViewDelegate> delegate_;
  std::shared_ptr<ZANearByNoticeViewController> cover_;
};

class ZANearbyPhotoViewController : public ZANearbyBaseViewController {
 public:
  std::string listModelUUID() const override { return "nearby_photo_list"; }
  std::string gridModelUUID() const override { return "nearby_photo_grid_list"; }
  int allowedListStyles() const override { return kGrid | kMap; }
  std::int64_t dataId() const override { return 2; }
  bool touchUpUniview(Uniview& view, const base::Value& elementInfo, const base::Value& subGroupId) override;

 protected:
  void logStyleButton(int style) override;

 private:
  base::Value photoInfo_;
};
