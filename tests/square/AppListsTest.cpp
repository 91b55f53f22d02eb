// The game and tool list, the recommended apps and the enjoy-life list against the
// sandbox: their rows, where a tap leads with which data, and "toGame" used once.

#include "SquareFixture.h"
#include "core/ZEJson.h"
#include "platform/base/Strings.h"
#include "sandbox/SquareRoutes.h"
#include "square/ZAAppListTableViewCell.h"
#include "square/ZAAppListViewController.h"
#include "square/ZAEnjoyLifeViewController.h"
#include "square/ZAEnjoyLiftTableViewCell.h"

namespace {

using namespace square_test;

// Opens the list screens on the navigation stack, waits for the sandbox's answer and checks rows,
// then taps a row and looks at what came on top. The fixture supplies the stack, the server and
// the waiting; topJson() reads the data handed to the newest screen and back() removes that screen
// again. The order matters throughout: a list has rows to check once answered() has returned, and
// a tap has to settle before the top screen is read.
class AppListsTest : public SquareFixture {
 protected:
  ZEJson topJson() { return ZEJson::jsonWithObject(stack_->currentWidget()->data()); }
  void back() {
    stack_->popWidget(stack_->currentWidget().get(), false);
    settle();
  }
};

TEST_F(AppListsTest, GameListSectionsRowsAndTheSignedGamePage) {
  auto list = open<AppListScreen>("ZAAppListViewController");
  // The null check comes first, so a screen that failed to open ends the test before anything is
  // waited for.
  ASSERT_TRUE(list && answered());
  auto& table = list->tableView();
  ASSERT_EQ(table.numberOfSections(), 2);
  EXPECT_EQ(table.numberOfRows(0), 3);
  EXPECT_EQ(table.numberOfRows(1), 2);
  EXPECT_EQ(labelIn(*list->viewForHeader(table, 1)), "实用工具");
  // A row without a description has its name in the middle.
  auto cell = std::dynamic_pointer_cast<ZAAppListTableViewCell>(list->cellForRow(table, {0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel().frame(), (gfx::Rect{51, 16, 250, 20}));
  EXPECT_TRUE(cell->detailLabel().isHidden());
  render("game-list");

  list->didSelectRow(table, {0, 1});
  settle();
  ASSERT_EQ(top(), "ZAWebViewController");
  // A tap passes everything the web page needs as data, so the title, the app id and the flags can
  // be checked without loading the page.
  ZEJson data = topJson();
  EXPECT_EQ(data.getStringForKey("webTitle"), "城市大亨");
  EXPECT_EQ(data.getStringForKey("WEB_VIEW_APP_ID"), "1226");
  EXPECT_TRUE(data.getBoolForKey("shareWeixinFriendCircle"));
  EXPECT_FALSE(data.getBoolForKey("zoom"));
  std::string url = data.getStringForKey("webUrl");
  // Only the start and the end of the address are compared, because what lies between them is not
  // fixed here. The end is the escaped form of /wap/city.php?gid=5&from=list, with lowercase hex
  // digits.
  EXPECT_TRUE(url.starts_with(server_->baseUrl() + "/mobile/wapagent.json&uid=10001?")) << url;
  EXPECT_TRUE(url.ends_with("&rurl=%2fwap%2fcity.php%3fgid%3d5%26from%3dlist")) << url;
  // The log entry carries the same app id as the page data.
  EXPECT_EQ(logged("106"), std::vector<std::string>{"toolapp:1226"});
}

// Of the three addresses the first one that is not empty wins, in the order wapurl, downloadurl,
// detailurl. With all three empty the result is empty too.
TEST_F(AppListsTest, AnAppOpensItsPageElseItsDownloadElseItsDetail) {
  auto app = [](const char* wap, const char* download, const char* detail) {
    return ZEJson::jsonWithObject(base::Value(
        base::Dictionary::make({{"wapurl", wap}, {"downloadurl", download}, {"detailurl", detail}})));
  };
  EXPECT_EQ(AppListScreen::addressOf(app("", "", "http://d.test/detail")), "http://d.test/detail");
  EXPECT_EQ(AppListScreen::addressOf(app("", "http://d.test/get", "http://d.test/detail")),
            "http://d.test/get");
  // A wapurl is a path on the server and gets wrapped in an agent address, so the test looks for
  // that part instead of comparing the whole. The download address is present and must lose.
  EXPECT_NE(
      AppListScreen::addressOf(app("/wap/a.php", "http://d.test/get", "")).find("/mobile/wapagent.json"),
      std::string::npos);
  EXPECT_EQ(AppListScreen::addressOf(app("", "", "")), "");
}

TEST_F(AppListsTest, ToGameOpensTheFirstMatchOnceAndAnUnknownIdNothing) {
  // A quick answer can open the game before the push has returned: the list is taken
  // from the stack once the game page is closed.
  open<AppListScreen>("ZAAppListViewController",
                      base::Value(base::Dictionary::make({{"toGame", sandbox::SquareRoutes::kGameAppId}})));
  ASSERT_TRUE(answered());
  ASSERT_EQ(top(), "ZAWebViewController");
  // Here the page address is the server's base plus the game's path, without the agent address a
  // tapped row gets.
  EXPECT_EQ(topJson().getStringForKey("webUrl"), server_->baseUrl() + sandbox::SquareRoutes::kGamePage);
  // Opening through toGame leaves no log entry, while a tap on a row does.
  EXPECT_TRUE(logged("106").empty());
  back();
  auto list = std::dynamic_pointer_cast<AppListScreen>(stack_->currentWidget());
  ASSERT_TRUE(list);
  // A pull to refresh later opens nothing again.
  list->tableViewNeedRefresh(list->tableView());
  ASSERT_TRUE(answered());
  EXPECT_EQ(top(), "ZAAppListViewController");
  // The toGame entry is gone from the list's data, so the next answer finds nothing to open.
  EXPECT_EQ(base::Json::write(list->data()).value(), "{}");

  // Takes the first list off the stack, so the second one opens with data of its own.
  back();
  auto other = open<AppListScreen>("ZAAppListViewController",
                                   base::Value(base::Dictionary::make({{"toGame", "9999"}})));
  // An id that matches no row leaves the list on top once the answer is in.
  ASSERT_TRUE(other && answered());
  EXPECT_EQ(top(), "ZAAppListViewController");
}

// The same screen class serves this list under another name. A full store address is passed on
// unchanged, and a row without an app id leaves the key out of the page data and logs 0.
TEST_F(AppListsTest, RecommendedAppsOneSectionAndTheStoreLinkAsItStands) {
  auto list = open<AppListScreen>("ZARecommendAppViewController");
  ASSERT_TRUE(list && answered());
  EXPECT_EQ(list->navigationItem()->title(), "精品推荐");
  EXPECT_EQ(list->tableView().numberOfSections(), 1);
  EXPECT_EQ(list->tableView().numberOfRows(0), 3);
  render("recommended-apps");
  list->didSelectRow(list->tableView(), {0, 0});
  settle();
  ASSERT_EQ(top(), "ZAWebViewController");
  EXPECT_EQ(topJson().getStringForKey("webUrl"), "https://itunes.apple.com/cn/app/id100000001");
  EXPECT_FALSE(stack_->currentWidget()->data().dictionaryValue()->contains("WEB_VIEW_APP_ID"));
  EXPECT_EQ(logged("106"), std::vector<std::string>{"gameapp:0"});
}

TEST_F(AppListsTest, EnjoyLifeNearbyFirstTheServersItemsAdviceAndWhereEachLeads) {
  auto life = open<ZAEnjoyLifeViewController>("ZAEnjoyLifeViewController");
  ASSERT_TRUE(life && answered());
  // Nearby is put in front of the three items from the server.
  ASSERT_EQ(life->appListArray().size(), 4u);
  EXPECT_EQ(life->appListArray()[0]->name, "附近");
  EXPECT_EQ(life->adviceText(), "更多生活服务即将上线，敬请期待");
  auto& table = life->appListTableView();
  EXPECT_EQ(table.numberOfRows(0), 5);  // and the advice row
  // Row 4 follows the four items at 0 to 3, so it is the advice row with a height of its own.
  EXPECT_EQ(life->heightForRow(table, {0, 4}), 145);
  auto cell = std::dynamic_pointer_cast<ZAEnjoyLiftTableViewCell>(life->cellForRow(table, {0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_LE(cell->detailLabel().frame().height(), 27);  // a long description stays within two lines
  render("enjoy-life");

  // In data, an empty text means a screen opens without data, while nullptr means the tap opens
  // nothing and the list itself stays on top.
  struct Tap {
    int row;
    const char* opens;
    const char* data;
  } taps[] = {
      {0, "ZANearbyViewController", ""},
      {1, "ZAWebViewController",
       R"({"webTitle":"看电影","webUrl":"HOST/wap/movie.php","zoom":false,"autoTitle":true})"},
      {2, "ZASquareWebViewController",
       R"({"SQUARE_WEB_VIEW_DISPLAY_TITLE":"吃美食","SQUARE_WEB_VIEW_URL":"HOST/wap/food.php"})"},
      {3, "ZAEnjoyLifeViewController", nullptr},  // style 2: nothing
      {4, "ZAEnjoyLifeViewController", nullptr},  // the advice row: nothing
  };
  for (const auto& t : taps) {
    life->didSelectRow(table, {0, t.row});
    settle();
    EXPECT_EQ(top(), t.opens) << t.row;
    // Nothing was pushed in this case, so going on would pop the list that the next taps need.
    if (!t.data) continue;
    // HOST in the table is replaced by the running server's address. The comparison is by text, so
    // the key order counts.
    EXPECT_EQ(topData(), base::replaceAll(t.data, "HOST", server_->baseUrl())) << t.row;
    stack_->popWidget(stack_->currentWidget().get(), false);
    settle();
  }
}

}  // namespace
