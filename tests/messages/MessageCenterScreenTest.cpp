/*
 * Drives the message centre through its three tabs (0 messages, 1 notices, 2 chats) against a
 * sandbox server and checks what each tap leads to. A test opens the screen, waits for its list to
 * arrive, then calls the list, action or reply handlers directly instead of sending touches.
 * Results are read from the top of the widget stack, the lists the screen shares with the test,
 * engine observers and the server's own data. Much of that state sits in singletons that outlive a
 * test, so what a test starts or counts is reset or removed again at its end. Screens slide in on
 * a manual clock, so the clock has to be moved and the run loop drained before the top screen is
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "NoticeFixture.h"
#include "core/EngineTestSupport.h"
#include "core/MyUserInfo.h"
#include "core/ZALogService.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "messages/MessageCenterTargets.h"
#include "messages/ZAChatDataManager.h"
#include "messages/ZAChatTalkedFriendCell.h"
#include "messages/ZAMessageCenterThreadSource.h"
#include "messages/ZAMessageCenterViewController.h"
#include "platform/base/Json.h"

// The message centre screen: its tabs, lists, rows and their taps.

namespace {

using namespace chat_test;
using engine_test::RecordingObserver;

// Fixture that adds the screen registry and the row helpers to NoticeTest. The helpers take the
// tab as a plain state number, the same number that selects the table and the item list.
class MessageCenterScreenTest : public NoticeTest {
 protected:
  void SetUp() override {
    NoticeTest::SetUp();
    // The centre and the message detail are registered with their own classes. Root and the
    // screens below get ChatOpenedScreen instead, so a tap can be checked by the uuid it opened
    // without building the real target. A test that opens a further screen needs its id added
    // here.
    auto rows = base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "ChatOpenedScreen"}}),
                                   base::Dictionary::make({{"uuid", "ZAMessageCenterViewController"},
                                                           {"class", "ZAMessageCenterViewController"}}),
                                   base::Dictionary::make({{"uuid", "ZAMessageDetailViewController"},
                                                           {"class", "ZAMessageDetailViewController"}})});
    for (const char* id :
         {"ZAProfileViewController", "ZATeamDetailViewController", "ZAChatDetailViewController",
          "ZAProfileVisitorListController", "ZASendGiftViewController", "ZATeamRepasteViewController",
          "ZADetailViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "ChatOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    // The counts belong to a shared manager and decide which tab opens when the data names none,
    // so a leftover count from another test would change the starting tab.
    ZANoticeManager::sharedInstance()->resetAllNum();
  }
  void TearDown() override {
    ZANoticeManager::sharedInstance()->resetAllNum();
    NoticeTest::TearDown();
  }
  // Opens the centre and drains the run loop once, so work queued while opening has run before the
  // caller looks. The result is null when the screen did not open, which is why callers assert on
  // it first. List content may still be on its way: use loaded() for that.
  std::shared_ptr<ZAMessageCenterViewController> openCentre(base::Value data = {}) {
    auto centre = open<ZAMessageCenterViewController>("ZAMessageCenterViewController", data);
    if (centre) base::RunLoop::main().runUntilIdle();
    return centre;
  }
  // Waits for both the data and the table to catch up. The table shows one row more than the list
  // has items, so 5 items need 6 rows; comparing the two also rules out a list that has arrived
  // while the table still reports its old size. Any state other than 0 is checked against the
  // notices list.
  bool loaded(ZAMessageCenterViewController& centre, int state) {
    return waitFor([&] {
      auto list = state == 0 ? ZAMessageCenterViewController::messageList()
                             : ZAMessageCenterViewController::noticeList();
      return list.count() > 0 &&
             centre.tableFor(state)->numberOfRows(0) == static_cast<int>(list.count()) + 1;
    });
  }
  // Gives an empty string when the stack has no widget, so a comparison fails cleanly instead of
  // dereferencing null.
  std::string topUuid() const {
    return stack_->currentWidget() ? stack_->currentWidget()->uuid() : std::string();
  }
  // The first item of the list that passes `pick`, and its row; -1 when there is none.
  template <typename Pick>
  static std::pair<ZEJson, int> find(const ZEJson& list, Pick pick) {
    // Scans from the front and stops at the first match. The index returned is used directly as
    // the table row, since items start at row 0 and the extra row comes after them.
    for (std::size_t i = 0; i < list.count(); ++i) {
      ZEJson item = ZEJson::jsonWithObject(list.getJsonForIndex(static_cast<std::int32_t>(i)).json());
      if (pick(item)) return {item, static_cast<int>(i)};
    }
    return {ZEJson(), -1};
  }
  // Callers check the row with ASSERT_GE(row, 0) before using it, because -1 comes back when the
  // demo data has no item of that type.
  static std::pair<ZEJson, int> ofType(const ZEJson& list, int mctype) {
    return find(list, [mctype](const ZEJson& item) { return item.getIntForKey("mctype") == mctype; });
  }
  // A row button pressed on the row's own cell.
  void press(ZAMessageCenterViewController& centre, int state, int row, int action) {
    // The cell is built by the item list itself and handed back to its action handler, so the
    // handler can work out the item from the cell. A failed assertion in here leaves only this
    // helper; the calling test carries on.
    auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
        centre.itemList(state).cellForRow(*centre.tableFor(state), ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    centre.itemList(state).zaMessageCenterTableViewCellActionType(*cell, action);
  }
  // One second on the manual clock carries a pushed screen through its slide, and draining the
  // loop then runs what that released. Call it before topUuid() after any tap that opens a screen.
  void settle() {
    clock_->advance(1);
    base::RunLoop::main().runUntilIdle();
  }
  // Text that does not parse turns into an empty value and raises no error, so a typo in a literal
  // shows up only in a later expectation.
  static ZEJson parsed(const char* text) {
    return ZEJson::jsonWithObject(base::Json::parse(text).value_or({}).deepCopy(true));
  }
  // Builds the server's count answer: type 3001 carries the messages total and 3002 the notices
  // total. noticesAnswer(0, 2) therefore means no new messages and two new notices.
  static ZEJson noticesAnswer(long long messages, long long notices) {
    auto item = [](int type, long long total) {
      return base::Dictionary::make({{"type", type}, {"total", total}});
    };
    return ZEJson::jsonWithObject(base::Dictionary::make(
        {{"notices", base::Array::make({item(3001, messages), item(3002, notices)})}}));
  }
};

// The background view exists from the start but is hidden; highlighting the cell is what reveals
// it. The conversation is fed straight into the shared chat data, so no server connection is
// needed, and that data is reset at the end.
TEST_F(MessageCenterScreenTest, AConversationRowShowsTheGrainWhenPressed) {
  ZAChatDataManager::sharedInstance().setChatInitJson(
      ZEJson::jsonWithJsonString(R"({"messages":{"fmsgs":{"10007":{"uid":"10007","msgs":[]}}}})"));
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 2}}));
  ASSERT_TRUE(centre);
  auto cell = centre->chatList().cellForRow(*centre->tableFor(2), ui::IndexPath::forRow(0, 0));
  ASSERT_TRUE(cell && cell->selectedBackgroundView());
  EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
  cell->setHighlighted(true);
  EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
  ZAChatDataManager::sharedInstance().reset();
}

TEST_F(MessageCenterScreenTest, TheChatsTabListsOnlyConversationsWithSomethingUnread) {
  // The demo world's multi-person chat has lines the user has not read.
  const auto unread = server_->chat().groupUnread(kDemoUid, "9001T");
  // The expected count is read from the server, not written down, so the test follows the demo
  // data. It must be above 0, or the conversation would not be listed at all.
  ASSERT_GT(unread, 0);
  chat().start();
  ASSERT_TRUE(connected());
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 2}}));
  ASSERT_TRUE(centre);
  auto& table = *centre->tableFor(2);
  // Conversations arrive after the connection is up, so the table is reloaded only once the list
  // holds its single entry; otherwise row 0 could be built from older data.
  ASSERT_TRUE(waitFor([] { return MessageCenterChatList::conversations().size() == 1; }));
  table.reloadData();
  auto header = centre->chatList().viewForHeader(table, 0);
  ASSERT_TRUE(header);
  // Takes the text of the first label directly under the header. No label gives an empty string,
  // so the last check of this test passes with another title as well as with none.
  auto headerText = [](const ui::ViewRef& view) {
    for (const auto& sub : view->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label->text();
    return std::string();
  };
  EXPECT_EQ(headerText(header), "未读聊天");
  auto cell = centre->chatList().cellForRow(table, ui::IndexPath::forRow(0, 0));
  auto* row = dynamic_cast<ZAChatTalkedFriendCell*>(cell->contentView().viewWithTag(1000));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->labelOfname().text(), "周末爬山小分队等3人");
  EXPECT_EQ(row->labelOfPrompt().text(), std::to_string(unread));

  // Read, it leaves the list: no conversation shows a count of 0.
  ASSERT_TRUE(waitFor([] {
    // An initial request still under way could bring back the unread count from before it is
    // cleared. The wait ends only when no ZAChatInitSystem request is left in the engine.
    for (const auto& request : ZEEngine::sharedInstance().getAllRequest())
      if (request->task() && request->task()->dataCategory().text() == "ZAChatInitSystem") return false;
    return true;
  }));
  // Clearing happens on the server only. The client learns of it through the refresh on the next
  // line, and the list empties when that answer has been handled.
  server_->chat().clearGroupUnread(kDemoUid, "9001T");
  ZAChatDataManager::sharedInstance().updateChatInitialiseInfo();
  ASSERT_TRUE(waitFor([] { return MessageCenterChatList::conversations().empty(); }));
  table.reloadData();
  EXPECT_NE(headerText(centre->chatList().viewForHeader(table, 0)), "未读聊天");
}

// Covers both ways the first tab is chosen: an explicit TabChange in the data, or, without it, the
// unread counts.
TEST_F(MessageCenterScreenTest, TheTabFollowsTheDataOrTheCounts) {
  auto data = base::Dictionary::make({{"TabChange", 2}});
  auto centre = openCentre(data);
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->currentState(), ZAMessageCenterViewController::kChats);
  // The key is consumed from the caller's own dictionary, so opening again with the same data
  // would no longer force a tab.
  EXPECT_FALSE(data->contains("TabChange"));
  EXPECT_FALSE(centre->tableFor(2)->isHidden());
  EXPECT_TRUE(centre->tableFor(0)->isHidden());
  // The first centre is removed so that the second one starts afresh and has to choose its tab
  // from the counts.
  stack_->popWidget(centre.get(), false);

  // With 0 messages and 2 notices the centre opens on the notices tab and shows the badge at index
  // 1.
  ZANoticeManager::sharedInstance()->processJson(noticesAnswer(0, 2));
  centre = openCentre();
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->currentState(), ZAMessageCenterViewController::kNotices);
  EXPECT_EQ(centre->tabView().tabBadge(1).isHidden(), false);
  // The notices' answer clears their count.
  ASSERT_TRUE(loaded(*centre, 1));
  EXPECT_TRUE(waitFor([] { return ZANoticeManager::sharedInstance()->numberOfMessageType(3002) == 0; }));
}

TEST_F(MessageCenterScreenTest, RowsOfTheNoticesListAndAFriendRequestAnswered) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 1}}));
  ASSERT_TRUE(centre);
  ASSERT_TRUE(loaded(*centre, 1));
  auto& table = *centre->tableFor(1);
  ASSERT_TRUE(
      std::dynamic_pointer_cast<ZARecentVisitorsCell>(table.cellForRow(ui::IndexPath::forRow(0, 0))) ||
      table.numberOfRows(0) > 1);
  // This value shares its storage with the screen's list: the marks set by the handler are visible
  // through it, and the insert below changes what the handler will find when the answer comes.
  ZEJson list = ZAMessageCenterViewController::noticeList();
  int row = -1;
  for (std::size_t i = 0; i < list.count(); ++i)
    if (list.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("mctype") == 30025) {
      row = static_cast<int>(i);
      break;
    }
  // Row 0 would not do, because the insert further down goes in at index 1 and has to push this
  // request along. A request at row 3, for example, ends up at row 4.
  ASSERT_GT(row, 0);
  const std::string smid = list.getJsonForIndex(row).getStringForKey("smid");
  auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
      centre->itemList(1).cellForRow(table, ui::IndexPath::forRow(row, 0)));
  ASSERT_TRUE(cell);
  // Holding the server's calls keeps the request pending, which gives the test time to see the
  // pending mark and to move the list before the answer is let through.
  server_->holdCalls();
  centre->itemList(1).zaMessageCenterTableViewCellActionType(*cell, kMsgActionAccept);
  // The mark is set as soon as the button is pressed, before any answer.
  EXPECT_EQ(list.getJsonForIndex(row).getStringForKey("addingFriend"), "1");
  // The list moves before the answer comes: the request is found by its id.
  list.insertDataAtIndex(base::Dictionary::make({{"mctype", 30025}, {"smid", "other"}}), 1);
  server_->releaseCalls();
  // Acceptance turns the item from type 30025 into 30026 in place. The inserted item has the same
  // starting type but another smid, so if the answer were applied by position or by type alone,
  // the checks on smid and on index 1 would fail.
  ASSERT_TRUE(waitFor([&] { return list.getJsonForIndex(row + 1).getStringForKey("mctype") == "30026"; }));
  EXPECT_EQ(list.getJsonForIndex(row + 1).getStringForKey("smid"), smid);
  EXPECT_EQ(list.getJsonForIndex(1).getIntForKey("mctype"), 30025);
  EXPECT_EQ(list.getJsonForIndex(row + 1)
                .getJsonForKey("sub_info")
                .getJsonForKey("intro")
                .getJsonForIndex(0)
                .getStringForKey("c"),
            "已同意");
}

TEST_F(MessageCenterScreenTest, RowTapsOpenTheirScreens) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  // When opens names the centre itself, the tap is expected to open nothing and leave the centre
  // on top.
  struct Case {
    const char* item;
    const char* opens;
  };
  const Case cases[] = {
      {R"({"mctype":30012,"fname":"Lin","thread_cid":"8001"})", "ZAMessageDetailViewController"},
      {R"({"ntype":88,"ntypename":"invite","group":{"gid":"5001","name":"G"}})",
       "ZATeamDetailViewController"},
      {R"({"ntype":88,"ntypename":"admin_delete_topic"})", "ZAMessageCenterViewController"},
      {R"({"mctype":30017})", "ZAMessageCenterViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    centre->actions().didSelectItem(
        ZEJson::jsonWithObject(base::Json::parse(c.item).value_or({}).deepCopy()));
    // Pushes slide in on the clock.
    clock_->advance(1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(topUuid(), c.opens);
    // Only a screen that was pushed is popped. After a case that opens nothing the centre is on
    // top, and popping it would end the test's own screen.
    if (stack_->currentWidget() != centre) stack_->popWidget(stack_->currentWidget().get(), false);
    base::RunLoop::main().runUntilIdle();
  }
  // The 30012 item is the one case here that opens the message detail, and the kind of thread it
  // selected is still set after the other taps.
  EXPECT_EQ(centre->threads().detailType(), ZAMessageCenterThreadSource::kLeaveWords);
}

TEST_F(MessageCenterScreenTest, TheCakesStopWhenTheScreenGoes) {
  // The user record is shared, so the birthday written here is cleared again on the last line.
  // Without a record there is nothing to set and the test is skipped.
  auto info = ZAConfigs::sharedInstance().myUserInfo();
  if (!info) GTEST_SKIP() << "no user record";
  // The date is taken at run time, so the birthday falls on the current day whenever the test
  // runs; that is what sets the cakes going as the screen opens.
  info->setBirthdaynew("1990-" + ZAConfigs::formateDateToString());
  auto centre = openCentre();
  ASSERT_TRUE(centre);
  EXPECT_TRUE(centre->cakes().running());
  stack_->popWidget(centre.get(), false);
  EXPECT_FALSE(centre->cakes().running());
  info->setBirthdaynew(std::nullopt);
}

// Reads "a.b.0.c" off a value: keys of dictionaries, indexes of arrays.
std::string at(const base::Value& value, const std::string& path) {
  // Walks one part per turn. For "photos.0.pid" it goes into the key "photos", then into index 0,
  // and reads "pid" as a string because no dot follows.
  ZEJson json = ZEJson::jsonWithObject(value);
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The first character alone decides between index and key, so a dictionary key that starts
    // with a digit cannot be reached by such a path.
    const bool index = !part.empty() && std::isdigit(static_cast<unsigned char>(part[0]));
    if (dot == std::string::npos)
      return index ? std::string(json.getStringForIndex(std::stoi(part)))
                   : std::string(json.getStringForKey(part));
    json = index ? ZEJson(json.getJsonForIndex(std::stoi(part))) : ZEJson(json.getJsonForKey(part));
    start = dot + 1;
  }
}

// Checks the mapping from an item to a target screen and its data without opening anything, so the
// targets need no registry rows here.
TEST_F(MessageCenterScreenTest, TheObjectAnItemIsAboutByKindAndType) {
  const std::string me = std::to_string(kDemoUid);
  // Each entry of expect pairs a path for at() with the string found there. Numbers are compared
  // as text, so an appid of 1242 is expected as "1242".
  struct Case {
    const char* item;
    const char* opens;  // "" for nothing
    std::vector<std::pair<std::string, std::string>> expect;
  };
  // For appid 1242 with a source, source.type picks the screen: 1 a photo, 6 an album, 2 a diary.
  // For appid 1 and 2 the mctype decides whose item it is: 30013 gives the signed-in user as
  // owner, while 30014 takes the owner from the item. The last three items lack a usable
  // combination and must give no target.
  const Case cases[] = {
      {R"({"appid":1242,"oname":"O","ouid":"9","source":{"type":1,"albumid":"4","albumtitle":"T"}})",
       "ZAPhotoFinalController",
       {{"albumid", "4"}, {"albumname", "T"}, {"user.UNIVIEW_USER_UID", "9"}, {"photos.0.appid", "1242"}}},
      {R"({"appid":1242,"oname":"O","ouid":"9","source":{"type":6,"ouid":"9","albumid":"4","title":"A"}})",
       "ZAAlbumPhotoListController",
       {{"kProfileAlbumPhotoList_Int64_AlbumId", "4"}, {"kProfileAlbumPhotoList_Str_AlbumTitle", "A"}}},
      {R"({"appid":1242,"oname":"O","source":{"type":2,"objid":"77","ouid":"9"}})",
       "ZADetailViewController",
       {{"diaryId", "77"}, {"fuid", "9"}, {"diaryTitle", "O的日记"}}},
      // The detail page shows the large picture from the start.
      {R"({"appid":1242,"source2":{"ntype":1192,"images":[{"large":"L","thumbnail":"t"}]}})",
       "ZACommonFinalController",
       {{"images.0.thumbnail", "L"}}},
      {R"({"appid":1018,"source2":{"id":"5","sub_info":{"images":[{"large":"M"}]}}})",
       "ZACommonFinalController",
       {{"id", "5"}, {"sub_info.images.0.thumbnail", "M"}}},
      {R"({"appid":1,"mctype":30013,"id":"12"})",
       "ZAPhotoFinalController",
       {{"msgid", "12"}, {"user.UNIVIEW_USER_UID", me}}},
      {R"({"appid":1,"mctype":30016,"fuid":"6","fname":"F","source":{"albumid":"3"}})",
       "ZAPhotoFinalController",
       {{"albumid", "3"}, {"user.UNIVIEW_USER_NAME", "F"}}},
      // No such friend: the photo is asked for by its id.
      {R"({"appid":1,"mctype":30014,"source":{"uid":"424242","pid":"9"},"source2":{"uid":"424242"}})",
       "ZAPhotoFinalController",
       {{"user.UNIVIEW_USER_UID", "424242"}, {"photos.0.pid", "9"}}},
      {R"({"appid":2,"mctype":30013,"id":"3"})", "ZADetailViewController", {{"diaryId", "3"}, {"fuid", me}}},
      {R"({"appid":2,"mctype":30014,"id":"3","fuid":"6","fname":"F"})",
       "ZADetailViewController",
       {{"diaryId", "3"}, {"fuid", "6"}, {"diaryTitle", "F的日记"}}},
      {R"({"appid":6,"mctype":30018,"source":{"rid":"8","title":"S"}})",
       "ZAAlbumPhotoListController",
       {{"kProfileAlbumPhotoList_Int64_AlbumId", "8"},
        {"kProfileAlbumPhotoList_Str_AlbumTitle", "S"},
        {"kProfileAlbumPhotoList_Int64_Fuid", me}}},
      {R"({"appid":1088,"mctype":30017,"source2":{"urpid":"5","fuid":"6"}})",
       "ZADetailViewController",
       {{"repasteId", "5"}, {"fuid", "6"}, {"repasteTitle", "我的转帖"}}},
      {R"({"appid":1088,"mctype":30014,"fname":"F","fuid":"6","source":{"urpid":"5","uid":"424242"}})",
       "ZADetailViewController",
       {{"repasteId", "5"}, {"fuid", "424242"}, {"repasteTitle", "F的转帖"}}},
      {R"({"appid":1088,"mctype":30015})", "", {}},
      {R"({"appid":1018})", "", {}},
      {R"({"appid":0,"mctype":30011})", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ZEJson item = parsed(c.item);
    auto target = message_center_targets::objectTarget(item);
    // The check has to come before the assertion below, as these cases expect an empty target and
    // have no data to look into.
    if (std::string(c.opens).empty()) {
      EXPECT_FALSE(target);
      continue;
    }
    ASSERT_TRUE(target);
    EXPECT_EQ(target->uuid, c.opens);
    // The path is added to the failure message, because one item can have several expectations
    // under the same trace.
    for (const auto& [path, value] : c.expect) EXPECT_EQ(at(target->data, path), value) << path;
  }
}

TEST_F(MessageCenterScreenTest, RepliesFromRowsGoThroughTheUploadQueue) {
  // The handlers and the queue must be in place before the first commit, since replies are sent
  // through them. The queue is purged at the end of the test so that no later test inherits it.
  ZEUploadQueueItemsManager::installHandlers();
  ZEUploadQueueItemsManager::sharedInstance();
  auto done = std::make_shared<RecordingObserver>();
  for (const char* c : {"ZAUploadCommentReply", "ZAUploadCommentPost"})
    ZEEngine::sharedInstance().addDataObserver(done, c);
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  ASSERT_TRUE(loaded(*centre, 0));
  ZEJson list = ZAMessageCenterViewController::messageList();

  // A reply to a reply on the user's leave word goes out in the user's name.
  auto [reply, row] = ofType(list, 30014);
  ASSERT_GE(row, 0);
  press(*centre, 0, row, kMsgActionReply);
  // The first press creates the bar, and later presses reuse the same object for another item.
  // That is why the test keeps one pointer and goes on typing into it.
  auto bar = centre->replies().commentActionView();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  EXPECT_EQ(bar->placeHoldString(), "说点什么吧~");
  bar->setText("好的，周末见");
  bar->commit();
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kClosed);
  // A comment on a record.
  auto [record, recordRow] = ofType(list, 30015);
  ASSERT_GE(recordRow, 0);
  press(*centre, 0, recordRow, kMsgActionComment);
  bar->setText("拍得真好");
  bar->commit();
  // The two uploads may finish in either order, so both are awaited and the loop below tells them
  // apart by their category, not by position.
  ASSERT_TRUE(waitFor([&] { return done->count("success") == 2; }, 20));
  for (const auto& e : done->events()) {
    ZEJson args = ZEJson::jsonWithObject(base::Value(e.task->argDict()));
    // Each upload carries a positive temporary id, whichever kind it is.
    EXPECT_GT(args.getLongLongForKey("tempId"), 0);
    if (e.task->dataCategory().text() == std::string_view("ZAUploadCommentReply")) {
      EXPECT_EQ(args.getStringForKey("fuid"), std::to_string(kDemoUid));
      EXPECT_EQ(args.getStringForKey("threadId"), "8001");
    } else {
      // A comment on a record is addressed by the record's rid, whereas the reply above goes to
      // the thread the row belongs to, 8001.
      EXPECT_EQ(args.getStringForKey("appId"), "1018");
      EXPECT_EQ(args.getStringForKey("threadId"), record.getStringForKey("rid"));
    }
  }
  // Looks at the server's copy of the thread, which shows that the text arrived and not merely
  // that the task reported success.
  EXPECT_EQ(server_->chat().threadPage("leave", "8001", 0, 1)[0].text, "好的，周末见");

  // An item that takes no reply sends nothing and closes the bar.
  const int queued = ZEUploadQueueItemsManager::sharedInstance()->numberOfUploadItems();
  // The bar still opens for typing on a 30017 item; it is the commit that finds nothing to send.
  centre->actions().processCellAction(parsed(R"({"mctype":30017,"fuid":"6"})"), kMsgActionReply);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  bar->setText("不会发出");
  bar->commit();
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kClosed);
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(ZEUploadQueueItemsManager::sharedInstance()->numberOfUploadItems(), queued);
  EXPECT_EQ(done->count("success"), 2u);

  // The bar goes with the screen and no longer answers to it.
  stack_->popWidget(centre.get(), false);
  // The test's own pointer keeps the bar alive after the pop, which makes it possible to check
  // that its delegate was cleared and that a late event has nowhere to go.
  EXPECT_FALSE(centre->replies().commentActionView());
  EXPECT_FALSE(bar->delegate());
  ZEEngine::sharedInstance().removeDataObserver(done);
  ZEUploadQueueItemsManager::purgeSharedInstance();
}

TEST_F(MessageCenterScreenTest, MentionsAndUnsentTextStayWithTheirItem) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  ASSERT_TRUE(loaded(*centre, 0));
  ZEJson list = ZAMessageCenterViewController::messageList();
  // Two items of different types are needed, so that text kept for one can be shown not to appear
  // at the other.
  auto [first, firstRow] = ofType(list, 30013);
  auto [other, otherRow] = ofType(list, 30015);
  ASSERT_GE(firstRow, 0);
  ASSERT_GE(otherRow, 0);
  press(*centre, 0, firstRow, kMsgActionReply);
  auto bar = centre->replies().commentActionView();
  ASSERT_TRUE(bar);
  // Two friends chosen for a mention, in the order chosen; then typing again.
  centre->replies().toAtFriend();
  // The friend picker reports back through one callback for several purposes. This tag tells the
  // callback whether the chosen friends are mentions or the start of a new chat, so it must be set
  // before the selection arrives.
  EXPECT_EQ(centre->replies().friendSelectedTag(), MessageCenterReplies::kPickMention);
  auto friends = base::Array::make({base::Dictionary::make({{"fuid", "5"}, {"fname", "Lin"}}),
                                    base::Dictionary::make({{"fuid", "6"}, {"fname", "Wu"}})});
  centre->replies().zaFriendSelectDidSelected(*noticeShell_->container, friends);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kTyping);
  // originalText() keeps the marked form and text() the form without the outer marks: friend 5
  // named Lin is "[@@5(#Lin#)@]" in the first and "@5(#Lin#) " in the second. Typed words look the
  // same in both, so comparing the two shows whether a mention survived as a mention.
  EXPECT_EQ(bar->originalText(), "[@@5(#Lin#)@][@@6(#Wu#)@]");
  bar->insertText("你好");
  // A tap outside keeps the text of this item only.
  centre->replies().commentInputViewClickOut(*bar);
  EXPECT_EQ(bar->state(), ZAUICommentInputView::kClosed);
  press(*centre, 0, otherRow, kMsgActionComment);
  EXPECT_EQ(bar->originalText(), "");
  press(*centre, 0, firstRow, kMsgActionReply);
  EXPECT_EQ(bar->originalText(), "[@@5(#Lin#)@][@@6(#Wu#)@]你好");
  // The mentions are mentions again, not typed text.
  EXPECT_EQ(bar->text(), "@5(#Lin#) @6(#Wu#) 你好");

  // They are kept with the text: a later visit finds them too.
  centre->replies().commentInputViewClickOut(*bar);
  stack_->popWidget(centre.get(), false);
  // This is a new centre with a new bar, so text found in it must have been kept outside the
  // screen that was popped.
  auto again = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(again && loaded(*again, 0));
  // The row number from the first visit is used again, which relies on the reloaded list coming
  // back in the same order.
  press(*again, 0, firstRow, kMsgActionReply);
  ASSERT_TRUE(again->replies().commentActionView());
  EXPECT_EQ(again->replies().commentActionView()->text(), "@5(#Lin#) @6(#Wu#) 你好");
}

TEST_F(MessageCenterScreenTest, NewChatWithTheFriendPicked) {
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 2}}));
  ASSERT_TRUE(centre);
  centre->replies().createNewChatButtonPressed();
  EXPECT_EQ(centre->replies().friendSelectedTag(), MessageCenterReplies::kPickNewChat);
  // Closing the picker with nobody chosen opens nothing and leaves the tag as it was, so the next
  // selection still counts as a new chat.
  centre->replies().zaFriendSelectDidSelected(*noticeShell_->container, base::Array::make());
  settle();
  EXPECT_EQ(topUuid(), "ZAMessageCenterViewController");
  centre->replies().zaFriendSelectDidSelected(
      *noticeShell_->container,
      base::Array::make({base::Dictionary::make({{"fuid", "5"}, {"fname", "Lin"}, {"flogo_120", "L"}})}));
  settle();
  ASSERT_EQ(topUuid(), "ZAChatDetailViewController");
  // The picked friend's fuid becomes otheruid in the chat's data, and chatType "0" marks the chat
  // opened for this single friend.
  EXPECT_EQ(at(stack_->currentWidget()->data(), "json.otheruid"), "5");
  EXPECT_EQ(at(stack_->currentWidget()->data(), "chatType"), "0");
}

TEST_F(MessageCenterScreenTest, LikesAndFriendRequestsFromMessageRows) {
  auto done = std::make_shared<RecordingObserver>();
  ZEEngine::sharedInstance().addDataObserver(done, "ZAPraiseData");
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  ASSERT_TRUE(loaded(*centre, 0));
  ZEJson list = ZAMessageCenterViewController::messageList();

  auto [record, recordRow] = ofType(list, 30015);
  ASSERT_GE(recordRow, 0);
  press(*centre, 0, recordRow, kMsgActionLike);
  // (A like supersedes one still out, as every request of its kind does.)
  ASSERT_TRUE(waitFor([&] { return done->count("success") == 1; }));
  // A forwarded item is liked by the id of what it forwards.
  centre->actions().processCellAction(parsed(R"({"ntype":1242,"rid":"1","fuid":"6","source2":{"id":"31"}})"),
                                      kMsgActionLike);
  ASSERT_TRUE(waitFor([&] { return done->count("success") == 2; }));
  // Collects one "appId/itemId" string for each successful like. The forwarded item gives
  // "1242/31": its ntype and the id inside source2, not its own rid of 1.
  std::vector<std::string> sent;
  for (const auto& e : done->events()) {
    if (e.kind != "success") continue;
    ZEJson args = ZEJson::jsonWithObject(base::Value(e.task->argDict()));
    sent.push_back(std::string(args.getStringForKey("appId")) + "/" +
                   std::string(args.getStringForKey("itemId")));
  }
  // Sorting makes the comparison independent of event order. "1/" comes before "1242/" because '/'
  // sorts below '2', which is the order written in the expectation.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"1/" + std::string(record.getStringForKey("rid")), "1242/31"}));

  // A stranger of a group topic is asked to be a friend; the row is found again by
  // the user when the list moved meanwhile.
  const int row = find(list, [](const ZEJson& item) {
                    return item.getStringForKey("ntypename") == "topic_comment" &&
                           item.getJsonForKey("user").getIntForKey("isfriend") == 0;
                  }).second;
  ASSERT_GE(row, 0);
  // As the answer is held back, the row can be moved while the request is pending.
  server_->holdCalls();
  press(*centre, 0, row, kMsgActionAddFriend);
  EXPECT_EQ(list.getJsonForIndex(row).getStringForKey("addingFriend"), "1");
  // The new item is another topic_comment but from user 1. It takes index 0 and shifts the asked
  // row to row + 1, so a lookup by old index or by kind would mark the wrong one.
  list.insertDataAtIndex(parsed(R"({"ntype":88,"ntypename":"topic_comment","user":{"uid":"1"}})").json(), 0);
  server_->releaseCalls();
  // addingFriend goes from "1" while the request is out to "2" once it is answered; the inserted
  // item has no such key and reads as an empty string.
  ASSERT_TRUE(waitFor([&] { return list.getJsonForIndex(row + 1).getStringForKey("addingFriend") == "2"; }));
  EXPECT_EQ(list.getJsonForIndex(0).getStringForKey("addingFriend"), "");
  ZEEngine::sharedInstance().removeDataObserver(done);
}

TEST_F(MessageCenterScreenTest, RichTextAndGroupTapsAreLogged) {
  auto& log = ZALogService::sharedInstance();
  // The service is shared and has to be started before the taps. It is stopped and its entries
  // cleared at the end, as they would otherwise still be there for later tests.
  log.startService();
  auto centre = openCentre(base::Dictionary::make({{"TabChange", 0}}));
  ASSERT_TRUE(centre);
  // True when some entry matches both the type and the action. It searches the whole log and does
  // not count, so each check below uses a pair that differs from the earlier ones.
  auto logged = [&log](long long type, const std::string& action) {
    for (const auto& e : *log.entries()) {
      ZEJson entry = ZEJson::jsonWithObject(e);
      if (entry.getLongLongForKey("logtype") == type && entry.getStringForKey("action") == action)
        return true;
    }
    return false;
  };
  centre->actions().didSelectItem(
      parsed(R"({"ntype":88,"ntypename":"group_bulletin","group":{"gid":"5001","name":"G"}})"));
  settle();
  EXPECT_EQ(topUuid(), "ZATeamDetailViewController");
  EXPECT_TRUE(logged(138, "ingroup"));
  stack_->popWidget(stack_->currentWidget().get(), false);
  // A group item of kind invite opens the same screen as a bulletin but is logged under its own
  // type and action. The action string is compared letter by letter, so its spelling must match
  // the one logged.
  centre->actions().didSelectItem(
      parsed(R"({"ntype":88,"ntypename":"invite","group":{"gid":"5001","name":"G"}})"));
  // Checked before settle(): the entry is written with the tap itself, not when the new screen has
  // finished sliding in.
  EXPECT_TRUE(logged(145, "dailyrecoommend"));
  settle();
  stack_->popWidget(stack_->currentWidget().get(), false);
  centre->actions().processCellAction(parsed(R"({"mctype":30018,"fuid":"6","fname":"F"})"), kMsgActionGift);
  EXPECT_TRUE(logged(102, "sysmsg"));
  settle();
  // This pop relies on the gift tap having put a screen over the centre.
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  // A user's name in a row's text opens the profile.
  auto cell = std::make_shared<ZAMessageCenterTableViewCell>();
  auto text = std::make_shared<Uniview>(gfx::Rect{0, 0, 100, 20});
  centre->itemList(0).zaMessageCenterTableViewCellTouchUpUniview(
      *cell, *text,
      base::Dictionary::make(
          {{"touch_type", 1}, {"touch_info", base::Dictionary::make({{"UNIVIEW_USER_UID", "5"}})}}),
      {});
  settle();
  EXPECT_EQ(topUuid(), "ZAProfileViewController");
  log.stopService();
  log.clearCache();
}

}  // namespace
