#include "app/ShotsWalk.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "account/ZASNSShareViewController.h"
#include "app/AccountShots.h"
#include "app/ChatShots.h"
#include "app/CommentShots.h"
#include "app/ComposeShots.h"
#include "app/DetailShots.h"
#include "app/FeedShots.h"
#include "app/FindFriendShots.h"
#include "app/FriendShots.h"
#include "app/GiftShots.h"
#include "app/GroupPostShots.h"
#include "app/GroupShots.h"
#include "app/ListCommand.h"
#include "app/LocationShots.h"
#include "app/MessageCentreShots.h"
#include "app/ProfileShots.h"
#include "app/RecordListShots.h"
#include "app/ShakeShots.h"
#include "app/SplashShots.h"
#include "app/SquareShots.h"
#include "app/TopicPageShots.h"
#include "app/VoiceShots.h"
#include "app/ZAMotionWindow.h"
#include "app/ZEAppStartup.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "detail/ZADetailViewController.h"
#include "feed/DynamicViewController.h"
#include "frame/QVSidePanelController.h"
#include "frame/Widget.h"
#include "frame/ZAPulledTips.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Json.h"
#include "platform/base/ManualClock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Motion.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

// The fixed path. Later screens add their line here (see ShotsWalk.h).
const std::vector<ShotStep>& ShotsWalk::steps() {
  static const std::vector<ShotStep> kSteps = [] {
    std::vector<ShotStep> steps = {
        {"login-cover", ShotStep::kSignedOut, nullptr},
    };
    // The login, captcha, registration and profile completion screens.
    for (auto& step : accountShotSteps()) steps.push_back(std::move(step));
    std::vector<ShotStep> signedIn = {
        {"", ShotStep::kSignedOut,
         [](ShotsWalk& w) { return w.signIn() ? ShotStep::kShoot : ShotStep::kStop; }},
        {"home", ShotStep::kSignedIn, nullptr},
        {"home-menu-open", ShotStep::kSignedIn,
         [](ShotsWalk& w) {
           w.shell().showLeftNaviationController();
           return ShotStep::kShoot;
         }},
        {"home-menu-closed", ShotStep::kSignedIn,
         [](ShotsWalk& w) {
           w.restAtCentre();
           return ShotStep::kShoot;
         }},
        // The home feed's list on a screen of its own, with its pictures.
        ShotStep::screen("feed-list",
                         [] {
                           return makeListScreen("新鲜事", "dynamic_list", "DynamicData",
                                                 ZEBaseData::signedInUid());
                         }),
        // The menu's destinations, each opened from its row.
        ShotStep::menuRow("repastes", 1),
        ShotStep::menuRow("gifts", 2),
        ShotStep::menuRow("groups", 3),
        [] {
          auto fortune = ShotStep::menuRow("fortune", 4);
          fortune.after = square_shots::closeFortuneOffer;
          return fortune;
        }(),
        ShotStep::menuRow("messages", 5),
        ShotStep::menuRow("friends", 6),
        ShotStep::menuRow("apps", 7),
        ShotStep::main("settings", "ZASystemSettingController"),
        ShotStep::push("push-settings", "ZASystemSettingPushController"),
        ShotStep::push("binding", "ZASystemSettingSNSViewController"),
        ShotStep::push("feedback", "ZASystemSettingFeedBackController"),
        // The settings' background row: the preset covers and the own-photo buttons.
        ShotStep::push("cover-chooser", "ZAProfileCoverSelectionController"),
        // A friend's repastes, the opinions of one, and the people of a new-friend item.
        ShotStep::push("repaste-list", "ZARepasteListController",
                       base::Value(base::Dictionary::make({{"fuid", "10002"}, {"fname", "张伟"}}))),
        ShotStep::push("repaste-opinions", "ZARepasteDetailTagViewController",
                       base::Json::parse(R"({"vnum":"29",
            "suid":"10004","surpid":"9001","taglist":[{"id":1,"name":"说得好"},{"id":2,"name":"支持"},
            {"id":3,"name":"有道理"},{"id":4,"name":"学到了"},{"id":5,"name":"转走了"},{"id":6,"name":"不敢苟同"},
            {"id":7,"name":"哈哈哈"},{"id":8,"name":"收藏"},{"id":9,"name":"太长不看但顶一下"}]})")
                           .value_or({})),
        // A friend's repaste as a repaste item opens it, scrolled to its opinions.
        {"repaste-page", ShotStep::kSignedIn,
         [](ShotsWalk& w) {
           auto step = ShotStep::push(
               "", "ZADetailViewController",
               base::Value(base::Dictionary::make(
                   {{"repasteId", "5001"}, {"fuid", "10002"}, {"repasteTitle", "张伟的转帖"}})));
           if (step.action(w) != ShotStep::kShoot) return ShotStep::kSkip;
           auto page = mainTop<ZADetailViewController>(w);
           if (!page || !page->detailWebView())
             return w.skip("repaste-page", "the repaste page did not open");
           base::RunLoop::main().runUntil(
               [&] {
                 auto& web = *page->detailWebView();
                 return !web.isLoading() && web.stringByEvaluatingJavaScriptFromString(
                                                "document.body ? document.body.innerText.length : 0") != "0";
               },
               15);
           base::RunLoop::main().runUntil([&] { return page->detailWebView()->frameCount() > 0; }, 10);
           // Scrolled to the end, where the opinions are.
           auto* scroller = page->webScrollView();
           page->scrollViewDidScroll(*scroller);
           scroller->setContentOffset({0, scroller->contentSize().height - scroller->frame().size.height});
           w.settle();
           return ShotStep::kShoot;
         }},
        ShotStep::push("new-friends", "ZABecomeFriendsFinalController",
                       base::Json::parse(R"({"fname":"张伟",
            "intro":[{"uid":"10005","real_name":"刘洋","logo":"","type":1,"mutualfriend":"3个共同好友","myfriend":1},
            {"uid":"10100","real_name":"小新","logo":"","type":1,"mutualfriend":"1个共同好友","myfriend":0}]})")
                           .value_or({})),
        // The share composer, over the centre as the topic page opens it.
        {"share-composer", ShotStep::kSignedIn,
         [](ShotsWalk& w) {
           w.restAtCentre();
           ZASNSShareViewController::presentFromController(w.shell().containerControllr(),
                                                           ZASNSShareViewController::kWeChatMoments,
                                                           "周末去西湖走了走", std::nullopt, "", nullptr);
           w.settle();
           return ShotStep::kShoot;
         },
         [](ShotsWalk& w) {
           if (auto centre = w.shell().containerControllr()) centre->dismissViewController(false);
           w.settle();
         }},
    };
    // After the feed's list: the home feed scrolled, a picture opened, a keyword's snowfall.
    auto feedSteps = feed_shots::steps();
    signedIn.insert(signedIn.begin() + 5, feedSteps.begin(), feedSteps.end());
    // Then items of the feed opened on their detail pages.
    auto detailSteps = detail_shots::steps();
    signedIn.insert(signedIn.begin() + 5 + feedSteps.size(), detailSteps.begin(), detailSteps.end());
    // A comment typed on a record's detail page, then in its list after the upload.
    auto commentSteps = comment_shots::steps();
    signedIn.insert(signedIn.begin() + 5 + feedSteps.size() + detailSteps.size(), commentSteps.begin(),
                    commentSteps.end());
    for (auto& step : signedIn) steps.push_back(std::move(step));
    // The create menu and the composers.
    // A voice clip recorded from a sound file, posted, and shown in the feed.
    for (auto& step : voice_shots::steps()) steps.push_back(std::move(step));
    // The splash, a coach mark, the share sheet and the background-animation settings.
    for (auto& step : splash_shots::steps()) steps.push_back(std::move(step));
    for (auto& step : composeShotSteps()) steps.push_back(std::move(step));
    // The friend list's own steps after the menu opened it; the picker from the
    // record composer's "@".
    auto after = [&steps](const std::string& name, std::vector<ShotStep> more) {
      auto at = std::find_if(steps.begin(), steps.end(), [&](const ShotStep& s) { return s.name == name; });
      if (at != steps.end())
        steps.insert(at + 1, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    after("friends", friend_shots::listSteps());
    after("friends-public-pages", find_friend_shots::steps());
    after("gifts", gift_shots::steps());
    after("groups", group_shots::steps());
    after("group-welcome", group_post_shots::steps());
    // Shake-to-find from the group home, then the contact shake (before the posts).
    after("group-welcome", shake_shots::steps());
    // A group topic from the home feed, after the record's own page.
    after("detail-record-comments", topic_page_shots::steps());
    // Chats and a message thread, where the message centre opens them.
    after("messages", chat_shots::steps());
    // The centre's other tabs and a thread opened from it, before the chats.
    after("messages", message_centre_shots::steps());
    after("feed-list", message_centre_shots::feedSteps());
    after("record-composer", friend_shots::pickerSteps());
    // The user's own records, one deleted from its page, then the list and the feed without it.
    for (auto& step : record_list_shots::steps()) steps.push_back(std::move(step));
    // A user's albums, a password album's prompt and photos, an album of 1,000 photos.
    for (auto& step : profile_shots::steps()) steps.push_back(std::move(step));
    // A game from the game list with its share sheet, score and ranking; the square's
    // app and enjoy-life pages; the browser's link kinds and the video page.
    for (auto& step : square_shots::steps()) steps.push_back(std::move(step));
    // The place picker and a check-in from the create menu, then the nearby screens.
    for (auto& step : location_shots::steps()) steps.push_back(std::move(step));
    return steps;
  }();
  return kSteps;
}

namespace {

bool registered(const std::string& uuid) { return ZENavigationController::widgetInfo(uuid) != nullptr; }

std::string topUuid(const ZENavigationController& stack) {
  auto top = stack.currentWidget();
  return top ? top->uuid() : std::string();
}

}  // namespace

ShotStep ShotStep::main(std::string name, std::string uuid, base::Value data) {
  std::string step = name;
  return {std::move(name), kSignedIn, [step, uuid, data](ShotsWalk& w) {
            if (!registered(uuid)) return w.skip(step, "no screen is registered as " + uuid);
            w.restAtCentre();
            w.shell().pushMainWidget(uuid, data);
            w.settle();
            if (topUuid(*w.shell().mainNavigationController()) != uuid)
              return w.skip(step, uuid + " did not open");
            return kShoot;
          }};
}

ShotStep ShotStep::push(std::string name, std::string uuid, base::Value data) {
  std::string step = name;
  return {std::move(name), kSignedIn, [step, uuid, data](ShotsWalk& w) {
            if (!registered(uuid)) return w.skip(step, "no screen is registered as " + uuid);
            w.restAtCentre();
            auto& stack = *w.shell().mainNavigationController();
            auto current = stack.currentWidget();
            stack.pushWidget(current.get(), uuid, data, false);
            w.settle();
            if (topUuid(stack) != uuid) return w.skip(step, uuid + " did not open");
            return kShoot;
          }};
}

ShotStep ShotStep::cover(std::string name, std::string uuid, base::Value data) {
  std::string step = name;
  return {std::move(name), kSignedIn, [step, uuid, data](ShotsWalk& w) {
            if (!registered(uuid)) return w.skip(step, "no screen is registered as " + uuid);
            w.restAtCentre();
            w.shell().pushCoverWidget(uuid, data, false);
            w.settle();
            if (topUuid(*w.shell().squareNavigationController()) != uuid)
              return w.skip(step, uuid + " did not open");
            return kShoot;
          }};
}

ShotStep ShotStep::screen(std::string name, std::function<std::shared_ptr<Widget>()> make) {
  std::string step = name;
  auto pushed = std::make_shared<std::weak_ptr<Widget>>();
  ShotStep out{std::move(name), kSignedIn, [step, make, pushed](ShotsWalk& w) {
                 auto screen = make ? make() : nullptr;
                 if (!screen) return w.skip(step, "no screen was made");
                 w.restAtCentre();
                 w.shell().mainNavigationController()->pushViewController(
                     screen, false, ZENavigationController::TransitionType::FromLeft);
                 *pushed = screen;
                 return kShoot;
               }};
  out.after = [pushed](ShotsWalk& w) {
    auto stack = w.shell().mainNavigationController();
    if (auto screen = pushed->lock(); screen && stack->currentWidget() == screen)
      stack->popWidget(screen.get(), false);
    pushed->reset();
  };
  return out;
}

ShotStep ShotStep::shake(std::string name, double seconds) {
  return {std::move(name), kSignedIn, [seconds](ShotsWalk& w) {
            ui::Shake::perform();
            w.wait(ui::Shake::kDuration);
            w.wait(seconds);
            w.settle();
            return kShoot;
          }};
}

ShotStep ShotStep::menuRow(std::string name, int row) {
  std::string step = name;
  return {std::move(name), kSignedIn, [step, row](ShotsWalk& w) {
            std::string uuid = ZEDashboardViewController::destination(row);
            if (!registered(uuid)) return w.skip(step, "no screen is registered as " + uuid);
            w.restAtCentre();
            w.shell().showLeftNaviationController();
            w.settle();
            auto menu = w.shell().leftPanelController();
            if (auto* table = menu->dashboardTableView())
              menu->didSelectRow(*table, ui::IndexPath::forRow(row, 0));
            w.settle();
            if (w.shell().mainNavigationController()->getControllerStackCount() == 0)
              return w.skip(step,
                            "menu row " + std::to_string(row) + " opened no screen (not registered yet)");
            return kShoot;
          }};
}

ShotsWalk::ShotsWalk(Options options) : options_(std::move(options)) {}

ZEAppDelegate& ShotsWalk::shell() { return *shell_; }

bool ShotsWalk::signedIn() const { return ZAConfigs::sharedInstance().logined(); }

namespace {
bool viewsAnimating(const ui::View& view) {
  if (view.hasAnimations()) return true;
  // A list still coasting after a flick.
  if (auto* scroll = dynamic_cast<const ui::ScrollView*>(&view); scroll && scroll->isMoving()) return true;
  for (const auto& sub : view.subviews())
    if (viewsAnimating(*sub)) return true;
  return false;
}
}  // namespace

bool ShotsWalk::requestsOut() {
  for (const auto& r : ZEEngine::sharedInstance().getAllRequest())
    if (!r->isBackGround()) return true;
  return false;
}

void ShotsWalk::settle(double seconds) {
  auto& loop = base::RunLoop::main();
  auto still = [&] {
    // A viewer in a window of its own (the key one while it is up) settles too.
    auto key = ui::Application::shared().keyWindowRef();
    if (key && key != std::static_pointer_cast<ui::Window>(shell_->window()) && viewsAnimating(*key))
      return false;
    return !viewsAnimating(*shell_->window());
  };
  auto settled = [&] { return still() && ui::ImageDownloader::shared().loadCount() == 0 && !requestsOut(); };
  if (auto clock = base::Clock::manual()) {
    auto step = [&](double span, const std::function<bool()>& done) {
      loop.runUntilIdle();
      for (double t = 0; t < span && !done(); t += 0.05) {
        clock->advance(0.05);
        loop.runUntilIdle();
      }
    };
    step(seconds, settled);
    step(0.1, [] { return false; });
    step(seconds, still);
    return;
  }
  loop.runUntil(settled, seconds);
  // Calls due within a tenth of a second (the main screen's swap, a few hundredths
  // later) run too: the loop turns until it has no work due before then.
  auto horizon = base::Clock::now() + base::Clock::toDuration(0.1);
  loop.runUntil(
      [&] {
        auto next = loop.nextWork();
        return !next || *next > horizon;
      },
      seconds);
  loop.runUntil(still, seconds);
}

void ShotsWalk::restAtCentre() {
  auto panel = shell_->qvSidePanelController();
  if (panel->state() == QVSidePanelController::kStateCover) {
    panel->setCoverPanelHiddenAnimated(true, true);
    settle();
  }
  if (panel->state() != QVSidePanelController::kStateCenter) {
    panel->showCenterPanelAnimated(true);
    settle();
  }
}

std::shared_ptr<Widget> ShotsWalk::mainScreen() {
  auto stack = shell_->mainNavigationController();
  return stack ? stack->currentWidget() : nullptr;
}

void ShotsWalk::popMainScreen() {
  auto stack = shell_->mainNavigationController();
  if (stack && stack->currentWidget()) stack->popWidget(stack->currentWidget().get(), false);
}

void ShotsWalk::backToMainRoot() {
  auto stack = shell_->mainNavigationController();
  if (stack && stack->currentWidget()) stack->popToRootWidget(stack->currentWidget().get(), false);
  settle();
}

ShotStep::Outcome ShotsWalk::tapFeedItem(const std::string& step, const std::string& what,
                                         const std::function<bool(const ZEJson&)>& pick) {
  auto feed = mainTop<DynamicViewController>(*this);
  if (!feed) return skip(step, "the feed screen is not on top");
  ZEJson list = feed->getDynamicData(ZEBaseData::signedInUid());
  for (int i = 0; i < static_cast<int>(list.count()); ++i) {
    ZEJson item = list.getJsonForIndex(i);
    if (!pick(item)) continue;
    feed->selectRow(item.json(), ui::IndexPath::forRow(i, 0));
    return ShotStep::kShoot;
  }
  return skip(step, "no " + what + " in the feed");
}

ShotStep::Outcome ShotsWalk::skip(const std::string& step, const std::string& why) {
  std::fprintf(stderr, "tavelo: shots: %s skipped: %s\n", step.c_str(), why.c_str());
  return ShotStep::kSkip;
}

bool ShotsWalk::signIn() {
  if (signedIn() || options_.account.empty()) return true;
  return signInThroughLoginScreen(*this, options_.account, options_.password);
}

void ShotsWalk::wait(double seconds) {
  auto& loop = base::RunLoop::main();
  if (auto clock = base::Clock::manual()) {
    for (double t = 0; t < seconds; t += 0.05) {
      clock->advance(0.05);
      loop.runUntilIdle();
    }
    return;
  }
  loop.runUntil([] { return false; }, seconds);
}

bool ShotsWalk::waitUntil(const std::function<bool()>& done, double seconds) {
  auto& loop = base::RunLoop::main();
  if (auto clock = base::Clock::manual()) {
    loop.runUntilIdle();
    for (double t = 0; t < seconds && !done(); t += 0.05) {
      clock->advance(0.05);
      loop.runUntilIdle();
    }
    return done();
  }
  return loop.runUntil(done, seconds);
}

// The engine runs the second of two animation frames asked for after the load only
// once the picture of the first has come, so no picture of the page is still on its
// way then (a page that changed nothing since sends none).
bool ShotsWalk::webPageShown(ui::WebView& web, double seconds) {
  auto& loop = base::RunLoop::main();
  bool loaded = loop.runUntil([&] { return web.showsLoadedWebPage(); }, seconds);
  web.stringByEvaluatingJavaScriptFromString(
      "window.walkDrawn = '';"
      "requestAnimationFrame(function () {"
      "  requestAnimationFrame(function () { window.walkDrawn = 'drawn'; });"
      "}); ''");
  loop.runUntil([&] { return web.stringByEvaluatingJavaScriptFromString("window.walkDrawn") == "drawn"; },
                seconds);
  loop.runUntilIdle();
  return loaded;
}

void ShotsWalk::settleRequests() {
  settle();
  base::RunLoop::main().runUntil([] { return !requestsOut(); }, 10);
  settle();
}

void ShotsWalk::dismissBanners() {
  auto tips = ZAPulledTips::sharedInstance();
  for (int i = 0; i < 8 && tips->currentTipView(); ++i) {
    tips->nextMessage();
    settle();
  }
}

namespace {
// The screen: the shell's window and other windows over it, each where it stands.
base::Result<> renderStack(ui::Window& base, const std::vector<std::shared_ptr<ui::Window>>& above,
                           const std::filesystem::path& path) {
  std::vector<ui::Window*> windows{&base};
  for (const auto& window : above) windows.push_back(window.get());
  return ui::Renderer::renderScreen(windows, 2).writePng(path);
}
}  // namespace

namespace {

// The controller shown on top of `controller`: what it presents, and the top of a
// navigation controller, as deep as they go.
ui::ViewController* shownOnTop(ui::ViewController* controller) {
  while (controller) {
    if (const auto& presented = controller->presentedViewController()) {
      controller = presented.get();
    } else if (auto* navigation = dynamic_cast<ui::NavigationController*>(controller);
               navigation && navigation->topViewController()) {
      controller = navigation->topViewController().get();
    } else {
      break;
    }
  }
  return controller;
}

std::string widgetClass(const std::shared_ptr<ZENavigationController>& stack) {
  auto top = stack ? stack->currentWidget() : nullptr;
  return top ? top->className() : std::string();
}

}  // namespace

std::string ShotsWalk::topScreenClass() {
  auto& shell = *shell_;
  auto panel = shell.qvSidePanelController();
  // Presented controllers cover the panels, the stacks and the login cover.
  for (ui::ViewController* root :
       {static_cast<ui::ViewController*>(panel.get()), shell.containerControllr().get(),
        shell.squareContainerController().get(),
        static_cast<ui::ViewController*>(shell.leftPanelController().get()),
        shell.rightPanelController().get(), static_cast<ui::ViewController*>(shell.loginNavigation().get())})
    if (root && root->presentedViewController())
      return shownOnTop(root->presentedViewController().get())->className();
  if (auto login = shell.loginNavigation();
      login && login->isViewLoaded() && login->view()->superview() && !login->view()->isHidden())
    return shownOnTop(login.get())->className();
  switch (panel ? panel->state() : QVSidePanelController::kStateCenter) {
    case QVSidePanelController::kStateCover:
      return widgetClass(shell.squareNavigationController());
    case QVSidePanelController::kStateLeft:
      if (shell.leftPanelController()) return shell.leftPanelController()->className();
      break;
    case QVSidePanelController::kStateRight:
      if (shell.rightPanelController()) return shownOnTop(shell.rightPanelController().get())->className();
      break;
    default:
      break;
  }
  return widgetClass(shell.mainNavigationController());
}

bool ShotsWalk::shoot(const std::string& name, const std::vector<std::shared_ptr<ui::Window>>& above,
                      const std::string& screenClass) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%02d-", ++index_);
  std::filesystem::path path = options_.out / (prefix + name + ".png");
  // A viewer up in a window of its own (the key one while it shows) is drawn over
  // everything, as the user sees it.
  std::vector<std::shared_ptr<ui::Window>> windows = above;
  auto key = ui::Application::shared().keyWindowRef();
  if (key && key != std::static_pointer_cast<ui::Window>(shell_->window()) && !key->isHidden() &&
      std::find(windows.begin(), windows.end(), key) == windows.end())
    windows.push_back(key);
  if (auto written = renderStack(*shell_->window(), windows, path); !written) {
    std::fprintf(stderr, "tavelo: shots: %s could not be written: %s\n", path.c_str(),
                 written.error().message.c_str());
    return false;
  }
  std::ofstream index(options_.out / kIndexName, std::ios::app);
  index << path.filename().string() << '\t' << (screenClass.empty() ? topScreenClass() : screenClass) << '\n';
  if (!index) {
    std::fprintf(stderr, "tavelo: shots: the index %s could not be written\n",
                 (options_.out / kIndexName).c_str());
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
  // The index starts empty: it lists this walk's pictures only.
  if (!std::ofstream(options_.out / kIndexName, std::ios::trunc)) {
    std::fprintf(stderr, "tavelo: shots: cannot write %s\n", (options_.out / kIndexName).c_str());
    return 1;
  }
  shell_ = ZEAppStartup::launch();
  settle();
  for (const auto& step : options_.steps.empty() ? steps() : options_.steps) {
    bool in = signedIn();
    if ((step.when == ShotStep::kSignedIn && !in) || (step.when == ShotStep::kSignedOut && in)) continue;
    // A banner of an earlier step, or of the notice poll that comes every few
    // minutes, would cover the top of this step's picture.
    dismissBanners();
    ShotStep::Outcome outcome = step.action ? step.action(*this) : ShotStep::kShoot;
    if (outcome == ShotStep::kStop) return 1;
    settle();
    if (outcome == ShotStep::kShoot && !step.name.empty() &&
        !shoot(step.name, step.above ? step.above(*this) : decltype(step.above(*this)){}, step.screenClass))
      return 1;
    // A skipped step undoes what it got as far as opening, or the next steps would
    // draw its screen under their names.
    if (step.after) {
      step.after(*this);
      settle();
    }
  }
  return 0;
}
