// The shell's splash: a window above everything with the launch picture; when
// the splash list has answered by the 1.0 s point, the advertised picture fades
// in for 3.0 s (a tap on it goes to the feed screen), then the window fades out.

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAScreenImageData.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/UIImage_Category.h"
#include "frame/ZACommonImageView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kStatusBarLevel = 1000;
// The splash's calls have their own owner (the window's slot): the shell cancels
// its own deferred calls in bursts.
constexpr const char* kSplashCall = "splash";

}  // namespace

void ZEAppDelegate::initLoadingView() {
  ZEEngine::sharedInstance().addDataObserver(self(), ZAScreenImageData::kCategory);
  ZETask::createWithSender(shared_from_this(), ZAScreenImageData::kCategory, 0, ZEBaseData::signedInUid())
      ->addToEngine();
  showLoadingView();
}

void ZEAppDelegate::showLoadingView() {
  if (!loadingWindow_) {
    gfx::Rect screen = ui::Screen::main().bounds();
    loadingWindow_ = std::make_shared<ui::Window>(screen);
    loadingWindow_->setWindowLevel(kStatusBarLevel + 1000);
    // The launch picture is the window's alone and goes with it.
    loadingView_ = std::make_shared<ui::ImageView>(UIImage_Category::imageUncached("Default@2x.png"));
    adView_ = std::make_shared<ZACommonImageView>(loadingWindow_->frame());
    loadingWindow_->addSubview(adView_);
    loadingWindow_->addSubview(loadingView_);
    base::RunLoop::main().callLater(&loadingWindow_, 1.0, base::weakly(this, &ZEAppDelegate::change2Ad),
                                    kSplashCall);
  }
  loadingWindow_->setHidden(false);
}

void ZEAppDelegate::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task || task->dataCategory().text() != ZAScreenImageData::kCategory) return;
  auto category = ZEDataManager::sharedInstance().getZEDataForCategory(ZAScreenImageData::kCategory);
  if (!category) return;
  data_ = category->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data").getJsonForIndex(0);
  url_ = data_->getStringForKey("image_iphone5");
}

void ZEAppDelegate::change2Ad() {
  if (!loadingWindow_) return;
  // Once per showing, however it was called.
  base::RunLoop::main().cancelCalls(&loadingWindow_, kSplashCall);
  if (!data_) {
    closeLoadingView();
    return;
  }
  ZALogService::sharedInstance().recordSplash(std::string("splash"));
  ui::Animation::transition(*loadingWindow_, 0.5, ui::AnimationTransition::CrossDissolve, [this] {
    adView_->setImageUrl(url_, gfx::Image());
    adView_->removeTarget(this, ui::kTouchUpInside);
    adView_->addTarget(
        this, [this](ui::Control&) { click(); }, ui::kTouchUpInside);
    // The advertised picture on top.
    if (loadingWindow_->subviews().back() != adView_) loadingWindow_->exchangeSubviews(0, 1);
  });
  base::RunLoop::main().callLater(&loadingWindow_, 3.0, base::weakly(this, &ZEAppDelegate::closeLoadingView),
                                  kSplashCall);
}

void ZEAppDelegate::click() {
  if (loadingWindow_) loadingWindow_->setHidden(true);
  ZALogService::sharedInstance().recordSplash(std::string("splashclick"));
  base::NotificationCenter::defaultCenter().post("screenImageClick", data_ ? data_->json() : base::Value());
}

void ZEAppDelegate::closeLoadingView() {
  auto window = loadingWindow_;
  if (!window) return;
  ui::AnimationOptions options;
  options.curve = ui::AnimationCurve::Linear;
  // The window hides even when the shell has gone.
  auto forget = base::weakly(this, [window](ZEAppDelegate& shell) {
    if (shell.loadingWindow_ != window) return;
    shell.loadingWindow_.reset();
    shell.loadingView_.reset();
    shell.adView_.reset();
  });
  ui::Animation::animate(
      1.1, 0.6, options, [window] { window->setAlpha(0); },
      [window, forget](bool) {
        window->setHidden(true);
        forget();
      });
}
