// The place picker and its map against the sandbox's places.

#include <gtest/gtest.h>

#include "LocationScreens.h"
#include "location/ZAGetPoisData.h"
#include "location/ZALBSDetailController.h"
#include "location/ZEMapView.h"

namespace {

using location_test::kLat;
using location_test::kLon;

// Records what the picker reports to its delegate: the picked names in order, and in left how many
// times it was told of a dismissal. The tests read both after driving the picker, so a doubled or
// lost callback shows up as a wrong count.
struct Chooser : ZALBSDetailControllerDelegate {
  std::vector<std::string> picked;
  int left = 0;
  void lbsDetailControllerDidSelected(ui::ViewController&, const base::DictionaryRef& place) override {
    picked.push_back(place->get("name").stringValue());
  }
  void lbsDetailControllerWillDismiss(ui::ViewController&) override { ++left; }
};

class PlacePickerTest : public location_test::LocationScreenTest {
 protected:
  // Presents the picker from the container with chooser_ as its delegate and runs half a second.
  // Tests that then deliver a fix rely on that time having passed, because the fetcher only
  // listens once the map exists.
  std::shared_ptr<ZALBSDetailController> open() {
    auto picker = ZALBSDetailController::presentFromController(shell_->container, chooser_);
    advance(0.5);  // the map is made, asks for a fix
    return picker;
  }
  std::shared_ptr<ZAGetPoisData> pois() {
    return std::dynamic_pointer_cast<ZAGetPoisData>(
        ZEDataManager::sharedInstance().getZEDataForCategory("ZAGetPoisData"));
  }
  std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>();
};

TEST_F(PlacePickerTest, TheFirstFixAsksForPlacesAndATapHandsOneOver) {
  auto picker = open();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->appearMethod(), 0);  // the container has no navigation controller
  EXPECT_TRUE(picker->isSpinning());
  ASSERT_TRUE(location_->running);
  location_->fix(kLat, kLon);
  // The flag drops as soon as the fix is taken, before any places have come back. That is what
  // makes the picker ignore the second fix while the first request is still on its way.
  EXPECT_FALSE(picker->needLocation());
  location_->fix(kLat + 0.01, kLon);  // a second fix asks nothing more
  ASSERT_TRUE(waitUi([&] { return !picker->places().empty(); }));
  EXPECT_EQ(picker->places().size(), 20u);
  EXPECT_FALSE(picker->isSpinning());
  // Nothing is left in the engine once the places are in, so the second fix has no request of its
  // own outstanding.
  EXPECT_TRUE(engineIdle());
  EXPECT_EQ(picker->tableOfLocation().numberOfRows(0), 20);
  // The index path is section 0, row 2. Rows map straight onto places(), with no header row
  // shifting them, so the name handed over must be that of places()[2].
  picker->didSelectRow(picker->tableOfLocation(), {0, 2});
  ASSERT_EQ(chooser_->picked.size(), 1u);
  EXPECT_EQ(chooser_->picked[0], picker->places()[2].dictionaryValue()->get("name").stringValue());
  EXPECT_TRUE(presented());  // the picker stays open after a pick
  // Leaving reports to the delegate and takes the picker down; the time run afterwards lets the
  // dismissal finish before presented() is read.
  picker->leave();
  advance(0.5);
  EXPECT_EQ(chooser_->left, 1);
  EXPECT_FALSE(presented());
}

TEST_F(PlacePickerTest, AFailedRequestIsShownAndTheNextFixAsksAgain) {
  auto picker = open();
  // The fault has to be in place before the fix, since the fix is what sends the request. It is
  // used up by that request: the second fix below succeeds without the faults being reset.
  server_->setFaults({0, 1});
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return picker->showsFailure(); }));
  EXPECT_FALSE(picker->isSpinning());
  // A failure sets the flag again. If it stayed cleared after the first fix, later fixes would be
  // ignored and the picker would be stuck on its failure message.
  EXPECT_TRUE(picker->needLocation());
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return !picker->places().empty(); }));
  EXPECT_FALSE(picker->showsFailure());
}

TEST_F(PlacePickerTest, ASecondOpeningShowsTheLastPlacesAtOnceWithStreetsWhenAsked) {
  auto first = open();
  location_->fix(kLat, kLon);
  ASSERT_TRUE(waitUi([&] { return !first->places().empty(); }));
  first->leave();
  advance(0.5);
  auto streets = ZALBSDetailController::presentFromController(shell_->container, chooser_);
  // Set before the map has been made and a fix delivered, so the request that the fix causes
  // already asks for streets.
  streets->setIncludeStreet(true);
  advance(0.5);
  // No fix has reached this picker yet. The 20 places are the ones the first picker loaded, so the
  // list outlives the picker that asked for it, and with rows to show there is no spinner.
  EXPECT_EQ(streets->places().size(), 20u);
  EXPECT_FALSE(streets->isSpinning());
  location_->fix(kLat, kLon);
  // Waiting for places to be non-empty would end at once on the old list. A cleared needLocation
  // shows that the fix was taken, and an idle engine that its request is over.
  ASSERT_TRUE(waitUi([&] { return engineIdle() && !streets->needLocation(); }));
  bool street = false;
  for (const auto& p : streets->places())
    street = street || p.dictionaryValue()->get("type").stringValue() == "street";
  EXPECT_TRUE(street);
}

TEST_F(PlacePickerTest, ServicesOffBringTheAlertAndItsCancelLeaves) {
  // Switched off before opening, because the alert comes up while the picker opens.
  location_->enabled = false;
  auto picker = open();
  ASSERT_TRUE(picker->alert());
  EXPECT_EQ(picker->alert()->message(), "打开\"定位服务\"来允许\"桔瓦网\"确定你的位置");
  picker->clickedButtonAtIndex(*picker->alert(), 1);  // the settings page cannot be opened here
  EXPECT_TRUE(presented());
  // Button 0 cancels and takes the same way out as leave(): the picker goes and the delegate is
  // told once. Button 1 above left it standing.
  picker->clickedButtonAtIndex(*picker->alert(), 0);
  advance(0.5);
  EXPECT_FALSE(presented());
  EXPECT_EQ(chooser_->left, 1);
}

TEST_F(PlacePickerTest, PushedOnACallersStackItGoesBackByPopping) {
  auto root = std::make_shared<ui::ViewController>();
  auto stack = std::make_shared<ui::NavigationController>(root);
  ASSERT_TRUE(shell_->container->presentViewController(stack, false));
  // The presenting controller sits in a navigation stack here, so the picker is pushed and
  // appearMethod() is 1, where the bare container gave 0.
  auto picker = ZALBSDetailController::presentFromController(root, chooser_);
  advance(0.5);
  EXPECT_EQ(picker->appearMethod(), 1);
  EXPECT_EQ(stack->topViewController(), picker);
  picker->leave();
  advance(0.5);
  EXPECT_EQ(stack->topViewController(), root);
  // Popping reports to the delegate just as a dismissal does, so a caller need not know which way
  // the picker appeared.
  EXPECT_EQ(chooser_->left, 1);
}

// A view may hold the picker's map a while longer: the picker's going still stops
// the map's fetcher and leaves the inner map without a delegate.
TEST_F(PlacePickerTest, APickerThatWentAwayStopsTheMapItLeavesBehind) {
  auto picker = open();
  ASSERT_TRUE(picker->mapView());
  // This second owner keeps the map alive after the picker is gone, so its state can still be
  // looked at.
  auto map = std::static_pointer_cast<ZEMapView>(picker->mapView()->ref());
  // No fix is delivered in this test, so the fetcher is still busy here, and its stopping further
  // down cannot be put down to a fix having arrived.
  ASSERT_TRUE(map->fetcher()->isFetching());
  picker->leave();
  advance(0.5);
  std::weak_ptr<ZALBSDetailController> gone = picker;
  picker.reset();
  ZEEngine::sharedInstance().removeDataObserver(nullptr);  // the engine lets go of observers only it keeps
  // The checks below mean something only if the picker was really destroyed. Any other owner still
  // holding it would make this fail first.
  ASSERT_TRUE(gone.expired());
  EXPECT_FALSE(map->fetcher()->isFetching());
  EXPECT_FALSE(map->mapView().delegate());
  EXPECT_FALSE(map->fetcher()->delegate());
}

TEST(ZEAnnotationTest, PlacesBecomePinsInSinglePrecisionAndOddShapesAtZero) {
  ZEAnnotation pin(
      base::Dictionary::make({{"name", "人民公园"}, {"location", "南京西路"}, {"y", "39.9"}, {"x", 116.4}}));
  EXPECT_EQ(pin.title(), "人民公园");
  EXPECT_EQ(pin.subtitle(), "南京西路");
  // Coordinates pass through float whether they come as text or as a number. 39.9 becomes about
  // 39.9000015, so an exact comparison with the double 39.9 would fail.
  EXPECT_EQ(pin.coordinate().latitude, static_cast<double>(39.9f));
  EXPECT_EQ(pin.coordinate().longitude, static_cast<double>(116.4f));
  ZEAnnotation none(base::Value("not a place"));
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(none.coordinate(), (services::Coordinate{0, 0}));
  EXPECT_EQ(none.title(), "");
}

class MapPanelTest : public location_test::LocationScreenTest {
 protected:
  // Keeps the fixes and the failure codes a map reports. One instance can serve several maps, as
  // the second test below does.
  struct Heard : ZEMapViewDelegate {
    std::vector<services::Coordinate> fixes;
    std::vector<long long> failures;
    void didUpdateUserLocationCoordinate(ZEMapView&, const services::Coordinate& c) override {
      fixes.push_back(c);
    }
    void didFailToLocateUser(ZEMapView&, const base::Error& e) override { failures.push_back(e.code); }
  };
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

TEST_F(MapPanelTest, PinsRegionsAndTheCitySpan) {
  auto map = std::make_shared<ZEMapView>(gfx::Rect(0, 0, 280, 103), false);
  auto places = base::Array::make({base::Dictionary::make({{"name", "a"}, {"y", "39.9"}, {"x", "116.4"}}),
                                   base::Dictionary::make({{"name", "b"}, {"y", "39.91"}, {"x", "116.41"}})});
  map->setAnnotations(places);
  ASSERT_EQ(map->annotations().size(), 2u);
  // The tag is the pin's index in the array it was made from.
  EXPECT_EQ(map->annotations()[1]->tag(), 1);
  auto region = map->mapView().region();
  // The region is centred on the first pin. The midpoint of the two would be 39.905, far outside
  // the tolerance.
  EXPECT_NEAR(region.center.latitude, 39.9, 1e-4);
  // The same places again change nothing.
  auto firstPin = map->annotations()[0];
  // The deep copy is a different array with equal contents, so keeping the same pin object shows
  // that places are compared by value and not by identity.
  map->setAnnotations(base::Value(places).deepCopy().arrayValue());
  EXPECT_EQ(map->annotations()[0], firstPin);
  // No places: no pins, the region stays.
  map->setAnnotations(base::Array::make());
  EXPECT_TRUE(map->annotations().empty());
  EXPECT_NEAR(map->mapView().region().center.latitude, 39.9, 1e-4);
  // A whole city shows the city's span.
  map->setAnnotations(base::Array::make(
      {base::Dictionary::make({{"name", "北京市"}, {"type", "city"}, {"y", 39.9}, {"x", 116.4}})}));
  // The type "city" is what widens the region; a single pin is otherwise no hint of how much to
  // show.
  EXPECT_GT(map->mapView().region().span.latitudeDelta, 0.3);
  map->selectFirstAnnotation();
  EXPECT_EQ(map->mapView().selectedAnnotation(), map->annotations()[0]);
}

TEST_F(MapPanelTest, FixesFromAnywhereOnTheGlobeAndTheServicesOffError) {
  auto map = std::make_shared<ZEMapView>(gfx::Rect(0, 0, 320, 163), true);
  map->setDelegate(heard_);
  // With the user's own dot off, the map follows the fixes of its fetcher; the inner map's updates
  // take over once it is turned on below.
  map->setShowsUserLocation(false);
  advance(0.2);
  ASSERT_TRUE(location_->running);
  location_->fix(-33.9, -70.6);  // south and west of the old limits
  ASSERT_EQ(heard_->fixes.size(), 1u);
  EXPECT_NEAR(heard_->fixes[0].latitude, -33.9, 1e-5);
  // The delegate hears the fix at once, but the map's move needs time to run before its centre and
  // zoom can be read.
  advance(0.5);
  EXPECT_NEAR(map->mapView().centerCoordinate().latitude, -33.9, 1e-3);
  EXPECT_EQ(map->mapView().zoomLevel(), ZEMapView::kFixZoom);
  // With the user shown, the inner map's own updates move the map there.
  map->setShowsUserLocation(true);
  EXPECT_FALSE(map->locationImageHidden());
  map->innerDidUpdateUserLocation(*map->mapView().userLocation());
  // A preview has no fetcher: asking for a position is the services-off error.
  auto preview = std::make_shared<ZEMapView>(gfx::Rect(0, 0, 280, 103), false);
  preview->setDelegate(heard_);
  preview->refreshCoordinate();
  // heard_ listens to both maps, so a list of exactly one code also shows that the first map
  // reported no failure.
  EXPECT_EQ(heard_->failures, std::vector<long long>{1});
  // An owner that went away hears nothing.
  heard_.reset();
  // There is nothing left to check but that the fix passes through with the delegate gone. The map
  // must not keep its delegate alive.
  location_->fix(1, 2);
}

}  // namespace
