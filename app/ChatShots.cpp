#include "app/ChatShots.h"

#include "app/ZEAppDelegate.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZENavigationController.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAChatServiceManager.h"
#include "messages/ZAMessageDetailViewController.h"
#include "platform/base/StringNumber.h"

namespace chat_shots {

namespace {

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
  // The demo world's peer and its chats.
  auto single = base::Dictionary::make(
      {{"chatType", 0},
       {"json",
        base::Dictionary::make({{"otheruid", "10007"},
                                {"real_name", "周小北"},
                                {"logo120", "http://img.tavelo.test/s/f/zozododo3/avatar/10007.jpg"}})}});
  auto group = base::Dictionary::make(
      {{"chatType", 1},
       {"chatid", "9001"},
       {"json", base::Dictionary::make(
                    {{"gid", "9001T"}, {"ginfo", base::Dictionary::make({{"name", "周末爬山小分队"}})}})}});
  auto rows = std::make_shared<ThreadRows>();
  return {
      // The conversation with the peer: its history with time lines.
      ShotStep::push("chat-single", "ZAChatDetailViewController", single),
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
      // A private-message thread with its replies.
      {"message-thread", ShotStep::kSignedIn,
       [rows](ShotsWalk& w) {
         auto uid = base::toInt64(ZAConfigs::sharedInstance().uid().value_or("0"));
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
