#include "app/ShakeShots.h"

#include <memory>
#include <string>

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

std::shared_ptr<ZENavigationController> stack(ShotsWalk& w) { return w.shell().mainNavigationController(); }

std::string topId(ShotsWalk& w) {
  auto s = stack(w);
  return s && s->currentWidget() ? s->currentWidget()->uuid() : std::string();
}

void backHome(ShotsWalk& w) {
  auto s = stack(w);
  if (s && s->currentWidget()) s->popToRootWidget(s->currentWidget().get(), false);
  w.settle();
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
      picture->setImage(screen_images::image("yaoyiyao_hand@2x.png"));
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
                     auto home = std::dynamic_pointer_cast<ZATeamHomePageViewController>(
                         stack(w) ? stack(w)->currentWidget() : nullptr);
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
                   backHome});
  // The contact shake: nothing in the client opens it, so the walk shows it in a
  // bare screen, just after a shake moved its pictures apart.
  auto contact = ShotStep::screen("contact-shake", [] { return std::make_shared<ContactShakeHost>(); });
  contact.action = [push = contact.action](ShotsWalk& w) {
    auto outcome = push(w);
    if (outcome != ShotStep::kShoot) return outcome;
    w.settle();
    ui::Shake::perform();
    w.wait(0.2);
    return ShotStep::kShoot;
  };
  steps.push_back(std::move(contact));
  return steps;
}

}  // namespace shake_shots
