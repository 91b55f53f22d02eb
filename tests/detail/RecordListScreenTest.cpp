// One user's record list against the sandbox: what a row opens, what the comment
// and forward inputs are given, a like counted once, a new comment shown first with
// its mentions as names, and the position kept when the user comes back.

#include "RepasteFixture.h"
#include "core/ZEDataManager.h"
#include "detail/DynamicInputCommentManager.h"
#include "detail/ZARecordGetList.h"
#include "detail/ZARecordListViewController.h"
#include "feed/InputCommentManager.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedUgcBtn.h"
#include "frame/ZENavigationItem.h"
#include "layout/ZECell.h"

namespace {

using repaste_test::kDemoUid;

// The comment input as the list drives it.
class RecordingInput : public base::Object, public InputCommentManaging {
 public:
  void setDelegate(InputCommentManagerDelegate*) override {}
  // Keeps just the latest action and its parameters, so a test must look at them before it makes
  // the next tap.
  void resetActionType(int type, const base::DictionaryRef& params) override {
    action = type;
    this->params = params;
  }
  // Counting the starts lets a test show that a tap opened no input, which the last action alone
  // could not tell.
  void startInput() override { ++starts; }
  void exitInput(bool) override {}
  std::shared_ptr<ui::View> commentInputView() const override { return nullptr; }
  int action = 0;
  base::DictionaryRef params;
  int starts = 0;
};

ZEJson json(const std::string& text) { return ZEJson::jsonWithJsonString(text); }

class RecordListScreenTest : public repaste_test::RepasteFixture {
 protected:
  static constexpr std::int64_t kFriend = kDemoUid + 1;  // 张伟

  void SetUp() override {
    RepasteFixture::SetUp();
    // The screen gets its comment input by class name from the registry, so the recorder has to be
    // registered before the screen is opened. The factory keeps a weak reference, which leaves the
    // screen in charge of the input's lifetime.
    base::ClassRegistry::add(InputCommentManaging::kClassName, typeid(RecordingInput), [] {
      auto input = std::make_shared<RecordingInput>();
      input_ = input;
      return input;
    });
    screen_ = open<ZARecordListViewController>(
        "ZARecordListViewController",
        base::Dictionary::make({{"fuid", std::to_string(kFriend)}, {"fname", "张伟"}}));
    ASSERT_TRUE(screen_);
    ASSERT_TRUE(answered());
    // The tests use records 0 and 1 directly, so a shorter list is stopped here.
    ASSERT_GT(screen_->records().count(), 2u);
  }
  void TearDown() override {
    // The screen is let go before the base fixture takes down what it runs on. The registry is
    // shared by the whole process, so the real input class is put back last for the tests that
    // follow.
    screen_.reset();
    RepasteFixture::TearDown();
    base::ClassRegistry::add<DynamicInputCommentManager>(InputCommentManaging::kClassName);
  }
  RecordingInput& input() {
    auto in = input_.lock();
    EXPECT_TRUE(in);
    return *in;
  }
  ZECell& showRow(int row) {
    // The row is scrolled to the top and the main run loop drained before the cell is asked for,
    // so that the cell exists and has been laid out.
    screen_->tableView()->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    base::RunLoop::main().runUntilIdle();
    auto cell =
        std::dynamic_pointer_cast<ZECell>(screen_->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    EXPECT_TRUE(cell) << row;
    return *cell;
  }
  // Appends an item to the stored list and answers its row.
  int addItem(const ZEJson& item) {
    // records() shares its array with the stored list, so pushing here is enough for the screen to
    // find the item by index. The table is not reloaded; tests reach the new row through tap,
    // which needs no cell.
    ZEJson list = screen_->records();
    list.json().arrayValue()->push(item.json());
    return static_cast<int>(list.count()) - 1;
  }
  void tap(int touchType, const std::string& info) {
    // Sends a touch through the screen's own handler with an empty view. The handler works from
    // touch_type and the index in touch_info, so a row that was never drawn can be tapped too.
    Uniview none;
    screen_->touchUpUniview(
        none, base::Dictionary::make({{"touch_type", touchType}, {"touch_info", json(info).json()}}), {});
  }

  static inline std::weak_ptr<RecordingInput> input_;
  std::shared_ptr<ZARecordListViewController> screen_;
};

TEST_F(RecordListScreenTest, ListsTheUsersRecordsUnderTheirNameAndKeepsThePositionOnReturn) {
  EXPECT_EQ(screen_->navigationItem()->title(), "张伟的记录");
  ZEJson list = screen_->records();
  for (std::size_t i = 0; i < list.count(); ++i) {
    EXPECT_EQ(list.getJsonForIndex(static_cast<int>(i)).getLongLongForKey("fuid"), kFriend);
    EXPECT_EQ(list.getJsonForIndex(static_cast<int>(i)).getIntForKey("ntype"), 1018);
  }
  EXPECT_GE(screen_->tableView()->numberOfRows(0), static_cast<int>(list.count()));

  // An item page and back: the list as it was, at the same place, without a request.
  screen_->tableView()->setContentOffset({0, 120});
  // Leaving for another page is what saves the scroll position, here 120, and coming back restores
  // it.
  screen_->selectRow(list.getJsonForIndex(0).json(), {});
  settle();
  ASSERT_EQ(top(), "ZACommonFinalController");
  EXPECT_EQ(screen_->tableViewContentOffsetWhenDispear(), 120);
  stack_->popWidget(stack_->currentWidget().get(), false);
  base::RunLoop::main().runUntilIdle();
  // Checked right after the return and before settling, since a request started by the return
  // would still be waiting at this point.
  EXPECT_TRUE(idle());
  settle();
  EXPECT_EQ(static_cast<int>(screen_->tableView()->contentOffset().y), 120);

  // Opened anew, it asks the server again.
  stack_->popWidget(screen_.get(), false);
  settle();
  // Removing the screen itself, unlike covering it, replaces the saved position with the refresh
  // marker. The fixture's pointer keeps the object alive so that it can still be read.
  EXPECT_EQ(screen_->tableViewContentOffsetWhenDispear(), ZARecordListViewController::kRefreshMarker);
  // The stored list emptied (or already dropped): only the server can fill it again.
  std::size_t held = list.count();
  if (auto stored = screen_->records().json().arrayValue()) stored->clear();
  // Here fuid is a number, while SetUp passes it as a string; the screen takes both.
  stack_->pushWidget(stack_->currentWidget().get(), "ZARecordListViewController",
                     base::Dictionary::make({{"fuid", kFriend}, {"fname", "张伟"}}), false);
  EXPECT_TRUE(answered());
  auto again = std::dynamic_pointer_cast<ZARecordListViewController>(stack_->currentWidget());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->records().count(), held);
}

TEST_F(RecordListScreenTest, ARowOpensThePageOfItsKind) {
  // Kind 0 is told apart by the word in ntypename. Kind 1242 depends on a number there, which may
  // also come as a string: 1 and "6" open a page, 2 does not.
  struct Case {
    const char* item;
    const char* opens;  // null: nothing opens
  } cases[] = {
      {R"({"ntype":0,"ntypename":"addfriend"})", "ZABecomeFriendsFinalController"},
      {R"({"ntype":0,"ntypename":"recommandfriend"})", "ZARecommendFriendsFinalController"},
      {R"({"ntype":0,"ntypename":"birthdaynotice"})", "ZARecommendBirthdayFinalController"},
      {R"({"ntype":0,"ntypename":"updatelogo"})", nullptr},
      {R"({"ntype":1018,"rid":"5"})", "ZACommonFinalController"},
      {R"({"ntype":1192,"id":"6"})", "ZACommonFinalController"},
      {R"({"ntype":1242,"ntypename":1})", "ZACommonFinalController"},
      {R"({"ntype":1242,"ntypename":"6"})", "ZACommonFinalController"},
      {R"({"ntype":1242,"ntypename":2})", nullptr},
      {R"({"ntype":1088,"fuid":"10003","fname":"李娜"})", "ZARepasteListController"},
      {R"({"ntype":88,"topic_id":1})", nullptr},
      {R"({"ntype":1002})", nullptr},
  };
  for (const auto& c : cases) {
    // selectRow answers false whether or not a page opens, so the top of the stack is what tells
    // the cases apart.
    EXPECT_EQ(screen_->selectRow(json(c.item).json(), {}), std::optional<bool>(false)) << c.item;
    settle();
    EXPECT_EQ(top(), c.opens ? c.opens : "ZARecordListViewController") << c.item;
    // The pop is skipped when nothing opened, because it would then remove the list screen that
    // the remaining cases need.
    if (top() != "ZARecordListViewController") stack_->popWidget(stack_->currentWidget().get(), false);
    settle();
  }
  // Kept out of the table because the data handed over matters too: id 77 becomes diaryId, and the
  // title is the writer's name with a suffix.
  screen_->selectRow(json(R"({"ntype":2,"id":77,"fuid":10003,"fname":"李娜"})").json(), {});
  settle();
  ASSERT_EQ(top(), "ZADetailViewController");
  ZEJson diary = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(diary.getStringForKey("diaryId"), "77");
  EXPECT_EQ(diary.getStringForKey("fuid"), "10003");
  EXPECT_EQ(diary.getStringForKey("diaryTitle"), "李娜的日记");
}

// The photo page gets a list of its own: the album's stored list, which the album
// screens show, is not replaced by this one photo.
TEST_F(RecordListScreenTest, APhotoRowOpensOnItsFirstPictureAndLeavesTheAlbumListAlone) {
  auto albums = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumPhotoListData");
  // What the album screens hold for the album.
  if (albums) {
    // Puts a total of 9 and two photos into the stored album 70, the same album the row's pictures
    // belong to. If opening the photo wrote to that list, the checks at the end would find one
    // photo instead of two.
    ZEJson album = albums->getZEJsonObjectForID(70);
    album.setIntValue(9, "total");
    album.setDataForKey(json(R"([{"pid":1},{"pid":2}])").json(), "list");
  }
  screen_->selectRow(json(R"({"ntype":1,"fuid":10003,"fname":"李娜","zan":1,
      "imglist":[{"albumid":70,"albumtitle":"旅行","pid":12,"pos":3,"picnum":9,"large":"http://x/l.png"},
                 {"albumid":70,"pid":13,"pos":4}]})")
                         .json(),
                     {});
  settle();
  ASSERT_EQ(top(), "ZAPhotoFinalController");
  ZEJson page = ZEJson::jsonWithObject(topData());
  // The page's index is 0 because its list holds just the first picture, though the row has two.
  // The photo's own index is its place in the album counted from zero, so pos 3 becomes 2.
  EXPECT_EQ(page.getIntForKey("index"), 0);
  EXPECT_EQ(page.getStringForKey("albumname"), "旅行");
  ASSERT_EQ(page.getJsonForKey("photos").count(), 1u);
  ZEJson photo = page.getJsonForKey("photos").getJsonForIndex(0);
  EXPECT_EQ(photo.getIntForKey("index"), 2);
  EXPECT_EQ(photo.getStringForKey("pid"), "12");
  // The item has no nHD, so its large picture is used for it. The owner comes from the row's fuid
  // and fname, as the picture itself names nobody.
  EXPECT_EQ(photo.getStringForKey("nHD"), "http://x/l.png");
  EXPECT_EQ(photo.getIntForKey("isFakeData"), 1);
  EXPECT_EQ(photo.getJsonForKey("user").getStringForKey("UNIVIEW_USER_NAME"), "李娜");
  if (albums) {
    EXPECT_EQ(albums->getZEJsonObjectForID(70).getIntForKey("total"), 9);
    EXPECT_EQ(albums->getZEJsonObjectForID(70).getJsonForKey("list").count(), 2u);
  }
}

TEST_F(RecordListScreenTest, CommentAndForwardGiveTheInputWhatTheItemIs) {
  using namespace input_comment;
  ZEJson record = screen_->records().getJsonForIndex(0);
  // Taken from the stored record, so the checks hold whatever ids the sandbox hands out.
  std::string rid = record.getStringForKey("rid");

  tap(ZAFeedModel2UI::kTouchComment, R"({"index":0})");
  EXPECT_EQ(input().action, kComment);
  EXPECT_EQ(input().starts, 1);
  // The parameters are replaced at every tap, so this wrapper is assigned again after each one;
  // otherwise it would still show the previous tap's values.
  ZEJson params = ZEJson::jsonWithObject(base::Value(input().params));
  EXPECT_EQ(params.getIntForKey(kAppId), 1018);
  EXPECT_EQ(params.getStringForKey(kObjectId), rid);
  EXPECT_EQ(params.getLongLongForKey(kObjectUid), kFriend);
  EXPECT_EQ(params.getStringForKey(kPlaceholder), "评论张伟的记录");
  EXPECT_EQ(params.getStringForKey(kObjectUName), "张伟");
  EXPECT_EQ(params.getStringForKey(kObjectName), "记录");

  // A record that is itself a forward passes its own words on.
  ZEJson forwarded = ZEJson::jsonWithObject(record.json().deepCopy());
  forwarded.setDataForKey(base::Dictionary::make({{"rid", "88"}}), "sub_info");
  forwarded.setDataForKey(json(R"([{"t":1,"c":"转一下"}])").json(), "intro");
  int row = addItem(forwarded);
  tap(ZAFeedModel2UI::kTouchRepeat, R"({"index":)" + std::to_string(row) + "}");
  EXPECT_EQ(input().action, kRecordForward);
  params = ZEJson::jsonWithObject(base::Value(input().params));
  // The forwarder's words are passed on behind a separator and an @id(#name#) mention: the intro
  // "转一下" by user 10002 becomes " ‖ @10002(#张伟#)：转一下".
  EXPECT_EQ(params.getStringForKey(kSourceWords), " ‖ @10002(#张伟#)：转一下");
  // The copy still has the rid of record 0, and that is the id used, not the 88 in sub_info.
  EXPECT_EQ(params.getStringForKey(kObjectId), rid);
  EXPECT_EQ(params.getStringForKey(kSourceUName), "张伟");
  EXPECT_EQ(params.getStringForKey(kSourceName), "记录");

  // A forwarded photo: the photo's own id and kind.
  row = addItem(json(R"({"ntype":1242,"ntypename":1,"id":"900","fuid":10002,"fname":"张伟",
      "sub_title":[{"type":1,"uid":"10004","name":"赵敏"}],"imglist":[{"pid":"4321","albumid":"70"}]})"));
  tap(ZAFeedModel2UI::kTouchRepeat, R"({"index":)" + std::to_string(row) + "}");
  EXPECT_EQ(input().action, kForward);
  params = ZEJson::jsonWithObject(base::Value(input().params));
  // The item is of kind 1242 with id 900, but what gets forwarded is the photo in it: kind 1 from
  // ntypename and id 4321 from the first entry of imglist. The action is also kForward rather than
  // kRecordForward.
  EXPECT_EQ(params.getIntForKey(kAppId), 1);
  EXPECT_EQ(params.getStringForKey(kObjectId), "4321");
  EXPECT_EQ(params.getStringForKey(kPlaceholder).rfind("转发", 0), 0u);
  EXPECT_EQ(params.getStringForKey(kSourceName), "转发");

  // Other kinds and private items open no input.
  int starts = input().starts;
  row = addItem(json(R"({"ntype":1192,"id":"31","fuid":10002,"fname":"张伟"})"));
  tap(ZAFeedModel2UI::kTouchRepeat, R"({"index":)" + std::to_string(row) + "}");
  // The privacy flag travels in the touch, not in the item. It stops the forward before any input
  // is started and shows a message instead.
  tap(ZAFeedModel2UI::kTouchRepeat, R"({"index":0,"privacy":1})");
  EXPECT_EQ(input().starts, starts);
  EXPECT_EQ(overlayText(), "转发已被禁止");
}

TEST_F(RecordListScreenTest, ALikeIsShownAtOnceAndCountedOnce) {
  int row = -1;
  ZEJson list = screen_->records();
  // Looks for the first record the user has not liked yet, since a liked one would ignore the tap.
  // The loop stops as soon as row is set.
  for (int i = 0; i < static_cast<int>(list.count()) && row < 0; ++i)
    if (list.getJsonForIndex(i).getIntForKey("zan") == 0) row = i;
  ASSERT_GE(row, 0);
  ZEJson item = list.getJsonForIndex(row);
  int before = item.getIntForKey("upnum");
  ZECell& cell = showRow(row);
  auto* button = dynamic_cast<ZAUgcLikeButton*>(cell.uniview().viewWithTag(ZAFeedModel2UI::kLikeButtonTag));
  ASSERT_TRUE(button);
  // Taken once and sent twice, so the second tap carries the same touch as the first. What keeps
  // the count at one is the like already noted on the item.
  base::Value touch = button->param();
  EXPECT_FALSE(screen_->touchUpUniview(cell.uniview(), touch, {}));
  EXPECT_FALSE(screen_->touchUpUniview(cell.uniview(), touch, {}));  // already liked: nothing more
  EXPECT_TRUE(button->liked());
  // item is a view of the stored record, so the change made by the tap shows up in it at once,
  // before the server has answered.
  EXPECT_EQ(item.getIntForKey("zan"), 1);
  EXPECT_EQ(item.getIntForKey("upnum"), before + 1);
  std::string rid = item.getStringForKey("rid");
  // The like reaches the server in its own time, so its database is polled. The check after the
  // answer then shows that the count went up by one and not by two.
  ASSERT_TRUE(waitFor([&] { return server_->database().likeCount("praise", "1018", rid) == 1; }));
  ASSERT_TRUE(answered());
  // The list's own patch is not repeated when the answer comes.
  EXPECT_EQ(item.getIntForKey("upnum"), before + 1);
  EXPECT_EQ(logged("103").back(), "zan");
}

// An uploaded comment shows first on its record, its mentions as names.
TEST_F(RecordListScreenTest, AnUploadedCommentShowsFirstWithMentionsAsNames) {
  struct Case {
    const char* content;
    const char* shown;
  } cases[] = {
      {"@123(#Ann#) hi", "@Ann hi"},
      {"看 @7(#李 娜#)和@8(#Bo#)!", "看 @李 娜和@Bo!"},
      {"@123 hi", " hi"},        // an id without a name is dropped
      {"see @123", "see @123"},  // one at the very end stays
      {"plain", "plain"},
  };
  ZEJson record = screen_->records().getJsonForIndex(1);
  std::int64_t cnum = record.getLongLongForKey("cnum");
  for (const auto& c : cases) {
    // The upload is played as already finished, so the list patches its stored record without the
    // server taking part. threadId picks the record and content is the raw text with its mentions.
    auto task = ZETask::createWithSender(nullptr, "ZAUploadCommentPost", 0, 0);
    task->argDict()->set("threadId", std::string(record.getStringForKey("rid")));
    task->argDict()->set("content", c.content);
    task->argDict()->set("appId", 1018);
    ZEEngine::sharedInstance().notifyRequestSuccessForTask(task);
    settle();
    // New comments go in front, so index 0 is the one from this round even though those of earlier
    // rounds are still in the list.
    ZEJson first = record.getJsonForKey("comments").getJsonForIndex(0);
    EXPECT_EQ(first.getStringForKey("abscont"), c.shown) << c.content;
    EXPECT_EQ(first.getLongLongForKey("fuid"), kDemoUid);
    EXPECT_EQ(first.getIntForKey("appid"), 1018);
  }
  // Each of the five cases adds one comment to the same record, so the number here has to follow
  // the table above.
  EXPECT_EQ(record.getLongLongForKey("cnum"), cnum + 5);
  // Showing the comments is a local change: none of the patches made the list ask the server
  // again.
  EXPECT_TRUE(idle());
}

}  // namespace
