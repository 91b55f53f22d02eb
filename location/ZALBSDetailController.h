#pragma once

// The place picker: a map of the user's surroundings over a list of up to 20 places
// near the first position found ("lbs.getPois"); a tap hands the place dictionary
// to the delegate, which closes the picker (the composers) or pushes its own
// screen over it (the check-in flow). The list of the last answer of the run shows
// at once; the spinner turns only while it is empty. A failed request is shown with
// a retry, and the next position asks again.
//
// Opened pushed on the caller's navigation controller when it has one
// (appearMethod 1), else presented modally in one of its own (appearMethod 0).
// Composers reach it by name ("ZALBSDetailController", ZALBSDetailPresenting).

#include <memory>
#include <vector>

#include "compose/ZAComposerHooks.h"
#include "core/ZEDataObserver.h"
#include "location/LocationDeniedNotice.h"
#include "location/ZEMapView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

class ZAActivityIndicatorView;

// One place row: name, address and the footprint mark of a place the user checked in at.
class ZALBSDetailViewCell : public ui::View {
 public:
  static constexpr int kTag = 1001;
  static std::shared_ptr<ZALBSDetailViewCell> instanceWithNib();
  ZALBSDetailViewCell();
  // Fills what the place holds; a place of the wrong shape leaves the rest empty.
  void reload(const base::Value& place);
  ui::Label& labelOfTitle() { return *title_; }
  ui::Label& labelOfDesc() { return *desc_; }
  ui::ImageView& imageViewOfFoot() { return *foot_; }

 private:
  std::shared_ptr<ui::Label> title_, desc_;
  std::shared_ptr<ui::ImageView> foot_;
};

class ZALBSDetailController : public ui::ViewController,
                              public ZEMapViewDelegate,
                              public ZEDataObserver,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate {
 public:
  // Escape and the mouse's back button: as the back or cancel button.
  bool backOrCancel() override;
  static constexpr int kSpinnerTag = 43981;
  static constexpr double kRowHeight = 54, kMapHeight = 163;
  static constexpr const char* kSettingsURL = "prefs:root=LOCATION_SERVICES";
  static constexpr const char* kLocationOffMessage = "打开\"定位服务\"来允许\"桔瓦网\"确定你的位置";
  static constexpr const char* kFailedText = "附近的地点没有找到,点此重试";

  // Pushed when `controller` has a navigation controller, else presented.
  static std::shared_ptr<ZALBSDetailController> presentFromController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZALBSDetailControllerDelegate> delegate);
  // Always presented (the voice composer).
  static std::shared_ptr<ZALBSDetailController> presentFromAudioViewController(
      const std::shared_ptr<ui::ViewController>& controller,
      std::weak_ptr<ZALBSDetailControllerDelegate> delegate);
  ~ZALBSDetailController() override;

  int appearMethod() const { return appearMethod_; }
  void setAppearMethod(int method) { appearMethod_ = method; }
  bool includeStreet() const { return includeStreet_; }
  void setIncludeStreet(bool on) { includeStreet_ = on; }
  void setDelegate(std::weak_ptr<ZALBSDetailControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<base::Value>& places() const { return places_; }
  ui::TableView& tableOfLocation() { return *table_; }
  ZEMapView* mapView() const { return map_.get(); }
  bool needLocation() const { return needLocation_; }
  bool isSpinning();
  bool showsFailure() const { return failure_ && !failure_->isHidden(); }
  bool showsDenied() const { return denied_ && denied_->isShown(); }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

  // The left button and the alert's cancel.
  void leave();
  // A tap on the failure line: the next position asks again.
  void retry();
  void makeMap();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void didUpdateUserLocationCoordinate(ZEMapView& map, const services::Coordinate& coordinate) override;
  void didFailToLocateUser(ZEMapView& map, const base::Error& error) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  int numberOfRows(ui::TableView& table, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  static std::shared_ptr<ZALBSDetailController> make(std::weak_ptr<ZALBSDetailControllerDelegate> delegate);
  bool denied() const;
  void showDenied(bool denied);
  void stopSpinner();

  std::vector<base::Value> places_;
  bool needLocation_ = false;
  int appearMethod_ = 0;
  bool includeStreet_ = false;
  std::weak_ptr<ZALBSDetailControllerDelegate> delegate_;
  std::shared_ptr<ZEMapView> map_;
  base::ScopedObservation mapDelegation_;
  std::shared_ptr<ui::TableView> table_;
  base::ScopedObservation tableWiring_;
  std::shared_ptr<ui::ImageView> shadow_;
  std::unique_ptr<LocationDeniedNotice> denied_;
  std::shared_ptr<ui::Button> failure_;
  std::shared_ptr<ui::AlertView> alert_;
  base::ScopedObservation alertDelegation_;
  std::shared_ptr<ZETask> task_;
};
