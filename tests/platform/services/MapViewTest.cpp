/*
 * Checks the map's projection arithmetic on its own, then a live MapView inside a window. The
 * fixture places the map 64 points below the window's top, so touches are given in window
 * coordinates, with 64 added, while frames and converted points are in the map's own. Delegate
 * callbacks are written to a text log that take() returns and empties, so each expectation covers
 * what was reported since the previous take(). The tile address template is blank except in the
 * tile test, which points it at a local server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "platform/base/ManualClock.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/LocationSupport.h"
#include "platform/services/MapGeometry.h"
#include "platform/services/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Window.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

using services::Coordinate;
using services::CoordinateRegion;
using services::MapAnnotationRef;
using services::MapGeometry;
using services::MapView;

namespace {

struct Place : services::MapAnnotation {
  // Inside the initialisers the bare names mean the parameters, so each string is moved from the
  // parameter into the member of the same name.
  Place(double lat, double lon, std::string name, std::string address = "")
      : c{lat, lon}, name(std::move(name)), address(std::move(address)) {}
  Coordinate coordinate() const override { return c; }
  std::string title() const override { return name; }
  std::string subtitle() const override { return address; }
  Coordinate c;
  std::string name, address;
};

struct Delegate : services::MapViewDelegate {
  std::vector<std::string> log;
  std::shared_ptr<services::AnnotationView> give;  // the next view to hand out
  std::shared_ptr<services::AnnotationView> viewForAnnotation(MapView&, const MapAnnotationRef&) override {
    // Hands the view out once and leaves null behind. For null the map makes its own view, which
    // is how the pins in these tests come about.
    return std::exchange(give, nullptr);
  }
  void didSelectAnnotationView(MapView&, services::AnnotationView& v) override {
    log.push_back("select " + v.annotation()->title());
  }
  void didDeselectAnnotationView(MapView&, services::AnnotationView& v) override {
    log.push_back("deselect " + v.annotation()->title());
  }
  void calloutAccessoryControlTapped(MapView&, services::AnnotationView& v, ui::Control&) override {
    log.push_back("accessory " + v.annotation()->title());
  }
  void regionDidChange(MapView&, bool animated) override {
    log.push_back(animated ? "region animated" : "region");
  }
  void didUpdateUserLocation(MapView&, const services::UserLocation& u) override {
    // std::to_string writes six decimals and the first five characters are kept, so the value is
    // cut and not rounded: 39.9087654321 becomes "39.908765" and then "39.90".
    log.push_back("user " + std::to_string(u.coordinate().latitude).substr(0, 5));
  }
  void didFailToLocateUser(MapView&, const base::Error& e) override {
    log.push_back("user failed " + std::to_string(e.code));
  }
  // Joins the entries with ", " and clears the log. An empty result means that nothing was
  // reported since the last call.
  std::string take() {
    std::string s;
    for (auto& l : log) s += (s.empty() ? "" : ", ") + l;
    log.clear();
    return s;
  }
};

}  // namespace

TEST(MapGeometryTest, ProjectionCoversTheWholeGlobeAndWraps) {
  // The world is 256 points wide at zoom 0 and doubles with each level: 256 × 2^13 = 2,097,152.
  EXPECT_DOUBLE_EQ(MapGeometry::worldSize(13), 256.0 * 8192);
  // Covers both signs of latitude and longitude, the origin and a place close to the date line.
  // Zoom 17.5 shows that fractional levels convert back as well.
  const Coordinate places[] = {{39.9087, 116.3975}, {-33.9, -0.1}, {0, 0}, {64.1, -21.9}, {-45, 179.99}};
  for (auto c : places)
    for (double zoom : {1.0, 13.0, 17.5}) {
      Coordinate back = MapGeometry::unproject(MapGeometry::project(c, zoom), zoom);
      EXPECT_NEAR(back.latitude, c.latitude, 1e-9) << zoom;
      EXPECT_NEAR(back.longitude, c.longitude, 1e-9) << zoom;
    }
  EXPECT_EQ(MapGeometry::project({0, 0}, 0), (gfx::Point{128, 128}));
  // Past the projection's edge positions are drawn at the edge; a lap east is the same place.
  EXPECT_NEAR(MapGeometry::project({89.9, 0}, 1).y, 0, 1e-9);
  // At zoom 1 the world is 512 points wide, so x = 640 wraps to 128, a quarter of the way across:
  // 128 / 512 × 360 - 180 = -90.
  EXPECT_NEAR(MapGeometry::unproject({512 + 128, 128}, 1).longitude, -90, 1e-9);
}

TEST(MapGeometryTest, RegionsByDistanceAndTheZoomThatFitsThem) {
  auto r = MapGeometry::regionWithDistance({39.9, 116.4}, 1000, 1000);
  // A degree of latitude is about 111,319 metres here, so 1000 metres make 0.0089832 degrees.
  // Meridians draw together away from the equator, so the longitude span is divided by cos(39.9°),
  // about 0.767, giving roughly 0.0117.
  EXPECT_NEAR(r.span.latitudeDelta, 0.0089832, 1e-6);
  EXPECT_NEAR(r.span.longitudeDelta, 0.0089832 / std::cos(39.9 * M_PI / 180), 1e-6);
  const gfx::Size view{320, 163};
  double zoom = MapGeometry::zoomToFit(r, view);
  auto shown = MapGeometry::regionShown(r.center, zoom, view);
  // Fitted: the whole region shows and one direction is filled exactly.
  EXPECT_GE(shown.span.latitudeDelta, r.span.latitudeDelta - 1e-9);
  EXPECT_GE(shown.span.longitudeDelta, r.span.longitudeDelta - 1e-9);
  // The projection stretches both directions by about the same factor, so this region is nearly
  // square on screen and the 163 point height is the tighter side. The check accepts either side
  // as the exact one.
  EXPECT_TRUE(std::fabs(shown.span.latitudeDelta - r.span.latitudeDelta) < 1e-7 ||
              std::fabs(shown.span.longitudeDelta - r.span.longitudeDelta) < 1e-7);
}

TEST(MapGeometryTest, TilesCoverARectangleAndWrapSideways) {
  // Level 1 is two columns by two rows of 256 points, so the whole world takes four tiles. A
  // rectangle ending exactly at 512 brings in no further column or row.
  EXPECT_EQ(MapGeometry::tilesCovering(gfx::Rect(0, 0, 512, 512), 1).size(), 4u);
  // Across the date line at level 2: columns 3 and 0, the second drawn to the right.
  auto tiles = MapGeometry::tilesCovering(gfx::Rect(900, 300, 200, 100), 2);
  ASSERT_EQ(tiles.size(), 2u);
  // The key holds level, column and row. From x = 900 to 1100 the rectangle touches columns 3 and
  // 4, and column 4 wraps to 0 because level 2 has four; y = 300 to 400 lies within row 1.
  EXPECT_EQ(tiles[0].key, (services::TileKey{2, 3, 1}));
  EXPECT_EQ(tiles[1].key, (services::TileKey{2, 0, 1}));
  // Only the key wraps. The rectangle stays at 4 × 256 = 1024, so the tile is drawn beside its
  // neighbour and not back at the left edge.
  EXPECT_DOUBLE_EQ(tiles[1].rect.x(), 1024);
  // Rows above and below the world are left out.
  EXPECT_EQ(MapGeometry::tilesCovering(gfx::Rect(0, -300, 256, 200), 2).size(), 0u);
}

namespace {

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Paths::setDataDirOverride(home_.path());
    // The template is static and outlives a test, so it is blanked both here and in TearDown.
    MapView::setTileURLTemplate("");
    window_->makeKeyAndVisible();
    window_->addSubview(map_);
    map_->setDelegate(delegate_);
  }
  void TearDown() override {
    MapView::setTileURLTemplate("");
    base::Paths::setDataDirOverride({});
  }
  // Declared first and so destroyed last: the folder outlives the window and the map.
  testing_support::TempDir home_;
  std::shared_ptr<ui::Window> window_ = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<MapView> map_ = ui::View::make<MapView>(gfx::Rect(0, 64, 320, 163));
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
};

}  // namespace

TEST_F(MapViewTest, PinsStandOnTheirPlacesAndCalloutsOpenOnATap) {
  auto home = std::make_shared<Place>(39.9087, 116.3975, "天安门", "北京市东城区");
  auto near = std::make_shared<Place>(39.9100, 116.4000, "王府井");
  // Centres the region on the place, which puts it at (160, 81.5) in the 320 by 163 map.
  map_->setRegion(MapGeometry::regionWithDistance(home->c, 1000, 1000), false);
  map_->addAnnotations({home, near, home});  // once each
  ASSERT_EQ(map_->annotations().size(), 2u);
  // Frames are read after a layout pass so that they reflect the new region and annotations.
  window_->layoutIfNeeded();
  auto pin = std::dynamic_pointer_cast<services::PinAnnotationView>(map_->viewForAnnotation(home));
  ASSERT_TRUE(pin);
  // The pin's point is on the place, which is the middle of the map.
  EXPECT_NEAR(pin->frame().midX(), 160, 1e-6);
  EXPECT_NEAR(pin->frame().maxY(), 163.0 / 2, 1e-6);

  auto accessory = std::make_shared<ui::Button>(ui::ButtonType::DetailDisclosure, gfx::Rect(0, 0, 29, 31));
  pin->setRightCalloutAccessoryView(accessory);
  // Throws away whatever was logged during the setup, so that the next take() shows the tap alone.
  delegate_->take();
  window_->tapView(*pin);
  EXPECT_EQ(delegate_->take(), "select 天安门");
  ASSERT_TRUE(map_->calloutView());
  window_->layoutIfNeeded();
  EXPECT_LT(map_->calloutView()->frame().maxY(), pin->frame().maxY());
  EXPECT_TRUE(window_->tapView(*accessory));
  EXPECT_EQ(delegate_->take(), "accessory 天安门");
  // A tap on the accessory is reported without closing the callout or changing the selection.
  EXPECT_EQ(map_->selectedAnnotation(), home);

  // This is (10, 150) in the map's coordinates, well away from the pin at the middle, so the tap
  // hits neither the pin nor the callout.
  window_->tap({10, 64 + 150});  // the ground
  EXPECT_EQ(delegate_->take(), "deselect 天安门");
  EXPECT_FALSE(map_->calloutView());

  // Views handed out by the delegate are used, and given back for reuse when removed.
  auto custom = std::make_shared<services::AnnotationView>(nullptr, "Photo");
  custom->setFrame(gfx::Rect(0, 0, 70, 70));
  // Set right before the annotation is added, because the next request for a view takes it,
  // whichever annotation that request is for.
  delegate_->give = custom;
  auto photo = std::make_shared<Place>(39.905, 116.39, "照片");
  map_->addAnnotation(photo);
  EXPECT_EQ(map_->viewForAnnotation(photo), custom);
  EXPECT_EQ(custom->annotation(), photo);
  map_->removeAnnotations({photo, near});
  EXPECT_EQ(map_->annotations().size(), 1u);
  EXPECT_FALSE(custom->superview());
  EXPECT_EQ(map_->dequeueReusableAnnotationView("Photo"), custom);
  // The first dequeue took the view out of the reuse store, so one view cannot be handed to two
  // annotations.
  EXPECT_FALSE(map_->dequeueReusableAnnotationView("Photo"));
}

TEST_F(MapViewTest, ACalloutPastTheEdgesMovesTheMapUntilItShows) {
  // As small as the check-in composer's map: a pin in the middle leaves no room above it.
  map_->setFrame(gfx::Rect(7, 7, 280, 103));
  auto home = std::make_shared<Place>(39.9087, 116.3975, "天安门广场", "北京市东城区");
  map_->setRegion(MapGeometry::regionWithDistance(home->c, 1000, 1000), false);
  map_->addAnnotation(home);
  window_->layoutIfNeeded();
  map_->selectAnnotation(home, false);
  window_->layoutIfNeeded();
  auto pin = map_->viewForAnnotation(home);
  ASSERT_TRUE(pin && map_->calloutView());
  const gfx::Rect callout = map_->calloutView()->frame();
  EXPECT_GE(callout.minY(), -1e-6);
  // Making room for the callout must not push the pin's lower end out of the 103 point high map.
  EXPECT_LE(pin->frame().maxY(), 103 + 1e-6);
  EXPECT_GT(map_->centerCoordinate().latitude, home->c.latitude);  // the map moved down

  // Near the left edge, it moves sideways; the pin stays on its place.
  map_->deselectAnnotation(home, false);
  // Makes the ground now at (260, 11.5) the new middle. Since the middle is (140, 51.5),
  // everything shifts 120 points left and 40 down, which takes the pin towards the left edge.
  map_->setCenterCoordinate(map_->convertPointToCoordinate({140 + 120, 51.5 - 40}), false);
  window_->layoutIfNeeded();
  map_->selectAnnotation(home, false);
  window_->layoutIfNeeded();
  EXPECT_GE(map_->calloutView()->frame().minX(), -1e-6);
  EXPECT_GE(map_->calloutView()->frame().minY(), -1e-6);
  gfx::Point place = map_->convertCoordinateToPoint(home->c);
  // The view is drawn shifted from its place by centerOffset, so the offset is taken off before
  // comparing. One point of difference is allowed.
  EXPECT_NEAR(pin->frame().midX() - pin->centerOffset().x, place.x, 1.0);
}

TEST_F(MapViewTest, RegionChangesAreToldAfterTheyHappen) {
  testing_support::ScopedManualClock clock;
  // The first region is reported on a run loop turn, so it is collected here and cannot mix with
  // the later reports.
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate_->take(), "region");  // the first region shown
  // Fits the region to the map's proportions beforehand. The map would otherwise show more than
  // was asked for in one direction, and the span could not be compared to within 1e-9.
  auto fits = map_->regionThatFits(MapGeometry::regionWithDistance({39.9, 116.4}, 1000, 1000));
  map_->setRegion(fits, true);
  EXPECT_EQ(delegate_->take(), "");
  // region() and the centre already give the target while the animation is pending; only the
  // report waits for its end.
  EXPECT_NEAR(map_->region().span.longitudeDelta, fits.span.longitudeDelta, 1e-9);
  EXPECT_NEAR(map_->centerCoordinate().latitude, 39.9, 1e-9);
  clock->advance(MapView::kAnimationDuration);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate_->take(), "region animated");
  map_->setCenterCoordinate({31.23, 121.47}, 40, false);  // past the closest zoom
  EXPECT_EQ(map_->zoomLevel(), MapView::kMaxZoom);
  // Without animation the report comes inside the call, with no run loop turn.
  EXPECT_EQ(delegate_->take(), "region");
  map_->setCenterCoordinate({91, 0}, false);  // not a place: nothing
  EXPECT_NEAR(map_->centerCoordinate().latitude, 31.23, 1e-9);
}

TEST_F(MapViewTest, OneFingerPansAndTwoPinch) {
  map_->setCenterCoordinate({39.9, 116.4}, 13, false);
  delegate_->take();
  gfx::Point before = MapGeometry::project(map_->centerCoordinate(), 13);
  auto t = window_->beginTouch({200, 64 + 80});
  // Ten steps of (-10, 5) add up to (-100, 50), so the centre must travel (100, -50) in world
  // points, with nothing lost at the start of the drag.
  for (int i = 1; i <= 10; ++i) window_->moveTouch(t, {200 - 10.0 * i, 64 + 80 + 5.0 * i});
  window_->endTouch(t);
  gfx::Point after = MapGeometry::project(map_->centerCoordinate(), 13);
  // The ground follows the finger: the centre moves the other way.
  EXPECT_NEAR(after.x - before.x, 100, 1e-6);
  EXPECT_NEAR(after.y - before.y, -50, 1e-6);
  // The whole drag gives one report, not one for each move.
  EXPECT_EQ(delegate_->take(), "region");

  // The point halfway between the two fingers that come down at x = 50 and x = 150.
  Coordinate held = map_->convertPointToCoordinate({100, 80});
  auto a = window_->beginTouch({50, 64 + 80});
  auto b = window_->beginTouch({150, 64 + 80});
  // Spread to twice as far apart, half a point a finger at a time.
  for (int i = 1; i <= 100; ++i) {
    // The fingers move one after the other, so the midpoint slips a quarter point left until the
    // second has followed.
    window_->moveTouch(a, {50 - 0.5 * i, 64 + 80});
    window_->moveTouch(b, {150 + 0.5 * i, 64 + 80});
  }
  window_->endTouch(a);
  window_->endTouch(b);
  // The fingers end at x = 0 and x = 200. The distance grew from 100 to 200, and log2(200 / 100)
  // adds one level to 13.
  EXPECT_NEAR(map_->zoomLevel(), 14, 1e-6);
  // The place between the fingers stayed between them (to the quarter point the
  // fingers' turns leave).
  Coordinate under = map_->convertPointToCoordinate({100, 80});
  EXPECT_NEAR(under.latitude, held.latitude, 1e-6);
  // Looser than for latitude because the slip is sideways. At zoom 14 the world is 4,194,304
  // points wide, so a quarter point is about 0.00002 degrees.
  EXPECT_NEAR(under.longitude, held.longitude, 1e-4);

  map_->setScrollEnabled(false);
  Coordinate still = map_->centerCoordinate();
  t = window_->beginTouch({200, 64 + 80});
  window_->moveTouch(t, {100, 64 + 80});
  window_->endTouch(t);
  EXPECT_EQ(map_->centerCoordinate(), still);
}

TEST_F(MapViewTest, TilesComeFromTheTileHostAndAreDrawnOnceIn) {
  testing_support::LocalHttpServer server;
  // Counted in the server's handler, off the test's thread, hence atomic.
  std::atomic<int> served{0};
  // Filled before the server starts and only read by the handler afterwards, so it needs no lock.
  std::string png;
  {
    auto tile = gfx::Image::create(256, 256);
    auto bytes = *tile.encodePng();
    png.assign(bytes.begin(), bytes.end());
  }
  server.Get(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content(png, "image/png");
  });
  server.start();
  MapView::setTileURLTemplate(server.url("/tiles/{z}/{x}/{y}.png"));
  EXPECT_EQ(MapView::tileURL({13, 6744, 3104}), server.url("/tiles/13/6744/3104.png"));

  map_->setCenterCoordinate({39.9, 116.4}, 13, false);
  gfx::Canvas canvas(map_->bounds().size, 1);
  map_->draw(canvas, map_->bounds());
  std::size_t asked = map_->tilesLoading();
  // A width of 320 points touches two or three columns of 256 and a height of 163 one or two rows,
  // so between 2 and 6 tiles are needed, depending on where the edges fall.
  EXPECT_GE(asked, 2u);
  EXPECT_LE(asked, 6u);
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return map_->tilesLoading() == 0; }, 10));
  // One request for each missing tile: none was asked for twice while it was loading.
  EXPECT_EQ(served.load(), static_cast<int>(asked));
  map_->draw(canvas, map_->bounds());  // all in memory now: nothing asked again
  EXPECT_EQ(map_->tilesLoading(), 0u);
  // The centre is in column 6744, since (116.4 + 180) / 360 × 8192 is about 6744.7. Either of the
  // two columns being on disk is enough.
  EXPECT_TRUE(ui::ImageDownloader::shared().cache().diskHasKey(MapView::tileURL({13, 6744, 3104})) ||
              ui::ImageDownloader::shared().cache().diskHasKey(MapView::tileURL({13, 6743, 3104})));
}

TEST_F(MapViewTest, TheUsersPositionShowsAsItsOwnAnnotation) {
  testing_support::ScriptedLocation location;
  map_->setShowsUserLocation(true);
  // The map's own wish to show the user starts the source; the test starts no manager itself.
  EXPECT_TRUE(location->running);
  location->fix(39.9087654321, 116.397);
  ASSERT_EQ(map_->annotations().size(), 1u);
  EXPECT_EQ(map_->annotations()[0], map_->userLocation());
  EXPECT_TRUE(map_->viewForAnnotation(map_->userLocation()));
  // The run loop has not been turned, so the report of the first region is still waiting and is
  // not in the log.
  EXPECT_EQ(delegate_->take(), "user 39.90");
  location->fail();
  EXPECT_EQ(delegate_->take(), "user failed 0");
  // Must both stop the updates and take the user's annotation away. The scripted source ends with
  // this test body, while the fixture's map lives a little longer.
  map_->setShowsUserLocation(false);
  EXPECT_FALSE(location->running);
  EXPECT_TRUE(map_->annotations().empty());
}
