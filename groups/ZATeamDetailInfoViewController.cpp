/*
 * Shows one group's details: logo and counts, introduction, a notice for administrators, the first
 * members, and a bar to join or quit. Group data is not copied into the page; memberData and
 * noticeText read the shared stores by group id each time. refreshList asks for the members and
 * listAnswered redraws from the stores when the answer comes; joins and quits return the same way,
 * with feedback_ showing their progress. The sections depend on isAdmin, so the table callbacks go
 * through sectionOf instead of bare section numbers.
 */
#include "groups/ZATeamDetailInfoViewController.h"

#include <algorithm>

#include "compose/ZAWriteRecordController.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZABirthAreaView.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamEditNoticeViewController.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/Object.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "profile/ZAPhotoDetailView.h"

TAVELO_REGISTER_CLASS(ZATeamDetailInfoViewController);

namespace {

using group_views::label;

// The product's page, handed out with the share text.
constexpr const char* kAppPage = "https://www.tavelo.com/iphone";

// Flags are read as text here: empty, "0" and "false" count as no, anything else, such as "1", as
// yes.
bool truthy(const std::string& text) { return !text.empty() && text != "0" && text != "false"; }

// Both bar buttons get this same frame, so setJoined has to keep just one of them visible.
std::shared_ptr<ui::Button> barButton(const char* title, const char* image, const char* pressed, int cap) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(20, 7, 280, 35));
  b->setTitle(title);
  b->setTitleColor(gfx::Color::white());
  b->setBackgroundImage(screen_images::stretchable(image, cap, 0));
  b->setBackgroundImage(screen_images::stretchable(pressed, cap, 0), ui::kStateHighlighted);
  return b;
}

}  // namespace

// ---- The row ----

ZATeamDetailViewCell::ZATeamDetailViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "") {
  setBackgroundColor(gfx::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView().setBackgroundColor(gfx::Color::clear());
  // The 10-point height is only a start; layoutSubviews stretches both images to the row's real
  // height.
  bgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 0, 310, 10));
  bgImageView_->setImage(screen_images::stretchable("class_collectspeak_bg@2x.png", 15, 10));
  bgSelectedImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 0, 310, 10));
  bgSelectedImageView_->setImage(screen_images::stretchable("Record_btn_location_pressed@2x.png", 5, 5));
  bgSelectedImageView_->setHidden(true);
  // Indexes 0 and 1 keep both backgrounds under whatever cellForRow adds, with the pressed image
  // over the plain one.
  contentView().insertSubview(bgImageView_, 0);
  contentView().insertSubview(bgSelectedImageView_, 1);
}

void ZATeamDetailViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double h = contentView().bounds().height();
  bgImageView_->setFrame({5, 0, 310, h});
  bgSelectedImageView_->setFrame({5, 0, 310, h});
}

// The selection style is None, so this background is the row's own sign of a touch.
void ZATeamDetailViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  bgSelectedImageView_->setHidden(!highlighted);
}

// ---- The page ----

ZATeamDetailInfoViewController::ZATeamDetailInfoViewController() : ZEListScreen({.withdrawOnPop = true}) {}

// The card draws the members and the notice, and the join and quit change both.
std::vector<std::string> ZATeamDetailInfoViewController::listCategories() const {
  // listAnswered has a branch for each of these; answers of a category added here are ignored
  // until it gets one there.
  return {ZATeamGetGroupMember::kCategory, ZATeamJoinGroup::kCategory, ZATeamQuitGroupData::kCategory,
          ZATeamGetGroupDetail::kCategory};
}

// Read from the page's data on each call. The id keys the stores, goes into the requests and tells
// this group's answers from other groups' in listAnswered.
std::int64_t ZATeamDetailInfoViewController::groupId() const {
  return base::Id::of(ZEJson::jsonWithObject(data()).getObjectForKey("gid")).value();
}

// Before the store exists this gives an empty ZEJson, so callers chain their lookups without a
// check of their own.
ZEJson ZATeamDetailInfoViewController::memberData() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupMember::kCategory);
  return store ? store->getZEJsonObjectForID(groupId()).getJsonForKey("data") : ZEJson();
}

bool ZATeamDetailInfoViewController::isAdmin() const {
  return truthy(memberData().getJsonForKey("ginfo").getStringForKey("is_admin"));
}

// Every text but "0" counts as joined, unlike truthy; updateBottomBar therefore makes sure there
// is an answer before asking.
bool ZATeamDetailInfoViewController::isMember() const {
  return std::string(memberData().getJsonForKey("ginfo").getStringForKey("join")) != "0";
}

// heightForRow and cellForRow both take the text from here, so the placeholder for an empty
// introduction is measured as well as drawn.
std::string ZATeamDetailInfoViewController::introText() const {
  std::string detail = memberData().getJsonForKey("ginfo").getStringForKey("detail");
  return detail.empty() ? "暂无小组介绍" : detail;
}

// The first entry of bulletin_list in the group's detail, a different store from the members';
// this is why a detail answer reloads the table too.
std::string ZATeamDetailInfoViewController::noticeText() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  if (!store) return {};
  return store->getZEJsonObjectForID(groupId())
      .getJsonForKey("data")
      .getJsonForKey("bulletin_list")
      .getStringForIndex(0);
}

ui::ViewRef ZATeamDetailInfoViewController::loadView() {
  // On a 480-point screen the root is 416 high, the table takes 0 to 367 and the bar 367 to 416.
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  // The join bar lies below the table: the table is not the root.
  auto table = std::make_shared<ZEPullRefreshTableView>(gfx::Rect(0, 0, 320, height - 49));
  table->setBackgroundColor(gfx::Color::clear());
  root->addSubview(table);
  addList(table, listCategories());
  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 100));
  logoButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(15, 15, 70, 70));
  logoButton_->setBackgroundImage(screen_images::image("global_no_avatar@2x.png"));
  logoButton_->addTarget(this, base::weakly(this, &ZATeamDetailInfoViewController::logoButtonPressed),
                         ui::kTouchUpInside);
  headerView_->addSubview(logoButton_);
  auto cover = std::make_shared<ui::ImageView>(gfx::Rect(15, 15, 70, 70));
  cover->setImage(screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  // The frame lies over the logo button as a sibling and has to let touches through to it.
  cover->setUserInteractionEnabled(false);
  headerView_->addSubview(cover);
  teamNameLabel_ = label(*headerView_, {98, 16, 210, 22}, 17, 0x333333);
  teamTypeLabel_ = label(*headerView_, {98, 40, 210, 18}, 13, 0x999999);
  auto people = std::make_shared<ui::ImageView>(gfx::Rect(98, 64, 18, 18));
  people->setImage(screen_images::image("class_list_icon_people@2x.png"));
  headerView_->addSubview(people);
  peopleNumLabel_ = label(*headerView_, {119, 63, 60, 20}, 13, 0x999999);
  auto topics = std::make_shared<ui::ImageView>(gfx::Rect(184, 65, 18, 18));
  topics->setImage(screen_images::image("class_list_icon_reply@2x.png"));
  headerView_->addSubview(topics);
  contentNumLabel_ = label(*headerView_, {205, 63, 60, 20}, 13, 0x999999);
  table->setTableHeaderView(headerView_);
  // Made once and kept: updateHeader writes the count into it, and viewForHeader puts the same
  // label into each members header it builds.
  numSectionLabel_ = std::make_shared<ui::Label>(gfx::Rect(15, 10, 290, 20));
  bottomView_ = std::make_shared<ui::View>(gfx::Rect(0, height - 49, 320, 49));
  screen_images::tileBackground(*bottomView_, "global_bottom_bg@2x.png");
  joinButton_ =
      barButton("加入小组", "select_friend_btn_top@2x.png", "select_friend_btn_top_pressed@2x.png", 24);
  joinButton_->addTarget(this, base::weakly(this, &ZATeamDetailInfoViewController::joinButtonPressed),
                         ui::kTouchUpInside);
  exitButton_ = barButton("退出小组", "guide_btn_red@2x.png", "guide_btn_red_pressed@2x.png", 18);
  exitButton_->addTarget(this, base::weakly(this, &ZATeamDetailInfoViewController::exitButtonPressed),
                         ui::kTouchUpInside);
  bottomView_->addSubview(joinButton_);
  bottomView_->addSubview(exitButton_);
  root->addSubview(bottomView_);
  return root;
}

void ZATeamDetailInfoViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  shareButton_ = ZANavigationButtonHelper::createNavButton(
      screen_images::image("External links_btn_share@2x.png"), {0, 3, 0, -3});
  shareButton_->addTarget(this, base::weakly(this, &ZATeamDetailInfoViewController::onShareButtonClicked),
                          ui::kTouchUpInside);
  // Stays hidden until updateHeader finds the group's join flag set.
  shareButton_->setHidden(true);
  navigationItem()->setRightBarViewItem(shareButton_);
  navigationItem()->setTitle("小组详情");
  // The request goes out first, then the bar is set from what the store may already hold, without
  // waiting for the answer.
  refreshList();
  updateBottomBar();
}

void ZATeamDetailInfoViewController::widgetDidPush(bool animated) {
  ZEBaseViewController::widgetDidPush(animated);
  observeLists();
}

void ZATeamDetailInfoViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  // Takes down the progress note of a join or quit, so that it does not outlast the page on
  // screen.
  feedback_.hide(false);
}

void ZATeamDetailInfoViewController::widgetDidPop() {
  ZEListScreen::widgetDidPop();
  // The logo download names this page as its delegate, so it is cancelled once the page is popped.
  ui::ImageDownloader::shared().cancelForDelegate(this);
}

void ZATeamDetailInfoViewController::refreshList() {
  if (!listTable()) return;
  listTable()->startRefresh(true);
  // The task's data id is the group, which listAnswered compares before it redraws. Only the first
  // kShownMembers are asked for, as the members row draws no more than that.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetGroupMember::kCategory),
                                       0, groupId());
  task->setArgDict(base::Dictionary::make({{"uid", ZEBaseData::currentUserId()},
                                           {"gid", std::to_string(groupId())},
                                           {"start", "0"},
                                           {"num", std::to_string(kShownMembers)},
                                           {"before", "0"}}));
  ZEEngine::sharedInstance().addTask(task);
}

// Redraws what lies outside the table's rows from the stored ginfo. An empty count is shown as 0;
// with pnum "12" the section title reads 小组成员（12）. Without a picture address the logo button keeps
// the image it has.
void ZATeamDetailInfoViewController::updateHeader() {
  ZEJson ginfo = memberData().getJsonForKey("ginfo");
  shareButton_->setHidden(!ginfo.getBoolForKey("join"));
  teamNameLabel_->setText(std::string(ginfo.getStringForKey("name")));
  teamTypeLabel_->setText("类别：" + std::string(ginfo.getStringForKey("type")));
  std::string pnum = ginfo.getStringForKey("pnum"), topics = ginfo.getStringForKey("topic_num");
  peopleNumLabel_->setText(pnum.empty() ? "0" : pnum);
  contentNumLabel_->setText(topics.empty() ? "0" : topics);
  numSectionLabel_->setText("小组成员（" + (pnum.empty() ? std::string("0") : pnum) + "）");
  std::string pic = ginfo.getStringForKey("pic");
  if (pic.empty()) return;
  // The cache is asked with the sized address because the download below uses that same one; the
  // plain address stands in when no sized form can be made.
  std::string sized = ZAUtils_URL::imageUrlWithSize(pic, "s160x160").value_or(pic);
  if (auto cached = ui::ImageDownloader::shared().cache().imageFromMemory(sized)) {
    logoButton_->setBackgroundImage(*cached);
    return;
  }
  ui::ImageDownloader::shared().download(sized, base::sharedFrom<ui::ImageDownloaderDelegate>(this), 0,
                                         ui::ImageDownloadKind::Image,
                                         base::Dictionary::make({{"imageType", "logoImage"}}));
}

void ZATeamDetailInfoViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                              const ui::ImageDownloadResult& result) {
  TAVELO_CHECK_MAIN_THREAD();
  // The imageType entry set by updateHeader marks the logo's result. A null image leaves the
  // current picture in place, and logoButton_ is checked because it exists only after loadView.
  if (result.userInfo && result.userInfo->get("imageType") && logoButton_ && !result.image.isNull())
    logoButton_->setBackgroundImage(result.image);
}

void ZATeamDetailInfoViewController::updateBottomBar() {
  // Until ginfo is a dictionary the bar is left alone, for isMember would otherwise judge from a
  // missing value.
  if (!memberData().getObjectForKey("ginfo").isDictionary()) return;
  setJoined(isMember());
}

// Also called straight from listAnswered, so the bar changes on the answer to a join or quit
// without waiting for new members data.
void ZATeamDetailInfoViewController::setJoined(bool joined) {
  joinButton_->setHidden(joined);
  exitButton_->setHidden(!joined);
}

// For an administrator sections 0, 1 and 2 are intro, notice and members; for others 0 is intro
// and 1 members. The same number can change its meaning when an answer changes isAdmin, so
// listAnswered reloads the whole table, not single sections.
std::string ZATeamDetailInfoViewController::sectionOf(int section) const {
  if (section == 0) return "intro";
  if (isAdmin()) return section == 1 ? "notice" : "members";
  return "members";
}

ui::ViewRef ZATeamDetailInfoViewController::sectionHeader(const std::string& text) {
  auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 38));
  auto l = label(*header, {15, 12, 290, 20}, 14, 0x666666);
  l->setText(text);
  return header;
}

ui::ViewRef ZATeamDetailInfoViewController::viewForHeader(ui::TableView&, int section) {
  std::string role = sectionOf(section);
  if (role == "intro") return sectionHeader("小组介绍");
  if (role == "notice") return sectionHeader("小组公告");
  auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 38));
  // The kept label is styled here and moved from the frame loadView gave it to the place
  // sectionHeader uses for its own labels.
  numSectionLabel_->setFont(gfx::Font::systemFont(14));
  numSectionLabel_->setTextColor(gfx::Color::hex(0x666666));
  numSectionLabel_->setBackgroundColor(gfx::Color::clear());
  numSectionLabel_->setFrame({15, 12, 290, 20});
  header->addSubview(numSectionLabel_);
  return header;
}

ui::ViewRef ZATeamDetailInfoViewController::viewForFooter(ui::TableView&, int) {
  auto footer = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 2));
  footer->setBackgroundColor(gfx::Color::clear());
  return footer;
}

// Has to match cellForRow: the notice row's 60 is 40 of text plus 10 above and below, and the
// introduction is measured with the same width, font size and line setting as its label. An
// introduction 54 high gives a row of 74.
double ZATeamDetailInfoViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  std::string role = sectionOf(path.section);
  if (role == "notice") return 60;
  if (role == "members") return 70;
  ui::Label measure(gfx::Rect(0, 0, 279, 152));
  measure.setFont(gfx::Font::systemFont(15));
  measure.setNumberOfLines(0);
  measure.setText(introText());
  return measure.sizeThatFits({279, 152}).height + 20;
}

// Makes a new cell on each call instead of reusing one, so no branch has to clear what another
// section left behind.
ui::TableViewCellRef ZATeamDetailInfoViewController::cellForRow(ui::TableView&, ui::IndexPath path) {
  auto cell = std::make_shared<ZATeamDetailViewCell>();
  std::string role = sectionOf(path.section);
  auto& content = cell->contentView();
  if (role == "intro") {
    auto info = label(content, {20, 10, 279, 152}, 15, 0x333333);
    info->setNumberOfLines(0);
    info->setText(introText());
    gfx::Size fit = info->sizeThatFits({279, 152});
    info->setFrame({20, 10, 279, fit.height});
  } else if (role == "notice") {
    auto notice = label(content, {20, 10, 259, 152}, 15, 0x333333);
    notice->setNumberOfLines(0);
    notice->setText(noticeText());
    gfx::Size fit = notice->sizeThatFits({259, 152});
    // A long notice is cut to fit the fixed 60-point row: one that measures 72 gets 40.
    notice->setFrame({20, 10, 259, std::min(fit.height, 40.0)});
    auto edit = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(320 - 45, 0, 40, 60));
    edit->setImage(screen_images::image("team_edit_notice@2x.png"));
    edit->addTarget(this, base::weakly(this, &ZATeamDetailInfoViewController::editNoticePressed),
                    ui::kTouchUpInside);
    content.addSubview(edit);
  } else {
    // tiles_ holds the avatars of the row built last, so the old ones are let go before new ones
    // are collected.
    tiles_.clear();
    ZEJson members = memberData().getJsonForKey("list");
    int shown = std::min<int>(kShownMembers, static_cast<int>(members.count()));
    for (int i = 0; i < shown; ++i) {
      const ZEJson& m = members.getJsonForIndex(i);
      // Tiles stand 45 apart: the first covers 20 to 55, a sixth (i = 5) 245 to 280, just short of
      // the arrow at 281.
      auto tile = std::make_shared<ZABirthFriendLogoView>(gfx::Rect(20 + 45 * i, 10, 35, 53));
      tile->friendLogoView().setImageUrl(std::string(m.getStringForKey("logo")));
      // The tag is the member's index in the list; zaFriendLogoViewDidTouched uses it to find the
      // member again.
      tile->friendLogoView().setTag(i);
      tile->friendLogoView().setDelegate(this);
      tile->nameLabel().setText(std::string(m.getStringForKey("name")));
      content.addSubview(tile);
      tiles_.push_back(base::sharedFrom(&tile->friendLogoView()));
      if (truthy(m.getStringForKey("is_admin"))) {
        // The badge overhangs the avatar's right side: for i = 0 it spans 44 to 64, past the
        // tile's end at 55 but short of the next tile at 65.
        auto badge = std::make_shared<ui::ImageView>(gfx::Rect(44 + 45 * i, 31, 20, 20));
        badge->setImage(screen_images::image("team_admin@2x.png"));
        content.addSubview(badge);
      }
    }
    auto arrow = std::make_shared<ui::ImageView>(gfx::Rect(281, 18, 30, 30));
    arrow->setImage(screen_images::image("Set_Arrow@2x.png"));
    arrow->setContentMode(ui::ContentMode::Center);
    content.addSubview(arrow);
  }
  return cell;
}

void ZATeamDetailInfoViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  // Only the members row opens a page, the member list; the intro and notice rows just lose their
  // selection.
  if (sectionOf(path.section) != "members" || !context()) return;
  context()->pushWidget(this, "ZATeamFriendListViewController",
                        base::Value(base::Dictionary::make(
                            {{"type", 0}, {"title", "小组成员"}, {"gid", std::to_string(groupId())}})),
                        true);
}

void ZATeamDetailInfoViewController::zaFriendLogoViewDidTouched(ZAFriendLogoView& view) {
  const ZEJson& m = memberData().getJsonForKey("list").getJsonForIndex(view.tag());
  // Without a member behind the tag, or a context to push into, the tap does nothing.
  if (!m.json() || !context()) return;
  context()->pushWidget(
      this, "ZAProfileViewController",
      base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", m.getIdForKey("uid").text()},
                                          {"UNIVIEW_USER_NAME", std::string(m.getStringForKey("name"))},
                                          {"UNIVIEW_USER_LOGO", std::string(m.getStringForKey("logo"))}})),
      true);
}

void ZATeamDetailInfoViewController::logoButtonPressed() {
  ZALogService::sharedInstance().recordGroupInfo(std::string("member"));
  // The viewer gets the address as stored, not the s160x160 form the header button uses.
  std::string pic = memberData().getJsonForKey("ginfo").getStringForKey("pic");
  if (!pic.empty()) ZAPhotoDetailView::shared()->showPhoto(pic);
}

void ZATeamDetailInfoViewController::editNoticePressed() {
  ZATeamEditNoticeViewController::presentFromController(ZEFrameShell::shared().containerControllr(),
                                                        std::to_string(groupId()), kNoticeHint);
}

void ZATeamDetailInfoViewController::onShareButtonClicked() {
  ZALogService::sharedInstance().recordGroupInfo(std::string("share"));
  std::string name = memberData().getJsonForKey("ginfo").getStringForKey("name");
  ZAWriteRecordController::presentFromControllerTitle(
      ZEFrameShell::shared().containerControllr(), "分享",
      "我在使用桔瓦网iPhone客户端加入" + name + "小组，快来一起玩。" + kAppPage);
}

void ZATeamDetailInfoViewController::joinButtonPressed() {
  ZALogService::sharedInstance().recordGroupInfo(std::string("join"));
  // The task's data id is the user here, not the group; the group travels in the arguments, and
  // listAnswered reads it back from there.
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, std::to_string(groupId()));
  ZEEngine::sharedInstance().addTask(task);
  // The note is replaced by listAnswered or requestFailedForTask, or hidden when the page leaves
  // the screen.
  feedback_.begin("正在请求");
}

void ZATeamDetailInfoViewController::exitButtonPressed() {
  ZALogService::sharedInstance().recordGroupInfo(std::string("leave"));
  // This only asks; the quit request is sent from clickedButtonAtIndex, which the sheet calls on
  // this page as its delegate.
  sheet_ = std::make_shared<ui::ActionSheet>("是否退出该小组", this, "取消", "退出小组");
  if (auto* window = ui::Application::shared().keyWindow()) sheet_->showInView(*window);
}

void ZATeamDetailInfoViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  if (index != sheet.destructiveButtonIndex()) return;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamQuitGroupData::kCategory),
                                       0, ZEBaseData::signedInUid());
  // An admin of "0" marks the user's own quit. listAnswered reads it back together with uid to
  // tell it from an administrator's removal of someone, which carries 1.
  task->setArgDict(base::Dictionary::make(
      {{"gids", std::to_string(groupId())}, {"uid", ZEBaseData::currentUserId()}, {"admin", "0"}}));
  ZEEngine::sharedInstance().addTask(task);
  feedback_.begin("正在请求");
}

// Answers are sorted by category, and a category covers other groups as well, so each branch first
// checks that the task concerns this group.
void ZATeamDetailInfoViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamGetGroupDetail::kCategory) {
    if (task->dataID() == groupId()) infoTableView().reloadData();
  } else if (category == ZATeamGetGroupMember::kCategory) {
    if (task->dataID() != groupId()) return;
    endLoading(list);
    updateHeader();
    updateBottomBar();
    infoTableView().reloadData();
  } else if (category == ZATeamJoinGroup::kCategory) {
    // One join can name several groups, so this group is looked for among the task's ids.
    std::vector<std::int64_t> ids = ZATeamJoinGroup::groupIds(*task);
    if (std::find(ids.begin(), ids.end(), groupId()) == ids.end()) return;
    feedback_.succeeded("加入成功", 1.0);
    setJoined(true);
    ZATeamGetGroupMember::onMyJoinOrQuit(task, true, ZEBaseData::signedInUid(), groupId());
  } else if (category == ZATeamQuitGroupData::kCategory) {
    // The group has to come from gids, since a quit's data id is the user.
    if (base::Id::parse(ZEJson::jsonWithObject(base::Value(task->argDict())).getStringForKey("gids"))
            .value_or(base::Id())
            .value() != groupId())
      return;
    // If administrator 7 removes user 9, uid is 9 and admin 1: the note says 删除成功, the bar and the
    // user's own lists stay, and the members data is told that 9 left. If 7 quits, uid is 7 and
    // admin 0, so the block below runs as well and the page asks for the members again.
    std::int64_t leaving = base::Id::of(task->argDict()->get("uid")).value();
    bool removal = ZEJson::jsonWithObject(base::Value(task->argDict())).getIntForKey("admin") == 1;
    feedback_.succeeded(removal ? "删除成功" : "退出成功", 1.0);
    // An administrator who removed someone is still a member: only the user's
    // own quit leaves the group for the user's lists and this page's bar.
    if (leaving == ZEBaseData::signedInUid() && !removal) {
      ZATeamGetMyJoinGroup::onQuitGroup(task, groupId(), task->dataID());
      ZATeamGetHistoryGroup::onQuitGroup(task, groupId(), task->dataID());
      ZATeamGetCategoryGroup::onQuitGroup(task, groupId(), task->dataID());
      ZATeamGetGroupDetail::onQuitGroup(task, groupId());
      setJoined(false);
    }
    ZATeamGetGroupMember::onMyJoinOrQuit(task, false, leaving, groupId());
    // A removal answered while the members list is open above is patched already:
    // asking again for this page's first six would cut that list down to them.
    if (!removal) refreshList();
  }
}

// Any failure closes the header; a refused join of the page's own tells the
// server's reason, which only the error carries.
void ZATeamDetailInfoViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                          const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  ZEListScreen::requestFailedForTask(task, error);
  const std::string& category = task->dataCategory().text();
  // Failures of requests sent from elsewhere can arrive here too; the notes below are only for
  // tasks this page sent.
  if (!task->senders()->contains(this)) return;
  if (category == ZATeamJoinGroup::kCategory)
    feedback_.joinFailed(error, true);
  else if (category == ZATeamQuitGroupData::kCategory)
    feedback_.failed("退出失败");
}
