#include "app/ShakeShots.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/ZEAppDelegate.h"
#include "frame/ScreenImages.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "friends/ZEContactShakeData.h"
#include "friends/ZEContactShakeObject.h"
#include "groups/ZATeamHomePageViewController.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Motion.h"

namespace shake_shots {

namespace {

std::string topId(ShotsWalk& w) {
  auto screen = w.mainScreen();
  return screen ? screen->uuid() : std::string();
}

// The walk's host of the contact shake: the component's view filling a bare screen.
class ContactShakeHost : public ZEBaseViewController {
 public:
  void viewDidLoad() override {
    ZEBaseViewController::viewDidLoad();
    screen_images::tileBackground(*view(), "yaoyiyao_bg@2x.png");
    navigationItem()->setTitle("摇一摇");
    shake_ = ZEContactShakeObject::create(view()->bounds());
    shake_->setDataCategory(ZEContactShakeData::kCategory);
    shake_->setAudioFilePath("shake_sound");
    auto& v = shake_->shakeView();
    v.promptLabel().setText("摇一摇，找找附近的朋友");
    v.promptLabel().setTextColor(gfx::Color::white());
    v.promptLabel().setBackgroundColor(gfx::Color::clear());
    v.promptLabel().setTextAlignment(ui::TextAlignment::Center);
    for (ui::ImageView* picture : {&v.shakeImageA(), &v.shakeImageB()}) {
      picture->setImage(screen_images::ownImage("yaoyiyao_hand@2x.png"));
      picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    }
    v.listView().setBackgroundColor(gfx::Color::clear());
    view()->addSubview(shake_->shakeViewRef());
  }

 private:
  std::shared_ptr<ZEContactShakeObject> shake_;
};

}  // namespace

std::vector<ShotStep> steps() {
  std::vector<ShotStep> steps;
  // The shake screen at rest, from the group home's shake button.
  steps.push_back({"group-shake", ShotStep::kSignedIn, [](ShotsWalk& w) {
                     auto home = mainTop<ZATeamHomePageViewController>(w);
                     if (!home) return w.skip("group-shake", "no group home on top");
                     home->shakeButtonPressed();
                     w.settle();
                     return topId(w) == "ZATeamShakeViewController"
                                ? ShotStep::kShoot
                                : w.skip("group-shake", "the shake screen did not open");
                   }});
  // A shake of the device: the sounds, the search, then the groups found.
  steps.push_back({"group-shake-found", ShotStep::kSignedIn,
                   [](ShotsWalk& w) {
                     if (topId(w) != "ZATeamShakeViewController")
                       return w.skip("group-shake-found", "no shake screen on top");
                     // The walk's sound goes to no device, as the voice steps' does: the
                     // driver is chosen once, when the first sound starts the sound system.
                     setenv("SDL_AUDIODRIVER", "disk", 0);
                     setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
                     setenv("SDL_DISKAUDIODELAY", "10", 0);
                     ui::Shake::perform();
                     for (int i = 0; i < 300 && topId(w) != "ZATeamShakeListViewController"; ++i)
                       w.wait(0.05);
                     w.settle();
                     base::RunLoop::main().runUntil([] { return !ShotsWalk::requestsOut(); }, 10);
                     w.settle();
                     return topId(w) == "ZATeamShakeListViewController"
                                ? ShotStep::kShoot
                                : w.skip("group-shake-found", "the shake found no groups");
                   },
                   &ShotsWalk::backToMainRoot});
  // The contact shake: nothing in the client opens it, so the walk shows it in a
  // bare screen, taken while a shake moves its pictures apart (their shake repeats
  // until the next, so the screen never settles).
  auto host = ShotStep::screen("contact-shake", [] { return std::make_shared<ContactShakeHost>(); });
  steps.push_back({"contact-shake", ShotStep::kSignedIn, [host](ShotsWalk& w) {
                     auto outcome = host.action(w);
                     if (outcome != ShotStep::kShoot) return outcome;
                     w.settle();
                     ui::Shake::perform();
                     w.wait(0.15);
                     bool shot = w.shoot("contact-shake");
                     host.after(w);
                     return shot ? ShotStep::kSkip : ShotStep::kStop;
                   }});
  return steps;
}

}  // namespace shake_shots
