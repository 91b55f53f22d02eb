// The nearby screen on the widget stack: the position, consent, the tabs and their
// styles, the empty state, the places map and the photos of a place.

#include <gtest/gtest.h>

#include "LocationScreens.h"
#include "feed/ZAHeaderIconView.h"
#include "location/ZACheckInController.h"
#include "location/ZALBSLocationData.h"
#include "location/ZANearbyData.h"
#include "location/ZANearbyEmptyViewController.h"
#include "location/ZANearbyModel2UI.h"
#include "location/ZANearbyPhotoDetailViewController.h"
#include "location/ZANearbyViewController.h"
#include "platform/base/Preferences.h"

namespace {

using location_test::kLat;
using location_test::kLon;

class NearbyScreensTest : public location_test::LocationScreenTest {
 protected:
  void SetUp() override {
    LocationScreenTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id : {"ZANearbyViewController", "ZANearbyPhotoDetailViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id : {"ZAPhotoFinalController", "ZAProfileViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  std::shared_ptr<ZANearbyViewController> openNearby(const base::Value& data = {}) {
    return open<ZANearbyViewController>("ZANearbyViewController", data);
  }
  std::shared_ptr<ZANearbyData> data() {
    return std::dynamic_pointer_cast<ZANearbyData>(
        ZEDataManager::sharedInstance().getZEDataForCategory("ZANearbyData"));
  }
  bool reported() { return server_->database().positionOf(engine_test::kDemoUid).has_value(); }
};

TEST_F(NearbyScreensTest, NothingIsReportedBeforeTheFirstFixAndConsentComesFirst) {
  auto nearby = openNearby();
  ASSERT_TRUE(nearby);
  auto people = nearby->nearbyPeopleViewController();
  ASSERT_TRUE(people);
  EXPECT_EQ(people->listStyle(), ZANearbyBaseViewController::kGrid);
  EXPECT_FALSE(people->coverController()->view()->isHidden());  // the notice covers the list
  EXPECT_FALSE(nearby->coordinate());
  advance(0.5);
  EXPECT_TRUE(engineIdle());
  EXPECT_FALSE(reported());
  // A fix: the list loads, but without consent nothing is reported and no empty state shows.
  location_->fix(kLat, kLon);
  EXPECT_FALSE(nearby->location().isFetching());
  ASSERT_TRUE(waitUi([&] { return data()->objectListCountForID(1) == 24 && engineIdle(); }));
  EXPECT_FALSE(reported());
  // Consent: the notice fades, the position is reported at once.
  people->coverController()->toConfrim();
  EXPECT_TRUE(ZANearbyConsent::allowed());
  ASSERT_TRUE(waitUi([&] { return reported(); }));
  EXPECT_NEAR(server_->database().positionOf(engine_test::kDemoUid)->first, kLat, 1e-5);
  // Withdrawing from the sheet takes the position back and covers the list again.
  people->showStyleSheet();
  ASSERT_TRUE(people->actionSheet());
  people->clickedButtonAtIndex(*people->actionSheet(), 1);
  EXPECT_FALSE(ZANearbyConsent::allowed());
  ASSERT_TRUE(waitUi([&] { return !reported() && engineIdle(); }));
  EXPECT_FALSE(people->coverController()->view()->isHidden());
}

TEST_F(NearbyScreensTest, APhotosOwnerAvatarTakesTheOwnersGender) {
  auto photo = [](const char* uid, const char* gender) {
    return base::Value(base::Dictionary::make(
        {{"thumbnail", "http://img.tavelo.test/t.jpg"},
         {"owner_info",
          base::Dictionary::make({{"uid", uid}, {"name", "n"}, {"logo", ""}, {"gender", gender}})}}));
  };
  ZANearbyPhotoGroupModel2UI layout;
  auto info = layout.itemData(base::Value(base::Array::make({photo("1", "1"), photo("2", "0")})),
                              ui::IndexPath::forRow(0, 0), 320, false);
  ASSERT_TRUE(info);
  std::vector<int> sexes;
  for (const auto& e : *info->get("elements").arrayValue())
    if (auto owner = e.dictionaryValue()->get("view").objectAs<ZAHeaderIconView>())
      sexes.push_back(owner->sex());
  EXPECT_EQ(sexes, (std::vector<int>{1, 0}));
}

TEST_F(NearbyScreensTest, StylesTabsAndTheBannersTab) {
  (void)base::Preferences::standard().set("nearby_people_style", 4);  // not a people style: the grid
  auto nearby = openNearby(base::Dictionary::make({{"TabChange", "1"}}));
  advance(0.2);
  ASSERT_EQ(nearby->currentViewController(), nearby->nearbyPhotoViewController());
  EXPECT_EQ(nearby->tabView().currentTabIndex(), 1);
  auto photos = nearby->nearbyPhotoViewController();
  EXPECT_EQ(photos->listStyle(), ZANearbyBaseViewController::kGrid);
  EXPECT_TRUE(photos->gridListModelController());
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return data()->objectListCountForID(2) == 10 && engineIdle(); }));
  // The map style: one pin a place.
  photos->onListStyleChanged(ZANearbyBaseViewController::kMap);
  ASSERT_TRUE(photos->mapViewController());
  EXPECT_EQ(photos->mapViewController()->locationAnnotations().size(), 10u);
  // A finger on a pin opens the photos of its place.
  {
    auto map = photos->mapViewController();
    auto pin = map->locationAnnotations()[0];
    auto view = map->mapView().viewForAnnotation(pin);
    ASSERT_TRUE(view);
    advance(0.5);
    window_->bringSubviewToFront(stack_.get());  // the shell's container lies over the stack
    ASSERT_TRUE(window_->tapView(*view));
    EXPECT_EQ(top(), "ZANearbyPhotoDetailViewController");
    EXPECT_TRUE(topData() == pin->json().json());  // the place item
    stack_->popWidget(stack_->currentWidget().get(), false);
    advance(0.35);
  }
  // Back to people: its style comes back, in list style now.
  nearby->tabView().changeTabTo(0);
  auto people = nearby->nearbyPeopleViewController();
  EXPECT_EQ(nearby->currentViewController(), people);
  people->showStyleSheet();
  people->clickedButtonAtIndex(*people->actionSheet(), 0);
  EXPECT_EQ(people->listStyle(), ZANearbyBaseViewController::kList);
  EXPECT_TRUE(people->listModelController());
  EXPECT_EQ(base::Preferences::standard().getInt("nearby_people_style"), 1);
}

TEST_F(NearbyScreensTest, AnEmptyListShowsTheEmptyStateWithTheNearestPlace) {
  ZANearbyConsent::allow();
  auto nearby = openNearby();
  auto people = nearby->nearbyPeopleViewController();
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return engineIdle() && data()->objectListCountForID(1) > 0; }));
  // The server answers an empty list: the empty state comes, with its map asking for places.
  auto empty = ZETask::createWithSender(nullptr, "ZANearbyData", 0, 1);
  ASSERT_TRUE(data()->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"checks":[],"users":[]})"), empty));
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(empty);
  ASSERT_TRUE(waitUi([&] { return people->emptyViewController() != nullptr; }));
  auto state = people->emptyViewController();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->labelOfDesc().text(), ZANearbyEmptyViewController::kPeopleText);
  advance(0.3);
  location_->fix(kLat, kLon);  // the empty state's own map
  ASSERT_TRUE(waitUi([&] { return !state->labelOfLocationInfo().text().empty() && engineIdle(); }));
  EXPECT_FALSE(state->locationInfo()->empty());
  EXPECT_FALSE(state->labelOfDesc().isHidden());
  // An answer with rows takes it away again.
  nearby->currentViewController()->refresh({kLat + 0.001, kLon});
  ASSERT_TRUE(waitUi([&] { return !people->emptyViewController() && engineIdle(); }));
}

// The tab drops the empty state while its map, its alert or the engine may still
// report: once it has gone, a late report reaches nothing.
TEST_F(NearbyScreensTest, ReportsAfterTheEmptyStateWentReachNothing) {
  auto state = std::make_shared<ZANearbyEmptyViewController>();
  state->setNearByType(2);
  auto root = state->view();  // the tab's table holds the view a while longer
  window_->addSubview(root);
  auto map = std::dynamic_pointer_cast<ZEMapView>(state->zeMapView()->ref());
  ASSERT_TRUE(map);
  location_->enabled = false;  // the map's first fix fails: the alert
  advance(0.3);
  auto alert = state->alert();
  ASSERT_TRUE(alert);

  {
    std::weak_ptr<ZANearbyEmptyViewController> gone = state;
    state.reset();
    ZEEngine::sharedInstance().removeDataObserver(nullptr);  // the engine lets go of observers only it keeps
    ASSERT_TRUE(gone.expired());
  }  // and its memory goes with the last weak reference

  location_->enabled = true;
  map->refreshCoordinate();
  ASSERT_TRUE(location_->running);
  location_->fix(kLat, kLon);
  EXPECT_TRUE(engineIdle());  // no place request from a screen that is gone
  EXPECT_FALSE(alert->delegate());
  alert->dismissWithClickedButtonIndex(1, false);
  auto places = ZETask::createWithSender(nullptr, "ZAGetPoisData", 0, 0);
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(places);
  auto photos = ZETask::createWithSender(nullptr, "ZANearbyData", 0, 2);
  ZEEngine::sharedInstance().notifyRequestSuccessForTask(photos);
  advance(0.5);
  EXPECT_TRUE(engineIdle());
  root->removeFromSuperview();
}

TEST_F(NearbyScreensTest, APlacesPhotosOpenWithAFreshRequestAndItsCheckIn) {
  const auto& place = sandbox::DemoWorld::places()[0];
  auto item = base::Dictionary::make(
      {{"poiid", place.poiid}, {"name", place.name}, {"y", "39.9093"}, {"x", "116.3975"}});
  auto page = open<ZANearbyPhotoDetailViewController>("ZANearbyPhotoDetailViewController", item);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), std::string(place.name) + "的照片");
  ASSERT_TRUE(waitUi([&] { return data()->objectListCountForID(page->dataId()) > 0 && engineIdle(); }));
  captureUploads();
  page->onCheckinClick();
  advance(0.5);
  ASSERT_TRUE(presented());
  auto composer = std::dynamic_pointer_cast<ZACheckInController>(presented()->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->place()->get("poiid").stringValue(), place.poiid);
}

}  // namespace
