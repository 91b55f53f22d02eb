#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "core/MyUserInfo.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/Json.h"

// The message centre screen: its tabs, lists, rows and their taps.

namespace {

using namespace chat_test;

class MessageCenterScreenTest : public NoticeTest {
 protected:
  void SetUp() override {
    NoticeTest::SetUp();
    auto rows = base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "ChatOpenedScreen"}}),
                                   base::Dictionary::make({{"uuid", "ZAMessageCenterViewController"},
                                                           {"class", "ZAMessageCenterViewController"}}),
                                   base::Dictionary::make({{"uuid", "ZAMessageDetailViewController"},
                                                           {"class", "ZAMessageDetailViewController"}})});
    for (const char* id :
         {"ZAProfileViewController", "ZATeamDetailViewController", "ZAChatDetailViewController",
          "ZAProfileVisitorListController", "ZASendGiftViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "ChatOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    ZANoticeManager::sharedInstance()->resetAllNum();
  }
  void TearDown() override {
    ZANoticeManager::sharedInstance()->resetAllNum();
    NoticeTest::TearDown();
  }
  std::shared_ptr<ZAMessageCenterViewController> openCentre(base::Value data = {}) {
    auto centre = open<ZAMessageCenterViewController>("ZAMessageCenterViewController", data);
    if (centre) base::RunLoop::main().runUntilIdle();
    return centre;
  }
  bool loaded(ZAMessageCenterViewController& centre, int state) {
    return waitFor([&] {
      auto list = state == 0 ? ZAMessageCenterViewController::messageList()
                             : ZAMessageCenterViewController::noticeList();
      return list.count() > 0 &&
             centre.tableFor(state)->numberOfRows(0) == static_cast<int>(list.count()) + 1;
    });
  }
  std::string topUuid() const {
    return stack_->currentWidget() ? stack_->currentWidget()->uuid() : std::string();
  }
  static ZEJson noticesAnswer(long long messages, long long notices) {
    auto item = [](int type, long long total) {
      return base::Dictionary::make({{"type", type}, {"total", total}});
    };
    return ZEJson::jsonWithObject(base::Dictionary::make(
        {{"notices", base::Array::make({item(3001, messages), item(3002, notices)})}}));
  }
};

TEST_F(MessageCenterScreenTest, TheTabFollowsTheDataOrTheCounts) {
  auto data = base::Dictionary::make({{"TabChange", 2}});
  auto centre = openCentre(data);
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->currentState(), ZAMessageCenterViewController::kChats);
  EXPECT_FALSE(data->contains("TabChange"));
  EXPECT_FALSE(centre->tableFor(2)->isHidden());
  EXPECT_TRUE(centre->tableFor(0)->isHidden());
  stack_->popWidget(centre.get(), false);

  ZANoticeManager::sharedInstance()->processJson(noticesAnswer(0, 2));
  centre = openCentre();
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->currentState(), ZAMessageCenterViewController::kNotices);
  EXPECT_EQ(centre->tabView().tabBadge(1).isHidden(), false);
  // The notices' answer clears their count.
  ASSERT_TRUE(loaded(*centre, 1));
  EXPECT_TRUE(waitFor([] { return ZANoticeManager::sharedInstance()->numberOfMessageType(3002) == 0; }));
}

TEST_F(MessageCenterScreenTest, RowsOfTheNoticesListAndAFriendRequestAnswered) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 1}}));
  ASSERT_TRUE(centre);
  ASSERT_TRUE(loaded(*centre, 1));
  auto& table = *centre->tableFor(1);
  ASSERT_TRUE(
      std::dynamic_pointer_cast<ZARecentVisitorsCell>(table.cellForRow(ui::IndexPath::forRow(0, 0))) ||
      table.numberOfRows(0) > 1);
  ZEJson list = ZAMessageCenterViewController::noticeList();
  int row = -1;
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("mctype") == 30025) {
      row = static_cast<int>(i);
      break;
    }
  ASSERT_GT(row, 0);
  const std::string smid = list.getJsonForIndex(row).getStringForKey("smid");
  auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
      centre->cellForRow(table, ui::IndexPath::forRow(row, 0)));
  ASSERT_TRUE(cell);
  server_->holdCalls();
  centre->zaMessageCenterTableViewCellActionType(*cell, kMsgActionAccept);
  EXPECT_EQ(list.getJsonForIndex(row).getStringForKey("addingFriend"), "1");
  // The list moves before the answer comes: the request is found by its id.
  list.insertDataAtIndex(base::Dictionary::make({{"mctype", 30025}, {"smid", "other"}}), 1);
  server_->releaseCalls();
  ASSERT_TRUE(waitFor([&] { return list.getJsonForIndex(row + 1).getStringForKey("mctype") == "30026"; }));
  EXPECT_EQ(list.getJsonForIndex(row + 1).getStringForKey("smid"), smid);
  EXPECT_EQ(list.getJsonForIndex(1).getIntForKey("mctype"), 30025);
  EXPECT_EQ(list.getJsonForIndex(row + 1)
                .getJsonForKey("sub_info")
                .getJsonForKey("intro")
                .getJsonForIndex(0)
                .getStringForKey("c"),
            "已同意");
}

TEST_F(MessageCenterScreenTest, RowTapsOpenTheirScreens) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  struct Case {
    const char* item;
    const char* opens;
  };
  const Case cases[] = {
      {R"({"mctype":30012,"fname":"Lin","thread_cid":"8001"})", "ZAMessageDetailViewController"},
      {R"({"ntype":88,"ntypename":"invite","group":{"gid":"5001","name":"G"}})",
       "ZATeamDetailViewController"},
      {R"({"ntype":88,"ntypename":"admin_delete_topic"})", "ZAMessageCenterViewController"},
      {R"({"mctype":30017})", "ZAMessageCenterViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    centre->didSelectItem(ZEJson::jsonWithObject(base::Json::parse(c.item).value_or({}).deepCopy()));
    // Pushes slide in on the clock.
    clock_->advance(1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(topUuid(), c.opens);
    if (stack_->currentWidget() != centre) stack_->popWidget(stack_->currentWidget().get(), false);
    base::RunLoop::main().runUntilIdle();
  }
  EXPECT_EQ(centre->threads().detailType(), ZAMessageCenterThreadSource::kLeaveWords);
}

TEST_F(MessageCenterScreenTest, TheCakesStopWhenTheScreenGoes) {
  auto info = ZAConfigs::sharedInstance().myUserInfo();
  if (!info) GTEST_SKIP() << "no user record";
  info->setBirthdaynew("1990-" + ZAConfigs::formateDateToString());
  auto centre = openCentre();
  ASSERT_TRUE(centre);
  EXPECT_TRUE(centre->cakeTimerRuns());
  stack_->popWidget(centre.get(), false);
  EXPECT_FALSE(centre->cakeTimerRuns());
  info->setBirthdaynew(std::nullopt);
}

}  // namespace
