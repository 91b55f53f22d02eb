/*
 * Runs thread pages, thread replies and the online-friend list through the engine against the
 * fixture's chat server. A task names a data category, a type and its arguments; the tests wait
 * for it, then read the result from the data object that category holds or from the server's own
 * hub. Replies are sent both directly and through the upload queue. The screen test needs no
 * server data, since a stand-alone source object supplies the rows and records what the screen
 * reports. Engine, data objects and queue manager are shared, so observers are removed at the end
 * of the tests that add them.
 */
#include <gtest/gtest.h>

#include "ChatScreenFixture.h"
#include "core/ZEDataManager.h"
#include "core/ZEUploadQueueItemDetailInfo.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "messages/ZAChatActivityFriendCell.h"
#include "messages/ZAMessageDetailListData.h"
#include "messages/ZAMessageDetailViewController.h"
#include "messages/ZAUploadMsgReply.h"
#include "platform/ui/BundleImages.h"

// Message and leave-word threads, their replies, and the online-friend pieces.

namespace {

using namespace chat_test;
using engine_test::RecordingObserver;

// A null image equals nothing, not even another null one, so an icon that failed to load cannot
// pass as a match. The sizes are compared first because std::equal takes its length from a alone
// and would otherwise read past the end of b.
bool same(const gfx::Image& a, const gfx::Image& b) {
  if (a.isNull() || b.isNull() || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
    return false;
  return std::equal(a.pixels(), a.pixels() + a.pixelWidth() * a.pixelHeight(), b.pixels());
}

class ThreadsTest : public ChatScreenTest {
 protected:
  // A page of a thread, waited for.
  bool load(const char* category, int type, std::initializer_list<base::Dictionary::Entry> args) {
    auto task = ZETask::createWithSender(nullptr, category, type, kDemoUid);
    // Type 0 loads the newest page and needs the thread's id here; type 1 extends the page already
    // held and is called with no arguments.
    for (const auto& [k, v] : args) task->argDict()->set(k, v);
    return sendAndWait(task);
  }
};

TEST_F(ThreadsTest, AThreadLoadsPageByPageWithTimeLines) {
  ASSERT_TRUE(load("ZAMessageDetailListData", 0, {{"mid", "7001"}}));
  ZEJson page = heldData("ZAMessageDetailListData");
  ASSERT_EQ(page.count(), 5u);
  EXPECT_EQ(page.getJsonForIndex(0)
                .getJsonForKey("detail_info")
                .getJsonForKey("intro")
                .getJsonForIndex(0)
                .getStringForKey("c"),
            "上次借你的书看完了吗？");
  // 50, 49 and 46 minutes ago form one block; 5 minutes ago is a new one, 4 is not.
  std::vector<bool> shown;
  for (std::size_t i = 0; i < page.count(); ++i)
    shown.push_back(page.getJsonForIndex(i).getBoolForKey("showTime"));
  // The gaps between the five items are 1, 3, 41 and 1 minutes, so a time line belongs to the
  // first item and to the one after the 41-minute gap.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));

  // Ten more items: the older page asks for those before the first one stored.
  auto& hub = server_->chat();
  // With the 5 demo items this makes 17. The newest page then holds 10 of them and leaves 7 for
  // the older page.
  for (int i = 0; i < 12; ++i) hub.addThreadItem("msg", "7001", kPeerUid, "新" + std::to_string(i), 0);
  ASSERT_TRUE(load("ZAMessageDetailListData", 0, {{"mid", "7001"}}));
  ASSERT_EQ(heldData("ZAMessageDetailListData").count(), 10u);
  const std::string firstBefore =
      heldData("ZAMessageDetailListData").getJsonForIndex(0).getStringForKey("mid");
  ASSERT_TRUE(load("ZAMessageDetailListData", 1, {}));
  page = heldData("ZAMessageDetailListData");
  ASSERT_EQ(page.count(), 17u);
  // The 7 older items go in front of the 10 already held, so what was at index 0 is now at index
  // 7. The demo thread's first text is back at index 0.
  EXPECT_EQ(std::string(page.getJsonForIndex(7).getStringForKey("mid")), firstBefore);
  EXPECT_EQ(page.getJsonForIndex(0)
                .getJsonForKey("detail_info")
                .getJsonForKey("intro")
                .getJsonForIndex(0)
                .getStringForKey("c"),
            "上次借你的书看完了吗？");

  ASSERT_TRUE(load("ZALeaveDetailListData", 0, {{"thread_cid", "8001"}}));
  EXPECT_EQ(heldData("ZALeaveDetailListData").count(), 2u);
  // A thread id that is not one is escaped, and refused by the server.
  EXPECT_FALSE(load("ZALeaveDetailListData", 0, {{"thread_cid", "8001&pos=1"}}));
}

TEST_F(ThreadsTest, OnlyAThreadsTwoPartiesReadAndWriteIt) {
  // Sends a reply directly, without the upload queue. The key for the thread differs by category:
  // mid for messages, thread_id for leave words, although loading a leave-word thread takes
  // thread_cid.
  auto reply = [this](const char* category, const char* threadKey, const char* thread) {
    auto task = ZETask::createWithSender(nullptr, category, 0, kDemoUid);
    task->setArgDict(base::Dictionary::make({{threadKey, thread}, {"content", "插一句"}, {"tempId", 1}}));
    return sendAndWait(task);
  };
  auto& hub = server_->chat();
  // Counted before the refused replies, so that the same counts afterwards prove nothing was
  // stored. The limit of 50 is well above the 5 and 2 demo items, so an extra one would show.
  const auto messages = hub.threadPage("msg", "7001", 0, 50).size();
  const auto leaves = hub.threadPage("leave", "8001", 0, 50).size();
  // 10003 is a party of neither demo thread: both are refused, reading and writing.
  signInAs(10003);
  EXPECT_FALSE(load("ZAMessageDetailListData", 0, {{"mid", "7001"}}));
  EXPECT_FALSE(load("ZALeaveDetailListData", 0, {{"thread_cid", "8001"}}));
  EXPECT_FALSE(reply("ZAUploadMsgReply", "mid", "7001"));
  EXPECT_FALSE(reply("ZAUploadLeaveReply", "thread_id", "8001"));
  EXPECT_EQ(hub.threadPage("msg", "7001", 0, 50).size(), messages);
  EXPECT_EQ(hub.threadPage("leave", "8001", 0, 50).size(), leaves);
  // The other party of each reads and writes it.
  signInAs(10002);
  EXPECT_TRUE(load("ZAMessageDetailListData", 0, {{"mid", "7001"}}));
  EXPECT_TRUE(reply("ZAUploadMsgReply", "mid", "7001"));
  // Being a party to thread 7001 gives 10002 no access to 8001; the check is made for each thread.
  EXPECT_FALSE(load("ZALeaveDetailListData", 0, {{"thread_cid", "8001"}}));
  signInAs(10004);
  EXPECT_TRUE(reply("ZAUploadLeaveReply", "thread_id", "8001"));
  // A limit of 1 returns the newest item. Its sender is the account signed in at the time, even
  // though the tasks were created with kDemoUid.
  EXPECT_EQ(hub.threadPage("msg", "7001", 0, 1).at(0).from, 10002);
  EXPECT_EQ(hub.threadPage("leave", "8001", 0, 1).at(0).from, 10004);
}

TEST_F(ThreadsTest, RepliesGoThroughTheUploadQueueEscapedAndDescribedByTheirOwnTempId) {
  ZEUploadQueueItemsManager::installHandlers();
  ZEUploadQueueItemsManager::sharedInstance();
  auto done = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAUploadMsgReply", "ZAUploadLeaveReply"})
    ZEEngine::sharedInstance().addDataObserver(done, c);
  // Returns the task unsent, so that the same task can first be asked for its description and
  // later be queued.
  auto reply = [](const char* category, const char* threadKey, const char* thread, const std::string& text,
                  long long tempId) {
    auto task = ZETask::createWithSender(nullptr, category, 0, kDemoUid);
    task->setArgDict(base::Dictionary::make({{threadKey, thread}, {"content", text}, {"tempId", tempId}}));
    return task;
  };
  // An ampersand, a hash, a space and a percent sign each change meaning in URL-encoded data. The
  // text must reach the hub unchanged, which the comparisons at the end check.
  auto first = reply("ZAUploadMsgReply", "mid", "7001", "A&B #1 50%", 111);
  auto second = reply("ZAUploadLeaveReply", "thread_id", "8001", "谢谢 & 再见", 222);
  // The description is each task's own, whichever request was built last.
  auto msg = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUploadMsgReply");
  auto leave = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUploadLeaveReply");
  // Builds a request for a third task before the first is described. If the data object remembered
  // the latest tempId, the description below would be 999 instead of 111.
  msg->getDataRequestForTask(reply("ZAUploadMsgReply", "mid", "7001", "later", 999));
  EXPECT_EQ(msg->getUploadQueueItemDetailInfoForTask(*first)->description(), "111");
  EXPECT_TRUE(msg->getUploadQueueItemDetailInfoForTask(*first)->isSilence());
  auto info = leave->getUploadQueueItemDetailInfoForTask(*second);
  EXPECT_EQ(info->description(), "222");
  ASSERT_EQ(info->richdescription()->count(), 3u);
  EXPECT_EQ(ZEJson::jsonWithObject(info->richdescription())
                .getJsonForIndex(1)
                .getStringForKey("UPLOADQUEUESTYLE_KEYCONTENT"),
            "的留言 ");

  ASSERT_TRUE(first->addToUploadQueue());
  ASSERT_TRUE(second->addToUploadQueue());
  // One observer listens to both categories, so its success count reaches 2 when both replies have
  // gone through.
  ASSERT_TRUE(waitFor([&] { return done->count("success") == 2; }, 20));
  auto page = server_->chat().threadPage("msg", "7001", 0, 1);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].text, "A&B #1 50%");
  EXPECT_EQ(server_->chat().threadPage("leave", "8001", 0, 1)[0].text, "谢谢 & 再见");
  ZEEngine::sharedInstance().removeDataObserver(done);
  // The manager is a shared instance, so it is purged to keep its queue from carrying over into
  // the next test.
  ZEUploadQueueItemsManager::purgeSharedInstance();
}

// A source and action receiver as the message centre would be.
class ThreadSource : public base::Object,
                     public ZAMessageDetailViewSourceDelegate,
                     public ZAMessageDetailViewDelegate {
 public:
  int messageDetailViewNumberOfRows(ZAMessageDetailViewController&, int) override {
    return static_cast<int>(items.size());
  }
  // The pointer leads into items and is valid only until that vector changes. A row outside the
  // list gives null; a negative row becomes a huge number in the cast and is caught by the same
  // comparison.
  const ZAMessageDetailObj* messageDetailViewItem(ZAMessageDetailViewController&, ui::IndexPath p) override {
    return static_cast<std::size_t>(p.row) < items.size() ? &items[p.row] : nullptr;
  }
  int messageDetailViewHeightForRow(ZAMessageDetailViewController&, ui::IndexPath p) override {
    return static_cast<int>(ZAMessageDetailCell::height(messageDetailViewItem(*screen, p)));
  }
  void zaMessageDetailViewTextSubmit(ZAMessageDetailViewController&, const std::string& text) override {
    submitted.push_back(text);
  }
  void zaMessageDetailViewNeedsGetBefore(ZAMessageDetailViewController&) override { ++pulls; }
  void zaMessageDetailViewDidPop(ZAMessageDetailViewController&) override { popped = true; }
  std::vector<ZAMessageDetailObj> items;
  std::vector<std::string> submitted;
  // Not owned. Row heights are computed through it, so the test sets it right after opening the
  // screen and before reloading the table.
  ZAMessageDetailViewController* screen = nullptr;
  // A count rather than a flag, so that one pull reported twice would fail the test.
  int pulls = 0;
  bool popped = false;
};

TEST_F(ThreadsTest, TheThreadScreenShowsItsSourceAndReportsToItsReceiver) {
  auto source = std::make_shared<ThreadSource>();
  ZAMessageDetailObj one;
  one.fuid = "10002";
  one.chatContentString = "你好";
  one.showTime = true;
  source->items = {one, one};
  // The same object fills both delegate roles. It travels in the argument dictionary as an
  // ObjectRef, which is why ThreadSource derives from base::Object.
  auto screen = open<ZAMessageDetailViewController>(
      "ZAMessageDetailViewController", base::Dictionary::make({{"sourceDelegate", base::ObjectRef(source)},
                                                               {"viewDelegate", base::ObjectRef(source)},
                                                               {"navTitle", "和张伟的短消息"}}));
  ASSERT_TRUE(screen);
  source->screen = screen.get();
  auto& table = *screen->detailListTableView();
  table.reloadData();
  EXPECT_EQ(table.numberOfRows(0), 2);
  EXPECT_EQ(screen->navigationItem()->title(), "和张伟的短消息");
  screen->commentInputViewCommitString(*screen->inputBar(), "回复一下");
  EXPECT_EQ(source->submitted, std::vector<std::string>{"回复一下"});
  screen->tableViewNeedRefresh(table);
  EXPECT_EQ(source->pulls, 1);
  // The next line checks the flag without waiting, so the receiver must be told before popWidget
  // returns. The local pointer still holds the screen at that point.
  stack_->popWidget(screen.get(), false);
  EXPECT_TRUE(source->popped);

  // Without a source there are no rows.
  auto empty =
      open<ZAMessageDetailViewController>("ZAMessageDetailViewController", base::Dictionary::make({}));
  ASSERT_TRUE(empty);
  empty->detailListTableView()->reloadData();
  EXPECT_EQ(empty->detailListTableView()->numberOfRows(0), 0);
}

TEST_F(ThreadsTest, OnlineFriendsRowsAndChatAvatars) {
  // One row is reused for all four records, as a table reuses its cells. The phone icon comes
  // first, so the later records also prove that it is replaced.
  ZAChatActivityFriendCell row;
  for (auto [online, icon] : {std::pair{base::Value(2), ZAChatActivityFriendCell::kPhoneOnlineIcon},
                              {base::Value(1), ZAChatActivityFriendCell::kOnlineIcon},
                              {base::Value(0), ZAChatActivityFriendCell::kOnlineIcon},
                              {base::Value(), ZAChatActivityFriendCell::kOnlineIcon}}) {
    auto record = base::Dictionary::make({{"fname", "周小北"}, {"flogo_120", ""}});
    // An absent value leaves the key out altogether, which must give the same icon as 0 and 1;
    // only 2 selects the phone icon.
    if (!online.isAbsent()) record->set("online", online);
    row.setFriendInfo(record);
    EXPECT_TRUE(same(row.imageViewOfStatus().image(), ui::BundleImages::named(icon))) << icon;
    // The icon sits directly after the name, so its x must equal the label's left edge plus its
    // width once the record is set.
    EXPECT_EQ(row.imageViewOfStatus().frame().x(),
              row.labelOfname().frame().x() + row.labelOfname().frame().width());
  }
  ZAChatLogoView logo;
  logo.setLogoUrlString(std::nullopt);
  // Without an address the view must still show some picture rather than stay blank.
  EXPECT_FALSE(logo.logoImageView().mainImageView().image().isNull());

  // The online list: a refresh keeps "onlines"; an older page changes nothing.
  auto heard = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(heard, "ZAFriendActivityData");
  ZETask::createWithSender(nullptr, "ZAFriendActivityData", 0, kDemoUid)->addToEngine();
  ASSERT_TRUE(waitFor([&] { return heard->count("success") == 1; }));
  auto list = ZEDataManager::sharedInstance().getZEDataForCategory("ZAFriendActivityData");
  const auto onlines = list->getZEJsonObjectForID(kDemoUid).count();
  // Needed for the comparison below to mean anything: with an empty list, 0 would equal 0 whatever
  // the older page did.
  EXPECT_GT(onlines, 0u);
  ZETask::createWithSender(nullptr, "ZAFriendActivityData", 1, kDemoUid)->addToEngine();
  // The observer's count is cumulative, so 2 means the older page also reported success, although
  // it leaves the list as it was.
  ASSERT_TRUE(waitFor([&] { return heard->count("success") == 2; }));
  EXPECT_EQ(list->getZEJsonObjectForID(kDemoUid).count(), onlines);
  ZEEngine::sharedInstance().removeDataObserver(heard);
}

}  // namespace
