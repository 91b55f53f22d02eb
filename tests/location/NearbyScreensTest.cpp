// The nearby screen on the widget stack: the position, consent, the tabs and their
// styles, the empty state, the places map and the photos of a place.

#include <gtest/gtest.h>

#include <algorithm>

#include "LocationScreens.h"
#include "feed/ParamButton.h"
#include "feed/ZAHeaderIconView.h"
#include "location/ZACheckInController.h"
#include "location/ZALBSLocationData.h"
#include "location/ZANearbyData.h"
#include "location/ZANearbyEmptyViewController.h"
#include "location/ZANearbyModel2UI.h"
#include "location/ZANearbyPhotoDetailViewController.h"
#include "location/ZANearbyViewController.h"
#include "platform/base/Preferences.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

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

// The views a laid-out row carries, in order.
std::vector<ui::ViewRef> viewsOf(const base::DictionaryRef& info) {
  std::vector<ui::ViewRef> views;
  if (!info) return views;
  for (const auto& e : *info->get("elements").arrayValue())
    if (auto v = e.dictionaryValue()->get("view").objectAs<ui::View>()) views.push_back(v);
  return views;
}
template <class T>
std::vector<std::shared_ptr<T>> only(const std::vector<ui::ViewRef>& views) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& v : views)
    if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
  return out;
}
bool samePicture(const gfx::Image& a, const char* name) {
  gfx::Image b = ui::BundleImages::named(name);
  if (a.isNull() || b.isNull() || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
    return false;
  return std::equal(a.pixels(), a.pixels() + a.pixelWidth() * a.pixelHeight(), b.pixels());
}
base::Value checkIn(long long uid, int gender, int distance) {
  return base::Value(base::Dictionary::make({{"ctime", 1700000000},
                                             {"distance", distance},
                                             {"user", base::Dictionary::make({{"uid", std::to_string(uid)},
                                                                              {"name", "某人"},
                                                                              {"logo", ""},
                                                                              {"gender", gender},
                                                                              {"online", 0},
                                                                              {"state", "在这儿"}})}}));
}

// Each layout's rows and their heights, in both passes; the own row and the own
// grid tile.
TEST_F(NearbyScreensTest, NearbyRowsGroupByFourAndThreeAndTheOwnRowCarriesTheCheckIn) {
  const long long me = engine_test::kDemoUid;
  auto list = [](std::initializer_list<base::Value> items) { return base::Array::make(items); };
  auto photo = [] { return base::Value(base::Dictionary::make({{"large", ""}, {"thumbnail", ""}})); };

  // Groups: people by 4, photos of one place by 3, places as a header then photos by 4.
  auto counts = [](const base::ArrayRef& rows) {
    std::vector<std::size_t> n;
    for (const auto& r : *rows) n.push_back(r.arrayValue() ? r.arrayValue()->count() : 0);
    return n;
  };
  auto sixList = base::Array::make(), sevenList = base::Array::make();
  for (int i = 0; i < 6; ++i) sixList->push(checkIn(20000 + i, i % 2, 100 * i));
  for (int i = 0; i < 7; ++i) sevenList->push(photo());
  ZANearbyPeopleGroupModel2UI peopleGrid;
  ZANearbyPhotoDetailModel2UI placePhotos;
  ZANearbyPhotoGroupModel2UI placesGrid;
  EXPECT_EQ(counts(peopleGrid.groupedDataOfListData(sixList)), (std::vector<std::size_t>{4, 2}));
  EXPECT_EQ(counts(placePhotos.groupedDataOfListData(sevenList)), (std::vector<std::size_t>{3, 3, 1}));
  auto place = base::Dictionary::make(
      {{"name", "人民公园"},
       {"poiphotos", base::Dictionary::make({{"0", list({photo(), photo(), photo(), photo(), photo()})}})}});
  auto placeRows = placesGrid.groupedDataOfListData(list({base::Value(place)}));
  EXPECT_EQ(counts(placeRows), (std::vector<std::size_t>{1, 4, 1}));

  // Heights, the same whether only measured or laid out.
  ZANearbyPeopleListModel2UI peopleList;
  struct Row {
    const char* what;
    ZEModel2UI* layout;
    base::Value item;
    double height;
  };
  const Row rows[] = {
      {"people list", &peopleList, checkIn(20001, 1, 300), 84},
      {"people grid", &peopleGrid, peopleGrid.groupedDataOfListData(sixList)->at(0), 84},
      {"place header", &placesGrid, placeRows->at(0), 37},
      {"place photos", &placesGrid, placeRows->at(1), 78},
      {"photos of a place", &placePhotos, placePhotos.groupedDataOfListData(sevenList)->at(2), 106},
  };
  for (const auto& r : rows)
    for (bool onlyHeight : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (onlyHeight ? ", measured" : ", laid out"));
      auto info = r.layout->itemData(r.item, ui::IndexPath::forRow(0, 0), 320, onlyHeight);
      ASSERT_TRUE(info);
      EXPECT_EQ(ZEModel2UI::sizeOf(info), (gfx::Size{320, r.height}));
    }

  // The own row: the check-in button 47 from the right edge, no time, distance or
  // sex picture, the name 5 lower than in another's row.
  auto other = viewsOf(peopleList.itemData(checkIn(20001, 1, 300), ui::IndexPath::forRow(0, 0), 320, false));
  auto own = viewsOf(peopleList.itemData(checkIn(me, 1, 0), ui::IndexPath::forRow(0, 0), 320, false));
  ASSERT_TRUE(only<ParamButton>(other).empty());
  auto buttons = only<ParamButton>(own);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->frame(), (gfx::Rect{320 - 10 - 37, 23.5, 37, 37}));
  EXPECT_EQ(ZEJson::jsonWithObject(buttons[0]->param()).getIntForKey("touch_type"), 20);
  auto otherLabels = only<ui::Label>(other), ownLabels = only<ui::Label>(own);
  ASSERT_EQ(otherLabels.size(), 3u);  // name, time, distance
  ASSERT_EQ(ownLabels.size(), 3u);
  EXPECT_EQ(ownLabels[0]->frame().y(), otherLabels[0]->frame().y() + 5);
  EXPECT_FALSE(otherLabels[1]->text().empty());
  EXPECT_EQ(otherLabels[2]->text(), "300米");
  EXPECT_TRUE(ownLabels[1]->text().empty());
  EXPECT_TRUE(ownLabels[2]->text().empty());
  auto ownSex = only<ui::ImageView>(own);
  ASSERT_FALSE(ownSex.empty());
  EXPECT_TRUE(ownSex[0]->image().isNull());
  EXPECT_TRUE(samePicture(only<ui::ImageView>(other)[0]->image(), "Position_People nearby_girl@2x.png"));

  // The own grid tile says "我" with the red pin at the right; another shows its
  // distance right-aligned with its sex at the left.
  auto grid = viewsOf(peopleGrid.itemData(base::Value(list({checkIn(20003, 0, 250), checkIn(me, 1, 0)})),
                                          ui::IndexPath::forRow(0, 0), 320, false));
  auto avatars = only<ZAHeaderIconView>(grid);
  ASSERT_EQ(avatars.size(), 2u);
  EXPECT_EQ(avatars[1]->frame().x(), 87);
  std::vector<std::shared_ptr<ui::Label>> tiles = only<ui::Label>(grid);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->text(), "250米");
  EXPECT_EQ(tiles[0]->textAlignment(), ui::TextAlignment::Right);
  EXPECT_EQ(tiles[1]->text(), "我");
  EXPECT_EQ(tiles[1]->textAlignment(), ui::TextAlignment::Left);
  std::vector<std::shared_ptr<ui::ImageView>> marks;
  for (const auto& v : only<ui::ImageView>(grid))
    if (v->frame().height() == 12) marks.push_back(v);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_TRUE(samePicture(marks[0]->image(), "Position_People nearby_boy@2x.png"));
  EXPECT_EQ(marks[0]->contentMode(), ui::ContentMode::Left);
  EXPECT_TRUE(samePicture(marks[1]->image(), "global_icon_lbs_red@2x.png"));
  EXPECT_EQ(marks[1]->contentMode(), ui::ContentMode::Right);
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
  // Its map is in sight: nothing shown above it covers it whole.
  {
    const ui::View* map = state->zeMapView();
    ASSERT_TRUE(map);
    const auto& views = state->view()->subviews();
    auto at = std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.get() == map; });
    ASSERT_NE(at, views.end());
    const gfx::Rect m = map->frame();
    for (auto v = at + 1; v != views.end(); ++v) {
      const gfx::Rect f = (*v)->frame();
      EXPECT_FALSE(!(*v)->isHidden() && f.minX() <= m.minX() && f.minY() <= m.minY() &&
                   f.maxX() >= m.maxX() && f.maxY() >= m.maxY())
          << "a view over the whole map at index " << (v - views.begin());
    }
  }
  advance(0.3);
  location_->fix(kLat, kLon);  // the empty state's own map
  ASSERT_TRUE(waitUi([&] { return !state->labelOfLocationInfo().text().empty() && engineIdle(); }));
  EXPECT_FALSE(state->locationInfo()->empty());
  EXPECT_FALSE(state->labelOfDesc().isHidden());
  // An answer with rows takes it away again.
  nearby->currentViewController()->refresh({kLat + 0.001, kLon});
  ASSERT_TRUE(waitUi([&] { return !people->emptyViewController() && engineIdle(); }));
}

// Never a blank page: nobody around shows the empty state as soon as the user
// agrees to share (the same position asks for nothing new), and location services
// off with nothing held show the notice that says so.
TEST_F(NearbyScreensTest, NobodyAroundShowsTheEmptyStateOnConsentAndServicesOffTheNotice) {
  constexpr double kQuietLat = 39.99, kQuietLon = 116.30;  // places, but nobody checked in
  auto nearby = openNearby();
  auto people = nearby->nearbyPeopleViewController();
  location_->fix(kQuietLat, kQuietLon);
  ASSERT_TRUE(waitUi([&] { return engineIdle() && people->coordinate().latitude != 0; }));
  ASSERT_EQ(data()->objectListCountForID(1), 0);
  EXPECT_FALSE(people->emptyViewController());  // the consent notice covers the list
  people->coverController()->toConfrim();
  ASSERT_TRUE(people->emptyViewController());
  EXPECT_EQ(people->emptyViewController()->labelOfDesc().text(), ZANearbyEmptyViewController::kPeopleText);
  EXPECT_FALSE(people->showsDeniedNotice());
  ASSERT_TRUE(waitUi([&] { return engineIdle(); }));
  stack_->popWidget(nearby.get(), false);
  advance(0.5);
  ASSERT_TRUE(waitUi([&] { return engineIdle(); }));  // what the empty state's map asked for

  location_->enabled = false;
  nearby = openNearby();
  people = nearby->nearbyPeopleViewController();
  advance(0.5);
  EXPECT_TRUE(people->showsDeniedNotice());
  EXPECT_EQ(people->deniedNotice()->label2().text(), LocationDeniedNotice::kServicesOffHint);
  EXPECT_TRUE(people->tableView().isHidden());
  // Refused rather than off: the other hint.
  location_->enabled = true;
  location_->status = services::AuthorizationStatus::Denied;
  nearby->tabView().changeTabTo(1);
  auto photos = nearby->nearbyPhotoViewController();
  ASSERT_TRUE(photos);
  EXPECT_TRUE(photos->showsDeniedNotice());
  EXPECT_EQ(photos->deniedNotice()->label2().text(), LocationDeniedNotice::kDeniedHint);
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

// The place's photos are shown whole from memory while the page is up; popping it
// lets them go from memory, and their files stay for the next visit.
TEST_F(NearbyScreensTest, APoppedPlacesPhotosHoldNoneOfItsPicturesInMemory) {
  const auto& place = sandbox::DemoWorld::places()[0];
  auto item = base::Dictionary::make(
      {{"poiid", place.poiid}, {"name", place.name}, {"y", "39.9093"}, {"x", "116.3975"}});
  auto page = open<ZANearbyPhotoDetailViewController>("ZANearbyPhotoDetailViewController", item);
  ASSERT_TRUE(page);
  auto& cache = ui::ImageCache::shared();
  std::vector<std::string> photos;
  auto inMemory = [&] {
    return std::count_if(photos.begin(), photos.end(),
                         [&](const auto& url) { return cache.imageFromMemory(url).has_value(); });
  };
  ASSERT_TRUE(waitUi([&] {
    photos.clear();
    ZEJson list = data()->getZEJsonObjectForID(page->dataId()).getJsonForKey("photos");
    for (int i = 0; list.json().isArray() && i < static_cast<int>(list.count()); ++i)
      photos.emplace_back(list.getJsonForIndex(i).getStringForKey("large"));
    // Every photo asked for delivered: one still decoding would come into memory after the pop.
    return inMemory() > 0 && engineIdle() && ui::ImageDownloader::shared().loadCount() == 0;
  }));
  const auto shown = inMemory();
  const std::size_t others = cache.memoryCount() - static_cast<std::size_t>(shown);
  stack_->popWidget(page.get(), false);
  advance(0.5);
  EXPECT_EQ(inMemory(), 0);
  EXPECT_EQ(cache.memoryCount(), others);
  EXPECT_GE(
      std::count_if(photos.begin(), photos.end(), [&](const auto& url) { return cache.diskHasKey(url); }),
      shown);
}

}  // namespace
