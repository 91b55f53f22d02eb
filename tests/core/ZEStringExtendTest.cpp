/*
 * Splits text with inline markup into an array of typed segments and checks character and e-mail
 * tests beside it. The helpers build the expected segments as dictionaries, so whole arrays can be
 * compared by value. In each segment "c" holds the content and "t" its kind: 1 for plain text, 2
 * for a mentioned user, 6 for a face.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/ZEStringExtend.h"

namespace {

base::Value plain(const char* text) { return base::Dictionary::make({{"c", text}, {"t", 1}}); }
base::Value face(const char* code) { return base::Dictionary::make({{"c", code}, {"t", 6}}); }
// A mention is the one kind whose content is a dictionary, with the id as a number and the name
// without its "(#" and "#)".
base::Value user(long long uid, const char* name) {
  return base::Dictionary::make({{"c", base::Dictionary::make({{"uid", uid}, {"name", name}})}, {"t", 2}});
}

std::vector<base::Value> segments(const char* text) {
  auto array = ZEStringExtend::richTextContent(text);
  return array->items();
}

}  // namespace

TEST(ZEStringExtend, RichTextContentSplitsMentionsAndFaces) {
  using V = std::vector<base::Value>;
  // A mention gives two segments: "@123(#Tom#)" becomes a plain "@" and then the user. Text
  // between markup keeps its spaces, and empty stretches give no segment, so "(#a)(#b)" is just
  // two faces.
  const std::pair<const char*, V> cases[] = {
      {"hi @123(#Tom#) look(#smile)",
       V{plain("hi "), plain("@"), user(123, "Tom"), plain(" look"), face("(#smile)")}},
      {"just text", V{plain("just text")}},
      {"", V{}},
      {" ", V{plain(" ")}},
      {"(#cry)", V{face("(#cry)")}},
      {"@1(#a#)@2(#李四#)", V{plain("@"), user(1, "a"), plain("@"), user(2, "李四")}},
      {"(#a)(#b) x ", V{face("(#a)"), face("(#b)"), plain(" x ")}},
      // A name with "#" is no mention; "(#b#)" is no face either.
      {"@12(#a#b#)", V{plain("@12(#a#b#)")}},
      {"中(#微笑)文", V{plain("中"), face("(#微笑)"), plain("文")}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(segments(text), expected) << text;
  }
}

TEST(ZEStringExtend, MentionIdsAre64Bit) {
  // Index 1 is the user, because the "@" before it is segment 0.
  EXPECT_EQ(segments("@12345678901234(#big#)")[1], user(12345678901234LL, "big"));
  // Beyond 64 bits the id reads as the largest value rather than wrapping.
  EXPECT_EQ(segments("@99999999999999999999999(#huge#)")[1], user(LLONG_MAX, "huge"));
}

TEST(ZEStringExtend, RichTextContentHandlesBrokenUtf8) {
  // FF can never occur in UTF-8. It becomes U+FFFD (EF BF BD) and the face after it is still
  // found.
  auto result = ZEStringExtend::richTextContent("a\xFF(#x)");
  ASSERT_EQ(result->count(), 2u);
  EXPECT_EQ(result->at(0), plain("a\xEF\xBF\xBD"));
  EXPECT_EQ(result->at(1), face("(#x)"));
}

TEST(ZEStringExtend, ChineseAndEmailTests) {
  EXPECT_TRUE(ZEStringExtend::isChineseString("中文"));
  // An empty string passes, as it holds no character that is not Chinese.
  EXPECT_TRUE(ZEStringExtend::isChineseString(""));
  EXPECT_FALSE(ZEStringExtend::isChineseString("中a"));
  EXPECT_FALSE(ZEStringExtend::isChineseString("\xEA\x80\x80"));  // U+A000, just past the block
  EXPECT_TRUE(ZEStringExtend::isChineseCharacter(0x9FFF));
  // The block runs from U+4E00 to U+9FFF, so this is the last code point before it.
  EXPECT_FALSE(ZEStringExtend::isChineseCharacter(0x4DFF));

  // The second text shows that an address anywhere in a longer text is enough.
  for (const char* yes : {"tom@example.com", "mail me: a.b+c@mail.example.cn today"}) {
    EXPECT_TRUE(ZEStringExtend::isValidateEmail(yes)) << yes;
  }
  for (const char* no : {"tom@example", "@example.com", "tom at example.com", ""}) {
    EXPECT_FALSE(ZEStringExtend::isValidateEmail(no)) << no;
  }

  EXPECT_EQ(ZEStringExtend::stringWithUTF8String(nullptr, "dflt"), "dflt");
  EXPECT_EQ(ZEStringExtend::stringWithUTF8String("名字", "dflt"), "名字");
}
