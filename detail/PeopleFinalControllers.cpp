/*
 * Builds three table pages on one base, which copies the people out of the item's data, shows them
 * in reused cells and runs the friend requests. Each page supplies the list key, title, row type
 * and the answer to taps. A request starts in addFriend, waits in pending_ under its task, and
 * ends in settle or requestFailedForTask. Answers come through the data observer, which is
 * registered in viewDidLoad and removed in widgetDidPop, so they reach the page only between those
 * two calls.
 */
#include "detail/PeopleFinalControllers.h"

#include <algorithm>

#include "core/ZALogService.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "detail/RepasteViews.h"
#include "detail/ZAAddMoreFriendData.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATiledImageView.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZABecomeFriendsFinalController);
TAVELO_REGISTER_CLASS(ZARecommendFriendsFinalController);
TAVELO_REGISTER_CLASS(ZARecommendBirthdayFinalController);

namespace {

constexpr double kBarHeight = 50;

std::string text(const base::Value& json, const char* key) {
  return std::string(ZEJson::jsonWithObject(json).getStringForKey(key));
}

// The service's own words of a refused answer ("CODE:message"), if it gave any.
std::string refusal(const base::Error& error) {
  if (!error.userInfo) return "";
  std::string said = ZEJson::jsonWithObject(error.userInfo->get("errorJson")).getStringForKey("error");
  // Only the first colon splits: "101:a:b" gives "a:b". Without a colon the result is empty, and
  // requestFailedForTask shows its fallback text instead.
  std::size_t colon = said.find(':');
  return colon == std::string::npos ? std::string() : said.substr(colon + 1);
}

}  // namespace

// Stops the one-second waits of requests that are still running when the page goes.
PeopleFinalController::~PeopleFinalController() {
  for (auto& t : timers_) t.cancel();
}

// Null when there is no table, when the table has no cell for the row, or when the cell holds no
// row view under the tag, so callers must check.
ZARecommendBirthdayFinalCell* PeopleFinalController::rowView(int row) {
  auto cell = tableView_ ? tableView_->cellForRow({0, row}) : nullptr;
  return cell ? dynamic_cast<ZARecommendBirthdayFinalCell*>(
                    cell->contentView().viewWithTag(ZARecommendBirthdayFinalCell::kTag))
              : nullptr;
}

bool PeopleFinalController::widgetWillShow(bool) {
  offsetWhenDisappeared_ = kNoOffset;
  ZALogService::sharedInstance().recordDynamicFinalActioin(pageEvent());
  return true;
}

ui::ViewRef PeopleFinalController::loadView() {
  double height = ui::Screen::main().bounds().size.height - 64;
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, height));
  // The table gives up the bar's height only on pages with a bottom button. On a screen 480 high
  // the root is 416, the table ends at 366 and the bar fills the rest, with the button from 373 to
  // 409, 7 points clear above and below. On other pages bottomButton_ stays null, which
  // viewDidLoad tests.
  tableView_ =
      std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, height - (hasBottomButton() ? kBarHeight : 0)));
  tableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(tableView_);
  if (hasBottomButton()) {
    bottomBackground_ = std::make_shared<ui::ImageView>(gfx::Rect(0, height - kBarHeight, 320, kBarHeight));
    root->addSubview(bottomBackground_);
    bottomButton_ =
        std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(10, height - kBarHeight + 7, 300, 36));
    bottomButton_->addTarget(
        this, [this](ui::Control&) { bottomButtonPressed(); }, ui::kTouchUpInside);
    root->addSubview(bottomButton_);
  }
  return root;
}

void PeopleFinalController::viewDidLoad() {
  base::Value listed = ZEJson::jsonWithObject(data()).getObjectForKey(peopleKey());
  const auto& list = listed.arrayValue();
  // The people go into an array of the page's own, so sorting it later leaves the item's data as
  // it was. Entries that are not dictionaries are dropped, so a row number is an index into
  // people_ and not into the item's list. A missing list gives a page without rows.
  people_ = base::Array::make();
  if (list)
    for (const auto& person : *list)
      if (person.isDictionary()) people_->push(person);
  navigationItem()->setTitle(title());
  if (bottomButton_) {
    gfx::Image bg = repaste_views::image("globle_btn_bg@2x.png").stretchable(17, 17);
    bottomButton_->setBackgroundImage(bg);
    bottomButton_->setBackgroundImage(bg, ui::kStateHighlighted);
    bottomButton_->setFont(gfx::Font::boldSystemFont(16));
    bottomButton_->setTitle(cellType() == ZARecommendBirthdayFinalCell::kBirthday ? "给大家送礼物" : "完成");
    auto tile = std::make_shared<ZATiledImageView>(bottomBackground_->bounds());
    tile->setImage(repaste_views::image("global_bottom_bg@2x.png"));
    bottomBackground_->addSubview(tile);
  }
  repaste_views::tileBackground(*view(), "global_bg_tile@2x.png");
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  // The observer is registered for the whole category, so answers to requests this page did not
  // send may arrive too; the lookups in pending_ filter them out.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this),
                                             ZAAddMoreFriendData::kCategory);
}

void PeopleFinalController::widgetDidPop() {
  offsetWhenDisappeared_ = kNoOffset;
  // Requests still under way get no answer here after this, and their cells are not updated.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}

ui::TableViewCellRef PeopleFinalController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("tableViewFlag");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableViewFlag");
    auto row = ZARecommendBirthdayFinalCell::instanceWithNib();
    // The tag is how the row view is found again, both below when a cell is reused and in rowView.
    row->setTag(ZARecommendBirthdayFinalCell::kTag);
    row->setDelegate(this);
    cell->contentView().addSubview(row);
  }
  auto* row = dynamic_cast<ZARecommendBirthdayFinalCell*>(
      cell->contentView().viewWithTag(ZARecommendBirthdayFinalCell::kTag));
  // A reused cell still shows another person, so position and data are set again on each pass, not
  // only when the cell is made.
  if (row) {
    row->setIndexPath(path);
    row->loadData(people_->at(path.row), cellType());
  }
  return cell;
}

// The lists name their fields differently ("uid" or "fuid", "logo" or "flogo50"), so the caller
// passes the keys, and the profile page gets the same four entries from each. The type is handed
// on as the raw value, while name and logo are read as strings.
void PeopleFinalController::pushProfile(const base::Value& person, const char* uid, const char* name,
                                        const char* logo, const char* type) {
  ZEJson p = ZEJson::jsonWithObject(person);
  auto open = base::Dictionary::make({{"UNIVIEW_USER_UID", p.getLongLongForKey(uid)},
                                      {"UNIVIEW_USER_NAME", text(person, name)},
                                      {"UNIVIEW_USER_LOGO", text(person, logo)},
                                      {"UNIVIEW_USER_TYPE", p.getObjectForKey(type)}});
  if (context()) context()->pushWidget(this, "ZAProfileViewController", base::Value(open), true);
}

void PeopleFinalController::succAddFriend(ZARecommendBirthdayFinalCell& cell) {
  cell.changeState(ZARecommendBirthdayFinalCell::kRequested);
}

void PeopleFinalController::addFriend(ZARecommendBirthdayFinalCell& cell, const char* idKey,
                                      const char* event) {
  // Only an idle cell starts a request, so a second tap while one is being sent does nothing. A
  // refusal sets the cell back to idle, which makes another try possible.
  if (cell.cellstate() != ZARecommendBirthdayFinalCell::kIdle) return;
  cell.changeState(ZARecommendBirthdayFinalCell::kSending);
  ZALogService::sharedInstance().recordDynamicFinalActioin(event);
  auto task = ZETask::createWithSender(shared_from_this(), ZAAddMoreFriendData::kCategory, 0, 0);
  task->argDict()->set(ZAAddMoreFriendData::kUidsKey,
                       base::Value(base::Array::make({text(cell.Jsondata(), idKey)})));
  // The entry has to exist before the task goes to the engine, because an answer to a task not
  // found here is ignored. The cell is held weakly, so a pending request does not keep it alive.
  pending_[task] = Pending{base::weakFrom(&cell), false, false};
  // The timer holds the task itself and looks the entry up again when it fires, since a refusal
  // within the second has already erased it.
  timers_.push_back(base::Timer::after(1.0, base::weakly(this, [task](PeopleFinalController& self) {
                                         auto it = self.pending_.find(task);
                                         if (it == self.pending_.end()) return;
                                         it->second.timerDone = true;
                                         self.settle(task);
                                       })));
  task->addToEngine();
}

// "已请求" once both the second has passed and the server has taken the request.
void PeopleFinalController::settle(const std::shared_ptr<ZETask>& task) {
  auto it = pending_.find(task);
  // The timer and the answer both end up here, and whichever comes second gets past this test. An
  // answer after 0.3 s shows at 1 s; one after 2.5 s shows at once. If the cell is gone by then,
  // only the entry is removed.
  if (it == pending_.end() || !it->second.timerDone || !it->second.answered) return;
  if (auto cell = it->second.cell.lock()) succAddFriend(*cell);
  pending_.erase(it);
}

void PeopleFinalController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  auto it = pending_.find(task);
  if (it == pending_.end()) return;
  it->second.answered = true;
  settle(task);
}

void PeopleFinalController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                 const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  auto it = pending_.find(task);
  if (it == pending_.end()) return;
  // A refusal does not wait for the second to pass: the button comes back at once. The message is
  // shown even when the cell no longer exists.
  if (auto cell = it->second.cell.lock()) {
    cell->changeState(ZARecommendBirthdayFinalCell::kIdle);
    cell->buttonOfSend().setHidden(false);
  }
  pending_.erase(it);
  std::string said = refusal(error);
  ZALumapaneHelper::buildFailedHUB(said.empty() ? kRefusedFallback : said)->flashInKeyWindow(2.0);
}

// ---- New friends ----

void ZABecomeFriendsFinalController::viewDidLoad() {
  // The base must run first, as it fills the array sorted below.
  PeopleFinalController::viewDidLoad();
  // Not yet friends before friends.
  std::vector<base::Value> sorted(people()->begin(), people()->end());
  // The sort is stable, so people with the same "myfriend" value keep the order of the item's
  // list: A, B, C, D with 1, 0, 1, 0 become B, D, A, C.
  std::stable_sort(sorted.begin(), sorted.end(), [](const base::Value& a, const base::Value& b) {
    return ZEJson::jsonWithObject(a).getLongLongForKey("myfriend") <
           ZEJson::jsonWithObject(b).getLongLongForKey("myfriend");
  });
  // people() gives no way to put another array in place, so the existing one is emptied and
  // refilled. The values were copied into sorted first, so clearing loses nothing.
  people()->clear();
  for (auto& p : sorted) people()->push(p);
}

// The name comes from the item, not from a listed person: "小明" gives "小明的好友".
std::string ZABecomeFriendsFinalController::title() const { return text(data(), "fname") + "的好友"; }

void ZABecomeFriendsFinalController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  pushProfile(people()->at(path.row), "uid", "real_name", "logo", "type");
}

// This list keeps the id under "uid", while the recommendations use "fuid"; a wrong key here would
// send the request without the person's id.
void ZABecomeFriendsFinalController::recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell& cell, int,
                                                                     const base::Value&) {
  addFriend(cell, "uid", "becomefriendaddfriend");
}

void ZABecomeFriendsFinalController::recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&, int,
                                                                         const base::Value& person) {
  pushProfile(person, "uid", "real_name", "logo", "type");
}

// ---- Recommendations ----

ZARecommendFriendsFinalController::~ZARecommendFriendsFinalController() = default;

void ZARecommendFriendsFinalController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, false);
  pushProfile(people()->at(path.row), "fuid", "fname", "flogo50", "star");
}

void ZARecommendFriendsFinalController::recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell& cell,
                                                                        int, const base::Value&) {
  addFriend(cell, "fuid", "recommendfriendaddfriend");
}

void ZARecommendFriendsFinalController::recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&,
                                                                            int, const base::Value& person) {
  pushProfile(person, "fuid", "fname", "flogo50", "ntype");
}

// Sends no friend requests: those come only from the buttons of the single rows. The bottom
// button, titled "完成", records the tap and closes the page.
void ZARecommendFriendsFinalController::toAddAll() {
  ZALogService::sharedInstance().recordDynamicFinalActioin("recommendfriendaddall");
  if (context()) context()->popWidget(this, true);
}

// ---- Birthdays ----

namespace {

// Both ways of sending a gift build their receivers here, so the gift page gets the same three
// entries for one person as for many.
base::Value receiver(const base::Value& person) {
  return base::Value(
      base::Dictionary::make({{"UNIVIEW_USER_NAME", text(person, "fname")},
                              {"UNIVIEW_USER_UID", ZEJson::jsonWithObject(person).getLongLongForKey("fuid")},
                              {"UNIVIEW_USER_LOGO", text(person, "flogo")}}));
}

}  // namespace

// Nothing is sent from this page and the cell keeps its state; the gift page opens with a list of
// one receiver. It is an array even for one person, because toSendAll passes its list under the
// same key.
void ZARecommendBirthdayFinalController::recommendBirthdayFinalCellClick(ZARecommendBirthdayFinalCell&, int,
                                                                         const base::Value& person) {
  ZALogService::sharedInstance().recordGift("sysmsg");
  if (context())
    context()->pushWidget(this, "ZASendGiftViewController",
                          base::Value(base::Dictionary::make({{"kGiftViewController_Array_Receivers",
                                                               base::Array::make({receiver(person)})}})),
                          true);
}

void ZARecommendBirthdayFinalController::recommendBirthdayFinalCellClickHead(ZARecommendBirthdayFinalCell&,
                                                                             int, const base::Value& person) {
  pushProfile(person, "fuid", "fname", "flogo", "ntype");
}

// Receivers keep the order of the rows, so three people give three entries, first row first. With
// nobody listed the gift page still opens, with an empty array.
void ZARecommendBirthdayFinalController::toSendAll() {
  auto all = base::Array::make();
  for (const auto& p : *people()) all->push(receiver(p));
  if (context())
    context()->pushWidget(this, "ZASendGiftViewController",
                          base::Value(base::Dictionary::make({{"kGiftViewController_Array_Receivers", all}})),
                          true);
}
