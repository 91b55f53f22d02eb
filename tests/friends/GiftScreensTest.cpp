/*
 * Runs the gift screen and the send-gift screen against the sandbox and checks what the user sees,
 * what the service received and what is stored. The gift screen opens the send screen with data
 * that names a gift, receivers or both. From there a gift either goes out at once as a request or
 * is stored as one entry per receiver for the birthday. Two stored lists tie the screens together:
 * the receivers counted as given, which the gift screen marks and prunes, and the scheduled
 * entries, which the background manager sends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GiftsTestSupport.h"
#include "friends/ZAGiftViewController.h"
#include "friends/ZASendGiftManager.h"
#include "friends/ZASendGiftViewController.h"

// The gift screen and the send-gift screen against the sandbox's gift shop and the
// demo user's birthdays.

namespace {

using friends_test::GiftScreenTest;

// Opens the two screens and waits until no request is pending, so the tests start with the gift
// and birthday lists answered or failed. The static helpers build the data the send screen is
// opened with and read rows back.
class GiftScreensTest : public GiftScreenTest {
 protected:
  std::shared_ptr<ZAGiftViewController> openGifts() {
    auto screen = open<ZAGiftViewController>("ZAGiftViewController");
    EXPECT_TRUE(waitUi([] { return engineIdle(); }));
    return screen;
  }
  std::shared_ptr<ZASendGiftViewController> openSend(const base::Value& data) {
    auto screen = open<ZASendGiftViewController>("ZASendGiftViewController", data);
    EXPECT_TRUE(waitUi([] { return engineIdle(); }));
    return screen;
  }
  static base::Value receiver(long long uid, const std::string& name, const std::string& birthday = "") {
    auto r = base::Dictionary::make(
        {{"UNIVIEW_USER_UID", uid}, {"UNIVIEW_USER_NAME", name}, {"UNIVIEW_USER_LOGO", ""}});
    // An empty birthday leaves the key out altogether, which is how a receiver with an unknown day
    // is passed in.
    if (!birthday.empty()) r->set("UNIVIEW_USER_BIRTHDAY_DISPLAY", birthday);
    return base::Value(r);
  }
  // The index decides more than the gift. With 2 that gift is chosen, with -1 none is chosen and
  // delivery is set to the birthday, and with no index the first gift is chosen for delivery now.
  static base::Value openData(std::initializer_list<base::Value> receivers, std::optional<int> index) {
    auto d =
        base::Dictionary::make({{ZASendGiftViewController::kReceiversKey, base::Array::make(receivers)}});
    if (index) d->set(ZASendGiftViewController::kIndexKey, *index);
    return base::Value(d);
  }
  static std::string giftField(int index, const char* key) {
    return ZAGiftListData::storedGifts().getJsonForIndex(index).getStringForKey(key);
  }
  static std::string birthdayRowText(ZAGiftViewController& screen, int row) {
    auto cell = std::dynamic_pointer_cast<ZABirthListCell>(
        screen.cellForRow(screen.tableView(), ui::IndexPath::forRow(row, 1)));
    // The row shown when nobody has a birthday is of another cell type and gives empty text here.
    return cell ? cell->birthContentView().dataLabel().text() : "";
  }
  // The birthday row of a friend.
  static int rowOf(ZAGiftViewController& screen, const std::string& fuid) {
    // Entry 1 of the data belongs to section 1, the birthdays, so an index found here is also the
    // row number there. Callers must check for -1 before using it as a row.
    const ZEJson& list = screen.dataArray().at(1);
    for (std::size_t i = 0; i < list.count(); ++i)
      if (list.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("fuid").str() == fuid)
        return static_cast<int>(i);
    return -1;
  }
};

TEST_F(GiftScreensTest, TheGivenListIsPrunedAgainstABirthdayAnswerNeverAfterAFailure) {
  storeReceivers({"10020", "10020", "99999", "88888", "10034"});
  // Both lists fail and nothing is cached: no birthdays to show, and nothing forgotten.
  server_->setFaults({0, 1000});
  auto screen = openGifts();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->tableView().refreshing());
  EXPECT_EQ(screen->sectionArray(), (std::vector<std::string>{"热门礼物:", "生日好友:"}));
  ASSERT_EQ(screen->numberOfRows(screen->tableView(), 1), 1);
  auto none = std::dynamic_pointer_cast<ZANoBirthFriendTableViewCell>(
      screen->cellForRow(screen->tableView(), ui::IndexPath::forRow(0, 1)));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->label().text(), "最近没有好友过生日");
  // No birthday answer came, so there is nothing to prune against; dropping entries here would
  // make friends already given a present look as if they had none.
  EXPECT_EQ(texts(birthday_gifts::receivers()),
            (std::vector<std::string>{"10020", "10020", "99999", "88888", "10034"}));

  // Pulled again, both answer: 12 popular gifts on three pages, the week's birthdays,
  // and the given list without the two who have no birthday soon.
  server_->setFaults({});
  screen->tableViewNeedRefresh(screen->tableView());
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  auto hot = std::dynamic_pointer_cast<ZAHotGiftCell>(
      screen->cellForRow(screen->tableView(), ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(hot);
  ASSERT_EQ(hot->tiles().size(), 12u);
  EXPECT_EQ(hot->pointNumber(), 3);
  EXPECT_EQ(hot->dots().size(), 3u);
  EXPECT_EQ(hot->tiles()[0]->imageView().giftNameLabel().text(), "生日蛋糕");
  EXPECT_GE(screen->numberOfRows(screen->tableView(), 1), 11);
  // Pruning removes 99999 and 88888 but does not merge doubles, so 10020 stays twice.
  EXPECT_EQ(texts(birthday_gifts::receivers()), (std::vector<std::string>{"10020", "10020", "10034"}));

  // Given friends say so and lose their button; the others show their day.
  int given = rowOf(*screen, "10020"), tomorrow = rowOf(*screen, "10078");
  ASSERT_GE(given, 0);
  ASSERT_GE(tomorrow, 0);
  EXPECT_EQ(birthdayRowText(*screen, given), "已经赠送");
  EXPECT_EQ(birthdayRowText(*screen, tomorrow), "明天生日");
  auto row = std::dynamic_pointer_cast<ZABirthListCell>(
      screen->cellForRow(screen->tableView(), ui::IndexPath::forRow(given, 1)));
  EXPECT_TRUE(row->sendButton().isHidden());
  // The cell last showed a given friend and hid its button, so new data has to bring the button
  // back as well as change the text.
  row->setData(screen->dataArray().at(1).getJsonForIndex(tomorrow).json());  // the row is reused
  EXPECT_FALSE(row->sendButton().isHidden());

  // A failed refresh keeps what is shown and the given list.
  server_->setFaults({0, 1000});
  screen->tableViewNeedRefresh(screen->tableView());
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_GE(screen->numberOfRows(screen->tableView(), 1), 11);
  EXPECT_EQ(texts(birthday_gifts::receivers()).size(), 3u);
}

// The cases fit a rule by length, counted in characters. Ten characters give the eighth and ninth,
// eight give the sixth and seventh. 12月5日(今天) has nine and stays whole, while 1234567天90 has ten
// and gives 天9 though it is no date.
TEST_F(GiftScreensTest, ABirthdayTextShowsItsDayWordOnlyInTheServicesTwoShapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"12月15日(今天)", "今天"},
      {"1月5日(明天)", "明天"},
      {"12月5日(今天)", "12月5日(今天)"},
      {"12月18日", "12月18日"},
      {"", ""},
      {"1234567天90", "天9"},
  };
  for (const auto& [display, shown] : cases)
    EXPECT_EQ(ZABirthFriendContentView::shortBirthday(display), shown) << display;
}

TEST_F(GiftScreensTest, AGiftOrABirthdayRowOpensTheSendScreenWithItsChoice) {
  auto screen = openGifts();
  ASSERT_TRUE(screen);
  // The popular gift cell is taken from the visible cells, which need a layout pass first; a tap
  // through the window needs a tile that is really in place.
  screen->tableView().layoutIfNeeded();
  std::shared_ptr<ZAHotGiftCell> hot;
  for (const auto& cell : screen->tableView().visibleCells())
    if (auto h = std::dynamic_pointer_cast<ZAHotGiftCell>(cell)) hot = h;
  ASSERT_TRUE(hot);
  ASSERT_TRUE(window_->tapView(*hot->tiles()[2]));
  auto send = std::dynamic_pointer_cast<ZASendGiftViewController>(stack_->currentWidget());
  ASSERT_TRUE(send);
  EXPECT_EQ(ZEJson::jsonWithObject(topData()).getIntForKey(ZASendGiftViewController::kIndexKey), 2);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  // That gift chosen with its greeting, delivered now, nothing to send without a receiver.
  EXPECT_EQ(send->selectedGiftIndex(), 2);
  EXPECT_TRUE(send->giftTile(2)->isSelected());
  EXPECT_EQ(send->inputTextView().text(), giftField(2, "defaultps"));
  EXPECT_FALSE(send->sendBirthday());
  // The button needs both a gift and a receiver. Here the receiver is missing; further down the
  // gift is, and choosing one enables it.
  EXPECT_FALSE(send->sendBtn().isEnabled());
  advance(0.5);
  stack_->popWidget(send.get(), false);
  advance(0.35);

  // 安然's "赠送": one receiver with her birthday, no gift, delivery on the birthday.
  int row = rowOf(*screen, "10020");
  auto cell = std::dynamic_pointer_cast<ZABirthListCell>(
      screen->cellForRow(screen->tableView(), ui::IndexPath::forRow(row, 1)));
  cell->sendGift();
  advance(0.35);
  send = std::dynamic_pointer_cast<ZASendGiftViewController>(stack_->currentWidget());
  ASSERT_TRUE(send);
  ASSERT_EQ(send->selectedReceivers()->count(), 1u);
  ZEJson r = ZEJson::jsonWithObject(send->selectedReceivers()->at(0));
  EXPECT_TRUE(r.getObjectForKey("UNIVIEW_USER_UID").isInt());
  EXPECT_EQ(r.getStringForKey("UNIVIEW_USER_NAME").str(), "安然");
  // Dropping five characters removes the year and its hyphen, as 1992-12-15 becomes 12-15, so only
  // month and day are compared with the current date.
  EXPECT_EQ(r.getStringForKey("UNIVIEW_USER_BIRTHDAY_DISPLAY").str().substr(5),
            ZAConfigs::formateDateToString());
  EXPECT_EQ(send->selectedGiftIndex(), -1);
  EXPECT_TRUE(send->sendBirthday());
  EXPECT_FALSE(send->sendBtn().isEnabled());
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  send->giftViewClicked(*send->giftTile(0));
  EXPECT_TRUE(send->sendBtn().isEnabled());
}

TEST_F(GiftScreensTest, SendingNowToThreeFriendsIsOneRequestAndTheyCountAsGivenOnceItSucceeds) {
  loadFriends();
  auto send = openSend(openData({}, 2));
  ASSERT_TRUE(send);
  // Three friends from the picker.
  ASSERT_TRUE(window_->tapView(send->addButton()));
  advance(0.5);
  auto picker = ZAFriendSelectViewController::sharedInstance();
  // Two rows of the first section and one of the second, so the choice spans sections.
  for (auto path : {ui::IndexPath::forRow(0, 0), ui::IndexPath::forRow(1, 0), ui::IndexPath::forRow(0, 1)})
    picker->chooseFriendAt(path);
  picker->selectButtonPressed();
  advance(0.5);
  ASSERT_EQ(send->selectedReceivers()->count(), 3u);
  EXPECT_TRUE(send->sendBtn().isEnabled());
  // Read before sending, because the screen closes on success; the order is needed for the rows
  // below.
  std::vector<std::string> uids = send->selectedUidsOfReceivers();

  // The "&" and the non-Latin text must reach the service unchanged, so the message has to be
  // encoded in the request.
  send->inputTextView().setText("生日快乐 & 万事如意");
  send->sendQuietlyClicked();
  // The service may already hold gifts, so the new rows are counted from here.
  const auto before = sent().size();
  send->sendGiftClicked();
  EXPECT_EQ(overlays(), (std::vector<std::string>{"发送中"}));
  ASSERT_TRUE(waitUi([&] { return stack_->currentWidget() != send; }));
  EXPECT_EQ(overlays(), (std::vector<std::string>{"发送成功"}));
  auto rows = sent();
  ASSERT_EQ(rows.size(), before + 3);
  // Each receiver has a row of its own, in the order of the selection. Index 2 is gift 3003, just
  // as 3009 is index 8 in the last test.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::to_string(rows[before + i].fuid), uids[i]);
    EXPECT_EQ(rows[before + i].gid, 3003);
    EXPECT_EQ(rows[before + i].message, "生日快乐 & 万事如意");
    EXPECT_EQ(rows[before + i].quiet, 1);
  }
  EXPECT_EQ(texts(birthday_gifts::receivers()), uids);
}

TEST_F(GiftScreensTest, OnTheBirthdayEachReceiverGetsAStoredEntryAndNothingIsSent) {
  // An entry from earlier shows that new ones are put in front of the stored list and do not
  // replace it.
  base::Value old = base::Value(base::Dictionary::make({{"kSendGift_Str_Fuids", "10005"}}));
  ASSERT_TRUE(base::Preferences::standard().set(birthday_gifts::kScheduledKey,
                                                base::Value(base::Array::make({old}))));
  auto send =
      openSend(openData({receiver(10020, "安然", "1992-12-15"), receiver(10080, "Nina", "1992-12-18")}, -1));
  ASSERT_TRUE(send);
  send->giftViewClicked(*send->giftTile(39));
  EXPECT_EQ(send->inputTextView().text(), giftField(39, "defaultps"));
  const auto before = sent().size();
  send->sendGiftClicked();
  // Nothing is waited for: storing starts no request, and the screen has closed by the time the
  // call returns.
  EXPECT_TRUE(engineIdle());
  EXPECT_NE(stack_->currentWidget(), send);
  EXPECT_EQ(overlays(), (std::vector<std::string>{"发送成功"}));
  auto stored = birthday_gifts::scheduled();
  ASSERT_EQ(stored->count(), 3u);
  for (int i = 0; i < 2; ++i) {
    ZEJson e = ZEJson::jsonWithObject(stored->at(static_cast<std::size_t>(i)));
    EXPECT_EQ(e.getStringForKey("kSendGift_Str_Fuids").str(), i == 0 ? "10020" : "10080");
    // This id is larger than 32 bits can hold, so a narrower integer on the way to the store would
    // change it.
    EXPECT_EQ(e.getStringForKey("kSendGift_Int64_GiftId").str(), "5000000040");
    EXPECT_EQ(e.getStringForKey("kSendGift_Int_ShouldQuiet").str(), "0");
    EXPECT_EQ(e.getStringForKey("UNIVIEW_USER_BIRTHDAY_DISPLAY").str(), i == 0 ? "1992-12-15" : "1992-12-18");
  }
  EXPECT_EQ(stored->at(2), old) << stored->at(2).description();
  // Time passes before the count, so a send that was merely put off would still show.
  advance(0.5);
  EXPECT_EQ(sent().size(), before);
  // Receivers count as given as soon as their entries are stored, before any delivery.
  EXPECT_EQ(texts(birthday_gifts::receivers()), (std::vector<std::string>{"10020", "10080"}));
}

// Delivery on the birthday needs each receiver's day: a friend from the picker
// brings it, a receiver passed in without one takes it from the friend list, and
// one whose day nobody knows is refused with a word and nothing stored.
TEST_F(GiftScreensTest, BirthdayDeliveryTakesEachReceiversDayAndRefusesAnUnknownOne) {
  loadFriends();
  ZEJson friends = ZAMyFriendListData::signedInStore().getJsonForKey("friends");
  auto birthdayOfFriend = [&](const std::string& uid) {
    for (std::size_t i = 0; i < friends.count(); ++i)
      if (std::string(friends.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("fuid")) == uid)
        return std::string(friends.getJsonForIndex(static_cast<std::int32_t>(i)).getStringForKey("birthday"));
    // This text can equal no stored birthday, so a wrong id fails the comparisons below.
    return std::string("not a friend");
  };

  // 赵磊 is no friend and comes without a birthday.
  auto send = openSend(openData({receiver(10011, "赵磊")}, -1));
  ASSERT_TRUE(send);
  send->giftViewClicked(*send->giftTile(0));
  send->sendGiftClicked();
  EXPECT_EQ(stack_->currentWidget(), send);
  ASSERT_TRUE(send->unknownBirthdayAlert());
  EXPECT_NE(send->unknownBirthdayAlert()->message().find("赵磊"), std::string::npos);
  EXPECT_TRUE(overlays().empty());
  // The check comes before anything is written: neither the schedule nor the given list has
  // changed, and the screen stays open.
  EXPECT_TRUE(birthday_gifts::scheduled()->empty());
  EXPECT_TRUE(birthday_gifts::receivers()->empty());
  send->unknownBirthdayAlert()->dismissWithClickedButtonIndex(0, false);
  stack_->popWidget(send.get(), false);
  advance(0.5);

  // A friend passed in without a birthday, and one more from the picker.
  const std::string passed = std::string(friends.getJsonForIndex(0).getStringForKey("fuid"));
  send = openSend(openData({receiver(std::stoll(passed), "朋友")}, -1));
  ASSERT_TRUE(send);
  ASSERT_TRUE(window_->tapView(send->addButton()));
  advance(0.5);
  auto picker = ZAFriendSelectViewController::sharedInstance();
  picker->chooseFriendAt(ui::IndexPath::forRow(0, 0));
  picker->selectButtonPressed();
  advance(0.5);
  ASSERT_EQ(send->selectedReceivers()->count(), 2u);
  // The picked friend is added behind the one passed in, so index 1 is the picked one, and the
  // stored entries keep that order.
  const std::string picked = send->selectedUidsOfReceivers()[1];
  ZEJson fromPicker = ZEJson::jsonWithObject(send->selectedReceivers()->at(1));
  EXPECT_EQ(fromPicker.getStringForKey("UNIVIEW_USER_BIRTHDAY_DISPLAY").str(), birthdayOfFriend(picked));
  send->giftViewClicked(*send->giftTile(0));
  send->sendGiftClicked();
  EXPECT_NE(stack_->currentWidget(), send);
  EXPECT_EQ(overlays(), (std::vector<std::string>{"发送成功"}));
  auto stored = birthday_gifts::scheduled();
  ASSERT_EQ(stored->count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ZEJson e = ZEJson::jsonWithObject(stored->at(i));
    const std::string uid = e.getStringForKey("kSendGift_Str_Fuids").str();
    EXPECT_EQ(uid, i == 0 ? passed : picked);
    // Checked apart from the equality below, which would also hold if the friend list itself had
    // no day for this friend.
    EXPECT_TRUE(birthday_gifts::knowsDay(e.getStringForKey("UNIVIEW_USER_BIRTHDAY_DISPLAY").str())) << uid;
    EXPECT_EQ(e.getStringForKey("UNIVIEW_USER_BIRTHDAY_DISPLAY").str(), birthdayOfFriend(uid));
  }
}

TEST_F(GiftScreensTest, AFailedSendKeepsTheScreenAndABackgroundSendLeavesItAlone) {
  // 赵磊 is no friend of the demo user: the service refuses the gift.
  auto send = openSend(openData({receiver(10011, "赵磊")}, std::nullopt));
  ASSERT_TRUE(send);
  // Receivers and no index: the first gift, delivered now.
  EXPECT_EQ(send->selectedGiftIndex(), 0);
  EXPECT_FALSE(send->sendBirthday());
  const auto before = sent().size();
  send->sendGiftClicked();
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(overlays(), (std::vector<std::string>{"发送失败"}));
  EXPECT_EQ(stack_->currentWidget(), send);
  // A receiver counts as given only after success, so a refused gift leaves the list empty and the
  // same friend can be tried again.
  EXPECT_TRUE(birthday_gifts::receivers()->empty());
  EXPECT_EQ(sent().size(), before);
  // Long enough for the failure message to go, so any overlay seen later would come from the
  // background send.
  advance(2.5);
  EXPECT_TRUE(overlays().empty());

  // The entry is built and scheduled without the screen, as the manager takes it. Once sent it
  // leaves the schedule and adds one row at the service, but it shows no message, closes no screen
  // and does not touch the given list.
  base::Value entry = birthday_gifts::entryFor(receiver(10003, "王芳", "1992-05-21"), "你好", false, 3001);
  ASSERT_TRUE(birthday_gifts::schedule({entry}));
  ZASendGiftManager::shareInstance()->startSendGift(entry);
  ASSERT_TRUE(waitUi([] { return ZASendGiftManager::shareInstance()->pendingCount() == 0; }));
  EXPECT_TRUE(birthday_gifts::scheduled()->empty());
  EXPECT_EQ(sent().size(), before + 1);
  advance(0.5);
  EXPECT_EQ(stack_->currentWidget(), send);
  EXPECT_TRUE(overlays().empty());
  EXPECT_TRUE(birthday_gifts::receivers()->empty());
}

TEST_F(GiftScreensTest, AGiftNamedByItsIdIsChosenWhenTheListComesAndAReceiverGoesOnlyWhenConfirmed) {
  auto send = openSend(base::Value(
      base::Dictionary::make({{ZASendGiftViewController::kGiftIdKey, "3009"},
                              {ZASendGiftViewController::kReceiversKey,
                               base::Array::make({receiver(10002, "张伟"), receiver(10003, "王芳")})}})));
  ASSERT_TRUE(send);
  // The gift is named by its id as text, and its place is looked up once the list has come: 3009
  // is at index 8. The first tile must not stay selected beside it.
  EXPECT_EQ(send->selectedGiftIndex(), 8);
  EXPECT_FALSE(send->giftTile(0)->isSelected());
  EXPECT_TRUE(send->giftTile(8)->isSelected());
  EXPECT_EQ(send->inputTextView().text(), giftField(8, "defaultps"));
  EXPECT_EQ(send->giftsPanel().scrollContainer().contentOffset().x, 0);
  // Choosing the gift does not scroll the panel by itself; the reload does, moving the offset from
  // 0 to 320 so that tile 8 comes into view.
  send->giftsPanel().reloadData();
  EXPECT_EQ(send->giftsPanel().scrollContainer().contentOffset().x, 320);

  // A tap on a receiver asks first; cancelling keeps it.
  auto* avatar = send->receiverAvatar(1);
  ASSERT_TRUE(avatar);
  send->receiverHeaderClicked(*avatar);
  ASSERT_TRUE(send->removeSheet());
  send->clickedButtonAtIndex(*send->removeSheet(), send->removeSheet()->cancelButtonIndex());
  advance(1);
  EXPECT_EQ(send->selectedReceivers()->count(), 2u);
  // The avatar is asked for again, so the test does not rely on the earlier pointer still being
  // valid.
  send->receiverHeaderClicked(*send->receiverAvatar(1));
  send->clickedButtonAtIndex(*send->removeSheet(), send->removeSheet()->destructiveButtonIndex());
  advance(1);
  ASSERT_EQ(send->selectedReceivers()->count(), 1u);
  // Avatar 1 belonged to 10003, so 10002 is the one left.
  EXPECT_EQ(send->selectedUidsOfReceivers(), (std::vector<std::string>{"10002"}));
}

}  // namespace
