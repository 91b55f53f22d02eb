#include "messages/ZAMessageCenterViewController.h"

#include <random>

#include "account/ZAInputCacheManager.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZANavigationButtonHelper.h"
#include "core/ZAUtils_Common.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "detail/ZAAddMoreFriendData.h"
#include "detail/ZAPraiseData.h"
#include "detail/ZAUploadCommentPost.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "messages/ChatKeys.h"
#include "messages/MessageCenterData.h"
#include "messages/MessageCenterListData.h"
#include "messages/MessageCenterTargets.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatTalkedFriendCell.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringNumber.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

TAVELO_REGISTER_CLASS(ZAMessageCenterViewController);

namespace targets = message_center_targets;
namespace up = comment_upload;

namespace {

// The usage log's type of group and friend actions taken from the lists.
constexpr int kLogGroupActions = 138;
constexpr double kLikeOverlaySeconds = 1.0;

constexpr const char* kFriendList = "ZAMyFriendListData";
constexpr const char* kChatInit = "ZAChatInitSystem";
constexpr int kConversationTag = 1000;

std::int64_t signedInUid() { return base::toInt64(ZEBaseData::currentUserId()); }

ZEJson storeOf(const char* category) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  if (!data) return ZEJson::jsonWithDictonary();
  return data->getZEJsonObjectForID(signedInUid());
}

int count(int type) { return ZANoticeManager::sharedInstance()->numberOfMessageType(type); }

const char* categoryOfList(int state) {
  return state == ZAMessageCenterViewController::kMessages  ? ZAMessageListData::kCategory
         : state == ZAMessageCenterViewController::kNotices ? ZANoticeListData::kCategory
                                                            : nullptr;
}

base::Value profileData(const std::string& uid, const std::string& name, const std::string& logo) {
  return base::Dictionary::make(
      {{"UNIVIEW_USER_UID", uid}, {"UNIVIEW_USER_NAME", name}, {"UNIVIEW_USER_LOGO", logo}});
}

void logGroupAction(const char* action) {
  ZALogService::sharedInstance().addLog(kLogGroupActions, std::string(action));
}

bool isGroupItem(const ZEJson& item) { return item.getIntForKey("ntype") == 88; }

base::Value chatWith(const ZEJson& person) {
  return base::Dictionary::make(
      {{"json", base::Dictionary::make({{"real_name", std::string(person.getStringForKey("fname"))},
                                        {"otheruid", std::string(person.getStringForKey("fuid"))},
                                        {"logo120", std::string(person.getStringForKey("flogo_120"))}})},
       {"chatType", 0}});
}

gfx::Rect randomCakeFrame() {
  static std::mt19937 random(std::random_device{}());
  const int x = std::uniform_int_distribution<int>(0, 399)(random);
  const int s = std::uniform_int_distribution<int>(20, 39)(random);
  return {static_cast<double>(x), -40, static_cast<double>(s), static_cast<double>(s)};
}

}  // namespace

ZAMessageCenterViewController::ZAMessageCenterViewController() = default;

ZAMessageCenterViewController::~ZAMessageCenterViewController() {
  // The bar lives in the window, which would keep it.
  dropInputView();
  stopCakes();
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

void ZAMessageCenterViewController::initWithNibName(const std::optional<std::string>& nibName) {
  ZEBaseViewController::initWithNibName(nibName);
  threads_ = ZAMessageCenterThreadSource::make(this);
  std::weak_ptr<base::Object> weak = weak_from_this();
  // Posted from any thread: the badges follow on the main thread.
  noticeObservation_ = base::NotificationCenter::defaultCenter().observe(
      "NOTICE_MANAGER_NOTIFICATION", [weak](const base::Notification&) {
        base::RunLoop::main().post([weak] {
          if (auto self = std::dynamic_pointer_cast<ZAMessageCenterViewController>(weak.lock()))
            self->updateBadges();
        });
      });
  // The chat connection registered for the chat information before any screen, so
  // its answer is stored before this screen hears of it.
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), kChatInit);
  tableIndex_ = 0;
}

ui::ViewRef ZAMessageCenterViewController::loadView() {
  auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 416});
  screen_images::tileBackground(*view, "bg@2x.png");
  view->setOpaque(true);
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    auto table = std::make_shared<ZEPullRefreshTableView>(view->bounds());
    table->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
    table->setBackgroundColor(gfx::Color::clear());
    table->setDataSource(this);
    table->setDelegate(this);
    table->setOpaque(i != kChats);
    // A long list of messages or notices measures only the rows it shows.
    if (i != kChats) table->setEstimatedRowHeight(ZAMessageCenterTableViewCell::kEstimatedHeight);
    view->addSubview(table);
    tables_[i] = table;
  }
  return view;
}

void ZAMessageCenterViewController::viewDidLoad() {
  tabView_ = std::make_shared<ZA3TabView>(gfx::Rect{0, 0, 197, 29});
  tabView_->setDelegate(this);
  tabView_->setTab(0, "消息");
  tabView_->setTab(1, "通知");
  tabView_->setTab(2, "聊天");
  tabView_->resetTabTo(0);
  navigationItem()->setTitleView(tabView_);
  const base::Value& data = this->data();
  if (data.isDictionary() && data.dictionaryValue()->contains("TabChange")) {
    const int tab = static_cast<int>(data.dictionaryValue()->get("TabChange").intValue());
    data.dictionaryValue()->remove("TabChange");
    tabView_->changeTabTo(tab);
  } else {
    switchToTab();
  }
  updateUI();
  refreshList(currentState_);
  updateBadges();
  addCakeFallViews();
}

void ZAMessageCenterViewController::viewDidUnload() {
  if (tabView_) tableIndex_ = tabView_->currentTabIndex();
  tables_ = {};
  ZEBaseViewController::viewDidUnload();
}

bool ZAMessageCenterViewController::widgetWillShow(bool animated) {
  ZALogService::sharedInstance().recordMsgCenter(std::string("in"));
  return ZEBaseViewController::widgetWillShow(animated);
}

void ZAMessageCenterViewController::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
  ZAUtils_EventBus::dispatchEvent(chat_keys::kNewChatArrive);
  refreshOnlineFriendList();
}

void ZAMessageCenterViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  dropInputView();
}

void ZAMessageCenterViewController::dropInputView() {
  if (!commentActionView_) return;
  commentActionView_->setDelegate({});
  commentActionView_->removeFromSuperview();
  commentActionView_.reset();
}

void ZAMessageCenterViewController::widgetDidPop() {
  // The cakes' timer goes with the screen.
  stopCakes();
  base::RunLoop::main().cancelCalls(this);
  ZEEngine::sharedInstance().cancelAllTaskBySender(this);
}

// ---- Tabs and lists ----

void ZAMessageCenterViewController::switchToTab() {
  int tab = tableIndex_;
  const int current = tabView_ ? tabView_->currentTabIndex() : 0;
  if (count(ZANoticeManager::kMessages) >= 1) {
    if (current != 0) tab = 0;
  } else if (count(ZANoticeManager::kNotices) >= 1) {
    if (current != 1) tab = 1;
  } else if (count(ZANoticeManager::kChat) >= 1) {
    if (current != 2) tab = 2;
  }
  if (tabView_) tabView_->changeTabTo(tab);
  setCurrentState(currentState_);
}

void ZAMessageCenterViewController::tabWillChangeTo(ZA3TabView& tab, int index, int) {
  if (commentActionView_) commentActionView_->setStateAnimated(ZAUICommentInputView::kClosed, true);
  if (&tab == tabView_.get()) setCurrentState(index);
  std::weak_ptr<base::Object> weak = weak_from_this();
  auto action = [weak](ui::Control&) {
    auto self = std::dynamic_pointer_cast<ZAMessageCenterViewController>(weak.lock());
    if (self && self->currentState_ != kChats) self->refreshList(self->currentState_);
  };
  auto newChat = [weak](ui::Control&) {
    if (auto self = std::dynamic_pointer_cast<ZAMessageCenterViewController>(weak.lock()))
      self->createNewChatButtonPressed();
  };
  if (index == kChats)
    navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
        ui::BundleImages::named("globle_chat_btn_top@2x.png"), {0, 3, 0, -3}, 2, this, newChat));
  else
    navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
        ui::BundleImages::named("globle_refresh_btn_top@2x.png"), {}, 2, this, action));
}

void ZAMessageCenterViewController::setCurrentState(int state) {
  currentState_ = state;
  updateUI();
  if (state == kNotices && (noticeList().count() == 0 || count(ZANoticeManager::kNotices) >= 1))
    refreshList(kNotices);
  else if (state == kMessages && (messageList().count() == 0 || count(ZANoticeManager::kMessages) >= 1))
    refreshList(kMessages);
}

void ZAMessageCenterViewController::updateUI() {
  if (currentState_ < 0 || currentState_ > 2) return;
  for (std::size_t i = 0; i < tables_.size(); ++i)
    if (tables_[i]) tables_[i]->setHidden(static_cast<int>(i) != currentState_);
  if (auto* table = tableFor(currentState_)) table->reloadData();
}

ZEPullRefreshTableView* ZAMessageCenterViewController::tableFor(int state) const {
  return state >= 0 && state < 3 ? tables_[static_cast<std::size_t>(state)].get() : nullptr;
}

ZEJson ZAMessageCenterViewController::messageList() {
  return storeOf(ZAMessageListData::kCategory).getJsonForKey("data");
}
ZEJson ZAMessageCenterViewController::noticeList() {
  return storeOf(ZANoticeListData::kCategory).getJsonForKey("data");
}
ZEJson ZAMessageCenterViewController::onlineFriends() {
  return storeOf(kFriendList).getJsonForKey("onlines");
}

ZEJson ZAMessageCenterViewController::listOf(int state) const {
  return state == kMessages ? messageList() : state == kNotices ? noticeList() : ZEJson::jsonWithArray();
}

void ZAMessageCenterViewController::refreshList(int list) {
  const char* category = categoryOfList(list);
  if (!category) return;
  if (auto* table = tableFor(list)) table->startRefresh(true);
  auto self = shared_from_this();
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(self, category, 0, signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(std::dynamic_pointer_cast<ZEDataObserver>(self), category);
}

ZEGetMoreCell& ZAMessageCenterViewController::getMoreCell(int state) {
  auto& cell = getMoreCells_[static_cast<std::size_t>(state)];
  if (!cell) {
    cell = std::make_shared<ZEGetMoreCell>(ui::TableViewCellStyle::Default,
                                           state == kMessages ? "MsgMoreDataCell" : "NoticeMoreDataCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return *cell;
}

void ZAMessageCenterViewController::getMoreList() {
  const char* category = categoryOfList(currentState_);
  if (!category) return;
  getMoreCell(currentState_).startLoading(true);
  auto self = shared_from_this();
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(self, category, 1, signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(std::dynamic_pointer_cast<ZEDataObserver>(self), category);
}

void ZAMessageCenterViewController::refreshOnlineFriendList() {
  auto self = shared_from_this();
  ZEEngine::sharedInstance().addTask(ZETask::createWithSender(self, kFriendList, 0, signedInUid()));
  ZEEngine::sharedInstance().addDataObserver(std::dynamic_pointer_cast<ZEDataObserver>(self), kFriendList);
  ZEEngine::sharedInstance().addDataObserver(std::dynamic_pointer_cast<ZEDataObserver>(self), kChatInit);
}

void ZAMessageCenterViewController::updateBadges() {
  if (!tabView_) return;
  auto badge = [](int type) { return static_cast<unsigned>(std::max(0, count(type))); };
  tabView_->setNewNum(badge(ZANoticeManager::kMessages), 0);
  tabView_->setNewNum(badge(ZANoticeManager::kNotices), 1);
  tabView_->setNewNum(badge(ZANoticeManager::kChat), 2);
}

void ZAMessageCenterViewController::tableViewNeedRefresh(ZEPullRefreshTableView& table) {
  if (&table == tableFor(kMessages)) {
    refreshList(kMessages);
  } else if (&table == tableFor(kNotices)) {
    refreshList(kNotices);
  } else {
    ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
    refreshOnlineFriendList();
  }
}

void ZAMessageCenterViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (currentState_ != kMessages && currentState_ != kNotices) return;
  auto* table = tableFor(currentState_);
  if (&scrollView != table) return;
  auto& more = getMoreCells_[static_cast<std::size_t>(currentState_)];
  if (!more || !more->superview()) return;
  const gfx::Rect row = more->frame();
  if (scrollView.contentOffset().y + table->frame().height() - row.y() > 0.8 * row.height()) getMoreList();
}

// ---- Answers ----

void ZAMessageCenterViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  if (!task) return;
  const std::string category(task->dataCategory().text());
  auto manager = ZANoticeManager::sharedInstance();
  if (category == ZAMessageListData::kCategory || category == ZANoticeListData::kCategory) {
    const int state = category == ZAMessageListData::kCategory ? kMessages : kNotices;
    getMoreCell(state).startLoading(false);
    if (state == kMessages) {
      manager->resetMessageNum();
      manager->resetTeamNum();
    } else {
      manager->resetNoticeNum();
    }
    if (auto* table = tableFor(state)) {
      table->refreshFinished();
      table->refreshLastUpdatedDate();
      table->reloadData();
    }
  } else if (category == kFriendList || category == kChatInit) {
    if (auto* table = tableFor(kChats)) {
      table->refreshFinished();
      if (currentState_ == kChats) table->reloadData();
    }
  } else if (category == ZAAddFriendWithMidData::kCategory ||
             category == ZARefuseFriendWithMidData::kCategory) {
    // The request is found by its id: the list may have been refreshed meanwhile.
    ZEJson args = ZEJson::jsonWithObject(base::Value(task->argDict()));
    ZANoticeListData::answerFriendRequest(noticeList(), args.getStringForKey("mid"),
                                          category == ZAAddFriendWithMidData::kCategory);
    if (auto* table = tableFor(kNotices)) table->reloadData();
  } else if (category == ZAAddMoreFriendData::kCategory) {
    addFriendAnswered(*task);
  }
}

void ZAMessageCenterViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                         const base::Error&) {
  if (!task) return;
  // Stamps when the user was last told the network is down; the lists show nothing.
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  const std::string category(task->dataCategory().text());
  const int state = category == ZAMessageListData::kCategory  ? kMessages
                    : category == ZANoticeListData::kCategory ? kNotices
                                                              : -1;
  if (state < 0) return;
  if (auto* table = tableFor(state)) table->refreshFinished();
  getMoreCell(state).startLoading(false);
}

// ---- Tables ----

std::vector<ZAMessageCenterViewController::Conversation> ZAMessageCenterViewController::conversations() {
  std::vector<Conversation> out;
  const ZEJson& info = ZAChatDataManager::sharedInstance().chatInitJson();
  const ZEJson& fmsgs = info.getJsonForKey("messages").getJsonForKey("fmsgs");
  auto values = [](const ZEJson& object, auto&& each) {
    if (!object.json().isDictionary()) return;
    for (const auto& [key, value] : *object.json().dictionaryValue()) each(std::string(key), value);
  };
  values(fmsgs, [&](const std::string&, const base::Value& v) {
    out.push_back({0, ZEJson::jsonWithObject(v)});
  });
  const ZEJson& tgroups = info.getJsonForKey("tgroups");
  values(info.getJsonForKey("tunreads"), [&](const std::string& key, const base::Value& unread) {
    ZEJson record = ZEJson::jsonWithObject(tgroups.getJsonForKey(key).json());
    record.setDataForKey(std::string(ZEJson::jsonWithObject(unread).getStringForKey("chat")), "chatUnread");
    out.push_back({1, record});
  });
  values(info.getJsonForKey("groups"), [&](const std::string&, const base::Value& v) {
    out.push_back({2, ZEJson::jsonWithObject(v)});
  });
  return out;
}

int ZAMessageCenterViewController::numberOfSections(ui::TableView& table) {
  if (&table != tableFor(kChats)) return 1;
  return (conversations().empty() ? 0 : 1) + (onlineFriends().count() > 0 ? 1 : 0);
}

int ZAMessageCenterViewController::numberOfRows(ui::TableView& table, int section) {
  if (&table == tableFor(kMessages)) return static_cast<int>(messageList().count()) + 1;
  if (&table == tableFor(kNotices)) return static_cast<int>(noticeList().count()) + 1;
  const auto talks = conversations();
  if (section == 0 && !talks.empty()) return static_cast<int>(talks.size());
  return static_cast<int>(onlineFriends().count());
}

ui::TableViewCellRef ZAMessageCenterViewController::cellForRow(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
  const int state = &table == tableFor(kMessages)  ? kMessages
                    : &table == tableFor(kNotices) ? kNotices
                                                   : kChats;
  if (state != kChats) {
    ZEJson list = listOf(state);
    if (indexPath.row >= static_cast<int>(list.count())) {
      auto& more = getMoreCell(state);
      more.startLoading(false);
      return std::dynamic_pointer_cast<ui::TableViewCell>(more.ref());
    }
    const ZEJson& item = list.getJsonForIndex(indexPath.row);
    if (state == kNotices && indexPath.row == 0) {
      if (!recentVisitorsCell_) {
        recentVisitorsCell_ = std::make_shared<ZARecentVisitorsCell>();
        recentVisitorsCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        recentVisitorsCell_->setDelegate(this);
      }
      recentVisitorsCell_->setInfo(item);
      return recentVisitorsCell_;
    }
    auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
        table.dequeueReusableCell(ZAMessageCenterTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<ZAMessageCenterTableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(this);
    cell->setIndexPath(indexPath);
    cell->setInfo(item);
    cell->setCanSelected(cellCanSelect(item));
    return cell;
  }
  const auto talks = conversations();
  if (indexPath.section == 0 && !talks.empty()) {
    auto cell = table.dequeueReusableCell("tableViewFlagChatFriend");
    if (!cell) {
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "tableViewFlagChatFriend");
      cell->setBackgroundColor(gfx::Color::clear());
      cell->contentView().setBackgroundColor(gfx::Color::clear());
      cell->setSelectedBackgroundView(
          std::make_shared<ui::ImageView>(ui::BundleImages::named("global_list_grain_bg_pressed@2x.png")));
      auto row = ZAChatTalkedFriendCell::instanceWithNib();
      row->setTag(kConversationTag);
      cell->contentView().addSubview(row);
    }
    auto* row = dynamic_cast<ZAChatTalkedFriendCell*>(cell->contentView().viewWithTag(kConversationTag));
    const auto& talk = talks[static_cast<std::size_t>(indexPath.row)];
    if (row) {
      if (talk.chatType == 0) row->setSingleChatInfo(talk.record);
      if (talk.chatType == 1) row->setGroupChatInfo(talk.record);
      if (talk.chatType == 2) row->setCircleChatInfo(talk.record);
    }
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<ZAFriendListTableViewCell>(table.dequeueReusableCell("OnlineFriendCell"));
  if (!cell) cell = std::make_shared<ZAFriendListTableViewCell>("OnlineFriendCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setDelegate(this);
  cell->setIndexPath(indexPath);
  cell->setInfo(onlineFriends().getJsonForIndex(indexPath.row).json());
  return cell;
}

double ZAMessageCenterViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table == tableFor(kChats)) return ZAFriendListTableViewCell::height();
  ZEJson list = &table == tableFor(kMessages) ? messageList() : noticeList();
  ZEJson item = indexPath.row < static_cast<int>(list.count())
                    ? ZEJson::jsonWithObject(list.getJsonForIndex(indexPath.row).json())
                    : ZEJson::jsonWithDictonary();
  if (&table == tableFor(kNotices) && indexPath.row == 0) return ZARecentVisitorsCell::height(item);
  return ZAMessageCenterTableViewCell::height(item);
}

double ZAMessageCenterViewController::heightForHeader(ui::TableView& table, int) {
  return &table == tableFor(kChats) ? 27 : 0;
}

ui::ViewRef ZAMessageCenterViewController::viewForHeader(ui::TableView& table, int section) {
  if (&table != tableFor(kChats)) return nullptr;
  auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 27});
  screen_images::tileBackground(*header, "global_bg_tile@2x.png");
  auto bg = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 320, 27});
  bg->setImage(ui::BundleImages::named("alphabet_bg@2x.png"));
  header->addSubview(bg);
  auto line1 = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 1});
  line1->setBackgroundColor(gfx::Color::white().withAlpha(0.3));
  header->addSubview(line1);
  auto line2 = std::make_shared<ui::View>(gfx::Rect{0, 26, 320, 1});
  line2->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  header->addSubview(line2);
  auto label = std::make_shared<ui::Label>(gfx::Rect{8, 0, 300, 27});
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::systemFont(15));
  label->setTextColor(gfx::Color::hex(0x999999));
  const bool talks = !conversations().empty();
  const int online = static_cast<int>(onlineFriends().count());
  if (section == 0 && talks)
    label->setText("未读聊天");
  else if (section == (talks ? 1 : 0))
    label->setText(online < 1 ? std::string("在线好友") : "共有" + std::to_string(online) + "位在线好友");
  header->addSubview(label);
  return header;
}

bool ZAMessageCenterViewController::cellCanSelect(const ZEJson& item) {
  if (item.getIntForKey("ntype") == 88) return true;
  const int appid = item.getIntForKey("appid");
  for (int a : {1, 2, 6, 1018, 1088, 1192, 1242})
    if (appid == a) return true;
  const int mctype = item.getIntForKey("mctype");
  return mctype == 30011 || mctype == 30012 || mctype == 30020;
}

void ZAMessageCenterViewController::push(const std::string& uuid, base::Value data) {
  if (auto* stack = context()) stack->pushWidget(this, uuid, data);
}

void ZAMessageCenterViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (&table == tableFor(kChats)) {
    const auto talks = conversations();
    if (indexPath.section == 0 && !talks.empty()) {
      if (indexPath.row >= static_cast<int>(talks.size())) return;
      const auto& talk = talks[static_cast<std::size_t>(indexPath.row)];
      push("ZAChatDetailViewController",
           base::Dictionary::make(
               {{"json", talk.record.json()},
                {"chatid",
                 std::string(ZAChatDataManager::sharedInstance().chatInitJson().getStringForKey("chatid"))},
                {"chatType", talk.chatType}}));
      return;
    }
    ZEJson friendItem = ZEJson::jsonWithObject(onlineFriends().getJsonForIndex(indexPath.row).json());
    push("ZAChatDetailViewController",
         base::Dictionary::make(
             {{"json",
               base::Dictionary::make({{"real_name", std::string(friendItem.getStringForKey("fname"))},
                                       {"otheruid", std::string(friendItem.getStringForKey("fuid"))},
                                       {"logo120", std::string(friendItem.getStringForKey("flogo_120"))}})},
              {"chatType", 0}}));
    return;
  }
  const int state = &table == tableFor(kMessages) ? kMessages : kNotices;
  ZEJson list = listOf(state);
  if (indexPath.row >= static_cast<int>(list.count())) return;
  didSelectItem(list.getJsonForIndex(indexPath.row));
}

void ZAMessageCenterViewController::didSelectItem(const ZEJson& item) {
  if (!cellCanSelect(item)) return;
  if (isGroupItem(item)) {
    const std::string kind = item.getStringForKey("ntypename");
    if (kind == "admin_delete_topic" || kind == "admin_kick_outof_group") return;
    if (kind == "group_bulletin") {
      logGroupAction("ingroup");
      auto target = targets::groupTarget(item);
      push(target.uuid, target.data);
    } else if (kind == "invite") {
      auto target = targets::groupTarget(item);
      push(target.uuid, target.data);
      ZALogService::sharedInstance().recordNewFunc(std::string("dailyrecoommend"));
    } else {
      logGroupAction("ingroup");
      auto target = targets::groupTopicTarget(item);
      push(target.uuid, target.data);
    }
    return;
  }
  const int mctype = item.getIntForKey("mctype");
  if (mctype == 30011 || mctype == 30012) {
    threads_->processMessageAndLeaveCellSelected(item);
    return;
  }
  if (mctype == 30020) {
    openVisitorList();
    return;
  }
  if (auto target = targets::objectTarget(item)) push(target->uuid, target->data);
}

void ZAMessageCenterViewController::zaMessageCenterTableViewCellActionType(ZAMessageCenterTableViewCell& cell,
                                                                           int actionType) {
  ZEJson list = listOf(currentState_);
  const int row = cell.indexPath().row;
  if (row < 0 || row >= static_cast<int>(list.count())) return;
  // The item itself (not a copy): the row's marks are written into the store.
  ZEJson item = ZEJson::jsonWithObject(list.getJsonForIndex(row).json());
  const int mctype = item.getIntForKey("mctype");
  if ((mctype == 30011 || mctype == 30012) && actionType == kMsgActionReply) {
    didSelectItem(item);
    return;
  }
  processCellAction(item, actionType);
}

void ZAMessageCenterViewController::processCellAction(const ZEJson& item, int actionType) {
  const bool group = isGroupItem(item);
  switch (actionType) {
    case kMsgActionReply:
    case kMsgActionComment:
      if (group) {
        auto target = targets::groupTopicTarget(item);
        push(target.uuid, target.data);
      } else {
        startReply(item);
      }
      break;
    case kMsgActionChat:
      push("ZAChatDetailViewController", chatWith(item));
      break;
    case kMsgActionLike:
      like(item);
      break;
    case kMsgActionGift: {
      const ZEJson& u = group ? item.getJsonForKey("user") : item;
      auto receiver = base::Dictionary::make(
          {{"UNIVIEW_USER_NAME", std::string(u.getStringForKey(group ? "name" : "fname"))},
           {"UNIVIEW_USER_UID", static_cast<long long>(u.getLongLongForKey(group ? "uid" : "fuid"))},
           {"UNIVIEW_USER_LOGO", std::string(u.getStringForKey(group ? "logo90" : "flogo"))},
           {"UNIVIEW_USER_TYPE", std::string(u.getStringForKey(group ? "star" : "fstar"))}});
      if (!group) {
        ZALogService::sharedInstance().recordMsgCenter(std::string("giftsend"));
        ZALogService::sharedInstance().recordGift(std::string("sysmsg"));
      }
      push("ZASendGiftViewController",
           base::Dictionary::make({{"kGiftViewController_Array_Receivers", base::Array::make({receiver})}}));
      break;
    }
    case kMsgActionAccept:
    case kMsgActionRefuse:
      answerFriendRequest(actionType, item);
      break;
    case kMsgActionAddFriend:
      addFriend(item);
      break;
    case kMsgActionEnterGroup: {
      logGroupAction("ingroup");
      auto target = targets::groupTarget(item);
      push(target.uuid, target.data);
      break;
    }
    default:
      break;
  }
}

int ZAMessageCenterViewController::getRowForItemJson(const ZEJson& item, int tableType) {
  ZEJson list = tableType == kMessages ? messageList() : tableType == kNotices ? noticeList() : ZEJson();
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(static_cast<std::int32_t>(i)).json() == item.json()) return static_cast<int>(i);
  return -1;
}

void ZAMessageCenterViewController::markAddingFriend(const ZEJson& list, int row, const char* category) {
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), category);
  if (row < 0) return;
  list.getJsonForIndex(row).setDataForKey("1", "addingFriend");
  if (auto* table = tableFor(currentState_)) table->reloadRows({ui::IndexPath::forRow(row, 0)});
}

void ZAMessageCenterViewController::answerFriendRequest(int actionType, const ZEJson& item) {
  const bool accept = actionType == kMsgActionAccept;
  if (accept) ZALogService::sharedInstance().recordMsgCenter(std::string("addfriendyes"));
  const char* category = accept ? ZAAddFriendWithMidData::kCategory : ZARefuseFriendWithMidData::kCategory;
  const int row = getRowForItemJson(item, kNotices);
  auto task = ZETask::createWithSender(shared_from_this(), category, 0, signedInUid());
  task->setArgDict(base::Dictionary::make({{"fuid", std::string(item.getStringForKey("fuid"))},
                                           {"mid", std::string(item.getStringForKey("smid"))},
                                           {"rowNum", std::to_string(row)}}));
  ZEEngine::sharedInstance().addTask(task);
  markAddingFriend(noticeList(), row, category);
}

void ZAMessageCenterViewController::addFriend(const ZEJson& item) {
  logGroupAction("addfriend");
  const int row = getRowForItemJson(item, kMessages);
  const std::string uid = item.getJsonForKey("user").getStringForKey("uid");
  auto task = ZETask::createWithSender(shared_from_this(), ZAAddMoreFriendData::kCategory, 0, signedInUid());
  task->setArgDict(base::Dictionary::make(
      {{ZAAddMoreFriendData::kUidsKey, base::Array::make({uid})}, {"rowNum", std::to_string(row)}}));
  task->addToEngine();
  markAddingFriend(messageList(), row, ZAAddMoreFriendData::kCategory);
}

void ZAMessageCenterViewController::addFriendAnswered(const ZETask& task) {
  ZEJson args = ZEJson::jsonWithObject(base::Value(task.argDict()));
  const std::string uid = args.getJsonForKey(ZAAddMoreFriendData::kUidsKey).getStringForIndex(0);
  auto asked = [&uid](const ZEJson& item) {
    return isGroupItem(item) && !uid.empty() && item.getJsonForKey("user").getStringForKey("uid") == uid;
  };
  // The list may have been refreshed since: the row is taken only when it still
  // holds the user asked, else the user's pending row is looked for.
  ZEJson list = messageList();
  const ZEJson* item = nullptr;
  const auto rowNum = base::parseInt64(std::string(args.getStringForKey("rowNum")));
  if (rowNum && *rowNum >= 0 && *rowNum < static_cast<std::int64_t>(list.count()) &&
      asked(list.getJsonForIndex(static_cast<std::int32_t>(*rowNum))))
    item = &list.getJsonForIndex(static_cast<std::int32_t>(*rowNum));
  for (std::size_t i = 0; !item && i < list.count(); ++i) {
    const ZEJson& candidate = list.getJsonForIndex(static_cast<std::int32_t>(i));
    if (asked(candidate) && candidate.getStringForKey("addingFriend") == "1") item = &candidate;
  }
  if (!item) return;
  item->setDataForKey(-1, "cacheHeight");
  item->setDataForKey("2", "addingFriend");
  if (auto* table = tableFor(kMessages)) table->reloadData();
}

void ZAMessageCenterViewController::like(const ZEJson& item) {
  ZALogService::sharedInstance().recordMsgCenter(std::string("zan"));
  ZALumapaneHelper::buildLikeHUD()->flashInKeyWindow(kLikeOverlaySeconds);
  const int ntype = item.getIntForKey("ntype");
  auto task = ZETask::createWithSender(shared_from_this(), ZAPraiseData::kCategory, 0, signedInUid());
  task->setArgDict(base::Dictionary::make(
      {{"appId", std::to_string(ntype)},
       {"itemId", std::string(ntype == 1242 ? item.getJsonForKey("source2").getStringForKey("id")
                                            : item.getStringForKey("rid"))},
       {"touid", std::string(item.getStringForKey("fuid"))}}));
  ZEEngine::sharedInstance().addTask(task);
  ZEEngine::sharedInstance().addDataObserver(base::sharedFrom<ZEDataObserver>(this), ZAPraiseData::kCategory);
}

void ZAMessageCenterViewController::zaMessageCenterTableViewCellFriendLogoTouched(
    ZAMessageCenterTableViewCell& cell) {
  ZEJson list = listOf(currentState_);
  const int row = cell.indexPath().row;
  if (row < 0 || row >= static_cast<int>(list.count())) return;
  const ZEJson& item = list.getJsonForIndex(row);
  if (isGroupItem(item)) {
    const std::string kind = item.getStringForKey("ntypename");
    if (kind == "group_bulletin" || kind == "admin_delete_topic" || kind == "admin_kick_outof_group") {
      logGroupAction("ingroup");
      auto target = targets::groupTarget(item);
      push(target.uuid, target.data);
      return;
    }
    const ZEJson& u = item.getJsonForKey("user");
    push("ZAProfileViewController",
         profileData(u.getStringForKey("uid"), u.getStringForKey("name"), u.getStringForKey("logo90")));
    return;
  }
  const std::string fuid = item.getStringForKey("fuid");
  if (fuid.empty()) return;
  push("ZAProfileViewController",
       profileData(fuid, item.getStringForKey("fname"), item.getStringForKey("flogo")));
}

void ZAMessageCenterViewController::zaMessageCenterTableViewCellTouchUpUniview(ZAMessageCenterTableViewCell&,
                                                                               Uniview&,
                                                                               const base::Value& elementInfo,
                                                                               const base::Value&) {
  Model2UICommonAction::handleCommonMessages(elementInfo, context(), this);
}

void ZAMessageCenterViewController::zaRecentVisitorsCellIndex(ZARecentVisitorsCell&, int index) {
  const ZEJson& visitor =
      noticeList().getJsonForIndex(0).getJsonForKey("visitorslist").getJsonForIndex(index);
  push("ZAProfileViewController", profileData(visitor.getStringForKey("uid"), visitor.getStringForKey("name"),
                                              visitor.getStringForKey("logo120")));
}

void ZAMessageCenterViewController::zaRecentVisitorsCellMoreButtonPressed(ZARecentVisitorsCell&) {
  openVisitorList();
}

void ZAMessageCenterViewController::openVisitorList() {
  ZALogService::sharedInstance().recordMsgCenter(std::string("clickvisitor"));
  push("ZAProfileVisitorListController", base::Dictionary::make({{"kProfileVisitorController_Int64_Fuid",
                                                                  static_cast<long long>(signedInUid())}}));
}

void ZAMessageCenterViewController::zaFriendListTableViewCellFriendLogoTouched(
    ZAFriendListTableViewCell& cell) {
  const ZEJson& f = onlineFriends().getJsonForIndex(cell.indexPath().row);
  const std::string fuid = f.getStringForKey("fuid");
  if (fuid.empty()) return;
  push("ZAProfileViewController", profileData(fuid, f.getStringForKey("fname"), f.getStringForKey("flogo")));
}

// ---- Replies from the rows ----

std::optional<std::string> ZAMessageCenterViewController::currentReplyId() const {
  const char* key = nullptr;
  switch (replyJson_.getIntForKey("mctype")) {
    case 30011:
      key = "mid";
      break;
    case 30012:
    case 30013:
    case 30014:
      key = "thread_cid";
      break;
    case 30015:
    case 30016:
      key = "rid";
      break;
    default:
      return std::nullopt;
  }
  return std::string(replyJson_.getStringForKey(key));
}

void ZAMessageCenterViewController::buildInputView() {
  if (!commentActionView_) {
    commentActionView_ = ZAUICommentInputView::inputView(1);
    auto at = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    at->setImage(ui::BundleImages::named("globle_@_btn@2x.png"));
    at->setImage(ui::BundleImages::named("globle_@_btn_pressed@2x.png"), ui::kStateHighlighted);
    at->setContentMode(ui::ContentMode::ScaleAspectFit);
    at->addTarget(this, base::weakly(this, &ZAMessageCenterViewController::toAtFriend), ui::kTouchUpInside);
    commentActionView_->addCommonButton(at);
    commentActionView_->addFaceButton();
  }
  commentActionView_->prepareForComment(base::sharedFrom<ZAUICommentInputDelegate>(this));
}

void ZAMessageCenterViewController::startReply(const ZEJson& item) {
  replyJson_ = ZEJson::jsonWithObject(item.json().deepCopy(true));
  buildInputView();
  commentActionView_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  const auto id = currentReplyId();
  if (id) {
    auto draft = ZAInputCacheManager::sharedInstance().cacheItemWithType(kSavedReplyType, *id);
    commentActionView_->setText(draft.text, EditorTokens::fromValue(draft.tokens, draft.text));
  } else {
    commentActionView_->setText("");
  }
  const int row = getRowForItemJson(item, currentState_);
  if (auto* table = tableFor(currentState_); table && row >= 0)
    table->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, true);
}

void ZAMessageCenterViewController::uploadContentForDataCategory(const char* category,
                                                                 const std::string& content,
                                                                 base::DictionaryRef args) {
  auto task = ZETask::createWithSender(nullptr, category, 0, 0);
  args->set(up::kContent, content);
  task->setArgDict(std::move(args));
  task->addToUploadQueue();
}

void ZAMessageCenterViewController::commentInputViewCommitString(ZAUICommentInputView& bar,
                                                                 const std::string& text) {
  // The bar hands over the text as sent: mentions and faces without their markers.
  const ZEJson& r = replyJson_;
  auto str = [&r](const char* key) { return std::string(r.getStringForKey(key)); };
  const auto tempId = static_cast<long long>(ZAMessageCenterThreadSource::nextTempId());
  const int mctype = r.getIntForKey("mctype");
  switch (mctype) {
    case 30011:
      uploadContentForDataCategory("ZAUploadMsgReply", text,
                                   base::Dictionary::make({{"mid", str("mid")}, {"tempId", tempId}}));
      break;
    case 30012:
      uploadContentForDataCategory(
          "ZAUploadLeaveReply", text,
          base::Dictionary::make({{"thread_id", str("thread_cid")}, {"tempId", tempId}}));
      break;
    case 30013:
    case 30014:
      uploadContentForDataCategory(
          up::kReplyCategory, text,
          base::Dictionary::make({{up::kThreadId, str("thread_cid")},
                                  {up::kFuid, mctype == 30014 ? std::to_string(signedInUid()) : str("fuid")},
                                  {up::kType, str("appid")},
                                  {up::kId, str("id")},
                                  {up::kTempId, tempId},
                                  {up::kReplyName, str("fname")}}));
      ZALogService::sharedInstance().recordMsgCenter(std::string("inputframe"));
      break;
    case 30015:
    case 30016:
      uploadContentForDataCategory(up::kCommentCategory, text,
                                   base::Dictionary::make({{up::kThreadId, str("rid")},
                                                           {up::kOuid, str("fuid")},
                                                           {up::kAppId, "1018"},
                                                           {up::kTempId, tempId},
                                                           {up::kOwnerName, str("fname")},
                                                           {up::kObjectName, "记录"}}));
      break;
    default:
      break;
  }
  bar.setStateAnimated(ZAUICommentInputView::kClosed, true);
}

void ZAMessageCenterViewController::commentInputViewClickOut(ZAUICommentInputView& bar) {
  bar.setState(ZAUICommentInputView::kClosed);
  const auto id = currentReplyId();
  if (!id) return;
  EditorTokens tokens;
  tokens.setText(bar.originalText(), bar.tokens());
  ZAInputCacheManager::sharedInstance().addOneCacheItemWithType(kSavedReplyType, bar.originalText(), *id,
                                                                tokens.toValue());
}

void ZAMessageCenterViewController::toAtFriend() {
  if (!commentActionView_) return;
  friendSelectedTag_ = kPickMention;
  // The bar takes the chosen friends as mentions and goes back to typing.
  commentActionView_->openFriendPicker(ZEFrameShell::shared().containerControllr());
}

void ZAMessageCenterViewController::createNewChatButtonPressed() {
  friendSelectedTag_ = kPickNewChat;
  std::weak_ptr<ZAFriendSelectDelegate> self = base::sharedFrom<ZAFriendSelectDelegate>(this);
  (void)ZAFriendSelectPresenting::open(ZEFrameShell::shared().containerControllr(), self, {}, 1);
}

void ZAMessageCenterViewController::zaFriendSelectDidSelected(ui::ViewController&,
                                                              const base::ArrayRef& result) {
  if (!result || result->count() == 0) return;
  if (friendSelectedTag_ == kPickNewChat) {
    push("ZAChatDetailViewController", chatWith(ZEJson::jsonWithObject(result->at(0))));
    return;
  }
  buildInputView();
  commentActionView_->insertMentions(result);
}

void ZAMessageCenterViewController::zaFriendSelectCancelSelecte(ui::ViewController&) {
  if (friendSelectedTag_ == kPickNewChat) return;
  buildInputView();
  commentActionView_->setState(ZAUICommentInputView::kTyping);
}

// ---- Birthday cakes ----

void ZAMessageCenterViewController::addCakeFallViews() {
  if (!ZAConfigs::sharedInstance().isBirthday()) return;
  auto root = view();
  for (int i = 0; i < kCakes; ++i) {
    auto cake = std::make_shared<ui::ImageView>(randomCakeFrame());
    cake->setImage(ui::BundleImages::named("cake.png"));
    root->addSubview(cake);
    cakes_.push_back(cake);
  }
  std::weak_ptr<base::Object> weak = weak_from_this();
  cakeTimer_ = base::Timer::every(kCakeInterval, [weak] {
    if (auto self = std::dynamic_pointer_cast<ZAMessageCenterViewController>(weak.lock()))
      self->makeCakeFall();
  });
}

void ZAMessageCenterViewController::makeCakeFall() {
  ++cakeCounter_;
  if (cakes_.empty()) return;
  auto cake = cakes_.front();
  cakes_.erase(cakes_.begin());
  cake->setTag(cakeCounter_);
  const gfx::Rect from = cake->frame();
  std::weak_ptr<base::Object> weak = weak_from_this();
  ui::Animation::animate(
      10.0,
      [cake, from] {
        cake->setFrame({from.x(), 520, from.width(), from.height()});
      },
      [weak, cake](bool) {
        auto self = std::dynamic_pointer_cast<ZAMessageCenterViewController>(weak.lock());
        if (!self || !self->cakeTimer_.isActive()) return;
        cake->setFrame(randomCakeFrame());
        self->cakes_.push_back(cake);
      });
}

void ZAMessageCenterViewController::stopCakes() {
  cakeTimer_.cancel();
  cakes_.clear();
}
