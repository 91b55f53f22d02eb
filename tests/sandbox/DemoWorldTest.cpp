// The demo world that the tests, scripts/run and the screen walk share: what the
// screens of friends, birthdays and two-person features rely on being there.

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <ctime>
#include <memory>
#include <set>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxDatabase.h"

namespace {

using sandbox::DemoWorld;

// The letter a friend list files a name under: the pinyin initial of a Chinese
// name, the first letter of a Latin one, "#" for anything else.
std::string sectionOf(const std::string& name) {
  if (name.empty()) return "#";
  if (static_cast<unsigned char>(name[0]) < 0x80) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return c >= 'A' && c <= 'Z' ? std::string(1, c) : "#";
  }
  UErrorCode status = U_ZERO_ERROR;
  static std::unique_ptr<icu::Transliterator> latin(
      icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
  const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(name);
  icu::UnicodeString text(whole, 0, 1);
  latin->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  char c = out.empty() ? '#' : static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return c >= 'A' && c <= 'Z' ? std::string(1, c) : "#";
}

// "MM-DD" of the day `days` after the one of `now`, local time.
std::string monthDay(double now, int days) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm day{};
  localtime_r(&t, &day);
  day.tm_hour = 12;
  day.tm_mday += days;
  day.tm_isdst = -1;
  std::mktime(&day);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d", day.tm_mon + 1, day.tm_mday);
  return text;
}

class DemoWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.open(":memory:"));
    ASSERT_TRUE(db_.seedDemoWorld());
  }
  sandbox::SandboxDatabase db_;
};

TEST_F(DemoWorldTest, TheDemoUserHasSixtyFriendsFiledUnderEveryLetter) {
  std::vector<sandbox::UserRow> friends;
  for (const auto& f : db_.friendsOf(DemoWorld::kDemoUid))
    if (f.type == 0) friends.push_back(f);
  ASSERT_GE(friends.size(), 60u);
  EXPECT_EQ(friends.size(), DemoWorld::friendsOfDemo().size());
  std::set<std::string> sections;
  int online = 0;
  for (const auto& f : friends) {
    sections.insert(sectionOf(f.name));
    if (f.online > 0) ++online;
  }
  std::string seen;
  for (const auto& s : sections) seen += s;
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(sections.count(std::string(1, c))) << c << " of " << seen;
  EXPECT_TRUE(sections.count("#"));
  EXPECT_EQ(online, 3);
}

TEST_F(DemoWorldTest, BirthdaysFallOnTheDayOfSeedingAndWithinTheWeek) {
  const double now = base::Clock::wallSeconds();
  int today = 0, thisWeek = 0;
  for (const auto& f : db_.friendsOf(DemoWorld::kDemoUid)) {
    ASSERT_EQ(f.birthday.size(), 10u) << f.name;
    std::string md = f.birthday.substr(5);
    if (md == monthDay(now, 0)) ++today;
    for (int d = 1; d < 7; ++d)
      if (md == monthDay(now, d)) ++thisWeek;
  }
  EXPECT_GE(today, 2);
  EXPECT_GE(thisWeek, 2);
  // Relative birthdays follow the day they are seeded on, over a year's end and onto a leap day.
  sandbox::DemoPerson relative;
  EXPECT_EQ(DemoWorld::birthdayOn(relative, 951825600), "1992-02-29");  // 2000-02-29 12:00 UTC
  relative.birthdayInDays = 3;
  EXPECT_EQ(DemoWorld::birthdayOn(relative, 1703937600), "1992-01-02");  // 2023-12-30 12:00 UTC
}

TEST_F(DemoWorldTest, ThePeerSignsInAndStrangersAndPublicAccountsStandApart) {
  auto peer = db_.userByAccount(DemoWorld::kPeerAccount);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->uid, DemoWorld::kPeerUid);
  EXPECT_TRUE(db_.checkPassword(peer->uid, DemoWorld::kPassword));
  std::set<std::int64_t> demoFriends;
  for (const auto& f : db_.friendsOf(DemoWorld::kDemoUid)) demoFriends.insert(f.uid);
  EXPECT_TRUE(demoFriends.count(DemoWorld::kPeerUid));
  // A friend without an account of its own cannot sign in.
  EXPECT_FALSE(db_.checkPassword(10020, DemoWorld::kPassword));
  EXPECT_FALSE(db_.checkPassword(10020, ""));

  int strangers = 0, publicAccounts = 0;
  for (const auto& m : DemoWorld::people()) {
    auto row = db_.userById(m.person.uid);
    ASSERT_TRUE(row) << m.person.name;
    if (m.group == DemoWorld::Group::Stranger) {
      ++strangers;
      EXPECT_FALSE(demoFriends.count(row->uid)) << row->name;
      // Each knows somebody the demo user knows: a friend of a friend.
      bool shared = false;
      for (const auto& f : db_.friendsOf(row->uid)) shared = shared || demoFriends.count(f.uid);
      EXPECT_TRUE(shared) << row->name;
    } else if (m.group == DemoWorld::Group::PublicAccount) {
      ++publicAccounts;
      EXPECT_NE(row->type, 0) << row->name;
    }
  }
  EXPECT_GE(strangers, 3);
  EXPECT_GE(publicAccounts, 2);
  for (std::int64_t uid : DemoWorld::publicAccountsOfDemo()) EXPECT_TRUE(demoFriends.count(uid));
}

}  // namespace

namespace {

TEST_F(DemoWorldTest, FeedPhotosNameTheirAlbumPlaceAndTime) {
  int pictures = 0;
  for (const auto& row : db_.feedPage(DemoWorld::kDemoUid, 0, 0, 1000)) {
    base::Value item = base::Json::parse(row.json).value_or({});
    const auto& fields = item.dictionaryValue();
    if (!fields || (fields->get("ntype").intValue() != 1 && fields->get("ntype").intValue() != 1242))
      continue;
    for (const auto& picture : *fields->get("imglist").arrayValue()) {
      const auto& p = picture.dictionaryValue();
      ASSERT_TRUE(p);
      ++pictures;
      EXPECT_FALSE(p->get("albumtitle").stringValue().empty()) << row.json;
      EXPECT_FALSE(p->get("albumid").stringValue().empty()) << row.json;
      EXPECT_GE(p->get("pos").intValue(), 1) << row.json;
      EXPECT_LE(p->get("pos").intValue(), p->get("picnum").intValue()) << row.json;
      EXPECT_EQ(p->get("ctime").intValue(), row.ctime) << row.json;
    }
  }
  EXPECT_GT(pictures, 10);
}

}  // namespace
