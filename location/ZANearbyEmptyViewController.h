#pragma once

// What an empty nearby list shows: a small map with the user's avatar in the
// middle, the nearest place's name and an invitation to check in there. Each fix
// of its map asks for the places near it; the first place's surroundings are then
// asked for places with photos, and the first answer of the nearby lists shows
// the invitation.
//
// The map and the engine reach it weakly: a report after it went away is lost.

#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ZEBaseViewController.h"
#include "location/ZEMapView.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class ZANearbyEmptyViewController : public ZEBaseViewController,
                                    public ZEMapViewDelegate,
                                    public ZEDataObserver,
                                    public ui::AlertViewDelegate {
 public:
  static constexpr const char* kPeopleText = "附近还没有人签到.在此签到,让附近的朋友能看到我.";
  static constexpr const char* kPhotosText = "附近还没有照片.在此拍照签到,让附近的朋友能看到.";

  int nearByType() const { return nearByType_; }
  void setNearByType(int type);
  const base::DictionaryRef& locationInfo() const { return locationInfo_; }
  ZEMapView* zeMapView() const { return map_.get(); }
  ui::Label& labelOfDesc() { return *desc_; }
  ui::Label& labelOfLocationInfo() { return *place_; }
  ui::Button& buttonOfCheckIn() { return *checkIn_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }
  void toCheckIn();

  void viewDidLoad() override;
  void didUpdateUserLocationCoordinate(ZEMapView& map, const services::Coordinate& coordinate) override;
  void didFailToLocateUser(ZEMapView& map, const base::Error& error) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

 protected:
  ui::ViewRef loadView() override;

 private:
  int nearByType_ = 0;
  base::DictionaryRef locationInfo_ = base::Dictionary::make();
  std::shared_ptr<ZEMapView> map_;
  base::ScopedObservation mapDelegation_;
  std::shared_ptr<ui::View> mapFrame_, bottom_;
  std::shared_ptr<ui::Label> desc_, place_;
  std::shared_ptr<ui::Button> checkIn_;
  std::shared_ptr<ui::AlertView> alert_;
  base::ScopedObservation alertDelegation_;
};
