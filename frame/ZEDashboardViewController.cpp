/*
 * Builds the left menu, fills it from the user record and a bundled property list, and turns taps
 * into screen changes. viewDidLoad creates the views once; later refreshes set the name, resize
 * its label, lay out the header and observe the current record again. Badge changes take a detour:
 * stored data or a query is turned into a static setNotice, clearNotice or setBirthNotice call,
 * which dispatches an event that the instance applies to the row view. The current entry is held
 * in currentSelectIndexpath_, and the visible marks are derived from it.
 */
#include "frame/ZEDashboardViewController.h"

#include <algorithm>
#include <cfloat>
#include <initializer_list>

#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "core/ZEStringExtend.h"
#include "frame/ZADashboardViewCell.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEAvatarView.h"
#include "frame/ZEFrameShell.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

namespace {

// One identifier serves all rows, so a dequeued cell may have shown a different row before;
// cellForRow therefore sets the row-dependent state again each time.
constexpr const char* kCellIdentifier = "dashboardTableViewCellIdentifier";
constexpr gfx::Color kMenuBackground = gfx::Color::hex(0x2B2B2B);
constexpr gfx::Color kStatusText = gfx::Color::hex(0xB4B4B4);
constexpr double kHeaderHeight = 72;  // 480-point screens; the 568-point layout below
constexpr double kFooterHeight = 44;
// The create menu's quill rests in the bottom-left corner, over the open menu too
// (66 points wide): the footer's buttons start to its right.
constexpr double kFooterLeft = 80;

// Row 0 passes "showGuide" YES the first time it is chosen in the process.
bool gFeedChosen = false;

// The function starts out empty, meaning that no query is installed, so the caller tests it before
// calling it.
std::function<bool()>& newFeedQuery() {
  static base::Singleton<std::function<bool()>> query;
  return *query;
}

struct Row {
  const char* uuid;
};
// The position is the row number, and didSelectRow's cases rely on the same order: row 4, for
// example, logs "destiny" and opens ZEFortuneController. Reordering the entries means reordering
// those cases and the row numbers used for badges.
constexpr Row kRows[ZEDashboardViewController::kRowCount] = {
    {"DynamicViewController"},        {"ZAReadRepasteViewController"}, {"ZAGiftViewController"},
    {"ZATeamHomePageViewController"}, {"ZEFortuneController"},         {"ZAMessageCenterViewController"},
    {"ZAFriendListViewController"},   {"ZAAppListViewController"},
};

// An absent field becomes an empty string, which the callers treat as nothing to show or load.
std::string text(const MyUserInfo::Text& t) { return t.value_or(""); }

// The record can be null and can be replaced by another object, so callers fetch it anew and test
// it instead of keeping the pointer.
std::shared_ptr<MyUserInfo> record() { return ZAConfigs::sharedInstance().myUserInfo(); }

std::shared_ptr<ui::Button> textButton(const std::string& title, const gfx::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(kStatusText);
  button->setFont(gfx::Font::systemFont(14));
  return button;
}

// The stored answer of a category for the signed-in user, or an empty object.
ZEJson storedForMe(const char* category) {
  // A uid of 0 counts as nobody signed in. That case and a category without data both give the
  // same empty object, so callers need no separate error path.
  const std::int64_t uid = ZEBaseData::signedInUid();
  if (!uid) return ZEJson();
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return ZEJson();
  return data->getZEJsonObjectForID(uid);
}

}  // namespace

// ---- Class operations ----

void ZEDashboardViewController::setNotice(const std::string& notice, int cellType, bool labelOrRedBglabel) {
  // Static, so a caller needs no pointer to the menu. The "hidden" flag tells onSetNotice whether
  // to set or to clear, because both operations share one event.
  ZAUtils_EventBus::dispatchEvent(
      kEventSetNotice, base::Value(base::Dictionary::make({{"notice", notice},
                                                           {"cellType", cellType},
                                                           {"labelOrRedBglabel", labelOrRedBglabel},
                                                           {"hidden", false}})));
}

// onSetNotice looks at "hidden" first, so the empty notice and the false label flag sent here are
// not read.
void ZEDashboardViewController::clearNotice(int cellType) {
  ZAUtils_EventBus::dispatchEvent(
      kEventSetNotice,
      base::Value(base::Dictionary::make(
          {{"notice", ""}, {"cellType", cellType}, {"labelOrRedBglabel", false}, {"hidden", true}})));
}

// A null list is sent as an empty Value, so the event has the same keys either way.
void ZEDashboardViewController::setBirthNotice(const base::ArrayRef& list, int cellType) {
  ZAUtils_EventBus::dispatchEvent(
      kEventSetBirthNotice,
      base::Value(base::Dictionary::make(
          {{"data", list ? base::Value(list) : base::Value()}, {"cellType", cellType}})));
}

void ZEDashboardViewController::resetShowGuideFlag() { gFeedChosen = false; }

// Installing a query does not update the badge by itself; the query is asked when the next
// new-feed notification arrives.
void ZEDashboardViewController::setNewFeedQuery(std::function<bool()> query) {
  newFeedQuery() = std::move(query);
}

// Used both as the table's row height and as the height given to new row views, so the two agree.
double ZEDashboardViewController::rowHeight() {
  switch (ZAUtils_Platform::sharedInstance().screenType()) {
    case 1:
      return 41;
    case 0:
      return 40;
    default:
      return 43;  // taller screens (-1)
  }
}

// ---- Creation ----

ZEDashboardViewController::ZEDashboardViewController() {
  // The bus keeps these callbacks, which hold a bare this, under the menu as target. The
  // destructor removes them by that target; without it they would outlive the object.
  ZAUtils_EventBus::addEventListener(kEventSetNotice, this,
                                     [this](const base::Notification& n) { onSetNotice(n.object); });
  ZAUtils_EventBus::addEventListener(kEventSetBirthNotice, this,
                                     [this](const base::Notification& n) { onSetBirthNotice(n.object); });
  // These may come from another thread (the notice manager posts from the
  // engine's network thread): the menu reads its stores on the main thread only.
  auto onMain = [this](void (ZEDashboardViewController::*handler)()) {
    // The returned callback copies this and the method pointer, so it does not depend on the local
    // onMain once the constructor ends. On the main thread the handler runs at once, before the
    // poster continues.
    return [this, handler](const base::Notification&) {
      if (base::RunLoop::isMainThread()) {
        (this->*handler)();
        return;
      }
      // The menu may be destroyed before the main loop reaches this task, so the task refers to it
      // weakly.
      base::RunLoop::main().post(base::weakly(this, handler));
    };
  };
  auto& center = base::NotificationCenter::defaultCenter();
  // The handles stay in observations_ so that the observations last as long as the menu. The four
  // notifications lead to the badges of rows 5, 0, 6 and 2, in the order registered here.
  observations_.push_back(center.observe("NOTICE_MANAGER_NOTIFICATION",
                                         onMain(&ZEDashboardViewController::noticeManagerUpdateMsgNum)));
  observations_.push_back(
      center.observe("DYNAMIC_MANAGER_CHECK_NEW_NOTIFICATION",
                     onMain(&ZEDashboardViewController::dynamicCheckNewManagerUpdateState)));
  observations_.push_back(
      center.observe("CHECK_FRIEND_ONLINE_NUMBER", onMain(&ZEDashboardViewController::onRefreshFriend)));
  observations_.push_back(
      center.observe("CHECK_BIRTH_FRIEND", onMain(&ZEDashboardViewController::checkBirthFriend)));
}

// Ends the registrations that refer to this object: pending picture downloads, the record observer
// and the bus listeners. Stopping the record observer again after viewWillDisappear does nothing,
// because its token is then 0.
ZEDashboardViewController::~ZEDashboardViewController() {
  ui::ImageDownloader::shared().cancelForDelegate(this);
  stopObservingUserRecord();
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

// The downloader takes its delegate as a shared pointer. The menu must therefore already be owned
// by one, which rules out a call from the constructor.
std::shared_ptr<ui::ImageDownloaderDelegate> ZEDashboardViewController::selfDelegate() {
  return base::sharedFrom<ui::ImageDownloaderDelegate>(this);
}

// ---- View ----

ui::ViewRef ZEDashboardViewController::loadView() {
  // The view starts at full screen size, and viewDidLoad measures from that; autoresizing masks
  // adapt the table and footer when the size changes later.
  auto view = ui::View::make(ui::Screen::main().bounds());
  view->setBackgroundColor(kMenuBackground);
  view->setClipsToBounds(true);
  return view;
}

void ZEDashboardViewController::viewDidLoad() {
  auto root = view();
  // With a height of 568, the table starts at 74 (72 for the header, 2 for the line) and gets 568
  // - 72 - 2 - 44 = 450 points; the footer buttons sit at y 528.
  const double width = root->bounds().size.width, height = root->bounds().size.height;
  const bool os7 = ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7();

  if (auto path = Utils::getFilePath("DashboardList.plist"))
    sectionArray_ = base::PropertyList::readArray(*path);
  // A missing or unreadable list becomes an empty one, so the menu still loads, with no rows.
  if (!sectionArray_) sectionArray_ = base::Array::make();

  // Views of the menu's layout (its interface file is built here).
  imageViewOfBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, width, kHeaderHeight));
  imageViewOfBackground_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageViewOfBackground_->setClipsToBounds(true);
  root->addSubview(imageViewOfBackground_);
  // A shade over the cover keeps the white name readable on light pictures.
  auto shade = std::make_shared<ui::View>(gfx::Rect(0, 0, width, kHeaderHeight));
  shade->setBackgroundColor(gfx::Color::hex(0x000000, 0.3));
  // The shade follows its parent's size, so it still covers the picture when layoutHeader makes
  // the header 82 points high.
  shade->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  imageViewOfBackground_->addSubview(shade);
  selectedBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 1, 271, kHeaderHeight - 1));
  selectedBackground_->setBackgroundColor(gfx::Color::hex(0x000000, 0.28));
  selectedBackground_->setHidden(true);
  root->addSubview(selectedBackground_);
  // Both members point to the same view: hiding it through one name and framing it through the
  // other affect a single highlight.
  topSelectedBgImgView_ = selectedBackground_;
  // Added before the grade button and the avatar, which therefore lie above it and can take their
  // own taps.
  topButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 1, width, kHeaderHeight));
  topButton_->addTarget(
      this, [this](ui::Control&) { toDescProfile(); }, ui::kTouchUpInside);
  root->addSubview(topButton_);
  labelOfName_ = std::make_shared<ui::Label>(gfx::Rect(92, 16, 120, 20));
  labelOfName_->setFont(gfx::Font::boldSystemFont(15));
  labelOfName_->setBackgroundColor(gfx::Color::clear());
  labelOfName_->setTextColor(gfx::Color::white());
  labelOfName_->setShadowColor(gfx::Color::hex(0x000000, 0.36));
  labelOfName_->setShadowOffset({0, 1});
  labelOfName_->setLineBreakMode(ui::LineBreakMode::TailTruncation);
  root->addSubview(labelOfName_);
  // The button ends at 72 + 16 = 88, which leaves 4 points before the name at 92; layoutHeader's
  // width sum counts on this gap.
  gradeButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(72, 18, 16, 16));
  root->addSubview(gradeButton_);
  gradeLabel_ = std::make_shared<ui::Label>(gfx::Rect(212, 18, 40, 16));
  gradeLabel_->setFont(gfx::Font::systemFont(12));
  gradeLabel_->setBackgroundColor(gfx::Color::clear());
  gradeLabel_->setTextColor(gfx::Color::white());
  root->addSubview(gradeLabel_);
  stateUniview_ = std::make_shared<Uniview>(gfx::Rect(72, 42, 189, 15));
  root->addSubview(stateUniview_);
  topLineImgView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, kHeaderHeight, width, 2));
  topLineImgView_->setBackgroundColor(gfx::Color::hex(0x1E1E1E));
  root->addSubview(topLineImgView_);

  dashboardTableView_ = std::make_shared<ui::TableView>(
      gfx::Rect(0, kHeaderHeight + 2, width, height - kHeaderHeight - 2 - kFooterHeight));
  // The side panel gives the menu the height below the status bar once it has loaded:
  // the table takes what is left and the footer keeps to the bottom edge.
  dashboardTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  dashboardTableView_->setBackgroundColor(gfx::Color::clear());
  dashboardTableView_->setDataSource(this);
  dashboardTableView_->setTableDelegate(this);
  root->addSubview(dashboardTableView_);

  // The three buttons are 56 wide and start 60 apart, at 80, 140 and 200, which leaves 4 points
  // between neighbours.
  settingButton_ = textButton("设置", {kFooterLeft, height - kFooterHeight + 4, 56, 36});
  settingButton_->addTarget(
      this, [this](ui::Control&) { toSetting(); }, ui::kTouchUpInside);
  root->addSubview(settingButton_);
  taskButton_ = textButton("任务", {kFooterLeft + 60, height - kFooterHeight + 4, 56, 36});
  taskButton_->addTarget(
      this, [this](ui::Control&) { taskButtonPressed(); }, ui::kTouchUpInside);
  root->addSubview(taskButton_);
  activityButton_ = textButton("活动", {kFooterLeft + 120, height - kFooterHeight + 4, 56, 36});
  activityButton_->addTarget(
      this, [this](ui::Control&) { activityButtonPressed(); }, ui::kTouchUpInside);
  root->addSubview(activityButton_);
  // The mark spans x 188 to 196, where 196 is the right edge of the task button (140 + 56). It
  // starts hidden.
  newTaskImageView_ =
      std::make_shared<ui::ImageView>(gfx::Rect(kFooterLeft + 108, height - kFooterHeight + 10, 8, 8));
  newTaskImageView_->setHidden(true);
  root->addSubview(newTaskImageView_);
  for (const auto& footer :
       std::initializer_list<ui::ViewRef>{settingButton_, taskButton_, activityButton_, newTaskImageView_})
    footer->setAutoresizingMask(ui::kFlexibleTopMargin);

  // 1 to 7 of the load order.
  auto me = record();
  // The avatar can be null, so each use of avatar_ is guarded and the rest of the header works
  // without it.
  avatar_ = ZEAvatarView::make();
  if (avatar_) {
    avatar_->setUseAnimation(false);
    avatar_->setIconType(2, os7 ? gfx::Point{18, 28} : gfx::Point{18, 18});
    avatar_->setImageWithURL(me ? text(me->logoUrl()) : "", 0);
    avatar_->setTouchEnable(true);
    avatar_->setTouchDelegate(base::weakly(this, &ZEDashboardViewController::myHeaderIconClicked));
    root->addSubview(avatar_);
  }
  imageViewOfBackground_->setBackgroundColor(gfx::Color::hex(0xC4C0BC));
  gradeButton_->addTarget(
      this, [this](ui::Control&) { gradeButtonDidPress(); }, ui::kTouchUpInside);
  if (me) {
    // The URL is stored before the download starts because imageDownloaderDidFinish recognises the
    // level picture by comparing against it.
    gradeImageUrl_ = text(me->gradeImageUrl());
    if (!gradeImageUrl_.empty()) ui::ImageDownloader::shared().download(gradeImageUrl_, selfDelegate());
    setCoverUrl(text(me->coverUrl()));
    setLogoUrl(text(me->logoUrl()));
  }
  updateStateUniview();
  labelOfName_->setText(me ? text(me->name()) : "");
  resizeLabel(*labelOfName_);
  std::string level = me ? text(me->gradeLevel()) : "";
  // A level of "12" shows as "LV.12". Without a level the prefix is dropped too, so that
  // resizeLabel shrinks the label to nothing.
  gradeLabel_->setText(level.empty() ? "" : "LV." + level);
  gradeLabel_->setAlpha(0.618);
  resizeLabel(*gradeLabel_);
  dashboardTableView_->setTag(kTableTag);
  updateItemSelectedState();

  layoutHeader();

  // 10: the name again, the status line, the observation and the refresh.
  labelOfName_->setText(me ? text(me->name()) : "");
  resizeLabel(*labelOfName_);
  // The order matters: resizeLabel gives the name its full natural width again, and layoutHeader
  // then trims it to the room available. The other way round, a long name would run into the
  // level.
  layoutHeader();
  updateStateUniview();
  observeUserRecord();
  ZAConfigs::sharedInstance().refreshMyUserInfoFromeServer();
  updateItemSelectedState();
}

// 8 and 9: the 568-point screen's places, then the name and level widths on every screen.
void ZEDashboardViewController::layoutHeader() {
  const bool os7 = ZAUtils_Platform::sharedInstance().isCurrentOSMoreThan7();
  if (ZAUtils_Platform::sharedInstance().screenType() == 1) {
    // On newer systems the avatar, name, level, grade button and status line move down by 10
    // points; the name, for example, goes from y 23 to 33.
    const double e = os7 ? 10 : 0;
    const double width = view()->bounds().size.width;
    dashboardTableView_->setFrame({0, 82, 320, 393});
    topLineImgView_->setFrame({0, 82, 320, 2});
    imageViewOfBackground_->setFrame({0, 0, width, 82});
    if (avatar_) avatar_->setIconType(2, {18, 24 + e});
    // Sets y to a fixed value instead of adding an offset, so repeated layouts do not push the
    // views further down.
    auto moveY = [](ui::View& v, double y) {
      gfx::Rect f = v.frame();
      f.origin.y = y;
      v.setFrame(f);
    };
    moveY(*gradeButton_, 25 + e);
    moveY(*labelOfName_, 23 + e);
    moveY(*gradeLabel_, 23 + e);
    stateUniview_->setFrame({72, 46 + e, 228, 15});
    topButton_->setFrame({0, 1, 320, 83});
    topSelectedBgImgView_->setFrame({0, 1, 271, 81});
  }
  gfx::Rect name = labelOfName_->frame(), grade = gradeLabel_->frame();
  const double button = gradeButton_->frame().size.width;
  // The row must end within 228 points of the grade button's left edge. The 12 is the 4-point gap
  // after the button, the 6 before the level and the 2 added to the level's width. With a button
  // of 16, a name of 180 and a level of 36 the sum is 244, so the name is cut to 228 - 64 = 164.
  if (button + name.size.width + grade.size.width + 12 >= 228) {
    name.size.width = 228 - (button + 12 + grade.size.width);
    labelOfName_->setFrame(name);
  }
  // The level follows the name, so this replaces the y given to it above. In the example it starts
  // at 92 + 164 + 6 = 262 and, 38 wide, ends at 300, which is 72 + 228.
  gradeLabel_->setFrame(
      {name.origin.x + name.size.width + 6, name.origin.y + 2, grade.size.width + 2, grade.size.height});
}

void ZEDashboardViewController::viewWillAppear(bool) {
  auto me = record();
  labelOfName_->setText(me ? text(me->name()) : "");
  resizeLabel(*labelOfName_);
  layoutHeader();
  updateStateUniview();
  // Observing was stopped when the menu disappeared, and the record may have been replaced since,
  // so it is set up again on each appearance. This comes before the refresh, so that changes the
  // refresh makes to this record are noticed.
  observeUserRecord();
  ZAConfigs::sharedInstance().refreshMyUserInfoFromeServer();
  updateItemSelectedState();
}

// While the menu is away, record changes do not reach it; viewWillAppear reads the name and status
// line again.
void ZEDashboardViewController::viewWillDisappear(bool) { stopObservingUserRecord(); }

// The reload passes through cellForRow, which takes the mark from currentSelectIndexpath_, so the
// current entry stays marked.
void ZEDashboardViewController::viewDidAppear(bool) { dashboardTableView_->reloadData(); }

void ZEDashboardViewController::updateUserInfo() {
  // Before the view exists there are no labels to fill, and viewDidLoad reads the record itself,
  // so an early call can be dropped.
  if (!isViewLoaded()) return;
  auto me = record();
  labelOfName_->setText(me ? text(me->name()) : "");
  resizeLabel(*labelOfName_);
  layoutHeader();
  updateStateUniview();
  observeUserRecord();
  ZAConfigs::sharedInstance().refreshMyUserInfoFromeServer();
  updateItemSelectedState();
}

// Fits the frame to the text and keeps the origin. The width has no limit here; keeping it within
// the header is layoutHeader's job. A natural size of 130 by 21 becomes 130 by 18, and an empty
// text gives 0 by 0.
void ZEDashboardViewController::resizeLabel(ui::Label& label) {
  gfx::Rect frame = label.frame();
  if (label.text().empty()) {
    label.setFrame({frame.origin, {0, 0}});
    return;
  }
  gfx::Size size = label.sizeThatFits({FLT_MAX, 18});
  label.setFrame({frame.origin, {size.width, std::min(size.height, 18.0)}});
}

void ZEDashboardViewController::updateStateUniview() {
  if (!stateUniview_) return;
  // Without a record the text is empty, so the line of a previous user does not stay. Otherwise
  // the status text is split into segments, passed as JSON to RichText and laid out as view
  // elements on at most one line, in 189 by 15 points.
  auto me = record();
  auto segments = ZEStringExtend::richTextContent(me ? text(me->state()) : "");
  RichText rich(ZEJson::jsonWithObject(base::Value(segments)).json());
  RichText::Layout layout;
  layout.font = gfx::Font::systemFont(11);
  layout.textColor = kStatusText;
  layout.shadowColor = gfx::Color::hex(0x000000, 0.36);
  layout.shadowOffset = {0, 1};
  layout.maxLines = 1;
  layout.lineBreakMode = 4;
  gfx::Rect printFrame;
  stateUniview_->setElements(rich.generateElements({0, 0, 189, 15}, nullptr, &printFrame, layout));
}

// ---- The user record ----

void ZEDashboardViewController::observeUserRecord() {
  auto me = record();
  // Called from several places, so it returns early when this record is already observed;
  // otherwise each call would add another observer. A different record first releases the old one,
  // which keeps at most one observer in place.
  if (me && me == observedRecord_.lock() && recordObserver_) return;
  stopObservingUserRecord();
  if (!me) return;
  std::weak_ptr<base::Object> weak = weak_from_this();
  recordObserver_ = me->addObserver([this, weak](const std::string& key) {
    // Only these four fields appear in the header through this path; other changes to the record
    // are ignored.
    if (key != "coverUrl" && key != "logoWidth120Url" && key != "state" && key != "name") return;
    // Changes made on another thread are handed to the main thread; nobody waits for them.
    if (base::RunLoop::isMainThread()) {
      if (!weak.expired()) userRecordChanged(key);
      return;
    }
    // The weak pointer is tested when the task runs, not when it is posted, since the menu may go
    // away in between. The key is copied because the caller's string may be gone by then.
    base::RunLoop::main().post([this, weak, key] {
      if (!weak.expired()) userRecordChanged(key);
    });
  });
  // Held weakly, so the menu does not keep a replaced record alive.
  observedRecord_ = me;
}

void ZEDashboardViewController::stopObservingUserRecord() {
  // If the record is already gone there is nothing to remove it from. The token and pointer are
  // reset either way, so a second call has no effect.
  if (auto me = observedRecord_.lock(); me && recordObserver_) me->removeObserver(recordObserver_);
  recordObserver_ = 0;
  observedRecord_.reset();
}

void ZEDashboardViewController::userRecordChanged(const std::string& key) {
  // The value is read from the current record at this moment, so a change that waited in the main
  // loop shows the latest state.
  auto me = record();
  if (!me || !isViewLoaded()) return;
  if (key == "coverUrl")
    setCoverUrl(text(me->coverUrl()));
  else if (key == "logoWidth120Url")
    setLogoUrl(text(me->logoWidth120Url()));
  else if (key == "state")
    updateStateUniview();
  else if (key == "name")
    labelOfName_->setText(text(me->name()));
}

void ZEDashboardViewController::setCoverUrl(const std::string& url) {
  // An empty URL leaves the present cover in place. Otherwise the picture arrives in
  // imageDownloaderDidFinish, which uses it as the cover only if the URL still equals the record's
  // coverUrl.
  if (url.empty()) return;
  ui::ImageDownloader::shared().download(url, selfDelegate());
}

void ZEDashboardViewController::setLogoUrl(const std::string& url) {
  if (avatar_) avatar_->setImageWithURL(url, 0);
}

void ZEDashboardViewController::imageDownloaderDidFinish(ui::ImageDownloader&,
                                                         const ui::ImageDownloadResult& result) {
  auto me = record();
  if (!me || !isViewLoaded()) return;
  gfx::Image image = result.image;
  // Results are matched by URL, so a picture whose URL has since been replaced is dropped. The
  // cover is tested first and would win if both URLs were equal.
  if (result.url == text(me->coverUrl())) {
    // The image is captured by value because the result is only a reference passed to this call,
    // while the task runs later.
    base::RunLoop::main().post(base::weakly(
        this, [image](ZEDashboardViewController& self) { self.imageViewOfBackground_->setImage(image); }));
  } else if (result.url == gradeImageUrl_) {
    gradeButton_->setImage(image);
  }
}

// ---- Rows ----

int ZEDashboardViewController::numberOfRows(ui::TableView& table, int section) {
  // Another table, a list not yet loaded or a section past its end counts as empty. This also
  // guards the at() call below.
  if (&table != dashboardTableView_.get() || !sectionArray_ ||
      section >= static_cast<int>(sectionArray_->count()))
    return 0;
  const auto& dict = sectionArray_->at(section).dictionaryValue();
  // A section that is not a dictionary gives 0 rows, and a negative "Count" such as -1 is raised
  // to 0.
  return dict ? static_cast<int>(std::max<std::int64_t>(0, dict->get("Count").intValue())) : 0;
}

ui::TableViewCellRef ZEDashboardViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // A new cell gets its row view, tag and button target once; everything that depends on the row
  // is set below for new and reused cells alike.
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  std::shared_ptr<ZADashboardViewCell> rowView;
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    rowView = ZADashboardViewCell::instanceWithNib(rowHeight());
    gfx::Rect frame = cell->frame();
    frame.size.height = rowView->frame().size.height;
    cell->setFrame(frame);
    rowView->clearViews();
    // The tag is how the reuse branch and rowView() find this view inside the cell again.
    rowView->setTag(kRowViewTag);
    cell->contentView().addSubview(rowView);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Added only on creation, so a reused cell does not fire twice. The handler reads the row from
    // the view's cellType, which stays right after reuse.
    rowView->butonOfTitle().addTarget(
        this, [this](ui::Control& b) { onClickCellTitlebutton(b); }, ui::kTouchUpInside);
  } else {
    rowView =
        std::dynamic_pointer_cast<ZADashboardViewCell>(cell->contentView().viewWithTag(kRowViewTag)->ref());
  }
  cell->setTag(indexPath.row);
  rowView->setCellType(indexPath.row);
  // The last row shows the long side bar in place of the ordinary one: with a count of 8, that is
  // row 7.
  const bool last = indexPath.row == numberOfRows(table, indexPath.section) - 1;
  rowView->imageViewsidebar().setHidden(last);
  rowView->longSideBar().setHidden(!last);
  const auto& section = sectionArray_->at(indexPath.section).dictionaryValue();
  // Items are keyed by row number, so row 3 reads "Item3". A section that is not a dictionary
  // passes null.
  rowView->reloadData(section ? section->get("Item" + std::to_string(indexPath.row)).dictionaryValue()
                              : nullptr);
  cell->setBackgroundColor(gfx::Color::clear());
  rowView->setSelected(indexPath == currentSelectIndexpath_);
  return cell;
}

ZADashboardViewCell* ZEDashboardViewController::rowView(int row) const {
  if (!dashboardTableView_) return nullptr;
  auto cell = dashboardTableView_->cellForRow(ui::IndexPath::forRow(row, 0));
  // No cell means that the row has no view at present, for instance because it is scrolled away.
  // The returned pointer belongs to the cell, so use it at once and do not keep it.
  if (!cell) return nullptr;
  return dynamic_cast<ZADashboardViewCell*>(cell->contentView().viewWithTag(kRowViewTag));
}

void ZEDashboardViewController::onClickCellTitlebutton(ui::Control& button) {
  // Relies on the button being a direct child of the row view; with another view in between, the
  // cast fails and the tap is ignored. A tap on the title then takes the same path as a tap on the
  // row.
  auto* rowView = dynamic_cast<ZADashboardViewCell*>(button.superview());
  if (!rowView || !dashboardTableView_) return;
  didSelectRow(*dashboardTableView_, ui::IndexPath::forRow(rowView->cellType(), 0));
}

void ZEDashboardViewController::didDeselectRow(ui::TableView&, ui::IndexPath indexPath) {
  // Removes only the visible mark; currentSelectIndexpath_ keeps its value until setItemSelected
  // changes it.
  if (auto* v = rowView(indexPath.row); v && indexPath.section == 0) v->setSelected(false);
}

void ZEDashboardViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section != 0) return;
  // The mark moves before the row is examined, so it also moves for a row that opens no screen.
  setItemSelected(indexPath);
  auto& log = ZALogService::sharedInstance();
  switch (indexPath.row) {
    case 0: {
      // Read before the flag is set: the first choice sends true and later ones false. Row 0
      // returns by itself because it alone passes data to its screen.
      bool first = !gFeedChosen;
      gFeedChosen = true;
      log.recordClickMenu(std::string("news"));
      pushMain(kRows[0].uuid, base::Value(base::Dictionary::make({{"showGuide", first}})));
      return;
    }
    case 1:
      log.recordSquare(std::string("repaste"));
      log.recordClickMenu(std::string("repaste"));
      break;
    case 2:
      log.recordClickMenu(std::string("menugift"));
      break;
    case 3:
      log.recordGroupIn(std::string("side"));
      break;
    case 4:
      log.recordSquare(std::string("destiny"));
      break;
    case 5:
      log.recordClickMenu(std::string("msgcenter"));
      break;
    case 6:
      log.recordClickMenu(std::string("friend"));
      break;
    case 7:
      log.recordClickMenu(std::string("recommend"));
      break;
    default:
      // Reached when the list names more rows than kRows has entries; returning here also keeps
      // the index below within the table.
      return;  // only the mark moves
  }
  pushMain(kRows[indexPath.row].uuid);
}

std::string ZEDashboardViewController::destination(int row) {
  return row >= 0 && row < kRowCount ? kRows[row].uuid : "";
}

void ZEDashboardViewController::pushMain(const std::string& uuid, const base::Value& data) {
  ZEFrameShell::shared().pushMainWidget(uuid, data);
}

void ZEDashboardViewController::setItemSelected(ui::IndexPath indexPath) {
  // Stored even before the view is loaded, when the update below returns early; viewDidLoad then
  // applies it.
  currentSelectIndexpath_ = indexPath;
  updateItemSelectedState();
}

void ZEDashboardViewController::updateItemSelectedState() {
  if (!isViewLoaded()) return;
  // Clears every mark first and then sets at most one, so callers need not know the previous
  // entry. Section 1 lights the header and section 0 its row; the settings entry in section 2
  // leaves nothing marked. Rows without a view are skipped and get their mark from cellForRow.
  selectedBackground_->setHidden(true);
  for (int row = 0; row < numberOfRows(*dashboardTableView_, 0); ++row)
    if (auto* v = rowView(row)) v->setSelected(false);
  if (currentSelectIndexpath_.section == 1) {
    selectedBackground_->setHidden(false);
  } else if (currentSelectIndexpath_.section == 0) {
    if (auto* v = rowView(currentSelectIndexpath_.row)) v->setSelected(true);
  }
}

// ---- Badges ----

void ZEDashboardViewController::onSetNotice(const base::Value& params) {
  const auto& p = params.dictionaryValue();
  if (!p) return;
  auto* v = rowView(static_cast<int>(p->get("cellType").intValue()));
  if (!v) return;  // no row view: the event is dropped
  if (p->get("hidden").boolValue()) {
    v->clearNotice();
    return;
  }
  const base::Value& notice = p->get("notice");
  // A notice that is not a string, such as a number, is shown by its description.
  v->setNotice(notice.isString() ? notice.stringValue() : notice.description(),
               p->get("labelOrRedBglabel").boolValue());
}

void ZEDashboardViewController::onSetBirthNotice(const base::Value& params) {
  const auto& p = params.dictionaryValue();
  if (!p) return;
  if (auto* v = rowView(static_cast<int>(p->get("cellType").intValue())))
    v->setBirthNotice(p->get("data").arrayValue());
}

void ZEDashboardViewController::noticeManagerUpdateMsgNum() {
  // A count below 1 clears row 5's badge; a count of 3 shows "3".
  std::int64_t n = ZENamedService::ask("ZANoticeManager", "numberOfMessageType", 3006).intValue();
  if (n < 1)
    clearNotice(5);
  else
    setNotice(std::to_string(n), 5, false);
}

void ZEDashboardViewController::dynamicCheckNewManagerUpdateState() {
  const auto& query = newFeedQuery();
  // Both conditions are needed: an installed query, and a yes from it. Otherwise row 0's badge is
  // cleared.
  if (query && query())
    setNotice("新", 0, false);
  else
    clearNotice(0);
}

void ZEDashboardViewController::onRefreshFriend() {
  // Counts the entries whose "online" value is not 0, so values of 1, 0 and 2 give "2人在线" on row
  // 6. With nobody online the badge is cleared.
  ZEJson friends = storedForMe("ZAMyFriendListData").getJsonForKey("friends");
  int online = 0;
  for (std::size_t i = 0; i < friends.count(); ++i)
    if (friends.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("online") != 0) ++online;
  if (online > 0)
    setNotice(std::to_string(online) + "人在线", 6, true);
  else
    clearNotice(6);
}

void ZEDashboardViewController::checkBirthFriend() {
  ZEJson list = storedForMe("ZABirthFriendData").getJsonForKey("birthlist");
  // Row 2 receives the whole list, not a count, and only when it has at least one entry.
  if (list.count() >= 1) setBirthNotice(list.json().arrayValue(), 2);
}

// ---- Header actions ----

void ZEDashboardViewController::myHeaderIconClicked() { gotoMyProfile(base::Dictionary::make()); }

void ZEDashboardViewController::gotoMyProfile(const base::DictionaryRef& given) {
  // Works on a deep copy, so the caller's dictionary is not changed by the fields set below. Those
  // fields replace entries with the same keys; other entries are passed on.
  auto data = given ? base::Value(given).deepCopy(true).dictionaryValue() : base::Dictionary::make();
  auto me = record();
  data->set("UNIVIEW_USER_UID", ZEBaseData::signedInUid());
  data->set("UNIVIEW_USER_NAME", me ? text(me->name()) : "");
  data->set("UNIVIEW_USER_LOGO", me ? text(me->logoUrl()) : "");
  pushMain("ZAMyProfileViewController", base::Value(data));
  // Section 1 is the profile entry: this clears the row marks and shows the header highlight.
  setItemSelected(ui::IndexPath::forRow(0, 1));
}

void ZEDashboardViewController::toDescProfile() {
  // Only the tap on the header area is logged here; a tap on the avatar goes straight to
  // myHeaderIconClicked.
  ZALogService::sharedInstance().recordClickMenu(std::string("profile"));
  myHeaderIconClicked();
}

void ZEDashboardViewController::gradeButtonDidPress() {
  // Opens the card without calling setItemSelected, so the menu's mark stays on the previous
  // entry. The task and activity buttons do the same.
  ZALogService::sharedInstance().recordLevelIn(std::string("slidelevel"));
  pushMain("ZAProfileCardController",
           base::Value(base::Dictionary::make(
               {{"UNIVIEW_USER_UID", ZAConfigs::sharedInstance().uid().value_or("")}})));
}

void ZEDashboardViewController::taskButtonPressed() {
  // The same screen as the grade button opens, with an additional "tabChange" entry. A missing uid
  // is sent as an empty string.
  pushMain("ZAProfileCardController",
           base::Value(base::Dictionary::make(
               {{"UNIVIEW_USER_UID", ZAConfigs::sharedInstance().uid().value_or("")}, {"tabChange", "0"}})));
}

void ZEDashboardViewController::activityButtonPressed() { pushMain("ZAActivityViewController"); }

void ZEDashboardViewController::toSetting() {
  pushMain("ZASystemSettingController");
  // Section 2 matches no row and not the header, so choosing the settings removes the visible
  // mark.
  setItemSelected(ui::IndexPath::forRow(0, 2));
}
