/*
 * Checks the data classes behind friend finding without opening their screens. A typical test
 * builds a task, lets the engine send it to the sandbox, waits for the outcome and reads back the
 * JSON that the category now holds. Type 0 asks for a list from the start and type 1 adds the next
 * page, whose start follows from what is already held, so the order of the runs matters. Request
 * addresses are checked directly on tasks that are never sent. Preferences and the shared
 * suggestions object carry over between steps and are set or reset where a test depends on them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "core/ZETask.h"
#include "friends/ConnectionData.h"
#include "friends/FindFriendData.h"
#include "friends/ZAPhoneAddressBookHelper.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/AlertView.h"
#include "sandbox/FindFriendRoutes.h"
#include "support/TempDir.h"

// The data behind finding friends: numbers of the address book, people you may
// know, the two searches, connections and common friends, against the sandbox.

namespace {

using friends_test::FriendsScreenTest;
using friends_test::kDemoUid;

TEST(ZAPhoneAddressBookHelperTest, NumbersAreNormalisedAndJoined) {
  // Digits stay and everything else goes, except a plus that is the very first character as
  // written. So "+1 2-3" keeps its plus, while "-+12" loses it although only a dash stands before
  // it.
  struct Case {
    const char* written;
    const char* sent;
  } cases[] = {
      {"+1 2-3", "+123"},
      {"(0)45", "045"},
      {"-+12", "12"},  // the plus in second place goes first
      {"+86 138-0013-8000", "+8613800138000"},
      {"电话 138", "138"},
      {"abc", ""},
      {"", ""},
      {"+", "+"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZAPhoneAddressBookHelper::normalisedNumber(c.written), c.sent) << c.written;
  // "x" has no digits and yields no entry at all, not an empty one. The repeated number of B
  // survives the collecting and is dropped only when the text is built, where a comma follows each
  // number, the last one included.
  std::vector<services::Contact> contacts = {{"A", {"+1 2-3", "x"}}, {"B", {"(0)45", "(0)45"}}};
  auto numbers = ZAPhoneAddressBookHelper::numbersOfContacts(contacts);
  EXPECT_EQ(numbers, (std::vector<std::string>{"+123", "045", "045"}));
  EXPECT_EQ(ZAPhoneAddressBookHelper::mobilesText(numbers), "+123,045,");  // each number once
  EXPECT_EQ(ZAPhoneAddressBookHelper::mobilesText({}), "");
}

// run() and stored() work as a pair: the id a task is run for is the id its result is read back
// under. It defaults to the demo user; the common friends use the id of the person looked at.
class FindFriendsDataTest : public FriendsScreenTest {
 protected:
  // Sends a task for the demo user and waits for its end; true on success.
  bool run(const char* category, int type, base::DictionaryRef args = nullptr, std::int64_t id = kDemoUid) {
    // The arguments are set one by one on the task's own dictionary, so a test can pass the same
    // args to several runs.
    auto task = ZETask::createWithSender(nullptr, category, type, id);
    if (args)
      for (const auto& [key, value] : *args) task->argDict()->set(key, value);
    // Stays empty until the observer hears of this task. If the wait runs out, the empty value is
    // reported as false.
    std::optional<bool> ok;
    auto observer = std::make_shared<Observer>(task, ok);
    // Registered before the task is added, so that even a quick answer is heard, and removed
    // before the return, because the observer points at the local variable above.
    ZEEngine::sharedInstance().addDataObserver(observer, category);
    EXPECT_TRUE(ZEEngine::sharedInstance().addTask(task));
    EXPECT_TRUE(waitUi([&] { return ok.has_value(); }));
    ZEEngine::sharedInstance().removeDataObserver(observer);
    return ok.value_or(false);
  }
  // Reads what the category holds at this moment. It sends nothing, so a run has to come first.
  static ZEJson stored(const char* category, std::int64_t id = kDemoUid) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(category)->getZEJsonObjectForID(id);
  }
  // Keeps the order of the list, which lets tests check who comes first, and keeps repeats, which
  // lets them compare the size with that of a set.
  static std::vector<std::string> uids(const ZEJson& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.count(); ++i)
      out.push_back(list.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("uid"));
    return out;
  }

  // Observers are registered for a category, which other tasks may share, so only the awaited
  // task, compared by pointer, sets the result. The optional belongs to the caller and has to
  // outlive the registration.
  struct Observer : base::Object, ZEDataObserver {
    Observer(std::shared_ptr<ZETask> t, std::optional<bool>& r) : task(std::move(t)), result(&r) {}
    void requestSuccessForTask(const std::shared_ptr<ZETask>& t) override {
      if (t == task) *result = true;
    }
    void requestFailedForTask(const std::shared_ptr<ZETask>& t, const base::Error&) override {
      if (t == task) *result = false;
    }
    std::shared_ptr<ZETask> task;
    std::optional<bool>* result;
  };
};

TEST_F(FindFriendsDataTest, NumbersAreReadOnlyAfterTheUserAllowsIt) {
  testing_support::TempDir home;
  base::Paths::setDataDirOverride(home.path());
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);
  auto& book = services::AddressBook::shared();
  ASSERT_TRUE(base::Preferences::standard().set(services::AddressBook::kFolderKey,
                                                testing_support::fixturePath("contacts").string()));
  // The folder and the bus address are in place by now, so the backend chosen next reads the
  // fixture's contacts.
  book.resetBackend();
  for (const char* answer : {services::AddressBook::kDeny, services::AddressBook::kAllow}) {
    SCOPED_TRACE(answer);
    // Forgets the answer of the round before. Otherwise the denial of the first round would still
    // stand in the second and no alert would come up.
    base::Preferences::standard().remove(services::AddressBook::kAccessKey);
    // Tells "not called yet" from "called with no numbers", which is what a denial gives.
    std::optional<std::vector<std::string>> numbers;
    ZAPhoneAddressBookHelper::getAddressBookNumbersArray([&](std::vector<std::string> n) { numbers = n; });
    advance(1);
    EXPECT_FALSE(numbers) << "nothing before the answer";
    auto alert = book.accessAlert();
    ASSERT_TRUE(alert);
    // Looks for the button by its title, so the test does not depend on which side each answer is
    // shown.
    int index = alert->buttonTitleAtIndex(0) == answer ? 0 : 1;
    ASSERT_TRUE(window_->tapView(*alert->buttonAtIndex(index)));
    ASSERT_TRUE(waitUi([&] { return numbers.has_value(); }));
    if (std::string(answer) == services::AddressBook::kDeny) {
      EXPECT_TRUE(numbers->empty());
    } else {
      EXPECT_EQ(*numbers, (std::vector<std::string>{"+8613800138000", "01065529988", "12", "13900139000"}));
    }
  }
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  book.resetBackend();
}

TEST_F(FindFriendsDataTest, PeopleYouMayKnowCarryTheNumbersEncodedAndPageTwentyABatch) {
  auto data = ZAMaybeKnowFriendListData::shared();
  ASSERT_TRUE(data);
  // The start index goes into the address, so the start=0 expected below holds only after a reset.
  data->resetState();
  auto task = ZETask::createWithSender(nullptr, ZAMaybeKnowFriendListData::kCategory, 0, kDemoUid);
  task->argDict()->set(ZAMaybeKnowFriendListData::kMobiles, "+123,045,");
  // Having numbers is not enough: until the task also says that the address book is in use, the
  // mobiles part of the address stays empty.
  EXPECT_EQ(data->innerPath(*task),
            "/capi/rest.php?&uid=&verify=&method=friend.getListByMobile&start=0&n=20&mobiles=");
  // With the flag set the numbers go out percent-encoded, plus as %2B and comma as %2C. A bare
  // plus in a query is commonly read as a space, which would spoil the number.
  task->argDict()->set(ZAMaybeKnowFriendListData::kUseAddressBook, "1");
  EXPECT_EQ(
      data->innerPath(*task),
      "/capi/rest.php?&uid=&verify=&method=friend.getListByMobile&start=0&n=20&mobiles=%2B123%2C045%2C");

  // The fixture's numbers, as the helper sends them: the people they match come first.
  auto args = base::Dictionary::make(
      {{ZAMaybeKnowFriendListData::kUseAddressBook, "1"},
       {ZAMaybeKnowFriendListData::kMobiles, "+8613800138000,01065529988,12,13900139000,"}});
  ASSERT_TRUE(run(ZAMaybeKnowFriendListData::kCategory, 0, args));
  ZEJson people = stored(ZAMaybeKnowFriendListData::kCategory).getJsonForKey("userinfos");
  ASSERT_EQ(people.count(), 20u);
  EXPECT_EQ(uids(people)[0], "10012");
  EXPECT_EQ(people.getJsonForIndex(0).getStringForKey("bycontact"), "1");
  EXPECT_EQ(people.getJsonForIndex(0).getStringForKey("gender"), "1");
  EXPECT_EQ(uids(people)[2], "10013");
  // Matches from the address book stand in front. By row 3 the batch already goes on with other
  // people, who fill it up to twenty.
  EXPECT_EQ(people.getJsonForIndex(3).getStringForKey("bycontact"), "0");
  EXPECT_EQ(data->currentStartIndex(), 20);
  ASSERT_TRUE(run(ZAMaybeKnowFriendListData::kCategory, 0, args));
  EXPECT_EQ(data->currentStartIndex(), 40);
  // Far past the end: an empty batch, and the start stays.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(run(ZAMaybeKnowFriendListData::kCategory, 0, args));
  EXPECT_EQ(stored(ZAMaybeKnowFriendListData::kCategory).getJsonForKey("userinfos").count(), 0u);
  int end = data->currentStartIndex();
  // The start must have passed all friends of friends before a batch can come back empty.
  EXPECT_GE(end, sandbox::FindFriendRoutes::kFriendsOfFriends);
  ASSERT_TRUE(run(ZAMaybeKnowFriendListData::kCategory, 0, args));
  // An empty batch is a success that leaves the start alone, so asking again past the end repeats
  // the same question instead of running further on.
  EXPECT_EQ(data->currentStartIndex(), end);
  // The object is shared, so the advanced start would otherwise reach whoever uses it next.
  data->resetState();
}

TEST_F(FindFriendsDataTest, AnyAddressBookIsAskedWithTheNumbersThatFitTheAddress) {
  auto data = ZAMaybeKnowFriendListData::shared();
  ASSERT_TRUE(data);
  // The fixture's numbers first (they match people), then numbers of nobody, each
  // twice: 600 numbers, and a book of 1,050,000.
  for (std::size_t size : {std::size_t{600}, std::size_t{1'050'000}}) {
    SCOPED_TRACE(size);
    std::vector<std::string> numbers = {"+8613800138000", "01065529988", "12", "13900139000"};
    // The index counts different numbers and each is added twice. For a size of 600, the 4 fixture
    // numbers and 298 pairs fill the list, so the last index is 297.
    for (std::size_t i = 0; numbers.size() < size; ++i) {
      std::string number = "+86" + std::to_string(15000000000 + i);
      numbers.push_back(number);
      numbers.push_back(number);
    }
    std::string mobiles = ZAPhoneAddressBookHelper::mobilesText(numbers);
    // A search from the back that may only match at position 0 is a test for the beginning of the
    // text. It shows that the order is kept and that the doubled numbers appear once.
    EXPECT_EQ(mobiles.rfind("+8613800138000,01065529988,12,13900139000,+8615000000000,+8615000000001,", 0),
              0u);
    auto task = ZETask::createWithSender(nullptr, ZAMaybeKnowFriendListData::kCategory, 0, kDemoUid);
    task->argDict()->set(ZAMaybeKnowFriendListData::kUseAddressBook, "1");
    task->argDict()->set(ZAMaybeKnowFriendListData::kMobiles, mobiles);
    auto request = data->getDataRequestForTask(task);
    ASSERT_TRUE(request);
    // The limit covers the numbers and the 200 leaves room for the rest of the address. The bound
    // is the same for both sizes of the book.
    EXPECT_LE(request->requestParams()->get("rurl").stringValue().size(),
              ZAPhoneAddressBookHelper::kMaxMobilesInAddress + 200);
    // The request above was only built to be measured. The reset makes sure that the run below
    // asks for the first batch, where the matches are.
    data->resetState();
    auto args = base::Dictionary::make(
        {{ZAMaybeKnowFriendListData::kUseAddressBook, "1"}, {ZAMaybeKnowFriendListData::kMobiles, mobiles}});
    ASSERT_TRUE(run(ZAMaybeKnowFriendListData::kCategory, 0, args));
    ZEJson people = stored(ZAMaybeKnowFriendListData::kCategory).getJsonForKey("userinfos");
    ASSERT_EQ(people.count(), 20u);
    // Numbers are kept from the front of the list, so the fixture's four survive the cut and still
    // find their people.
    EXPECT_EQ(uids(people)[0], "10012");
    EXPECT_EQ(people.getJsonForIndex(0).getStringForKey("bycontact"), "1");
  }
  data->resetState();
}

TEST_F(FindFriendsDataTest, SearchesFindByAccountAndByNameAndPageTheNames) {
  // Both searches read the keyword under the same key, the name search included.
  auto keyword = [](const char* k) { return base::Dictionary::make({{ZASearchAccountData::kKeyword, k}}); };
  auto probe = ZETask::createWithSender(nullptr, ZASearchAccountData::kCategory, 0, kDemoUid);
  probe->argDict()->set(ZASearchAccountData::kKeyword, "a+b&n=1");
  // The keyword is encoded as one value. Left as written, its "&n=1" would end the account early
  // and add a second n to the address.
  EXPECT_EQ(ZASearchAccountData::innerPath(*probe),
            "/capi/rest.php?&method=friend.findbyaccount&start=0&n=200&account=a%2Bb%26n%3D1");
  probe->setDataRequestType(2);
  // There is no address for a task of type 2, which shows as an empty text.
  EXPECT_EQ(ZASearchAccountData::innerPath(*probe), "");

  ASSERT_TRUE(run(ZASearchAccountData::kCategory, 0, keyword("peer@tavelo.test")));
  EXPECT_EQ(uids(stored(ZASearchAccountData::kCategory).getJsonForKey("userinfos")),
            std::vector<std::string>{"10007"});
  ASSERT_TRUE(run(ZASearchAccountData::kCategory, 0, keyword("nobody@tavelo.test")));
  // Finding nobody is a success with an empty list and not a failed task.
  EXPECT_EQ(stored(ZASearchAccountData::kCategory).getJsonForKey("userinfos").count(), 0u);

  // "林" names a tenth of the friends of friends (20) and one friend: two pages.
  ASSERT_TRUE(run(ZASearchNameData::kCategory, 0, keyword("林")));
  EXPECT_EQ(stored(ZASearchNameData::kCategory).getJsonForKey("userinfos").count(), 20u);
  auto& nameData = dynamic_cast<ZASearchNameData&>(
      *ZEDataManager::sharedInstance().getZEDataForCategory(ZASearchNameData::kCategory));
  // Never sent: it shows the address the next page would have. The start of 20 is the number of
  // names the first page left behind.
  auto more = ZETask::createWithSender(nullptr, ZASearchNameData::kCategory, 1, kDemoUid);
  more->argDict()->set(ZASearchAccountData::kKeyword, "林");
  EXPECT_EQ(nameData.innerPath(*more),
            "/capi/rest.php?&method=friend.findbyname&start=20&n=20&real_name=%E6%9E%97");
  ASSERT_TRUE(run(ZASearchNameData::kCategory, 1, keyword("林")));
  auto names = uids(stored(ZASearchNameData::kCategory).getJsonForKey("userinfos"));
  ASSERT_GT(names.size(), 20u);
  // A set drops repeats, so equal sizes mean that the second page brought nobody from the first.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // A page past the end adds nothing.
  ASSERT_TRUE(run(ZASearchNameData::kCategory, 1, keyword("林")));
  EXPECT_EQ(stored(ZASearchNameData::kCategory).getJsonForKey("userinfos").count(), names.size());
}

TEST_F(FindFriendsDataTest, ConnectionsFollowTheFilterAndPageWithoutRepeats) {
  auto& prefs = base::Preferences::standard();
  auto& data = dynamic_cast<ZAConnectionListData&>(
      *ZEDataManager::sharedInstance().getZEDataForCategory(ZAConnectionListData::kCategory));
  // Each preference pair is listed with the end of the address it must give. Gender 7 has no name
  // of its own and leaves the value empty.
  struct Filter {
    int gender, online;
    const char* tail;
  } filters[] = {{0, 1, "online=1&gender=all"},
                 {1, 0, "online=0&gender=male"},
                 {2, 1, "online=1&gender=female"},
                 {7, 0, "online=0&gender="}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.tail);
    ASSERT_TRUE(prefs.set(ZAConnectionListData::kGenderKey, static_cast<long long>(f.gender)));
    ASSERT_TRUE(prefs.set(ZAConnectionListData::kOnlineKey, static_cast<long long>(f.online)));
    auto task = ZETask::createWithSender(nullptr, ZAConnectionListData::kCategory, 0, kDemoUid);
    EXPECT_EQ(data.innerPath(*task),
              std::string("/capi/rest.php?&method=friend.getFriendsFriends&start=0&n=10&") + f.tail);
    // The unknown gender is checked in the address only and is not sent.
    if (f.gender > 2) continue;
    ASSERT_TRUE(run(ZAConnectionListData::kCategory, 0));
    ZEJson users = ZAConnectionListData::signedInUsers();
    ASSERT_EQ(users.count(), 10u);
    for (std::size_t i = 0; i < users.count(); ++i) {
      const ZEJson& row = users.getJsonForIndex(static_cast<std::int32_t>(i));
      if (f.online == 1) {
        EXPECT_GE(row.getIntForKey("online"), 1);
      }
      if (f.gender > 0) {
        // The preference keeps 0 for everyone, so the value in a record is one lower: 1 asks for
        // men, stored as 0, and 2 for women, stored as 1.
        EXPECT_EQ(row.getIntForKey("gender"), f.gender - 1);
      }
    }
  }
  // The filter is opened wide before paging, and both pages are fetched under the same one.
  ASSERT_TRUE(prefs.set(ZAConnectionListData::kGenderKey, 0LL));
  ASSERT_TRUE(prefs.set(ZAConnectionListData::kOnlineKey, 0LL));
  ASSERT_TRUE(run(ZAConnectionListData::kCategory, 0));
  ASSERT_TRUE(run(ZAConnectionListData::kCategory, 1));
  auto twenty = uids(ZAConnectionListData::signedInUsers());
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(std::set<std::string>(twenty.begin(), twenty.end()).size(), 20u);
  auto next = ZETask::createWithSender(nullptr, ZAConnectionListData::kCategory, 1, kDemoUid);
  // The next start comes from the rows held, so after two pages of ten it is 20.
  EXPECT_NE(data.innerPath(*next).find("start=20&n=10"), std::string::npos);
}

TEST(ZAConnectionListDataTest, APageAddsOnlyPeopleNotHeldYet) {
  auto stored = ZEJson::jsonWithJsonString(R"({"result":{"users":[{"uid":"1"},{"uid":"2"}]}})");
  auto page =
      ZEJson::jsonWithJsonString(R"({"result":{"users":[{"uid":"2"},{"uid":"3"},{"uid":3},{"uid":"4"}]}})");
  // Of the four rows on the page, "2" is held already and the number 3 is the same person as the
  // text "3" just before it. Only "3" and "4" are added, behind the rows already there.
  ZAConnectionListData::appendNewRows(page.json(), stored.json());
  EXPECT_EQ(stored.getJsonForKey("result").getJsonForKey("users").toJsonString(),
            R"([{"uid":"1"},{"uid":"2"},{"uid":"3"},{"uid":"4"}])");
  // Nothing held yet: the page is the list.
  auto empty = ZEJson::jsonWithObject(base::Value(base::Dictionary::make()));
  ZAConnectionListData::appendNewRows(page.json(), empty.json());
  // Three and not four: the repeated 3 is dropped even when there is no list yet to compare with.
  EXPECT_EQ(empty.getJsonForKey("result").getJsonForKey("users").count(), 3u);
  // A page without a result, here a bare array, leaves the list as it was.
  ZAConnectionListData::appendNewRows(ZEJson::jsonWithJsonString("[]").json(), empty.json());
  EXPECT_EQ(empty.getJsonForKey("result").getJsonForKey("users").count(), 3u);
}

TEST_F(FindFriendsDataTest, ASentRequestMarksThePersonByTheWholeId) {
  // Two ids alike in their low 32 bits.
  auto answer = ZEJson::jsonWithJsonString(
      R"({"ret":1,"result":{"users":[{"uid":"1","relationshipType":0},{"uid":"4294967297","relationshipType":0}]}})");
  // The answer is handed to the data class directly, without a call to the sandbox. The task on
  // the request says whose list it becomes.
  auto request = ZEDataRequest::dataRequest();
  request->setTask(ZETask::createWithSender(nullptr, ZAConnectionListData::kCategory, 0, kDemoUid));
  ASSERT_TRUE(ZEDataManager::sharedInstance()
                  .getZEDataForCategory(ZAConnectionListData::kCategory)
                  ->processHTTPRequest(request, answer));
  std::optional<bool> heard;
  // The task behind onAddFriend is not known to the test, so this observer takes a success of any
  // task in the category instead of comparing pointers. That is why it can be built with a null
  // task.
  struct Any : Observer {
    using Observer::Observer;
    void requestSuccessForTask(const std::shared_ptr<ZETask>& t) override {
      if (t->dataCategory().text() == ZAConnectionListData::kCategory) *result = true;
    }
  };
  auto any = std::make_shared<Any>(nullptr, heard);
  ZEEngine::sharedInstance().addDataObserver(any, ZAConnectionListData::kCategory);
  // 4294967297 is 2 to the power of 32, plus 1, so its low 32 bits read 1. A comparison cut to 32
  // bits would take the person with uid "1" for this one.
  ZAConnectionListData::onAddFriend(4294967297LL, 4294967297LL);
  ASSERT_TRUE(waitUi([&] { return heard.has_value(); }));
  ZEEngine::sharedInstance().removeDataObserver(any);
  ZEJson users = ZAConnectionListData::signedInUsers();
  EXPECT_EQ(users.getJsonForIndex(0).getIntForKey("relationshipType"), 0);
  // Relationship 2 is a request that was sent. Only the second row may carry it.
  EXPECT_EQ(users.getJsonForIndex(1).getIntForKey("relationshipType"), 2);
}

TEST_F(FindFriendsDataTest, CommonFriendsAreKeptPerPersonAndPageTenThenFive) {
  // A friend of a friend with the most common friends, and another one.
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kOnlineKey, 0LL));
  ASSERT_TRUE(base::Preferences::standard().set(ZAConnectionListData::kGenderKey, 0LL));
  ASSERT_TRUE(run(ZAConnectionListData::kCategory, 0));
  ZEJson users = ZAConnectionListData::signedInUsers();
  const ZEJson& first = users.getJsonForIndex(0);
  // The pages below take 10 and then 5. With at least 16 common friends both are full and one more
  // is left to ask for.
  ASSERT_GE(first.getIntForKey("mutual_friend_num"), 16);
  std::int64_t a = first.getIdForKey("uid").value();
  std::int64_t b = users.getJsonForIndex(9).getIdForKey("uid").value();
  auto fuid = [](std::int64_t id) {
    return base::Dictionary::make({{ZAConnectionCommonFriendsData::kFuid, std::to_string(id)}});
  };
  ASSERT_TRUE(run(ZAConnectionCommonFriendsData::kCategory, 0, fuid(a), a));
  // Both people are loaded before either list is read, so an answer for the second that replaced
  // the first would show.
  ASSERT_TRUE(run(ZAConnectionCommonFriendsData::kCategory, 0, fuid(b), b));
  EXPECT_EQ(stored(ZAConnectionCommonFriendsData::kCategory, a).getJsonForKey("userinfo").count(), 10u);
  auto ofB = stored(ZAConnectionCommonFriendsData::kCategory, b).getJsonForKey("userinfo");
  // The second person may have fewer than ten common friends, in which case the page holds all of
  // them: 4 give 4, and 16 give 10.
  EXPECT_EQ(ofB.count(),
            std::min<std::size_t>(10, users.getJsonForIndex(9).getIntForKey("mutual_friend_num")));

  auto& data = dynamic_cast<ZAConnectionCommonFriendsData&>(
      *ZEDataManager::sharedInstance().getZEDataForCategory(ZAConnectionCommonFriendsData::kCategory));
  auto more = ZETask::createWithSender(nullptr, ZAConnectionCommonFriendsData::kCategory, 1, a);
  more->argDict()->set(ZAConnectionCommonFriendsData::kFuid, std::to_string(a));
  // The first page has ten rows and later ones five, so the start is 10 while n is already 5.
  EXPECT_EQ(data.innerPath(*more),
            "/capi/rest.php?&method=friend.getMutualFriends&start=10&n=5&fuid=" + std::to_string(a));
  ASSERT_TRUE(run(ZAConnectionCommonFriendsData::kCategory, 1, fuid(a), a));
  EXPECT_EQ(stored(ZAConnectionCommonFriendsData::kCategory, a).getJsonForKey("userinfo").count(), 15u);
  // The same task now gives another address, because the start is read from the stored rows at
  // each call: 10 and 5 make 15. A page number times a page size would not arrive there, as the
  // sizes differ.
  EXPECT_NE(data.innerPath(*more).find("start=15&n=5"), std::string::npos);
}

}  // namespace
