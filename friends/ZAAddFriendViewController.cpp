/*
 * Shows people the user may know, a batch at a time, and sends friend requests to them.
 * currentState_ decides what the table holds: one loading row, or the people. The people are not
 * kept here but read from the data manager on each use, and the progress of a request is written
 * into the person's "cellState". A batch runs from changeNextButtonPressed through sendBatch to
 * one of the two request callbacks, which return the state to kShown. List requests go out under
 * listSender_ and friend requests under the screen itself, so leaving the screen has to cancel
 * both.
 */
#include "friends/ZAAddFriendViewController.h"

#include "core/ZAUtils_Common.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZENavigationController.h"
#include "friends/FindFriendData.h"
#include "friends/FriendViews.h"
#include "friends/ZAPhoneAddressBookHelper.h"
#include "platform/base/Check.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Screen.h"
#include "profile/ZAAddFriendData.h"

TAVELO_REGISTER_CLASS(ZAAddFriendViewController);

namespace {

constexpr double kWidth = 320;

std::shared_ptr<ui::Label> plainLabel(const gfx::Rect& frame, const std::string& text, double size,
                                      gfx::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(gfx::Font::systemFont(size));
  label->setTextColor(color);
  label->setShadowColor(gfx::Color::white().withAlpha(0.75));
  label->setShadowOffset({0, 1});
  label->setBackgroundColor(gfx::Color::clear());
  return label;
}

}  // namespace

std::shared_ptr<ZEDataObserver> ZAAddFriendViewController::selfObserver() {
  // Used for adding and for removing the observer alike, so that both calls name the same object.
  return base::sharedFrom<ZEDataObserver>(this);
}

ui::ViewRef ZAAddFriendViewController::loadView() {
  auto root =
      std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, ui::Screen::main().bounds().size.height - 64));
  // The search entry, and under it the switch that matches the address book.
  searchFriendView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, 88));
  // Lies under the search button in the same place. The button gets a background of its own only
  // for the highlighted state, so this picture is its normal look.
  searchBgImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(8, 8, 304, 34));
  searchFriendView_->addSubview(searchBgImageView_);
  searchButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(8, 8, 304, 34));
  searchButton_->setTitle("搜索账号或姓名");
  searchButton_->setTitleColor(gfx::Color::hex(0x999999));
  searchButton_->setFont(gfx::Font::systemFont(14));
  searchButton_->addTarget(
      this, [this](ui::Control&) { searchButtonPressed(); }, ui::kTouchUpInside);
  searchFriendView_->addSubview(searchButton_);
  searchFriendView_->addSubview(
      plainLabel({12, 52, 200, 30}, "匹配手机通讯录中的好友", 14, gfx::Color::hex(0x333333)));
  // The switch has no target. Its position is read when a batch is requested, so turning it
  // affects the next batch and not the people already shown.
  addressBookSwitch_ = std::make_shared<ui::Switch>(gfx::Rect(218, 53, 94, 27));
  searchFriendView_->addSubview(addressBookSwitch_);

  // The one section's header: its title and the button for the next batch.
  sectionView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, kWidth, 28));
  sectionView_->addSubview(plainLabel({8, 0, 200, 28}, "你可能认识的人", 13, gfx::Color::hex(0x666666)));
  nextButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(250, 0, 62, 28));
  nextButton_->setTitle("换一批");
  nextButton_->setTitleColor(gfx::Color::hex(0x38B2CF));
  nextButton_->setFont(gfx::Font::systemFont(13));
  nextButton_->addTarget(
      this, [this](ui::Control&) { changeNextButtonPressed(); }, ui::kTouchUpInside);
  sectionView_->addSubview(nextButton_);
  sectionView_->addSubview(friend_views::line({0, 27, kWidth, 1}, gfx::Color::hex(0xEDE8E3)));

  addFriendTableView_ = std::make_shared<ui::TableView>(root->bounds());
  addFriendTableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addFriendTableView_->setBackgroundColor(gfx::Color::clear());
  root->addSubview(addFriendTableView_);
  return root;
}

void ZAAddFriendViewController::viewDidLoad() {
  addFriendTableView_->setTableHeaderView(searchFriendView_);
  // The wiring is held in a member, which ties it to the screen's own life.
  tableWiring_ = ui::wiring(addFriendTableView_, this, this);
  screen_images::tileBackground(*view(), "bg@2x.png");
  searchBgImageView_->setImage(screen_images::stretchable("add_friend_btn_bg.png", 6, 7));
  navigationItem()->setTitle("添加好友");

  // Built once and kept outside the table's reuse queue: cellForRow hands out this same cell
  // whenever a batch is loading.
  loadingCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "loadingCell");
  loadingCell_->setBackgroundColor(gfx::Color::clear());
  loadingCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The frame has to be set before the animation is made, because the animation takes its size
  // from these bounds.
  loadingCell_->contentView().setFrame({0, 0, kWidth, ZAMaybeKnowTableViewCell::height()});
  loadingAnimation_ = std::make_shared<ZELoadingAnimationView>(loadingCell_->contentView().bounds());
  loadingAnimation_->setType(1);
  loadingAnimation_->startLoading(true);
  loadingCell_->contentView().addSubview(loadingAnimation_);

  screen_images::tileBackground(*sectionView_, "global_bg_tile@2x.png");
  searchButton_->setBackgroundImage(
      screen_images::stretchable("Record_btn_location_top_pressed@2x.png", 5, 5), ui::kStateHighlighted);

  // The callbacks below can run after the screen is gone. Each one locks this weak reference
  // before it touches any member through this.
  auto weak = std::weak_ptr<base::Object>(shared_from_this());
  // The person is found again by the uid the task carries, not by a row number, since another
  // batch may have replaced the list by then.
  auto uidOf = [](const std::shared_ptr<ZETask>& task) {
    return std::string(task->argDict()->get(ZAAddFriendData::kFriendUid).stringValue());
  };
  // A row stays under way while the captcha screen asks for its code.
  friendRequest_ = ZAFriendRequest::create(
      {.succeeded =
           [this, weak, uidOf](const std::shared_ptr<ZETask>& task) {
             // "2" marks a person whose request succeeded. addButtonPressed sets "1" while it is
             // under way, and "0" puts the row back to where it can be tried again.
             if (weak.lock()) markPerson(uidOf(task), "2");
           },
       .failed =
           [this, weak, uidOf](const std::shared_ptr<ZETask>& task, const base::Error&) {
             if (!weak.lock()) return;
             markPerson(uidOf(task), "0");
             ZALumapaneHelper::buildFailedHUB("添加好友失败")->flashInKeyWindow(2.0);
           }},
      [this, weak, uidOf](const std::shared_ptr<ZETask>& task) {
        // This callback puts the row back like a failure does, but without showing a message.
        if (weak.lock()) markPerson(uidOf(task), "0");
      });
}

bool ZAAddFriendViewController::widgetWillShow(bool) {
  // Coming back to the screen asks for a new batch too. If one is already loading, the call
  // changes nothing.
  changeNextButtonPressed();
  return true;
}

void ZAAddFriendViewController::setUIState(int state) {
  currentState_ = state;
  // The number and the kind of rows depend on the state, so the table is reloaded with every
  // change. Before the view is loaded there is no table and only the state is kept.
  if (addFriendTableView_) addFriendTableView_->reloadData();
}

ZEJson ZAAddFriendViewController::people() const {
  // The list is stored under the signed-in user's id, and without data the result is an empty
  // array. Callers rely on the persons sharing the stored data: a "cellState" written through one
  // call must be seen by the next call.
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZAMaybeKnowFriendListData::kCategory);
  ZEJson list =
      data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("userinfos") : ZEJson();
  return list.arrayOrEmpty();
}

void ZAAddFriendViewController::changeNextButtonPressed() {
  // Allows one batch at a time: further taps on the button are ignored until the state leaves
  // kLoading.
  if (currentState_ == kLoading) return;
  // Set before the address book is asked, so that the guard above also covers the wait for the
  // user's permission.
  setUIState(kLoading);
  if (!addressBookSwitch_ || !addressBookSwitch_->isOn()) {
    sendBatch("");
    return;
  }
  // The numbers go out only once the user has allowed the address book.
  auto weak = std::weak_ptr<base::Object>(shared_from_this());
  ZAPhoneAddressBookHelper::getAddressBookNumbersArray([this, weak](std::vector<std::string> numbers) {
    // The answer may come late. If the screen was left meanwhile, widgetDidDisAppear has already
    // set kShown and no batch is sent.
    if (weak.lock() && currentState_ == kLoading) sendBatch(ZAPhoneAddressBookHelper::mobilesText(numbers));
  });
}

void ZAAddFriendViewController::sendBatch(const std::string& mobiles) {
  // listSender_ marks the task as this screen's own, which is how the callbacks recognise the
  // answer and how it can be cancelled apart from friend requests.
  auto task = ZETask::createWithSender(listSender_, ZAMaybeKnowFriendListData::kCategory, 0,
                                       ZEBaseData::signedInUid());
  // The switch is read again here: if it was turned off during the wait for permission, the
  // numbers are not sent.
  if (addressBookSwitch_ && addressBookSwitch_->isOn()) {
    task->argDict()->set(ZAMaybeKnowFriendListData::kUseAddressBook, "1");
    task->argDict()->set(ZAMaybeKnowFriendListData::kMobiles, mobiles);
  }
  // The observer is added before the task, so that an early answer already finds it.
  ZEEngine::sharedInstance().addDataObserver(selfObserver(), ZAMaybeKnowFriendListData::kCategory);
  // A task that was not taken brings no callback, so the loading row is removed here.
  if (!ZEEngine::sharedInstance().addTask(task)) setUIState(kShown);
}

void ZAAddFriendViewController::searchButtonPressed() {
  // The screen is named by a string, which the compiler cannot check. Renaming that class means
  // changing this text as well.
  if (context()) context()->pushWidget(this, "ZASearchFriendViewController");
}

void ZAAddFriendViewController::addButtonPressed(int row) {
  ZEJson list = people();
  // The row comes from a button's tag and may be older than the list, for instance when the list
  // has become shorter, so it is checked before use.
  if (row < 0 || static_cast<std::size_t>(row) >= list.count()) return;
  const ZEJson& person = list.getJsonForIndex(row);
  auto uid = base::Id::parse(person.getStringForKey("uid"));
  if (!uid) return;
  // The screen is the sender, which lets widgetDidDisAppear withdraw the request. A request that
  // is refused leaves the row unmarked, because "1" is written only after this line.
  if (!friendRequest_->addFriend(*uid, shared_from_this())) return;
  person.setDataForKey(base::Value("1"), "cellState");
  addFriendTableView_->reloadData();
}

void ZAAddFriendViewController::markPerson(const std::string& uid, const char* state) {
  ZEJson list = people();
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& person = list.getJsonForIndex(static_cast<std::int32_t>(i));
    // If the person is no longer in the list, the loop ends without changing anything.
    if (person.getStringForKey("uid") != uid) continue;
    person.setDataForKey(base::Value(state), "cellState");
    // While a batch is loading the table has just one row, so reloading row 5, say, would name a
    // row that is not there. The mark is stored all the same and shows at the next reload.
    if (addFriendTableView_ && currentState_ == kShown)
      addFriendTableView_->reloadRows({ui::IndexPath{0, static_cast<int>(i)}});
    return;
  }
}

int ZAAddFriendViewController::numberOfRows(ui::TableView&, int) {
  if (currentState_ == kLoading) return 1;
  // In a state other than kLoading and kShown the table stays empty, even if stored people exist.
  return currentState_ == kShown ? static_cast<int>(people().count()) : 0;
}

ui::TableViewCellRef ZAAddFriendViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  // Must come before the list is read: the loading row has index 0 but stands for no person.
  if (currentState_ == kLoading) return loadingCell_;
  auto cell = std::dynamic_pointer_cast<ZAMaybeKnowTableViewCell>(table.dequeueReusableCell("AddFriendCell"));
  if (!cell) {
    cell = std::make_shared<ZAMaybeKnowTableViewCell>("AddFriendCell");
    // The target is added only to a new cell. Adding it on each reuse would make one tap call
    // addButtonPressed several times.
    cell->addButton().addTarget(
        this, [this](ui::Control& button) { addButtonPressed(button.tag()); }, ui::kTouchUpInside);
  }
  // A reused cell still carries the tag of its former row, so the tag is set every time.
  // addButtonPressed finds the person by it.
  cell->addButton().setTag(path.row);
  cell->setInfo(people().getJsonForIndex(path.row).json());
  return cell;
}

void ZAAddFriendViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // The observer is registered for the whole category, so a task started by another sender can
  // arrive here and is left alone.
  if (task->dataCategory().text() != ZAMaybeKnowFriendListData::kCategory ||
      !task->senders()->contains(listSender_.get()))
    return;
  setUIState(kShown);
  // New people are shown from the top. A success without people means there are none left to
  // offer, and the alert below says so.
  if (people().count() > 0) {
    addFriendTableView_->setContentOffset({0, 0}, true);
    addFriendTableView_->reloadData();
    return;
  }
  // The alert is kept in endAlert_ while it is up, so a second empty answer does not open another.
  if (endAlert_) return;
  endAlert_ = std::make_shared<ui::AlertView>("", kEndMessage, this, "确定");
  endAlertDelegation_ = base::delegation(endAlert_, this);
  endAlert_->setTag(kEndAlertTag);
  endAlert_->show();
}

void ZAAddFriendViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                     const base::Error&) {
  TAVELO_CHECK_MAIN_THREAD();
  // The same test as for a success: another sender's failure must not end this screen's loading or
  // show its message.
  if (task->dataCategory().text() != ZAMaybeKnowFriendListData::kCategory ||
      !task->senders()->contains(listSender_.get()))
    return;
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  // Back to the list as it was, with the next-batch button, and say what happened.
  setUIState(kShown);
  ZALumapaneHelper::buildFailedHUB(kListFailed)->flashInKeyWindow(2.0);
}

void ZAAddFriendViewController::clickedButtonAtIndex(ui::AlertView& alert, int) {
  if (alert.tag() != kEndAlertTag) return;
  // Released so that a later empty batch can show the alert again.
  endAlert_.reset();
  // The list's state is reset before the next batch is requested, so that the request starts from
  // the reset state.
  if (auto data = ZAMaybeKnowFriendListData::shared()) data->resetState();
  changeNextButtonPressed();
}

void ZAAddFriendViewController::widgetDidDisAppear() {
  // Withdrawn requests end without an answer: nothing may stay loading.
  ZEEngine::sharedInstance().cancelAllTaskBySender(listSender_.get());
  // Friend requests were sent with the screen as their sender, so the call for listSender_ does
  // not reach them.
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
  ZEJson list = people();
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& person = list.getJsonForIndex(static_cast<std::int32_t>(i));
    // Only rows under way go back to "0". A "2" stays, because that request has already succeeded.
    if (person.getStringForKey("cellState") == "1") person.setDataForKey(base::Value("0"), "cellState");
  }
  // Loading becomes kShown, and any other state is set again as it is, because setUIState also
  // reloads the rows whose marks were just cleared.
  setUIState(currentState_ == kLoading ? kShown : currentState_);
}

void ZAAddFriendViewController::widgetDidPop() {
  if (auto data = ZAMaybeKnowFriendListData::shared()) data->resetState();
  // Undoes the addDataObserver of sendBatch. Merely leaving the screen for another one keeps the
  // observer.
  ZEEngine::sharedInstance().removeDataObserver(selfObserver());
}
