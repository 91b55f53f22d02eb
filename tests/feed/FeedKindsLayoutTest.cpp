/*
 * Feeds JSON items to the static layout functions and compares the frames, heights, tags and touch
 * data they return with worked-out numbers. A feed layout returns a dictionary; its elements are
 * turned into placed views, texts and fills, which helpers then filter by kind or by text. The
 * common runner also repeats a full layout as a height-only pass on a fresh item and requires the
 * same height. The voice layout is called directly instead, because it changes the item it is
 * given and its two passes differ by 3 points. The detail header and the shared photo area are
 * checked at the end through their own entry points.
 */
#include <gtest/gtest.h>

#include "FakeAudioPlayer.h"
#include "FeedLayoutSupport.h"
#include "feed/ParamButton.h"
#include "feed/ZADynamicFinalModel2UI.h"
#include "feed/ZAFeedRepeastBtn.h"
#include "feed/ZAFeedUgcBtn.h"
#include "feed/ZAGiftView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZAWebImageView.h"

// The layouts of the kinds beside the record: photos, forwarded photos and albums,
// diaries and check-ins; gifts and group items; friend, recommendation and birthday
// items; voice records, re-shares and avatar changes; and the voice detail header.
// Fixed metrics: 15 pt lines are 18 high, 11 pt 13.2; CJK is as wide as the size.

namespace {

using namespace feed_test;

class FeedKindsLayoutTest : public FeedLayoutTest {
 protected:
  using Layout = base::DictionaryRef (*)(const ZEJson&, ui::IndexPath, int, bool);
  // Lays out at width 320 as row 2, the row that touch data is later checked for. The second pass
  // parses the JSON again, so nothing the full pass wrote into its item can influence the height.
  base::DictionaryRef run(Layout layout, const std::string& json, bool onlyHeight = false) {
    ZEJson j = item(json);
    auto full = layout(j, ui::IndexPath::forRow(2, 0), 320, onlyHeight);
    if (!onlyHeight) {
      EXPECT_EQ(heightOf(layout(item(json), ui::IndexPath::forRow(2, 0), 320, true)), heightOf(full))
          << "height pass of " << json;
    }
    return full;
  }
  static std::vector<Placed> drawn(const base::DictionaryRef& r) {
    return placed(r->get(ZAFeedModel2UI::kElements));
  }
  // Gives the frames as "x,y wxh" text in drawing order, so a whole arrangement can be compared,
  // and read in a failure, as one list.
  static std::vector<std::string> viewFrames(const std::vector<Placed>& all, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& p : ofKind(all, kind)) out.push_back(rect(p.frame));
    return out;
  }
};

// The names end in .gif on purpose, since the badge check below depends on it. The sizes are
// parameters because the layout derives the picture's shape from them.
std::string pictures(int n, int w = 600, int h = 400) {
  std::string out = "[";
  for (int i = 0; i < n; ++i)
    out += std::string(i ? "," : "") + R"({"thumbnail":"http://x/p)" + std::to_string(i) +
           R"(.gif","width":)" + std::to_string(w) + R"(,"height":)" + std::to_string(h) + "}";
  return out + "]";
}

// ---- Photos, albums, diaries, check-ins ----

TEST_F(FeedKindsLayoutTest, PhotoAreaByNumberAndSizeOfPictures) {
  struct Case {
    const char* name;
    std::string imglist;
    int height;
    std::vector<std::string> frames;
  };
  // Without pictures the row is 107 high, and each case adds the height of its photo area. A
  // single picture is scaled to 243 wide: 600x400 gives 243 * 400 / 600 = 162, so 269 in all.
  // 100x400 would give 972 and is held at 324. A missing or negative size falls back to 282.
  const Case cases[] = {
      {"one 600x400", pictures(1, 600, 400), 269, {"60,61 243x162"}},
      {"one 100x400, capped", pictures(1, 100, 400), 431, {"60,61 243x324"}},
      {"one without size", R"([{"thumbnail":"http://x/a.png"}])", 389, {"60,61 243x282"}},
      {"one of negative height", pictures(1, 600, -5), 389, {"60,61 243x282"}},
      {"one of an absurd height",
       R"([{"thumbnail":"x","width":1,"height":9000000000000000000}])",
       431,
       {"60,61 243x324"}},
      {"two", pictures(2), 197, {"60,61 121x90", "182,61 121x90"}},
      {"seven: three shown", pictures(7), 228, {"60,61 160x121", "221,61 82x60", "221,122 82x60"}},
      {"none", "[]", 107, {}},
      {"not a list", R"({"thumbnail":"http://x/a.png"})", 107, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run(&ZAFeedModel2UI::photoData, R"({"ntype":1,"fname":"张伟","imglist":)" + c.imglist + "}");
    EXPECT_EQ(heightOf(r), c.height);
    auto all = drawn(r);
    EXPECT_EQ(viewFrames(all, "ZAWebImageView"), c.frames);
    auto views = ofKind(all, "ZAWebImageView");
    for (std::size_t i = 0; i < views.size(); ++i) {
      // Tags count up from 601 in drawing order, and the touch data repeats the tag, so a tap can
      // be traced to its picture.
      EXPECT_EQ(views[i].view->tag(), 601 + static_cast<int>(i));
      EXPECT_EQ(touchType(views[i]), 10);
      EXPECT_EQ(touchInfo(views[i]).getIntForKey("kFeedImage_Tag_Key"), 601 + static_cast<int>(i));
      // The row given to the layout travels in the touch data too.
      EXPECT_EQ(touchInfo(views[i]).getJsonForKey("kFeedCell_IndexPath").getIntForKey("row"), 2);
    }
  }
  // The first picture of one or three, and the second of two, show the GIF badge.
  auto two = ofKind(drawn(run(&ZAFeedModel2UI::photoData, R"({"ntype":1,"imglist":)" + pictures(2) + "}")),
                    "ZAWebImageView");
  EXPECT_TRUE(std::dynamic_pointer_cast<ZAWebImageView>(two[1].view)->showsGifTag());
}

TEST_F(FeedKindsLayoutTest, ForwardedAlbumSitsInItsGreyBox) {
  auto all = drawn(run(&ZAFeedModel2UI::repeatPhotoOrAlbumData,
                       R"({"ntype":1242,"ntypename":"6","fname":"张伟","imglist":)" + pictures(2) + "}"));
  // The grey box spans 60 to 303. The pictures keep 5 points off each side: 65 + 116 + 1 + 116 =
  // 298. They are therefore narrower than the 121 that two pictures get without a box.
  EXPECT_EQ(viewFrames(all, "ZAWebImageView"), (std::vector<std::string>{"65,53 116x87", "182,53 116x87"}));
  EXPECT_EQ(viewFrames(all, "ZARepeatBGView"), std::vector<std::string>{"60,46 243x99"});
  EXPECT_EQ(frameOf(all, "转发照片").origin, (gfx::Point{93, 17}));
  EXPECT_EQ(ofKind(all, "ZAUgcRepeatButton").size(), 1u);
  // An item without ntype, name or type name is still laid out, box included.
  EXPECT_EQ(heightOf(run(&ZAFeedModel2UI::repeatPhotoOrAlbumData, R"({"imglist":)" + pictures(2) + "}")),
            183);
}

TEST_F(FeedKindsLayoutTest, DiaryHasTitleTextAndNoRepeat) {
  // The raw string needs the J delimiter because the JSON itself contains a parenthesis followed
  // by a quote, which would end a plain one.
  auto r = run(&ZAFeedModel2UI::dirayData, R"J({"ntype":2,"title":"游记","intro":"日记(#微笑)"})J");
  EXPECT_EQ(heightOf(r), 118);
  auto all = drawn(r);
  EXPECT_EQ(rect(frameOf(all, "游记")), "60,41 243x18");
  // The markup (#微笑) in the intro is drawn as an image instead of text.
  EXPECT_TRUE(shows(all, "emotions_0.png"));
  EXPECT_TRUE(ofKind(all, "ZAUgcRepeatButton").empty());
  EXPECT_TRUE(shows(all, " 发表日记"));
}

TEST_F(FeedKindsLayoutTest, CheckInPictureFromTheCacheOrAFixedBox) {
  gfx::Image tall = gfx::Image::create(300, 600);
  // Stored before any layout runs, since the layout takes the picture's size from the cache. The
  // other cases use URLs that are not stored here.
  ui::ImageCache::shared().storeImage("http://x/cached.png", tall);
  struct Case {
    const char* name;
    std::string pictureJson;
    const char* frame;
    int touch;
    bool downloads;
  };
  // A picture from "imglist" gets touch type 12, and its box depends on the cache: unknown, it is
  // 243x182; cached at 300x600 it would be 486 high and is held at 324. Without one the box is 92
  // high with type 13, whether or not the item has a "thumbnail" of its own.
  const Case cases[] = {
      {"not cached", R"("imglist":[{"thumbnail":"http://x/c.png"}])", "60,91 243x182", 12, true},
      {"cached 300x600, capped", R"("imglist":[{"thumbnail":"http://x/cached.png"}])", "60,91 243x324", 12,
       false},
      {"its own picture", R"("imglist":[],"thumbnail":"http://x/map.png")", "60,91 243x92", 13, true},
      {"nothing at all", R"("imglist":[])", "60,91 243x92", 13, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run(&ZAFeedModel2UI::checkInData,
                 R"({"ntype":1192,"title":{"poiname":"西湖"},"intro":[{"t":1,"c":"到此一游"}],)" +
                     c.pictureJson + "}");
    auto views = ofKind(drawn(r), "ZAFeedImageView");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(rect(views[0].frame), c.frame);
    EXPECT_EQ(touchType(views[0]), c.touch);
    // Only a picture from "imglist" carries the tag 605; the fixed box keeps 0.
    EXPECT_EQ(views[0].view->tag(), c.touch == 12 ? 605 : 0);
    // A URL is listed for download only if there is one and its image is not cached yet.
    EXPECT_EQ(r->get(ZAFeedModel2UI::kDownloadUrls).arrayValue()->count(), c.downloads ? 1u : 0u);
  }
  auto all = drawn(run(&ZAFeedModel2UI::checkInData, R"({"title":{"poiname":"西湖"}})"));
  EXPECT_EQ(rect(frameOf(all, "global_icon_lbs_red@2x.png")), "59,45 14x14");
  EXPECT_EQ(rect(frameOf(all, "西湖")), "73,42 230x40");
  // With no intro the box moves up from 91 to 66, and a missing "imglist" is treated like an empty
  // one.
  EXPECT_EQ(viewFrames(all, "ZAFeedImageView"), std::vector<std::string>{"60,66 243x92"});
  EXPECT_TRUE(ofKind(all, "ZAUgcRepeatButton").empty());
}

// ---- Gifts and groups ----

std::string receiver(int uid, const char* name) {
  return R"({"fuid":)" + std::to_string(uid) + R"(,"fname":")" + name + R"(","flogo":"http://x/a.png"})";
}

TEST_F(FeedKindsLayoutTest, GiftLineButtonAndPictures) {
  struct Case {
    const char* name;
    std::string receivers;
    std::string line;
    // The signed-in user, 10001, is named in the line but left out of the button's receivers. If
    // nobody else remains, there is no button.
    int buttonReceivers;  // -1: no button
  };
  // At most two names are written. The count follows only when there are more, so three receivers
  // read "甲、乙等3人" and two are simply listed.
  const Case cases[] = {
      {"three friends", "[" + receiver(2, "甲") + "," + receiver(3, "乙") + "," + receiver(4, "丙") + "]",
       "甲、乙等3人", 3},
      {"the user and a friend", "[" + receiver(10001, "我") + "," + receiver(2, "甲") + "]", "我、甲", 1},
      {"the user alone", "[" + receiver(10001, "我") + "]", "我", -1},
      {"nobody", R"("x")", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = run(&ZAFeedModel2UI::giftData, R"({"ntype":1002,"recvusers":)" + c.receivers + "}");
    // The height stays the same for every case, even when the receivers are not a list.
    EXPECT_EQ(heightOf(r), 93);
    auto all = drawn(r);
    EXPECT_EQ(joinedText(all), c.line);
    auto buttons = ofKind(all, "ParamButton");
    ASSERT_EQ(buttons.size(), c.buttonReceivers < 0 ? 0u : 1u);
    if (!buttons.empty()) {
      EXPECT_EQ(rect(buttons[0].frame), "267,48 37x37");
      EXPECT_EQ(touchType(buttons[0]), 19);
      EXPECT_EQ(touchInfo(buttons[0]).getJsonForKey("kGiftViewController_Array_Receivers").count(),
                static_cast<std::size_t>(c.buttonReceivers));
    }
  }
  auto gifts = ofKind(drawn(run(&ZAFeedModel2UI::giftData, R"({"sub_giftlist":[
      {"gicon":{"icon140":"http://g/140.png"}},{"gicon":{"icon140":"","icon300":"http://g/300.png"}},
      {"gicon":{"gif":"http://g/a.gif"}},{"gicon":{}},{"gicon":{}}]})")),
                      "ZAGiftView");
  // Five gifts are given and three are shown, 45 points apart.
  EXPECT_EQ(viewFrames(gifts, "ZAGiftView"),
            (std::vector<std::string>{"61,49 35x35", "106,49 35x35", "151,49 35x35"}));
  // An empty "icon140" counts as missing, so "icon300" is used; the third gift has neither and
  // falls back to its "gif".
  EXPECT_EQ(std::dynamic_pointer_cast<ZAGiftView>(gifts[1].view)->giftFileUrl(), "http://g/300.png");
  EXPECT_EQ(std::dynamic_pointer_cast<ZAGiftView>(gifts[2].view)->giftFileUrl(), "http://g/a.gif");
}

TEST_F(FeedKindsLayoutTest, GroupTopicSpeaksAsItsAuthorAndCountsLikesFromZan) {
  // The object is left open after a comma; each use below appends its own last members and the
  // closing brace.
  std::string base = R"({"ntype":88,"ntypename":"topicnews","topic_id":"44","fuid":3,"fname":"李娜",
      "glist":[{"gid":9,"name":"读书会"}],"intro":[{"t":1,"c":"推荐"}],"zan":1,)";
  auto empty = run(&ZAFeedModel2UI::teamData, base + R"("imglist":""})");
  EXPECT_EQ(heightOf(empty), 98);
  auto all = drawn(empty);
  EXPECT_TRUE(shows(all, "读书会"));
  EXPECT_EQ(joinedText(all).find("李娜发言:推荐") != std::string::npos, true) << joinedText(all);
  auto like = std::dynamic_pointer_cast<ZAUgcLikeButton>(ofKind(all, "ZAUgcLikeButton").at(0).view);
  // The item has no "upnum": both the title "1" and the liked state come from "zan".
  EXPECT_EQ(like->title(), "1");
  EXPECT_TRUE(like->liked());
  EXPECT_TRUE(ofKind(all, "ZAUgcRepeatButton").empty());
  // The comment button reports the topic's id, given as the string "44", as its object id.
  EXPECT_EQ(ZEJson::jsonWithObject(ofKind(all, "ZAUgcCommentButton").at(0).touch)
                .getJsonForKey("touch_info")
                .getLongLongForKey("objectid"),
            44);

  auto picture = run(&ZAFeedModel2UI::teamData, base + R"("imglist":"http://x/t.png"})");
  // The picture adds 188 to the 98 of the row without one: 181 for itself and 7 of spacing.
  EXPECT_EQ(heightOf(picture), 286);
  auto views = ofKind(drawn(picture), "ZAFeedImageView");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(rect(views[0].frame), "60,67 243x181");
  EXPECT_EQ(touchType(views[0]), 32);
  // For a group topic "imglist" is a plain URL string instead of a list, and the touch data passes
  // that same URL on as the large picture.
  EXPECT_EQ(touchInfo(views[0]).getStringForKey("large"), "http://x/t.png");

  // Group comments: "name:" and the content's segments.
  auto commented = drawn(run(&ZAFeedModel2UI::teamData, base + R"("cnum":1,"comments":[{"user":{"uid":"5",
      "name":"王芳","logo":"http://x/w.png","star":0},"content":[{"t":1,"c":"同意"}],"stime":"刚刚"}]})"));
  EXPECT_TRUE(shows(commented, "王芳:同意"));
  EXPECT_TRUE(shows(commented, "刚刚"));
  // The comment's avatar, made when the row is shown, reports the comment's author.
  auto avatars = ofKind(commented, "ZAHeaderIconView");
  // One avatar in all: the topic's author gets none among the elements, so the one found belongs
  // to the comment.
  ASSERT_EQ(avatars.size(), 1u);
  EXPECT_EQ(touchType(avatars[0]), 1);
  EXPECT_EQ(touchInfo(avatars[0]).getStringForKey(ZAUtils_Dynamic::kUserName), "王芳");
  EXPECT_EQ(touchInfo(avatars[0]).getStringForKey(ZAUtils_Dynamic::kUserLogo), "http://x/w.png");
  // The comment gives its uid as the string "5"; the touch data must still read as the number.
  EXPECT_EQ(touchInfo(avatars[0]).getLongLongForKey(ZAUtils_Dynamic::kUserUid), 5);
}

TEST_F(FeedKindsLayoutTest, JoinedGroupsShowFiveIconsAndAnEllipsis) {
  std::string groups = "[";
  for (int i = 0; i < 7; ++i)
    groups += std::string(i ? "," : "") + R"({"gid":)" + std::to_string(80 + i) + R"(,"name":"组)" +
              std::to_string(i) + R"(","logo":"L","icon":"http://i/s/f/zozododo3/)" + std::to_string(i) +
              R"(.png"})";
  auto r = run(
      &ZAFeedModel2UI::joinTeamData,
      R"({"ntype":88,"ntypename":"addgroup","intro":[{"t":1,"c":"加入了小组"}],"glist":)" + groups + "]}");
  EXPECT_EQ(heightOf(r), 111);
  auto all = drawn(r);
  auto icons = ofKind(all, "ZAHeaderIconView");
  ASSERT_EQ(icons.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // Icons start at 55 and step by 45, so the fifth is at 235. A sixth would be at 280; the
    // ellipsis takes that place, 4 points further left at 276.
    EXPECT_EQ(icons[i].frame.origin, (gfx::Point{55.0 + 45 * i, 61}));
    EXPECT_EQ(touchType(icons[i]), 31);
    // The group's id travels under the user id key, and touch type 31 goes with it.
    EXPECT_EQ(touchInfo(icons[i]).getIntForKey("UNIVIEW_USER_UID"), 80 + i);
  }
  EXPECT_EQ(rect(frameOf(all, "global_icon_ellipsis@2x.png")), "276,68 29x29");
}

// ---- People ----

std::string person(int uid, const char* name, bool page = false) {
  // A page is told from a person by "type" 1, and its "state" is the extra text that may be shown
  // with it.
  return R"({"uid":)" + std::to_string(uid) + R"(,"real_name":")" + name + R"(","logo":"http://x/p.png")" +
         (page ? R"(,"type":1,"state":"你好")" : "") + "}";
}

TEST_F(FeedKindsLayoutTest, NewFriendsSentenceAvatarsAndNames) {
  // "cuser_num" counts the new friends and "star_num" the pages followed; together they choose the
  // sentence.
  auto one = run(&ZAFeedModel2UI::addFriendData,
                 R"({"ntype":0,"ntypename":"addfriend","cuser_num":1,"star_num":0,"intro":[)" +
                     person(11, "赵磊") + "]}");
  EXPECT_EQ(heightOf(one), 110);
  auto all = drawn(one);
  EXPECT_EQ(joinedText(all), "与赵磊成为好友。");
  EXPECT_EQ(viewFrames(all, "ZAHeaderIconView"), std::vector<std::string>{"55,61 45x45"});

  auto page = drawn(run(&ZAFeedModel2UI::addFriendData,
                        R"({"cuser_num":0,"star_num":1,"intro":[)" + person(20, "旅行", true) + "]}"));
  // Only the start is compared, since more text may follow the sentence. The length is in UTF-8
  // bytes on both sides, so the cut falls on a character boundary when the texts agree.
  EXPECT_EQ(joinedText(page).substr(0, std::string("成为旅行的粉丝。").size()), "成为旅行的粉丝。");
  EXPECT_TRUE(shows(page, "global_icon_public_home@2x.png"));

  auto mixed = drawn(run(&ZAFeedModel2UI::addFriendData, R"({"cuser_num":2,"star_num":1,"intro":[)" +
                                                             person(11, "赵磊") + "," + person(12, "孙丽") +
                                                             "," + person(20, "旅行", true) + "]}"));
  // With two friends and one page both halves appear: the first friend is named, the total of 2
  // follows, and the page closes the sentence.
  EXPECT_NE(joinedText(mixed).find("与赵磊等2人成为好友，并成为旅行的粉丝。"), std::string::npos)
      << joinedText(mixed);

  // Five and six are the two sides of the limit: both show five avatars, and only six adds the
  // ellipsis.
  for (int n : {5, 6}) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + person(11 + i, "人");
    auto r = run(&ZAFeedModel2UI::addFriendData,
                 R"({"cuser_num":)" + std::to_string(n) + R"(,"star_num":0,"intro":[)" + list + "]}");
    auto shown = drawn(r);
    EXPECT_EQ(ofKind(shown, "ZAHeaderIconView").size(), 5u);
    EXPECT_EQ(shows(shown, "global_icon_ellipsis@2x.png"), n == 6);
    // Several people take 125 points, against 110 for a single one.
    EXPECT_EQ(heightOf(r), 59 + 7 + 59);
  }
  // Counts that promise more people than the list holds, or absurd ones, show what is there.
  auto absurd = run(&ZAFeedModel2UI::addFriendData,
                    R"({"cuser_num":9223372036854775807,"star_num":9223372036854775807,"intro":[)" +
                        person(11, "赵磊") + "]}");
  // The same height as for one friend, so the huge counts neither overflow nor make the layout
  // reach past the end of the list.
  EXPECT_EQ(heightOf(absurd), 110);
}

TEST_F(FeedKindsLayoutTest, BirthdaysAndRecommendations) {
  std::string five = "[";
  for (int i = 0; i < 5; ++i)
    five += std::string(i ? "," : "") + R"({"fuid":)" + std::to_string(2 + i) + R"(,"fname":"友)" +
            std::to_string(i) + R"(","flogo":"http://x/b.png","flogo50":"http://x/b.png"})";
  five += "]";
  auto birthday =
      run(&ZAFeedModel2UI::recommendBirthdayData, R"({"title":"生日提醒","birthlist":)" + five + "}");
  auto all = drawn(birthday);
  // Three names are written here, followed by the total of 5.
  EXPECT_NE(joinedText(all).find("最近有友0、友1、友2等5好友过生日，去送他们生日礼物"), std::string::npos)
      << joinedText(all);
  EXPECT_EQ(ofKind(all, "ZAHeaderIconView").size(), 3u);
  // The avatar row starts 42 points above the bottom. Measuring from the height keeps these checks
  // independent of how many lines the sentence takes.
  int rowY = heightOf(birthday) - 42;
  EXPECT_EQ(rect(frameOf(all, "global_icon_ellipsis@2x.png")), "186," + std::to_string(rowY + 2) + " 29x29");
  auto gift = ofKind(all, "ParamButton").at(0);
  EXPECT_EQ(rect(gift.frame), "267," + std::to_string(rowY) + " 37x37");
  EXPECT_EQ(touchType(gift), 18);
  // The button offers all five friends, though only three avatars are drawn.
  EXPECT_EQ(touchInfo(gift).getJsonForKey("kGiftViewController_Array_Receivers").count(), 5u);
  EXPECT_EQ(touchInfo(gift).getStringForKey("kGiftViewController_Str_InitialGift"), "InitialGift_Birthday");

  auto one =
      drawn(run(&ZAFeedModel2UI::recommendFriendData,
                R"({"title":"可能认识的人","rec_userlist":[{"fuid":9,"fname":"周杰","flogo50":"x"}]})"));
  std::string sentence = joinedText(one);
  // Compares only the end, because the title and the friend's name come first. The offset is in
  // bytes.
  EXPECT_EQ(sentence.substr(sentence.size() - std::string("可能是我的好友，去看看：").size()),
            "可能是我的好友，去看看：");
  // Cutting the closing bracket off one copy and the opening one off the other joins them into a
  // single list of ten people, well past the five that are shown.
  auto six = drawn(run(&ZAFeedModel2UI::recommendFriendData,
                       R"({"rec_userlist":)" + five.substr(0, five.size() - 1) + "," + five.substr(1) + "}"));
  EXPECT_EQ(ofKind(six, "ZAHeaderIconView").size(), 5u);
  EXPECT_TRUE(shows(six, "global_icon_ellipsis@2x.png"));
}

// ---- Voice records, re-shares, avatar changes ----

TEST_F(FeedKindsLayoutTest, VoiceClipMovesOutOfTheTextOnce) {
  ZEJson voice = item(R"({"ntype":1018,"ntypename":"audio","rid":5,"intro":[{"t":1,"c":"唱歌"},
      {"t":5,"c":{"link":"http://x/1.amr","aulen":12}},{"t":1,"c":"谢谢"}]})");
  // Called directly and on a kept item, because the layout rewrites that item and the test looks
  // at what it left.
  auto r = ZAFeedModel2UI::audioData(voice, {}, 320, false);
  // The segment of type 5 has moved from "intro" to "audio", which leaves two of the three
  // segments.
  EXPECT_EQ(voice.getJsonForKey("audio").getIntForKey("aulen"), 12);
  EXPECT_EQ(voice.getJsonForKey("intro").count(), 2u);
  // Rows are laid out again and again, so a second pass over the changed item must not remove
  // anything more.
  ZAFeedModel2UI::audioData(voice, {}, 320, false);
  EXPECT_EQ(voice.getJsonForKey("intro").count(), 2u);

  // The drawing pass sets the player 3 points below the running y.
  auto player = ofKind(drawn(r), "FakeAudioPlayerView");
  ASSERT_EQ(player.size(), 1u);
  // The text ends at 41 + 18 = 59, 8 points of spacing lead to 67, and the player's offset of 3
  // gives 70.
  EXPECT_EQ(rect(player[0].frame), "61,70 204x36");
  // The static cast relies on the kind filter above having matched this class by name.
  auto& view = static_cast<FakeAudioPlayerView&>(*player[0].view);
  EXPECT_EQ(view.seconds, 12);
  EXPECT_EQ(view.rid, 5);
  EXPECT_EQ(view.tag, 2);
  EXPECT_EQ(heightOf(r), 41 + 18 + 8 + 46 + 29 + 2);
  // The height-only pass leaves out the player's 3-point offset and counts 43 where the drawing
  // pass counts 46. This is why the common runner, which requires equal heights, is not used here.
  EXPECT_EQ(heightOf(ZAFeedModel2UI::audioData(voice, {}, 320, true)), 41 + 18 + 8 + 43 + 29 + 2);
}

TEST_F(FeedKindsLayoutTest, ReshareEntriesStackWithTheirSizes) {
  auto none = run(&ZAFeedModel2UI::repeastData, R"({"ntype":1088,"replist":[]})");
  EXPECT_EQ(heightOf(none), 70);
  auto all = drawn(none);
  // Collected in drawing order, so both the positions and the sequence of the lines are fixed by
  // the comparison.
  std::vector<std::string> fills;
  for (const auto& p : ofKind(all, "fill")) fills.push_back(rect(p.frame));
  EXPECT_EQ(fills,
            (std::vector<std::string>{"51.5,41 260x1", "51.5,42 260x1", "51.5,40 260x1", "51.5,41 260x1"}));
  EXPECT_EQ(rect(frameOf(all, "global_icon_ellipsis@2x.png")), "58,41 29x29");
  EXPECT_EQ(rect(frameOf(all, "查看TA的全部转帖")), "93,48 92x14");

  auto two = run(&ZAFeedModel2UI::repeastData, R"({"fuid":3,"replist":[
      {"title":"好文","category":20,"abstract":"摘要","imglist":["http://x/r.png"]},
      {"title":"视频","category":40,"abstract":"不显示","imglist":["http://x/s.png"]}]})");
  EXPECT_EQ(heightOf(two), 201);
  auto entries = ofKind(drawn(two), "ZAFeedRepeastBtn");
  // The entries overlap by one point: the first ends at 41 + 100 = 141 and the second starts at
  // 140. The second stays at the compact 33 although it has a picture and an abstract.
  EXPECT_EQ(viewFrames(entries, "ZAFeedRepeastBtn"),
            (std::vector<std::string>{"52,41 259x100", "52,140 259x33"}));
  EXPECT_EQ(touchType(entries[0]), 5);
  EXPECT_EQ(touchInfo(entries[1]).getJsonForKey("repaste").getStringForKey("title"), "视频");
  // Each entry's touch data names the user the row belongs to, taken from the item's "fuid",
  // beside the entry itself.
  EXPECT_EQ(touchInfo(entries[1]).getJsonForKey("user").getIntForKey("UNIVIEW_USER_UID"), 3);
  auto second = std::dynamic_pointer_cast<ZAFeedRepeastBtn>(entries[1].view);
  EXPECT_EQ(second->type(), 40);
  EXPECT_FALSE(second->digestTxt());
}

TEST_F(FeedKindsLayoutTest, RepasteEntrySizeAndKind) {
  struct Case {
    const char* json;
    bool show;
    double height;
    int type;
  };
  // The tall size of 100 is reached only by the row that has a real picture URL and is asked to
  // show it; an abstract alone or an empty URL leaves 33. "category" is accepted as a string, and
  // a missing or unknown one such as 7 becomes 10.
  const Case cases[] = {
      {R"({"abstract":"有摘要没图"})", true, 33, 10},
      {R"({"imglist":["http://x/a.png"],"category":"30"})", true, 100, 30},
      {R"({"imglist":["http://x/a.png"],"category":7})", false, 33, 10},
      {R"({"imglist":[""],"category":20})", true, 33, 20},
  };
  for (const auto& c : cases) {
    ZAFeedRepeastBtn button;
    EXPECT_EQ(button.updateRepeateInfo(item(c.json), c.show).height, c.height) << c.json;
    EXPECT_EQ(button.type(), c.type) << c.json;
  }
  // A 300-point abstract in 12 pt over 124-point lines: three lines.
  ZAFeedRepeastBtn button;
  std::string abstract(25, 'a');  // 25 letters of 6 points
  for (int i = 0; i < 1; ++i) abstract = std::string(50, 'a');
  button.updateRepeateInfo(item(R"({"imglist":["http://x/a.png"],"abstract":")" + abstract + R"("})"), true);
  // Fifty letters of 6 points make 300, which needs three lines of 124. Three lines of 14.4 are
  // 43.2, and the box is 4 points higher.
  EXPECT_EQ(rect(button.digestTxtRect()), "127,30 124x47.2");
}

TEST_F(FeedKindsLayoutTest, AvatarChangeIsAlwaysTheSameHeight) {
  auto r = run(&ZAFeedModel2UI::modifyLogoData, R"({"ntype":0,"ntypename":"updatelogo","intro":"很长很长",
      "imglist":{"large":"http://x/big.png"}})");
  // The long intro does not add to the height.
  EXPECT_EQ(heightOf(r), 137);
  EXPECT_FALSE(r->contains(ZAFeedModel2UI::kUniviewInfo));
  auto avatar = ofKind(drawn(r), "ZAHeaderIconView").at(0);
  EXPECT_EQ(rect(avatar.frame), "59,44 84x84");
  EXPECT_EQ(avatar.view->tag(), 604);
  EXPECT_EQ(touchType(avatar), 11);
  // Here "imglist" is an object instead of a list, and its "large" URL goes straight into the
  // touch data.
  EXPECT_EQ(touchInfo(avatar).getStringForKey("large"), "http://x/big.png");
}

// ---- Detail header ----

TEST_F(FeedKindsLayoutTest, VoiceDetailHeader) {
  std::string clip = R"("audio":{"link":"http://x/1.amr","aulen":3})";
  struct Case {
    const char* name;
    std::string json;
    double height;
    std::string sourceFrame, locationFrame;  // empty: not shown
  };
  // Source and place share one line, so either or both add the same 20 points: 134 becomes 154.
  // Alone, the source stands at the left, at 8; with a place beside it, it moves to 249 and the
  // place takes the left.
  const Case cases[] = {
      {"plain", R"({"intro":[{"t":1,"c":"唱歌"}],)" + clip + "}", 134, "", ""},
      {"source", R"({"intro":[{"t":1,"c":"唱歌"}],"source":"iPhone",)" + clip + "}", 154, "8,134 55x13.2",
       ""},
      {"source and place",
       R"({"intro":[{"t":1,"c":"唱歌"}],"source":"iPhone","location":"杭州",)" + clip + "}", 154,
       "249,134 55x13.2", "20,134 237x13.2"},
      {"forwarded, place only", R"({"intro":[{"t":1,"c":"唱歌"}],"location":"杭州","sub_info":{}})", 126, "",
       "24,106 292x13.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto header = ZADynamicFinalModel2UI::audioFinalHeader(item(c.json));
    EXPECT_EQ(UniviewValue::size(*header, "size"), (gfx::Size{320, c.height}));
    auto all = placed(header->get("elements"));
    // A text that was not drawn comes back with zero width, which is turned into the empty string
    // the table uses.
    EXPECT_EQ(frameOf(all, "来自iPhone").size.width ? rect(frameOf(all, "来自iPhone")) : "", c.sourceFrame);
    EXPECT_EQ(frameOf(all, "杭州").size.width ? rect(frameOf(all, "杭州")) : "", c.locationFrame);
  }
  auto all =
      placed(ZADynamicFinalModel2UI::audioFinalHeader(item(R"({"fname":"张伟","stime":"刚刚",)" + clip + "}"))
                 ->get("elements"));
  EXPECT_EQ(rect(ofKind(all, "ZAHeaderIconView").at(0).frame), "3,5 45x45");
  EXPECT_EQ(frameOf(all, "张伟").origin, (gfx::Point{53, 19}));
  // Two characters of 11 points make the width of 22.
  EXPECT_EQ(rect(frameOf(all, "刚刚")), "291,22 22x13.2");
  EXPECT_EQ(rect(ofKind(all, "FakeAudioPlayerView").at(0).frame), "10,73 242x36");
}

TEST_F(FeedKindsLayoutTest, DetailPhotoAreaTakesTheSizesItIsGiven) {
  // Index 0 is the size of the large picture and index 1 that of the two small ones beside it.
  // Only the case with three pictures shown uses them.
  const int widths[2] = {192, 100}, heights[2] = {148, 73};
  struct Case {
    std::string imglist;
    int end;
    std::vector<std::string> frames;
  };
  // Two pictures share the given width, one point apart. With five, three are shown using the
  // given gap of 3: 13 + 192 + 3 = 208. A single 100x400 picture grows to 294 * 4 = 1176, without
  // the limit seen in the feed, and one of size zero gets the default 282.
  const Case cases[] = {
      {pictures(2), 108, {"13,0 145x108", "159,0 145x108"}},
      {pictures(5), 148, {"13,0 192x148", "208,0 100x73", "208,76 100x73"}},
      {pictures(1, 0, 0), 282, {"13,0 294x282"}},
      {pictures(1, 100, 400), 1176, {"13,0 294x1176"}},
  };
  for (const auto& c : cases) {
    // Receives the bottom edge of the area. A fresh -1 for each case shows up if the call does not
    // write it.
    int end = -1;
    auto area = ZAFeedModel2UI::typesettingPhotoAreaAnchorFrom(
        {13, 0}, 294, item(R"({"l":)" + c.imglist + "}").getJsonForKey("l"), widths, heights, 3, false, &end,
        false);
    EXPECT_EQ(end, c.end) << c.imglist;
    std::vector<std::string> frames;
    for (const auto& p : placed(area)) frames.push_back(rect(p.frame));
    EXPECT_EQ(frames, c.frames) << c.imglist;
  }
  // An empty list leaves the output as it was, so a caller has to give it a starting value.
  int untouched = -7;
  ZAFeedModel2UI::typesettingPhotoAreaAnchorFrom({13, 0}, 294, item(R"({"l":[]})").getJsonForKey("l"), widths,
                                                 heights, 3, false, &untouched, false);
  EXPECT_EQ(untouched, -7);
}

}  // namespace
