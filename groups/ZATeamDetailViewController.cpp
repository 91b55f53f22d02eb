/*
 * Runs the page of one group: four tabs of topics, a header with the group's details, a bar for
 * writing and a prompt that asks non-members to join. Requests leave as ZETask objects through
 * ZEEngine; answers come back to requestSuccessForTask(), and lists and details are then read from
 * the ZEDataManager stores by group id. dataCategory_ ties the shown tab, its requests and its
 * store together, while groupDetail_ decides membership and with it the look of the bar. The
 * widgets in views_ are built by loadView() and dropped by viewDidUnload(), whereas observers last
 * from push to pop.
 */
#include "groups/ZATeamDetailViewController.h"

#include <algorithm>

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZAComposerLaunching.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZENavigationController.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamTopicData.h"
#include "groups/ZATeamTopicListData.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

TAVELO_REGISTER_CLASS(ZATeamDetailViewController);

namespace {

constexpr const char* kQuietNew = "本小组静悄悄的，还没有人发言，\n快点来抢沙发吧。";
constexpr const char* kQuietHot = "本小组还没有产生最热发言，\n快去帮忙评论吧。";
constexpr double kBarHeight = 49;
constexpr int kGroupLog = 136;

// Heard from the moment the page is pushed; invitations are heard once one is sent.
constexpr const char* kObserved[] = {ZATeamGetGroupDetail::kCategory,
                                     ZATeamGetTopicListNew::kCategory,
                                     ZATeamGetTopicListReply::kCategory,
                                     ZATeamGetTopicListTodayHot::kCategory,
                                     ZATeamGetTopicListHot::kCategory,
                                     ZATeamJoinGroup::kCategory,
                                     "ZATeamPostTopic",
                                     "ZATeamPostComment",
                                     "ZATeamLikeTopicData",
                                     ZATeamAdminDeleteGroupTopic::kCategory,
                                     ZATeamQuitGroupData::kCategory};

// Judges the value by its text: empty, "0" and "false" are false, and anything else, "1" as much
// as "no", is true.
bool truthy(const ZEJson& json, const char* key) {
  std::string text = json.getStringForKey(key);
  return !text.empty() && text != "0" && text != "false";
}

}  // namespace

// The position in the table is the tab number given to showTab(), whose range check has to grow
// with it. The last column is the arrow's x, in steps of 80, a quarter of a width of 320.
const ZATeamDetailViewController::Tab ZATeamDetailViewController::kTabs[4] = {
    {ZATeamGetTopicListNew::kCategory, "publish", kQuietNew, 0},
    {ZATeamGetTopicListReply::kCategory, "comment", kQuietNew, 80},
    {ZATeamGetTopicListTodayHot::kCategory, "dailyhot", kQuietHot, 160},
    {ZATeamGetTopicListHot::kCategory, "hot", kQuietHot, 240},
};

ZATeamDetailViewController::~ZATeamDetailViewController() {
  // Scheduled calls and downloads refer to the page by address, so both are cancelled before it
  // goes.
  base::RunLoop::main().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  // The prompt hangs in the key window and not in the page's own view, so it would stay on screen
  // if it were not removed here.
  if (views_.addTeamBackground) views_.addTeamBackground->removeFromSuperview();
}

std::shared_ptr<ZEDataObserver> ZATeamDetailViewController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

// ---- Data ----

base::Value ZATeamDetailViewController::gidArgument() const {
  // Hands the id over in the form the page was opened with, which is how the requests pass it on.
  // It is returned by value because the ZEJson it is read from lasts only for this statement.
  return ZEJson::jsonWithObject(data()).getObjectForKey("gid");
}

bool ZATeamDetailViewController::hasGid() const {
  const base::Value& gid = gidArgument();
  return !gid.isAbsent() && !gid.isNull();
}

// The id as a number. It is the key into the stores and the data id of the detail and list
// requests, by which their answers are matched.
std::int64_t ZATeamDetailViewController::groupId() const { return base::Id::of(gidArgument()).value(); }

bool ZATeamDetailViewController::hasNotice() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  // Looks at the stored answer and not at the notice on screen, so it also holds before the list
  // has shown one.
  return store &&
         store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("bulletin_list").count() >
             0;
}

bool ZATeamDetailViewController::isAdmin() const { return truthy(groupDetail_, "is_admin"); }

bool ZATeamDetailViewController::isMember() const { return groupDetail_.getIntForKey("join") == 1; }

ZEJson ZATeamDetailViewController::_getTopicListData() const {
  // Each tab has its own store, found by dataCategory_, so the result changes as soon as showTab()
  // has switched.
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(dataCategory_);
  if (!store) return ZEJson();
  ZEJson held = store->getZEJsonObjectForID(groupId());
  // Nothing held yet is not an empty list: the page then shows no rows at all.
  return held.getObjectForKey("data").isContainer() ? held.getJsonForKey("data") : ZEJson();
}

// Null means that no answer is held yet; an empty array means that the held answer has no topics.
// Callers have to keep the two apart.
base::ArrayRef ZATeamDetailViewController::topics() const {
  ZEJson list = _getTopicListData();
  if (!list.json().isContainer()) return nullptr;
  const auto& topics = list.getObjectForKey("topic_list").arrayValue();
  return topics ? topics : base::Array::make();
}

// An index outside the list, or no list at all, gives an empty ZEJson, which openTopic() ignores.
// The list is read anew on each call, so an index is good only for the list held at that moment.
ZEJson ZATeamDetailViewController::topicAt(int index) const {
  auto list = topics();
  if (!list || index < 0 || index >= static_cast<int>(list->count())) return ZEJson();
  return ZEJson::jsonWithObject(list->at(static_cast<std::size_t>(index)));
}

// ---- Views ----

ui::ViewRef ZATeamDetailViewController::loadView() {
  // makeScreenRoot() fills in views_.table, which the list needs, so it comes first. The write bar
  // is added to the root after it and so lies above the table.
  auto root = ZEPullRefreshTableView::makeScreenRoot(views_.table, true);
  views_.header = std::make_shared<ZATeamDetailHeader>(*this);
  views_.list = std::make_shared<ZATeamDetailList>(*this, views_.table);
  buildWriteBar();
  root->addSubview(views_.writeMessageView);
  buildJoinPrompt();
  return root;
}

void ZATeamDetailViewController::buildWriteBar() {
  // On a screen 480 high this is 416, which puts the bar at y 367.
  double height = ui::Screen::main().bounds().size.height - 64;
  views_.writeMessageView = std::make_shared<ui::View>(gfx::Rect(0, height - kBarHeight, 320, kBarHeight));
  screen_images::tileBackground(*views_.writeMessageView, "global_bottom_bg@2x.png");
  views_.voiceButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(4, 7, 35, 35));
  views_.voiceButton->setImage(screen_images::image("global_btn_speech@2x.png"));
  views_.writeMessageButton =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(41, 2, 255, kBarHeight));
  views_.writeMessageButton->setTitle("说点什么吧~");
  views_.writeMessageButton->setFont(gfx::Font::systemFont(15));
  // Both buttons share one handler, which tells them apart by the sender. The weak wrapper keeps
  // the buttons from calling a page that is already gone.
  for (auto* b : {views_.voiceButton.get(), views_.writeMessageButton.get()})
    b->addTarget(
        this,
        base::weakly(this, [](ZATeamDetailViewController& me,
                              ui::Control& sender) { me.writeMessage(dynamic_cast<ui::Button*>(&sender)); }),
        ui::kTouchUpInside);
  views_.writeMessageView->addSubview(views_.voiceButton);
  views_.writeMessageView->addSubview(views_.writeMessageButton);
}

void ZATeamDetailViewController::buildJoinPrompt() {
  gfx::Rect screen = ui::Screen::main().bounds();
  // Built here but not added to the root: it covers the whole screen, and writeMessage() puts it
  // into the key window when it is needed.
  views_.addTeamBackground = std::make_shared<ui::View>(screen);
  views_.addTeamBackground->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
  views_.addTeamView = std::make_shared<ui::View>(gfx::Rect(0, 0, 290, 230));
  auto panel = std::make_shared<ui::ImageView>(views_.addTeamView->bounds());
  panel->setImage(screen_images::stretchable("voice_hot_topics_bg@2x.png", 4, 4));
  views_.addTeamView->addSubview(panel);
  views_.addTeamLabel = group_views::label(*views_.addTeamView, {18, 16, 254, 130}, 14, 0x333333);
  // Zero lifts the limit on lines; the text writeMessage() sets has several.
  views_.addTeamLabel->setNumberOfLines(0);
  views_.addTeamButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(45, 165, 200, 45));
  views_.addTeamButton->setTitle("加入小组");
  views_.addTeamButton->setTitleColor(gfx::Color::white());
  views_.addTeamButton->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 0));
  views_.addTeamButton->setBackgroundImage(
      screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 0), ui::kStateHighlighted);
  views_.addTeamButton->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.addTeamClicked(); }),
      ui::kTouchUpInside);
  views_.addTeamView->addSubview(views_.addTeamButton);
  auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(256, 0, 34, 34));
  close->setImage(screen_images::image("btn_close@2x.png"));
  close->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.closeClicked(); }),
      ui::kTouchUpInside);
  views_.addTeamView->addSubview(close);
  views_.addTeamBackground->addSubview(views_.addTeamView);
}

void ZATeamDetailViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  // The title given by the opener stands until showGroupDetail() has the group's real name.
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("title")));
  auto more = ZANavigationButtonHelper::createNavButton(
      screen_images::image("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -2});
  more->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.rightButtonClicked(); }),
      ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(more);
  screen_images::tileBackground(*view(), "global_bg_tile@2x.png");
  views_.table->setTableHeaderView(views_.header->view());
  views_.list->attach();
  // Selects the list the page starts with. Until this call dataCategory_ names no tab, so nothing
  // that reads topics should run earlier.
  showTab(0);
  views_.table->startRefresh(true);
  gfx::Rect screen = ui::Screen::main().bounds();
  gfx::Rect panel = views_.addTeamView->frame();
  // Centres the panel in the prompt: 290 by 230 on a screen of 320 by 480 lands at 15,125.
  views_.addTeamView->setFrame({(screen.width() - panel.width()) / 2, (screen.height() - panel.height()) / 2,
                                panel.width(), panel.height()});
}

void ZATeamDetailViewController::hideOverlays() {
  loading_.hide(false);
  if (views_.addTeamBackground) views_.addTeamBackground->removeFromSuperview();
}

void ZATeamDetailViewController::viewDidUnload() {
  // Has to run while views_ still holds the prompt; once views_ is cleared, the page has no way to
  // take it off the window.
  hideOverlays();
  views_ = {};
  ZEBaseViewController::viewDidUnload();
}

// ---- Life cycle ----

void ZATeamDetailViewController::widgetDidPush(bool animated) {
  ZEBaseViewController::widgetDidPush(animated);
  // All four list categories are observed at once, so changing tabs needs no change of observers.
  for (const char* category : kObserved) ZEEngine::sharedInstance().addDataObserver(self(), category);
}

void ZATeamDetailViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Other pages may have altered the stored record while this one was covered, so it is read again
  // before refreshButton() goes by it. The request that follows then brings fresh data.
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  if (store)
    groupDetail_ = store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("ginfo");
  refreshButton();
  refreshTopicList();
}

void ZATeamDetailViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  loading_.hide(false);
  actions_->dropInput();
}

void ZATeamDetailViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // The page can outlive its pop while something still holds it, so each source of later calls is
  // shut off here: tasks by their sender, downloads by their delegate, then observers and
  // scheduled calls.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (views_.list) views_.list->cancelPictures();
  ZEEngine::sharedInstance().removeDataObserver(self());
  base::RunLoop::main().cancelCalls(this);
}

// ---- Requests ----

void ZATeamDetailViewController::refreshGroupDetail() {
  if (!hasGid()) return;
  // The data id is the group's, which lets requestSuccessForTask() skip the answers meant for
  // another group's page.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetGroupDetail::kCategory),
                                       0, groupId());
  task->setArgDict(base::Dictionary::make({{"gid", gidArgument()}, {"uid", ZEBaseData::currentUserId()}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::refreshTopicList() {
  // The header's details are fetched along with each list. This call makes its own check for an
  // id.
  refreshGroupDetail();
  if (!hasGid()) return;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(dataCategory_), 0, groupId());
  task->setArgDict(base::Dictionary::make({{"gid", gidArgument()}, {"start", "0"}, {"num", "20"}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::getMore() {
  // Checked before the loading row starts, which would otherwise wait for an answer to a request
  // that was not sent.
  if (!hasGid()) return;
  views_.list->startLoadingMore();
  auto list = topics();
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(dataCategory_), 1, groupId());
  // The number of topics held is where the next page begins: with 40 held it asks for 20 more from
  // 40. If nothing is held it starts at 0.
  task->setArgDict(base::Dictionary::make(
      {{"gid", gidArgument()}, {"start", static_cast<long long>(list ? list->count() : 0)}, {"num", "20"}}));
  ZEEngine::sharedInstance().addTask(task);
}

// ---- Tabs ----

void ZATeamDetailViewController::showTab(int tab) {
  if (tab < 0 || tab > 3) return;
  const Tab& t = kTabs[tab];
  ZALogService::sharedInstance().addLog(kGroupLog, std::string(t.log));
  views_.list->setEmptyText(t.emptyText);
  views_.header->showTab(tab, t.arrowX);
  tab_ = tab;
  // Has to be set before the two calls below: refreshTopicList() requests this category and
  // reload() reads its store.
  dataCategory_ = t.category;
  views_.table->startRefresh(true);
  refreshTopicList();
  // Shows at once what the tab's store already holds, while the request is still under way.
  views_.list->reload();
}

// ---- Header and bar ----

void ZATeamDetailViewController::showGroupDetail() {
  std::string name = groupDetail_.getStringForKey("name");
  // A record without a name keeps the title already shown.
  if (!name.empty()) navigationItem()->setTitle(name);
  std::string pic = groupDetail_.getStringForKey("pic");
  if (!pic.empty()) {
    // If no sized address can be made, the original one is used. The same string serves for the
    // cache lookup and for the download, so the two have to stay in step.
    std::string sized = ZAUtils_URL::imageUrlWithSize(pic, "s160x160").value_or(pic);
    if (auto cached = ui::ImageDownloader::shared().cache().imageFromMemory(sized))
      views_.header->setLogo(*cached);
    else
      ui::ImageDownloader::shared().download(sized, base::sharedFrom<ui::ImageDownloaderDelegate>(this), 0,
                                             ui::ImageDownloadKind::Image,
                                             base::Dictionary::make({{"imageType", "logoImage"}}));
  }
  views_.header->show(groupDetail_, isMember());
  refreshButton();
  views_.header->intro().setText(std::string(groupDetail_.getStringForKey("detail")));
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  ZEJson notices =
      store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("bulletin_list");
  std::string first = notices.getStringForIndex(0);
  if (notices.count() > 0) views_.list->setNotice(first);
  views_.list->reload();
}

void ZATeamDetailViewController::refreshButton() {
  // Also called from widgetWillAppear(), when the views may have been unloaded.
  if (!views_.writeMessageButton) return;
  // Writing waits for the group's record, because writeMessage() chooses between composer and
  // prompt by its "join" value.
  views_.writeMessageButton->setEnabled(groupDetail_.json().isDictionary());
  ui::Button& join = views_.header->joinButton();
  join.setHidden(isMember());
  // Undoes the disabling in addTeamClicked(), so that a button shown again can be tapped.
  if (!isMember()) join.setEnabled(true);
  double barHeight = views_.writeMessageView->frame().height();
  gfx::Rect frame = views_.writeMessageButton->frame();
  // The member look and the other one set the same properties, each in full, since the page can
  // pass from one to the other while it is open.
  if (isMember()) {
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
      views_.writeMessageButton->setTitleColor(gfx::Color::white(), state);
      views_.writeMessageButton->setTitleShadowColor(gfx::Color::hex(0x444444), state);
    }
    views_.writeMessageButton->titleLabel().setShadowOffset({0, -1});
    views_.writeMessageButton->setFrame({41, (barHeight - 49) * 0.5 + 2, 255, 49});
    views_.writeMessageButton->setBackgroundImage(
        screen_images::stretchable("select_friend_btn_top@2x.png", 24, 24));
    views_.writeMessageButton->setBackgroundImage(
        screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 24), ui::kStateHighlighted);
  } else {
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
      views_.writeMessageButton->setTitleColor(gfx::Color::black(), state);
      views_.writeMessageButton->setTitleShadowColor(gfx::Color::white(), state);
    }
    views_.writeMessageButton->titleLabel().setShadowOffset({0, 1});
    // In a bar 49 high the lower button gets y (49 - 36) / 2 + 2 = 8.5. The member button above
    // fills the height and gets y 2.
    views_.writeMessageButton->setFrame({frame.x(), (barHeight - 36) * 0.5 + 2, frame.width(), 36});
    views_.writeMessageButton->setBackgroundImage(
        screen_images::image("The recommendation of friends_btn_add friend@2x.png"));
    views_.writeMessageButton->setBackgroundImage(
        screen_images::image("The recommendation of friends_btn_add friend_Press@2x.png"),
        ui::kStateHighlighted);
  }
}

double ZATeamDetailViewController::offsetY() {
  return ZAUtils_Platform::sharedInstance().screenType() == 0 ? -20 : 0;
}

void ZATeamDetailViewController::slideWriteBar(bool out) {
  gfx::Rect bounds = view()->bounds();
  double h = views_.writeMessageView->frame().height();
  // With bounds 416 high, a bar of 49 and no offset, the bar rests at 367 and slides out to 465,
  // fully below the edge. An offset of -20 shifts both places up by 20.
  double y = out ? bounds.height() + h + offsetY() : bounds.height() - h + offsetY();
  // Already there, so no animation is started. The comparison can be exact because the position
  // was set from this same sum.
  if (views_.writeMessageView->frame().y() == y) return;
  auto bar = views_.writeMessageView;
  // The animation holds the bar itself and not views_, so clearing views_ in the meantime does no
  // harm.
  ui::Animation::animate(out ? 0.5 : 0.3, [bar, y, w = bounds.width(), h] { bar->setFrame({0, y, w, h}); });
}

void ZATeamDetailViewController::writeMessage(ui::Button* sender) {
  // Kept in a member because the composer may open much later, from onJoined(), and has to know
  // then which button began it. A null sender counts as text.
  audio_ = sender && sender == views_.voiceButton.get();
  if (groupDetail_.getIntForKey("join") != 0) {
    ZALogService::sharedInstance().addLog(kGroupLog, std::string("ugc"));
    openComposer();
    return;
  }
  views_.addTeamLabel->setText(
      "加入" + navigationItem()->title() +
      "小组后你可以：\t\t\t\t\t\t\t\t  \r\n• 在小组中发言，包括文字、图片等 \t\t\t\t\t\t\t\t  \r\n• "
      "可以收到小组的公告通知 \t\t\t\t\t\t\t\t  \r\n• 在首页直接看到小组的精彩发言");
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  // Made invisible before it enters the window, so that the fade-in does not begin with a flash.
  views_.addTeamBackground->setAlpha(0);
  window->addSubview(views_.addTeamBackground);
  auto background = views_.addTeamBackground;
  ui::Animation::animate(0.3, [background] { background->setAlpha(1); });
}

bool ZATeamDetailViewController::joinPromptShown() const {
  // Being in a window is the only record of the prompt's state. While it fades out it still counts
  // as shown, until the animation's end removes it.
  return views_.addTeamBackground && views_.addTeamBackground->superview();
}

bool ZATeamDetailViewController::backOrCancel() {
  // The base class goes first. After that, going back with the prompt open closes only the prompt,
  // and true tells the caller that the step is used up.
  if (ZEBaseViewController::backOrCancel()) return true;
  if (!joinPromptShown()) return false;
  closeClicked();
  return true;
}

void ZATeamDetailViewController::closeClicked() {
  auto background = views_.addTeamBackground;
  if (!background) return;
  // Removed only when the fade is over. The closures share ownership of the view, so it lasts
  // until then even if views_ is cleared.
  ui::Animation::animate(
      0.3, [background] { background->setAlpha(0); },
      [background](bool) { background->removeFromSuperview(); });
}

// Opens the composer over the frame's container. It needs audio_ to be set, which writeMessage()
// does before either way of getting here.
void ZATeamDetailViewController::openComposer() {
  ZAComposerLaunching::launch("ZATeamWriteMessageViewController", ZEFrameShell::shared().containerControllr(),
                              base::Value(base::Dictionary::make(
                                  {{"gid", gidArgument()},
                                   {"defaultString", "在\"" + navigationItem()->title() + "\"小组里发言"},
                                   {"audio", audio_}})));
}

void ZATeamDetailViewController::addTeamClicked() {
  ZALogService::sharedInstance().addLog(kGroupLog, std::string("join"));
  // Blocks a second request while this one runs. A failure enables the button again, and so does
  // refreshButton() for a non-member.
  if (views_.header) views_.header->joinButton().setEnabled(false);
  loading_.begin("正在加入");
  // Here the data id is the signed-in user and not the group, so the group travels in the
  // arguments. That is why onJoined() looks at groupIds() and not at dataID().
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, gidArgument());
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::onJoined(const std::shared_ptr<ZETask>& task) {
  std::vector<std::int64_t> ids = ZATeamJoinGroup::groupIds(*task);
  // Joins sent from elsewhere are heard too, and one request can name several groups; only those
  // that include this group matter here.
  if (std::find(ids.begin(), ids.end(), groupId()) == ids.end()) return;
  bool mine = task->senders()->contains(this);
  if (mine) loading_.succeeded("加入成功", 2.0);
  std::int64_t g = groupId();
  // These calls pass the join on to the group lists and the group's detail. They run whoever sent
  // the request, whereas the messages and the composer are kept for the sender.
  ZATeamGetMyJoinGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetHistoryGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetCategoryGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetGroupDetail::onJoinGroup(task, g);
  if (!views_.header) return;
  views_.header->joinButton().setHidden(true);
  views_.header->inviteButton().setHidden(true);
  // Takes up what the user set out to do: whoever tapped the bar, met the prompt and joined goes
  // on to the composer. A join made without the prompt stays on the page.
  if (mine && joinPromptShown()) {
    closeClicked();
    ZALogService::sharedInstance().addLog(kGroupLog, std::string("ugc"));
    openComposer();
  }
}

void ZATeamDetailViewController::logoClicked() {
  ZALogService::sharedInstance().addLog(kGroupLog, std::string("logo"));
  openInfo();
}

void ZATeamDetailViewController::rightButtonClicked() {
  ZALogService::sharedInstance().addLog(kGroupLog, std::string("more"));
  openInfo();
}

void ZATeamDetailViewController::openInfo() {
  if (!context()) return;
  // The notice's text is read from the list's view, but only if the store holds a bulletin and the
  // list exists; otherwise an empty string is passed.
  context()->pushWidget(this, "ZATeamDetailInfoViewController",
                        base::Value(base::Dictionary::make(
                            {{"gid", gidArgument()},
                             {"notice", hasNotice() && views_.list ? views_.list->notice().text() : ""}})),
                        true);
}

// ---- Answers ----

void ZATeamDetailViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // With the views unloaded there is nothing to update, and the handlers below use them without
  // asking again.
  if (!task || !views_.table) return;
  const std::string& category = task->dataCategory().text();
  // actions_ is asked first, and an answer it claims goes no further.
  if (actions_->answered(task)) return;
  if (category == "ZATeamPostTopic") {
    // The group the topic went to, whichever page hears of it first.
    std::int64_t gid = base::Id::of(task->argDict()->get("gid")).value();
    ZATeamGetTopicListNew::onPostTopic(task);
    ZATeamGetGroupDetail::onPostTopic(task, gid);
  } else if (category == ZATeamJoinGroup::kCategory) {
    onJoined(task);
  } else if (category == ZATeamGetGroupDetail::kCategory) {
    // Several group pages can be open at once and each hears the detail answers, so those for
    // other groups are dropped.
    if (task->dataID() != groupId()) return;
    auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
    groupDetail_ = store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("ginfo");
    showGroupDetail();
  } else if (category == ZATeamInviteData::kCategory) {
    // Only the page that sent the invitation reports it, or each group page listening would flash
    // the same message.
    if (!task->senders()->contains(this)) return;
    if (auto hud = ZALumapaneHelper::buildSuccessHUB("邀请成功")) hud->flashInKeyWindow(1.0);
  } else if (category == dataCategory_) {
    // This branch is reached only for the tab now showing. The answer for a tab left in the
    // meantime fails the category test and does not touch the rows.
    if (task->dataID() != groupId()) return;
    views_.list->pageArrived();
  }
}

void ZATeamDetailViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !views_.table) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamJoinGroup::kCategory) {
    // Someone else's failed join says nothing about this page's buttons.
    if (!task->senders()->contains(this)) return;
    // Gives back the button that addTeamClicked() had disabled, so the user can try again.
    views_.header->joinButton().setEnabled(true);
    views_.header->joinButton().setHidden(false);
    views_.header->inviteButton().setEnabled(false);
    views_.header->inviteButton().setHidden(true);
    loading_.joinFailed(error, true);
  } else if (category == ZATeamInviteData::kCategory) {
    if (!task->senders()->contains(this)) return;
    if (auto hud = ZALumapaneHelper::buildFailedHUB("邀请失败")) hud->flashInKeyWindow(1.0);
  } else {
    // Failures of the other categories land here and end the list's loading state, so it does not
    // keep waiting for an answer that will not come.
    views_.list->loadingEnded();
  }
}

// ---- Rows ----

void ZATeamDetailViewController::openTopic(const ZEJson& topic) {
  // Turns away the empty value topicAt() gives for a bad index, and does nothing while the page
  // has no context to push from.
  if (!topic.json().isDictionary() || !context()) return;
  ZEJson user = topic.getJsonForKey("user");
  context()->pushWidget(
      this, "ZATeamRepasteViewController",
      base::Value(base::Dictionary::make({{"fuid", user.getObjectForKey("uid")},
                                          {"title", std::string(user.getStringForKey("name")) + "的发言"},
                                          {"gid", gidArgument()},
                                          {"topicid", topic.getObjectForKey("topicid")}})),
      true);
}

void ZATeamDetailViewController::_updateCellCommentAnimation() {
  // The list is gone once the views are unloaded, and a late tick then does nothing.
  if (views_.list) views_.list->_updateCellCommentAnimation();
}

// ---- Pictures ----

void ZATeamDetailViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                          const ui::ImageDownloadResult& result) {
  TAVELO_CHECK_MAIN_THREAD();
  std::string kind;
  // A result without user info, or with a type that is not a string, leaves kind empty and is
  // ignored.
  if (result.userInfo) {
    const base::Value& type = result.userInfo->get("imageType");
    if (type.isString()) kind = type.stringValue();
  }
  // A null image keeps the logo already shown. The views may have been unloaded while the download
  // ran, hence the check of the header.
  if (kind == "logoImage" && views_.header && !result.image.isNull()) views_.header->setLogo(result.image);
  if (kind == "picture") actions_->pictureArrived();
}
