#include "groups/ZATeamDetailViewController.h"

#include <algorithm>

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/TablePictureLoader.h"
#include "frame/ZAComposerLaunching.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZEGetMoreCell.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendSelectViewController.h"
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
constexpr const char* kTabTitles[4] = {"最新发表", "最新回复", "今日最热", "最热"};
constexpr double kTabWidth = 80;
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

bool truthy(const ZEJson& json, const char* key) {
  std::string text = json.getStringForKey(key);
  return !text.empty() && text != "0" && text != "false";
}

std::shared_ptr<ui::TableViewCell> plainCell(const char* identifier) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(gfx::Color::clear());
  cell->contentView().setBackgroundColor(gfx::Color::clear());
  return cell;
}

}  // namespace

const ZATeamDetailViewController::Tab ZATeamDetailViewController::kTabs[4] = {
    {ZATeamGetTopicListNew::kCategory, "publish", kQuietNew, 0},
    {ZATeamGetTopicListReply::kCategory, "comment", kQuietNew, 80},
    {ZATeamGetTopicListTodayHot::kCategory, "dailyhot", kQuietHot, 160},
    {ZATeamGetTopicListHot::kCategory, "hot", kQuietHot, 240},
};

ZATeamDetailViewController::~ZATeamDetailViewController() {
  base::RunLoop::main().cancelCalls(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (pictureLoader_) pictureLoader_->cancel();
  if (commentActionView_) {
    commentActionView_->setDelegate({});
    commentActionView_->removeFromSuperview();
  }
  if (addTeamBackground_) addTeamBackground_->removeFromSuperview();
}

std::shared_ptr<ZEDataObserver> ZATeamDetailViewController::self() {
  return base::sharedFrom<ZEDataObserver>(this);
}

// ---- Data ----

base::Value ZATeamDetailViewController::gidArgument() const {
  return ZEJson::jsonWithObject(data()).getObjectForKey("gid");
}

bool ZATeamDetailViewController::hasGid() const {
  const base::Value& gid = gidArgument();
  return !gid.isAbsent() && !gid.isNull();
}

std::int64_t ZATeamDetailViewController::groupId() const { return base::Id::of(gidArgument()).value(); }

bool ZATeamDetailViewController::hasNotice() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  return store &&
         store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("bulletin_list").count() >
             0;
}

bool ZATeamDetailViewController::isAdmin() const { return truthy(groupDetail_, "is_admin"); }

bool ZATeamDetailViewController::isMember() const { return groupDetail_.getIntForKey("join") == 1; }

ZEJson ZATeamDetailViewController::_getTopicListData() const {
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(dataCategory_);
  if (!store) return ZEJson();
  ZEJson held = store->getZEJsonObjectForID(groupId());
  // Nothing held yet is not an empty list: the page then shows no rows at all.
  return held.getObjectForKey("data").isContainer() ? held.getJsonForKey("data") : ZEJson();
}

base::ArrayRef ZATeamDetailViewController::topics() const {
  ZEJson list = _getTopicListData();
  if (!list.json().isContainer()) return nullptr;
  const auto& topics = list.getObjectForKey("topic_list").arrayValue();
  return topics ? topics : base::Array::make();
}

ZEJson ZATeamDetailViewController::topicAt(int index) const {
  auto list = topics();
  if (!list || index < 0 || index >= static_cast<int>(list->count())) return ZEJson();
  return ZEJson::jsonWithObject(list->at(static_cast<std::size_t>(index)));
}

// ---- Views ----

ui::ViewRef ZATeamDetailViewController::loadView() {
  auto root = ZEPullRefreshTableView::makeScreenRoot(tableView_, true);
  buildHeader();
  buildSectionHeader();
  buildCells();
  buildWriteBar();
  root->addSubview(writeMessageView_);
  buildJoinPrompt();
  return root;
}

void ZATeamDetailViewController::buildHeader() {
  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 110));
  logo_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(15, 15, 70, 70));
  logo_->setImage(screen_images::image("global_no_avatar@2x.png"));
  logo_->addTarget(this,
                   base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.logoClicked(); }),
                   ui::kTouchUpInside);
  headerView_->addSubview(logo_);
  auto frame = std::make_shared<ui::ImageView>(logo_->bounds());
  frame->setImage(screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  frame->setUserInteractionEnabled(false);
  logo_->addSubview(frame);
  intro_ = group_views::label(*headerView_, {98, 14, 210, 36}, 13, 0x666666);
  intro_->setNumberOfLines(2);
  intro_->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  auto people = std::make_shared<ui::ImageView>(gfx::Rect(98, 60, 18, 18));
  people->setImage(screen_images::image("class_list_icon_people@2x.png"));
  headerView_->addSubview(people);
  numberOfPeople_ = group_views::label(*headerView_, {119, 59, 50, 20}, 13, 0x999999);
  auto topicsIcon = std::make_shared<ui::ImageView>(gfx::Rect(98, 84, 18, 18));
  topicsIcon->setImage(screen_images::image("class_list_icon_reply@2x.png"));
  headerView_->addSubview(topicsIcon);
  numberOfArticle_ = group_views::label(*headerView_, {119, 83, 50, 20}, 13, 0x999999);
  auto sideButton = [&](const char* title, const char* image, const char* pressed) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(200, 64, 105, 33));
    b->setTitle(title);
    b->setFont(gfx::Font::systemFont(14));
    b->setTitleColor(gfx::Color::white());
    b->setBackgroundImage(screen_images::stretchable(image, 13, 0));
    b->setBackgroundImage(screen_images::stretchable(pressed, 13, 0), ui::kStateHighlighted);
    b->setHidden(true);
    headerView_->addSubview(b);
    return b;
  };
  button_ = sideButton("加入小组", "class_icon_add@2x.png", "class_icon_add_pressed@2x.png");
  button_->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.addTeamClicked(); }),
      ui::kTouchUpInside);
  inviteButton_ =
      sideButton("邀请好友", "class_icon_invite_friends@2x.png", "class_icon_invite_friends_pressed@2x.png");
  inviteButton_->addTarget(
      this,
      base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.inviteButtonPressed(); }),
      ui::kTouchUpInside);
}

void ZATeamDetailViewController::buildSectionHeader() {
  sectionHeaderView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 38));
  screen_images::tileBackground(*sectionHeaderView_);
  for (int i = 0; i < 4; ++i) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(kTabWidth * i, 0, kTabWidth, 28));
    b->setTitle(kTabTitles[i]);
    b->setFont(gfx::Font::systemFont(14));
    b->setTitleColor(gfx::Color::hex(0xFF999999));
    b->addTarget(this,
                 base::weakly(this, [i](ZATeamDetailViewController& me, ui::Control&) { me.showTab(i); }),
                 ui::kTouchUpInside);
    sectionHeaderView_->addSubview(b);
    tabButtons_[i] = b;
  }
  auto strip = [&](const char* image) {
    auto v = std::make_shared<ui::ImageView>(gfx::Rect(0, 26, 0, 12));
    v->setImage(screen_images::stretchable(image, 2, 2));
    sectionHeaderView_->addSubview(v);
    return v;
  };
  shadowLeft_ = strip("global_top_shadow@2x.png");
  shadowArrow_ = strip("class_tab_arrow@2x.png");
  shadowRight_ = strip("global_top_shadow@2x.png");
}

void ZATeamDetailViewController::buildCells() {
  noticeCell_ = plainCell("TeamDetailNoticeCell");
  noticeBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(5, 4, 310, 30));
  noticeBackground_->setImage(screen_images::stretchable("class_collectspeak_bg@2x.png", 15, 10));
  noticeCell_->contentView().addSubview(noticeBackground_);
  notice_ = group_views::label(noticeCell_->contentView(), {17, 7, 286, 20}, 14, 0x666666);
  notice_->setNumberOfLines(0);
  emptyCell_ = plainCell("TeamDetailEmptyCell");
  emptyLabel_ = group_views::label(emptyCell_->contentView(), {20, 12, 280, 44}, 14, 0x999999);
  emptyLabel_->setNumberOfLines(2);
  emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
  getMoreCell_ =
      std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default, "TeamFriendListTableViewGetMoreCell");
  getMoreCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ZATeamDetailViewController::buildWriteBar() {
  double height = ui::Screen::main().bounds().size.height - 64;
  writeMessageView_ = std::make_shared<ui::View>(gfx::Rect(0, height - kBarHeight, 320, kBarHeight));
  screen_images::tileBackground(*writeMessageView_, "global_bottom_bg@2x.png");
  voiceButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(4, 7, 35, 35));
  voiceButton_->setImage(screen_images::image("global_btn_speech@2x.png"));
  writeMessageButton_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(41, 2, 255, kBarHeight));
  writeMessageButton_->setTitle("说点什么吧~");
  writeMessageButton_->setFont(gfx::Font::systemFont(15));
  for (auto* b : {voiceButton_.get(), writeMessageButton_.get()})
    b->addTarget(
        this,
        base::weakly(this, [](ZATeamDetailViewController& me,
                              ui::Control& sender) { me.writeMessage(dynamic_cast<ui::Button*>(&sender)); }),
        ui::kTouchUpInside);
  writeMessageView_->addSubview(voiceButton_);
  writeMessageView_->addSubview(writeMessageButton_);
}

void ZATeamDetailViewController::buildJoinPrompt() {
  gfx::Rect screen = ui::Screen::main().bounds();
  addTeamBackground_ = std::make_shared<ui::View>(screen);
  addTeamBackground_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
  addTeamView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 290, 230));
  addTeamImageView_ = std::make_shared<ui::ImageView>(addTeamView_->bounds());
  addTeamImageView_->setImage(screen_images::stretchable("voice_hot_topics_bg@2x.png", 4, 4));
  addTeamView_->addSubview(addTeamImageView_);
  addTeamLabel_ = group_views::label(*addTeamView_, {18, 16, 254, 130}, 14, 0x333333);
  addTeamLabel_->setNumberOfLines(0);
  addTeamButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(45, 165, 200, 45));
  addTeamButton_->setTitle("加入小组");
  addTeamButton_->setTitleColor(gfx::Color::white());
  addTeamButton_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 0));
  addTeamButton_->setBackgroundImage(
      screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 0), ui::kStateHighlighted);
  addTeamButton_->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.addTeamClicked(); }),
      ui::kTouchUpInside);
  addTeamView_->addSubview(addTeamButton_);
  addTeamClose_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(256, 0, 34, 34));
  addTeamClose_->setImage(screen_images::image("btn_close@2x.png"));
  addTeamClose_->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.closeClicked(); }),
      ui::kTouchUpInside);
  addTeamView_->addSubview(addTeamClose_);
  addTeamBackground_->addSubview(addTeamView_);
}

void ZATeamDetailViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  navigationItem()->setTitle(std::string(ZEJson::jsonWithObject(data()).getStringForKey("title")));
  auto more = ZANavigationButtonHelper::createNavButton(
      screen_images::image("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -2});
  more->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.rightButtonClicked(); }),
      ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(more);
  screen_images::tileBackground(*view(), "global_bg_tile@2x.png");
  tableView_->setTableHeaderView(headerView_);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  // A topic's height lays its text out: rows are measured as they come into sight.
  tableView_->setEstimatedRowHeight(ZATeamDetailTableViewCell::kEstimatedHeight);
  atButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 49, 49));
  atButton_->setImage(screen_images::image("globle_@_btn@2x.png"));
  atButton_->setImage(screen_images::image("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
  atButton_->addTarget(
      this, base::weakly(this, [](ZATeamDetailViewController& me, ui::Control&) { me.atButtonClicked(); }),
      ui::kTouchUpInside);
  pictureLoader_ = TablePictureLoader::create(
      tableView_, base::weakly(this, [](ZATeamDetailViewController& me, ui::IndexPath row) {
        ZEJson topic = me.topicAt(me.topicIndexOfRow(row.row));
        if (!topic.json().isDictionary()) return std::vector<std::string>{};
        return ZATeamDetailTableViewCell::imageDownloadTaskArray(topic);
      }));
  showTab(0);
  tableView_->startRefresh(true);
  gfx::Rect screen = ui::Screen::main().bounds();
  gfx::Rect panel = addTeamView_->frame();
  addTeamView_->setFrame({(screen.width() - panel.width()) / 2, (screen.height() - panel.height()) / 2,
                          panel.width(), panel.height()});
}

void ZATeamDetailViewController::viewDidUnload() {
  if (pictureLoader_) pictureLoader_->cancel();
  pictureLoader_.reset();
  loading_.hide(false);
  if (addTeamBackground_) addTeamBackground_->removeFromSuperview();
  tableView_.reset();
  headerView_.reset();
  sectionHeaderView_.reset();
  writeMessageView_.reset();
  noticeCell_.reset();
  emptyCell_.reset();
  getMoreCell_.reset();
  addTeamBackground_.reset();
  addTeamView_.reset();
  ZEBaseViewController::viewDidUnload();
}

// ---- Life cycle ----

void ZATeamDetailViewController::widgetDidPush(bool animated) {
  ZEBaseViewController::widgetDidPush(animated);
  for (const char* category : kObserved) ZEEngine::sharedInstance().addDataObserver(self(), category);
}

void ZATeamDetailViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  if (store)
    groupDetail_ = store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("ginfo");
  refreshButton();
  refreshTopicList();
}

void ZATeamDetailViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  loading_.hide(false);
  if (commentActionView_) {
    commentActionView_->setDelegate({});
    commentActionView_->removeFromSuperview();
    commentActionView_.reset();
  }
}

void ZATeamDetailViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (pictureLoader_) pictureLoader_->cancel();
  ZEEngine::sharedInstance().removeDataObserver(self());
  base::RunLoop::main().cancelCalls(this);
}

// ---- Requests ----

void ZATeamDetailViewController::refreshGroupDetail() {
  if (!hasGid()) return;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetGroupDetail::kCategory),
                                       0, groupId());
  task->setArgDict(base::Dictionary::make({{"gid", gidArgument()}, {"uid", ZEBaseData::currentUserId()}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::refreshTopicList() {
  refreshGroupDetail();
  if (!hasGid()) return;
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(dataCategory_), 0, groupId());
  task->setArgDict(base::Dictionary::make({{"gid", gidArgument()}, {"start", "0"}, {"num", "20"}}));
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::getMore() {
  if (!hasGid()) return;
  getMoreCell_->startLoading(true);
  auto list = topics();
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(dataCategory_), 1, groupId());
  task->setArgDict(base::Dictionary::make(
      {{"gid", gidArgument()}, {"start", static_cast<long long>(list ? list->count() : 0)}, {"num", "20"}}));
  ZEEngine::sharedInstance().addTask(task);
}

// ---- Tabs ----

void ZATeamDetailViewController::showTab(int tab) {
  if (tab < 0 || tab > 3) return;
  const Tab& t = kTabs[tab];
  ZALogService::sharedInstance().addLog(kGroupLog, std::string(t.log));
  emptyLabel_->setText(t.emptyText);
  shadowArrow_->setFrame({t.arrowX, 26, kTabWidth, 12});
  shadowLeft_->setFrame({0, 26, t.arrowX, 12});
  shadowRight_->setFrame({t.arrowX + kTabWidth, 26, 320 - t.arrowX - kTabWidth, 12});
  for (int i = 0; i < 4; ++i) {
    tabButtons_[i]->setSelected(i == tab);
    tabButtons_[i]->setTitleColor(i == tab ? gfx::Color::black() : gfx::Color::hex(0xFF999999));
  }
  tab_ = tab;
  dataCategory_ = t.category;
  tableView_->startRefresh(true);
  refreshTopicList();
  tableView_->reloadData();
  if (pictureLoader_) pictureLoader_->loadVisibleRows();
}

// ---- Header and bar ----

void ZATeamDetailViewController::showGroupDetail() {
  std::string name = groupDetail_.getStringForKey("name");
  if (!name.empty()) navigationItem()->setTitle(name);
  std::string pic = groupDetail_.getStringForKey("pic");
  if (!pic.empty()) {
    std::string sized = ZAUtils_URL::imageUrlWithSize(pic, "s160x160").value_or(pic);
    if (auto cached = ui::ImageDownloader::shared().cache().imageFromMemory(sized))
      logo_->setImage(*cached);
    else
      ui::ImageDownloader::shared().download(sized, base::sharedFrom<ui::ImageDownloaderDelegate>(this), 0,
                                             ui::ImageDownloadKind::Image,
                                             base::Dictionary::make({{"imageType", "logoImage"}}));
  }
  numberOfPeople_->setText(std::to_string(groupDetail_.getCountForKey("pnum")));
  numberOfArticle_->setText(std::to_string(groupDetail_.getCountForKey("topic_num")));
  button_->setHidden(isMember());
  button_->setEnabled(true);
  inviteButton_->setHidden(!isMember());
  inviteButton_->setEnabled(true);
  refreshButton();
  intro_->setText(std::string(groupDetail_.getStringForKey("detail")));
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
  ZEJson notices =
      store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("bulletin_list");
  std::string first = notices.getStringForIndex(0);
  if (notices.count() > 0 && first != notice_->text()) {
    notice_->setText(first);
    gfx::Size fit = notice_->sizeThatFits({286, 1000});
    notice_->setFrame({17, 7, 286, std::max(fit.height, 17.0)});
    noticeBackground_->setFrame({5, 2, 310, notice_->frame().height() + 10});
  }
  tableView_->reloadData();
  if (pictureLoader_) pictureLoader_->loadVisibleRows();
}

void ZATeamDetailViewController::refreshButton() {
  if (!writeMessageButton_) return;
  writeMessageButton_->setEnabled(groupDetail_.json().isDictionary());
  button_->setHidden(isMember());
  if (!isMember()) button_->setEnabled(true);
  double barHeight = writeMessageView_->frame().height();
  gfx::Rect frame = writeMessageButton_->frame();
  if (isMember()) {
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
      writeMessageButton_->setTitleColor(gfx::Color::white(), state);
      writeMessageButton_->setTitleShadowColor(gfx::Color::hex(0x444444), state);
    }
    writeMessageButton_->titleLabel().setShadowOffset({0, -1});
    writeMessageButton_->setFrame({41, (barHeight - 49) * 0.5 + 2, 255, 49});
    writeMessageButton_->setBackgroundImage(
        screen_images::stretchable("select_friend_btn_top@2x.png", 24, 24));
    writeMessageButton_->setBackgroundImage(
        screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 24), ui::kStateHighlighted);
  } else {
    for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted}) {
      writeMessageButton_->setTitleColor(gfx::Color::black(), state);
      writeMessageButton_->setTitleShadowColor(gfx::Color::white(), state);
    }
    writeMessageButton_->titleLabel().setShadowOffset({0, 1});
    writeMessageButton_->setFrame({frame.x(), (barHeight - 36) * 0.5 + 2, frame.width(), 36});
    writeMessageButton_->setBackgroundImage(
        screen_images::image("The recommendation of friends_btn_add friend@2x.png"));
    writeMessageButton_->setBackgroundImage(
        screen_images::image("The recommendation of friends_btn_add friend_Press@2x.png"),
        ui::kStateHighlighted);
  }
}

double ZATeamDetailViewController::offsetY() {
  return ZAUtils_Platform::sharedInstance().screenType() == 0 ? -20 : 0;
}

void ZATeamDetailViewController::slideWriteBar(bool out) {
  gfx::Rect bounds = view()->bounds();
  double h = writeMessageView_->frame().height();
  double y = out ? bounds.height() + h + offsetY() : bounds.height() - h + offsetY();
  if (writeMessageView_->frame().y() == y) return;
  auto bar = writeMessageView_;
  ui::Animation::animate(out ? 0.5 : 0.3, [bar, y, w = bounds.width(), h] { bar->setFrame({0, y, w, h}); });
}

void ZATeamDetailViewController::writeMessage(ui::Button* sender) {
  audio_ = sender && sender == voiceButton_.get();
  if (groupDetail_.getIntForKey("join") != 0) {
    ZALogService::sharedInstance().addLog(kGroupLog, std::string("ugc"));
    openComposer();
    return;
  }
  addTeamLabel_->setText(
      "加入" + navigationItem()->title() +
      "小组后你可以：\t\t\t\t\t\t\t\t  \r\n• 在小组中发言，包括文字、图片等 \t\t\t\t\t\t\t\t  \r\n• "
      "可以收到小组的公告通知 \t\t\t\t\t\t\t\t  \r\n• 在首页直接看到小组的精彩发言");
  auto* window = ui::Application::shared().keyWindow();
  if (!window) return;
  addTeamBackground_->setAlpha(0);
  window->addSubview(addTeamBackground_);
  auto background = addTeamBackground_;
  ui::Animation::animate(0.3, [background] { background->setAlpha(1); });
}

bool ZATeamDetailViewController::joinPromptShown() const {
  return addTeamBackground_ && addTeamBackground_->superview();
}

bool ZATeamDetailViewController::backOrCancel() {
  if (ZEBaseViewController::backOrCancel()) return true;
  if (!joinPromptShown()) return false;
  closeClicked();
  return true;
}

void ZATeamDetailViewController::closeClicked() {
  auto background = addTeamBackground_;
  if (!background) return;
  ui::Animation::animate(
      0.3, [background] { background->setAlpha(0); },
      [background](bool) { background->removeFromSuperview(); });
}

void ZATeamDetailViewController::openComposer() {
  ZAComposerLaunching::launch("ZATeamWriteMessageViewController", ZEFrameShell::shared().containerControllr(),
                              base::Value(base::Dictionary::make(
                                  {{"gid", gidArgument()},
                                   {"defaultString", "在\"" + navigationItem()->title() + "\"小组里发言"},
                                   {"audio", audio_}})));
}

void ZATeamDetailViewController::addTeamClicked() {
  ZALogService::sharedInstance().addLog(kGroupLog, std::string("join"));
  button_->setEnabled(false);
  loading_.begin("正在加入");
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, gidArgument());
  ZEEngine::sharedInstance().addTask(task);
}

void ZATeamDetailViewController::onJoined(const std::shared_ptr<ZETask>& task) {
  std::vector<std::int64_t> ids = ZATeamJoinGroup::groupIds(*task);
  if (std::find(ids.begin(), ids.end(), groupId()) == ids.end()) return;
  bool mine = task->senders()->contains(this);
  if (mine) loading_.succeeded("加入成功", 2.0);
  std::int64_t g = groupId();
  ZATeamGetMyJoinGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetHistoryGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetCategoryGroup::onJoinGroup(task, g, task->dataID());
  ZATeamGetGroupDetail::onJoinGroup(task, g);
  if (!button_) return;
  button_->setHidden(true);
  inviteButton_->setHidden(true);
  if (mine && joinPromptShown()) {
    closeClicked();
    ZALogService::sharedInstance().addLog(kGroupLog, std::string("ugc"));
    openComposer();
  }
}

void ZATeamDetailViewController::inviteButtonPressed() {
  ZALogService::sharedInstance().recordNewFunc(std::string("invite"));
  auto picker =
      ZAFriendSelectViewController::presentFromController(ZEFrameShell::shared().containerControllr());
  if (!picker) return;
  picker->setTag(kInvitePicker);
  picker->setDelegate(base::sharedFrom<ZAFriendSelectDelegate>(this));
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
  context()->pushWidget(this, "ZATeamDetailInfoViewController",
                        base::Value(base::Dictionary::make(
                            {{"gid", gidArgument()}, {"notice", hasNotice() ? notice_->text() : ""}})),
                        true);
}

// ---- Answers ----

void ZATeamDetailViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !tableView_) return;
  const std::string& category = task->dataCategory().text();
  if (topicActionAnswered(task)) return;
  if (category == "ZATeamPostTopic") {
    // The group the topic went to, whichever page hears of it first.
    std::int64_t gid = base::Id::of(task->argDict()->get("gid")).value();
    ZATeamGetTopicListNew::onPostTopic(task);
    ZATeamGetGroupDetail::onPostTopic(task, gid);
  } else if (category == ZATeamJoinGroup::kCategory) {
    onJoined(task);
  } else if (category == ZATeamGetGroupDetail::kCategory) {
    if (task->dataID() != groupId()) return;
    auto store = ZEDataManager::sharedInstance().getZEDataForCategory(ZATeamGetGroupDetail::kCategory);
    groupDetail_ = store->getZEJsonObjectForID(groupId()).getJsonForKey("data").getJsonForKey("ginfo");
    showGroupDetail();
  } else if (category == ZATeamInviteData::kCategory) {
    if (!task->senders()->contains(this)) return;
    if (auto hud = ZALumapaneHelper::buildSuccessHUB("邀请成功")) hud->flashInKeyWindow(1.0);
  } else if (category == dataCategory_) {
    if (task->dataID() != groupId()) return;
    if (getMoreCell_) getMoreCell_->startLoading(false);
    ZATeamJoinFeedback::closeRefresh(*tableView_);
    tableView_->reloadData();
    if (pictureLoader_) pictureLoader_->loadVisibleRows();
    armTick();
  }
}

void ZATeamDetailViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                      const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !tableView_) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamJoinGroup::kCategory) {
    if (!task->senders()->contains(this)) return;
    button_->setEnabled(true);
    button_->setHidden(false);
    inviteButton_->setEnabled(false);
    inviteButton_->setHidden(true);
    loading_.joinFailed(error, true);
  } else if (category == ZATeamInviteData::kCategory) {
    if (!task->senders()->contains(this)) return;
    if (auto hud = ZALumapaneHelper::buildFailedHUB("邀请失败")) hud->flashInKeyWindow(1.0);
  } else {
    if (getMoreCell_) getMoreCell_->startLoading(false);
    ZATeamJoinFeedback::closeRefresh(*tableView_);
  }
}

// ---- Table ----

void ZATeamDetailViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  table.startRefresh(true);
  refreshTopicList();
}

int ZATeamDetailViewController::numberOfRows(ui::TableView&, int) {
  auto list = topics();
  if (!list) return 0;
  int notice = hasNotice() ? 1 : 0;
  if (list->empty()) return notice + 1;
  return notice + static_cast<int>(list->count()) + 1;
}

double ZATeamDetailViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  if (hasNotice() && path.row == 0) return notice_->frame().height() + 14;
  ZEJson topic = topicAt(topicIndexOfRow(path.row));
  // The empty row and the load-more row are as high as a topic with nothing in it.
  if (!topic.json().isDictionary()) topic = ZEJson::jsonWithObject(base::Value(base::Dictionary::make()));
  return ZATeamDetailTableViewCell::height(topic);
}

ui::TableViewCellRef ZATeamDetailViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  if (hasNotice() && path.row == 0) return noticeCell_;
  auto list = topics();
  int index = topicIndexOfRow(path.row);
  if (!list || list->empty()) return emptyCell_;
  if (index >= static_cast<int>(list->count())) {
    getMoreCell_->startLoading(false);
    return getMoreCell_;
  }
  auto cell = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
      table.dequeueReusableCell(ZATeamDetailTableViewCell::kReuseIdentifier));
  bool fresh = !cell;
  if (fresh) {
    cell = std::make_shared<ZATeamDetailTableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  cell->setInfo(topicAt(index));
  cell->likeButton().setTag(index);
  cell->commentButton().setTag(index);
  cell->flogoView().setTag(index);
  if (fresh) wireTopicCell(*cell);
  if (pictureLoader_) pictureLoader_->rowMade();
  return cell;
}

void ZATeamDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson topic = topicAt(topicIndexOfRow(path.row));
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

ui::ViewRef ZATeamDetailViewController::viewForHeader(ui::TableView&, int) { return sectionHeaderView_; }

double ZATeamDetailViewController::heightForHeader(ui::TableView&, int) {
  return sectionHeaderView_ ? sectionHeaderView_->frame().height() : 0;
}

void ZATeamDetailViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  lastIndexPath_ = static_cast<int>(scrollView.contentOffset().y);
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDragging();
}

void ZATeamDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  double y = scrollView.contentOffset().y;
  slideWriteBar(y > 0 && lastIndexPath_ <= y);
}

void ZATeamDetailViewController::scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDragging(decelerate);
}

void ZATeamDetailViewController::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  if (pictureLoader_) pictureLoader_->scrollViewWillBeginDecelerating();
}

void ZATeamDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (pictureLoader_) pictureLoader_->scrollViewDidEndDecelerating();
  auto list = topics();
  if (!list || list->empty() || !getMoreCell_ || !getMoreCell_->superview()) return;
  double top = getMoreCell_->frame().y();
  if (scrollView.contentOffset().y + scrollView.bounds().height() - top >
      0.8 * getMoreCell_->frame().height())
    getMore();
}

// ---- Comment ticker ----

void ZATeamDetailViewController::armTick() {
  base::RunLoop::main().cancelCalls(this, "tick");
  base::RunLoop::main().callLater(
      this, kTickSeconds,
      base::weakly(this, [](ZATeamDetailViewController& me) { me._updateCellCommentAnimation(); }), "tick");
}

void ZATeamDetailViewController::_updateCellCommentAnimation() {
  if (tableView_ && !tableView_->isDragging() && !tableView_->isDecelerating())
    for (const auto& cell : tableView_->visibleCells())
      if (auto topic = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(cell))
        topic->nextCommentWithAnimation();
  armTick();
}
