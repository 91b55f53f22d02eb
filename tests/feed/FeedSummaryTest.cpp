/*
 * Parses small JSON literals with the static functions of ZAUtils_Dynamic and DynamicData and
 * compares the results with expected values, mostly in tables. One group of tests reads the
 * dictionaries built for an item, its author and its source. The others check the numeric id taken
 * from an item and the text shown for a comment being sent. The tests share no state, so a new
 * kind of item usually means a new table row.
 */
#include <gtest/gtest.h>

#include "feed/DynamicData.h"
#include "feed/ZAUtils_Dynamic.h"
#include "platform/base/Json.h"

// The item summary and the author's user info, per kind of feed item.

namespace {

ZEJson item(const char* json) { return ZEJson::jsonWithJsonString(json); }

// Turns an id into text that still shows its type: a string "77" gives '77' in quotes, a number 78
// gives 78, a missing entry gives "-". The tables can therefore tell a converted id from one
// passed on unchanged.
std::string idText(const base::DictionaryRef& summary, const char* key) {
  const base::Value& v = summary->get(key);
  if (!v) return "-";
  return v.isString() ? "'" + std::string(v.stringValue()) + "'" : std::to_string(v.intValue());
}

// Here "-" means that the entry holds no user dictionary at all; a dictionary with an empty name
// would not give "-".
std::string userName(const base::DictionaryRef& summary, const char* key) {
  const base::Value& v = summary->get(key);
  if (!v.isDictionary()) return "-";
  return ZEJson::jsonWithObject(v).getStringForKey(ZAUtils_Dynamic::kUserName);
}

TEST(FeedSummary, EveryKindNamesItsObjectOwnerAndSource) {
  struct Case {
    const char* json;
    const char* objectId;
    const char* category;
    const char* sourceId;
    const char* sourceUser;  // name of the source user, "-" when absent
    const char* sourceCategory;
    int appid;
  };
  // The object id and the source id differ only for forwarded items: in the 1018 row with
  // "sub_info" the object stays '42' while the source becomes 43. For 1242, "ntypename" picks the
  // source's category and appid, as a string or a number: "1" reads "pid" and gives appid 1, 6
  // reads "albumid" and gives 6, and "3" falls back to 1242 with an empty category. For 1210 the
  // numeric "did" 12 comes out as the string '12'.
  const Case cases[] = {
      {R"({"ntype":0,"ntypename":"addfriend","id":5,"fname":"A"})", "-", "添加好友", "-", "A", "添加好友", 0},
      {R"({"ntype":0,"ntypename":"updatelogo","fname":"A"})", "-", "头像", "-", "A", "头像", 0},
      {R"({"ntype":0,"ntypename":"other","fname":"A"})", "-", "", "-", "A", "", 0},
      {R"({"ntype":1,"id":"77","fname":"A"})", "'77'", "照片", "'77'", "A", "照片", 1},
      {R"({"ntype":2,"id":78,"fname":"A"})", "78", "日记", "78", "A", "日记", 2},
      {R"({"ntype":88,"topic_id":"9","fuid":4,"fname":"A","fstar":1})", "'9'", "发言", "'9'", "A", "发言",
       88},
      {R"({"ntype":1002,"fname":"A"})", "-", "礼物", "-", "A", "礼物", 1002},
      {R"({"ntype":1018,"rid":"42","fname":"A"})", "'42'", "记录", "'42'", "A", "记录", 1018},
      // A forwarded record: the source is the inner record and the user of its first segment.
      {R"({"ntype":1018,"rid":"42","fname":"A","sub_info":{"rid":43,"intro":[{"t":"2","c":{"uid":7,"name":"B"}}]}})",
       "'42'", "记录", "43", "B", "记录", 1018},
      // ... whose text starts with plain text: no source user.
      {R"({"ntype":1018,"rid":42,"fname":"A","sub_info":{"rid":43,"intro":[{"t":1,"c":"x"}]}})", "42", "记录",
       "43", "-", "记录", 1018},
      {R"({"ntype":1088,"fname":"A"})", "-", "转帖", "-", "A", "转帖", 1088},
      {R"({"ntype":1192,"id":3,"fname":"A"})", "3", "签到", "3", "A", "签到", 1192},
      {R"({"ntype":1210,"diray":{"did":12},"fname":"A"})", "'12'", "九宫格日记", "'12'", "A", "九宫格日记",
       1210},
      {R"({"ntype":1242,"ntypename":"1","id":5,"imglist":[{"pid":"8"}],"sub_title":[{"t":2,"c":{"uid":9,"name":"C"}}]})",
       "5", "转发", "'8'", "C", "照片", 1},
      {R"({"ntype":1242,"ntypename":6,"id":5,"imglist":[{"albumid":11}],"sub_title":[{"t":1,"c":"x"}]})", "5",
       "转发", "11", "-", "专辑", 6},
      // A forwarded photo without pictures has no source id.
      {R"({"ntype":1242,"ntypename":"1","id":5,"imglist":[]})", "5", "转发", "-", "-", "照片", 1},
      {R"({"ntype":1242,"ntypename":"3","id":5})", "5", "转发", "-", "-", "", 1242},
      {R"({"ntype":555,"id":5,"fname":"A"})", "-", "", "-", "A", "", 555},
  };
  for (const auto& c : cases) {
    // Adds the row's JSON to a failure message, since the checks below are the same lines for all
    // rows.
    SCOPED_TRACE(c.json);
    auto s = ZAUtils_Dynamic::parseFeedTypeMetaData(item(c.json));
    EXPECT_EQ(idText(s, ZAUtils_Dynamic::kObjectId), c.objectId);
    EXPECT_EQ(s->get(ZAUtils_Dynamic::kCategoryName).stringValue(), c.category);
    EXPECT_EQ(idText(s, ZAUtils_Dynamic::kSourceObjectId), c.sourceId);
    EXPECT_EQ(userName(s, ZAUtils_Dynamic::kSourceUserInfo), c.sourceUser);
    EXPECT_EQ(s->get(ZAUtils_Dynamic::kSourceCategoryName).stringValue(), c.sourceCategory);
    EXPECT_EQ(s->get(ZAUtils_Dynamic::kSourceAppid).intValue(), c.appid);
  }
}

// Uid and type keep the JSON type they were sent with. A missing name or logo is still written as
// an empty string, while a missing uid or type leaves its key out.
TEST(FeedSummary, AuthorKeysAreCopiedAsSentOrLeftOut) {
  auto user = ZAUtils_Dynamic::feedUserInfoOfData(item(R"({"fuid":"12","fname":"A","fstar":2})"));
  EXPECT_EQ(user->get(ZAUtils_Dynamic::kUserUid), base::Value("12"));
  EXPECT_EQ(user->get(ZAUtils_Dynamic::kUserLogo), base::Value(""));
  EXPECT_EQ(user->get(ZAUtils_Dynamic::kUserType), base::Value(2));
  // An explicit null name counts like a missing one.
  auto bare = ZAUtils_Dynamic::feedUserInfoOfData(item(R"({"fname":null})"));
  EXPECT_EQ(bare->count(), 2u);  // name and logo, both empty
  EXPECT_FALSE(bare->contains(ZAUtils_Dynamic::kUserUid));

  // A group item's owner has no account kind, and none at all without "fuid".
  auto group = ZAUtils_Dynamic::parseFeedTypeMetaData(item(R"({"ntype":88,"fuid":4,"fstar":1})"));
  EXPECT_FALSE(
      group->get(ZAUtils_Dynamic::kObjectUserInfo).dictionaryValue()->contains(ZAUtils_Dynamic::kUserType));
  auto anonymous = ZAUtils_Dynamic::parseFeedTypeMetaData(item(R"({"ntype":88,"fname":"A"})"));
  EXPECT_TRUE(anonymous->get(ZAUtils_Dynamic::kObjectUserInfo).dictionaryValue()->empty());

  // A user object without "type" gives three keys, without "uid" none.
  EXPECT_EQ(ZAUtils_Dynamic::userInfoOfUserObject(item(R"({"uid":1,"name":"A"})"))->count(), 3u);
  // The uid decides: without it the name and type that were sent are dropped too.
  EXPECT_TRUE(ZAUtils_Dynamic::userInfoOfUserObject(item(R"({"name":"A","type":1})"))->empty());
}

// Kinds 0, 2, 1002 and 1192 use "id", kind 1 the "pid" of its picture, and 1018 its "rid"; numeric
// strings are converted. Kinds 88 and 1242 give -1 even though they carry an id, and a photo item
// whose "imglist" is not an array gives 0.
TEST(FeedSummary, ItemIdentityByKind) {
  struct Case {
    const char* json;
    std::int64_t id;
  };
  const Case cases[] = {
      {R"({"ntype":0,"id":"5"})", 5},
      {R"({"ntype":2,"id":6})", 6},
      {R"({"ntype":1002,"id":7})", 7},
      {R"({"ntype":1192,"id":8})", 8},
      {R"({"ntype":1,"imglist":[{"pid":"9"}]})", 9},
      {R"({"ntype":1,"imglist":{}})", 0},
      {R"({"ntype":1018,"rid":"10"})", 10},
      {R"({"ntype":88,"topic_id":11})", -1},
      {R"({"id":12})", 12},  // ntype 0 when missing
      {R"({"ntype":"abc","id":12})", 12},
      {R"({"ntype":1242,"id":13})", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(DynamicData::dynamicItemObjectId(item(c.json)), c.id);
    // The comparison has to agree with the lookup for the special results as well, so an item
    // without a usable id equals -1.
    EXPECT_TRUE(DynamicData::dynamicItemIsEqualsToId(item(c.json), c.id));
  }
}

// A mention is written as @, digits and a name between (# and #); only @ and the name are shown,
// so "@123(#Bob#)" becomes "@Bob". Text in "(#" without a mention before it stays as it is.
TEST(FeedSummary, ProvisionalCommentShowsMentionsByName) {
  struct Case {
    const char* content;
    const char* display;
  };
  const Case cases[] = {
      {"hi @123(#Bob#) there", "hi @Bob there"},
      {"@12 hello", " hello"},  // a token without a name is not shown
      {"hi @12", "hi @12"},     // ... unless nothing follows it
      {"@1(#A#)@2(#B#)!", "@A@B!"},
      {"no mention (#微笑)", "no mention (#微笑)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DynamicData::displayTextOfContent(c.content), c.display) << c.content;
}

}  // namespace
