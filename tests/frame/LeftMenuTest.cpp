#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FrameTestSupport.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZAProjectData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZENamedService.h"
#include "frame/ZACheckNewActivityData.h"
#include "frame/ZADashboardViewCell.h"
#include "frame/ZAGuideData.h"
#include "frame/ZAMsgTabNewTagView.h"
#include "frame/ZAUtils_Platform.h"
#include "frame/ZEDashboardViewController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Json.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/TempDir.h"

namespace {

// The notice manager as the menu reaches it by name: a total it is told.
class TestNoticeManager : public ZENamedService {
 public:
  // Answers only the one query for type 3006; anything else gets an absent value, so a menu that
  // asked for another type would show no count.
  base::Value answer(std::string_view query, const base::Value& argument) override {
    return query == "numberOfMessageType" && argument.intValue() == 3006 ? base::Value(total) : base::Value();
  }
  // Static because the menu obtains the service by name and the tests hold no instance. The value
  // outlives a test, so each test that relies on it sets it first.
  static inline long long total = 0;
};
TAVELO_REGISTER_CLASS_NAMED(TestNoticeManager, "ZANoticeManager");

// The friend and birthday lists, as their categories keep them (the subsystem's own
// classes are not part of the screen frame).
class TestStoredList : public ZAProjectData {
 public:
  // Answers are kept as dictionaries, the form that storeAnswer merges its parsed JSON into.
  ContainerKind getDataObjectClassForID(std::int64_t) const override { return ContainerKind::Dictionary; }
};
class TestFriendList : public TestStoredList {};
class TestBirthList : public TestStoredList {};
TAVELO_REGISTER_CLASS_NAMED(TestFriendList, "ZAMyFriendListData");
TAVELO_REGISTER_CLASS_NAMED(TestBirthList, "ZABirthFriendData");

// Records the id and data of each screen the menu asks for, in order, and opens none.
class MenuShell : public frame_test::RecordingShell {
 public:
  void pushMainWidget(const std::string& uuid, const base::Value& data) override {
    pushes.emplace_back(uuid, data);
  }
  std::vector<std::pair<std::string, base::Value>> pushes;
};

class LeftMenuTest : public frame_test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Replaces the shell that the base fixture installed, which does not record pushes.
    ZEFrameShell::install(menuShell_);
    base::Paths::setDataDirOverride(home_.path());
    // Recreated only after the data directory has been redirected, so the fresh settings belong to
    // the temporary directory.
    ZAConfigs::resetSharedInstance();
    // Must match the id under which storeAnswer files its data, or the menu would look for another
    // user's lists.
    ZAConfigs::sharedInstance().setUid(std::string("10001"));
    ZEEngine::installSessionProviders();
    auto me = ZAConfigs::sharedInstance().myUserInfo();
    me->setName(std::string("王小明"));
    me->setState(std::string("今天天气不错"));
    me->setGradeLevel(std::string("12"));
    // Starts a new log, so logged() returns this test's entries only.
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    // The flag is shared by the whole process; unless it is reset, the first choice of row 0 would
    // report showGuide as false after an earlier test had used it up.
    ZEDashboardViewController::resetShowGuideFlag();
    window_->makeKeyAndVisible();
    auto view = menu_->view();
    view->setFrame(window_->bounds());
    window_->addSubview(view);
    menu_->viewWillAppear(false);
    menu_->viewDidAppear(false);
    // Lays the window out at once, so that the table has its cells before a test asks for a row.
    window_->layoutIfNeeded();
  }
  void TearDown() override {
    // The menu is released before the stores, log and settings it works with are cleared.
    menu_.reset();
    ZEDataManager::sharedInstance().clearAllMemory();
    ZALogService::resetSharedInstance();
    ZAConfigs::resetSharedInstance();
    base::Paths::setDataDirOverride({});
    FrameTest::TearDown();
  }
  ZADashboardViewCell& row(int r) {
    auto* v = menu_->rowView(r);
    EXPECT_TRUE(v) << r;
    return *v;
  }
  // Flattens the log to "logtype:action" in the order written, so one comparison checks content,
  // order and number of entries.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      const auto& d = e.dictionaryValue();
      out.push_back(d->get("logtype").stringValue() + ":" + d->get("action").stringValue());
    }
    return out;
  }
  // Puts an answer straight into the dictionary held for id 10001, the signed-in user, so no
  // request is made. The menu notices it only when the matching notification is posted.
  void storeAnswer(const char* category, const char* json) {
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
    ASSERT_TRUE(data) << category;
    auto stored = data->getZEJsonObjectForID(10001).json();
    ASSERT_TRUE(ZEBaseData::refreshMergeDictionarySource(base::Json::parse(json).value(), stored));
  }

  testing_support::TempDir home_;
  std::shared_ptr<MenuShell> menuShell_ = std::make_shared<MenuShell>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZEDashboardViewController> menu_ = std::make_shared<ZEDashboardViewController>();
};

TEST_F(LeftMenuTest, RendersItsRowsWithBadgesAndTheUser) {
  ASSERT_EQ(menu_->numberOfRows(*menu_->dashboardTableView(), 0), 8);
  EXPECT_EQ(row(0).labelOfTitle().text(), "首页");
  EXPECT_TRUE(row(0).selected());
  EXPECT_EQ(menu_->labelOfName()->text(), "王小明");
  EXPECT_EQ(menu_->dashboardTableView()->tag(), 89);

  TestNoticeManager::total = 7;
  base::NotificationCenter::defaultCenter().post("NOTICE_MANAGER_NOTIFICATION");
  // The query is removed again right after the post, so the menu has to consult it during the post
  // itself. Leaving it set would mark row 0 as new in later tests.
  ZEDashboardViewController::setNewFeedQuery([] { return true; });
  base::NotificationCenter::defaultCenter().post("DYNAMIC_MANAGER_CHECK_NEW_NOTIFICATION");
  ZEDashboardViewController::setNewFeedQuery({});
  // Any online value other than zero counts, whether a number or text: 1, 2 and "1" make the 3
  // expected in row 6.
  storeAnswer("ZAMyFriendListData", R"({"friends":[{"online":1},{"online":0},{"online":2},{"online":"1"}]})");
  base::NotificationCenter::defaultCenter().post("CHECK_FRIEND_ONLINE_NUMBER");
  base::RunLoop::current().runUntilIdle();

  EXPECT_FALSE(row(5).labelOfRedBgNotice().isHidden());
  EXPECT_EQ(row(5).labelOfRedBgNotice().text(), "7");
  gfx::Rect bubble = row(5).imageViewOfNoticeBackGround().frame();
  // The right edge is the fixed point of the bubble, so a wider count grows to the left.
  EXPECT_DOUBLE_EQ(bubble.origin.x + bubble.size.width, 260);
  EXPECT_EQ(row(0).labelOfRedBgNotice().text(), "新");
  EXPECT_FALSE(row(6).labelOfNotice().isHidden());
  EXPECT_EQ(row(6).labelOfNotice().text(), "3人在线");
  // The friend count uses the plain label, so the red bubble in the same row has to stay hidden.
  EXPECT_TRUE(row(6).imageViewOfNoticeBackGround().isHidden());

  // The picture is written for looking at; the test checks only that rendering succeeds.
  auto out = testing_support::outputDir("frame") / "left-menu.png";
  EXPECT_TRUE(ui::Renderer::renderToPNG(*window_, out));
}

TEST_F(LeftMenuTest, TheFooterStaysWholeInThePanelBelowTheStatusBar) {
  // The side panel loads the menu at the screen's height and then gives it its own,
  // 20 points less under the status bar.
  menu_->view()->setFrame({0, 20, 320, 460});
  // Laid out a second time because the menu was first arranged at 480 points, and the footer has
  // to follow the new height.
  menu_->view()->layoutIfNeeded();
  const double bottom = menu_->view()->bounds().maxY();
  for (ui::Button* b : {menu_->settingButton(), menu_->taskButton(), menu_->activityButton()}) {
    SCOPED_TRACE(b->currentTitle());
    EXPECT_LE(b->frame().maxY(), bottom);
    // With a height of 460 the buttons must lie between 416 and 460, and the next check keeps them
    // from covering the table.
    EXPECT_GE(b->frame().y(), bottom - 44);
    EXPECT_GE(b->frame().y(), menu_->dashboardTableView()->frame().maxY());
  }
}

TEST_F(LeftMenuTest, BadgeCountsClearWidenAndDropForMissingRows) {
  struct Case {
    long long total;
    bool shown;
    double minWidth, maxWidth;
  };
  // Zero hides the bubble, one digit gives exactly 19 points, and 150 must be wider than that but
  // no more than 60.
  const Case cases[] = {{0, false, 0, 0}, {7, true, 19, 19}, {150, true, 20, 60}};
  for (const auto& c : cases) {
    TestNoticeManager::total = c.total;
    // Posted on the main thread, the change takes effect at once, so the run loop need not be
    // turned before checking.
    base::NotificationCenter::defaultCenter().post("NOTICE_MANAGER_NOTIFICATION");
    auto& bubble = row(5).imageViewOfNoticeBackGround();
    EXPECT_EQ(!bubble.isHidden(), c.shown) << c.total;
    // The frame of a hidden bubble means nothing, so the case for zero ends here.
    if (!c.shown) continue;
    EXPECT_GE(bubble.frame().size.width, c.minWidth) << c.total;
    EXPECT_LE(bubble.frame().size.width, c.maxWidth) << c.total;
    EXPECT_DOUBLE_EQ(bubble.frame().origin.x + bubble.frame().size.width, 260) << c.total;
  }
  // A row without a cell drops the event; nothing breaks.
  ZEDashboardViewController::setNotice("9", 12, false);
  // The rows run from 0 to 7, so both "9" above and -1 here miss.
  ZEDashboardViewController::clearNotice(-1);
}

TEST_F(LeftMenuTest, ABirthdayListShowsAtMostTwoAvatarsAndAnEmptyOneChangesNothing) {
  storeAnswer("ZABirthFriendData", R"({"birthlist":[]})");
  base::NotificationCenter::defaultCenter().post("CHECK_BIRTH_FRIEND");
  // Collects the visible parts of the birthday strip in subview order. The checks by index below
  // rely on the avatars coming before the label.
  auto birthViews = [&] {
    std::vector<ui::View*> out;
    for (const auto& v : row(2).subviews())
      if (v->tag() == ZADashboardViewCell::kBirthViewTag && !v->isHidden()) out.push_back(v.get());
    return out;
  };
  EXPECT_TRUE(birthViews().empty());

  // Drops the empty list first, because storeAnswer merges into whatever is already stored.
  ZEDataManager::sharedInstance().clearAllMemory();
  storeAnswer("ZABirthFriendData", R"({"birthlist":[{"flogo":""},{"flogo":""},{"flogo":""}]})");
  base::NotificationCenter::defaultCenter().post("CHECK_BIRTH_FRIEND");
  auto views = birthViews();
  ASSERT_EQ(views.size(), 3u);  // two avatars and the label
  // Two avatars 34 points apart, with the label starting to their left at 142; the third birthday
  // gets no view.
  EXPECT_DOUBLE_EQ(views[0]->frame().origin.x, 202);
  EXPECT_DOUBLE_EQ(views[1]->frame().origin.x, 236);
  EXPECT_DOUBLE_EQ(views[2]->frame().origin.x, 142);
  EXPECT_EQ(dynamic_cast<ui::Label*>(views[2])->text(), "生日好友");

  // The poll repeats: the row keeps one strip, not one per answer.
  for (int i = 0; i < 3; ++i) base::NotificationCenter::defaultCenter().post("CHECK_BIRTH_FRIEND");
  // Counts hidden views too, unlike birthViews, so old strips that were merely hidden would be
  // found. Four posts with this list still leave 3 tagged views, not 12.
  auto tagged = std::count_if(row(2).subviews().begin(), row(2).subviews().end(),
                              [](const auto& v) { return v->tag() == ZADashboardViewCell::kBirthViewTag; });
  EXPECT_EQ(tagged, 3);
}

TEST_F(LeftMenuTest, RowsOpenTheirScreensByIdAndLog) {
  auto& table = *menu_->dashboardTableView();
  const char* ids[] = {"DynamicViewController",      "ZAReadRepasteViewController",
                       "ZAGiftViewController",       "ZATeamHomePageViewController",
                       "ZEFortuneController",        "ZAMessageCenterViewController",
                       "ZAFriendListViewController", "ZAAppListViewController"};
  for (int r = 0; r < 8; ++r) menu_->didSelectRow(table, ui::IndexPath::forRow(r, 0));
  // Row 0 is chosen a second time to show that the guide is offered once: push 0 carries showGuide
  // true, push 8 false.
  menu_->didSelectRow(table, ui::IndexPath::forRow(0, 0));
  menu_->didSelectRow(table, ui::IndexPath::forRow(3, 1));  // not the table's section: nothing
  // Eight rows and the repeat make nine; the choice in section 1 pushes nothing.
  ASSERT_EQ(menuShell_->pushes.size(), 9u);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(menuShell_->pushes[r].first, ids[r]);
  auto showGuide = [&](std::size_t i) {
    return menuShell_->pushes[i].second.dictionaryValue()->get("showGuide");
  };
  EXPECT_TRUE(showGuide(0).boolValue());
  EXPECT_FALSE(showGuide(8).boolValue());
  // Row 1 passes no data at all, not an empty dictionary.
  EXPECT_TRUE(menuShell_->pushes[1].second.isAbsent());
  // Nine pushes leave ten entries, because the repaste row logs under both 126 and 100. The
  // ignored choice in section 1 logs nothing.
  EXPECT_EQ(logged(), (std::vector<std::string>{"100:news", "126:repaste", "100:repaste", "100:menugift",
                                                "130:side", "126:destiny", "100:msgcenter", "100:friend",
                                                "100:recommend", "100:news"}));

  // The profile entry marks the header only; the settings entry marks nothing.
  menu_->myHeaderIconClicked();
  // The header has a mark of its own, so the row chosen last must lose its selection when the
  // profile opens.
  EXPECT_FALSE(menu_->selectedBackground()->isHidden());
  for (int r = 0; r < 8; ++r) EXPECT_FALSE(row(r).selected());
  EXPECT_EQ(menuShell_->pushes.back().first, "ZAMyProfileViewController");
  EXPECT_EQ(menuShell_->pushes.back().second.dictionaryValue()->get("UNIVIEW_USER_UID").intValue(), 10001);
  menu_->toSetting();
  // Opening the settings also clears the header mark that the profile entry has just set.
  EXPECT_TRUE(menu_->selectedBackground()->isHidden());
  for (int r = 0; r < 8; ++r) EXPECT_FALSE(row(r).selected());
  EXPECT_EQ(menuShell_->pushes.back().first, "ZASystemSettingController");
}

TEST_F(LeftMenuTest, ChangesFromOtherThreadsReachTheMainThreadWithoutWaiting) {
  // Set before the thread starts, so the total is settled before the other thread posts.
  TestNoticeManager::total = 4;
  auto me = ZAConfigs::sharedInstance().myUserInfo();
  // Neither call may wait for the main thread, which is busy joining this one.
  std::thread other([&] {
    base::NotificationCenter::defaultCenter().post("NOTICE_MANAGER_NOTIFICATION");
    me->setName(std::string("李雷"));
  });
  other.join();
  // Both calls have returned, yet the menu is unchanged: the updates wait in the main run loop.
  // Touching the views directly from the other thread would already show here.
  EXPECT_TRUE(row(5).imageViewOfNoticeBackGround().isHidden());
  EXPECT_EQ(menu_->labelOfName()->text(), "王小明");
  // Runs the queued updates on the main thread, after which the count and the name appear
  // together.
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(row(5).labelOfRedBgNotice().text(), "4");
  EXPECT_EQ(menu_->labelOfName()->text(), "李雷");
}

TEST(LeftMenuRows, HeightFollowsTheScreenTypeTallerScreensIncluded) {
  struct Case {
    gfx::Size screen;
    double height;
  };
  // 667 points is taller than either screen type the platform object recognises, and still has its
  // own height of 43 instead of falling back to 40 or 41.
  for (const Case& c : {Case{{320, 480}, 40}, Case{{320, 568}, 41}, Case{{320, 667}, 43}}) {
    ui::Screen::main().setSize(c.screen);
    // Without the purge the type remembered for one screen would decide the height for the next.
    ZAUtils_Platform::purgeSharedInstance();
    EXPECT_DOUBLE_EQ(ZEDashboardViewController::rowHeight(), c.height) << c.screen.height;
  }
  // No fixture cleans up after this test, so it restores the shared screen and platform object
  // itself.
  ui::Screen::main().reset();
  ZAUtils_Platform::purgeSharedInstance();
}

TEST(MsgTabNewTag, CountsTakeTheirWidthAndEdge) {
  struct Case {
    unsigned count;
    const char* text;
    double width;
  };
  // The width goes by the length of the text: 20 for one digit, 25 for two, 28 for "99+", which
  // stands for every count from 100 up in these cases.
  const Case cases[] = {{9, "9", 20}, {10, "10", 25}, {99, "99", 25}, {100, "99+", 28}, {1000, "99+", 28}};
  for (int align : {0, 1}) {
    for (const auto& c : cases) {
      // The offset of 100 exposes a position computed from the frame instead of the tag's own
      // bounds: the expected x is 0 or 60 less the width, never 100 more.
      ZAMsgTabNewTagView tag({100, 5, 60, 20});  // placed away from its superview's origin
      tag.setAlignType(align);
      tag.setNum(c.count);
      EXPECT_EQ(tag.numLabel().text(), c.text);
      EXPECT_DOUBLE_EQ(tag.bgImageView().frame().size.width, c.width) << c.count;
      // Type 1 aligns to the right, so a count of 10 starts at 60 - 25 = 35; type 0 starts at 0.
      EXPECT_DOUBLE_EQ(tag.bgImageView().frame().origin.x, align == 1 ? 60 - c.width : 0) << c.count;
    }
  }
  ZAMsgTabNewTagView tag({0, 0, 60, 20});
  // Zero hides the picture and the number together, so no empty bubble remains.
  tag.setNum(0);
  EXPECT_TRUE(tag.bgImageView().isHidden());
  EXPECT_TRUE(tag.numLabel().isHidden());
}

TEST(LeftMenuRequests, NewActivityAnswersReplaceEachOtherAndTheGuideKeepsNothing) {
  auto check = std::dynamic_pointer_cast<ZACheckNewActivityData>(
      base::ClassRegistry::create("ZACheckNewActivityData"));
  ASSERT_TRUE(check);
  EXPECT_EQ(check, ZACheckNewActivityData::sharedInstance());  // one instance, also by name
  // The last argument is the id under which the answer is filed, which is why the lookups below
  // ask for 5.
  auto task = ZETask::createWithSender(nullptr, "ZACheckNewActivityData", 0, 5);
  auto request = check->getDataRequestForTask(task);
  EXPECT_EQ(request->requestApi(), "/mobile/agent3.json");
  // rfind with position 0 tests for a prefix, so whatever follows the method name in the address
  // is left open.
  EXPECT_EQ(request->requestParams()->get("rurl").stringValue().rfind(
                "/capi/rest.php?&method=account.hasNewActivity", 0),
            0u);
  EXPECT_EQ(request->task(), task);
  EXPECT_TRUE(check->isAutoCache());

  // The second answer replaces the first and is not merged with it: "old" disappears and n is 3.
  ASSERT_TRUE(check->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"data":{"n":1},"old":2})"), task));
  ASSERT_TRUE(check->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"data":{"n":3}})"), task));
  ZEJson stored = check->getZEJsonObjectForID(5);
  EXPECT_FALSE(stored.haveJsonValueForKey("old"));
  EXPECT_EQ(stored.getJsonForKey("data").getIntForKey("n"), 3);
  // A list where an object is expected is refused, and it also empties what was stored, so no
  // earlier answer remains.
  EXPECT_FALSE(check->processJson(ZEJson::jsonWithJsonString(R"([1,2])"), task));
  EXPECT_EQ(check->getZEJsonObjectForID(5).count(), 0u);

  auto guide = ZAGuideData::sharedInstance();
  // Creating the class by name returns the shared instance here as well.
  EXPECT_EQ(base::ClassRegistry::create("ZAGuideData"), guide);
  auto guideTask = ZETask::createWithSender(nullptr, "ZAGuideData", 0, 5);
  EXPECT_EQ(guide->getDataRequestForTask(guideTask)->requestParams()->get("rurl").stringValue().rfind(
                "/capi/rest.php?method=version.sendUpdateRecord", 0),
            0u);
  // The answer is accepted, so the request counts as a success, but nothing of it is stored.
  EXPECT_TRUE(guide->processJson(ZEJson::jsonWithJsonString(R"({"ret":1,"x":1})"), guideTask));
  EXPECT_EQ(guide->getZEJsonObjectForID(5).count(), 0u);
}

}  // namespace
