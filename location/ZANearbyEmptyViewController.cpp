/*
 * Fills the page shown when a nearby list is empty, in two chained requests. A position from the
 * map asks ZAGetPoisData for places, the first place gives the page its title, and its coordinates
 * then ask ZANearbyData for places with photos. The description, the bar and the check-in button
 * stay hidden until a ZANearbyData answer arrives. Both answers come back through
 * requestSuccessForTask(), which tells them apart by category.
 */
#include "location/ZANearbyEmptyViewController.h"

#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "layout/ZATiledImageView.h"
#include "location/ZACheckInController.h"
#include "location/ZAGetPoisData.h"
#include "location/ZALBSDetailController.h"
#include "location/ZANearbyData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"

TAVELO_REGISTER_CLASS(ZANearbyEmptyViewController);

ui::ViewRef ZANearbyEmptyViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
  // Not added to the root: it just carries the rectangle that viewDidLoad() gives the map.
  mapFrame_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 250));
  place_ = std::make_shared<ui::Label>(gfx::Rect(20, 262, 280, 22));
  place_->setFont(gfx::Font::boldSystemFont(16));
  place_->setTextColor(gfx::Color::hex(0x333333));
  desc_ = std::make_shared<ui::Label>(gfx::Rect(20, 290, 280, 40));
  desc_->setFont(gfx::Font::systemFont(13));
  desc_->setTextColor(gfx::Color::hex(0x777777));
  desc_->setNumberOfLines(2);
  for (const auto& label : {place_, desc_}) {
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(label);
  }
  bottom_ = std::make_shared<ui::View>(gfx::Rect(0, 416 - 50, 320, 50));
  bottom_->setAutoresizingMask(ui::kFlexibleTopMargin | ui::kFlexibleWidth);
  root->addSubview(bottom_);
  checkIn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(90, 8, 140, 34));
  checkIn_->setBackgroundImage(screen_images::stretchable("guide_btn_red@2x.png", 10, 10));
  checkIn_->setTitleColor(gfx::Color::white());
  checkIn_->addTarget(this, base::weakly(this, &ZANearbyEmptyViewController::toCheckIn), ui::kTouchUpInside);
  // A child of the root and not of the bar, so its frame is in root coordinates and viewDidLoad()
  // has to move it down.
  root->addSubview(checkIn_);
  return root;
}

void ZANearbyEmptyViewController::viewDidLoad() {
  auto self = base::sharedFrom<ZANearbyEmptyViewController>(this);
  // Both categories are observed before the map is created, so the observers are in place when it
  // reports a position.
  ZEEngine::sharedInstance().addDataObserver(self, ZAGetPoisData::kCategory);
  ZEEngine::sharedInstance().addDataObserver(self, ZANearbyData::kCategory);
  auto tiles = std::make_shared<ZATiledImageView>(bottom_->bounds());
  tiles->setImage(ui::BundleImages::named("global_bottom_bg@2x.png"));
  bottom_->addSubview(tiles);
  // The button sits on the bar.
  auto f = checkIn_->frame();
  // With the bar at 366 the button lands at 374; the 8 from loadView() was its distance to the top
  // of the bar.
  checkIn_->setFrame({f.x(), bottom_->frame().y() + 8, f.width(), f.height()});
  map_ = std::make_shared<ZEMapView>(mapFrame_->frame(), true);
  mapDelegation_ = base::delegation(map_, std::static_pointer_cast<ZEMapViewDelegate>(self));
  map_->setShowsUserLocation(false);
  map_->setUserInteractionEnabled(false);
  map_->setLocationImageHidden(true);
  // Behind everything but the page's tiled background, which goes under it.
  view()->insertSubview(map_, 0);
  screen_images::tileBackground(*view());
  auto avatar = std::make_shared<ZAHeaderIconView>(gfx::Rect(0, 0, 35, 35));
  avatar->setIconType(2);
  avatar->setFrame({0, 0, 35, 35});
  // The avatar is a plain view above the map, fixed at its middle (160, 125), and not a marker
  // that follows a coordinate.
  avatar->setCenter({map_->frame().midX(), map_->frame().midY()});
  if (auto me = ZAConfigs::sharedInstance().myUserInfo())
    avatar->setImageWithURL(base::Value(std::string(me->logoWidth120Url().value_or(""))), 0);
  view()->addSubview(avatar);
  desc_->setHidden(true);
  checkIn_->setHidden(true);
  bottom_->setHidden(true);
}

// Loads the view first, because the label and button written to are made in loadView(). A type
// other than 1 or 2 is stored but leaves the texts alone.
void ZANearbyEmptyViewController::setNearByType(int type) {
  nearByType_ = type;
  view();
  if (type != 1 && type != 2) return;
  desc_->setText(type == 2 ? kPhotosText : kPeopleText);
  checkIn_->setTitle("在此签到", ui::kStateNormal);
  checkIn_->setTitle("在此签到", ui::kStateHighlighted);
}

// Each reported position starts a new lookup, with the coordinates sent as text.
void ZANearbyEmptyViewController::didUpdateUserLocationCoordinate(ZEMapView&, const services::Coordinate& c) {
  auto task = ZETask::createWithSender(shared_from_this(), ZAGetPoisData::kCategory, 0, 0);
  task->argDict()->set(ZAGetPoisData::kLat, ZAGetPoisData::positionText(c.latitude));
  task->argDict()->set(ZAGetPoisData::kLon, ZAGetPoisData::positionText(c.longitude));
  task->argDict()->set(ZAGetPoisData::kStreet, false);
  task->addToEngine();
}

// A failure starts no lookup; the user gets an alert with a settings button instead. Another
// failure replaces the alert held in alert_.
void ZANearbyEmptyViewController::didFailToLocateUser(ZEMapView&, const base::Error&) {
  alert_ = std::make_shared<ui::AlertView>("", ZALBSDetailController::kLocationOffMessage, this, "取消",
                                           std::vector<std::string>{"设置"});
  alertDelegation_ = base::delegation(alert_, this);
  alert_->show();
}

void ZANearbyEmptyViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !isViewLoaded()) return;
  if (task->dataCategory().text() == ZAGetPoisData::kCategory) {
    auto places = ZAGetPoisData::storedPlaces(task->dataID());
    // A new dictionary each time, so an answer without places leaves no earlier place behind for
    // toCheckIn(). Filling it entry by entry keeps it separate from the stored place.
    locationInfo_ = base::Dictionary::make();
    if (places->empty()) return;
    auto first = places->at(0).dictionaryValue();
    if (!first) return;
    for (const auto& [k, v] : *first) locationInfo_->set(k, v);
    const base::Value& name = first->get("name");
    // A name that is missing or not text clears the label rather than leaving the previous place's
    // name.
    place_->setText(name.isString() ? name.stringValue() : std::string());
    auto photos =
        ZETask::createWithSender(shared_from_this(), ZANearbyData::kCategory, 0, ZANearbyData::kPlacesID);
    // In a place "y" is the latitude and "x" the longitude: x 116.39 and y 39.90 are sent as lat
    // 39.90 and lon 116.39. The photos are thus searched around the place, not around the user.
    photos->argDict()->set("lat", first->get("y"));
    photos->argDict()->set("lon", first->get("x"));
    photos->addToEngine();
    return;
  }
  // Reached by answers of the other observed category. The data id is not checked, so an answer
  // for any nearby list reveals the controls.
  desc_->setHidden(false);
  checkIn_->setHidden(false);
  bottom_->setHidden(false);
}

// After a lookup locationInfo_ holds a copy of the first place, or an empty dictionary if none was
// found.
void ZANearbyEmptyViewController::toCheckIn() {
  ZACheckInController::presentFromControllerCustomLocationInfo(ZEFrameShell::shared().containerControllr(),
                                                               locationInfo_);
}
