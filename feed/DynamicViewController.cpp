/*
 * Drives a feed list with a banner header, both filled through the shared data engine. Showing the
 * screen subscribes it to its categories and queues a banner task; the answers come back in
 * requestSuccessForTask() or requestFailedForTask(), which branch on the task's category. Banner
 * data is then read from ZEDataManager and goes through ZADynamicBannerManager to bannerView_.
 * That view exists only between viewDidLoad() and viewDidUnload(), while the two notification
 * observations run from widgetWillShow() to widgetDidPop(), so banner code has to cope with a
 * missing view.
 */
#include "feed/DynamicViewController.h"

#include "core/AudioManager.h"
#include "core/FeedKind.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "feed/DynamicData.h"
#include "feed/DynamicPictureDetailView.h"
#include "feed/FeedElements.h"
#include "feed/GdtAdData.h"
#include "feed/ZADynamicBannerData.h"
#include "feed/ZADynamicBannerManager.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAUtils_Dynamic.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZACommonImageView.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Preferences.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(DynamicViewController);

namespace {

using Feed = ZAFeedModel2UI;

// Accepts a null HUD, so callers can pass a builder's result straight in. The HUD is shown first
// and then told to hide, animated, after the given seconds.
void showHud(const std::shared_ptr<ui::ProgressHUD>& hud, double seconds) {
  if (!hud) return;
  hud->showInKeyWindow();
  hud->hide(true, seconds);
}

// The feed's background: the textured page behind the rows.
constexpr gfx::Color kPageColor = gfx::Color::hex(0xF4F1EC);

}  // namespace

// likeOverlaySeconds_ belongs to a base class, so it is assigned in the body; a member initializer
// list cannot name it.
DynamicViewController::DynamicViewController() { likeOverlaySeconds_ = 1.0; }

DynamicViewController::~DynamicViewController() = default;

std::shared_ptr<DynamicViewController> DynamicViewController::selfFeed() {
  return base::sharedFrom<DynamicViewController>(this);
}

std::string DynamicViewController::listCategory() const { return DynamicData::kCategory; }
std::int64_t DynamicViewController::listDataId() const { return ZEBaseData::signedInUid(); }
// Goes through the virtual getDynamicData(), so a derived page that replaces that one method also
// changes what the list shows.
ZEJson DynamicViewController::feedItems() { return getDynamicData(ZEBaseData::signedInUid()); }

// ---- Lifecycle ----

bool DynamicViewController::widgetWillShow(bool animated) {
  FeedItemsViewController::widgetWillShow(animated);
  auto& engine = ZEEngine::sharedInstance();
  // The engine takes observers as shared ZEDataObserver pointers, hence the cast. These two
  // categories bring the banner answer and the result of comment uploads to the request methods
  // below.
  auto me = std::static_pointer_cast<ZEDataObserver>(selfFeed());
  for (const char* category : {ZADynamicBannerData::kCategory, kCommentUploadCategory})
    engine.addDataObserver(me, category);
  auto& center = base::NotificationCenter::defaultCenter();
  // Coming back to the foreground queues a new banner task, the same call that is made directly
  // below on showing.
  foregroundObservation_ =
      center.observe(ui::Application::kWillEnterForeground,
                     base::weakly(this, &DynamicViewController::refreshDynamicBannerData));
  // Set again on every show: handleScreenClick() drops this observation after one tap, so the next
  // show is what makes the screen listen again.
  screenClickObservation_ =
      center.observe(kScreenClickNotification,
                     base::weakly(this, [](DynamicViewController& me, const base::Notification& n) {
                       me.handleScreenClick(n.object);
                     }));
  refreshDynamicBannerData();
  ZEFrameShell::shared().setMenuItemSelected(0, 0);
  return true;
}

// Ends both observations when the screen leaves the stack; from then on neither a return to the
// foreground nor an advertisement tap reaches it.
void DynamicViewController::widgetDidPop() {
  FeedItemsViewController::widgetDidPop();
  foregroundObservation_.reset();
  screenClickObservation_.reset();
}

void DynamicViewController::viewDidLoad() {
  // The qualified call runs ZEBaseViewController's step, so set-up placed in a viewDidLoad() of
  // FeedItemsViewController would not run from here. tableView_ must already exist, since it is
  // used below without a check.
  ZEBaseViewController::viewDidLoad();
  viewDidLoadInitUI();
  // Puts the list back where viewDidUnload() left it; on the first load the stored offset is 0.
  tableView_->setContentOffset({0, static_cast<double>(tableViewOffsetY_)});
  // The banner is only built here. It joins the table in configTableForBanner(), once there is at
  // least one banner to show.
  bannerView_ = std::make_shared<ZADynamicBannerView>(
      gfx::Rect(0, 0, ZADynamicBannerView::kWidth, ZADynamicBannerView::kHeight));
  bannerDelegation_ = base::delegation(bannerView_, this);
}

// Virtual, so derived pages can put their own title and buttons in place. Here the title is a
// button the size of its picture, and tapping it refreshes the list.
void DynamicViewController::viewDidLoadInitUI() {
  tableView_->setBackgroundColor(kPageColor);
  const gfx::Image& word = FeedElements::bundleImage("global_word@2x.png");
  auto title = ui::Button::withType(ui::ButtonType::Custom);
  title->setFrame({0, 0, word.size().width, word.size().height});
  title->setImage(word);
  title->setImage(FeedElements::bundleImage("global_word_pressed@2x.png"), ui::kStateHighlighted);
  title->addTarget(this, base::weakly(this, &DynamicViewController::refreshDynamicList), ui::kTouchUpInside);
  navigationItem()->setTitleView(title);
  auto square = ZANavigationButtonHelper::createNavView(
      FeedElements::bundleImage("global_btn_square@2x.png"), {0, 3, 0, -3}, 0, this,
      base::weakly(this, &DynamicViewController::squareButtonPressed));
  navigationItem()->setRightBarViewItem(square);
  setupMovePrompt();
}

// Lays a full-height prompt over the side panel, for two app versions only: "3.8.6" goes on,
// "3.8.5" returns at once. It stops appearing once hidePromptView() has stored the flag.
void DynamicViewController::setupMovePrompt() {
  std::string version = ZAConfigs::sharedInstance().appVersionString();
  if (version != "3.8.4" && version != "3.8.6") return;
  auto& prefs = base::Preferences::standard();
  // A missing value or one that is not a boolean counts as "not dismissed yet", so the prompt is
  // shown.
  if (prefs.get(kMovePromptKey).isBool() && prefs.get(kMovePromptKey).boolValue()) {
    if (promptView_) promptView_->removeFromSuperview();
    return;
  }
  auto host = ZEFrameShell::shared().sidePanelView();
  if (!host) return;
  double height = ui::Screen::main().bounds().height();
  promptView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  promptImageView_ =
      std::make_shared<ui::ImageView>(FeedElements::bundleImage("move_prompt@2x.png").stretchable(0, 207));
  promptImageView_->setFrame(promptView_->bounds());
  promptView_->addSubview(promptImageView_);
  // The button covers the whole prompt and is added after the picture, so it lies on top and a tap
  // anywhere dismisses the prompt.
  auto close = ui::Button::withType(ui::ButtonType::Custom);
  close->setFrame(promptView_->bounds());
  close->addTarget(this, base::weakly(this, &DynamicViewController::hidePromptView), ui::kTouchUpInside);
  promptView_->addSubview(close);
  host->addSubview(promptView_);
}

void DynamicViewController::hidePromptView() {
  auto& prefs = base::Preferences::standard();
  // synchronize() runs only if set() succeeded. A failure is just logged: the prompt still goes
  // away now, but may come back at a later load because the flag was not kept.
  if (!prefs.set(kMovePromptKey, base::Value(true)) || !prefs.synchronize())
    base::Log::warning("DynamicViewController: the preferences could not be written");
  if (!promptView_) return;
  promptView_->setHidden(true);
  promptView_->removeFromSuperview();
}

void DynamicViewController::viewDidUnload() {
  // Read before the base class unloads, while the table is still at hand. The fraction is dropped:
  // an offset of 120.7 is restored as 120.
  if (tableView_) tableViewOffsetY_ = static_cast<int>(tableView_->contentOffset().y);
  // The delegation ends before the view it was made for is released; viewDidLoad() makes both
  // anew.
  bannerDelegation_.reset();
  bannerView_.reset();
  FeedItemsViewController::viewDidUnload();
}

// Shows banner data the data manager already holds, without waiting for the task queued in
// widgetWillShow(). If the category has no data yet, the header is left as it is.
void DynamicViewController::widgetWillAppearInitData() {
  FeedItemsViewController::widgetWillAppearInitData();
  if (auto banners = ZEDataManager::sharedInstance().getZEDataForCategory(ZADynamicBannerData::kCategory))
    processDynamicBannerData(
        banners->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("bannerInfo"));
}

// ---- The list ----

ZEJson DynamicViewController::getDynamicData(std::int64_t id) {
  // Answers an empty ZEJson when the category has no data yet, so callers need no null check.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(DynamicData::kCategory);
  return data ? data->objectListDataForID(id) : ZEJson();
}

// ---- Taps ----

void DynamicViewController::openItem(const ZEJson& item) {
  // Only adds log events; the base class does the opening. Group items log unless their type name
  // is "addgroup", and record items log only when this object runs as the topic page, which uuid()
  // tells.
  FeedKind kind = feedKindOf(item);
  if (kind == FeedKind::kGroup && item.getStringForKey("ntypename") != "addgroup")
    ZALogService::sharedInstance().addLog(139, "tougc");
  if (kind == FeedKind::kRecord && uuid() == "ZATopicFinalViewController")
    ZALogService::sharedInstance().recordTopic("detail");
  FeedItemsViewController::openItem(item);
}

// Pictures log once they open; a group tap has its own event.
void DynamicViewController::logTap(int touchType) {
  FeedItemsViewController::logTap(touchType);
  if (touchType == Feed::kTouchGroup) ZALogService::sharedInstance().addLog(139, "togroup");
}

// The view that was tapped supplies the first image: a picture view gives what it displays, an
// avatar gives the cached picture of its URL, or an empty image if the cache has none. With no
// view, or another kind of view, nothing opens, because both casts yield null.
void DynamicViewController::openPicture(int touchType, const ZEJson& info) {
  ui::View* view = pictureViewOf(info);
  gfx::Image image;
  if (auto* picture = dynamic_cast<ZACommonImageView*>(view)) {
    image = picture->mainImageView().image();
  } else if (auto* avatar = dynamic_cast<ZAHeaderIconView*>(view);
             avatar && touchType == Feed::kTouchNewAvatar) {
    image = ui::ImageCache::shared().imageFromKey(avatar->iconURL()).value_or(gfx::Image());
  } else {
    return;
  }
  // These three kinds go to the single photo viewer, created by its class name; if the registry
  // answers none, nothing opens. They return either way, so the paging viewer never opens for
  // them.
  if (touchType == Feed::kTouchRecordPicture || touchType == Feed::kTouchPhotoPicture ||
      touchType == Feed::kTouchCheckInPicture) {
    ZALogService::sharedInstance().recordDynamic("lookphoto");
    if (auto photo = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView"))
      photo->showPhotoWithImage(image);
    return;
  }
  if (touchType == Feed::kTouchNewAvatar) ZALogService::sharedInstance().recordDynamic("lookphoto");
  // The dereference is sound because one of the casts above succeeded, so view is not null.
  showPictureViewer(*view, image, info);
}

// ---- Banner ----

void DynamicViewController::refreshDynamicBannerData() {
  // Only queues the task. The banner changes later, when requestSuccessForTask() sees this
  // category.
  ZEEngine::sharedInstance().addTask(
      ZETask::createWithSender(selfFeed(), ZADynamicBannerData::kCategory, 0, ZEBaseData::signedInUid()));
}

// The manager takes in the data first, and its count decides: with 3 banners the view becomes the
// header and gets their parameters, with 0 the header is removed. Without a bannerView_, as before
// loading, it also ends in clearTableHeader().
void DynamicViewController::processDynamicBannerData(const ZEJson& bannerInfo) {
  auto& manager = ZADynamicBannerManager::sharedInstance();
  manager.setDataWithJson(bannerInfo);
  if (manager.count() > 0 && bannerView_) {
    configTableForBanner();
    bannerView_->setParamArray(manager.getParamArray());
  } else {
    clearTableHeader();
  }
}

// The banner is the table's header, inside the content: the list rests with no inset
// above it, or the pull-to-refresh header would show in that room at the top.
void DynamicViewController::configTableForBanner() {
  // The header is set only when it differs, so repeated banner answers do not install the same
  // view again.
  if (tableView_ && tableView_->tableHeaderView() != bannerView_) tableView_->setTableHeaderView(bannerView_);
  if (list_) list_->setInsert({0, 0, 0, 0});
}

void DynamicViewController::clearTableHeader() {
  if (tableView_) tableView_->setTableHeaderView(nullptr);
  if (list_) list_->setInsert({0, 0, 0, 0});
}

void DynamicViewController::zaDynamicBannerViewHaveClickedIndex(ZADynamicBannerView&, int index) {
  ZALogService::sharedInstance().recordBanner("click");
  ZADynamicBannerManager::sharedInstance().processViewJump(context(), this, index);
}

// Takes the strip away and tells the manager about the close. The list then goes to offset 0, as
// its content has just lost the header's height.
void DynamicViewController::zaDynamicBannerViewClosed(ZADynamicBannerView&) {
  if (bannerView_) bannerView_->removeFromSuperview();
  clearTableHeader();
  ZADynamicBannerManager::sharedInstance().setTodayClosedTagFile();
  if (list_) list_->displayToOffset(0);
}

// ---- Engine ----

void DynamicViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The base class handles the answer first, and is handed even a null task; the check for null
  // guards only the code below.
  FeedItemsViewController::requestSuccessForTask(task);
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == DynamicData::kCategory) {
    // Request type 0 is logged as a pull-down refresh and type 1 as loading more; other types log
    // nothing. requestFailedForTask() logs the same events, so they count finished requests
    // whatever the outcome.
    if (task->dataRequestType() == 0) ZALogService::sharedInstance().recordDynamic("downrefresh");
    if (task->dataRequestType() == 1) ZALogService::sharedInstance().recordDynamic("getmore");
  } else if (category == ZADynamicBannerData::kCategory) {
    // The new banners are read from the data manager, not from the task, by the same path as in
    // widgetWillAppearInitData().
    if (auto banners = ZEDataManager::sharedInstance().getZEDataForCategory(category))
      processDynamicBannerData(
          banners->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("bannerInfo"));
  }
}

void DynamicViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                 const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  FeedItemsViewController::requestFailedForTask(task, error);
  if (!task) return;
  const std::string& category = task->dataCategory().text();
  if (category == DynamicData::kCategory) {
    if (task->dataRequestType() == 0) ZALogService::sharedInstance().recordDynamic("downrefresh");
    if (task->dataRequestType() == 1) ZALogService::sharedInstance().recordDynamic("getmore");
  } else if (category == kCommentUploadCategory) {
    // A comment upload that failed is taken out of the upload queue, provided the queue still has
    // details for this task.
    if (auto queue = ZEUploadQueueItemsManager::sharedInstance())
      if (auto detail = queue->getDetailInfo(task)) queue->removeUploadItemByDetailInfo(*detail);
    // The message comes from "errstring" in the server's answer and stays for one second. Without
    // userInfo there is no answer to quote, so no message appears.
    if (error.userInfo) {
      ZEJson answer = ZEJson::jsonWithObject(error.userInfo->get("errorJson"));
      showHud(ZALumapaneHelper::buildFailedHUB(answer.getStringForKey("errstring")), 1.0);
    }
  } else if (category == kAdCategory && error.userInfo) {
    // The network's success ("ret" 0) comes as a failure carrying its answer.
    processGdtData(GdtAdData::firstAd(ZEJson::jsonWithObject(error.userInfo->get("errorJson"))));
  }
}

// An ad that is not a dictionary, or a screen without a list, ends here, so no report is sent for
// an ad the list never received.
void DynamicViewController::processGdtData(const ZEJson& ad) {
  if (!ad.json().isDictionary() || !list_) return;
  list_->setGdtData(ad);
  // Observing "GdtStatData" comes before the task is queued, so the observer is in place when the
  // report is answered.
  ZEEngine::sharedInstance().addDataObserver(std::static_pointer_cast<ZEDataObserver>(selfFeed()),
                                             "GdtStatData");
  auto stat =
      ZETask::createWithSender(selfFeed(), std::string_view("GdtStatData"), 0, ZEBaseData::signedInUid());
  stat->setArgDict(base::Dictionary::make({{"viewid", std::string(ad.getStringForKey("viewid"))}}));
  stat->addToEngine();
}

// ---- Launch advertisement ----

void DynamicViewController::handleScreenClick(const base::Value& object) {
  // An empty notification is ignored without ending the observation, so a later tap is still
  // heard. Any tap that carries data ends it, even one with an unknown type.
  if (object.isAbsent() || object.isNull()) return;
  ZEJson data = ZEJson::jsonWithObject(object);
  std::string type = data.getStringForKey("action_type");
  std::string link = data.getStringForKey("action_link");
  if (type == "wap") {
    // Without a navigation stack no page opens, yet the tap still counts as handled.
    if (auto* stack = context())
      stack->pushWidget(
          this, "ZAWebViewController",
          base::Dictionary::make({{"webTitle", ""}, {"webUrl", link}, {"zoom", true}, {"autoTitle", true}}),
          false);
  } else if (type == "local") {
    // Tests only the first character: "#lake" opens the topic page with the '#' kept in the title,
    // while other links are split at blanks.
    if (link.rfind('#', 0) == 0) {
      push("ZATopicFinalViewController", base::Dictionary::make({{"UINVIEW_TOPIC_TITLE", link}}));
    } else {
      std::vector<std::string> parts;
      for (std::size_t start = 0;;) {
        std::size_t blank = link.find(' ', start);
        // For the last piece blank is npos, and the oversized count makes substr() run to the end.
        // "12 345 Lake" gives fuid "12", repasteId "345" and title "Lake"; an empty link gives one
        // empty piece.
        parts.push_back(link.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
      }
      // All three values are needed, so a link with fewer pieces opens nothing.
      if (parts.size() > 2)
        push("ZADetailViewController",
             base::Dictionary::make(
                 {{"fuid", parts[0]}, {"repasteId", parts[1]}, {"repasteTitle", parts[2]}}));
    }
  }
  // The tap is handled once.
  screenClickObservation_.reset();
}
