// The new-friend, recommendation and birthday pages: rows by kind, friend requests
// that say "已请求" only when the server took them, profiles and gifts.

#include "RepasteFixture.h"
#include "detail/PeopleFinalControllers.h"
#include "detail/ZAAddMoreFriendData.h"
#include "platform/base/Json.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"

namespace {

using namespace repaste_test;

base::Value parse(const char* json) { return base::Json::parse(json).value().deepCopy(true); }

class PeoplePagesTest : public RepasteFixture {
 protected:
  // Opening pushes the page but the tests read row views straight afterwards, so the table is laid
  // out here rather than on a later turn of the run loop. A page that did not open comes back
  // null, which is why each test asserts it before touching a row.
  template <class T>
  std::shared_ptr<T> openPage(const char* uuid, const char* item) {
    auto page = open<T>(uuid, parse(item));
    if (page) page->tableView().layoutIfNeeded();
    return page;
  }
};

TEST_F(PeoplePagesTest, NewFriendsListNonFriendsFirstAndRequestsSayWhatTheServerSaid) {
  auto page =
      openPage<ZABecomeFriendsFinalController>("ZABecomeFriendsFinalController",
                                               R"({"ntype":0,"ntypename":"addfriend","fname":"张伟","intro":[
          {"uid":"10003","real_name":"王芳","logo":"","type":1,"mutualfriend":"3个共同好友","myfriend":1},
          {"uid":"10100","real_name":"小新","logo":"","type":1,"mutualfriend":"1个共同好友","myfriend":0},
          {"uid":"10004","real_name":"李娜","logo":"","type":1,"mutualfriend":"2个共同好友","myfriend":0}]})");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "张伟的好友");
  EXPECT_EQ(logged("104"), std::vector<std::string>{"becomefriendpage"});
  // The items arrive as 王芳, 小新, 李娜. 王芳 carries myfriend 1 and moves behind the two with 0, who
  // keep their order, so the rows are 小新, 李娜, 王芳.
  auto* stranger = page->rowView(0);
  auto* known = page->rowView(2);
  ASSERT_TRUE(stranger && known);
  EXPECT_EQ(stranger->labelOfname().text(), "小新");
  EXPECT_EQ(known->labelOfname().text(), "王芳");
  EXPECT_TRUE(known->buttonOfSend().isHidden());
  EXPECT_TRUE(known->labelOfDesc().isHidden());
  EXPECT_EQ(known->labelOfname().frame().origin.y, 17);
  render("new-friends");

  // Taken by the server: the spinner at once, "已请求" after a second; a second tap does nothing.
  stranger->buttonOfSend().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(stranger->cellstate(), ZARecommendBirthdayFinalCell::kSending);
  EXPECT_FALSE(stranger->spinner().isHidden());
  // Calls the row's action directly, as a second tap would, while the first request is still
  // queued. The queue staying at one request shows that kSending blocks another.
  stranger->toSendGift();
  EXPECT_EQ(ZEEngine::sharedInstance().getAllRequest().size(), 1u);
  ASSERT_TRUE(answered());
  // The answer is already in, yet the row stays in kSending: the spinner is held for its full
  // second even when the server is quicker. The 1.1 seconds that follow carry the row past that
  // delay.
  EXPECT_EQ(stranger->cellstate(), ZARecommendBirthdayFinalCell::kSending);
  settle(1.1);
  EXPECT_EQ(stranger->cellstate(), ZARecommendBirthdayFinalCell::kRequested);
  EXPECT_FALSE(stranger->labelOfSucc().isHidden());
  EXPECT_EQ(stranger->labelOfSucc().text(), "已请求");

  // Refused (already friends): the button comes back and the refusal is shown.
  auto* refused = page->rowView(1);
  // Row 1 is 李娜, whose item says myfriend 0, so the row starts with a button. The refusal comes
  // from the server, which shows that its answer, not the item's flag, settles the final state.
  refused->toSendGift();
  settle(1.1);
  ASSERT_TRUE(answered());
  EXPECT_EQ(refused->cellstate(), ZARecommendBirthdayFinalCell::kIdle);
  EXPECT_FALSE(refused->buttonOfSend().isHidden());
  EXPECT_EQ(overlayText(), "你们已经是好友了");

  // Row 0 is 小新. The uid arrives as the string "10100" and leaves as the number 10100; the
  // comparison is on written JSON, so key order and value types both count.
  page->didSelectRow(page->tableView(), {0, 0});
  settle();
  EXPECT_EQ(top(), "ZAProfileViewController");
  EXPECT_EQ(
      base::Json::write(topData()).value(),
      R"({"UNIVIEW_USER_UID":10100,"UNIVIEW_USER_NAME":"小新","UNIVIEW_USER_LOGO":"","UNIVIEW_USER_TYPE":1})");
}

TEST_F(PeoplePagesTest, RecommendationsFlagStarsAndCloseWithoutAsking) {
  // The star is placed by the width of the name, so the metrics are fixed before the page is
  // opened and laid out. The two characters of 刘洋 then put it 30 to the right of the name's left
  // edge.
  gfx::TextMeasurer::Scope fixed(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  auto page =
      openPage<ZARecommendFriendsFinalController>("ZARecommendFriendsFinalController",
                                                  R"({"ntype":0,"ntypename":"recommandfriend","rec_userlist":[
          {"fuid":"10005","fname":"刘洋","flogo50":"","intro":"同事","star":1,"ntype":2},
          {"fuid":"10006","fname":"陈静","flogo50":"","intro":"同学","star":0,"ntype":2}]})");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->navigationItem()->title(), "好友推荐");
  auto* star = page->rowView(0);
  auto* plain = page->rowView(1);
  EXPECT_FALSE(star->imageViewOfStarFlag().isHidden());
  EXPECT_EQ(star->imageViewOfStarFlag().frame().origin.x, star->labelOfname().frame().origin.x + 30);
  EXPECT_TRUE(plain->imageViewOfStarFlag().isHidden());
  // Recommendation items use fuid, fname and flogo50 where the new-friend items use uid, real_name
  // and logo, but both end in the same profile keys. The user type 2 comes from the item's ntype.
  page->recommendBirthdayFinalCellClickHead(*star, 1, star->Jsondata());
  settle();
  EXPECT_EQ(
      base::Json::write(topData()).value(),
      R"({"UNIVIEW_USER_UID":10005,"UNIVIEW_USER_NAME":"刘洋","UNIVIEW_USER_LOGO":"","UNIVIEW_USER_TYPE":2})");
  // The profile page has to go first, so that the recommendation page is the current one when
  // toAddAll closes it and Root is what remains.
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  page->toAddAll();
  settle(0.5);
  EXPECT_EQ(top(), "Root");
  EXPECT_TRUE(idle());
  EXPECT_EQ(logged("104").back(), "recommendfriendaddall");

  // Nothing is sent here: the path is worked out from the task's arguments alone, so the task is
  // never added to the engine.
  auto task = ZETask::createWithSender(nullptr, ZAAddMoreFriendData::kCategory, 0, 0);
  task->argDict()->set(ZAAddMoreFriendData::kUidsKey, base::Value(base::Array::make({"10005"})));
  EXPECT_EQ(
      ZAAddMoreFriendData::innerPath(*task),
      "capi/"
      "rest.php?&method=friend.addMoreFriend&uid=&verify=&content=%E4%BA%B2%2C%E5%8A%A0%E4%B8%AA%E5%A5%BD%"
      "E5%8F%8B%E5%90%A7~&touid=10005");
  task->argDict()->set(ZAAddMoreFriendData::kUidsKey,
                       base::Value(base::Array::make({"1,2", std::int64_t{3}})));
  // A comma inside an id is escaped while the comma that joins two ids is not, so "1,2" and 3
  // become 1%2C2,3. The list also mixes a string and an integer, and both are accepted.
  EXPECT_NE(ZAAddMoreFriendData::innerPath(*task).find("&touid=1%2C2,3"), std::string::npos);
}

TEST_F(PeoplePagesTest, BirthdayGiftsGoToOneOrEveryone) {
  auto page =
      openPage<ZARecommendBirthdayFinalController>("ZARecommendBirthdayFinalController",
                                                   R"({"ntype":0,"ntypename":"birthdaynotice","birthlist":[
          {"fuid":"10003","fname":"王芳","flogo":"http://x/3.png","birthdisplay":"今天生日","ntype":2},
          {"fuid":"10004","fname":"李娜","flogo":"http://x/4.png","birthdisplay":"明天生日","ntype":2}]})");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->rowView(1)->labelOfDesc().text(), "明天生日");
  render("birthdays");
  // The same toSendGift that sends a friend request on the new-friend page opens the gift page
  // here, with this row's person as the one receiver. The fuid string "10004" becomes a number on
  // the way.
  page->rowView(1)->toSendGift();
  settle();
  EXPECT_EQ(top(), "ZASendGiftViewController");
  EXPECT_EQ(base::Json::write(topData()).value(),
            R"({"kGiftViewController_Array_Receivers":[{"UNIVIEW_USER_NAME":"李娜","UNIVIEW_USER_UID":10004,)"
            R"("UNIVIEW_USER_LOGO":"http://x/4.png"}]})");
  // Comparing with a one-element vector also fixes the count: opening one gift page logs one
  // entry.
  EXPECT_EQ(logged("102"), std::vector<std::string>{"sysmsg"});
  stack_->popWidget(stack_->currentWidget().get(), false);
  settle();
  page->toSendAll();
  settle();
  ASSERT_EQ(top(), "ZASendGiftViewController");
  // toSendAll gathers the receivers from the whole list, so two birthday items give two receivers.
  EXPECT_EQ(topData().dictionaryValue()->get("kGiftViewController_Array_Receivers").arrayValue()->count(),
            2u);
}

}  // namespace
