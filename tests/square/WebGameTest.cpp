// Web games without the web engine: the ranking list, the score upload and its
// alert, the score share as a record, and the WeChat-moments reward, against the
// sandbox. (The browser's page side is in web/.)

#include "SquareFixture.h"
#include "core/ZAConfigs.h"
#include "core/ZAUploadDataRecord.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "platform/base/NotificationCenter.h"
#include "platform/services/OutsideKit.h"
#include "sandbox/SquareRoutes.h"
#include "square/WapGameData.h"
#include "square/ZARankingListViewController.h"
#include "square/ZAWebViewController.h"

namespace {

using namespace square_test;
using Kit = services::OutsideKit;

// A WeChat kit that keeps what it is asked to send.
class RecordingKit : public Kit {
 public:
  using Kit::Kit;
  // Nothing is sent on; the request is only appended, so a test can read the shares in the order
  // they were made.
  void call(const std::string& name, const base::DictionaryRef& params) override {
    calls.push_back({name, params});
  }
  std::vector<std::pair<std::string, base::DictionaryRef>> calls;
};

// Catches record uploads before they reach the real queue, so a test can inspect the task that a
// share produces.
class WebGameTest : public SquareFixture {
 protected:
  void SetUp() override {
    SquareFixture::SetUp();
    // Returning true reports the task as taken, and the completion is never called. The handler
    // holds this fixture's address, so it must be replaced before the fixture is destroyed.
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
  }
  void TearDown() override {
    // The shared kit and the upload handler are global and would outlive the test, so both are put
    // back before the base fixture is taken down.
    Kit::setShared(Kit::Service::WeChat, nullptr);
    ZEUploadQueueItemsManager::installHandlers();
    SquareFixture::TearDown();
  }
  std::string game() const { return server_->baseUrl() + sandbox::SquareRoutes::kGamePage; }
  // The browser without its view: the game's calls need none.
  std::shared_ptr<ZAWebViewController> browser(base::DictionaryRef data) {
    // Built by its registered class name and given its data directly, without being opened on the
    // screen stack.
    auto screen = base::ClassRegistry::createAs<ZAWebViewController>("ZAWebViewController");
    screen->setData(base::Value(data));
    return screen;
  }
  std::vector<ZETask::TaskRef> queued_;
};

TEST_F(WebGameTest, RankingRowsShowRankNameAndScoreEachInItsOwnLabel) {
  auto list = open<ZARankingListViewController>("ZARankingListViewController",
                                                base::Value(base::Dictionary::make({{"weburl", game()}})));
  ASSERT_TRUE(list && answered());
  EXPECT_EQ(list->navigationItem()->title(), "排行榜");
  ASSERT_EQ(list->rankingData().count(), 5u);
  EXPECT_EQ(list->headerView().ranking(), "你还没有成绩，快去玩一局吧");
  // The row view is the first subview of the cell's content view, so the cast also checks which
  // kind of view the cell was given.
  auto cell = list->cellForRow(list->rankingTableView(), {0, 0});
  auto* row = dynamic_cast<ZARankingListView*>(cell->contentView().subviews().at(0).get());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->rankLabel().text(), "1");
  EXPECT_EQ(row->nameLabel().text(), "张伟");
  EXPECT_EQ(row->scoreLabel().text(), "980分");
  EXPECT_EQ(list->heightForRow(list->rankingTableView(), {0, 2}), 55);
  render("ranking");

  // Another game's answer, stored under the same user, leaves this list alone.
  auto other = ZETask::createWithSender(nullptr, std::string_view(ZARankingListData::kCategory), 0, kDemoUid);
  // The address is what tells the two games apart, since category and user id do not name a game.
  other->argDict()->set("weburl", server_->baseUrl() + "/game/other.html");
  other->addToEngine();
  ASSERT_TRUE(answered());
  EXPECT_EQ(list->rankingData().count(), 5u);
}

TEST_F(WebGameTest, AddressesAndScoresTravelEncodedAndAListWithoutAddressAsksNothing) {
  auto task =
      ZETask::createWithSender(nullptr, std::string_view(ZAWapGameUploadScore::kCategory), 0, kDemoUid);
  // Both values contain characters that would split a query. Left as it is, "12&uid=99" would add
  // a uid parameter of the caller's choosing; encoded, it stays one score, "12%26uid%3D99".
  task->argDict()->set("weburl", "http://w.test/game?a=1&b=2");
  task->argDict()->set("score", "12&uid=99");
  ZAWapGameUploadScore upload;
  EXPECT_EQ(upload.innerPathForTask(*task),
            "/capi/rest.php?method=WapgameTop.addWapgameScore&url=http%3A%2F%2Fw.test%2Fgame%3Fa%3D1%26b%3D2"
            "&score=12%26uid%3D99&uid=");
  // The same task serves the ranking request, which takes over the address and leaves the score
  // out.
  ZARankingListData ranking;
  EXPECT_EQ(
      ranking.innerPathForTask(*task),
      "/capi/"
      "rest.php?method=WapgameTop.getWapgameUsersScore&url=http%3A%2F%2Fw.test%2Fgame%3Fa%3D1%26b%3D2&uid=");

  // Opened without data there is no game address to ask for, so neither a request nor a row may
  // appear.
  auto list = open<ZARankingListViewController>("ZARankingListViewController");
  ASSERT_TRUE(list);
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());
  EXPECT_EQ(list->rankingData().count(), 0u);
}

TEST_F(WebGameTest, AScoreIsRankedShownAndSharedAsARecordWithThePublicAddress) {
  auto screen = browser(base::Dictionary::make({{"webUrl", game()}}));
  // The message template arrives with the game's configuration, so that answer is awaited before a
  // score is uploaded.
  screen->loadRequest();
  ASSERT_TRUE(answered());
  EXPECT_EQ(screen->configJson().getStringForKey("share_message"),
            "我在桔瓦农场收获了score分，排名第number，快来挑战我吧！");
  screen->uploadScoreToServer("1200");
  ASSERT_TRUE(answered());
  ASSERT_TRUE(screen->scoreAlert());
  // The template is filled from the upload's answer: "score" becomes 1200 and "number" becomes the
  // rank, 1.
  EXPECT_EQ(screen->scoreAlert()->message(), "我在桔瓦农场收获了1200分，排名第1，快来挑战我吧！");

  // The alert's first other button is the share. Pressing it must put exactly one record into the
  // queue, which the next line checks before the record is read.
  screen->clickedButtonAtIndex(*screen->scoreAlert(), screen->scoreAlert()->firstOtherButtonIndex());
  ASSERT_EQ(queued_.size(), 1u);
  const auto& args = *queued_[0]->argDict();
  EXPECT_EQ(queued_[0]->dataCategory().text(), "ZAUploadDataRecord");
  // The record's text is the filled message with the game's address directly behind it, with no
  // space between.
  EXPECT_EQ(args.get(ZAUploadDataRecord::kTxtContent).stringValue(),
            "我在桔瓦农场收获了1200分，排名第1，快来挑战我吧！" + game());
  EXPECT_EQ(args.get(ZAUploadDataRecord::kPicUrl).stringValue(),
            server_->baseUrl() + "/pic/s/f/zozododo3/photo/farm_300x300.png");
  EXPECT_EQ(args.get(ZAUploadDataRecord::kPrivacy).intValue(), 0);
  EXPECT_EQ(logged("101"), std::vector<std::string>{"voicesend"});
  ASSERT_TRUE(answered());  // the game asked for its configuration again

  // The ranking now holds the user's score, and the message templates fill as asked.
  auto ranked = ZEDataManager::sharedInstance().getZEDataForCategory(ZAWapGameUploadScore::kCategory);
  // The rank is read from the stored answer of the upload, under the user's id, and not from the
  // ranking list.
  EXPECT_EQ(ranked->getZEJsonObjectForID(kDemoUid).getJsonForKey("userInfo").getStringForKey("topNum"), "1");
  auto info = [](const char* json) { return ZEJson::jsonWithObject(base::Json::parse(json).value()); };
  // Only the first occurrence of a placeholder is replaced, so "score score number" with 120 and 3
  // gives "120 score 3".
  EXPECT_EQ(ZAWebViewController::scoreMessage("score score number", info(R"({"score":120,"topNum":3})")),
            "120 score 3");
  EXPECT_EQ(ZAWebViewController::scoreMessage("no placeholders", info(R"({"score":1})")), "no placeholders");
  // Missing values are filled in as empty text; only the space between the two placeholders
  // remains.
  EXPECT_EQ(ZAWebViewController::scoreMessage("score number", info("{}")), " ");
}

TEST_F(WebGameTest, OnlyTheAnswerToItsOwnSentShareBringsTheReward) {
  auto kit = std::make_shared<RecordingKit>(Kit::Service::WeChat, base::Dictionary::make());
  Kit::setShared(Kit::Service::WeChat, kit);
  auto screen = browser(base::Dictionary::make({{"webUrl", game()},
                                                {"shareWeixinFriendCircle", true},
                                                {"WEB_VIEW_APP_ID", sandbox::SquareRoutes::kGameAppId}}));
  // The three entries above put the browser into sharing mode; the steps that follow are called by
  // hand in the order the share needs them.
  ASSERT_TRUE(screen->_isNeedShareToWeixinFriendCircle());
  screen->_requestWXFriendCircleShareInfo();
  ASSERT_TRUE(answered());
  EXPECT_EQ(screen->_getWXFriendCircleShareInfoJson().getStringForKey("giftsinfo"),
            sandbox::SquareRoutes::kGiftKey);
  // The share picture is awaited separately, since the answer with the share information does not
  // guarantee that the picture is there.
  ASSERT_TRUE(waitFor([&] { return !screen->shareImage().isNull(); }));

  // Posts the notification by which the app hears of a WeChat answer, so no WeChat client is
  // needed.
  auto respond = [](base::Value response) {
    base::NotificationCenter::defaultCenter().post("WeiXinOnResp", std::move(response));
  };
  auto answer = [](const std::string& transaction, int code) {
    return base::Value(base::Dictionary::make({{"transaction", transaction}, {"errCode", code}}));
  };
  // Any other WeChat answer (another screen's share, a response with no share out) brings nothing.
  respond(answer("someone-else", 0));
  // This answer is plain text instead of a dictionary, so the listener must cope with a value that
  // has no transaction at all.
  respond(base::Value("weixin://response"));
  screen->_shareToWeixinFriendCircle();
  ASSERT_EQ(kit->calls.size(), 1u);
  const auto& sent = *kit->calls[0].second;
  // In the WeChat SDK scene 1 is the timeline, that is, the moments page and not a chat.
  EXPECT_EQ(sent.get("scene").intValue(), 1);
  EXPECT_EQ(sent.get("title").stringValue(), "桔瓦农场：和好友一起种菜收菜");
  EXPECT_EQ(sent.get("extendUrl").stringValue(), game());
  // The transaction sent with the share is also kept as the pending one; an answer is recognised
  // by comparing the two.
  std::string mine(sent.get("transaction").stringValue());
  ASSERT_EQ(screen->pendingShare(), mine);
  // A cancelled send is counted but not rewarded, and ends that share.
  respond(answer(mine, -2));
  // A reward would show as a new request, so after some time for the notification to work through,
  // the engine must have none.
  settle();
  EXPECT_TRUE(ZEEngine::sharedInstance().getAllRequest().empty());
  EXPECT_TRUE(screen->pendingShare().empty());

  screen->_shareToWeixinFriendCircle();
  // The second share is answered with its own transaction, read from the second recorded call, and
  // with code 0 for success.
  respond(answer(std::string(kit->calls[1].second->get("transaction").stringValue()), 0));
  ASSERT_TRUE(answered());
  // The reward's text is checked twice: as the stored answer and as what the user sees in the
  // overlay.
  EXPECT_EQ(screen->_getWXFriendCircleShareGiftsJson().getStringForKey("res"), "分享成功，送你2朵鲜花");
  EXPECT_EQ(overlayText(), "分享成功，送你2朵鲜花");
  EXPECT_EQ(logged("147"), (std::vector<std::string>(4, "gardenshare")));
}

}  // namespace
