// The rows of a user's own feed below the profile header: at least 70 points high
// with the bubble 10 less, the owner's avatar that does not react to taps, and a
// group topic's group picture, which does (as sent, in the owner's avatar style)
// and which a topic without a group does not get.

#include <gtest/gtest.h>

#include "../feed/FeedLayoutSupport.h"
#include "feed/ZAHeaderIconView.h"
#include "profile/ZAProfileModel2UI.h"

namespace {

using namespace feed_test;

class ProfileFeedRowTest : public FeedLayoutTest {
 protected:
  base::DictionaryRef row(const std::string& json, bool onlyHeight = false) {
    return ZAProfileModel2UI().itemData(item(json).json(), ui::IndexPath::forRow(0, 0), 320, onlyHeight);
  }
};

TEST_F(ProfileFeedRowTest, RowsAreAtLeastSeventyPointsHighUnderTheirBubble) {
  struct Case {
    const char* json;
    double height;  // 0: taller than the floor
  } cases[] = {
      {R"({"ntype":1088,"replist":[]})", 70},            // a kind shorter than the floor
      {R"({"ntype":1210,"fuid":5})", 70},                // a kind without a layout
      {R"({"ntype":1242,"ntypename":3,"fuid":5})", 70},  // nor this one
      {R"({"ntype":1018,"fuid":5,"intro":[{"t":1,"c":"今天天气很好"}]})", 0},  // a record's own height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    gfx::Size size = UniviewValue::size(*row(c.json), "size");
    gfx::Size bubble = UniviewValue::size(*row(c.json), "FeedCell_BubbleBGSize");
    EXPECT_EQ(size.width, 320);
    if (c.height > 0)
      EXPECT_EQ(size.height, c.height);
    else
      EXPECT_GT(size.height, 70);
    EXPECT_EQ(bubble, (gfx::Size{266, size.height - 10}));
    EXPECT_EQ(UniviewValue::size(*row(c.json, true), "size"), size);  // the height pass agrees
  }
}

TEST_F(ProfileFeedRowTest, TheOwnersAvatarIsStillAndAGroupTopicShowsItsGroupAsSent) {
  struct Case {
    const char* json;
    int touch;  // -1: no tap data
    bool tappable;
    std::string url;  // the picture asked for
  } cases[] = {
      {R"({"ntype":1018,"fuid":"12","fname":"张伟","flogo":"http://x/a.png"})", 1, false, "http://x/a.png"},
      {R"({"ntype":88,"ntypename":"topicnews","fuid":3,
          "glist":[{"gid":9,"name":"读书会","icon":"http://i/s/f/zozododo3/g.png"}]})",
       31, true, "http://i/s/f/zozododo3/g.png"},
      {R"({"ntype":88,"ntypename":"topicnews","fuid":3,"glist":[]})", -1, false, ""},
      {R"({"ntype":88,"ntypename":"addgroup","fuid":3,"flogo":"http://x/b.png"})", 1, false,
       "http://x/b.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto all = placed(row(c.json)->get("elements"));
    ASSERT_FALSE(all.empty());
    auto avatar = std::dynamic_pointer_cast<ZAHeaderIconView>(all[0].view);
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->iconType(), 0);
    EXPECT_EQ(avatar->frame().origin, (gfx::Point{3, 5}));
    EXPECT_EQ(touchType(all[0]), c.touch);
    EXPECT_EQ(avatar->isUserInteractionEnabled(), c.tappable);
    EXPECT_EQ(avatar->iconURL(), c.url);
  }
}

}  // namespace
