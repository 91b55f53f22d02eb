/*
 * Drives a user's profile card: three table pages for tasks, personal fields and ranking, one of
 * them visible at a time, plus editing of the fields on the signed-in user's own card. The tables
 * keep no copy of their data; they look it up in ZEDataManager under fuid_ when asked, so an
 * answer needs just a reloadData. widgetWillAppear must set fuid_ and isMyCard_ before requests or
 * edits start. An edit goes from a row's text field to a wheel panel or the keyboard, then through
 * a commite method into sendChange. Panels and keyboard share one saved scroll offset, so one has
 * to close before the next opens.
 */
#include "profile/ZAProfileCardController.h"

#include <algorithm>
#include <cstdio>

#include "core/Utils.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATableViewCell.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf16.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"
#include "profile/ZAProfileCardCells.h"
#include "profile/ZAProfileCardData.h"

TAVELO_REGISTER_CLASS(ZAProfileCardController);

namespace {

constexpr const char* kUserInformation = "ZAUserInformationData";
// Rows of the first personal section. A row's text field carries the tag 100 + row, and the
// editing code turns a tag back into a row by subtracting 100, so the row order, the switch in
// cellForRow and the tag constants have to change together.
constexpr int kFieldRows = 6;
// Entries in the first ranking section when the list is split in two. The second section then
// starts at entry index 10, which is why cellForRow and didSelectRow add this number to the row
// there: row 0 of section 1 is the eleventh entry.
constexpr int kTopRows = 10;

std::string fieldText(const ZEJson& json, const char* key) { return json.getStringForKey(key); }

std::shared_ptr<ui::Label> headerLabel(ui::View& parent, const gfx::Rect& frame, const gfx::Font& font,
                                       gfx::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clear());
  label->setShadowColor(gfx::Color::white());
  label->setShadowOffset({0, 1});
  parent.addSubview(label);
  return label;
}

// Changes the bottom edge alone and keeps the other insets as they are. The extra space lets the
// last rows scroll clear of a panel or the keyboard; 0 takes it away again.
void setBottomInset(ui::ScrollView& table, double bottom) {
  gfx::EdgeInsets inset = table.contentInset();
  inset.bottom = bottom;
  table.setContentInset(inset);
}

}  // namespace

// ---- Texts and shapes ----

std::string ZAProfileCardController::getStarWithMonth(int month, int day) {
  // One row per month. A day under bound belongs to the sign that began in the month before
  // (below), and bound itself is the first day of the next sign (from).
  struct Row {
    int bound;
    const char* below;
    const char* from;
  };
  static constexpr Row kSigns[12] = {
      {21, "摩羯座", "水瓶座"}, {20, "水瓶座", "双鱼座"}, {21, "双鱼座", "白羊座"}, {20, "白羊座", "金牛座"},
      {22, "金牛座", "双子座"}, {22, "双子座", "巨蟹座"}, {23, "巨蟹座", "狮子座"}, {24, "狮子座", "处女座"},
      {24, "处女座", "天秤座"}, {24, "天秤座", "天蝎座"}, {23, "天蝎座", "射手座"}, {22, "射手座", "摩羯座"},
  };
  // The month is checked because it indexes the table; one outside 1 to 12 gets a fixed sign
  // instead. The day is not checked, just compared. March has the bound 21, so March 20 gives 双鱼座
  // and March 21 gives 白羊座; December 22 is not below 22 and gives 摩羯座.
  if (month < 1 || month > 12) return "金牛座";
  const Row& row = kSigns[month - 1];
  return day < row.bound ? row.below : row.from;
}

// Builds one line per school, joined by line breaks without a trailing one. The class and year are
// added when present: school 一中, class 3班 and year 2005 give "一中 3班 2005入学", and without a class
// "一中 2005入学". An empty list gives an empty string, which heightForRow takes as the sign to use
// the plain row height.
std::string ZAProfileCardController::educationText(const ZEJson& education) {
  std::string text;
  for (std::size_t i = 0; i < education.count(); ++i) {
    const ZEJson& entry = education.getJsonForIndex(static_cast<std::int32_t>(i));
    if (i > 0) text += "\n";
    std::string school = fieldText(entry, "school"), grade = fieldText(entry, "class"),
                year = fieldText(entry, "year");
    text += school;
    if (!grade.empty()) text += " " + grade;
    if (!year.empty()) text += " " + year + "入学";
  }
  return text;
}

// Builds one line per job in the form begin-end company（部门：dept）. With begin year 2008, begin
// month 7 and no end at all the line starts "2008.7-至今"; with end year 2010 and end month 3 it
// starts "2008.7-2010.3". The word 至今 needs both end fields to be empty. The company follows after
// a space, and the department part is left out when empty.
std::string ZAProfileCardController::workText(const ZEJson& career) {
  std::string text;
  for (std::size_t i = 0; i < career.count(); ++i) {
    const ZEJson& entry = career.getJsonForIndex(static_cast<std::int32_t>(i));
    if (i > 0) text += "\n";
    std::string beginMonth = fieldText(entry, "beginmonth"), endYear = fieldText(entry, "endyear"),
                endMonth = fieldText(entry, "endmonth"), dept = fieldText(entry, "dept");
    text += fieldText(entry, "beginyear");
    if (!beginMonth.empty()) text += "." + beginMonth;
    text += "-";
    if (!endYear.empty()) {
      text += endYear;
      if (!endMonth.empty()) text += "." + endMonth;
    } else if (endMonth.empty()) {
      text += "至今";
    }
    text += " " + fieldText(entry, "company");
    if (!dept.empty()) text += "（部门：" + dept + "）";
  }
  return text;
}

std::optional<ZAProfileCardController::Day> ZAProfileCardController::parseDay(const std::string& text,
                                                                              const char* yearMark,
                                                                              const char* monthMark,
                                                                              const char* dayMark) {
  // Starts at -1 so that a text whose closing mark is missing can be told apart: sscanf still
  // reports three numbers then, but never reaches %n and leaves this value untouched.
  Day d{};
  int used = -1;
  // The marks become part of the scanf pattern, so they must not contain a percent sign. With "-",
  // "-" and "" the pattern is "%4d-%2d-%2d%n", which reads the stored form "1985-07-03"; with 年, 月
  // and 日 it reads the form that cellForRow puts in the text field.
  std::string pattern = std::string("%4d") + yearMark + "%2d" + monthMark + "%2d" + dayMark + "%n";
  // The three numbers must be found and the scan must end exactly at the end of the text.
  // "1985-07-03" stops at 10 of 10 bytes and passes; "1985-07-03x" stops at 10 of 11 and is
  // refused.
  if (std::sscanf(text.c_str(), pattern.c_str(), &d.year, &d.month, &d.day, &used) != 3 ||
      used != static_cast<int>(text.size()))
    return std::nullopt;
  // The month is tested before daysInMonth is called, so that call sees months 1 to 12. A day such
  // as February 30 has the right form but is refused here.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > ui::DatePicker::daysInMonth(d.year, d.month))
    return std::nullopt;
  return d;
}

// Decides how the ranking is cut into sections. Ranks 1 to 10 followed by 57, 58 and 59 make 13
// entries with a jump at 57, so the result is two sections: 11 rows (column titles plus ten
// entries) and 3 rows. Without a jump, or with ten entries or fewer, the result is one section of
// count + 1 rows. An empty list returns the default shape.
ZAProfileCardController::TopShape ZAProfileCardController::topShapeOf(const ZEJson& entries) {
  TopShape shape;
  int count = static_cast<int>(std::min<std::size_t>(entries.count(), 100000));
  if (count == 0) return shape;
  bool gap = false;
  long long previous = 0;
  // Stops at the first jump in rank. previous starts at 0, so a list that does not begin with rank
  // 1 counts as having a jump at once, while equal ranks next to each other do not.
  for (int i = 0; i < count && !gap; ++i) {
    long long rank = entries.getJsonForIndex(i).getLongLongForKey("rank");
    gap = rank > previous + 1;
    previous = rank;
  }
  // A gap among the first ten leaves nothing behind the ellipsis: one section then.
  if (gap && count > kTopRows) return {2, kTopRows + 1, count - kTopRows};
  return {1, count + 1, 0};
}

// ---- Life ----

ZAProfileCardController::~ZAProfileCardController() { base::RunLoop::main().cancelCalls(this); }

// Builds the three pages on top of each other with the same bounds; setListState later hides two
// of them. The header and the three wheel panels are made here but not added to the root:
// displayFixHeader hangs the header on the personal table, and showPanel adds a panel when it is
// needed.
ui::ViewRef ZAProfileCardController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  auto page = [&](std::shared_ptr<ui::View>& pageView, std::shared_ptr<ui::TableView>& table) {
    pageView = std::make_shared<ui::View>(root->bounds());
    pageView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    pageView->setBackgroundColor(gfx::Color::clear());
    table = std::make_shared<ui::TableView>(pageView->bounds(), ui::TableViewStyle::Grouped);
    table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    table->setBackgroundColor(gfx::Color::clear());
    // The wiring makes this controller the table's source and delegate. It is held in
    // tableWirings_, which viewDidUnload clears before the tables themselves are dropped.
    tableWirings_.push_back(ui::wiring(table, this, this));
    pageView->addSubview(table);
    root->addSubview(pageView);
  };
  page(tasksView_, tasksTableView_);
  page(profileView_, profileTableView_);
  page(topView_, topTableView_);
  buildHeader(*root);

  sexPicker_ = std::make_shared<ui::PickerView>(gfx::Rect(0, 44, 320, kPanelHeight - 44));
  // The gender wheel is connected right away because its two rows are fixed. The residence wheel
  // is connected in viewDidLoad instead, once the city list has been read.
  sexPickerDelegation_ = base::delegation(sexPicker_, this);
  sexPickerView_ = buildPanel(sexPicker_, &ZAProfileCardController::hideSexPicker,
                              &ZAProfileCardController::completeSexPicker);
  birthdayPicker_ = std::make_shared<ui::DatePicker>(gfx::Rect(0, 44, 320, kPanelHeight - 44));
  birthdayPicker_->addTarget(this, base::weakly(this, &ZAProfileCardController::datePickerChnaged),
                             ui::kValueChanged);
  changeBirthdayPanel_ = buildPanel(birthdayPicker_, &ZAProfileCardController::hideBirthdayPicker,
                                    &ZAProfileCardController::completeBirthdayPicker);
  residentPicker_ = std::make_shared<ui::PickerView>(gfx::Rect(0, 44, 320, kPanelHeight - 44));
  changeResidentPanel_ = buildPanel(residentPicker_, &ZAProfileCardController::hideResidentPicker,
                                    &ZAProfileCardController::completeResidentPicker);
  return root;
}

void ZAProfileCardController::buildHeader(ui::View&) {
  headerView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kHeaderHeight));
  headerView_->setBackgroundColor(gfx::Color::clear());
  gradeTopBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(10, 10, 300, 54));
  gradeBottomBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(10, 64, 300, 50));
  headerView_->addSubview(gradeTopBgImageView_);
  headerView_->addSubview(gradeBottomBgImageView_);
  headerIconView_ = std::make_shared<ZAHeaderIconView>();
  headerView_->addSubview(headerIconView_);
  nickNameLabel_ =
      headerLabel(*headerView_, {106, 26, 196, 22}, gfx::Font::boldSystemFont(17), gfx::Color::hex(0x333333));
  gradeImageView_ = std::make_shared<ZEUIImageView>(gfx::Rect(106, 72, 34, 34));
  headerView_->addSubview(gradeImageView_);
  gradeTitleLabel_ =
      headerLabel(*headerView_, {146, 70, 100, 20}, gfx::Font::systemFont(15), gfx::Color::hex(0x333333));
  gradeLevelLabel_ =
      headerLabel(*headerView_, {146, 92, 60, 16}, gfx::Font::systemFont(13), gfx::Color::hex(0x666666));
  gradeExperienceLabel_ =
      headerLabel(*headerView_, {206, 92, 100, 16}, gfx::Font::systemFont(13), gfx::Color::hex(0x666666));
  helpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  helpButton_->setFrame({250, 70, 20, 20});
  helpButton_->setImage(screen_images::image("profile_card_btn_help@2x.png"));
  helpButton_->addTarget(this, base::weakly(this, &ZAProfileCardController::helpButtonPressed),
                         ui::kTouchUpInside);
  headerView_->addSubview(helpButton_);
}

// Wraps a wheel in a white panel with a 44-point bar holding a cancel and a done button. The
// wheels are created with y = 44 and a height of kPanelHeight - 44, so they fill the rest exactly;
// a change to the bar's height has to be made in loadView as well. cancel and done are member
// functions of this controller, one pair per panel.
std::shared_ptr<ui::View> ZAProfileCardController::buildPanel(const std::shared_ptr<ui::View>& wheel,
                                                              void (ZAProfileCardController::*cancel)(),
                                                              void (ZAProfileCardController::*done)()) {
  auto panel = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kPanelHeight));
  panel->setBackgroundColor(gfx::Color::white());
  auto bar = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, 44));
  bar->setImage(screen_images::stretchable("global_bottom_bg@2x.png", 1, 1));
  panel->addSubview(bar);
  auto button = [&](const gfx::Rect& frame, const char* title, void (ZAProfileCardController::*action)()) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title);
    b->setTitleColor(gfx::Color::hex(0x333333));
    b->setBackgroundImage(screen_images::stretchable("globle_btn_bg@2x.png", 17, 17));
    b->setBackgroundImage(screen_images::stretchable("global_btn_bg_pressed@2x.png", 17, 17),
                          ui::kStateHighlighted);
    b->addTarget(this, base::weakly(this, action), ui::kTouchUpInside);
    panel->addSubview(b);
  };
  button({10, 6, 60, 32}, "取消", cancel);
  button({250, 6, 60, 32}, "完成", done);
  panel->addSubview(wheel);
  return panel;
}

void ZAProfileCardController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  tabView_ = std::make_shared<ZA3TabView>(gfx::Rect(0, 0, 200, 29));
  tabView_->setDelegate(this);
  tabView_->setTab(kTasks, "任务");
  tabView_->setTab(kPersonal, "个人");
  tabView_->setTab(kRanking, "排行");
  tabView_->resetTabTo(kPersonal);
  navigationItem()->setTitleView(tabView_);
  screen_images::tileBackground(*view(), "global_bg_tile@2x.png");
  // The city list is read before the residence wheel gets its source on the next line, so the
  // first row counts the wheel asks for already match the list.
  loadCities();
  residentPickerDelegation_ = base::delegation(residentPicker_, this);
  // Brings the page visibility in line with the tab that was just reset, which also covers a view
  // that is loaded again after viewDidUnload.
  setListState(tabView_->currentTabIndex());
  const base::Value& entry = data();
  // The caller may name a starting tab with "tabChange". The switch is delayed, and it matters
  // that it comes late: moving to the tasks or ranking tab sends a request under fuid_, which
  // widgetWillAppear sets and this method does not. The tab view is tested again when the call
  // runs, since the view may have been unloaded by then.
  if (entry.isDictionary() && entry.dictionaryValue()->contains("tabChange")) {
    int tab = ZEJson::jsonWithObject(entry).getIntForKey("tabChange");
    base::RunLoop::main().callLater(this, 0.1, base::weakly(this, [tab](ZAProfileCardController& card) {
                                      if (card.tabView_) card.tabView_->changeTabTo(tab);
                                    }));
  }
}

// Drops the connections first and the views after them. The tables, panels and wheels go together,
// which other methods count on: the null checks on profileTableView_ and on a panel stand for the
// whole view being gone. cityArray_ is dropped too, so loadCities reads the list again on the next
// load.
void ZAProfileCardController::viewDidUnload() {
  tableWirings_.clear();
  sexPickerDelegation_.reset();
  residentPickerDelegation_.reset();
  tabView_.reset();
  profileView_.reset(), tasksView_.reset(), topView_.reset();
  profileTableView_.reset(), tasksTableView_.reset(), topTableView_.reset();
  headerView_.reset(), headerIconView_.reset(), gradeImageView_.reset();
  nickNameLabel_.reset(), gradeTitleLabel_.reset(), gradeLevelLabel_.reset(), gradeExperienceLabel_.reset();
  gradeTopBgImageView_.reset(), gradeBottomBgImageView_.reset(), helpButton_.reset();
  sexPickerView_.reset(), changeBirthdayPanel_.reset(), changeResidentPanel_.reset();
  sexPicker_.reset(), residentPicker_.reset(), birthdayPicker_.reset();
  cityArray_.reset();
  ZEBaseViewController::viewDidUnload();
}

// Leaves an empty array when the list has no path or cannot be read, so that cityArray_ is not
// null after this call. showPanel relies on that when it walks the provinces; the residence wheel
// then simply has no rows.
void ZAProfileCardController::loadCities() {
  if (cityArray_) return;
  auto path = Utils::getFilePath("Cities.plist");
  cityArray_ = path ? base::PropertyList::readArray(*path) : nullptr;
  if (!cityArray_) cityArray_ = base::Array::make();
}

void ZAProfileCardController::addObservers() {
  auto me = base::sharedFrom<ZEDataObserver>(this);
  for (const char* category : {kUserInformation, ZAProfileSetUserInfoData::kCategory,
                               ZAProfileDailyTaskInfoData::kCategory, ZAProfileTopData::kCategory})
    ZEEngine::sharedInstance().addDataObserver(me, category);
}

void ZAProfileCardController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  addObservers();
  // The uid comes from the data the card was opened with. A missing uid counts as 0 and must not
  // match the signed-in user, hence the separate test for 0: isMyCard_ is what unlocks the edit
  // icons and the text fields.
  fuid_ = ZEJson::jsonWithObject(data()).getLongLongForKey("UNIVIEW_USER_UID");
  isMyCard_ = fuid_ != 0 && fuid_ == ZEBaseData::signedInUid();
}

// The request goes out at each appearance, and the header is drawn at once from whatever user data
// is already stored. When the answer arrives, requestSuccessForTask draws it again.
void ZAProfileCardController::widgetDidAppear() {
  ZEBaseViewController::widgetDidAppear();
  sendUserInformationRequest();
  displayFixHeader();
}

void ZAProfileCardController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // Cancels a tab switch that is still waiting from viewDidLoad, so it does not run on a card that
  // has left the screen. The destructor does the same for a card that goes away by another route.
  base::RunLoop::main().cancelCalls(this);
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

// ---- Tabs ----

void ZAProfileCardController::setListState(int state) {
  // A state outside the three tabs is ignored, leaving the current page as it is. The state is
  // stored before the view is tested, so it is kept even when there are no pages to show or hide.
  if (state < kTasks || state > kRanking) return;
  listState_ = state;
  if (!profileView_) return;
  tasksView_->setHidden(state != kTasks);
  profileView_->setHidden(state != kPersonal);
  topView_->setHidden(state != kRanking);
}

// Choosing the tab that is already open does nothing, so it neither logs nor asks again. Changing
// to tasks or ranking sends a fresh request each time, while the personal tab shows what
// widgetDidAppear asked for.
void ZAProfileCardController::tabWillChangeTo(ZA3TabView&, int index, int from) {
  if (index == from) return;
  setListState(index);
  auto& log = ZALogService::sharedInstance();
  if (index == kTasks) {
    log.recordLevelIn(std::string("task"));
    creatDailyTaskInfoTask();
  } else if (index == kPersonal) {
    log.recordLevelIn(std::string("myself"));
  } else if (index == kRanking) {
    log.recordLevelIn(std::string("rank"));
    creatGradeTopTask();
  }
}

void ZAProfileCardController::helpButtonPressed() {
  if (tabView_) tabView_->changeTabTo(kTasks);
}

// ---- Requests and answers ----

void ZAProfileCardController::sendUserInformationRequest() {
  ZETask::createWithSender(shared_from_this(), std::string_view(kUserInformation), 0, fuid_)->addToEngine();
}

void ZAProfileCardController::creatDailyTaskInfoTask() {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAProfileDailyTaskInfoData::kCategory);
  auto task = ZETask::createWithSender(shared_from_this(),
                                       std::string_view(ZAProfileDailyTaskInfoData::kCategory), 0, fuid_);
  // The uid is passed twice, as the task's data id and as text in its arguments. The id matters
  // for reading back: getDailyTaskInfo looks the answer up under fuid_.
  task->argDict()->set("fuid", std::to_string(fuid_));
  task->addToEngine();
}

void ZAProfileCardController::creatGradeTopTask() {
  auto task =
      ZETask::createWithSender(shared_from_this(), std::string_view(ZAProfileTopData::kCategory), 0, fuid_);
  task->argDict()->set("fuid", std::to_string(fuid_));
  task->addToEngine();
}

// Returns an empty ZEJson when the category has no data yet. Callers therefore test for a
// non-empty dictionary before they trust the fields, and numberOfSections turns the empty case
// into a table without sections.
ZEJson ZAProfileCardController::userInformation() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(kUserInformation);
  return data ? data->getZEJsonObjectForID(fuid_) : ZEJson();
}

ZEJson ZAProfileCardController::getDailyTaskInfo() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileDailyTaskInfoData::kCategory);
  return data ? data->getZEJsonObjectForID(fuid_).getJsonForKey("data") : ZEJson();
}

ZEJson ZAProfileCardController::getGradeTopData() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAProfileTopData::kCategory);
  return data ? data->getZEJsonObjectForID(fuid_).getJsonForKey("data") : ZEJson();
}

bool ZAProfileCardController::hasDaily() const {
  return getDailyTaskInfo().getJsonForKey("daily_task").count() > 0;
}
bool ZAProfileCardController::hasDesc() const {
  return getDailyTaskInfo().getJsonForKey("upgrade_desc").count() > 0;
}
int ZAProfileCardController::topTableViewSectionCount() const {
  return topShapeOf(getGradeTopData()).sections;
}

// Routes an answer to the one table it concerns. User information is accepted only for the uid of
// this card, because cards of other users can be waiting for the same category. Nothing is taken
// from the task itself except its category and id; the tables fetch the data again while
// reloading.
void ZAProfileCardController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || !isViewLoaded() || !profileTableView_) return;
  const std::string& category = task->dataCategory().text();
  if (category == kUserInformation && task->dataID() == fuid_) {
    displayFixHeader();
    profileTableView_->reloadData();
  } else if (category == ZAProfileSetUserInfoData::kCategory) {
    ZALogService::sharedInstance().recordMyProfile(std::string("changedata"));
    profileTableView_->reloadData();
  } else if (category == ZAProfileDailyTaskInfoData::kCategory) {
    tasksTableView_->reloadData();
  } else if (category == ZAProfileTopData::kCategory) {
    topTableView_->reloadData();
  }
}

void ZAProfileCardController::requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  ZAUtils_Common::sharedInstance().promptedNetworkError();
}

// Redraws the header and the personal table when the stored user data was modified for a change
// request, as opposed to requestSuccessForTask, which handles the finished answer. Tasks of other
// categories are ignored.
void ZAProfileCardController::requestDataModifyForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!task || task->dataCategory().text() != ZAProfileSetUserInfoData::kCategory || !profileTableView_)
    return;
  displayFixHeader();
  profileTableView_->reloadData();
}

// ---- Header ----

void ZAProfileCardController::displayFixHeader() {
  if (!profileTableView_) return;
  // The header is taken off first and put back in the last line, so a user without data leaves the
  // table with no header instead of an outdated one.
  profileTableView_->setTableHeaderView(nullptr);
  ZEJson user = userInformation();
  if (!user.json().isDictionary() || user.count() == 0) return;
  gradeTopBgImageView_->setImage(ZATableViewCell::centreStretched("Record_btn_location_top.png"));
  gradeBottomBgImageView_->setImage(
      ZATableViewCell::centreStretched("Record_btn_location_bottom_pressed.png"));
  headerIconView_->setIconTypeFrameOriginAnchor(7, {12, 14});
  headerIconView_->setImageWithURL(user.getObjectForKey("flogo120"), user.getIntForKey("gender"));
  headerIconView_->setUserInteractionEnabled(false);
  nickNameLabel_->setText(fieldText(user, "fname"));
  const ZEJson& upgrade = user.getJsonForKey("upgrade_info");
  gradeImageView_->setImageWithURL(std::string(upgrade.getJsonForKey("image").getStringForKey("middle")));
  gradeTitleLabel_->setText(fieldText(upgrade, "title"));
  gfx::Rect title = gradeTitleLabel_->frame();
  // Measures the title without a real limit on its width, shrinks the label to fit and places the
  // help button right behind it. With the label at x = 146 and a text 60 points wide, the button's
  // centre goes to 216; as the button is 20 wide, its left edge touches the end of the text at
  // 206.
  gfx::Size fit = gradeTitleLabel_->sizeThatFits({1e6, title.height()});
  gradeTitleLabel_->setFrame({title.origin, {fit.width, title.height()}});
  helpButton_->setCenter({title.x() + fit.width + 10, helpButton_->center().y});
  gradeLevelLabel_->setText("LV." + fieldText(upgrade, "level"));
  gradeExperienceLabel_->setText("经验值：" + fieldText(upgrade, "exp"));
  profileTableView_->setTableHeaderView(headerView_);
}

// ---- Tables ----

int ZAProfileCardController::numberOfSections(ui::TableView& table) {
  if (&table == profileTableView_.get()) {
    ZEJson user = userInformation();
    return user.json().isDictionary() && user.count() > 0 ? 2 : 0;
  }
  // A section exists for each list that has entries. If there are no daily tasks, the level
  // descriptions move up to section 0, so the other table methods ask hasDaily() as well as the
  // section number.
  if (&table == tasksTableView_.get()) return (hasDaily() ? 1 : 0) + (hasDesc() ? 1 : 0);
  return topTableViewSectionCount();
}

int ZAProfileCardController::numberOfRows(ui::TableView& table, int section) {
  if (&table == profileTableView_.get()) return section == 0 ? kFieldRows : 2;
  if (&table == tasksTableView_.get()) {
    // Picks the list with the same test that cellForRow uses; the two must agree or rows would be
    // read from the wrong list. The 1 added to the count is the title row, so list entry n is
    // shown in row n + 1.
    bool daily = section == 0 && hasDaily();
    ZEJson list = getDailyTaskInfo().getJsonForKey(daily ? "daily_task" : "upgrade_desc");
    return static_cast<int>(std::min<std::size_t>(list.count(), 100000)) + 1;
  }
  TopShape shape = topShapeOf(getGradeTopData());
  return section == 0 ? shape.firstRows : shape.secondRows;
}

// Personal fields have a fixed height of 40. Education and work grow with their text: the laid-out
// height plus 26 points of margin, so a text 54 points high gets a row of 80. The text has to be
// built just as in cellForRow, or the height would not fit what is shown.
double ZAProfileCardController::heightForRow(ui::TableView& table, ui::IndexPath path) {
  if (&table == profileTableView_.get()) {
    if (path.section == 0) return 40;
    ZEJson user = userInformation();
    std::string text = path.row == 0 ? educationText(user.getJsonForKey("education"))
                                     : workText(user.getJsonForKey("career"));
    return text.empty() ? 40 : ZAProfileCardCell::univiewHeightOfString(text) + 26;
  }
  if (&table == tasksTableView_.get()) return path.row == 0 ? 30 : 40;
  return path.section == 0 && path.row == 0 ? 30 : 60;
}

double ZAProfileCardController::heightForHeader(ui::TableView& table, int section) {
  if (&table == profileTableView_.get()) return 0;
  if (&table == tasksTableView_.get()) return 40;
  return section == 0 ? 10 : 20;
}

ui::ViewRef ZAProfileCardController::viewForHeader(ui::TableView& table, int section) {
  if (&table == tasksTableView_.get()) {
    auto label = std::make_shared<ui::Label>(gfx::Rect(0, 0, 320, 20));
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(gfx::Color::hex(0x363636));
    label->setText(section == 1 ? "升职说明" : hasDaily() ? "每日任务" : "升值说明");
    return label;
  }
  if (&table == topTableView_.get() && section == 1) {
    auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 20));
    auto ellipsis = std::make_shared<ui::ImageView>(gfx::Rect(145, 0, 20, 20));
    ellipsis->setImage(screen_images::stretchable("global_icon_ellipsis@2x.png", 28, 28));
    header->addSubview(ellipsis);
    return header;
  }
  return nullptr;
}

ui::TableViewCellRef ZAProfileCardController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  // The position picks the shape of the cell's background within its section: a lone row is
  // kSingle, otherwise the first is kTop, the last kBottom and the rest kMiddle.
  int rows = numberOfRows(table, path.section);
  int position = rows < 2               ? ZATableViewCell::kSingle
                 : path.row == 0        ? ZATableViewCell::kTop
                 : path.row == rows - 1 ? ZATableViewCell::kBottom
                                        : ZATableViewCell::kMiddle;
  // Gives the title row its own background. It is called after setPosition so that its image is
  // the last one set; for other rows it does nothing.
  auto titleLook = [](ZATableViewCell& cell, int row) {
    if (row == 0)
      cell.bgImageView().setImage(ZATableViewCell::centreStretched("Record_btn_location_top_pressed@2x.png"));
  };
  if (&table == profileTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<ZAProfileCardCell>(
        table.dequeueReusableCell(ZAProfileCardCell::kIdentifier));
    // The text field's delegate is set once, when the cell is made, and stays with it through
    // reuse. The position and the tag depend on the row and are set again for each use.
    if (!cell) {
      cell = std::make_shared<ZAProfileCardCell>();
      cell->textFiled().setDelegate(this);
    }
    cell->setPosition(position);
    cell->textFiled().setTag(100 + path.row);
    ZEJson user = userInformation();
    if (path.section == 1) {
      if (path.row == 0)
        cell->setCategory("教育经历", educationText(user.getJsonForKey("education")));
      else
        cell->setCategory("工作经历", workText(user.getJsonForKey("career")));
      return cell;
    }
    switch (path.row) {
      case 0:
        cell->setCategory("性别", user.getIntForKey("gender") != 0 ? "女" : "男", isMyCard_);
        break;
      case 1: {
        // The own card reads "birthdaynew" and turns a date such as "1985-07-03" into
        // "1985年07月03日", the form that textFieldShouldBeginEditing parses to set the wheel. A
        // value that is no valid date is shown as it is. Other users' cards show "birthday"
        // without change.
        std::string value = fieldText(user, isMyCard_ ? "birthdaynew" : "birthday");
        if (isMyCard_)
          if (auto day = parseDay(value, "-", "-", "")) {
            char text[64];
            std::snprintf(text, sizeof text, "%04d年%02d月%02d日", day->year, day->month, day->day);
            value = text;
          }
        cell->setCategory("出生日期", value, isMyCard_);
        break;
      }
      case 2:
        cell->setCategory("星座", fieldText(user, "astro"), false);
        break;
      case 3:
        cell->setCategory("家乡", fieldText(user, "hometown"), false);
        break;
      case 4:
        cell->setCategory("现居住地", fieldText(user, "city"), isMyCard_);
        break;
      default:
        cell->setCategory("手机号", fieldText(user, "mobile"), isMyCard_);
        break;
    }
    return cell;
  }
  if (&table == tasksTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<ZAProfileTaskCell>(
        table.dequeueReusableCell(ZAProfileTaskCell::kIdentifier));
    if (!cell) cell = std::make_shared<ZAProfileTaskCell>();
    cell->setPosition(position);
    titleLook(*cell, path.row);
    bool daily = path.section == 0 && hasDaily();
    cell->setCellType(daily ? ZAProfileTaskCell::kDailyTask : ZAProfileTaskCell::kLevelDescription);
    ZEJson info = getDailyTaskInfo();
    if (path.row == 0)
      cell->setData(ZEJson::jsonWithObject(
          daily ? base::Dictionary::make(
                      {{"days", "条件"}, {"done", "说明"}, {"exp", "经验值"}, {"is_title", "1"}})
                : base::Dictionary::make({{"title", "职位"}, {"level", "所需等级"}, {"is_title", "1"}})));
    else
      cell->setData(info.getJsonForKey(daily ? "daily_task" : "upgrade_desc").getJsonForIndex(path.row - 1));
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<ZAProfileTopCell>(table.dequeueReusableCell(ZAProfileTopCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZAProfileTopCell>();
  cell->setPosition(position);
  if (path.section == 0) titleLook(*cell, path.row);
  if (path.section == 0 && path.row == 0)
    cell->setData(ZEJson::jsonWithObject(
        base::Dictionary::make({{"rank", "排行"}, {"name", "姓名"}, {"title", "说明"}, {"is_title", "1"}})));
  else
    cell->setData(getGradeTopData().getJsonForIndex(path.section == 0 ? path.row - 1 : path.row + kTopRows));
  return cell;
}

// Only ranking entries lead anywhere. The column titles are skipped, and the entry index is worked
// out as in cellForRow: row 3 of section 0 is entry 2, row 3 of section 1 is entry 13. An entry
// without a user dictionary is ignored.
void ZAProfileCardController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (&table != topTableView_.get() || (path.section == 0 && path.row == 0)) return;
  ZEJson entry = getGradeTopData().getJsonForIndex(path.section == 0 ? path.row - 1 : path.row + kTopRows);
  const ZEJson& user = entry.getJsonForKey("user");
  if (!user.json().isDictionary() || !context()) return;
  context()->pushWidget(this, "ZAProfileViewController",
                        base::Value(base::Dictionary::make({{"UNIVIEW_USER_UID", fieldText(user, "uid")},
                                                            {"UNIVIEW_USER_NAME", fieldText(user, "name")},
                                                            {"UNIVIEW_USER_LOGO", fieldText(user, "logo")}})),
                        true);
}

void ZAProfileCardController::scrollViewWillBeginDragging(ui::ScrollView&) {
  hideResidentPicker();
  hideBirthdayPicker();
  hideEditMobileKeyboard();
}

// Gives the cell of a personal field, or null when the table is gone or has no such cell to offer.
// Callers have to handle null; they then leave out the scrolling or the keyboard work.
std::shared_ptr<ZAProfileCardCell> ZAProfileCardController::fieldCell(int row) const {
  if (!profileTableView_) return nullptr;
  return std::dynamic_pointer_cast<ZAProfileCardCell>(
      profileTableView_->cellForRow(ui::IndexPath::forRow(row, 0)));
}

// ---- Editing ----

bool ZAProfileCardController::textFieldShouldBeginEditing(ui::TextField& field) {
  // Editing is refused on other users' cards whatever the field. For gender, birthday and
  // residence the answer is also false, because a wheel panel replaces the keyboard; the mobile
  // number is the one field that is really typed into.
  if (!isMyCard_) return false;
  switch (field.tag()) {
    case kSexTag:
      hideEditMobileKeyboard();
      hideBirthdayPicker();
      hideResidentPicker();
      showSexPicker();
      return false;
    case kBirthdayTag:
      hideEditMobileKeyboard();
      hideResidentPicker();
      // Turns the wheel to the date shown in the field; if the text does not parse, the wheel
      // stays where it was. The date is built at noon in the wheel's own time zone, which keeps it
      // well away from the edges of the day.
      if (auto day = parseDay(field.text(), "年", "月", "日"))
        if (auto date = base::Date::fromComponents(day->year, day->month, day->day, 12, 0, 0,
                                                   birthdayPicker_->timeZone()))
          birthdayPicker_->setDate(*date);
      showBirthdayPicker();
      return false;
    case kCityTag:
      hideEditMobileKeyboard();
      hideBirthdayPicker();
      // Kept for showPanel, which splits it into province and city to preset the wheels. It must
      // be set before showResidentPicker is called.
      residentText_ = field.text();
      showResidentPicker();
      return false;
    case kMobileTag: {
      // The panels are closed before the offset is saved and the inset set. hidePanel puts the
      // inset back to 0 and scrolls to the saved offset, so in the reverse order it would undo the
      // room made for the keyboard.
      hideBirthdayPicker();
      hideResidentPicker();
      lastTableContentOffset_ = profileTableView_->contentOffset();
      setBottomInset(*profileTableView_, kKeyboardHeight);
      if (auto cell = fieldCell(kMobileTag - 100))
        scrollTableViewCell(*cell, {0, view()->bounds().height() - kKeyboardHeight});
      return true;
    }
    default:
      return false;
  }
}

bool ZAProfileCardController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                     const std::string& replacement) {
  if (field.tag() != kMobileTag) return true;
  // Counts UTF-16 units, the measure used for text ranges here, not bytes. Clamping the range
  // keeps the unsigned subtraction from wrapping. A field of 10 units with 3 selected and 4 pasted
  // would become 10 - 3 + 4 = 11, which is then compared with kMobileMaxLength.
  std::size_t length = base::utf16Length(field.text());
  ui::TextRange within = range.clampedTo(length);
  return length - within.length + base::utf16Length(replacement) <= kMobileMaxLength;
}

bool ZAProfileCardController::textFieldShouldReturn(ui::TextField& field) {
  if (field.tag() != kMobileTag) return true;
  // The number is sent here, on the return key, with the blanks around it removed.
  // hideEditMobileKeyboard does not send anything itself, so the text has to be read before the
  // field is given up.
  commiteMobileNumber(base::trimmed(field.text()));
  hideEditMobileKeyboard();
  return true;
}

void ZAProfileCardController::hideEditMobileKeyboard() {
  auto cell = fieldCell(kMobileTag - 100);
  // Acts only while the number is being edited. Without this test, a call made at another time,
  // such as at the start of a drag, would throw the table back to an old saved offset.
  if (!cell || !cell->textFiled().isFirstResponder()) return;
  cell->textFiled().resignFirstResponder();
  setBottomInset(*profileTableView_, 0);
  profileTableView_->setContentOffset(lastTableContentOffset_, true);
}

// Scrolls the table so that the cell ends 5 points above upToPoint, given in the coordinates of
// the controller's view. With the point at y = 200 the limit is 195; a cell whose bottom is at 240
// moves the offset by 45. A cell that already ends above the limit is left alone, so the table
// never scrolls down to meet the panel.
void ZAProfileCardController::scrollTableViewCell(ui::TableViewCell& cell, gfx::Point upToPoint) {
  if (!profileTableView_) return;
  gfx::Rect frame = profileTableView_->convertRectTo(cell.frame(), view().get());
  double limit = upToPoint.y - 5;
  double bottom = frame.y() + frame.height();
  if (limit >= bottom) return;
  gfx::Point offset = profileTableView_->contentOffset();
  profileTableView_->setContentOffset({offset.x, offset.y + bottom - limit}, true);
}

void ZAProfileCardController::showPanel(const std::shared_ptr<ui::View>& panel, int row) {
  // A panel that is already open is left as it is. Going on would save the offset again after the
  // table was scrolled for the panel, and hidePanel could no longer return to the original place.
  if (!panel || panel->superview()) return;
  double height = panel->frame().height();
  panel->setFrame({0, view()->bounds().height() - height, panel->frame().width(), height});
  view()->addSubview(panel);
  if (panel == changeResidentPanel_) {
    // Splits the residence at its spaces, so "湖北 武汉" gives two parts. This is the form that
    // completeResidentPicker sends; with any other number of parts the wheels stay where they are.
    auto parts = std::vector<std::string>();
    std::size_t start = 0;
    for (std::size_t at; (at = residentText_.find(' ', start)) != std::string::npos; start = at + 1)
      parts.push_back(residentText_.substr(start, at - start));
    parts.push_back(residentText_.substr(start));
    if (parts.size() == 2)
      for (std::size_t p = 0; p < cityArray_->count(); ++p) {
        ZEJson province = ZEJson::jsonWithObject(cityArray_->at(p));
        if (fieldText(province, "component") != parts[0]) continue;
        const ZEJson& list = province.getJsonForKey("cities");
        for (std::size_t c = 0; c < list.count(); ++c)
          if (std::string(list.getStringForIndex(static_cast<std::int32_t>(c))) == parts[1]) {
            // The order matters: the city wheel's rows depend on the selected province, so the
            // province is chosen first, then the wheels are reloaded, and only then does the city
            // row refer to the right list.
            residentPicker_->selectRow(static_cast<int>(p), 0, false);
            residentPicker_->reloadAllComponents();
            residentPicker_->selectRow(static_cast<int>(c), 1, false);
          }
        break;
      }
  }
  // Saved before the inset and the scrolling change the table, since hidePanel uses it to put the
  // table back.
  lastTableContentOffset_ = profileTableView_->contentOffset();
  setBottomInset(*profileTableView_, height);
  if (auto cell = fieldCell(row)) scrollTableViewCell(*cell, panel->frame().origin);
}

void ZAProfileCardController::hidePanel(const std::shared_ptr<ui::View>& panel) {
  // A panel that is not on screen is left alone, so callers can hide panels freely without
  // disturbing the inset or the scroll offset.
  if (!panel || !panel->superview()) return;
  panel->removeFromSuperview();
  setBottomInset(*profileTableView_, 0);
  profileTableView_->setContentOffset(lastTableContentOffset_, true);
}

void ZAProfileCardController::showSexPicker() { showPanel(sexPickerView_, kSexTag - 100); }
void ZAProfileCardController::hideSexPicker() { hidePanel(sexPickerView_); }
void ZAProfileCardController::showBirthdayPicker() { showPanel(changeBirthdayPanel_, kBirthdayTag - 100); }
void ZAProfileCardController::hideBirthdayPicker() {
  // Closing the panel counts as a cancel and takes back the previewed star sign.
  // completeBirthdayPicker avoids this by clearing starBeforeWheel_ before it calls this method.
  restoreStar();
  hidePanel(changeBirthdayPanel_);
}
void ZAProfileCardController::showResidentPicker() { showPanel(changeResidentPanel_, kCityTag - 100); }
void ZAProfileCardController::hideResidentPicker() { hidePanel(changeResidentPanel_); }

void ZAProfileCardController::completeSexPicker() {
  // Row 0 is 男 and is sent as 0, row 1 is 女 and is sent as 1, matching how cellForRow reads the
  // value. An unchanged gender sends no request.
  int gender = sexPicker_->selectedRow(0) == 0 ? 0 : 1;
  if (gender != userInformation().getIntForKey("gender")) commiteGender(gender);
  hideSexPicker();
}

void ZAProfileCardController::datePickerChnaged() {
  ZEJson user = userInformation();
  if (!user.json().isDictionary()) return;
  // Keeps the sign from before the first turn of the wheel. Later turns must not overwrite it, or
  // a cancel would restore a previewed sign instead of the original.
  if (!starBeforeWheel_) starBeforeWheel_ = user.getObjectForKey("astro");
  base::DateComponents day = birthdayPicker_->components();
  user.setDataForKey(base::Value(getStarWithMonth(day.month, day.day)), "astro");
  // Reloads just the star sign row, and only if the table has sections, because a row of an empty
  // table cannot be reloaded.
  if (profileTableView_ && profileTableView_->numberOfSections() > 0)
    profileTableView_->reloadRows({ui::IndexPath::forRow(kStarTag - 100, 0)},
                                  ui::TableViewRowAnimation::None);
}

void ZAProfileCardController::restoreStar() {
  if (!starBeforeWheel_) return;
  // Copied out before the reset, which destroys the stored value. Clearing starBeforeWheel_ first
  // also makes a second call harmless.
  base::Value before = *starBeforeWheel_;
  starBeforeWheel_.reset();
  ZEJson user = userInformation();
  if (!user.json().isDictionary()) return;
  // If the user had no sign before, the key is removed again, so the record ends up as it was and
  // not with an added empty entry.
  if (before.isAbsent())
    user.json().dictionaryValue()->remove("astro");
  else
    user.setDataForKey(before, "astro");
  if (profileTableView_ && profileTableView_->numberOfSections() > 0)
    profileTableView_->reloadRows({ui::IndexPath::forRow(kStarTag - 100, 0)},
                                  ui::TableViewRowAnimation::None);
}

void ZAProfileCardController::completeBirthdayPicker() {
  base::DateComponents day = birthdayPicker_->components();
  // Accepts the previewed sign. hideBirthdayPicker calls restoreStar, which finds nothing to
  // restore after this and leaves the new sign in place.
  starBeforeWheel_.reset();
  commiteBirthdayYear(day.year, day.month, day.day);
  hideBirthdayPicker();
}

// Gives the cities of a province row, or an empty ZEJson with a count of 0 when the list is
// missing or the row is out of range. Callers can thus pass a wheel's selected row without testing
// it.
ZEJson ZAProfileCardController::cities(int province) const {
  if (!cityArray_ || province < 0 || static_cast<std::size_t>(province) >= cityArray_->count())
    return ZEJson();
  return ZEJson::jsonWithObject(cityArray_->at(static_cast<std::size_t>(province))).getJsonForKey("cities");
}

void ZAProfileCardController::completeResidentPicker() {
  int province = residentPicker_->selectedRow(0);
  ZEJson list = cities(province);
  // A province without cities sends nothing, and the count has to be above 0 for the clamp below
  // to have a valid range. If the city wheel stands at row 15 and the new province has 9 cities,
  // row 8 is taken. The text sent joins province and city with one space, which showPanel later
  // splits again.
  int count = static_cast<int>(list.count());
  if (count > 0) {
    // The city wheel may still show a row of a longer province's list.
    int row = std::clamp(residentPicker_->selectedRow(1), 0, count - 1);
    std::string name =
        fieldText(ZEJson::jsonWithObject(cityArray_->at(static_cast<std::size_t>(province))), "component");
    commiteResident(name + " " + std::string(list.getStringForIndex(row)));
  }
  hideResidentPicker();
}

int ZAProfileCardController::numberOfComponents(ui::PickerView& picker) {
  return &picker == sexPicker_.get() ? 1 : 2;
}

int ZAProfileCardController::numberOfRows(ui::PickerView& picker, int component) {
  if (&picker == sexPicker_.get()) return 2;
  if (component == 0) return cityArray_ ? static_cast<int>(cityArray_->count()) : 0;
  // The city wheel's length depends on the province selected at the moment of asking, so the
  // wheels must be reloaded whenever the province changes. titleForRow reads the province in the
  // same way.
  return static_cast<int>(cities(picker.selectedRow(0)).count());
}

std::string ZAProfileCardController::titleForRow(ui::PickerView& picker, int row, int component) {
  if (&picker == sexPicker_.get()) return row == 0 ? "男" : row == 1 ? "女" : "";
  if (component == 0) {
    if (!cityArray_ || row < 0 || static_cast<std::size_t>(row) >= cityArray_->count()) return "";
    return fieldText(ZEJson::jsonWithObject(cityArray_->at(static_cast<std::size_t>(row))), "component");
  }
  ZEJson list = cities(picker.selectedRow(0));
  if (row < 0 || static_cast<std::size_t>(row) >= list.count()) return "";
  return list.getStringForIndex(row);
}

void ZAProfileCardController::didSelectRow(ui::PickerView& picker, int row, int) {
  if (&picker != residentPicker_.get()) return;
  picker.reloadAllComponents();
  picker.selectRow(row, 1, false);
}

// Sends one change of up to three key and value pairs as a single task; the second and third pair
// are skipped when their key is null. The birthday uses all three, so year, month and day travel
// together. Unlike the other requests, the task is handed to sendInOrder of the shared data object
// and not added to the engine here; without that object the change is dropped.
void ZAProfileCardController::sendChange(const char* key, base::Value value, const char* secondKey,
                                         base::Value second, const char* thirdKey, base::Value third) {
  auto data = ZAProfileSetUserInfoData::shared();
  if (!data) return;
  auto task = ZETask::createWithSender(shared_from_this(),
                                       std::string_view(ZAProfileSetUserInfoData::kCategory), 0, fuid_);
  task->argDict()->set(key, std::move(value));
  if (secondKey) task->argDict()->set(secondKey, std::move(second));
  if (thirdKey) task->argDict()->set(thirdKey, std::move(third));
  data->sendInOrder(task);
}

void ZAProfileCardController::commiteGender(int gender) {
  sendChange(ZAProfileSetUserInfoData::kGender, base::Value(gender));
}

void ZAProfileCardController::commiteBirthdayYear(int year, int month, int day) {
  sendChange(ZAProfileSetUserInfoData::kYear, base::Value(year), ZAProfileSetUserInfoData::kMonth,
             base::Value(month), ZAProfileSetUserInfoData::kDay, base::Value(day));
}

void ZAProfileCardController::commiteResident(const std::string& city) {
  sendChange(ZAProfileSetUserInfoData::kCity, base::Value(city));
}

void ZAProfileCardController::commiteMobileNumber(const std::string& mobile) {
  sendChange(ZAProfileSetUserInfoData::kMobile, base::Value(mobile));
}
