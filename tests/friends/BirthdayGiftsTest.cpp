#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GiftsTestSupport.h"
#include "friends/FriendPollers.h"
#include "friends/ZABirthFriendData.h"
#include "friends/ZASendGiftManager.h"
#include "platform/base/NotificationCenter.h"
#include "sandbox/GiftRoutes.h"

// The friend and birthday polls on the manual clock, and the gifts scheduled for
// birthdays: which are due, and how they leave the list.

namespace {

using friends_test::GiftScreenTest;

class BirthdayGiftsTest : public GiftScreenTest {
 protected:
  void TearDown() override {
    ZAFriendNumberManager::shareInstance()->stop();
    ZACheckBirthFriendManager::shareInstance()->stop();
    GiftScreenTest::TearDown();
  }
  int posted(const char* name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : *it->second;
  }
  void count(const char* name) {
    auto n = std::make_shared<int>(0);
    counts_[name] = n;
    observations_.push_back(
        base::NotificationCenter::defaultCenter().observe(name, [n](const base::Notification&) { ++*n; }));
  }
  static std::size_t requestsOut() { return ZEEngine::sharedInstance().getAllRequest().size(); }

  static base::Value entry(const std::string& birthday, const std::string& fuid, const std::string& gid,
                           const std::string& greeting = "生日快乐", const char* quiet = "0") {
    auto e = base::Dictionary::make({{"kSendGift_Str_BlessMessage", greeting},
                                     {"kSendGift_Str_Fuids", fuid},
                                     {"kSendGift_Int_ShouldQuiet", quiet},
                                     {"kSendGift_Int64_GiftId", gid},
                                     {"UNIVIEW_USER_UID", fuid}});
    if (!birthday.empty()) e->set("UNIVIEW_USER_BIRTHDAY_DISPLAY", birthday);
    return base::Value(e);
  }

  std::map<std::string, std::shared_ptr<int>> counts_;
  std::vector<base::ScopedObservation> observations_;
};

TEST_F(BirthdayGiftsTest, PollsEverySixSecondsJoinARunningOneAndOnlySuccessesAreAnnounced) {
  count("CHECK_BIRTH_FRIEND");
  count("CHECK_FRIEND_ONLINE_NUMBER");
  auto poller = ZACheckBirthFriendManager::shareInstance();
  poller->startCheckBirthFriend();
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 1);
  // The demo world's birthdays of the week, today's first, with the service's day text.
  ZEJson list = ZABirthFriendData::signedInBirthList();
  const std::size_t birthdays = list.count();
  ASSERT_GE(birthdays, 11u);
  EXPECT_NE(list.getJsonForIndex(0).getStringForKey("birthdisplay").str().find("(今天)"), std::string::npos);

  // A slow answer is asked for once: the next polls join it.
  server_->holdCalls();
  advance(6.1);
  EXPECT_EQ(requestsOut(), 1u);
  advance(6.1);
  EXPECT_EQ(requestsOut(), 1u);
  server_->releaseCalls();
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 2);

  // A failed poll changes nothing and is not announced; the next one is.
  server_->setFaults({0, 1});
  advance(6.1);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 2);
  EXPECT_EQ(ZABirthFriendData::signedInBirthList().count(), birthdays);
  advance(6.1);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 3);

  // Stopped, it sends nothing more.
  poller->stopCheckBirthFriend();
  advance(12.2);
  EXPECT_TRUE(engineIdle());
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 3);

  // The friend poll announces every success of the friend list, the screens' too.
  ZAFriendNumberManager::shareInstance()->perform("startCheckFriendNumberState", {});
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_FRIEND_ONLINE_NUMBER"), 1);
  ZAMyFriendListData::refresh(nullptr);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(posted("CHECK_FRIEND_ONLINE_NUMBER"), 2);
  EXPECT_EQ(posted("CHECK_BIRTH_FRIEND"), 3);
}

TEST_F(BirthdayGiftsTest, GiftsAreDueOnTheirMonthAndDayAndEntriesWithoutOneNeverAre) {
  auto list =
      base::Array::make({entry("1990-05-12", "1", "1"), entry("1990-05-13", "2", "1"),
                         entry("1990-05-12", "3", "1"), entry("1990-05-12", "4", "1"), entry("", "5", "1"),
                         entry("0512", "6", "1"), entry("05-12", "7", "1"), base::Value("not an entry")});
  EXPECT_EQ(birthday_gifts::dueOn(list, "05-12"), (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_TRUE(birthday_gifts::dueOn(list, "12-31").empty());
}

TEST_F(BirthdayGiftsTest, ABirthdayNamesADayOnlyAsYearMonthAndDay) {
  const std::pair<const char*, bool> cases[] = {
      {"1992-05-21", true},  {"0000-12-31", true},   {"1992-02-29", true},  {"", false},
      {"0000-00-00", false}, {"1992-13-01", false},  {"1992-05-32", false}, {"1992-5-21", false},
      {"05-21", false},      {"1992-05-21 ", false}, {"1992/05/21", false}, {"1992-0a-21", false},
  };
  for (const auto& [text, known] : cases) EXPECT_EQ(birthday_gifts::knowsDay(text), known) << text;
}

// Start-up sends today's gifts and lets go of those that no day would ever send.
TEST_F(BirthdayGiftsTest, StartUpSendsTodaysGiftsAndDropsThoseWithoutADay) {
  ASSERT_TRUE(birthday_gifts::schedule({entry("1990-05-12", "1", "1"), entry("", "2", "1"),
                                        entry("1990-05-13", "3", "1"), entry("0000-00-00", "4", "1"),
                                        entry("1990-05-12", "5", "1")}));
  auto due = birthday_gifts::dueAtLaunch("05-12");
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(due[0]).getStringForKey("kSendGift_Str_Fuids")), "1");
  EXPECT_EQ(std::string(ZEJson::jsonWithObject(due[1]).getStringForKey("kSendGift_Str_Fuids")), "5");
  // Those due stay until the service has taken them; the others wait for their day.
  std::vector<std::string> left;
  auto stored = birthday_gifts::scheduled();
  for (const auto& e : *stored)
    left.push_back(std::string(ZEJson::jsonWithObject(e).getStringForKey("kSendGift_Str_Fuids")));
  EXPECT_EQ(left, (std::vector<std::string>{"1", "3", "5"}));
}

// What the sandbox received of a send, and the entries left stored.
TEST_F(BirthdayGiftsTest, AStoredGiftLeavesTheListOnlyOnceTheServiceAcceptedIt) {
  auto manager = ZASendGiftManager::shareInstance();
  const auto before = sent().size();
  // Today's gift to 安然 with a 64-bit gift id, a quiet flag and a greeting with "&".
  base::Value today = entry("1992-12-15", "10020", "5000000040", "生日快乐 & 天天开心", "1");
  base::Value unknownGift = entry("1992-12-15", "10034", "77");
  base::Value later = entry("1992-12-18", "10080", "3001");
  ASSERT_TRUE(birthday_gifts::schedule({today, unknownGift, later}));

  // The first send fails on the way: nothing leaves the list.
  server_->setFaults({0, 1});
  manager->startSendGift(today);
  ASSERT_TRUE(waitUi([&] { return manager->pendingCount() == 0; }));
  EXPECT_EQ(birthday_gifts::scheduled()->count(), 3u);
  EXPECT_EQ(sent().size(), before);

  // At the next start: the service takes the first and refuses the unknown gift.
  ASSERT_TRUE(base::Preferences::standard().synchronize());
  manager->perform("startSendGift", today);
  manager->perform("startSendGift", unknownGift);
  ASSERT_TRUE(waitUi([&] { return manager->pendingCount() == 0; }));
  auto rows = sent();
  ASSERT_EQ(rows.size(), before + 1);
  EXPECT_EQ(rows.back().fuid, 10020);
  EXPECT_EQ(rows.back().gid, 5000000040LL);
  EXPECT_EQ(rows.back().quiet, 1);
  EXPECT_EQ(rows.back().message, "生日快乐 & 天天开心");
  auto left = birthday_gifts::scheduled();
  ASSERT_EQ(left->count(), 2u);
  EXPECT_EQ(left->at(0), unknownGift);
  EXPECT_EQ(left->at(1), later);
}

TEST_F(BirthdayGiftsTest, TheGivenGiftListKeepsOnlyFriendsOfTheBirthdayList) {
  auto birthList = base::Value(base::Array::make({base::Value(base::Dictionary::make({{"fuid", 10020LL}})),
                                                  base::Value(base::Dictionary::make({{"fuid", "10034"}}))}));
  struct Case {
    std::initializer_list<const char*> stored;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{"10020", "10020", "99", "98", "10034"}, {"10020", "10020", "10034"}},  // twice stays twice
      {{"1", "2"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    auto stored = strings(c.stored).arrayValue();
    EXPECT_EQ(texts(birthday_gifts::pruned(stored, birthList)), c.kept);
  }
  EXPECT_TRUE(birthday_gifts::pruned(strings({"1"}).arrayValue(), base::Value())->empty());
}

TEST_F(BirthdayGiftsTest, ASendNamesOnlyDecimalIdsAndEscapesTheGreeting) {
  for (const char* good : {"10002", "10002,10003,10004", "-5"})
    EXPECT_TRUE(ZASendGiftData::isIdList(good)) << good;
  for (const char* bad :
       {"", "10002,", ",10002", "10002,,10003", "10002&fuid=1", "10002 ", "abc", "+0020,10078", "1,+2"})
    EXPECT_FALSE(ZASendGiftData::isIdList(bad)) << bad;
  std::string path = ZASendGiftData::innerPath("a&b c", 1, 5000000040LL, "1,2,3");
  EXPECT_NE(path.find("&msg=a%26b%20c&quiet=1&gid=5000000040&fuid=1,2,3"), std::string::npos) << path;
  // A task whose receivers are not ids is refused before anything leaves.
  auto task = ZETask::createWithSender(nullptr, ZASendGiftData::kCategory, 0, 0);
  task->argDict()->set(ZASendGiftData::kFuids, "10002&gid=1");
  task->argDict()->set(ZASendGiftData::kGiftId, 3001);
  EXPECT_FALSE(ZEEngine::sharedInstance().addTask(task));
}

}  // namespace
