#include "app/SplashShots.h"

#include "app/ZAMotionWindow.h"
#include "app/ZEAppDelegate.h"
#include "frame/ShareActionSheet.h"
#include "frame/ZAInternalGuideView.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageDownloader.h"

namespace splash_shots {

namespace {

// The sheet shown by its step, taken down after the picture.
std::weak_ptr<ShareActionSheet>& shownSheet() {
  static std::weak_ptr<ShareActionSheet> sheet;
  return sheet;
}

}  // namespace

std::vector<ShotStep> steps() {
  std::vector<ShotStep> steps;
  // The splash again, switched to the advertised picture the launch's answer named.
  ShotStep splash{"splash-ad", ShotStep::kAlways, [](ShotsWalk& w) {
                    auto& shell = w.shell();
                    if (!shell.splashData()) return w.skip("splash-ad", "the splash list did not answer");
                    shell.showLoadingView();
                    shell.change2Ad();
                    base::RunLoop::main().runUntil(
                        [] { return ui::ImageDownloader::shared().loadCount() == 0; }, 10);
                    w.wait(0.7);  // the fade to the advertisement and the picture's own fade-in
                    return ShotStep::kShoot;
                  }};
  splash.after = [](ShotsWalk& w) {
    w.shell().closeLoadingView();
    // The shell lets the window go once it has faded out.
    ShotsWalk::waitUntil([&] { return !w.shell().loadingWindow(); });
  };
  splash.above = [](ShotsWalk& w) {
    return std::vector<std::shared_ptr<ui::Window>>{w.shell().loadingWindow()};
  };
  splash.screenClass = "ZEAppDelegate";  // the shell's own splash window
  steps.push_back(std::move(splash));

  // The launch coach mark, as the first launch of this version shows it.
  ShotStep guide{"coach-mark", ShotStep::kAlways, [](ShotsWalk& w) {
                   auto hint = ZAInternalGuideView::sharedInstance();
                   gfx::Rect bounds = w.shell().window()->bounds();
                   if (hint->guideWindow()->isHidden() &&
                       !hint->show(ZAInternalGuideView::kLaunchHint, bounds, bounds, 0, 0))
                     return w.skip("coach-mark", "the launch hint was shown before");
                   // The hint's window turns opaque at the end of its delayed animation.
                   ShotsWalk::waitUntil([&] { return hint->guideWindow()->alpha() >= 1; });
                   return ShotStep::kShoot;
                 }};
  // Hidden as a touch outside the hint hides it, which lets its picture go.
  guide.after = [](ShotsWalk&) {
    auto hint = ZAInternalGuideView::sharedInstance();
    hint->hiddenInternalGuideWidnow();
    ShotsWalk::waitUntil([&] { return hint->guideWindow()->isHidden(); });
  };
  guide.above = [](ShotsWalk&) {
    return std::vector<std::shared_ptr<ui::Window>>{ZAInternalGuideView::sharedInstance()->guideWindow()};
  };
  guide.screenClass = "ZAInternalGuideView";
  steps.push_back(std::move(guide));

  // The share sheet over the home screen.
  ShotStep share{"share-sheet", ShotStep::kSignedIn, [](ShotsWalk& w) {
                   w.restAtCentre();
                   auto sheet = std::make_shared<ShareActionSheet>(std::weak_ptr<ShareActionSheetDelegate>());
                   sheet->showInView(*w.shell().window());
                   shownSheet() = sheet;
                   return ShotStep::kShoot;
                 }};
  share.after = [](ShotsWalk&) {
    if (auto sheet = shownSheet().lock()) sheet->dismissWithClickedButtonIndex(0, false);
  };
  steps.push_back(std::move(share));

  steps.push_back(ShotStep::push("bg-animation-settings", "ZABgAnimationConfigViewController"));
  return steps;
}

}  // namespace splash_shots
