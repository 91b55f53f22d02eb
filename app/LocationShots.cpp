/*
 * Drives the check-in flow and the nearby screen as a user would, and leaves each state ready to
 * be shot. The steps depend on their order: the composer step taps a place in the picker that the
 * step before left open, and the nearby steps after the consent notice work on the screen it
 * opened. Each step looks its screen up again and skips with a reason when it is not there. The
 * fixed position of the shared location centre is the state they have in common, so it is set
 * before a screen that reads it opens.
 */
#include "app/LocationShots.h"

#include <functional>

#include "app/ComposeShots.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "compose/UGCMenuController.h"
#include "compose/ZEMenuAnimationView.h"
#include "core/ZEDataManager.h"
#include "frame/ZENavigationController.h"
#include "location/ZACheckInController.h"
#include "location/ZANearbyData.h"
#include "location/ZANearbyPhotoDetailViewController.h"
#include "location/ZANearbyViewController.h"
#include "platform/base/RunLoop.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/Window.h"

namespace location_shots {

namespace {

// The position the sandbox's demo world lies around.
constexpr services::Coordinate kDemo{39.9087, 116.3975};
// About ten kilometres north-west: places, but nobody and no photos around.
constexpr services::Coordinate kQuiet{39.99, 116.30};

// Keeps the main run loop turning so that answers can arrive, and returns false when time runs out
// first. Where a caller ignores the result, a timeout means the screen is shot as it stands.
bool waitFor(const std::function<bool()>& done, double seconds = 10) {
  return base::RunLoop::main().runUntil(done, seconds);
}

// Null while no composer is presented; callers check for that.
std::shared_ptr<ZACheckInController> composer() { return presentedOverCentre<ZACheckInController>(); }

// Zero also when the category has no data yet, so a wait for more than zero rows can begin before
// the first answer.
int heldRows(std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZANearbyData::kCategory);
  return data ? data->objectListCountForID(id) : 0;
}

// A photo as a phone takes one: sky over a square.
gfx::Image photo() {
  // Drawn in code, so the picture is the same on each run and needs no file.
  const int w = 480, h = 360;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t r, g, b;
      if (y < h / 2) {
        // The sky brightens downwards: red goes from 120 in the top row to 120 + 179 / 3 = 179 in
        // row 179, just above the middle.
        r = 120 + y / 3, g = 170 + y / 4, b = 230;
      } else if ((x / 40 + y / 40) % 2) {
        // Squares of 40 pixels alternate: at x 0, y 200 the sum 0 + 5 is odd and gives the light
        // colour, at x 40 the sum 1 + 5 is even and gives the red one.
        r = 200, g = 190, b = 170;
      } else {
        r = 180, g = 60 + (x % 7), b = 50;
      }
      // No channel exceeds 255, so none spills into its neighbour when shifted. The top byte makes
      // the pixel opaque.
      pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  return gfx::Image::fromPixels(w, h, std::move(pixels));
}

// Pops for as long as a nearby screen is on top and stops at the first screen of another kind.
void popNearby(ShotsWalk& w) {
  auto stack = w.shell().mainNavigationController();
  while (auto screen = mainTop<ZANearbyViewController>(w)) stack->popWidget(screen.get(), false);
  w.settle();
}

// Fixes the position before the push, so the new screen's first reading is already `at`, and goes
// back to the centre so that it starts from a known stack. `name` serves only the skip message. A
// position that does not come within 5 seconds does not skip the step.
ShotStep::Outcome openNearby(ShotsWalk& w, const std::string& name, services::Coordinate at) {
  services::LocationCenter::shared().setFixedPosition(at);
  w.restAtCentre();
  w.shell().pushMainWidget("ZANearbyViewController", base::Value());
  w.settle();
  if (!mainTop<ZANearbyViewController>(w)) return w.skip(name, "the nearby screen did not open");
  waitFor([&] { return mainTop<ZANearbyViewController>(w)->coordinate().has_value(); }, 5);
  w.settle();
  return ShotStep::kShoot;
}

}  // namespace

std::vector<ShotStep> steps() {
  return {
      // The create menu's check-in: the place picker over the centre.
      {"place-picker", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         services::LocationCenter::shared().setFixedPosition(kDemo);
         w.restAtCentre();
         auto menu = UGCMenuController::sharedInstance();
         if (!menu || !menu->menuAnimationView()) return w.skip("place-picker", "no create menu");
         // Opens the menu's check-in entry directly, without a tap on the menu.
         menu->menuAnimationView()->openMenu(ZEMenuAnimationView::kCheckIn);
         w.settle();
         auto flow = presentedOverCentre<ZALBSDetailController>();
         if (!flow) return w.skip("place-picker", "the place picker did not open");
         // The picker opens before its places are known; shot now, it could still be empty.
         if (!waitFor([&] { return !flow->places().empty(); }))
           return w.skip("place-picker", "no places came");
         w.settle();
         return ShotStep::kShoot;
       }},
      // A place picked, a text and a photo: the check-in composer, then sent.
      {"checkin-composer", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // Works on the picker the step before left open, and skips when there is none or it has
         // fewer than two places.
         auto flow = presentedOverCentre<ZALBSDetailController>();
         if (!flow || flow->places().size() < 2) return w.skip("checkin-composer", "no picker with places");
         // A finger on the first place.
         auto& table = flow->tableOfLocation();
         // Laid out first so that the row has a cell to tap. The tap goes through the window, so
         // it fails if the row is not on screen.
         table.layoutIfNeeded();
         auto row = table.cellForRow(ui::IndexPath::forRow(0, 0));
         if (!row || !w.shell().window()->tapView(*row))
           return w.skip("checkin-composer", "the first place row is not shown");
         w.settle();
         auto c = composer();
         if (!c) return w.skip("checkin-composer", "the composer did not open");
         c->textViewOfInput().insertText("来看升旗,人山人海 ");
         // The face view is made only to fill the argument: it has no delegate, and the temporary
         // lives until the call returns.
         c->faceInputViewFaceSelect(
             *std::make_shared<ZAFaceInputView>(gfx::Rect(0, 0, 320, 216),
                                                std::weak_ptr<ZAFaceInputViewDelegate>(), 1),
             "微笑");
         c->attachPhoto(photo());
         // A composer without a map passes the wait below at once.
         w.settle();
         // The photo has flown in; the map's tiles arrive.
         waitFor([&] { return !c->mapView() || c->mapView()->mapView().tilesLoading() == 0; });
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // Sent with the title bar's button.
         if (auto c = composer(); c && c->rightBarItemView())
           w.shell().window()->tapView(*c->rightBarItemView());
         w.settle();
       }},
      // The nearby screen: the notice asks for consent first.
      {"nearby-consent", ShotStep::kSignedIn,
       [](ShotsWalk& w) { return openNearby(w, "nearby-consent", kDemo); }},
      {"nearby-people-grid", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZANearbyViewController>(w);
         if (!screen) return w.skip("nearby-people-grid", "no nearby screen");
         // Answers the consent notice that the step before has shot, which must still be up.
         screen->nearbyPeopleViewController()->coverController()->toConfrim();
         waitFor([] { return heldRows(ZANearbyData::kPeopleID) > 0; });
         w.settle();  // the notice fades
         return ShotStep::kShoot;
       }},
      {"nearby-people-list", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZANearbyViewController>(w);
         if (!screen) return w.skip("nearby-people-list", "no nearby screen");
         auto people = screen->nearbyPeopleViewController();
         people->showStyleSheet();
         if (!people->actionSheet()) return w.skip("nearby-people-list", "no style sheet");
         // As a tap on the sheet's first button: the choice is passed on as the sheet goes.
         people->actionSheet()->dismissWithClickedButtonIndex(0, false);
         // Checked before settling, as the choice has to be passed on during the unanimated
         // dismissal itself.
         if (people->listStyle() != ZANearbyBaseViewController::kList)
           return w.skip("nearby-people-list", "still in grid style");
         w.settle();
         return ShotStep::kShoot;
       }},
      {"nearby-photos", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZANearbyViewController>(w);
         if (!screen) return w.skip("nearby-photos", "no nearby screen");
         screen->tabView().changeTabTo(1);
         // This tab's rows are held under their own id, so the people loaded earlier do not end
         // the wait too soon.
         waitFor([] { return heldRows(ZANearbyData::kPlacesID) > 0; });
         w.settle();
         return ShotStep::kShoot;
       }},
      {"nearby-places-map", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto screen = mainTop<ZANearbyViewController>(w);
         auto photos = screen ? screen->nearbyPhotoViewController() : nullptr;
         if (!photos) return w.skip("nearby-places-map", "no photos tab");
         // Calls the style handler straight, without the sheet that the people step goes through.
         photos->onListStyleChanged(ZANearbyBaseViewController::kMap);
         w.settle();
         // The map controller may not exist yet right after the change of style, so its absence
         // counts as still waiting.
         waitFor([&] {
           return photos->mapViewController() && photos->mapViewController()->mapView().tilesLoading() == 0;
         });
         w.settle();
         return ShotStep::kShoot;
       }},
      // A pin tapped: the photos of that place.
      {"nearby-place-photos", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // Needs the map left by the step before; each link of the chain may be null and then
         // leads to the skip.
         auto screen = mainTop<ZANearbyViewController>(w);
         auto photos = screen ? screen->nearbyPhotoViewController() : nullptr;
         auto map = photos ? photos->mapViewController() : nullptr;
         if (!map || map->locationAnnotations().empty()) return w.skip("nearby-place-photos", "no pins");
         auto& inner = map->mapView();
         auto pin = map->locationAnnotations()[0];
         // A pin without a view on the map cannot be tapped, which skips the step.
         auto view = inner.viewForAnnotation(pin);
         if (!view || !w.shell().window()->tapView(*view))
           return w.skip("nearby-place-photos", "the pin is not shown");
         w.settle();
         auto page = mainTop<ZANearbyPhotoDetailViewController>(w);
         if (!page) return w.skip("nearby-place-photos", "the photos of the place did not open");
         // The place's photos are counted under the page's own id, in the same category as the
         // other nearby rows.
         waitFor([&] { return heldRows(page->dataId()) > 0; });
         w.settle();
         return ShotStep::kShoot;
       },
       popNearby},
      // Far from anybody: the empty state names the nearest place.
      {"nearby-empty", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         // openNearby has already reported why it failed, so the skip is only passed on.
         if (openNearby(w, "nearby-empty", kQuiet) != ShotStep::kShoot) return ShotStep::kSkip;
         auto people = mainTop<ZANearbyViewController>(w)->nearbyPeopleViewController();
         if (!waitFor([&] { return people->emptyViewController() != nullptr; }))
           return w.skip("nearby-empty", "no empty state");
         auto empty = people->emptyViewController();
         // The empty state fills in after it appears. Waiting for both the location text and the
         // description keeps a half-filled one out of the shot.
         waitFor([&] {
           return !empty->labelOfLocationInfo().text().empty() && !empty->labelOfDesc().isHidden();
         });
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         // The screen goes first, so it does not see the position jump back. Steps that come later
         // find the demo position again.
         popNearby(w);
         services::LocationCenter::shared().setFixedPosition(kDemo);
       }},
  };
}

}  // namespace location_shots
