// The feed's ad row (request, answer, row and click) and the photo campaign page's
// links.

#include "FeedScreenFixture.h"
#include "core/ZERequestBuilder.h"
#include "feed/GdtAdData.h"
#include "feed/ZAPhotoAdvertViewController.h"
#include "feed/ZEGdtView.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

namespace {

using namespace feed_screen_test;

const char* const kAd = R"({"ext":{"appname":"好游戏","iconurl":"http://x/i.png"},"txt":"快来玩",
  "img":"http://x/p.png","viewid":"v1","rl":"http://ad.x/c?id=1","acttype":"0"})";

// The ad request travels inside the rurl parameter, with a JSON object as its ext part. The test
// unpacks both layers, then builds the outer HTTP request from the same object.
TEST(GdtAdDataTest, RequestTellsTheNetworkNothingAboutTheDevice) {
  GdtAdData data;
  auto task = ZETask::createWithSender(nullptr, std::string_view(GdtAdData::kCategory));
  auto request = data.getDataRequestForTask(task);
  ASSERT_TRUE(request);
  const auto& params = *request->requestParams();
  EXPECT_EQ(params.get("third").stringValue(), "gdt");
  std::string rurl(params.get("rurl").stringValue());
  // "&ext=" is five characters long, hence the 5. All that follows is read as JSON, so ext has to
  // come last in rurl.
  std::string ext = rurl.substr(rurl.find("&ext=") + 5);
  ZEJson req = ZEJson::jsonWithJsonString(ext).getJsonForKey("req");
  EXPECT_EQ(std::string(req.getStringForKey("appid")), GdtAdData::kAppId);
  EXPECT_EQ(std::string(req.getStringForKey("postype")), "5");
  for (const char* key : {"remoteip", "muid", "muidtype", "c_device"})
    EXPECT_TRUE(req.getObjectForKey(key).isAbsent()) << key;
  EXPECT_NE(rurl.find(std::string("posid=") + GdtAdData::kPlacementId + "&"), std::string::npos);
  // Unsigned, to the network's host, the inner path escaped as a URL.
  auto http = ZERequestBuilder::build(request);
  ASSERT_TRUE(http);
  // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
  // test.
  EXPECT_EQ(http->url().rfind(std::string(GdtAdData::kHostUrl) + "/gdt_mview.fcg?adposcount=1", 0), 0u);
  EXPECT_EQ(http->url().find("oauth_"), std::string::npos);
  EXPECT_EQ(http->url().find('"'), std::string::npos);
}

TEST(GdtAdDataTest, OnlyASuccessfulAnswerWithAnAdGivesOne) {
  const std::string slot = GdtAdData::kPlacementId;
  // The first row is the good answer, with ret as a bare number; the others each break one
  // condition: ret not 0, rpt not 0, an empty list, another placement's ad, data that is no
  // dictionary.
  const std::pair<std::string, bool> cases[] = {
      {R"({"ret":0,"rpt":"0","data":{")" + slot + R"(":{"list":[{"viewid":"v1"}]}}})", true},
      {R"({"ret":"1","rpt":"0","data":{")" + slot + R"(":{"list":[{"viewid":"v1"}]}}})", false},
      {R"({"ret":"0","rpt":"2","data":{")" + slot + R"(":{"list":[{"viewid":"v1"}]}}})", false},
      {R"({"ret":"0","rpt":"0","data":{")" + slot + R"(":{"list":[]}}})", false},
      {R"({"ret":"0","rpt":"0","data":{"other":{"list":[{"viewid":"v1"}]}}})", false},
      {R"({"ret":"0","rpt":"0","data":[1]})", false},
  };
  for (const auto& [answer, found] : cases) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(GdtAdData::firstAd(json(answer)).json().isDictionary(), found);
  }
}

TEST(GdtViewTest, ShowsTheAdAndOpensOnlyWebLinksOfTheOpeningKind) {
  auto& app = ui::Application::shared();
  // The application object is shared by the whole process, so the test counts from what earlier
  // tests left.
  std::size_t opened = app.openedURLs().size();
  ZEGdtView view;
  view.setData(json(kAd));
  EXPECT_EQ(view.gdtNameText()->text(), "好游戏");
  EXPECT_EQ(view.gdtContentText()->text(), "快来玩");
  EXPECT_EQ(view.viewid(), "v1");
  view.donwloadClick();
  ASSERT_EQ(app.openedURLs().size(), opened + 1);
  // acttype and s are joined with & because the link already has a query. s is JSON with its
  // braces and quotes escaped; no touch came before this click, and each down and up coordinate
  // reads -999.
  EXPECT_EQ(app.openedURLs().back(),
            "http://ad.x/"
            "c?id=1&acttype=0&s=%7B%22down_x%22:%22-999%22,%22down_y%22:%22-999%22,%22up_x%22:%22-999%22,"
            "%22up_y%22:%22-999%22%7D");
  // Each ad breaks one condition and meets the other: a web link with acttype 1, then acttype 0
  // with a file address. The unchanged count after the loop covers both.
  for (const char* other :
       {R"({"rl":"http://ad.x/c","acttype":"1"})", R"({"rl":"file:///etc/passwd","acttype":"0"})"}) {
    view.setData(json(other));
    view.donloadClick();
  }
  EXPECT_EQ(app.openedURLs().size(), opened + 1);
}

TEST_F(FeedScreenTest, AnAdBecomesTheSeventhRow) {
  int before = feed_->tableView()->numberOfRows(0);
  feed_->processGdtData(json(kAd));
  feed_->tableView()->reloadData();
  EXPECT_EQ(feed_->tableView()->numberOfRows(0), before + 1);
  EXPECT_EQ(feed_->tableView()->rectForRow(ui::IndexPath::forRow(6, 0)).height(),
            ObjectListModelController::kAdRowHeight);
  // An answer without an ad leaves the list as it is.
  feed_->processGdtData(ZEJson());
  EXPECT_EQ(feed_->tableView()->numberOfRows(0), before + 1);
}

// ---- The photo campaign page ----

using Page = ZAPhotoAdvertViewController;

TEST(PhotoCampaignLinkTest, ValuesByKey) {
  const std::string link =
      "extern://picturedetail,fuid=10002,fname=%E5%BC%A0%E4%BC%9F,pid=88001,albumtitle=%E7%A7%8B";
  EXPECT_EQ(Page::getValueFromUrlRequest(link, "fuid"), "10002");
  EXPECT_EQ(Page::getValueFromUrlRequest(link, "fname"), "张伟");  // decoded once
  EXPECT_EQ(Page::getValueFromUrlRequest(link, "albumtitle"), "秋");
  EXPECT_EQ(Page::getValueFromUrlRequest(link, "pid"), "88001");  // the last value, up to the added ","
  // No value and an empty value are different answers: nullopt says that the key is not there, or
  // that link or key is empty, while a key without text gives "" below.
  EXPECT_EQ(Page::getValueFromUrlRequest(link, "flogo"), std::nullopt);
  EXPECT_EQ(Page::getValueFromUrlRequest("", "fuid"), std::nullopt);
  EXPECT_EQ(Page::getValueFromUrlRequest(link, ""), std::nullopt);
  // Decoded once only: an encoded "%" stays a "%25" text after one decoding.
  EXPECT_EQ(Page::getValueFromUrlRequest("x,fname=a%2541", "fname"), "a%41");
  // The first occurrence anywhere counts.
  EXPECT_EQ(Page::getValueFromUrlRequest("x,pid=1,pid=2", "pid"), "1");
  // A key at the very end, or one holding the separator, has an empty value.
  EXPECT_EQ(Page::getValueFromUrlRequest("x,pid", "pid"), "");
  EXPECT_EQ(Page::getValueFromUrlRequest("http://host/game.php?gid=5", ","), "");
}

// A table of links with the outcome for the profile and the photo screen side by side. The user
// fields count for both, while pid matters to the photo alone, which is why the fifth row gives
// true and false.
TEST(PhotoCampaignLinkTest, ScreensOpenOnlyForCheckedValues) {
  struct Case {
    const char* link;
    bool profile, picture;
  };
  // The second row shows that name, avatar path and isstar may be left out; the last four show
  // that a bad value for one of them refuses both screens.
  const Case cases[] = {
      {"extern://x,fuid=10002,fname=%E5%BC%A0,flogo=/a/1.png,isstar=0,pid=5,albumid=7", true, true},
      {"extern://x,fuid=10002,pid=5,albumid=7", true, true},
      {"extern://x,fname=%E5%BC%A0,pid=5,albumid=7", false, false},          // no user id
      {"extern://x,fuid=10002;drop,pid=5,albumid=7", false, false},          // not digits
      {"extern://x,fuid=10002,pid=../5,albumid=7", true, false},             // photo id not digits
      {"extern://x,fuid=10002,pid=5,albumid=7,fname=%E5%BC", false, false},  // broken encoding
      {"extern://x,fuid=10002,pid=5,albumid=7,flogo=javascript:alert(1)", false, false},
      {"extern://x,fuid=10002,pid=5,albumid=7,flogo=//evil/x.png", false, false},
      {"extern://x,fuid=10002,pid=5,albumid=7,isstar=yes", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(Page::getProfileDictionary(c.link) != nullptr, c.profile);
    EXPECT_EQ(Page::getPicDetailViewController(c.link) != nullptr, c.picture);
  }
  auto photo = Page::getPicDetailViewController(
      "extern://picturedetail,fuid=10002,fname=%E5%BC%A0%E4%BC%9F,flogo=/a.png,isstar=0,albumid=7001,"
      "albumtitle=%E7%A7%8B%E5%A4%A9,pid=88001");
  ASSERT_TRUE(photo);
  // Comparing the written JSON pins names, order and types at once: albumtitle becomes albumname,
  // isstar becomes UNIVIEW_USER_TYPE, ids stay text, and index "0" is added though the link has
  // none. A failed write gives "" and so a mismatch.
  EXPECT_EQ(
      base::Json::write(photo).value_or(""),
      R"({"albumid":"7001","albumname":"秋天","index":"0","pid":"88001","user":{"UNIVIEW_USER_UID":"10002",)"
      R"("UNIVIEW_USER_NAME":"张伟","UNIVIEW_USER_TYPE":"0","UNIVIEW_USER_LOGO":"/a.png"}})");
}

// The page without its browser: links are put to it directly.
class PageWithoutBrowser : public Page {
 public:
  void viewDidLoad() override {}
};
// Registers the class while the program loads, before a test looks it up by name; the bool exists
// just for that initializer.
[[maybe_unused]] const bool kPageRegistered =
    base::ClassRegistry::add<PageWithoutBrowser>("TestCampaignPage");

TEST_F(FeedScreenTest, CampaignLinksOpenProfilesAndPhotosInsteadOfLoading) {
  // Each row ties a widget name to a class. The screens named in kOpened get OpenedScreen, so a
  // push can be checked by name and data without the real screens.
  auto rows = base::Array::make(
      {base::Dictionary::make({{"uuid", "TestCampaignPage"}, {"class", "TestCampaignPage"}})});
  for (const char* id : kOpened)
    rows->push(base::Dictionary::make({{"uuid", id}, {"class", "OpenedScreen"}}));
  ZENavigationController::setRegistryRows(rows);
  ASSERT_TRUE(stack_->pushWidget(
      feed_.get(), "TestCampaignPage",
      base::Dictionary::make(
          {{"argJson", base::Dictionary::make({{"url", "http://h:1/web/photo-advert.html?from=banner"},
                                               {"id", "31"},
                                               {"title", "秋天的颜色"}})}}),
      false));
  auto page = std::dynamic_pointer_cast<Page>(stack_->currentWidget());
  ASSERT_TRUE(page);
  EXPECT_EQ(top(), "TestCampaignPage");
  EXPECT_EQ(page->navigationItem()->title(), "秋天的颜色");
  // true lets the address load; false means that the page has dealt with the link itself.
  EXPECT_TRUE(page->handleLink("http://h:1/web/photo-advert.html?page=2"));
  EXPECT_FALSE(
      page->handleLink("extern://profile,fuid=10003,fname=%E7%8E%8B%E8%8A%B3,flogo=/a/10003.png,isstar=0"));
  EXPECT_EQ(top(), "ZAProfileViewController");
  // The profile gets the avatar path as the link had it; the photo screen further down gets it
  // with the host in front.
  EXPECT_EQ(base::Json::write(topData()).value_or(""),
            R"({"UNIVIEW_USER_UID":"10003","UNIVIEW_USER_NAME":"王芳","UNIVIEW_USER_TYPE":"0",)"
            R"("UNIVIEW_USER_LOGO":"/a/10003.png"})");
  stack_->popWidget(stack_->currentWidget().get(), false);
  EXPECT_FALSE(
      page->handleLink("extern://picturedetail,fuid=10003,fname=%E7%8E%8B%E8%8A%B3,flogo=/a/10003.png,"
                       "isstar=0,albumid=7001,albumtitle=%E7%A7%8B,pid=88002"));
  EXPECT_EQ(top(), "ZAPhotoFinalController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("needRefresh")), "1");
  EXPECT_EQ(std::string(opened.getStringForKey("canForward")), "1");
  EXPECT_EQ(std::string(opened.getJsonForKey("photos").getJsonForIndex(0).getStringForKey("pid")), "88002");
  // The avatar path is on the campaign page's host.
  EXPECT_EQ(std::string(opened.getJsonForKey("user").getStringForKey("UNIVIEW_USER_LOGO")),
            "http://h:1/a/10003.png");
  EXPECT_EQ(logged(112).back(), "see");
  stack_->popWidget(stack_->currentWidget().get(), false);
  // A link that fails its checks opens nothing and does not load either.
  EXPECT_FALSE(page->handleLink("extern://picturedetail,fuid=1;2,pid=3,albumid=4"));
  // fuid alone is bad here, as 1;2 is not all digits. The pop above matters: without it the photo
  // screen would still be on top.
  EXPECT_EQ(top(), "TestCampaignPage");
}

}  // namespace
