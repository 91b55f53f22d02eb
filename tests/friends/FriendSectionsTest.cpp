/*
 * Checks how friend records are filed under letters and found by keyword, on lists built in
 * memory, with no screen and no request. `list` wraps records as the array value the calls take;
 * `names` and `sectionNames` bring the answers down to plain names, so one expectation covers both
 * membership and order. The last test asks the pinyin helper directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "friends/FriendSections.h"
#include "friends/ZAPinyinHelper.h"

// The alphabetical sections and the two searches of the friend list and the picker.

namespace {

using friends_test::friendRecord;

base::Value list(std::initializer_list<base::Value> records) {
  auto a = base::Array::make();
  for (const auto& r : records) a->push(r);
  return base::Value(a);
}

std::vector<std::string> names(const std::vector<base::Value>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(FriendSections::nameOf(r));
  return out;
}

// A key without a section gives an empty list, just as a section without records would, so the
// tests compare the keys themselves as well.
std::vector<std::string> sectionNames(const std::vector<FriendSection>& sections, const std::string& key) {
  for (const auto& s : sections)
    if (s.key == key) return names(s.records);
  return {};
}

TEST(FriendSectionsTest, FriendsFileUnderTheirFirstLetterOnlineFirstEachByCodePoint) {
  auto noOnline = base::Dictionary::make({{"fuid", 9}, {"fname", "zoe"}});  // counts as online
  base::Value friends = list({friendRecord(1, "赵四", "0"), friendRecord(2, "张三"), friendRecord(3, "9号"),
                              friendRecord(4, "周五", "2"), friendRecord(5, "Ann", "0"), friendRecord(6, ""),
                              base::Value(noOnline), friendRecord(7, "长城", "0"), friendRecord(8, "曾毅"),
                              base::Value(base::Dictionary::make({{"fuid", 10}}))});
  auto sections = FriendSections::build(friends);
  // Only letters that occur, "#" after "Z"; the nameless are in no section.
  EXPECT_EQ(FriendSections::keys(sections), (std::vector<std::string>{"A", "C", "Z", "#"}));
  // Two runs, each by code point: online zoe (U+007A), 周 (U+5468), 张 (U+5F20), then offline 赵
  // (U+8D75), 长 (U+957F).
  EXPECT_EQ(sectionNames(sections, "Z"), (std::vector<std::string>{"zoe", "周五", "张三", "赵四", "长城"}));
  EXPECT_EQ(sectionNames(sections, "C"), (std::vector<std::string>{"曾毅"}));  // the table's reading of 曾
  EXPECT_EQ(sectionNames(sections, "#"), (std::vector<std::string>{"9号"}));
  EXPECT_EQ(FriendSections::nameOf(FriendSections::recordAt(sections, 2, 1)), "周五");
  // "Z" holds five records and there are four sections, so row 5 and section 4 are each one past
  // the end and give an absent value.
  EXPECT_TRUE(FriendSections::recordAt(sections, 2, 5).isAbsent());
  EXPECT_TRUE(FriendSections::recordAt(sections, 4, 0).isAbsent());

  // The picker leaves out the friends it is told to, by their ids as text.
  auto picker = FriendSections::build(friends, {"2", "3"});
  // Id 3 was the sole record under "#", so that section goes with it.
  EXPECT_EQ(FriendSections::keys(picker), (std::vector<std::string>{"A", "C", "Z"}));
  EXPECT_EQ(sectionNames(picker, "Z"), (std::vector<std::string>{"zoe", "周五", "赵四", "长城"}));
  EXPECT_TRUE(FriendSections::build(base::Value("not a list")).empty());
}

// For 张 the friend list gives the names containing it, 小张 and 张伟, then the rest of Z, 周杰 and 赵敏,
// without repeating 张伟. 小张 files under another letter, so "zhang" and "z" miss it. The empty
// keyword finds nothing, although every name contains the empty string.
TEST(FriendSectionsTest, SearchesFindNamesThenTheKeywordsLetter) {
  base::Value friends = list({friendRecord(1, "赵敏"), friendRecord(2, "小张"), friendRecord(3, "张伟"),
                              friendRecord(4, "周杰"), friendRecord(5, "2046"), friendRecord(6, "Ann"),
                              friendRecord(7, "007特工"), friendRecord(8, "")});
  struct Case {
    const char* keyword;
    std::vector<std::string> list;    // the friend list: name matches, then the letter by name
    std::vector<std::string> picker;  // the picker: either, in list order
  } cases[] = {
      {"张", {"小张", "张伟", "周杰", "赵敏"}, {"赵敏", "小张", "张伟", "周杰"}},
      {"zhang", {"周杰", "张伟", "赵敏"}, {"赵敏", "张伟", "周杰"}},  // by pinyin: its first letter
      {"z", {"周杰", "张伟", "赵敏"}, {"赵敏", "张伟", "周杰"}},      // by initial
      {"20", {"2046", "007特工"}, {"2046", "007特工"}},               // a digit: section "#"
      {"nn", {"Ann"}, {"Ann"}},                                       // case-sensitive substring
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(names(FriendSections::searchByNameThenLetter(friends, c.keyword)), c.list);
    EXPECT_EQ(names(FriendSections::searchInListOrder(friends, c.keyword)), c.picker);
  }
  EXPECT_EQ(names(FriendSections::searchInListOrder(friends, "张", {"3"})),
            (std::vector<std::string>{"赵敏", "小张", "周杰"}));
}

TEST(ZAPinyinHelperTest, TheHelperAnswersAsThePartsOfTheClientAsk) {
  EXPECT_EQ(ZAPinyinHelper::quickConvert("张三"), "Z");
  EXPECT_EQ(ZAPinyinHelper::quickConvert("zoe"), "Z");
  EXPECT_EQ(ZAPinyinHelper::quickConvert("9号"), "#");
  // The two conversions read 长 differently, Z here and CHANG in the full pinyin below; both
  // answers are pinned.
  EXPECT_EQ(ZAPinyinHelper::quickConvert("长城"), "Z");
  EXPECT_EQ(ZAPinyinHelper::quickConvert(""), std::nullopt);
  EXPECT_EQ(ZAPinyinHelper::pinyinFromChiniseString("长城"), "CHANGCHENG");
  EXPECT_EQ(ZAPinyinHelper::pinyinFromChiniseString(""), std::nullopt);
  // Starts with old text to show that the output is replaced, not appended to. The output that is
  // not wanted may be null.
  std::string initials = "old";
  ZAPinyinHelper::convertFromChineseToPinyin("Li 明", &initials, nullptr);
  EXPECT_EQ(initials, "LI M");
}

}  // namespace
