#include <gtest/gtest.h>

#include "ChatScreenFixture.h"
#include "core/ZEUploadQueueItem.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "platform/base/Json.h"

// The message centre as the data source of a thread: opening, rows, replies and
// their upload states.

namespace {

using namespace chat_test;

class ThreadSourceTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    ZEUploadQueueItemsManager::installHandlers();
    ZEUploadQueueItemsManager::sharedInstance();
    source_ = ZAMessageCenterThreadSource::make(root_.get());
  }
  void TearDown() override {
    ZEEngine::sharedInstance().removeDataObserver(source_);
    source_.reset();
    ChatScreenTest::TearDown();
    ZEUploadQueueItemsManager::purgeSharedInstance();
  }
  std::shared_ptr<ZAMessageDetailViewController> openThread(const char* json) {
    auto item = ZEJson::jsonWithObject(base::Json::parse(json).value_or({}).deepCopy());
    if (!source_->processMessageAndLeaveCellSelected(item)) return nullptr;
    return std::dynamic_pointer_cast<ZAMessageDetailViewController>(stack_->currentWidget());
  }
  std::shared_ptr<ZAMessageCenterThreadSource> source_;
};

TEST_F(ThreadSourceTest, ALeaveWordThreadOpensWithItsTitleAndRows) {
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
  EXPECT_FALSE(source_->messageDetailViewItem(*screen, {0, 999}));
}

TEST_F(ThreadSourceTest, ARepliesBubbleIsSendingUntilItsUploadEnds) {
  auto screen = openThread(R"({"mctype":30011,"fname":"张伟","mid":"7001"})");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "张伟的短消息");
  auto& table = *screen->detailListTableView();
  ASSERT_TRUE(waitFor([&] { return table.numberOfRows(0) > 0; }));
  const int before = table.numberOfRows(0);

  // Each state change as the bubble shows it right after.
  std::vector<std::pair<int, int>> seen;
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, &seen, [&](const base::Notification& n) {
        auto item = n.object.objectAs<ZEUploadQueueItem>();
        ZEJson last =
            ZAMessageCenterThreadSource::threadList(0).getJsonForIndex(static_cast<std::int32_t>(before));
        seen.emplace_back(item ? item->status() : -1, last.getIntForKey("chatState"));
      });
  source_->zaMessageDetailViewTextSubmit(*screen, "好的[@@10005(#Lin#)@] [#(#微笑)#]");
  ZEJson list = ZAMessageCenterThreadSource::threadList(0);
  ASSERT_EQ(table.numberOfRows(0), before + 1);
  ZEJson mine = list.getJsonForIndex(before);
  EXPECT_EQ(mine.getIntForKey("chatState"), ZAMessageDetailObj::kSending);
  EXPECT_EQ(std::string(mine.getStringForKey("fuid")), std::to_string(kDemoUid));
  EXPECT_NE(mine.getLongLongForKey("tempId"), 0);
  const ZAMessageDetailObj* bubble = source_->messageDetailViewItem(*screen, {0, before});
  ASSERT_TRUE(bubble && bubble->chatContentString);
  EXPECT_EQ(*bubble->chatContentString, "好的@10005(#Lin#) (#微笑)");

  ASSERT_TRUE(waitFor([&] { return mine.getIntForKey("chatState") == ZAMessageDetailObj::kSent; }));
  EXPECT_EQ(mine.getLongLongForKey("tempId"), 0);
  // The upload's start left it sending; its end marked it sent.
  ASSERT_FALSE(seen.empty());
  for (const auto& [status, state] : seen)
    if (status != ZEUploadQueueItem::kSucceeded) {
      EXPECT_EQ(state, ZAMessageDetailObj::kSending) << status;
    }
  EXPECT_EQ(seen.back(), std::make_pair(static_cast<int>(ZEUploadQueueItem::kSucceeded),
                                        static_cast<int>(ZAMessageDetailObj::kSent)));
  EXPECT_EQ(server_->chat().threadPage("msg", "7001", 0, 1)[0].text, "好的@10005(#Lin#) (#微笑)");
  ZAUtils_EventBus::removeEventListenerWithTarget(&seen);

  // Popped, a late answer reloads nothing.
  stack_->popWidget(screen.get(), false);
  source_->getBeforeDetailList(0);
  base::RunLoop::main().runUntil([] { return false; }, 0.3);
}

TEST(ThreadSourceIds, TempIdsNeverRepeat) {
  std::set<std::int64_t> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(ZAMessageCenterThreadSource::nextTempId());
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
