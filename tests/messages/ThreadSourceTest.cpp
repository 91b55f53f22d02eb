/*
 * Runs ZAMessageCenterThreadSource against the fake chat server. An item from the message list
 * opens a thread screen, the screen asks the source for its rows, and a submitted reply goes
 * through the upload queue, whose state changes come back as the bubble's chatState. The loaded
 * messages sit in a store read by threadList, which a load for another thread can overwrite, so
 * what the store holds and what a screen shows are checked separately. Loads and uploads finish
 * later on the run loop, so tests wait for them before they count rows.
 */
#include <gtest/gtest.h>

#include "ChatScreenFixture.h"
#include "core/ZEUploadQueueItem.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "platform/base/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The message centre as the data source of a thread: opening, rows, replies and
// their upload states.

namespace {

using namespace chat_test;

// Adds the thread source and the upload queue to the chat screen fixture, with helpers that read a
// screen through the source as its table would.
class ThreadSourceTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    // The upload handlers and the queue are in place before the source is made, so they are ready
    // for the first reply.
    ZEUploadQueueItemsManager::installHandlers();
    ZEUploadQueueItemsManager::sharedInstance();
    source_ = ZAMessageCenterThreadSource::make(root_.get());
  }
  void TearDown() override {
    // The source stops observing and is released before the base fixture goes; the upload queue is
    // purged last.
    ZEEngine::sharedInstance().removeDataObserver(source_);
    source_.reset();
    ChatScreenTest::TearDown();
    ZEUploadQueueItemsManager::purgeSharedInstance();
  }
  // Returns null when the source refuses the item, and also when the screen on top is not a thread
  // screen. Text that does not parse becomes an empty item.
  std::shared_ptr<ZAMessageDetailViewController> openThread(const char* json) {
    auto item = ZEJson::jsonWithObject(base::Json::parse(json).value_or({}).deepCopy());
    if (!source_->processMessageAndLeaveCellSelected(item)) return nullptr;
    return std::dynamic_pointer_cast<ZAMessageDetailViewController>(stack_->currentWidget());
  }
  // The screen's rows as its table asks for them.
  int rows(ZAMessageDetailViewController& screen) {
    return screen.numberOfRows(*screen.detailListTableView(), 0);
  }
  // Takes the plain string when the row has one, and otherwise the "c" text of the first piece of
  // its structured content.
  std::vector<std::string> texts(ZAMessageDetailViewController& screen) {
    std::vector<std::string> out;
    for (int i = 0; i < rows(screen); ++i) {
      const ZAMessageDetailObj* item = source_->messageDetailViewItem(screen, {0, i});
      ZEJson intro = ZEJson::jsonWithObject(item ? item->chatContentKxJson : base::Value());
      out.push_back(item && item->chatContentString
                        ? *item->chatContentString
                        : std::string(intro.getJsonForIndex(0).getStringForKey("c")));
    }
    return out;
  }
  bool loadEnded() {
    // Returns at once when nothing is loading, so call it only after the load has been started.
    return waitFor([&] { return !source_->isLoading(); });
  }
  // Back to the root, once the push has ended.
  bool back(const std::shared_ptr<ZAMessageDetailViewController>& screen) {
    // The pop is part of the condition, so it is tried again on each check until the root is on
    // top.
    return waitFor([&] {
      stack_->popWidget(screen.get(), false);
      return stack_->currentWidget() == root_;
    });
  }
  // The thread page request in flight, by its inner path.
  static std::string pageInFlight() {
    // Searches the engine's requests by category and returns the "rurl" parameter, or an empty
    // string when no such request is waiting.
    for (const auto& request : ZEEngine::sharedInstance().getAllRequest())
      if (request->task() && request->task()->dataCategory().text() == "ZAMessageDetailListData")
        return std::string(ZEJson::jsonWithObject(request->requestParams()).getStringForKey("rurl"));
    return "";
  }
  std::shared_ptr<ZAMessageCenterThreadSource> source_;
};

TEST_F(ThreadSourceTest, AThreadShowsOnlyItsOwnMessagesWhateverTheStoreHeld) {
  auto first = openThread(R"({"mctype":30011,"fname":"A","mid":"7001"})");
  ASSERT_TRUE(first);
  ASSERT_TRUE(waitFor([&] { return rows(*first) == 5; }));
  EXPECT_TRUE(first->emptyView().isHidden());
  ASSERT_TRUE(back(first));

  // A thread the server refuses: nothing of 7001, the empty state and its retry.
  auto refused = openThread(R"({"mctype":30011,"fname":"B","mid":"99999"})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->navigationItem()->title(), "B的短消息");
  // The rows must be gone at once, before any answer, although the previous thread had just filled
  // the store with five messages.
  EXPECT_EQ(rows(*refused), 0);
  EXPECT_EQ(refused->emptyLabel().text(), ZAMessageDetailViewController::kLoadingText);
  ASSERT_TRUE(loadEnded());
  EXPECT_EQ(rows(*refused), 0);
  EXPECT_FALSE(refused->emptyView().isHidden());
  EXPECT_EQ(refused->emptyLabel().text(), ZAMessageDetailViewController::kEmptyText);
  EXPECT_FALSE(refused->retryButton().isHidden());
  // Pulling down asks for this thread's first page, never for a page of another thread.
  server_->holdCalls();
  refused->tableViewNeedRefresh(*refused->detailListTableView());
  // The first page is ten messages from position 0. A position taken from the messages left by
  // 7001 would show here.
  EXPECT_NE(pageInFlight().find("mid=99999&n=10&pos=0&"), std::string::npos) << pageInFlight();
  server_->releaseCalls();
  ASSERT_TRUE(loadEnded());
  ASSERT_TRUE(back(refused));

  // A load that another one replaced: the empty state, and its retry loads the thread.
  server_->chat().addThread("msg", "7002", 10003, kDemoUid);
  server_->chat().addThreadItem("msg", "7002", 10003, "7002 的第一条", 100);
  // Both loads must be waiting together for the second to replace the first, so answers are held
  // until the other task has been added.
  server_->holdCalls();
  auto replaced = openThread(R"({"mctype":30011,"fname":"C","mid":"7002"})");
  ASSERT_TRUE(replaced);
  // Same category and user as the source's own load, but for thread 7001.
  auto other = ZETask::createWithSender(nullptr, "ZAMessageDetailListData", 0, kDemoUid);
  other->argDict()->set("mid", "7001");
  other->addToEngine();
  server_->releaseCalls();
  ASSERT_TRUE(loadEnded());
  // The store now holds the five messages of 7001 while the screen of 7002 shows none: rows count
  // only when they belong to the screen's thread.
  EXPECT_EQ(ZAMessageCenterThreadSource::threadList(0).count(), 5u);
  EXPECT_EQ(rows(*replaced), 0);
  EXPECT_FALSE(replaced->emptyView().isHidden());
  // The retry loads 7002 itself, whose single message replaces the foreign ones.
  replaced->retryButton().sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_TRUE(waitFor([&] { return rows(*replaced) == 1; }));
  EXPECT_EQ(texts(*replaced), std::vector<std::string>{"7002 的第一条"});
  EXPECT_TRUE(replaced->emptyView().isHidden());
}

// A memory warning lets the covered thread's view go; a load meanwhile finds no
// table, and the view made again shows the thread.
TEST_F(ThreadSourceTest, AThreadWithoutItsViewTakesItsPageAndShowsItAgain) {
  auto screen = openThread(R"({"mctype":30011,"fname":"张伟","mid":"7001"})");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(loadEnded());
  const int shown = rows(*screen);  // the replies of the other tests too
  ASSERT_GT(shown, 0);
  // Another screen has to cover the thread first, because the warning drops the view of a covered
  // screen.
  ASSERT_TRUE(
      waitFor([&] { return stack_->pushWidget(screen.get(), "ZAProfileViewController", {}, false); }));
  screen->memoryWarning();
  ASSERT_FALSE(screen->isViewLoaded());
  // Starts the load while there is no table to reload; the answer must still reach the store.
  source_->zaMessageDetailViewNeedsRefresh(*screen);
  ASSERT_TRUE(source_->isLoading());
  ASSERT_TRUE(loadEnded());
  stack_->popWidget(stack_->currentWidget().get(), false);
  // Uncovering the screen builds its view again, and the rows must come from what was loaded in
  // between.
  ASSERT_TRUE(waitFor([&] { return stack_->currentWidget() == screen && screen->isViewLoaded(); }));
  EXPECT_EQ(rows(*screen), shown);
  EXPECT_TRUE(screen->emptyView().isHidden());
}

TEST_F(ThreadSourceTest, AFailedReplyKeepsItsIdSoALaterSuccessOrATapSendsIt) {
  auto screen = openThread(R"({"mctype":30011,"fname":"张伟","mid":"7001"})");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitFor([&] { return rows(*screen) == 5; }));
  auto queue = ZEUploadQueueItemsManager::sharedInstance();
  auto reply = [&](const std::string& text) {
    // Only the first call to this path fails, so the reply fails once and the next attempt gets
    // through.
    server_->setFaults({.failFirst = 1, .pathPrefix = "/mobile/agent3.json"});
    source_->zaMessageDetailViewTextSubmit(*screen, text);
    // The new bubble is the last row. The returned object shares its data with the store, so later
    // state changes can be read through it.
    ZEJson mine = ZAMessageCenterThreadSource::threadList(0).getJsonForIndex(rows(*screen) - 1);
    EXPECT_TRUE(waitFor([&] { return mine.getIntForKey("chatState") == ZAMessageDetailObj::kFailed; }));
    // The id has to survive the failure, since it links a later upload result to this bubble.
    EXPECT_NE(mine.getLongLongForKey("tempId"), 0);
    return mine;
  };

  // The queue's own retry, later, still finds the bubble.
  ZEJson first = reply("第一次");
  queue->retryAll();
  EXPECT_TRUE(waitFor([&] { return first.getIntForKey("chatState") == ZAMessageDetailObj::kSent; }));

  // A tap on the failed mark sends it again.
  ZEJson second = reply("第二次");
  ZAMessageDetailCell cell;
  // The cell's tag carries the row number, which is how the screen knows which message to send
  // again.
  cell.setTag(rows(*screen) - 1);
  screen->zaMessageDetailCellShouldRetrySend(cell);
  // The state changes within the call itself, before the upload has had time to answer.
  EXPECT_EQ(second.getIntForKey("chatState"), ZAMessageDetailObj::kSending);
  EXPECT_TRUE(waitFor([&] { return second.getIntForKey("chatState") == ZAMessageDetailObj::kSent; }));
  // Takes the two newest messages, older first, which shows that each reply arrived once and in
  // order.
  auto page = server_->chat().threadPage("msg", "7001", 0, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].text, "第一次");
  EXPECT_EQ(page[1].text, "第二次");
  server_->setFaults({});
}

TEST_F(ThreadSourceTest, ALeaveWordThreadOpensWithItsTitleAndRows) {
  // An item of this type opens no screen, so the helper returns null.
  EXPECT_FALSE(openThread(R"({"mctype":30013})"));
  auto screen = openThread(R"({"mctype":30012,"fname":"Lin","thread_cid":"8001"})");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "Lin的留言");
  EXPECT_EQ(source_->detailType(), ZAMessageCenterThreadSource::kLeaveWords);
  auto& table = *screen->detailListTableView();
  ASSERT_TRUE(waitFor([&] { return table.numberOfRows(0) > 0; }));
  // Row 0 is the first item; its height is measured without that mark.
  const ZAMessageDetailObj* first = source_->messageDetailViewItem(*screen, {0, 0});
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isFirstItem);
  EXPECT_FALSE(source_->messageDetailViewItem(*screen, {0, 1})->isFirstItem);
  EXPECT_GT(source_->messageDetailViewHeightForRow(*screen, {0, 0}), 0);
  // A row beyond the end gives null and not the last item.
  EXPECT_FALSE(source_->messageDetailViewItem(*screen, {0, 999}));
}

TEST_F(ThreadSourceTest, ARepliesBubbleIsSendingUntilItsUploadEnds) {
  auto screen = openThread(R"({"mctype":30011,"fname":"张伟","mid":"7001"})");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "张伟的短消息");
  auto& table = *screen->detailListTableView();
  ASSERT_TRUE(waitFor([&] { return table.numberOfRows(0) > 0; }));
  // The count before sending is also the index the new bubble will get.
  const int before = table.numberOfRows(0);

  // Each state change as the bubble shows it right after.
  std::vector<std::pair<int, int>> seen;
  // The address of seen serves as the listener's key, and the same address removes it below.
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, &seen, [&](const base::Notification& n) {
        auto item = n.object.objectAs<ZEUploadQueueItem>();
        ZEJson last =
            ZAMessageCenterThreadSource::threadList(0).getJsonForIndex(static_cast<std::int32_t>(before));
        seen.emplace_back(item ? item->status() : -1, last.getIntForKey("chatState"));
      });
  // The markup loses its outer brackets: "[@@10005(#Lin#)@]" becomes "@10005(#Lin#)" and
  // "[#(#微笑)#]" becomes "(#微笑)". The bubble and the server must both get this form.
  source_->zaMessageDetailViewTextSubmit(*screen, "好的[@@10005(#Lin#)@] [#(#微笑)#]");
  ZEJson list = ZAMessageCenterThreadSource::threadList(0);
  // The bubble is added during the call, without waiting for the upload.
  ASSERT_EQ(table.numberOfRows(0), before + 1);
  ZEJson mine = list.getJsonForIndex(before);
  EXPECT_EQ(mine.getIntForKey("chatState"), ZAMessageDetailObj::kSending);
  EXPECT_EQ(std::string(mine.getStringForKey("fuid")), std::to_string(kDemoUid));
  EXPECT_NE(mine.getLongLongForKey("tempId"), 0);
  const ZAMessageDetailObj* bubble = source_->messageDetailViewItem(*screen, {0, before});
  ASSERT_TRUE(bubble && bubble->chatContentString);
  EXPECT_EQ(*bubble->chatContentString, "好的@10005(#Lin#) (#微笑)");

  ASSERT_TRUE(waitFor([&] { return mine.getIntForKey("chatState") == ZAMessageDetailObj::kSent; }));
  // Once sent, the temporary id is cleared; a failed reply keeps its own.
  EXPECT_EQ(mine.getLongLongForKey("tempId"), 0);
  // The upload's start left it sending; its end marked it sent.
  ASSERT_FALSE(seen.empty());
  // Every state before success must leave the bubble sending, so it never looks sent too early.
  for (const auto& [status, state] : seen)
    if (status != ZEUploadQueueItem::kSucceeded) {
      EXPECT_EQ(state, ZAMessageDetailObj::kSending) << status;
    }
  EXPECT_EQ(seen.back(), std::make_pair(static_cast<int>(ZEUploadQueueItem::kSucceeded),
                                        static_cast<int>(ZAMessageDetailObj::kSent)));
  EXPECT_EQ(server_->chat().threadPage("msg", "7001", 0, 1)[0].text, "好的@10005(#Lin#) (#微笑)");
  // The listener writes to a local variable, so it must be removed before the test ends.
  ZAUtils_EventBus::removeEventListenerWithTarget(&seen);

  // Popped, a late answer reloads nothing.
  stack_->popWidget(screen.get(), false);
  // The load starts after the screen has gone, and the short run of the loop gives its answer time
  // to arrive.
  source_->getBeforeDetailList(0);
  base::RunLoop::main().runUntil([] { return false; }, 0.3);
}

// The ids are drawn in a tight loop, where values taken from a clock alone could coincide. The set
// drops duplicates, so a single repeat would leave fewer than 1000.
TEST(ThreadSourceIds, TempIdsNeverRepeat) {
  std::set<std::int64_t> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(ZAMessageCenterThreadSource::nextTempId());
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
