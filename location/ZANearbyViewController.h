#pragma once

// The nearby screen: a two-tab switcher ("附近的人", "附近照片") over the tab
// screens, one position fetcher, and the last position for 30 minutes. A fix hands
// the position to the shown tab and, while the user shares it, reports it; a
// withdrawal that failed is sent again first. Nothing is reported before the
// first fix. Opened by registry id, optionally with {"TabChange": "0" or "1"}.

#include <memory>
#include <optional>

#include "core/ZELocation.h"
#include "frame/ZA2TabView.h"
#include "frame/ZEBaseViewController.h"
#include "location/ZANearbyBaseViewController.h"
#include "platform/base/ScopedObservation.h"

class ZANearbyViewController : public ZEBaseViewController,
                               public ZA2TabDelegate,
                               public ZELocationDelegate,
                               public ZANearByNoticeViewDelegate {
 public:
  static constexpr double kFreshSeconds = 1800;

  ZANearbyViewController();
  ~ZANearbyViewController() override;

  ZA2TabView& tabView() {
    view();
    return *tabView_;
  }
  const std::shared_ptr<ZANearbyBaseViewController>& currentViewController() const { return current_; }
  const std::shared_ptr<ZANearbyPeopleViewController>& nearbyPeopleViewController() const { return people_; }
  const std::shared_ptr<ZANearbyPhotoViewController>& nearbyPhotoViewController() const { return photos_; }
  ZELocation& location() { return *location_; }
  const std::optional<services::Coordinate>& coordinate() const { return coordinate_; }

  void refresh();
  void processTabChangeFromBanner();

  void viewDidLoad() override;
  void widgetWillAppear() override;
  void widgetDidAppear() override;
  void widgetWillDisAppear() override;
  void widgetDidDisAppear() override;
  void viewDidUnload() override;

  void tabWillChangeTo(ZA2TabView& tab, int index, int from) override;
  void didUpdate(ZELocation& location, float lat, float lng) override;
  void onConfirm() override;

 private:
  bool hasFreshPosition() const;
  void listenForFix();
  void startFix();
  void stopFix();
  void refreshNow();

  std::shared_ptr<ZA2TabView> tabView_;
  std::shared_ptr<ZELocation> location_ = std::make_shared<ZELocation>();
  base::ScopedObservation locationDelegation_;
  std::shared_ptr<ZANearbyPeopleViewController> people_;
  std::shared_ptr<ZANearbyPhotoViewController> photos_;
  std::shared_ptr<ZANearbyBaseViewController> current_;
  int tableIndex_ = 0;
  std::optional<services::Coordinate> coordinate_;
  double timestamp_ = 0;
  int peopleStyle_ = ZANearbyBaseViewController::kGrid;
  int photoStyle_ = ZANearbyBaseViewController::kGrid;
};
