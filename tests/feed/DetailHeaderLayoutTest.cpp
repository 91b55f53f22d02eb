/*
 * Checks the layout of detail headers without opening a screen: a model method turns an item's
 * JSON into a dictionary, and the tests read the placed elements, the height and the list of
 * downloads from it. A picture's shape can depend on ui::ImageCache, where a cached picture may
 * keep its own proportions and an uncached one gets a default shape. The header is laid out when
 * it is built, so pictures have to be stored before that. The cache is shared, which is why the
 * table tests that store pictures clear it before every case.
 */
#include "FeedLayoutSupport.h"
#include "feed/ZADynamicFinalModel2UI.h"

// The detail-page headers of records, check-ins, photo and album forwards and
// photos. Fixed metrics: 15 pt lines are 18 high, 11 pt 13.2, 12 pt 14.4.

namespace {

using namespace feed_test;
using Model = ZADynamicFinalModel2UI;

class DetailHeaderLayoutTest : public FeedLayoutTest {
 protected:
  static void cache(const std::string& url, int w, int h) {
    ui::ImageCache::shared().storeImage(url, gfx::Image::create(w, h));
  }
  static std::vector<std::string> frames(const std::vector<Placed>& all, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& p : ofKind(all, kind)) out.push_back(rect(p.frame));
    return out;
  }
  // The fraction is dropped, so 410.9 would be read as 410.
  static int height(const base::DictionaryRef& header) {
    return static_cast<int>(UniviewValue::size(*header, "size").height);
  }
  // A missing key and an empty array both give an empty list here, so a test that cares about the
  // difference has to look at the key itself.
  static std::vector<std::string> downloads(const base::DictionaryRef& header) {
    std::vector<std::string> out;
    if (header->get("downloads_url").isArray())
      for (const auto& v : *header->get("downloads_url").arrayValue()) out.emplace_back(v.stringValue());
    return out;
  }
};

// JSON members without the outer braces, so that each test can add its own fields behind them.
constexpr const char* kAuthor =
    R"("fname":"张伟","fuid":"10002","stime":"刚刚","intro":[{"t":1,"c":"你好"}])";

TEST_F(DetailHeaderLayoutTest, RecordPicturesAndVideosByColumnAndCache) {
  const std::string pic = R"([{"thumbnail":"http://x/a.png"}])";
  const std::string video = R"([{"thumb":"http://x/v.png","url":"http://x/v","title":"v","type":1}])";
  const std::string sub = R"("sub_info":{"intro":[{"t":1,"c":"原文"}]})";
  struct Case {
    const char* name;
    std::string fields;
    bool cachePicture;
    std::vector<std::string> pictures, videos;
  };
  // Full width is 304: uncached, 304 * 3 / 4 = 228; cached at 600x300, 304 * 300 / 600 = 152. Side
  // by side, 151 + 2 + 151 = 304, and both use the 3/4 shape, cut to 113, even with the picture
  // cached. In a forward the column loses 5 on each side: 8 + 5 = 13 and 304 - 10 = 294.
  const Case cases[] = {
      {"picture not cached", R"("images":)" + pic, false, {"8,91 304x228"}, {}},
      {"picture cached keeps its shape", R"("images":)" + pic, true, {"8,91 304x152"}, {}},
      {"picture and video side by side",
       R"("images":)" + pic + R"(,"video":)" + video,
       true,
       {"8,91 151x113"},
       {"161,91 151x113"}},
      {"video alone takes the width", R"("video":)" + video, false, {}, {"8,91 304x228"}},
      {"forwarded: the item's own picture in the narrow column",
       R"("images":)" + pic + "," + sub,
       false,
       {"13,91 294x163"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ImageCache::shared().clearMemory();
    if (c.cachePicture) cache("http://x/a.png", 600, 300);
    auto header = Model::recordFinalHeader(item(std::string("{") + kAuthor + "," + c.fields + "}"));
    auto all = placed(header->get("elements"));
    EXPECT_EQ(frames(all, "ZAFeedImageView"), c.pictures);
    EXPECT_EQ(frames(all, "ZAFeedVideoImageView"), c.videos);
    for (const auto& p : ofKind(all, "ZAFeedImageView")) {
      EXPECT_EQ(touchType(p), 8);
      // The tag is 600 in the uncached rows too, so it has nothing to do with the cached picture's
      // width of 600.
      EXPECT_EQ(touchInfo(p).getIntForKey(ZAFeedModel2UI::kImageTagKey), 600);
    }
    // A picture is listed only while it is not cached, and each video adds its thumbnail, which no
    // case caches. The side-by-side case gives 0 + 1 = 1.
    EXPECT_EQ(downloads(header).size(), (c.cachePicture || c.pictures.empty() ? 0u : 1u) + c.videos.size());
  }
}

TEST_F(DetailHeaderLayoutTest, ForwardedRecordDrawsItsSourceOnABackground) {
  auto header = Model::recordFinalHeader(
      item(std::string("{") + kAuthor + R"(,"source":"iPhone","sub_info":{"intro":[{"t":1,"c":"原文"}]}})"));
  auto all = placed(header->get("elements"));
  // Author line to 58, intro 18 + 6 from 67; the source block from 91, its text
  // 16.8 + 4; then 7 and the source line.
  EXPECT_EQ(frames(all, "ZAFinalRepeatBGView"), std::vector<std::string>{"8,91 304x24"});
  // The text starts 4 inside the block on both axes: 8 + 4 = 12 and 91 + 4 = 95. The block ends at
  // 91 + 24 = 115, and 7 more give the 122 of the source line.
  EXPECT_EQ(frameOf(all, "原文").origin, (gfx::Point{12, 95}));
  EXPECT_EQ(rect(frameOf(all, "来自iPhone")), "12,122 55x13.2");
  EXPECT_EQ(height(header), 142);
}

TEST_F(DetailHeaderLayoutTest, CheckInPictureAndMapNeverPassTheirCap) {
  struct Case {
    const char* name;
    bool cachePicture, cacheMap;
    std::vector<std::string> pictures, maps;
    int height;
  };
  // At a width of 304 the cached picture would be 1216 high and the map 3040, and both stop at
  // 324. The map starts 10 below the picture, 118 + 324 + 10 = 452, and the header ends 8 below
  // the map, 452 + 324 + 8 = 784.
  const Case cases[] = {
      {"nothing cached", false, false, {"8,118 304x182"}, {"8,310 304x92"}, 410},
      {"tall pictures capped", true, true, {"8,118 304x324"}, {"8,452 304x324"}, 784},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ImageCache::shared().clearMemory();
    if (c.cachePicture) cache("http://x/c.png", 100, 400);
    if (c.cacheMap) cache("http://x/map.png", 100, 1000);
    auto header = Model::checkinFinalHeader(item(
        std::string("{") + kAuthor +
        R"(,"title":{"poiname":"西湖","url":"http://x/map.png"},"imglist":[{"thumbnail":"http://x/c.png"}]})"));
    auto all = placed(header->get("elements"));
    EXPECT_EQ(frames(all, "ZAFeedImageView"), c.pictures);
    EXPECT_EQ(frames(all, "ZAWebImageView"), c.maps);
    EXPECT_EQ(height(header), c.height);
    EXPECT_EQ(downloads(header).size(), c.cachePicture ? 0u : 2u);
  }
  // Without a map the area is still there.
  auto bare = placed(Model::checkinFinalHeader(item(std::string("{") + kAuthor + "}"))->get("elements"));
  EXPECT_EQ(frames(bare, "ZAWebImageView").size(), 1u);
}

TEST_F(DetailHeaderLayoutTest, PhotoHeightPositionAndActivityLink) {
  struct Case {
    const char* name;
    std::string size;
    int pictureHeight;
  };
  // The known size scales to 304 * 400 / 608 = 200. Without a usable width or height the picture
  // gets 282. The absurd height is held at half the int maximum, which leaves room for the offsets
  // added below it.
  const Case cases[] = {
      {"known size", R"("width":608,"height":400)", 200},
      {"no height", R"("width":608)", 282},
      {"width 0 is unknown", R"("width":0,"height":400)", 282},
      {"negative width is unknown", R"("width":-3,"height":400)", 282},
      {"absurd height does not overflow", R"("width":1,"height":9000000000000000000)",
       std::numeric_limits<int>::max() / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto header = Model::photoFinalHeader(item(R"({"user":{"UNIVIEW_USER_NAME":"王芳"},"albumname":"秋天",)"
                                               R"("index":0,"total":12,"nHD":"http://x/p.png",)" +
                                               c.size + "}"));
    auto all = placed(header->get("elements"));
    auto photo = ofKind(all, "ZAWebImageView").at(0);
    EXPECT_EQ(photo.frame.height(), c.pictureHeight);
    EXPECT_EQ(photo.view->tag(), 911);
    // The index counts from 0 and the label from 1, so index 0 of 12 reads "1/12". It sits 76
    // below the picture's height in every case, the capped one included.
    EXPECT_EQ(frameOf(all, "1/12").origin.y, c.pictureHeight + 76);
  }
  // This item has no "ctime". The comparison below builds the same item with one and expects
  // exactly one text more, which ties that text to the time.
  auto header = Model::photoFinalHeader(item(
      R"({"user":{"UNIVIEW_USER_NAME":"王芳"},"index":2,"total":3,"width":304,"height":100,"title":"湖边",)"
      R"("activity":{"title":"秋天的颜色","url":"http://x/act","id":"31"}})"));
  auto all = placed(header->get("elements"));
  EXPECT_TRUE(shows(all, "3/3"));
  // No time without "ctime".
  EXPECT_EQ(
      ofKind(all, "UNText").size(),
      ofKind(
          placed(
              Model::photoFinalHeader(
                  item(
                      R"({"ctime":1700000000,"user":{"UNIVIEW_USER_NAME":"王芳"},"index":2,"total":3,"width":304,"height":100,"title":"湖边",)"
                      R"("activity":{"title":"秋天的颜色","url":"http://x/act","id":"31"}})"))
                  ->get("elements")),
          "UNText")
              .size() -
          1);
  // Searched in the joined text, so the check holds even if a sentence is split over several
  // elements.
  EXPECT_NE(joinedText(all).find("湖边"), std::string::npos);
  EXPECT_NE(joinedText(all).find("（来自照片活动：秋天的颜色）"), std::string::npos);
}

TEST_F(DetailHeaderLayoutTest, PhotoAndAlbumForwardSitsOnItsBackground) {
  auto header = Model::forwardAlbumPhotoFinalHeader(item(
      std::string("{") + kAuthor +
      R"(,"sub_title":[{"t":1,"c":"相册"}],"imglist":[{"thumbnail":"http://x/1.png","width":600,"height":400}]})"));
  auto all = placed(header->get("elements"));
  auto background = ofKind(all, "ZAFinalRepeatBGView");
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(background[0].frame.x(), 8);
  EXPECT_EQ(background[0].frame.width(), 303);
  // The background is what ends the header: its lower edge, cut to a whole number, plus a margin
  // of 8.
  EXPECT_EQ(height(header), static_cast<int>(background[0].frame.maxY()) + 8);
  // No download list is made for this header, although the test never stored its picture in the
  // cache.
  EXPECT_FALSE(header->get("downloads_url").isArray());
}

}  // namespace
