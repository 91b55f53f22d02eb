// The in-app browser's link reader: which rule a link meets, hostile links
// included, and that the client's own schemes count only at the start of a link
// from the service's own pages.

#include "SquareFixture.h"
#include "core/ZAConfigs.h"
#include "feed/ZAPhotoAdvertViewController.h"
#include "platform/base/Json.h"
#include "square/ZAWebVideoViewController.h"
#include "square/ZAWebViewController.h"

namespace {

using namespace square_test;
using Kind = ZAWebViewController::LinkKind;

class LinkReaderTest : public SquareFixture {};

TEST_F(LinkReaderTest, FirstMatchWinsAndHostileLinksOpenNothing) {
  struct Case {
    const char* url;
    bool fromService;
    Kind kind;
    const char* value;
  } cases[] = {
      {"objc:getRelscore", true, Kind::ScoreBridge, ""},
      {"objc:getRelscore:x", true, Kind::ScoreBridge, ""},
      {"objc:other", true, Kind::Load, ""},
      {"objc:getRelscore", false, Kind::Load, ""},
      {"extern://application.open=https://apps.tavelo.test/open", true, Kind::OpenApplication,
       "https://apps.tavelo.test/open"},
      // The engine's reading of the same link drops the colon of "https:".
      {"extern://application.open=https//apps.tavelo.test/open", true, Kind::OpenApplication,
       "https://apps.tavelo.test/open"},
      {"extern://application.open=https://apps.tavelo.test/open", false, Kind::Load, ""},
      {"https://itunes.apple.com/cn/app/id1", false, Kind::AppStore, "https://itunes.apple.com/cn/app/id1"},
      {"itmss://itunes.apple.com/cn/app/id1", true, Kind::AppStore, "itmss://itunes.apple.com/cn/app/id1"},
      {"extern://video=http//v.test/a.mp4", true, Kind::Video, "http://v.test/a.mp4"},
      // A video link whose text also names a profile is a video: the video rule comes first.
      {"extern://video=http://v.test/extern://profile,fuid=1", true, Kind::Video,
       "http://v.test/extern://profile,fuid=1"},
      {"extern://profile,fuid=5,fname=%E5%BC%A0", true, Kind::Profile,
       "extern://profile,fuid=5,fname=%E5%BC%A0"},
      {"extern://picturedetail,fuid=5,pid=7,albumid=8", true, Kind::PictureDetail,
       "extern://picturedetail,fuid=5,pid=7,albumid=8"},
      // The schemes in the middle of an ordinary address are no links of the client.
      {"http://evil.test/x?u=extern://profile,fuid=5", true, Kind::Load, ""},
      {"http://evil.test/x#partnerextern://share/record/content=a", true, Kind::Load, ""},
      {"partnerextern://share/record/content=a,pic=http://p.test/a.png", true, Kind::ShareRecord,
       "content=a,pic=http://p.test/a.png"},
      {"partnerextern://share/other", true, Kind::Load, ""},
      {"extern://profile,fuid=5", false, Kind::Load, ""},
      {"extern://somethingelse", true, Kind::Load, ""},
      {"http://www.tavelo.cn/page", true, Kind::Load, ""},
  };
  for (const auto& c : cases) {
    auto link = ZAWebViewController::readLink(c.url, c.fromService);
    EXPECT_EQ(link.kind, c.kind) << c.url;
    EXPECT_EQ(link.value, c.value) << c.url;
  }
}

TEST_F(LinkReaderTest, TheServiceIsTheApiHostAndTheWebSiteOfThisRunOnly) {
  auto& configs = ZAConfigs::sharedInstance();
  std::string api = configs.apiHostStr();
  EXPECT_TRUE(ZAWebViewController::isServicePage(api + "/game/farm.html"));
  EXPECT_TRUE(ZAWebViewController::isServicePage(configs.webHostStr() + "/wap/a.php"));
  std::string port = api.substr(api.rfind(':') + 1);
  // The last two addresses carry the API's real port, so it can't be the port that turns them
  // down: one has a user name in front of the host, the other the https scheme. The first has the
  // wrong port, 1.
  for (const std::string& other :
       std::vector<std::string>{"http://127.0.0.1:1/game", "http://evil.test/", "about:blank", "",
                                "http://user@127.0.0.1:" + port + "/", "https://127.0.0.1:" + port + "/"})
    EXPECT_FALSE(ZAWebViewController::isServicePage(other)) << other;

  std::string web = configs.webHostStr();
  // A game page needs both the web site's host and the /game/ path: the right host with
  // /wap/game.php fails, and so does /game/x on another host.
  EXPECT_TRUE(ZAWebViewController::isGamePage(web + "/game/farm.html"));
  EXPECT_FALSE(ZAWebViewController::isGamePage(web + "/wap/game.php"));
  EXPECT_FALSE(ZAWebViewController::isGamePage("http://evil.test/game/x"));
}

TEST_F(LinkReaderTest, LinkValuesAndTheGameAddressHint) {
  using Page = ZAPhotoAdvertViewController;
  // The name comes back percent-decoded (%E5%BC%A0 becomes 张). The type and logo, which the link
  // doesn't name, are present as empty strings instead of being left out.
  auto user = Page::getProfileDictionary("extern://profile,fuid=5,fname=%E5%BC%A0");
  ASSERT_TRUE(user);
  EXPECT_EQ(
      base::Json::write(base::Value(user)).value(),
      R"({"UNIVIEW_USER_UID":"5","UNIVIEW_USER_NAME":"张","UNIVIEW_USER_TYPE":"","UNIVIEW_USER_LOGO":""})");
  // A key followed at once by "," has no value, and reading it does not fail.
  EXPECT_EQ(Page::getValueFromUrlRequest("extern://profile,fname,fuid=5", "fname").value_or(""), "");
  // A key that isn't in the link at all gives an empty optional, so a caller can tell it from a
  // key whose value is an empty string.
  EXPECT_FALSE(Page::getValueFromUrlRequest("extern://profile", "fuid"));
  // The text behind "fuid=" is "5;drop" here. A link with such an id gives no dictionary at all,
  // not one with the id left blank.
  EXPECT_FALSE(Page::getProfileDictionary("extern://profile,fuid=5;drop"));

  // The second argument picks the hint: 960 gives iOS4 and 1136 gives iOS5. An address without a
  // query gets it behind a "?".
  EXPECT_EQ(ZAWebViewController::gameAddress("http://w.test/game/a", 960), "http://w.test/game/a?from=iOS4");
  EXPECT_EQ(ZAWebViewController::gameAddress("http://w.test/game/a", 1136), "http://w.test/game/a?from=iOS5");
  // With a query already there the hint is joined by "&", and it goes in front of "#top": a
  // browser doesn't send the fragment to the server, so a hint behind it would be lost.
  EXPECT_EQ(ZAWebViewController::gameAddress("http://w.test/game/a?x=1#top", 1136),
            "http://w.test/game/a?x=1&from=iOS5#top");
}

}  // namespace

namespace {

TEST(VideoPage, TheLinkStaysInItsAttribute) {
  std::string page =
      ZAWebVideoViewController::videoPage("http://v.test/a.mp4\"><script>alert(1)</script>", 320, 416);
  // The quote and the angle brackets of the link are written as entities. A raw quote would end
  // the src attribute, and the rest of the link would be read as markup.
  EXPECT_NE(page.find("src=\"http://v.test/a.mp4&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""),
            std::string::npos);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  // The two numbers are the width and height passed in above, written without decimals.
  EXPECT_NE(page.find("width=\"320\" height=\"416\""), std::string::npos);
}

}  // namespace
