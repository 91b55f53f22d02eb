#include "app/ShotsWalk.h"

#include <cstdio>

#include "account/LoginRequest.h"
#include "app/ListCommand.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppStartup.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "frame/QVSidePanelController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Error.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Renderer.h"

// The fixed path. Later screens add their steps here.
const std::vector<ShotStep>& ShotsWalk::steps() {
  static const std::vector<ShotStep> kSteps = {
      {"login-cover", ShotStep::kSignedOut, nullptr},
      {"", ShotStep::kSignedOut, [](ShotsWalk& w) { return w.signIn(); }},
      {"home", ShotStep::kSignedIn, nullptr},
      {"home-menu-open", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.shell().showLeftNaviationController();
         return true;
       }},
      {"home-menu-closed", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.shell().qvSidePanelController()->showCenterPanelAnimated(true);
         return true;
       }},
      // The home feed's list on a screen of its own, with its pictures.
      {"feed-list", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         auto uid = ZAConfigs::sharedInstance().uid();
         if (!stack || !uid) return false;
         stack->pushViewController(makeListScreen("新鲜事", "dynamic_list", "DynamicData", std::stoll(*uid)),
                                   false, 0);
         return true;
       }},
      {"", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         stack->popWidget(stack->currentWidget().get(), false);
         return true;
       }},
  };
  return kSteps;
}

ShotsWalk::ShotsWalk(Options options) : options_(std::move(options)) {}

ZEAppDelegate& ShotsWalk::shell() { return *shell_; }

bool ShotsWalk::signedIn() const { return ZAConfigs::sharedInstance().logined(); }

namespace {
bool viewsAnimating(const ui::View& view) {
  if (view.hasAnimations()) return true;
  for (const auto& sub : view.subviews())
    if (viewsAnimating(*sub)) return true;
  return false;
}
}  // namespace

void ShotsWalk::settle(double seconds) {
  auto& loop = base::RunLoop::main();
  loop.runUntil(
      [&] {
        return !viewsAnimating(*shell_->window()) && ui::ImageDownloader::shared().runningCount() == 0 &&
               ZEEngine::sharedInstance().getAllRequest().empty();
      },
      seconds);
  // Calls a few hundredths of a second later (the main screen's swap) run too.
  loop.runUntil([] { return false; }, 0.1);
  loop.runUntil([&] { return !viewsAnimating(*shell_->window()); }, seconds);
}

bool ShotsWalk::signIn() {
  if (signedIn() || options_.account.empty()) return true;
  struct Owner : LoginRequestDelegate {
    void requestOver(int c, int, const base::DictionaryRef&) override {
      code = c;
      done = true;
    }
    int code = 0;
    bool done = false;
  } owner;
  LoginRequest request;
  request.setDelegate(&owner);
  request.doLogin(options_.account, options_.password);
  base::RunLoop::main().runUntil([&] { return owner.done; }, 60);
  if (!owner.done || owner.code != 1) {
    std::fprintf(stderr, "tavelo: shots: the sign-in as %s failed (code %d)\n", options_.account.c_str(),
                 owner.done ? owner.code : -1);
    return false;
  }
  ZAUtils_EventBus::dispatchEvent("notify_user_login");
  shell_->animationForLogined();
  return true;
}

bool ShotsWalk::shoot(const std::string& name) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02d-", ++index_);
  std::filesystem::path path = options_.out / (prefix + name + ".png");
  base::Error error;
  if (!ui::Renderer::renderToPNG(*shell_->window(), path, 2, &error)) {
    std::fprintf(stderr, "tavelo: shots: %s could not be written: %s\n", path.c_str(), error.message.c_str());
    return false;
  }
  written_.push_back(path);
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  return true;
}

int ShotsWalk::run() {
  std::error_code ec;
  std::filesystem::create_directories(options_.out, ec);
  if (!std::filesystem::is_directory(options_.out)) {
    std::fprintf(stderr, "tavelo: shots: cannot make the folder %s\n", options_.out.c_str());
    return 1;
  }
  shell_ = ZEAppStartup::launch();
  settle();
  for (const auto& step : steps()) {
    bool in = signedIn();
    if ((step.when == ShotStep::kSignedIn && !in) || (step.when == ShotStep::kSignedOut && in)) continue;
    if (step.action && !step.action(*this)) return 1;
    settle();
    if (!step.name.empty() && !shoot(step.name)) return 1;
  }
  return 0;
}
