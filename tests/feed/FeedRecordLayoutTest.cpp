/*
 * Feeds small JSON items to ZAFeedModel2UI and compares the heights, frames, texts and touch data
 * that come back with fixed numbers. The record tests call one kind's layout or the action panel
 * directly, while the dispatcher tests go through layoutItem and read the finished cell info. Both
 * flatten the elements with placed() and then look pieces up by kind or text. Many items are laid
 * out twice, once for the height alone and once with elements, because the two passes have to be
 * kept in step. The last tests give malformed items and check that fonts outlive a purge of the
 * text cache.
 */
#include <gtest/gtest.h>

#include "FeedLayoutSupport.h"
#include "feed/ParamButton.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "layout/Uniview.h"

// The record, the reference layout, with the common pieces of every kind, and the
// dispatcher that wraps a kind's result into the row's cell info. Expectations are
// worked out by hand on the fixed metrics: 15 pt text lines are 18 high, 14 pt 16.8,
// 11 pt 13.2.

namespace {

using namespace feed_test;

// Calls the record layout without the dispatcher, so results hold the kind's own keys and no
// author avatar.
class FeedRecordLayoutTest : public FeedLayoutTest {
 protected:
  // `onlyHeight` selects the pass that measures without drawing. The width is 320 throughout, and
  // the expected frames hold for that width only.
  base::DictionaryRef record(const std::string& json, bool onlyHeight = false) {
    return ZAFeedModel2UI::recordData(item(json), ui::IndexPath::forRow(3, 0), 320, onlyHeight);
  }
  std::vector<Placed> drawn(const base::DictionaryRef& result) {
    return placed(result->get(ZAFeedModel2UI::kElements));
  }
};

// A 4:3 picture, at an address that is not meant to answer: the layout has to take its size from
// the JSON, not from a loaded image.
constexpr const char* kPicture = R"({"thumbnail":"http://127.0.0.1:1/p.png","width":640,"height":480})";
constexpr const char* kVideo =
    R"({"thumb":"http://127.0.0.1:1/v.png","url":"http://v/1","title":"片","type":1})";

// In the cases with pictures the row ends 38 points below the lowest framed piece. One picture: 67
// + 181 + 38 = 286. Picture and video: 67 + 90 + 38 = 195. Forwarded item: 67 + 204 + 38 = 309.
TEST_F(FeedRecordLayoutTest, BodyPiecesFollowEachOtherDownTheItem) {
  struct Case {
    const char* name;
    std::string json;
    int height;
    std::vector<std::pair<std::string, std::string>> frames;  // kind -> frame, in list order
  };
  std::string intro = R"("intro":[{"t":1,"c":"你好"}],)";
  // Two pieces side by side leave 2 points between them: 60 + 121 = 181, and the next starts at
  // 183. The forwarded block's background comes after its pictures in the list and reaches 5
  // points below them: 91 + 175 = 266 against 67 + 204 = 271.
  const Case cases[] = {
      {"empty record", R"({"ntype":1018})", 80, {}},
      {"one picture",
       "{" + intro + R"("images":[)" + kPicture + "]}",
       286,
       {{"ZAFeedImageView", "60,67 243x181"}}},
      {"picture and video",
       "{" + intro + R"("images":[)" + kPicture + R"(],"video":[)" + kVideo + "]}",
       195,
       {{"ZAFeedImageView", "60,67 121x90"}, {"ZAFeedVideoImageView", "183,67 121x90"}}},
      {"video alone",
       "{" + intro + R"("video":[)" + kVideo + "]}",
       286,
       {{"ZAFeedVideoImageView", "60,67 243x181"}}},
      {"forwarded item",
       "{" + intro + R"("sub_info":{"intro":[{"t":1,"c":"转发内容"}],"images":[)" + kPicture + "]}}",
       309,
       {{"ZAFeedImageView", "65,91 233x175"}, {"ZARepeatBGView", "60,67 243x204"}}},
      {"forwarded picture and video",
       "{" + intro + R"("sub_info":{"images":[)" + kPicture + R"(],"video":[)" + kVideo + "]}}",
       205,
       {{"ZAFeedImageView", "65,75 116x87"},
        {"ZAFeedVideoImageView", "183,75 116x87"},
        {"ZARepeatBGView", "60,67 243x100"}}},
      {"location", R"({"location":"杭州"})", 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto full = record(c.json);
    // A height of 0 in the table would mean that the height is not compared.
    if (c.height) {
      EXPECT_EQ(heightOf(full), c.height);
    }
    // For these items both passes must agree, or a row sized by the height pass would not fit what
    // is drawn in it.
    EXPECT_EQ(heightOf(record(c.json, true)), heightOf(full));
    std::vector<std::pair<std::string, std::string>> frames;
    for (const auto& p : drawn(full))
      if (p.kind == "ZAFeedImageView" || p.kind == "ZAFeedVideoImageView" || p.kind == "ZARepeatBGView")
        frames.emplace_back(p.kind, rect(p.frame));
    // Compares the order as well as the frames, since the vector follows the element list.
    EXPECT_EQ(frames, c.frames);
  }
  // The location adds 20 points to the 80 of an empty record.
  auto located = drawn(record(R"({"location":"杭州"})"));
  EXPECT_EQ(rect(frameOf(located, "global_icon_lbs@2x.png")), "59,49 12x12");
  EXPECT_EQ(rect(frameOf(located, "杭州")), "75,48 230x40");
}

TEST_F(FeedRecordLayoutTest, HeadShowsTimeRightAlignedAndAuthorWithVerb) {
  auto all = drawn(record(R"({"fuid":7,"fname":"张伟","stime":"3分钟前","sub_info":{}})"));
  // At 11 points one digit is 5.5 wide and three CJK characters are 33, together 38.5. The left
  // edge follows from the right one: 305 - 38.5 = 266.5.
  EXPECT_EQ(rect(frameOf(all, "3分钟前")), "266.5,20 38.5x13.2");
  EXPECT_EQ(frameOf(all, "张伟").origin, (gfx::Point{60, 17}));
  // An empty `sub_info` is enough to bring the verb; the item below, without the key, has none.
  EXPECT_TRUE(shows(all, " 转发记录"));
  auto plain = drawn(record(R"({"fname":"张伟"})"));
  EXPECT_FALSE(shows(plain, " 转发记录"));
}

TEST_F(FeedRecordLayoutTest, ActionPanelByKindAndSource) {
  struct Case {
    const char* name;
    int appid;
    const char* source;
    std::vector<std::string> frames;  // source text, dividers and buttons, left to right
  };
  // Buttons are 60 wide and start 61 apart, with a divider 59 points after a button's start: 132,
  // 191, 193, 252, 254. Without the repeat button the group begins at 192, and the source text
  // widens from 69 to 132. Without a source its text and the first divider both go, but the
  // buttons keep their places.
  const Case cases[] = {
      {"with repeat",
       1018,
       "iPhone",
       {"58.5,56 69x13.2", "132,49 2x29", "ZAUgcCommentButton 132,49 60x29", "191,49 2x29",
        "ZAUgcRepeatButton 193,49 60x29", "252,49 2x29", "ZAUgcLikeButton 254,49 60x29"}},
      {"diary, no repeat",
       2,
       "iPhone",
       {"58.5,56 132x13.2", "192,49 2x29", "ZAUgcCommentButton 192,49 60x29", "251,49 2x29",
        "ZAUgcLikeButton 253,49 60x29"}},
      {"no source",
       1192,
       "",
       {"ZAUgcCommentButton 192,49 60x29", "251,49 2x29", "ZAUgcLikeButton 253,49 60x29"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 4, object 77 and owner 88 all differ, so a swapped argument shows up in the touch
    // information checked below.
    auto panel = ZAFeedModel2UI::generateUgcActionPannelFromStartY(49, 3, 150, 12, item(R"({"privacy":2})"),
                                                                   c.source, 4, 77, 88, c.appid);
    std::vector<std::string> frames;
    // Texts and images add a bare frame and views add their class too, so a button of the wrong
    // class fails even when its frame is right.
    for (const auto& p : placed(panel)) {
      if (p.kind == "UNText") frames.push_back(rect(p.frame));
      if (p.kind == "UNImage") frames.push_back(rect(p.frame));
      if (p.view) frames.push_back(p.kind + " " + rect(p.frame));
    }
    EXPECT_EQ(frames, c.frames);
    // Every button carries the panel information.
    for (const auto& p : placed(panel))
      if (p.view) {
        ZEJson info = touchInfo(p);
        EXPECT_EQ(info.getIntForKey("index"), 4);
        EXPECT_EQ(info.getLongLongForKey("objectid"), 77);
        EXPECT_EQ(info.getLongLongForKey("ouid"), 88);
        EXPECT_EQ(info.getIntForKey("appid"), c.appid);
        EXPECT_EQ(info.getIntForKey("privacy"), 2);
      }
  }
  // An empty item, no source and zero ids still give all three buttons. The at(0) calls below
  // throw if one is absent.
  auto panel =
      placed(ZAFeedModel2UI::generateUgcActionPannelFromStartY(0, 3, 150, 12, item("{}"), "", 0, 0, 0, 1));
  auto comment =
      std::dynamic_pointer_cast<ZAUgcCommentButton>(ofKind(panel, "ZAUgcCommentButton").at(0).view);
  EXPECT_EQ(comment->tag(), ZAFeedModel2UI::kCommentButtonTag);
  EXPECT_EQ(touchType(ofKind(panel, "ZAUgcCommentButton").at(0)), 15);
  auto repeat = std::dynamic_pointer_cast<ZAUgcRepeatButton>(ofKind(panel, "ZAUgcRepeatButton").at(0).view);
  // Of the numbers 3, 150 and 12 only 150 is above 99, so this also shows which of them reaches
  // the repeat button.
  EXPECT_EQ(repeat->title(), "99+");
  EXPECT_EQ(touchType(ofKind(panel, "ZAUgcRepeatButton").at(0)), 16);
  EXPECT_EQ(touchType(ofKind(panel, "ZAUgcLikeButton").at(0)), 17);
}

// `_fake_zan` decides whenever it is present, even as 0: with `_fake_zan` 0 and `zan` 1 the item
// is not liked. Otherwise `zan` must be 1, as a number or a string; 2 does not count.
TEST_F(FeedRecordLayoutTest, LikeStateReadsTheLocalMarkFirst) {
  struct Case {
    const char* json;
    bool liked;
  };
  const Case cases[] = {{R"({"zan":1})", true},
                        {R"({"zan":"1"})", true},
                        {R"({"_fake_zan":0,"zan":1})", false},
                        {R"({"_fake_zan":1,"zan":0})", true},
                        {R"({"zan":2})", false}};
  for (const auto& c : cases) {
    auto panel =
        placed(ZAFeedModel2UI::generateUgcActionPannelFromStartY(0, 0, 0, 0, item(c.json), "", 0, 0, 0, 1));
    auto like = std::dynamic_pointer_cast<ZAUgcLikeButton>(ofKind(panel, "ZAUgcLikeButton").at(0).view);
    EXPECT_EQ(like->liked(), c.liked) << c.json;
  }
}

// The height pass adds up as 80 for the bare record, 1, then 40 for each comment sent and 28 for
// the view-all line. Two comments of three: 80 + 1 + 80 + 28 = 189. One of two: 80 + 1 + 40 + 28 =
// 149. None of five: 80 + 1 + 28 = 109.
TEST_F(FeedRecordLayoutTest, InlineCommentsAndTheViewAllLine) {
  std::string two = R"J("comments":[{"fuid":2,"fname":"王芳","abscont":"好(#微笑)","stime":"1分钟前"},
                                   {"fuid":3,"fname":"李娜","abscont":"赞","stime":"2分钟前"}])J";
  std::string one = R"("comments":[{"fuid":2,"fname":"王芳","abscont":"好","stime":"1分钟前"}])";
  struct Case {
    std::string json;
    int height, heightOnly;
    bool viewAll;
  };
  // The view-all line appears when `cnum` is above the number of comments sent, so two of two has
  // none. A negative `cnum` drops the whole block, even the comments that were sent, and leaves
  // the bare 80.
  const Case cases[] = {
      {R"({"cnum":3,)" + two + "}", 189, 189, true},
      {R"({"cnum":2,)" + two + "}", 161, 161, false},
      // One comment of two: the drawing pass ends 2 points above the height pass.
      {R"({"cnum":2,)" + one + "}", 147, 149, true},
      // None sent of 5: 1 point above.
      {R"({"cnum":5})", 108, 109, true},
      {R"({"cnum":-4,)" + two + "}", 80, 80, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto full = record(c.json);
    EXPECT_EQ(heightOf(full), c.height);
    // Kept apart from the drawn height because two of the cases expect the passes to differ. A
    // change to either pass has to be checked against both columns.
    EXPECT_EQ(heightOf(record(c.json, true)), c.heightOnly);
    auto all = drawn(full);
    bool viewAll = false;
    // rfind with position 0 tests for a prefix, so the number inside the line does not matter
    // here.
    for (const auto& p : all) viewAll |= p.text.rfind("查看全部", 0) == 0;
    EXPECT_EQ(viewAll, c.viewAll);
  }
  auto all = drawn(record(R"({"cnum":3,)" + two + "}"));
  // The line names the total from `cnum`, 3, not the two comments that were sent.
  EXPECT_EQ(rect(frameOf(all, "查看全部3条评论")), "91,167 92x14");
  EXPECT_EQ(rect(frameOf(all, "global_icon_ellipsis@2x.png")), "59,160 29x29");
  // The second comment's time is 40 points lower than the first, the same step by which each
  // comment raises the height.
  EXPECT_EQ(rect(frameOf(all, "1分钟前")), "92,100 213x14");
  EXPECT_EQ(rect(frameOf(all, "2分钟前")), "92,140 213x14");
  // The face code is cut out of the comment: the text run holds only the name and the first
  // character, and the face is an element of its own.
  EXPECT_EQ(frameOf(all, "王芳:好").origin, (gfx::Point{92, 85}));
  EXPECT_TRUE(shows(all, "emotions_0.png"));  // the face in the comment
  auto avatars = ofKind(all, "ZAHeaderIconView");
  // Two avatars for two commenters: the author's is not among them, because the dispatcher adds
  // it, not the record layout.
  ASSERT_EQ(avatars.size(), 2u);
  EXPECT_EQ(rect(avatars[0].frame), "58,84 29x29");
  EXPECT_EQ(touchInfo(avatars[0]).getIntForKey("UNIVIEW_USER_UID"), 2);
}

// ---- The dispatcher ----

class FeedDispatcherTest : public FeedLayoutTest {
 protected:
  // Returns the finished cell info, whose keys (`size`, `elements`, `univiewInfo`, `r`) differ
  // from those of a kind's own result.
  base::DictionaryRef row(const std::string& json, bool onlyHeight = false) {
    return ZAFeedModel2UI::layoutItem(item(json), ui::IndexPath::forRow(0, 0), 320, onlyHeight);
  }
};

TEST_F(FeedDispatcherTest, KindsByNtypeAndName) {
  struct Case {
    const char* json;
    const char* kindName;
    bool laidOut;  // a kind's layout ran (the row has tap info or a height above the least)
  };
  // For `ntype` 0, 88 and 1242 the name chooses the kind; numbers and strings are both read, as in
  // `ntype` "2" and `ntypename` 1. A kind can be laid out and still have no display name, as both
  // forms of 88 show, so name and layout are checked separately.
  const Case cases[] = {
      {R"({"ntype":0,"ntypename":"addfriend"})", "添加好友", true},
      {R"({"ntype":0,"ntypename":"updatelogo"})", "头像", true},
      {R"({"ntype":0,"ntypename":"other"})", "", false},
      {R"({"ntype":1})", "照片", true},
      {R"({"ntype":"2"})", "日记", true},
      {R"({"ntype":88,"ntypename":"addgroup"})", "", true},
      {R"({"ntype":88,"ntypename":"topicnews"})", "", true},
      {R"({"ntype":1002})", "礼物", true},
      {R"({"ntype":1018,"ntypename":"audio"})", "记录", true},
      {R"({"ntype":1088})", "转帖", true},
      {R"({"ntype":1192})", "签到", true},
      {R"({"ntype":1242,"ntypename":"6"})", "专辑", true},
      {R"({"ntype":1242,"ntypename":1})", "照片", true},
      {R"({"ntype":1242,"ntypename":"2"})", "", false},
      {R"({"ntype":1210})", "", false},
      {R"({"ntype":[1]})", "", true},  // reads as ntype 0 ... with no name: none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(ZAFeedModel2UI::parseFeedServiceName(item(c.json)), c.kindName);
    auto info = row(c.json);
    gfx::Size size = UniviewValue::size(*info, "size");
    EXPECT_EQ(size.width, 320);
    // Two signs are needed, since gifts have no tap info and must be recognised by a height above
    // 50.
    bool laidOut = size.height > 50 || info->contains("univiewInfo");
    // The item with a list as `ntype` is compared by name and width only. The std::string makes
    // this a comparison of contents, not of pointers.
    if (std::string(c.json) != R"({"ntype":[1]})") {
      EXPECT_EQ(laidOut, c.laidOut);
    }
  }
}

TEST_F(FeedDispatcherTest, RowSizeBubbleTapInfoAndPictures) {
  // A kind's height below the least: 50 high, the bubble 10 less.
  auto small = row(R"({"ntype":1088,"replist":[]})");
  // The bubble is 54 narrower than the row and 10 lower: 320 - 54 = 266 and 70 - 10 = 60.
  EXPECT_EQ(UniviewValue::size(*small, "size"), (gfx::Size{320, 70}));
  EXPECT_EQ(UniviewValue::size(*small, "FeedCell_BubbleBGSize"), (gfx::Size{266, 60}));
  // An `ntype` with no layout still gives a row of the least height holding the author's avatar,
  // with no tap info and no pictures to fetch.
  auto none = row(R"({"ntype":1210,"fuid":5})");
  EXPECT_EQ(UniviewValue::size(*none, "size"), (gfx::Size{320, 50}));
  EXPECT_EQ(UniviewValue::size(*none, "FeedCell_BubbleBGSize"), (gfx::Size{266, 40}));
  EXPECT_FALSE(none->contains("univiewInfo"));
  EXPECT_FALSE(none->contains("r"));
  auto onlyAvatar = placed(none->get("elements"));
  ASSERT_EQ(onlyAvatar.size(), 1u);
  EXPECT_EQ(onlyAvatar[0].kind, "ZAHeaderIconView");

  // Check-ins hand their pictures still to come to the list.
  auto checkIn = row(R"({"ntype":1192,"imglist":[{"thumbnail":"http://x/c.png"}]})");
  // The addresses lie under `i` inside `r`, in a list that starts at 0.
  ZEJson r = ZEJson::jsonWithObject(checkIn->get("r"));
  EXPECT_EQ(r.getJsonForKey("i").getStringForIndex(0), "http://x/c.png");
  EXPECT_EQ(ZEJson::jsonWithObject(checkIn->get("univiewInfo")).getIntForKey("ntype"), 1192);
  // Gifts have no row tap.
  EXPECT_FALSE(row(R"({"ntype":1002})")->contains("univiewInfo"));
  // The height pass places no avatar.
  EXPECT_TRUE(placed(row(R"({"ntype":1018})", true)->get("elements")).empty());
}

// The avatar is read as element 0 throughout, so it has to stay first in the row's list.
TEST_F(FeedDispatcherTest, AvatarOfTheAuthorOrOfTheGroup) {
  auto author =
      placed(row(R"({"ntype":1018,"fuid":"12","fname":"张伟","flogo":"http://x/a.png"})")->get("elements"));
  ASSERT_FALSE(author.empty());
  EXPECT_EQ(author[0].kind, "ZAHeaderIconView");
  EXPECT_EQ(rect(author[0].frame), "3,5 45x45");
  EXPECT_EQ(touchType(author[0]), 1);
  EXPECT_EQ(touchInfo(author[0]).getStringForKey("UNIVIEW_USER_NAME"), "张伟");
  EXPECT_TRUE(author[0].view->isUserInteractionEnabled());

  // With `fuid` 0 the avatar is still placed, but it takes no touches.
  auto nobody = placed(row(R"({"ntype":1018,"fuid":0})")->get("elements"));
  EXPECT_FALSE(nobody[0].view->isUserInteractionEnabled());

  auto group = placed(row(R"({"ntype":88,"ntypename":"topicnews","fuid":3,
                             "glist":[{"gid":9,"name":"读书会","icon":"http://i/s/f/zozododo3/g.png"}]})")
                          ->get("elements"));
  EXPECT_EQ(touchType(group[0]), 31);
  EXPECT_EQ(touchInfo(group[0]).getStringForKey("name"), "读书会");
  auto icon = std::dynamic_pointer_cast<ZAHeaderIconView>(group[0].view);
  EXPECT_EQ(icon->iconType(), 10);
  // The icon address is rewritten to ask for an 80 by 80 picture: the `/s/f/` part becomes
  // `/t/s80x80/f/` and the rest stays.
  EXPECT_EQ(icon->iconURL(), "http://i/t/s80x80/f/zozododo3/g.png");
  // Without a group: neither a picture nor a group page to open.
  auto none = placed(row(R"({"ntype":88,"ntypename":"topicnews","fuid":3,"glist":[]})")->get("elements"));
  // touchType gives -1 when a view has no touch dictionary. The item does have `fuid` 3, so an
  // empty group list must not fall back to the author.
  EXPECT_EQ(touchType(none[0]), -1);
  EXPECT_FALSE(none[0].view->isUserInteractionEnabled());
  EXPECT_EQ(std::dynamic_pointer_cast<ZAHeaderIconView>(none[0].view)->iconURL(), "");

  // The same `ntype` under another name keeps the author's avatar: touch type 1, not the group's
  // 31.
  auto joined = placed(row(R"({"ntype":88,"ntypename":"addgroup","fuid":3})")->get("elements"));
  EXPECT_EQ(touchType(joined[0]), 1);
}

}  // namespace

namespace {

using feed_test::FeedLayoutTest;

// Items the server should never send still give a row: the kind's layout with its
// defaults, or the author's avatar alone.
TEST_F(FeedLayoutTest, HostileItemsGiveARowAndNeverFail) {
  // Each item breaks what a layout might take for granted: lists sent as strings, numbers or
  // objects, null entries, zero and negative sizes, and numbers far outside the range of an int.
  const char* items[] = {
      R"({"ntype":1,"imglist":[{"width":0,"height":-5},{"width":-1},{"width":"x","height":[]}]})",
      R"({"ntype":1,"imglist":[{"width":1,"height":1e300}]})",
      R"({"ntype":1018,"cnum":2147483647,"comments":"x","images":{"0":1},"video":7,"sub_info":[]})",
      R"({"ntype":1018,"ntypename":"audio","intro":[{"t":5,"c":"not a clip"}],"audio":"x"})",
      R"({"ntype":88,"ntypename":"topicnews","glist":5,"zan":"abc","imglist":[1],"comments":[null,7]})",
      R"({"ntype":88,"ntypename":"addgroup","glist":[null,"x",{"gid":[]}]})",
      R"({"ntype":1088,"replist":{"a":1}})",
      R"({"ntype":1088,"replist":[null,7,{"imglist":"x","category":[]}]})",
      R"({"ntype":0,"ntypename":"addfriend","cuser_num":-5,"star_num":9e18,"intro":"x"})",
      R"({"ntype":0,"ntypename":"addfriend","cuser_num":3,"star_num":3,"intro":[null,1,{"type":null}]})",
      R"({"ntype":0,"ntypename":"birthdaynotice","birthlist":[1,2,3,4,5,6,7]})",
      R"({"ntype":0,"ntypename":"updatelogo","imglist":[]})",
      R"({"ntype":1192,"title":"x","imglist":"y","thumbnail":5})",
      R"({"ntype":1002,"recvusers":[1,2,3],"sub_giftlist":[{"gicon":7}]})",
      R"({"ntype":1242,"ntypename":"1","imglist":{}})",
      R"({"ntype":-1,"fuid":"-7"})",
      R"({"ntype":9223372036854775807})",
  };
  for (const char* json : items) {
    SCOPED_TRACE(json);
    // Both passes run on every item, since they can read different fields and one could fail where
    // the other does not.
    for (bool onlyHeight : {true, false}) {
      auto info = ZAFeedModel2UI::layoutItem(item(json), {}, 320, onlyHeight);
      gfx::Size size = UniviewValue::size(*info, "size");
      EXPECT_EQ(size.width, 320);
      EXPECT_GE(size.height, 50);
      // The upper bound catches a raw value leaking into the height, such as the picture height of
      // 1e300 or a `cnum` of 2147483647.
      EXPECT_LT(size.height, 5000);
    }
  }
}

}  // namespace

TEST(ZATextCacheTest, FontsHandedOutOutliveAPurge) {
  // Bound by reference on purpose: a copy would survive the purge in any case and prove nothing.
  const gfx::Font& held = ZATextCache::sharedInstance().font15();
  const double size = held.pointSize();
  ZATextCache::purgeSharedInstance();
  // The next instance is a new one; what a layout still holds reads as before.
  EXPECT_NE(&ZATextCache::sharedInstance().font15(), &held);
  // Reads through the old reference after the purge, so the font object itself must still exist
  // and not merely have an equal successor.
  EXPECT_EQ(held.pointSize(), size);
}
