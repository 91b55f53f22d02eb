#include "app/ChatShots.h"

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ZENavigationController.h"
#include "friends/ZAFriendDataManager.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAChatServiceManager.h"
#include "messages/ZAMessageDetailViewController.h"
#include "profile/ZAProfileViewController.h"

namespace chat_shots {

namespace {

// The demo world's peer, a friend of the demo user.
constexpr std::int64_t kPeer = 10007;

void popTop(ShotsWalk& w) {
  w.popMainScreen();
  w.settle();
}

// Types the text into the conversation's input bar and sends it as the return key does.
bool typeAndSend(ShotsWalk& w, const std::string& text) {
  auto screen = mainTop<ZAChatDetailViewController>(w);
  if (!screen || !screen->inputBar()) return false;
  auto bar = screen->inputBar();
  bar->setStateAnimated(ZAUICommentInputView::kTyping, false);
  bar->setText(text);
  screen->commentInputViewCommitString(*bar, bar->text());
  bar->setStateAnimated(ZAUICommentInputView::kDocked, false);
  return true;
}

// The rows of a private-message thread as the message centre hands them to the
// thread screen: its stored items as bubbles.
class ThreadRows : public base::Object,
                   public ZAMessageDetailViewSourceDelegate,
                   public ZAMessageDetailViewDelegate {
 public:
  void load(std::int64_t uid) {
    items_.clear();
    ZEJson data = ZEDataManager::sharedInstance()
                      .getZEDataForCategory("ZAMessageDetailListData")
                      ->getZEJsonObjectForID(uid)
                      .getJsonForKey("data");
    for (std::size_t i = 0; i < data.count(); ++i) {
      const ZEJson& item = data.getJsonForIndex(static_cast<std::int32_t>(i));
      ZAMessageDetailObj bubble;
      bubble.fuid = item.getStringForKey("fuid");
      bubble.fname = item.getStringForKey("fname");
      bubble.flogo = item.getStringForKey("flogo");
      bubble.flogo50 = item.getStringForKey("flogo50");
      bubble.ctime = item.getLongLongForKey("ctime");
      bubble.showTime = item.getBoolForKey("showTime");
      bubble.chatContentKxJson = item.getJsonForKey("detail_info").getJsonForKey("intro").json();
      bubble.isFirstItem = i == 0;
      items_.push_back(std::move(bubble));
    }
  }
  int messageDetailViewNumberOfRows(ZAMessageDetailViewController&, int) override {
    return static_cast<int>(items_.size());
  }
  const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController&, ui::IndexPath p) override {
    return static_cast<std::size_t>(p.row) < items_.size() ? &items_[p.row] : nullptr;
  }
  int messageDetailViewHeightForRow(ZAMessageDetailViewController& view, ui::IndexPath p) override {
    return static_cast<int>(ZAMessageDetailCell::height(messageDetailViewItem(view, p)));
  }

 private:
  std::vector<ZAMessageDetailObj> items_;
};

}  // namespace

std::vector<ShotStep> steps() {
  // The demo world's chats.
  auto group = base::Dictionary::make(
      {{"chatType", 1},
       {"chatid", "9001"},
       {"json", base::Dictionary::make(
                    {{"gid", "9001T"}, {"ginfo", base::Dictionary::make({{"name", "周末爬山小分队"}})}})}});
  auto rows = std::make_shared<ThreadRows>();
  return {
      // The conversation with the peer, opened as the online friends' list opens it: its
      // history with time lines.
      {"chat-single", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         ZEJson peer =
             ZEJson::jsonWithObject(ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(kPeer));
         auto stack = w.shell().mainNavigationController();
         if (!stack || !stack->currentWidget()) return w.skip("chat-single", "no screen to open it from");
         stack->pushWidget(
             stack->currentWidget().get(), "ZAChatDetailViewController",
             base::Dictionary::make(
                 {{"chatType", 0},
                  {"json",
                   base::Dictionary::make({{"otheruid", std::to_string(kPeer)},
                                           {"real_name", std::string(peer.getStringForKey("fname"))},
                                           {"logo120", std::string(peer.getStringForKey("flogo_120"))}})}}),
             false);
         w.settleRequests();
         return mainTop<ZAChatDetailViewController>(w) ? ShotStep::kShoot
                                                       : w.skip("chat-single", "the chat did not open");
       }},
      // A message typed and sent, caught on its way.
      {"chat-single-sending", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         if (!typeAndSend(w, "好的，八点见(#微笑)"))
           return w.skip("chat-single-sending", "the chat is not on top");
         // Taken before the answer can arrive: nothing of the network is read meanwhile,
         // and the list is where its scroll to the new row ends.
         auto screen = mainTop<ZAChatDetailViewController>(w);
         auto rows = static_cast<int>(screen->chatListArray().size());
         screen->detailListTableView()->scrollToRow(ui::IndexPath::forRow(rows - 1, 0),
                                                    ui::TableViewScrollPosition::Bottom, false);
         w.shoot("chat-single-sending");
         return ShotStep::kSkip;
       }},
      // The network drops while the next one is out: it is marked failed, the first one sent.
      {"chat-single-failed", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         w.settle();
         if (!typeAndSend(w, "记得带水")) return w.skip("chat-single-failed", "the chat is not on top");
         ZEEngine::sharedInstance().cancelNetWorkQueue(ZEDataRequest::kQueueChat);
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) { popTop(w); }},
      // The multi-person chat.
      ShotStep::push("chat-group", "ZAChatDetailViewController", group),
      // Its members, from the chat info.
      {"chat-info", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         auto top = stack->currentWidget();
         stack->pushWidget(top.get(), "ZAChatSettingViewController",
                           base::Dictionary::make({{"uid", "9001T"}, {"isgroup", true}}), false);
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) {
         popTop(w);
         popTop(w);
       }},
      // The chat button of a friend's page, opened as a tap on the friend's avatar does:
      // the friend's bubbles carry the avatar the page had.
      {"chat-from-profile", ShotStep::kSignedIn,
       [](ShotsWalk& w) {
         auto stack = w.shell().mainNavigationController();
         if (!stack || !stack->currentWidget()) return w.skip("chat-from-profile", "no screen to tap on");
         // As the friend list's avatar tap opens it.
         ZEJson peer =
             ZEJson::jsonWithObject(ZAFriendDataManager::sharedInstance()->findUserInfoWithUid(kPeer));
         Model2UICommonAction::handleCommonMessages(
             base::Dictionary::make(
                 {{"touch_type", 1},
                  {"touch_info",
                   base::Dictionary::make(
                       {{"UNIVIEW_USER_UID", std::to_string(kPeer)},
                        {"UNIVIEW_USER_NAME", std::string(peer.getStringForKey("fname"))},
                        {"UNIVIEW_USER_LOGO", std::string(peer.getStringForKey("flogo_120"))}})}}),
             stack.get(), stack->currentWidget().get());
         w.settleRequests();
         auto page = mainTop<ZAProfileViewController>(w);
         if (!page) return w.skip("chat-from-profile", "the profile did not open");
         page->functionBtnClicked();
         w.settleRequests();
         return mainTop<ZAChatDetailViewController>(w)
                    ? ShotStep::kShoot
                    : w.skip("chat-from-profile", "no chat button on the page");
       },
       [](ShotsWalk& w) {
         popTop(w);
         popTop(w);
       }},
      // A private-message thread with its replies.
      {"message-thread", ShotStep::kSignedIn,
       [rows](ShotsWalk& w) {
         auto uid = ZEBaseData::signedInUid();
         auto task = ZETask::createWithSender(nullptr, "ZAMessageDetailListData", 0, uid);
         task->argDict()->set("mid", "7001");
         task->addToEngine();
         w.settle();
         rows->load(uid);
         auto stack = w.shell().mainNavigationController();
         auto top = stack->currentWidget();
         stack->pushWidget(top.get(), "ZAMessageDetailViewController",
                           base::Dictionary::make({{"sourceDelegate", base::ObjectRef(rows)},
                                                   {"viewDelegate", base::ObjectRef(rows)},
                                                   {"navTitle", "张伟"}}),
                           false);
         w.settle();
         if (auto screen = mainTop<ZAMessageDetailViewController>(w))
           screen->detailListTableView()->reloadData();
         w.settle();
         return ShotStep::kShoot;
       },
       [](ShotsWalk& w) { popTop(w); }},
  };
}

}  // namespace chat_shots
