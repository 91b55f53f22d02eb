// The nearby lists, the places near a position and the position reports against
// the sandbox's demo world.

#include <gtest/gtest.h>

#include <set>

#include "LbsSandbox.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "location/ZAGetPoisData.h"
#include "location/ZALBSLocationData.h"
#include "location/ZANearbyData.h"
#include "platform/base/Url.h"
#include "sandbox/LbsRoutes.h"

namespace {

using lbs_test::kLat;
using lbs_test::kLon;

// Checks the nearby lists, the place search and the position reports, from the request text to the
// data held after an answer. Tasks go to the in-process sandbox through send(), or a written
// answer is handed straight to processJson(), and the result is read from the category object that
// ZEDataManager returns. In ZANearbyData the task's id picks the list: 1 for people, 2 for places
// with photos, and a hashed place id for one place's photos. Type 0 refreshes a list and type 1
// adds a page to it.
std::shared_ptr<ZANearbyData> nearby() {
  return std::dynamic_pointer_cast<ZANearbyData>(
      ZEDataManager::sharedInstance().getZEDataForCategory("ZANearbyData"));
}

// Arguments for a first page of 24 rows; a test that wants the next page overwrites the start on
// its task.
base::Value position(double lat, double lon) {
  return base::Dictionary::make(
      {{"lat", lat}, {"lon", lon}, {"kBaseData_Int32_Num", 24}, {"kBaseData_Int32_Start", 0}});
}

class NearbyDataTest : public lbs_test::LbsSandboxTest {};

TEST_F(NearbyDataTest, InnerPathsCarryPagesAndSinglePrecisionPositions) {
  struct Case {
    std::int64_t id;
    int num, start;
    const char* expected;
  };
  // The first page of people asks for 23 of the 24 rows, since the user's own row takes one; from
  // start 24 on it asks for all 24. Places ask for 10 whatever number is given. The position is
  // accepted as text or number and passes through a float, so 116.3975 goes out as 116.397499.
  const Case cases[] = {
      {1, 24, 0, "method=lbs.getStrangerCheckin&uid=&verify=&n=23&lat=39.908764&lon=116.397499&start=0"},
      {1, 24, 24, "method=lbs.getStrangerCheckin&uid=&verify=&n=24&lat=39.908764&lon=116.397499&start=24"},
      {2, 24, 0, "method=lbs.getPoiPhotos&filter=101&uid=&verify=&n=10&lat=39.908764&lon=116.397499&start=0"},
      {2, 24, 10,
       "method=lbs.getPoiPhotos&filter=101&uid=&verify=&n=10&lat=39.908764&lon=116.397499&start=10"},
  };
  for (const auto& c : cases) {
    auto t = task("ZANearbyData", c.start ? 1 : 0, c.id,
                  base::Dictionary::make({{"lat", "39.9087654"},
                                          {"lon", 116.3975},
                                          {"kBaseData_Int32_Num", c.num},
                                          {"kBaseData_Int32_Start", c.start}}));
    EXPECT_NE(ZANearbyData::innerPathForTask(*t).find(c.expected), std::string::npos)
        << ZANearbyData::innerPathForTask(*t);
  }
  // A list for one place is asked for by poiid, escaped so that "B&1" becomes B%261. Here the 20
  // is sent unchanged, and the start left out counts as 0.
  auto photos = task("ZANearbyData", 0, ZANearbyData::placeDataID("B&1"),
                     base::Dictionary::make({{"poiid", "B&1"}, {"kBaseData_Int32_Num", 20}}));
  EXPECT_NE(ZANearbyData::innerPathForTask(*photos).find(
                "method=lbs.getPhotos&uid=&verify=&n=20&poiid=B%261&start=0"),
            std::string::npos);
}

TEST_F(NearbyDataTest, StrangersStartWithTheOwnRowAndCarryTheirUsersAcrossPages) {
  auto data = nearby();
  ASSERT_TRUE(send(task("ZANearbyData", 0, 1, position(kLat, kLon))));
  auto list = data->objectListDataForID(1);
  ASSERT_EQ(list.count(), 24u);  // the own row and 23 check-ins
  EXPECT_EQ(list.getJsonForIndex(0).getIdForKey("uid").value(), lbs_test::kDemoUid);
  EXPECT_EQ(list.getJsonForIndex(0).getJsonForKey("user").getIdForKey("uid").value(), lbs_test::kDemoUid);
  // The sandbox sends check-in uids as text and user uids as numbers.
  EXPECT_EQ(list.getJsonForIndex(1).getJsonForKey("user").getStringForKey("name").str(),
            sandbox::DemoWorld::nearbyStrangers()[0].name);
  EXPECT_TRUE(data->canGetMoreForID(1));
  auto more = task("ZANearbyData", 1, 1, position(kLat, kLon));
  // The start counts held rows, the own one included: 1 + 23 = 24.
  more->argDict()->set("kBaseData_Int32_Start", 24);
  ASSERT_TRUE(send(more));
  list = data->objectListDataForID(1);
  ASSERT_EQ(list.count(), 48u);
  EXPECT_EQ(list.getJsonForIndex(24).getJsonForKey("user").getStringForKey("name").str(),
            sandbox::DemoWorld::nearbyStrangers()[23].name);
  // The own row shifts the strangers by one, so row 24 is stranger 23, the 24th, and the demo
  // world sets them 40 apart: 960.
  EXPECT_EQ(list.getJsonForIndex(24).getIntForKey("distance"), 24 * 40);
}

TEST_F(NearbyDataTest, AnswersWithoutUsersOrTotalAddNothing) {
  auto data = nearby();
  auto t = task("ZANearbyData", 0, 1);
  // The check-in names uid 7 but users is empty: the row is kept without a "user" key, and with no
  // total there is nothing more to load.
  EXPECT_TRUE(
      data->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"checks":[{"uid":"7"}],"users":[]})"), t));
  auto list = data->objectListDataForID(1);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_FALSE(list.getJsonForIndex(0).json().dictionaryValue()->contains("user"));
  EXPECT_FALSE(data->canGetMoreForID(1));
  // A page whose list is missing leaves the held list as it was.
  auto more = task("ZANearbyData", 1, 1);
  EXPECT_FALSE(data->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"checks":"none"})"), more));
  EXPECT_EQ(data->objectListDataForID(1).count(), 1u);
  EXPECT_FALSE(data->processJson(ZEJson::jsonWithJsonString(R"({"ret":1})"), task("ZANearbyData", 5, 1)));
}

TEST_F(NearbyDataTest, ARefreshOfOneListLeavesAnotherListsRequestRunning) {
  // With the calls held, all three requests are under way together; otherwise the first people
  // request could end before the second one replaces it.
  server_->holdCalls();
  auto places = task("ZANearbyData", 0, 2, position(kLat, kLon));
  places->addToEngine();
  auto people = task("ZANearbyData", 0, 1, position(kLat, kLon));
  people->addToEngine();
  auto again = task("ZANearbyData", 0, 1, position(kLat + 0.001, kLon));
  again->addToEngine();
  server_->releaseCalls();
  // Waits for the engine to have no requests left rather than for successes, because the
  // superseded task never reports one.
  ASSERT_TRUE(waitFor([&] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  std::set<ZETask*> succeeded;
  for (const auto& e : observer_->events())
    if (e.kind == "success") succeeded.insert(e.task.get());
  EXPECT_TRUE(succeeded.count(places.get()));
  EXPECT_TRUE(succeeded.count(again.get()));
  EXPECT_FALSE(succeeded.count(people.get()));  // superseded within its own list
  EXPECT_EQ(nearby()->objectListDataForID(2).count(), 10u);
}

TEST_F(NearbyDataTest, PlaceIdsBecomeWide63BitDataIds) {
  std::set<std::int64_t> seen;
  for (const auto& p : sandbox::DemoWorld::places()) {
    std::int64_t id = ZANearbyData::placeDataID(p.poiid);
    // Ids 1 and 2 belong to the fixed lists, so a place must never land on them.
    EXPECT_GT(id, 2);
    EXPECT_EQ(id, ZANearbyData::placeDataID(p.poiid));
    seen.insert(id);
  }
  // As many different ids as places means that no two places share a held list.
  EXPECT_EQ(seen.size(), sandbox::DemoWorld::places().size());
  // Wider than 32 bits for at least one of them.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](std::int64_t id) { return id > 0xffffffffLL; }));
}

TEST_F(NearbyDataTest, APlacesPhotosPageAndTheManyPhotosOfOne) {
  const auto& many = sandbox::DemoWorld::places()[0];
  ASSERT_EQ(many.photos, sandbox::DemoWorld::kManyPhotos);
  std::int64_t id = ZANearbyData::placeDataID(many.poiid);
  auto args = base::Dictionary::make({{"poiid", many.poiid}, {"kBaseData_Int32_Num", 24}});
  ASSERT_TRUE(send(task("ZANearbyData", 0, id, args)));
  auto data = nearby();
  EXPECT_EQ(data->objectListDataForID(id).count(), 24u);
  // This place has more photos than the 24 of one page.
  EXPECT_TRUE(data->canGetMoreForID(id));
  auto photo = data->objectListDataForID(id).getJsonForIndex(0);
  EXPECT_FALSE(photo.getStringForKey("large").empty());
  EXPECT_TRUE(photo.getJsonForKey("owner_info").json().isDictionary());
  // Places with photos: twelve of them, ten a page.
  ASSERT_TRUE(send(task("ZANearbyData", 0, 2, position(kLat, kLon))));
  auto held = data->getZEJsonObjectForID(2);
  EXPECT_EQ(held.getIntForKey("total"), 12);
  // Each place carries its photos in a nested list under the key "0", which holds at most a
  // preview and not all of the place's photos.
  EXPECT_EQ(
      held.getJsonForKey("pois").getJsonForIndex(0).getJsonForKey("poiphotos").getJsonForKey("0").count(),
      static_cast<std::size_t>(sandbox::LbsRoutes::kPhotosPerPlace));
}

TEST_F(NearbyDataTest, PlacesNearAPositionWithAndWithoutStreets) {
  auto pois = std::dynamic_pointer_cast<ZAGetPoisData>(
      ZEDataManager::sharedInstance().getZEDataForCategory("ZAGetPoisData"));
  // Both requests use id 0 and differ only in the street flag, so the second answer takes the
  // place of the first in the same held list.
  auto ask = [&](bool streets) {
    return task(
        "ZAGetPoisData", 0, 0,
        base::Dictionary::make({{ZAGetPoisData::kLat, ZAGetPoisData::positionText(static_cast<float>(kLat))},
                                {ZAGetPoisData::kLon, ZAGetPoisData::positionText(static_cast<float>(kLon))},
                                {ZAGetPoisData::kStreet, streets}}));
  };
  auto plain = ask(false);
  ASSERT_TRUE(send(plain));
  auto places = pois->placesForID(0);
  ASSERT_EQ(places->count(), 20u);
  bool city = false, street = false;
  // The whole list is scanned, so the result doesn't depend on where a city or street row stands.
  for (const auto& p : *places) {
    city = city || p.dictionaryValue()->get("type").stringValue() == "city";
    street = street || p.dictionaryValue()->get("type").stringValue() == "street";
  }
  EXPECT_TRUE(city);
  EXPECT_FALSE(street);
  ASSERT_TRUE(send(ask(true)));
  street = false;
  // Read again after the second answer; the local keeps the list referenced throughout the loop.
  auto withStreets = pois->placesForID(0);
  for (const auto& p : *withStreets)
    street = street || p.dictionaryValue()->get("type").stringValue() == "street";
  EXPECT_TRUE(street);
  // The sent position is the float widened, all its digits.
  EXPECT_EQ(ZAGetPoisData::positionText(static_cast<float>(39.9087654321)), "39.908763885498046875");
  // A refresh without places empties the list.
  EXPECT_TRUE(pois->processJson(ZEJson::jsonWithJsonString(R"({"ret":1})"), plain));
  EXPECT_EQ(pois->placesForID(0)->count(), 0u);
}

TEST_F(NearbyDataTest, ConsentIsPerUserAndAWithdrawalStaysPendingUntilTheServerTookIt) {
  EXPECT_FALSE(ZANearbyConsent::allowed());
  // Without consent report() answers false and sends nothing, so the position found on the server
  // further down can only come from the call after allow().
  EXPECT_FALSE(ZANearbyConsent::report(nullptr, kLat, kLon));
  ZANearbyConsent::allow();
  ASSERT_TRUE(ZANearbyConsent::report(nullptr, 39.9, 116.4));
  ASSERT_TRUE(waitFor([&] { return server_->database().positionOf(lbs_test::kDemoUid).has_value(); }));
  // Reports keep double precision, unlike the nearby requests: a float would have stored about
  // 39.9000015.
  EXPECT_DOUBLE_EQ(server_->database().positionOf(lbs_test::kDemoUid)->first, 39.9);

  // Another user on this installation has not agreed.
  ZAConfigs::sharedInstance().setUid(std::string("10007"));
  EXPECT_FALSE(ZANearbyConsent::allowed());
  // Signing in again brings back the demo user's uid, and with it the consent given earlier.
  signIn();
  EXPECT_TRUE(ZANearbyConsent::allowed());

  // The first withdrawal fails: it stays pending, and consent is off meanwhile.
  server_->setFaults({0, 1});
  ZANearbyConsent::withdraw(nullptr);
  EXPECT_FALSE(ZANearbyConsent::allowed());
  // The observer also listens to ZALBSLocationDelData, so the failed withdrawal is counted here;
  // the count covers the whole test, so no earlier call may have failed.
  ASSERT_TRUE(waitFor([&] { return observer_->count("failed") == 1; }));
  EXPECT_TRUE(ZANearbyConsent::withdrawalPending());
  // The two sides differ for now: consent is already off locally while the server still holds the
  // position.
  EXPECT_TRUE(server_->database().positionOf(lbs_test::kDemoUid).has_value());
  ASSERT_TRUE(ZANearbyConsent::retryWithdrawal(nullptr));
  ASSERT_TRUE(waitFor([&] { return !ZANearbyConsent::withdrawalPending(); }));
  EXPECT_FALSE(server_->database().positionOf(lbs_test::kDemoUid).has_value());
  // With nothing pending any more, a retry has nothing to send and answers false.
  EXPECT_FALSE(ZANearbyConsent::retryWithdrawal(nullptr));
}

TEST_F(NearbyDataTest, TheSandboxRefusesPositionsOutsideTheGlobe) {
  // Latitude ends at 90, so 91 is just outside. The second position shows that negative values
  // within range are taken.
  auto bad = task("ZALBSLocationAddData", 0, 0,
                  base::Dictionary::make({{ZAGetPoisData::kLat, "91"}, {ZAGetPoisData::kLon, "0"}}));
  EXPECT_FALSE(send(bad));
  auto far = task("ZALBSLocationAddData", 0, 0,
                  base::Dictionary::make({{ZAGetPoisData::kLat, "-33.9"}, {ZAGetPoisData::kLon, "-70.6"}}));
  EXPECT_TRUE(send(far));
}

}  // namespace
