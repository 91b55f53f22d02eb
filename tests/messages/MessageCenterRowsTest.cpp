/*
 * Checks how JSON items become the text, buttons and frames of the message centre's rows and
 * conversation rows, and how the lists behind them change. The plain tests parse an item, hand it
 * to a cell or a static helper and compare what comes out. Measuring and showing share the item:
 * height() leaves its result in it, and a changed item has to be measured again.
 * MessageCenterListTest works with the sandbox server instead, loading pages and looking at the
 * requests that ask for them.
 */
#include <gtest/gtest.h>

#include "../core/EngineSandbox.h"
#include "core/ZEDataManager.h"
#include "core/ZEDataRequest.h"
#include "messages/MessageCenterListData.h"
#include "messages/ZAChatTalkedFriendCell.h"
#include "messages/ZAMessageCenterTableViewCell.h"
#include "platform/base/Json.h"
#include "sandbox/MessageCenterRoutes.h"

// The message centre's lists, their paging and patches, and their rows.

namespace {

using engine_test::EngineSandboxTest;
using engine_test::kDemoUid;
using engine_test::RecordingObserver;

// Text that does not parse gives an empty item and no error, so a slip in a test's JSON shows up
// as missing lines or buttons. The deep copy gives the item values of its own to write to.
ZEJson parse(const char* text) {
  return ZEJson::jsonWithObject(base::Json::parse(text).value_or({}).deepCopy());
}

std::vector<std::string> visibleButtons(ZAMessageCenterTableViewCell& cell) {
  std::vector<std::string> out;
  for (const auto& b : cell.opButtons())
    if (!b->isHidden()) out.push_back(b->title(ui::kStateNormal));
  return out;
}

// Heights add up from 8 at the top, 24 for a title, 23 for the main line, 20 for the sub line and
// 36 for buttons, and are at least 53. Title and buttons make 8 + 24 + 36 = 68, main line and
// buttons 8 + 23 + 36 = 67; buttons alone make 44, which is raised to 53.
TEST(MessageCenterRows, HeightsAndButtonsOfEachKind) {
  struct Case {
    const char* item;
    double height;
    std::vector<std::string> buttons;
  };
  // While addingFriend is "1" the buttons that would answer or make a friend request are gone: a
  // 30025 item has none left, a topic_like item from somebody who is no friend still offers 送礼物.
  const Case cases[] = {
      // Three lines and the reply button: 8 + 24 + 23 + 20 + 36.
      {R"({"mctype":30011,"title_info":{"intro":[{"t":"1","c":"a"}]},"main_info":{"intro":[{"t":"1","c":"b"}]},
           "sub_info":{"intro":[{"t":"1","c":"c"}]}})",
       111,
       {"回复"}},
      // Nothing but an avatar and a time.
      {R"({})", 53, {}},
      {R"({"mctype":30025,"title_info":{"intro":[{"t":"1","c":"a"}]}})", 68, {"同意", "忽略"}},
      {R"({"mctype":30025,"addingFriend":"1"})", 53, {}},
      {R"({"mctype":30026})", 53, {"聊天", "送礼物"}},
      {R"({"mctype":30015,"main_info":{"intro":[{"t":"1","c":"b"}]}})", 67, {"评论", "赞"}},
      {R"({"mctype":30027,"sub_info":{"intro":[{"t":"1","c":"已拒绝"}]}})", 53, {}},
      {R"({"mctype":30020})", 53, {"查看全部"}},
      {R"({"ntype":88,"ntypename":"topic_comment","user":{"isfriend":1},"title_info":[{"t":"1","c":"x"}]})",
       68,
       {"回复"}},
      {R"({"ntype":88,"ntypename":"topic_comment","user":{"isfriend":0}})", 53, {"回复", "加为好友"}},
      {R"({"ntype":88,"ntypename":"topic_like","user":{"isfriend":0},"addingFriend":"1"})", 53, {"送礼物"}},
      {R"({"ntype":88,"ntypename":"topic_comment_reply","user":{"isfriend":1}})", 53, {}},
      {R"({"ntype":88,"ntypename":"invite","main_info":{"intro":[{"t":"1","c":"b"}]}})", 67, {"进入小组"}},
      {R"({"ntype":88,"ntypename":"admin_kick_outof_group","content_info":[{"t":"1","c":"b"}]})", 53, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ZEJson item = parse(c.item);
    EXPECT_EQ(ZAMessageCenterTableViewCell::height(item), c.height);
    // height() writes its result into the item it is given, where later calls find it.
    EXPECT_EQ(item.getIntForKey("cacheHeight"), static_cast<int>(c.height));
    ZAMessageCenterTableViewCell cell;
    cell.setInfo(item);
    EXPECT_EQ(visibleButtons(cell), c.buttons);
  }
  // A cached height is used as it stands; -1 measures again.
  EXPECT_EQ(ZAMessageCenterTableViewCell::height(parse(R"({"cacheHeight":200})")), 200);
  EXPECT_EQ(ZAMessageCenterTableViewCell::height(parse(R"({"cacheHeight":-1})")), 53);
}

TEST(MessageCenterRows, ARequestUnderWayShowsTheSpinnerInPlaceOfTheButtons) {
  ZAMessageCenterTableViewCell cell;
  ZEJson item = parse(R"({"mctype":30025,"title_info":{"intro":[{"t":"1","c":"a"}]}})");
  cell.setInfo(item);
  EXPECT_TRUE(cell.addingFriendView().isHidden());
  // The buttons start at y 32, below the 8 at the top and the title's 24. The spinner takes over
  // the same corner.
  EXPECT_EQ(cell.opButtons()[0]->frame(), gfx::Rect(51, 32, 50, 26));
  // The value comes first here and the key second. The same cell is then filled again, so buttons
  // shown before have to be hidden.
  item.setDataForKey("1", "addingFriend");
  cell.setInfo(item);
  EXPECT_FALSE(cell.addingFriendView().isHidden());
  EXPECT_EQ(cell.addingFriendView().frame(), gfx::Rect(51, 32, 200, 26));
  EXPECT_TRUE(visibleButtons(cell).empty());
}

TEST(MessageCenterRows, PicturesNarrowTheLines) {
  ZEJson item = parse(R"({"mctype":30016,"sub_info":{"image":{"normal":"http://x/s.png"}},
      "main_info":{"intro":[{"t":"1","c":"b"}],"image":{"large":""}}})");
  // main_info has an image too, but with an empty address, which does not count as a picture. So
  // sub_info's is used, and the lines are narrowed to 200.
  EXPECT_EQ(ZAMessageCenterTableViewCell::pictureOf(item), "http://x/s.png");
  EXPECT_EQ(ZAMessageCenterTableViewCell::maxWidth(item), 200);
  ZAMessageCenterTableViewCell cell;
  cell.setInfo(item);
  EXPECT_FALSE(cell.picImageView().isHidden());
  EXPECT_EQ(cell.mainIntroView().frame().width(), 200);
  // A group comment's picture is its topic's; other group items have none.
  EXPECT_EQ(ZAMessageCenterTableViewCell::pictureOf(parse(
                R"({"ntype":88,"ntypename":"topic_like","source_content_info":{"image":"http://x/t.png"}})")),
            "");
}

TEST(MessageCenterRows, TheVisitorsRowShowsFiveAvatarsAtMost) {
  auto visitors = [](int n) {
    auto list = base::Array::make();
    for (int i = 0; i < n; ++i)
      list->push(base::Dictionary::make({{"name", "访客" + std::to_string(i)}, {"logo120", ""}}));
    return list;
  };
  ZARecentVisitorsCell cell;
  ZEJson three = ZEJson::jsonWithObject(
      base::Dictionary::make({{"mctype", 30020}, {"total", 7}, {"visitorslist", visitors(3)}}));
  cell.setInfo(three);
  EXPECT_EQ(cell.friendLogoViewArray().size(), 3u);
  EXPECT_EQ(cell.mainIntroView().text(), "访客0等7人访问了你的主页");
  // The button goes by the visitors listed and not by the total: it is hidden for three listed out
  // of 7 and shown for six listed out of 6.
  EXPECT_TRUE(cell.moreButton().isHidden());
  cell.setInfo(ZEJson::jsonWithObject(
      base::Dictionary::make({{"mctype", 30020}, {"total", 6}, {"visitorslist", visitors(6)}})));
  EXPECT_EQ(cell.friendLogoViewArray().size(), 5u);
  EXPECT_FALSE(cell.moreButton().isHidden());
  // Another item leaves the row as it was.
  cell.setInfo(parse(R"({"mctype":30011})"));
  EXPECT_EQ(cell.friendLogoViewArray().size(), 5u);
  EXPECT_EQ(ZARecentVisitorsCell::mainText(parse(R"({"total":0})")), "还没有人访问你的主页");
  // A single visitor is named without a number; with more, the first name is followed by the
  // total.
  EXPECT_EQ(ZARecentVisitorsCell::mainText(parse(R"({"total":1,"visitorslist":[{"name":"李"}]})")),
            "李访问了你的主页");
  EXPECT_EQ(ZARecentVisitorsCell::height(parse(R"({"total":0})")), 55);
  EXPECT_EQ(ZARecentVisitorsCell::height(three), 100);
}

TEST(MessageCenterRows, AnAnsweredRequestIsFoundByItsIdWhereverItMovedTo) {
  ZEJson list = parse(R"([{"mctype":30020},{"mctype":30011,"smid":"sm1"},
      {"mctype":30025,"smid":"sm1","addingFriend":"1","sub_info":{"intro":[{"t":"1","c":"请求"},{"t":"1","c":"x"}]}},
      {"mctype":30025,"smid":"sm2"}])");
  // The smid alone does not decide: index 1 carries sm1 as well but is of kind 30011, so the match
  // is the 30025 at index 2. The result is the index changed, or -1 for none. Once accepted the
  // item is a 30026, so a second answer finds nothing.
  EXPECT_EQ(ZANoticeListData::answerFriendRequest(list, "sm1", true), 2);
  const ZEJson& done = list.getJsonForIndex(2);
  EXPECT_EQ(done.getStringForKey("mctype"), "30026");
  EXPECT_EQ(done.getStringForKey("addingFriend"), "0");
  // Text and buttons have changed, so the cached height gives way to -1, which makes height()
  // measure again.
  EXPECT_EQ(done.getIntForKey("cacheHeight"), -1);
  EXPECT_EQ(done.getJsonForKey("sub_info").getJsonForKey("intro").getJsonForIndex(0).getStringForKey("c"),
            "已同意");
  EXPECT_EQ(done.getJsonForKey("sub_info").getJsonForKey("intro").count(), 2u);
  EXPECT_EQ(list.getJsonForIndex(1).getIntForKey("mctype"), 30011);
  // Answered already, or gone with a refresh: nothing changes.
  EXPECT_EQ(ZANoticeListData::answerFriendRequest(list, "sm1", false), -1);
  EXPECT_EQ(ZANoticeListData::answerFriendRequest(list, "sm9", false), -1);
  // This item has no sub_info, so one is made to carry the answer's text.
  EXPECT_EQ(ZANoticeListData::answerFriendRequest(list, "sm2", false), 3);
  EXPECT_EQ(list.getJsonForIndex(3)
                .getJsonForKey("sub_info")
                .getJsonForKey("intro")
                .getJsonForIndex(0)
                .getStringForKey("c"),
            "已拒绝");
}

class MessageCenterListTest : public EngineSandboxTest {
 protected:
  // Type 0 refreshes and replaces the list, type 1 fetches what comes after the last item held.
  bool load(const char* category, int type) {
    return sendAndWait(ZETask::createWithSender(nullptr, category, type, kDemoUid));
  }
  // Builds the request the category would send now, without sending it, so a test can see how it
  // depends on the items held. The text is copied because the request does not outlast this
  // function.
  static std::string rurl(const char* category, int type) {
    auto task = ZETask::createWithSender(nullptr, category, type, kDemoUid);
    auto request =
        ZEDataManager::sharedInstance().getZEDataForCategory(category)->getDataRequestForTask(task);
    return std::string(request->requestParams()->get("rurl").stringValue());
  }
};

TEST_F(MessageCenterListTest, ListsRefreshAndPageByTheLastItemsTime) {
  // An empty list pages from nothing.
  EXPECT_NE(rurl("ZAMessageListData", 1).find("before=&face=1"), std::string::npos);
  ASSERT_TRUE(load("ZAMessageListData", 0));
  ASSERT_EQ(heldData("ZAMessageListData").count(), 10u);
  const std::string last = heldData("ZAMessageListData").getJsonForIndex(9).getStringForKey("ctime");
  // The & after the time makes the whole value match and not just its first digits.
  EXPECT_NE(rurl("ZAMessageListData", 1).find("before=" + last + "&"), std::string::npos);
  ASSERT_TRUE(load("ZAMessageListData", 1));
  ZEJson all = heldData("ZAMessageListData");
  ASSERT_EQ(all.count(), 19u);
  // The group invitation names its group.
  bool invite = false;
  for (std::size_t i = 0; i < all.count(); ++i) {
    const ZEJson& item = all.getJsonForIndex(static_cast<std::int32_t>(i));
    if (item.getStringForKey("ntypename") != "invite") continue;
    // Without this flag the loop would pass even if the list had no invitation in it.
    invite = true;
    EXPECT_EQ(item.getJsonForKey("sub_info").getJsonForKey("intro").getJsonForIndex(0).getStringForKey("c"),
              "小组：周末爬山小组");
  }
  EXPECT_TRUE(invite);
  // A refresh replaces the list.
  ASSERT_TRUE(load("ZAMessageListData", 0));
  EXPECT_EQ(heldData("ZAMessageListData").count(), 10u);

  ASSERT_TRUE(load("ZANoticeListData", 0));
  ZEJson notices = heldData("ZANoticeListData");
  ASSERT_GE(notices.count(), 4u);
  EXPECT_EQ(notices.getJsonForIndex(0).getIntForKey("mctype"), 30020);
  EXPECT_EQ(notices.getJsonForIndex(0).getLongLongForKey("total"), sandbox::MessageCenterRoutes::kVisitors);
  int pending = 0;
  for (std::size_t i = 0; i < notices.count(); ++i)
    pending += notices.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("mctype") == 30025;
  EXPECT_EQ(pending, sandbox::MessageCenterRoutes::kFriendRequests);
  EXPECT_NE(rurl("ZANoticeListData", 0).find("visit=1"), std::string::npos);
  EXPECT_EQ(rurl("ZANoticeListData", 1).find("visit=1"), std::string::npos);
}

}  // namespace

namespace {

// One row is filled with three kinds in turn, as a reused table cell would be, so a setter must
// replace or hide what the one before left. The circle without messages has to hide the bubble
// that the group's 2 unread messages showed.
TEST(ConversationRow, EachKindFillsNameBubbleAndDescription) {
  ZAChatTalkedFriendCell row;
  row.setSingleChatInfo(parse(R"({"real_name":"张伟","logo120":"",
      "msgs":[{"msg":"{\"content\":\"晚上吃什么\"}"},{"msg":"{}"},{"msg":"{}"}]})"));
  // In a single chat the number is the count of msgs, empty ones included, and the description is
  // the text of the first.
  EXPECT_EQ(row.labelOfPrompt().text(), "3");
  EXPECT_EQ(row.descriptionText(), "晚上吃什么");
  EXPECT_FALSE(row.imageViewOfPrompt().isHidden());
  // The bubble follows a name that fits, two points after it.
  const gfx::Rect name = row.labelOfname().frame();
  EXPECT_LE(name.width(), ZAChatTalkedFriendCell::kMaxNameWidth);
  EXPECT_EQ(row.imageViewOfPrompt().frame().x(), name.x() + name.width() + 2);

  // For a group the number comes ready as chatUnread, and the name is completed with the member
  // count.
  row.setGroupChatInfo(parse(R"({"ginfo":{"name":"G","member":"4"},"chatUnread":"2"})"));
  EXPECT_EQ(row.labelOfname().text(), "G等4人");
  EXPECT_EQ(row.labelOfPrompt().text(), "2");
  EXPECT_EQ(row.descriptionText(), "共有2条未读消息");

  row.setCircleChatInfo(parse(R"({"ginfo":{"name":"C"},"context":{"msgs":[]}})"));
  EXPECT_EQ(row.labelOfname().text(), "[圈子]C");
  EXPECT_TRUE(row.imageViewOfPrompt().isHidden());
  EXPECT_EQ(row.descriptionText(), "共有0条未读消息");

  // A long name is cut at 178 points.
  row.setGroupChatInfo(
      parse(R"({"ginfo":{"name":"一个名字非常非常非常非常非常非常非常长的小组","member":"40"}})"));
  EXPECT_EQ(row.labelOfname().frame(), gfx::Rect(53, 10, 178, 16));
}

TEST(ConversationRow, MessagesTheRowCannotShowReadAsAttachments) {
  const std::string attachment = "发送了附件，您可以在电脑上登录帐号收取";
  // No text, or a link of class f, gives the fixed sentence about attachments. A complete TG_JOIN
  // mark is reduced to the name inside it, while a TG_QUIT mark without its ending stays as it is,
  // like plain text.
  EXPECT_EQ(ZAChatTalkedFriendCell::convertUnsupportMsg(std::nullopt), attachment);
  EXPECT_EQ(ZAChatTalkedFriendCell::convertUnsupportMsg(std::string("发送了文件 <a class=\"f\">x</a>")),
            attachment);
  EXPECT_EQ(ZAChatTalkedFriendCell::convertUnsupportMsg(std::string("{#(TG_JOIN):李雷#}")), "李雷");
  EXPECT_EQ(ZAChatTalkedFriendCell::convertUnsupportMsg(std::string("(TG_QUIT) 没有结尾")),
            "(TG_QUIT) 没有结尾");
  EXPECT_EQ(ZAChatTalkedFriendCell::convertUnsupportMsg(std::string("你好")), "你好");
}

}  // namespace
