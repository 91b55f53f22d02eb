/*
 * Draws the group home screen and the welcome grid that can take its place, along with the two
 * views they use: a grid button with a selection mark and a category row. On loading, the screen
 * chooses between the two modes from answers already held, then sends the request that mode needs.
 * What it draws is read from the signed-in user's held answers at drawing time, so the engine
 * callbacks mainly tell it when to read again. In the welcome, random groups fill the grid, the
 * picked ids leave as one join task, and its success ends the welcome and loads the normal list.
 * Categories are observed before their tasks are queued.
 */
#include "groups/ZATeamHomePageViewController.h"

#include <cstdlib>
#include <set>

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZAMsgTabNewTagView.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEDashboardViewController.h"
#include "frame/ZENavigationController.h"
#include "groups/GroupViews.h"
#include "groups/ZATeamGroupData.h"
#include "groups/ZATeamJoinFeedback.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Id.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZATeamHomePageViewController);

namespace {

// The dashboard row whose notice viewDidLoad clears and _updateUI sets again when there is unread
// group news.
constexpr int kMenuRow = 3;

// Reads the signed-in user's held answer and sends no request. A category without a data object
// gives an empty ZEJson, so callers can chain key lookups and simply find nothing.
ZEJson held(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()) : ZEJson();
}

// Alpha drops to 0 outside the animation so that the half second runs from invisible to opaque.
// The block holds only a reference, so the view must still exist when it runs.
void fadeIn(ui::View& view) {
  view.setAlpha(0);
  ui::Animation::animate(0.5, [&view] { view.setAlpha(1); });
}

}  // namespace

// ---- The welcome grid's button ----

ZATeamWelcomeTypeButton::ZATeamWelcomeTypeButton(const gfx::Rect& frame) : ui::View(frame) {
  gfx::Rect b = bounds();
  typeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, b);
  addSubview(typeButton_);
  auto shadow = group_views::picture(*this, {0, b.height() - 25, b.width(), 25},
                                     screen_images::stretchable("class_guide_bg_bottom@2x.png", 12, 0));
  // The shadow, the title, the selection mark and the frame all lie over typeButton_. Each has
  // interaction turned off, otherwise it could take the taps meant for the button.
  shadow->setUserInteractionEnabled(false);
  title_ = std::make_shared<ui::Label>(gfx::Rect(0, b.height() - 24, b.width(), 24));
  title_->setFont(gfx::Font::systemFont(15));
  title_->setMinimumFontSize(12);
  title_->setAdjustsFontSizeToFitWidth(true);
  title_->setTextColor(gfx::Color::white());
  title_->setTextAlignment(ui::TextAlignment::Center);
  title_->setBackgroundColor(gfx::Color::clear());
  title_->setUserInteractionEnabled(false);
  addSubview(title_);
  selected_ = group_views::picture(*this, b, screen_images::image("team_welcome_selected@2x.png"));
  // A new button starts unmarked; setIsSelected shows the mark when _buildTypeButtons picks it or
  // the user taps it.
  selected_->setHidden(true);
  selected_->setUserInteractionEnabled(false);
  auto cover = group_views::picture(*this, b, screen_images::stretchable("avatar_frame@2x.png", 10, 10));
  cover->setUserInteractionEnabled(false);
}

ZATeamWelcomeTypeButton::~ZATeamWelcomeTypeButton() { ui::ImageDownloader::shared().cancelForDelegate(this); }

void ZATeamWelcomeTypeButton::setBtnImageUrl(const std::string& url, const std::string& title) {
  title_->setText(title);
  // Cancelling comes before the new request so that a late picture of the previous group cannot
  // land on this one. The background is cleared too, so an empty url leaves the button blank
  // instead of showing the old picture.
  ui::ImageDownloader::shared().cancelForDelegate(this);
  typeButton_->setBackgroundImage(gfx::Image());
  if (url.empty()) return;
  ui::ImageDownloader::shared().download(url, base::sharedFrom<ui::ImageDownloaderDelegate>(this));
}

void ZATeamWelcomeTypeButton::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                       const ui::ImageDownloadResult& result) {
  // A download without an image leaves the button blank and skips the fade.
  if (result.image.isNull()) return;
  typeButton_->setBackgroundImage(result.image);
  fadeIn(*typeButton_);
}

// The flag and the visible mark change together here; selectedGroupIds goes by the flag, so
// changing the mark alone would join groups the user does not see as picked.
void ZATeamWelcomeTypeButton::setIsSelected(bool selected) {
  isSelected_ = selected;
  selected_->setHidden(!selected);
}

// ---- The category row ----

ZATeamHomeTableViewCell::ZATeamHomeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setBackgroundColor(gfx::Color::clear());
  // The table's own selection look is off because setHighlighted shows pressed_ instead. That
  // picture is added first, so it lies beneath the lines, icon and labels.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = contentView();
  content.setBackgroundColor(gfx::Color::clear());
  pressed_ = group_views::picture(content, {0, 0, 320, 55},
                                  screen_images::image("global_list_grain_bg_pressed@2x.png"));
  pressed_->setAutoresizingMask(ui::kFlexibleHeight);
  pressed_->setHidden(true);
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  content.addSubview(top);
  // The row is 55 high: a translucent white line at y 0 and a darker one at y 54 make a groove
  // where two rows meet.
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, 54, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  content.addSubview(bottom);
  icon_ = group_views::picture(content, {10, 12, 30, 30}, gfx::Image());
  title_ = std::make_shared<ui::Label>(gfx::Rect(50, 10, 250, 15));
  title_->setFont(gfx::Font::systemFont(15));
  title_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(title_);
  info_ = std::make_shared<ui::Label>(gfx::Rect(50, 32, 250, 13));
  info_->setFont(gfx::Font::systemFont(12));
  info_->setTextColor(gfx::Color::hex(0x999999));
  info_->setBackgroundColor(gfx::Color::clear());
  content.addSubview(info_);
}

ZATeamHomeTableViewCell::~ZATeamHomeTableViewCell() { ui::ImageDownloader::shared().cancelForDelegate(this); }

void ZATeamHomeTableViewCell::setInfo(const ZEJson& item) {
  title_->setText(std::string(item.getStringForKey("name")));
  info_->setText(std::string(item.getStringForKey("detail")));
  // Cells are reused, so the icon still shows the previous row's picture. It is emptied and that
  // row's download cancelled before anything else, which also covers an item without a "pic".
  icon_->setImage(gfx::Image());
  ui::ImageDownloader::shared().cancelForDelegate(this);
  std::string pic = item.getStringForKey("pic");
  if (pic.empty()) return;
  // A picture already in memory is set at once, so a row scrolled back into view does not stay
  // blank while waiting for the downloader's callback.
  if (auto cached = ui::ImageDownloader::shared().cache().imageFromMemory(pic)) {
    icon_->setImage(*cached);
    return;
  }
  ui::ImageDownloader::shared().download(pic, base::sharedFrom<ui::ImageDownloaderDelegate>(this));
}

void ZATeamHomeTableViewCell::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                       const ui::ImageDownloadResult& result) {
  // A failed download keeps the blank icon that setInfo left.
  if (!result.image.isNull()) icon_->setImage(result.image);
}

void ZATeamHomeTableViewCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  pressed_->setHidden(!highlighted);
}

// ---- The screen ----

ZATeamHomePageViewController::ZATeamHomePageViewController() : ZEListScreen({.withdrawOnPop = true}) {}

// The loading view is shown in the key window, not in this screen's view, so it does not vanish
// with the screen. widgetDidPop hides it too; doing it here covers a screen destroyed without
// being popped.
ZATeamHomePageViewController::~ZATeamHomePageViewController() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (loadingView_) loadingView_->hide(false);
}

// Only the category list feeds the table. The random groups, unread counts and joins are observed
// one by one through observe() and handled in requestSuccessForTask.
std::vector<std::string> ZATeamHomePageViewController::listCategories() const {
  return {ZATeamCategoryListData::kCategory};
}

// Must run before the task is queued, as its callers do, so that this screen is already registered
// when the answer comes.
void ZATeamHomePageViewController::observe(const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
}

// Builds the views of both modes but fills in no answers and sends nothing; viewDidLoad decides
// which mode is visible.
ui::ViewRef ZATeamHomePageViewController::loadView() {
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  // The welcome lies over the table: the table is not the root.
  auto table = std::make_shared<ZEPullRefreshTableView>(root->bounds());
  table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table->setBackgroundColor(gfx::Color::clear());
  root->addSubview(table);
  addList(table, listCategories());

  tableHeaderView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 205));
  // One large picture on the left and two small ones stacked on the right. The small ones span 10
  // to 82 and 88 to 160, so their lower edge meets that of the large one, 10 + 150 = 160.
  const gfx::Rect pictures[3] = {{10, 10, 150, 150}, {165, 10, 145, 72}, {165, 88, 145, 72}};
  for (int i = 0; i < 3; ++i) {
    recommendBtn_[i] = std::make_shared<ui::Button>(ui::ButtonType::Custom, pictures[i]);
    recommendBtn_[i]->setBackgroundColor(gfx::Color::hex(0xE8E0D8));
    // The index is captured by value, so each button reports its own picture, 0 to 2, to
    // recommendButtonPressed.
    recommendBtn_[i]->addTarget(
        this, base::weakly(this, [i](ZATeamHomePageViewController& me) { me.recommendButtonPressed(i); }),
        ui::kTouchUpInside);
    tableHeaderView_->addSubview(recommendBtn_[i]);
    auto cover = group_views::picture(*tableHeaderView_, pictures[i],
                                      screen_images::stretchable("avatar_frame@2x.png", 10, 10));
    cover->setUserInteractionEnabled(false);
    // Only the vertical places are final here. For the large picture y is 160 - 22 = 138, and the
    // 18 high plate ends at 156, 4 above the picture's edge. The x places and widths are
    // provisional until _setReommendNum knows the counts.
    double y = pictures[i].maxY() - 22;
    recommendPlate_[i] = group_views::picture(*tableHeaderView_, {0, y, 40, 18},
                                              screen_images::stretchable("class_bg@2x.png", 7, 7));
    recommendIconView_[i] = group_views::picture(*tableHeaderView_, {0, y + 2, 14, 14},
                                                 screen_images::image("class_list_icon_people@2x.png"));
    recommendNumLabel_[i] = std::make_shared<ui::Label>(gfx::Rect(0, y, 30, 18));
    recommendNumLabel_[i]->setFont(gfx::Font::systemFont(12));
    recommendNumLabel_[i]->setTextColor(gfx::Color::white());
    recommendNumLabel_[i]->setBackgroundColor(gfx::Color::clear());
    tableHeaderView_->addSubview(recommendNumLabel_[i]);
  }
  auto band = std::make_shared<ui::View>(gfx::Rect(0, 165, 320, 40));
  screen_images::tileBackground(*band, "globle_search_bg@2x.png");
  tableHeaderView_->addSubview(band);
  const char* titles[4] = {"我的小组", "我的收藏", "常去小组", "摇一摇"};
  for (int i = 0; i < 4; ++i) {
    // Four buttons of 80 fill the 320 wide band exactly, and their index order must match both the
    // titles above and the targets set below.
    entryBtn_[i] = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(i * 80, 165, 80, 40));
    entryBtn_[i]->setTitle(titles[i]);
    entryBtn_[i]->setTitleColor(gfx::Color::hex(0x666666));
    entryBtn_[i]->titleLabel().setFont(gfx::Font::systemFont(13));
    entryBtn_[i]->setTitleEdgeInsets({8, 0, 0, 0});
    tableHeaderView_->addSubview(entryBtn_[i]);
  }
  entryBtn_[0]->addTarget(this, base::weakly(this, &ZATeamHomePageViewController::myJoinTeamButtonPressed),
                          ui::kTouchUpInside);
  entryBtn_[1]->addTarget(this, base::weakly(this, &ZATeamHomePageViewController::myFavButtonPressed),
                          ui::kTouchUpInside);
  entryBtn_[2]->addTarget(this, base::weakly(this, &ZATeamHomePageViewController::myLikeButtonPressed),
                          ui::kTouchUpInside);
  entryBtn_[3]->addTarget(this, base::weakly(this, &ZATeamHomePageViewController::shakeButtonPressed),
                          ui::kTouchUpInside);
  // The badges sit at the upper right of their buttons' titles.
  myJoinAlertNum_ = std::make_shared<ZAMsgTabNewTagView>(gfx::Rect(0 * 80 + 62, 166, 40, 19));
  myFavAlertNum_ = std::make_shared<ZAMsgTabNewTagView>(gfx::Rect(1 * 80 + 62, 166, 40, 19));
  for (const auto& badge : {myJoinAlertNum_, myFavAlertNum_}) {
    badge->setAlignType(0);
    badge->setStype(1);
    // A badge starts 62 into its button and is 40 wide, so it reaches 22 points into the next
    // button. With interaction on it could take taps meant for either.
    badge->setUserInteractionEnabled(false);
    tableHeaderView_->addSubview(badge);
  }

  welcomView_ = std::make_shared<ui::View>(root->bounds());
  // Hidden until viewDidLoad has chosen the mode.
  welcomView_->setHidden(true);
  screen_images::tileBackground(*welcomView_, "bg@2x.png");
  auto hint = std::make_shared<ui::Label>(gfx::Rect(10, 12, 300, 24));
  hint->setText("选几个感兴趣的小组吧");
  hint->setFont(gfx::Font::systemFont(15));
  hint->setTextColor(gfx::Color::hex(0x666666));
  hint->setBackgroundColor(gfx::Color::clear());
  welcomView_->addSubview(hint);
  auto another = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(250, 8, 60, 32));
  another->setTitle("换一批");
  another->setTitleColor(gfx::Color::hex(0xC0392B));
  another->titleLabel().setFont(gfx::Font::systemFont(14));
  another->addTarget(this, base::weakly(this, &ZATeamHomePageViewController::refreshButtonPressed),
                     ui::kTouchUpInside);
  welcomView_->addSubview(another);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, height - 49, 320, 49));
  screen_images::tileBackground(*bottom, "global_bottom_bg@2x.png");
  welcomButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(20, 7, 280, 35));
  welcomButton_->setTitle("开始体验");
  welcomButton_->setTitleColor(gfx::Color::white());
  welcomButton_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top@2x.png", 24, 0));
  welcomButton_->setBackgroundImage(screen_images::stretchable("select_friend_btn_top_pressed@2x.png", 24, 0),
                                    ui::kStateHighlighted);
  welcomButton_->addTarget(this,
                           base::weakly(this, &ZATeamHomePageViewController::startExperienceButtonPressed),
                           ui::kTouchUpInside);
  bottom->addSubview(welcomButton_);
  welcomView_->addSubview(bottom);
  root->addSubview(welcomView_);
  return root;
}

void ZATeamHomePageViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  // Opening the screen counts as seeing the news, so the dashboard row is cleared first; _updateUI
  // can set it again from the category answer.
  ZEDashboardViewController::clearNotice(kMenuRow);
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle("桔瓦小组");
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      screen_images::image("global_btn_fangdajing@2x.png"), {0, 2, 0, -2}, 0, this,
      base::weakly(this, [](ZATeamHomePageViewController& me) { me.searchButtonPressed(); })));
  homeTableView().setTableHeaderView(tableHeaderView_);
  // The mode is decided from held answers alone, without waiting for a request. Either the
  // category answer says "first" is "1", or the joined groups were loaded and there are none.
  bool welcome = std::string(_getCategoryListData().getStringForKey("first")) == "1";
  const ZEJson& joined = held(ZATeamGetMyJoinGroup::kCategory).getJsonForKey("data");
  // The array test separates "loaded and empty" from "never loaded". Without it, a user whose
  // joined groups have not been asked for yet would count as having none and be sent to the
  // welcome.
  if (joined.getObjectForKey("group_list").isArray() && joined.getJsonForKey("group_list").count() == 0)
    welcome = true;
  // Set before any request goes out, because listAnswered checks the mode to decide whether to
  // draw.
  setWelcomeMode(welcome);
  if (!welcome) {
    // The request goes out first, then _updateUI draws whatever is already held, so the screen
    // shows earlier content while the new answer is on its way.
    refreshList();
    _updateUI();
    return;
  }
  // The loading view stays up until the random groups are answered or fail, or the screen goes
  // away. The helper's result is checked for null here and wherever it is hidden.
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  if (loadingView_) loadingView_->showInKeyWindow();
  refreshWelcomeList();
}

void ZATeamHomePageViewController::viewDidUnload() {
  // The grid buttons belong to the view being unloaded. The next random-group answer builds new
  // ones.
  typeButtonArray_.clear();
  ZEListScreen::viewDidUnload();
}

void ZATeamHomePageViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Asked on each appearance, not just on loading, so the badges are renewed when the user comes
  // back from a screen pushed on top.
  sendCheckUnreadRequest();
}

// Takes down what could outlive the popped screen: its picture downloads, the loading view in the
// key window and the join feedback.
void ZATeamHomePageViewController::widgetDidPop() {
  ZEListScreen::widgetDidPop();
  ui::ImageDownloader::shared().cancelForDelegate(this);
  if (loadingView_) loadingView_->hide(false);
  loadingView_.reset();
  feedback_.hide(false);
}

// Exactly one of the welcome and the table is visible. This changes visibility only, so code that
// leaves the welcome must also call refreshList and _updateUI to fill the table.
void ZATeamHomePageViewController::setWelcomeMode(bool on) {
  welcomView_->setHidden(!on);
  homeTableView().setHidden(on);
}

void ZATeamHomePageViewController::refreshList() {
  // The table shows its refreshing state from here until listAnswered calls endLoading.
  if (listTable()) listTable()->startRefresh(true);
  observeLists();
  ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamCategoryListData::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
}

// Serves both the first load of the welcome and the button for another batch. The answer rebuilds
// the whole grid, so the user's earlier picks are replaced by three new random ones.
void ZATeamHomePageViewController::refreshWelcomeList() {
  ZALogService::sharedInstance().recordGroupIn(std::string("change"));
  observe(ZATeamGetRandomGroup::kCategory);
  ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetRandomGroup::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
}

// The answer updates the two badges in requestSuccessForTask. requestFailedForTask has no branch
// for this category, so after a failure they keep their last numbers.
void ZATeamHomePageViewController::sendCheckUnreadRequest() {
  observe(ZATeamGetNewMsgNumData::kCategory);
  ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamGetNewMsgNumData::kCategory), 0,
                           ZEBaseData::signedInUid())
      ->addToEngine();
}

// Takes group ids as one comma-separated text, the form selectedGroupIds builds, and sends them in
// a single task.
void ZATeamHomePageViewController::_joinGroup(const std::string& gids) {
  if (gids.empty()) return;
  observe(ZATeamJoinGroup::kCategory);
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(ZATeamJoinGroup::kCategory), 0,
                                       ZEBaseData::signedInUid());
  task->argDict()->set(ZATeamJoinGroup::kGroupIds, gids);
  // The ids are read back from the task the way the success branch will read them. If each slot is
  // empty or malformed, nothing is queued.
  if (ZATeamJoinGroup::groupIds(*task).empty()) return;
  ZEEngine::sharedInstance().addTask(task);
}

// Read anew on each call and not stored in a field, so changes made to the held answer, such as by
// setWelcomeFlag, show up at the next read. With nothing held it is empty and the table has no
// rows.
ZEJson ZATeamHomePageViewController::_getCategoryListData() const {
  return held(ZATeamCategoryListData::kCategory).getJsonForKey("data");
}

// The position in this list is the grid slot: slot 4 shows and joins the group at index 4.
ZEJson ZATeamHomePageViewController::_getRandomListData() const {
  return held(ZATeamGetRandomGroup::kCategory).getJsonForKey("data").getJsonForKey("rgroup");
}

// Redraws the normal mode from the held category answer without sending a list request: the
// recommended pictures and counts, the table, the badges and the dashboard notice.
void ZATeamHomePageViewController::_updateUI() {
  ZEJson data = _getCategoryListData();
  const ZEJson& recommended = data.getJsonForKey("recommand_group");
  std::vector<std::string> counts;
  auto me = base::sharedFrom<ui::ImageDownloaderDelegate>(this);
  for (int i = 0; i < 3; ++i) {
    const ZEJson& group = recommended.getJsonForIndex(i);
    std::string pic = group.getStringForKey("pic");
    // The index travels with the download as text, so that imageDownloaderDidFinish knows which of
    // the three buttons the picture is for. A missing group has an empty "pic", asks for nothing
    // and leaves its button as it was.
    if (!pic.empty())
      ui::ImageDownloader::shared().download(pic, me, ui::kImageDownloadRetryFailed,
                                             ui::ImageDownloadKind::Image,
                                             base::Dictionary::make({{"index", std::to_string(i)}}));
    // Pushed for missing groups too, since _setReommendNum ignores a list shorter than three.
    counts.push_back(group.getStringForKey("pnum"));  // empty for a missing group
  }
  _setReommendNum(counts);
  homeTableView().reloadData();
  const ZEJson& unread = data.getJsonForKey("unread_news");
  long long mygroup = unread.getCountForKey("mygroup"), mycollect = unread.getCountForKey("mycollect");
  // Clamped before the cast because a negative count would wrap: -1 as a 32-bit unsigned is
  // 4294967295. The unread answer writes the same two badges in requestSuccessForTask, so the
  // later answer wins.
  myJoinAlertNum_->setNum(static_cast<unsigned>(std::max(0LL, mygroup)));
  myFavAlertNum_->setNum(static_cast<unsigned>(std::max(0LL, mycollect)));
  // One unread item in either count is enough. A sum of zero does not take an earlier notice away;
  // that happens in viewDidLoad.
  if (mygroup + mycollect >= 1) ZEDashboardViewController::setNotice("新", kMenuRow, false);
}

// Lays out each count from right to left: the label's width fixes the icon, and the icon fixes the
// plate. For the large picture right is 160 - 6 = 154; a text 20 wide puts the label at 134, the
// icon at 134 - 3 - 14 = 117 and the plate at 114 with width 43, which leaves 3 points on each
// side.
void ZATeamHomePageViewController::_setReommendNum(const std::vector<std::string>& counts) {
  if (counts.size() < 3) return;
  for (int k = 0; k < 3; ++k) {
    auto& label = *recommendNumLabel_[k];
    label.setText(counts[k]);
    gfx::Size fit = label.sizeThatFits({200, label.frame().height()});
    // The count sits at the lower right of its picture.
    double right = recommendBtn_[k]->frame().maxX() - 6;
    label.setFrame({right - fit.width, label.frame().y(), fit.width, label.frame().height()});
    auto& icon = *recommendIconView_[k];
    icon.setFrame({label.frame().x() - 3 - icon.frame().width(), icon.frame().y(), icon.frame().width(),
                   icon.frame().height()});
    auto& plate = *recommendPlate_[k];
    double x = icon.frame().x() - 3;
    plate.setFrame({x, plate.frame().y(), label.frame().maxX() - x + 3, plate.frame().height()});
  }
}

void ZATeamHomePageViewController::_buildTypeButtons() {
  // Clearing the array alone would leave the old buttons on the welcome view, beneath the new
  // ones, so they are taken out of it first.
  for (const auto& button : typeButtonArray_) button->removeFromSuperview();
  typeButtonArray_.clear();
  bool tall = ZAUtils_Platform::sharedInstance().screenType() == 1;
  // Twelve buttons make four rows ending at y 47 + 309 + 94 = 450; nine make three rows ending at
  // 55 + 206 + 94 = 355. Slot 4 is column 1, row 1, so its x is 10 + 103 = 113.
  int count = tall ? 12 : 9;
  double top = tall ? 47 : 55;
  // A set ignores a repeated draw, so the loop runs until three different slots are picked. It
  // would never end if count were below 3.
  std::set<int> picked;
  while (static_cast<int>(picked.size()) < 3) picked.insert(std::rand() % count);
  ZEJson groups = _getRandomListData();
  for (int i = 0; i < count; ++i) {
    auto button =
        std::make_shared<ZATeamWelcomeTypeButton>(gfx::Rect(10 + 103 * (i % 3), top + 103 * (i / 3), 94, 94));
    // With fewer groups than slots, the remaining buttons get an empty picture and name. They can
    // still be picked, and selectedGroupIds skips them.
    const ZEJson& group = groups.getJsonForIndex(i);
    button->setBtnImageUrl(group.getStringForKey("pic"), group.getStringForKey("name"));
    // The tag is the slot number by which selectedGroupIds finds the group again in the held
    // random list.
    button->typeButton().setTag(i);
    button->typeButton().addTarget(this,
                                   base::weakly(this,
                                                [i](ZATeamHomePageViewController& me) {
                                                  // The button is looked up by index when tapped, so
                                                  // its own action holds no pointer to it. This relies
                                                  // on buttons being appended in slot order, one per
                                                  // turn of the loop.
                                                  auto& b = *me.typeButtonArray_[i];
                                                  b.setIsSelected(!b.isSelected());
                                                }),
                                   ui::kTouchUpInside);
    button->setIsSelected(picked.count(i) > 0);
    welcomView_->addSubview(button);
    typeButtonArray_.push_back(button);
  }
}

// Joins the ids of the marked slots in grid order. If slots 0, 4 and 5 are marked, with ids 12 and
// 7 and no group in slot 5, the result is "12,7". It is empty when nothing usable is marked.
std::string ZATeamHomePageViewController::selectedGroupIds() const {
  std::string ids;
  ZEJson groups = _getRandomListData();
  for (const auto& button : typeButtonArray_) {
    if (!button->isSelected()) continue;
    std::string gid =
        base::Id::textOf(groups.getJsonForIndex(button->typeButton().tag()).getObjectForKey("gid"));
    // A grid slot without a group has no id: it adds no empty field.
    if (gid.empty()) continue;
    ids += (ids.empty() ? "" : ",") + gid;
  }
  return ids;
}

void ZATeamHomePageViewController::push(const std::string& uuid, const base::Value& data) {
  // Without a context there is nothing to push onto, and the tap has no further effect.
  if (context()) context()->pushWidget(this, uuid, data, true);
}

void ZATeamHomePageViewController::searchButtonPressed() {
  ZALogService::sharedInstance().recordGroupMain(std::string("searchbtn"));
  push("ZATeamSearchViewController");
}

void ZATeamHomePageViewController::myJoinTeamButtonPressed() {
  // The three ways into ZATeamListViewController differ by "type": 0 for joined groups, 1 for
  // often visited ones and 2 for a category, which also needs its "cateid".
  ZALogService::sharedInstance().recordGroupMain(std::string("mygroup"));
  push(
      "ZATeamListViewController",
      base::Dictionary::make({{"title", "我加入的小组"}, {"uid", ZEBaseData::currentUserId()}, {"type", 0}}));
}

void ZATeamHomePageViewController::myFavButtonPressed() {
  ZALogService::sharedInstance().recordGroupMain(std::string("liked"));
  push("ZATeamMyFaveViewController");
}

void ZATeamHomePageViewController::myLikeButtonPressed() {
  // Despite the method's name, this opens the often visited groups; the favourites belong to
  // myFavButtonPressed.
  ZALogService::sharedInstance().recordGroupMain(std::string("nearly"));
  push(
      "ZATeamListViewController",
      base::Dictionary::make({{"title", "我常去的小组"}, {"uid", ZEBaseData::currentUserId()}, {"type", 1}}));
}

void ZATeamHomePageViewController::shakeButtonPressed() { push("ZATeamShakeViewController"); }

void ZATeamHomePageViewController::recommendButtonPressed(int index) {
  // The log counts from 1, so index 0 is recorded as "recommend1". The tap is recorded even if the
  // group turns out to be missing.
  ZALogService::sharedInstance().recordGroupMain("recommend" + std::to_string(index + 1));
  const ZEJson& group = _getCategoryListData().getJsonForKey("recommand_group").getJsonForIndex(index);
  std::string gid = group.getStringForKey("gid");
  // A picture without a group, for example before the first answer, opens nothing.
  if (gid.empty()) return;
  push("ZATeamDetailViewController", base::Dictionary::make({{"gid", gid}}));
}

void ZATeamHomePageViewController::refreshButtonPressed() {
  if (welcomeMode())
    refreshWelcomeList();
  else
    refreshList();
}

// With groups picked, the welcome stays up while the join runs, and requestSuccessForTask ends it.
// Without picks there is no answer to wait for, so the same closing steps run here.
void ZATeamHomePageViewController::startExperienceButtonPressed() {
  ZALogService::sharedInstance().recordGroupIn(std::string("start"));
  std::string ids = selectedGroupIds();
  if (ids.empty()) {
    // Nothing to join: the welcome ends at once.
    ZATeamCategoryListData::setWelcomeFlag("0");
    // The mode changes before the refresh, otherwise listAnswered would still see the welcome and
    // leave the table undrawn.
    setWelcomeMode(false);
    refreshList();
    _updateUI();
    return;
  }
  feedback_.begin("正在加入");
  _joinGroup(ids);
}

// The categories fill the table; in the welcome they wait, drawn when it ends.
void ZATeamHomePageViewController::listAnswered(std::size_t list, const std::shared_ptr<ZETask>&) {
  // Loading ends in both modes, so a table answered behind the welcome is not left in its
  // refreshing state.
  endLoading(list);
  if (!welcomeMode()) _updateUI();
}

void ZATeamHomePageViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The branches below touch views, so an answer that comes while there is no table is dropped.
  if (!listTable()) return;
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamCategoryListData::kCategory) {
    ZEListScreen::requestSuccessForTask(task);
  } else if (category == ZATeamGetRandomGroup::kCategory) {
    if (loadingView_) loadingView_->hide(true);
    // Reset after hiding, so that the answers to later batches find no loading view to hide again.
    loadingView_.reset();
    _buildTypeButtons();
  } else if (category == ZATeamGetNewMsgNumData::kCategory) {
    const ZEJson& counts =
        held(ZATeamGetNewMsgNumData::kCategory).getJsonForKey("data").getJsonForKey("msgnum");
    myJoinAlertNum_->setNum(static_cast<unsigned>(std::max(0, counts.getIntForKey("join"))));
    myFavAlertNum_->setNum(static_cast<unsigned>(counts.getCountForKey("collect")));
  } else if (category == ZATeamJoinGroup::kCategory && task->senders()->contains(this) && welcomeMode()) {
    // The welcome ends once the groups are joined, not before: a failed join keeps it.
    feedback_.succeeded("加入成功", 2.0);
    // One join can carry several ids, and each is added to the held joined groups. viewDidLoad
    // tests that list, so without this step the next opening could still find it empty and show
    // the welcome again.
    for (std::int64_t gid : ZATeamJoinGroup::groupIds(*task))
      ZATeamGetMyJoinGroup::onJoinGroup(task, gid, ZEBaseData::signedInUid());
    setWelcomeMode(false);
    refreshList();
    _updateUI();
  }
}

// A refused join tells the server's reason, which only the error carries.
void ZATeamHomePageViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                        const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  const std::string& category = task->dataCategory().text();
  if (category == ZATeamCategoryListData::kCategory) {
    ZEListScreen::requestFailedForTask(task, error);
  } else if (category == ZATeamGetRandomGroup::kCategory) {
    // The loading view must go on failure as well. The grid keeps what it had, and the button for
    // another batch can ask again.
    if (loadingView_) loadingView_->hide(true);
    loadingView_.reset();
    if (auto hud = ZALumapaneHelper::buildFailedHUB("你似乎没有联网，请联网后再使用。"))
      hud->flashInKeyWindow(2.0);
  } else if (category == ZATeamJoinGroup::kCategory && task->senders()->contains(this)) {
    // Only the screen that sent the join reports its failure. The mode and the marked buttons stay
    // untouched, so the user can try again with the same picks.
    feedback_.joinFailed(error, true);
  }
}

void ZATeamHomePageViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                            const ui::ImageDownloadResult& result) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!result.userInfo || result.image.isNull()) return;
  std::string index = ZEJson::jsonWithObject(base::Value(result.userInfo)).getStringForKey("index");
  // Accepts exactly one character from '0' to '2' before it is used as an array index: an empty
  // text or "12" fails on length, "3" on range.
  if (index.size() != 1 || index[0] < '0' || index[0] > '2') return;
  auto& button = *recommendBtn_[index[0] - '0'];
  button.setBackgroundImage(result.image);
  fadeIn(button);
}

// The row count and the cells both read the held list, so a change to that list must be followed
// by reloadData, as in _updateUI, to keep rows and items in step.
int ZATeamHomePageViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(_getCategoryListData().getJsonForKey("category_list").count());
}

ui::TableViewCellRef ZATeamHomePageViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = reusableCell<ZATeamHomeTableViewCell>(table, ZATeamHomeTableViewCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZATeamHomeTableViewCell>();
  cell->setInfo(_getCategoryListData().getJsonForKey("category_list").getJsonForIndex(path.row));
  return cell;
}

void ZATeamHomePageViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson item = _getCategoryListData().getJsonForKey("category_list").getJsonForIndex(path.row);
  // The item is read again at the tap; if the held list has no entry for the row, nothing opens.
  if (!item.json()) return;
  // The "favorite" row is not a real category: it opens ZATeamFindViewController without
  // arguments. Other rows open the group list with their name as title and their "cateid".
  if (std::string(item.getStringForKey("type")) == "favorite") {
    ZALogService::sharedInstance().recordOtherGroup(std::string("maybelike"));
    push("ZATeamFindViewController");
    return;
  }
  push("ZATeamListViewController", base::Dictionary::make({{"title", item.getObjectForKey("name")},
                                                           {"uid", ZEBaseData::currentUserId()},
                                                           {"cateid", item.getObjectForKey("cateid")},
                                                           {"type", 2}}));
}
