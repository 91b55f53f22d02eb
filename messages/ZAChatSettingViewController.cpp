/*
 * Builds the settings page of one chat, with its members, an add button and the clear and leave
 * actions, and the plain chat shell whose edit button opens that page. loadView() makes the views;
 * viewDidLoad() then reads uid_ and isgrouped_ from the opening data, and everything after depends
 * on these two: uid_ is the group's id in a group and the other person's id otherwise. The members
 * sit in arrOfChatPerson_, which the scroll panel reads through its data source calls and which
 * store events refill. Actions change the local store or hand a task to the engine, then leave the
 * page without waiting for an answer.
 */
#include "messages/ZAChatSettingViewController.h"

#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "friends/ZAFriendDataManager.h"
#include "layout/ZATiledImageView.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/StringNumber.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Label.h"

// The shell opens the settings page by its class name as a string, so the registered name and the
// one given to pushWidget() must agree.
TAVELO_REGISTER_CLASS(ZAChatSettingViewController);
TAVELO_REGISTER_CLASS(ZAChatContentViewController);

using namespace chat_keys;

namespace {

constexpr const char* kMessageCenter = "ZAMessageCenterViewController";

gfx::Image buttonBackground() {
  // The caps of 5 keep the edges unstretched, so one small image serves the wide buttons, the
  // square add button and the panel.
  return ui::BundleImages::named("Record_btn_location@2x.png").stretchable(5, 5);
}

std::shared_ptr<ui::Button> actionButton(const std::string& title, const gfx::Rect& frame) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title);
  button->setTitleColor(gfx::Color::hex(0x333333));
  button->setBackgroundImage(buttonBackground());
  // The pressed state gets the same image, so the background does not change under a touch.
  button->setBackgroundImage(buttonBackground(), ui::kStateHighlighted);
  return button;
}

}  // namespace

ZAChatSettingViewController::~ZAChatSettingViewController() {
  // The listeners added in viewDidLoad() are filed under this address and must not outlast it.
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

ui::ViewRef ZAChatSettingViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  auto tile = std::make_shared<ZATiledImageView>(ui::BundleImages::named("global_bg_tile@2x.png"));
  tile->setFrame(root->bounds());
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  // Added first, so it lies behind everything else; its mask lets it grow with the root view.
  root->addSubview(tile);
  scrollplaneOfFriendList_ = std::make_shared<ZAScrollPanel>(gfx::Rect{10, 10, 300, 102});
  root->addSubview(scrollplaneOfFriendList_);
  // The top edge of 122 is the panel's 10 + 102 plus a gap of 10, the same gap
  // scrollPanelShouldChangeFrame() keeps later.
  viewOfBottom_ = std::make_shared<ui::View>(gfx::Rect{10, 122, 300, 110});
  buttonOfClearChatHistroy_ = actionButton("清空聊天记录", {0, 0, 300, 44});
  buttonOfExitChat_ = actionButton("退出会话", {0, 58, 300, 44});
  viewOfBottom_->addSubview(buttonOfClearChatHistroy_);
  viewOfBottom_->addSubview(buttonOfExitChat_);
  root->addSubview(viewOfBottom_);
  // Made here but not yet placed: viewDidLoad() puts it into the panel's last view.
  buttonOfAdd_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  buttonOfAdd_->setFrame({0, 0, 63, 63});
  buttonOfAdd_->setTitle("+");
  buttonOfAdd_->setTitleColor(gfx::Color::hex(0x999999));
  buttonOfAdd_->setBackgroundImage(buttonBackground());
  return root;
}

void ZAChatSettingViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  ZEJson open = ZEJson::jsonWithObject(data());
  // Both values must be set before the listeners and fillMembers() below, which compare with them
  // or look up by them.
  uid_ = open.getStringForKey("uid");
  isgrouped_ = open.getBoolForKey("isgroup");
  ZAUtils_EventBus::addEventListener(
      kGroupUserQuit, this,
      base::weakly(this, [](ZAChatSettingViewController& me, const base::Notification& n) {
        // The same event carries the poll's leave object, which holds no members:
        // only a stored record of this chat changes the panel.
        ZEJson event = ZEJson::jsonWithObject(n.object);
        // The group id is compared because the event is not addressed to one page: a change in
        // another group must leave this list alone.
        if (!me.isgrouped_ || !event.haveJsonValueForKey("uids") ||
            std::string(event.getStringForKey("gid")) != me.uid_)
          return;
        ZAChatDBDataGroupInfo info;
        info.fromZEJson(event);
        me.loadGroupChatPerson(info);
        // loadGroupChatPerson() changes only the list; the panel shows the new members once it is
        // told to reload.
        me.scrollplaneOfFriendList_->reloadData();
      }));
  // The record of a chat not stored yet arrives after the screen opened.
  ZAUtils_EventBus::addEventListener(
      kInsertGroupInfo, this,
      base::weakly(this, [](ZAChatSettingViewController& me, const base::Notification& n) {
        ZEJson record = ZEJson::jsonWithObject(n.object);
        // Single chats ignore stored group records, even if a group's id equals the other
        // person's.
        if (!me.isgrouped_ || std::string(record.getStringForKey("gid")) != me.uid_) return;
        ZAChatDBDataGroupInfo info;
        info.fromZEJson(record);
        me.loadGroupChatPerson(info);
        me.scrollplaneOfFriendList_->reloadData();
      }));
  // Called after the listeners are in place, so a record announced during the lookup is not
  // missed, and before the panel gets its data source, so the first count it asks for is right.
  fillMembers();
  navigationItem()->setBackBarButton("",
                                     base::weakly(this,
                                                  [](ZAChatSettingViewController& me) {
                                                    if (me.context()) me.context()->popWidget(&me);
                                                  }),
                                     false);
  navigationItem()->setTitle("聊天信息");
  scrollplaneOfFriendList_->setBackgroundImage(buttonBackground());
  scrollplaneOfFriendList_->setDataSource(this);
  scrollplaneOfFriendList_->setDelegate(this);
  // The add button takes the upper 63 of the 82 units; the rest stays empty beneath it, where
  // member cells carry a name.
  auto last = std::make_shared<ui::View>(gfx::Rect{0, 0, 63, 82});
  last->addSubview(buttonOfAdd_);
  buttonOfAdd_->addTarget(
      this, base::weakly(this, [](ZAChatSettingViewController& me, ui::Control&) { me.toInviteUser(); }),
      ui::kTouchUpInside);
  buttonOfClearChatHistroy_->addTarget(
      this, base::weakly(this, [](ZAChatSettingViewController& me, ui::Control&) { me.toClearHistory(); }),
      ui::kTouchUpInside);
  buttonOfExitChat_->addTarget(
      this, base::weakly(this, [](ZAChatSettingViewController& me, ui::Control&) { me.toExitGroupChat(); }),
      ui::kTouchUpInside);
  scrollplaneOfFriendList_->setLastOprationView(last);
  ZALogService::sharedInstance().addLog(105, std::string("imsurface"));
}

void ZAChatSettingViewController::fillMembers() {
  if (isgrouped_) {
    // A group that is not stored yet gives no record and an empty list, which the insert event
    // fills later.
    loadGroupChatPerson(ZAChatDBManager::sharedInstance()->getGroupInfo(uid_));
    return;
  }
  arrOfChatPerson_.clear();
  base::Value found = ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(base::toInt64(uid_));
  // A person who is not found among the friends leaves the list empty, and the panel then shows
  // just the add button.
  if (found.isDictionary()) arrOfChatPerson_.push_back(ZEJson::jsonWithObject(found));
}

void ZAChatSettingViewController::loadGroupChatPerson(const std::optional<ZAChatDBDataGroupInfo>& info) {
  // Cleared before the check, so a missing record empties the list and does not leave old members
  // standing.
  arrOfChatPerson_.clear();
  if (!info) return;
  for (const auto& member : info->uids) {
    // Members who are not the user's friends are not shown.
    base::Value found = ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(base::toInt64(member));
    // The list can be shorter than the group: of members 5, 7 and 9, with 7 not a friend, two
    // entries remain. Panel indexes therefore count entries here, not positions in the record.
    if (found.isDictionary()) arrOfChatPerson_.push_back(ZEJson::jsonWithObject(found));
  }
}

int ZAChatSettingViewController::numberOfItemInScrollPanel(ZAScrollPanel&) {
  return static_cast<int>(arrOfChatPerson_.size());
}

ui::ViewRef ZAChatSettingViewController::scrollPanelViewOfIndex(ZAScrollPanel&, int index) {
  auto item = std::make_shared<ui::View>(gfx::Rect{});
  // An index outside 0 to size - 1 gets an empty view, not null, so the panel always has something
  // to place.
  if (index < 0 || static_cast<std::size_t>(index) >= arrOfChatPerson_.size()) return item;
  const ZEJson& person = arrOfChatPerson_[index];
  auto logo = std::make_shared<ZAHeaderIconView>();
  logo->setIconTypeFrameOriginAnchor(8, {0, 0});
  logo->setTouchEnable(false);
  logo->setTag(index);
  std::string url;
  // The first address that is not empty wins, in this order: a person with only logo120 and flogo
  // gets logo120. With none of them, an empty address is passed on.
  for (const char* key : {"flogo_120", "logo120", "flogo"})
    if (url.empty()) url = person.getStringForKey(key);
  logo->setImageWithURL(base::Value(url), person.getIntForKey("gender"));
  item->addSubview(logo);
  auto name = std::make_shared<ui::Label>(gfx::Rect{0, 68, 63, 17});
  name->setFont(gfx::Font::systemFont(15));
  name->setBackgroundColor(gfx::Color::clear());
  name->setTextColor(gfx::Color::hex(0x333333));
  name->setTextAlignment(ui::TextAlignment::Center);
  // fname is shown when there is one; name is the fallback.
  std::string text = person.getStringForKey("fname");
  name->setText(text.empty() ? std::string(person.getStringForKey("name")) : text);
  item->addSubview(name);
  return item;
}

// Keeps the two action buttons 10 below the panel as it grows or shrinks: a frame at y 10 with
// height 200 puts them at y 220. Only the y position changes, and returning true accepts the
// panel's new frame.
bool ZAChatSettingViewController::scrollPanelShouldChangeFrame(ZAScrollPanel&, const gfx::Rect& frame, bool) {
  gfx::Rect bottom = viewOfBottom_->frame();
  viewOfBottom_->setFrame({bottom.x(), frame.y() + frame.height() + 10, bottom.width(), bottom.height()});
  return true;
}

void ZAChatSettingViewController::toInviteUser() {
  std::vector<std::string> members;
  // Only the members listed on the page are passed on, so group members who are not friends are
  // unknown to the picker.
  for (const auto& person : arrOfChatPerson_) members.push_back(person.getStringForKey("fuid"));
  // The picker itself sets no limit; the number is checked when the choice comes back to
  // zaFriendSelectDidSelected().
  ZAFriendSelectPresenting::open(ZEFrameShell::shared().containerControllr(),
                                 base::sharedFrom<ZAFriendSelectDelegate>(this), members,
                                 ZAFriendSelectPresenting::kNoLimit);
}

void ZAChatSettingViewController::zaFriendSelectDidSelected(ui::ViewController&,
                                                            const base::ArrayRef& result) {
  auto ids = base::Array::make();
  if (result)
    for (const auto& record : result->items())
      ids->push(ZEJson::jsonWithObject(record).getStringForKey("fuid"));
  // A null or empty choice, or one above kMaxInvited, ends here: no request goes out and the page
  // stays open.
  if (ids->empty() || ids->count() > kMaxInvited) return;
  if (isgrouped_) {
    // The task has no sender, so it is not tied to this page, which is popped right after.
    auto task = ZETask::createWithSender(nullptr, "ZAChatGroupInviteData");
    task->setArgDict(base::Dictionary::make(
        {{kGroupInviteGroupId, uid_}, {kGroupInviteChatId, "0"}, {kGroupInviteUids, ids}}));
    task->addToEngine();
    if (context()) context()->popWidget(this, true);
    return;
  }
  // From a single chat a new group is made, so the person already in the chat has to be added to
  // those picked. This comes after the limit check and does not count towards it.
  ids->push(uid_);
  auto task = ZETask::createWithSender(nullptr, "ZAChatGroupCreateData");
  task->setArgDict(base::Dictionary::make({{kCreateGroupChatId, "0"}, {kCreateGroupUIDS, ids}}));
  task->addToEngine();
  // The new group is another conversation, so the way back leads to the message center and not to
  // the single chat.
  if (context()) context()->popToWidget(this, kMessageCenter, false);
  ZALogService::sharedInstance().addLog(105, std::string("imcreate"));
}

void ZAChatSettingViewController::showSheet(const std::string& title, const std::string& action, int tag) {
  // Both questions share this sheet with one action button; the tag is what tells
  // clickedButtonAtIndex() which was asked. The member keeps the sheet alive after this call
  // returns.
  sheet_ = std::make_shared<ui::ActionSheet>(title, this, "取消", "", std::vector<std::string>{action});
  sheet_->setTag(tag);
  // A view that is in no window shows nothing, and then no action can follow.
  if (auto window = view()->window()) sheet_->showInView(*window);
}

void ZAChatSettingViewController::toClearHistory() { showSheet("清空该会话的聊天记录", "清空", kClearSheet); }

void ZAChatSettingViewController::toExitGroupChat() { showSheet("退出该会话", "退出", kQuitSheet); }

void ZAChatSettingViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Anything but the action button, cancel included, changes nothing.
  if (index != sheet.firstOtherButtonIndex()) return;
  auto& store = *ZAChatDBManager::sharedInstance();
  if (sheet.tag() == kClearSheet) {
    store.clearChatHistoryWithUid(uid_, isgrouped_);
    if (context()) context()->popToWidget(this, kMessageCenter, true);
  } else if (sheet.tag() == kQuitSheet) {
    store.clearChatAllInfoWithUid(uid_, isgrouped_);
    if (context()) context()->popToWidget(this, kMessageCenter, true);
    // Leaving a group also has to be told to the server; leaving a single chat touches only the
    // local store.
    if (isgrouped_) {
      auto task = ZETask::createWithSender(nullptr, "ZAChatGroupExitData");
      task->argDict()->set(kGroupExitGroupId, uid_);
      task->addToEngine();
    }
  }
}

// ---- The shell ----

ui::ViewRef ZAChatContentViewController::loadView() {
  auto root = ZEBaseViewController::loadView();
  auto tile = std::make_shared<ZATiledImageView>(ui::BundleImages::named("global_bg_tile@2x.png"));
  tile->setFrame(root->bounds());
  tile->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tile);
  return root;
}

void ZAChatContentViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // The bar items are set at each appearance, so they are in place again on return from the
  // settings page.
  navigationItem()->setBackBarButton("",
                                     base::weakly(this,
                                                  [](ZAChatContentViewController& me) {
                                                    if (me.context()) me.context()->popWidget(&me);
                                                  }),
                                     false);
  // The opposite insets of 3 and -3 shift the image without changing its size.
  auto edit = ZANavigationButtonHelper::createNavButton(
      ui::BundleImages::named("globle_chat_editor_btn_top@2x.png"), {0, 3, 0, -3});
  edit->addTarget(this,
                  base::weakly(this,
                               [](ZAChatContentViewController& me, ui::Control&) {
                                 if (me.context())
                                   me.context()->pushWidget(&me, "ZAChatSettingViewController");
                               }),
                  ui::kTouchUpInside);
  navigationItem()->setRightBarViewItem(edit);
}
