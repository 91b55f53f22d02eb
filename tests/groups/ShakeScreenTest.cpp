// Shake to find groups: the shake data's call, one shake through its states on the
// manual clock (sounds on a device double that plays at once), the found groups'
// list and rows, and the shake's failures: no groups, a failed search, a sound
// that cannot be played, an audio interruption and an answer that comes after the
// screen gave up.

#include <gtest/gtest.h>

#include <cmath>

#include "../core/AudioTestSupport.h"
#include "GroupScreens.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_CacheImage.h"
#include "core/ZEDataRequest.h"
#include "feed/ZAHeaderIconView.h"
#include "frame/UIImage_Category.h"
#include "groups/ZATeamHomePageViewController.h"
#include "groups/ZATeamShakeData.h"
#include "groups/ZATeamShakeListTableViewCell.h"
#include "groups/ZATeamShakeListViewController.h"
#include "groups/ZATeamShakeViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Paths.h"
#include "platform/media/SystemSound.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/ShakeRoutes.h"
#include "support/TempDir.h"

namespace group_screen_test {
namespace {

using Shake = ZATeamShakeViewController;
using State = Shake::State;

// Recovers the rotation in radians, between -pi and pi. A quarter turn has a = 0 and b = 1, which
// gives pi / 2. A full turn cannot be told from none, so callers that compare two angles must
// allow for the wrap.
double angleOf(const gfx::AffineTransform& t) { return std::atan2(t.b, t.a); }

class ShakeScreenTest : public GroupScreenTest {
 protected:
  void SetUp() override {
    GroupScreenTest::SetUp();
    // Pairs each screen's uuid with the class to build for it. The home, shake and list screens
    // get their real classes. The root and the pages that are only opened from them share
    // DetailOpenedScreen, which is enough to check what was pushed and with which data.
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id :
         {"ZATeamHomePageViewController", "ZATeamShakeViewController", "ZATeamShakeListViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id :
         {"ZATeamDetailViewController", "ZATeamSearchViewController", "ZATeamFindViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  void TearDown() override {
    // A failed assertion can leave a test with calls held or faults set, so both are undone here,
    // before the base fixture is taken down.
    server_->releaseCalls();
    server_->setFaults({});
    // A push still under way refuses the pops that empty the stack.
    advance(0.5);
    GroupScreenTest::TearDown();
  }
  // The shake screen as a user reaches it: the group home's shake button.
  std::shared_ptr<Shake> openFromGroupHome() {
    auto home = openScreen<ZATeamHomePageViewController>("ZATeamHomePageViewController", {});
    EXPECT_TRUE(home);
    if (!home) return nullptr;
    home->shakeButtonPressed();
    // Lets the push run before the top widget is read. The cast gives null if another screen is on
    // top, so each test checks the result first.
    advance(0.35);
    return std::dynamic_pointer_cast<Shake>(stack_->currentWidget());
  }
  // Posts the start and the end of a shake back to back, with no clock time between them.
  static void shake() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.post("ZADeviceShakeBegan");
    center.post("ZADeviceShake");
  }
  bool waitState(Shake& screen, State state) {
    return waitUi([&] { return screen.state() == state; });
  }
  bool listShown() {
    // The stack must not be empty here, as the current widget is used without a check.
    return waitUi([&] { return stack_->currentWidget()->uuid() == "ZATeamShakeListViewController"; });
  }
  void signInAs(std::int64_t uid) {
    // The token comes from the sandbox's own database, so the server knows the account when the
    // next call arrives.
    auto token = server_->database().issueToken(uid);
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(token.token, token.secret, std::to_string(uid));
  }

  // As a member it exists before SetUp and until after TearDown, so the screens never meet the
  // real audio device.
  voice_test::FakeAudio audio_;
};

TEST_F(ShakeScreenTest, TheShakeCallGoesOnFirstAndFurtherPagesOnlyAndItsAnswerIsKeptWhole) {
  auto data = ZATeamShakeData::instance();
  ASSERT_TRUE(data);
  // Types 0 and 1 carry the search. Type 2 still yields a request, but with an empty rurl, and its
  // answer is refused.
  for (int type : {0, 1, 2}) {
    auto task =
        ZETask::createWithSender(nullptr, std::string_view(ZATeamShakeData::kCategory), type, kDemoUid);
    auto request = data->getDataRequestForTask(task);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
    EXPECT_EQ(request->requestApi(), "/mobile/agent3.json");
    // The outer path is the same for the three types; the call that matters is wrapped in this
    // parameter.
    std::string rurl(request->requestParams()->get("rurl").stringValue());
    if (type == 2) {
      EXPECT_EQ(rurl, "") << type;
      // The refusal depends on the task's type, since the answer itself is well formed and has ret
      // 1.
      EXPECT_FALSE(data->processJson(detail_page_test::json(R"({"ret":1,"data":{}})"), task));
    } else {
      EXPECT_NE(rurl.find("/capi/rest.php?&method=bbs.getShakeGroup&"), std::string::npos) << rurl;
    }
  }
}

TEST_F(ShakeScreenTest, OneShakeWobblesTurnsTheLineVibratesAndOpensTheFoundGroups) {
  auto screen = openFromGroupHome();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->state(), State::Idle);
  EXPECT_TRUE(screen->lineImageView().isHidden());
  // The screen's large pictures are its own: the shared cache keeps none of them.
  EXPECT_FALSE(screen->handImageView().image().isNull());
  for (const char* name : {"yaoyiyao_ball@2x.png", "yaoyiyao_line@2x.png", "yaoyiyao_hand@2x.png"})
    EXPECT_FALSE(ZAUtils_CacheImage::sharedInstance()
                     .getCacheForKey(base::Value(UIImage_Category::resourceFileForName(name)))
                     .has_value())
        << name;
  // The counter runs for the whole process, so tests compare it with its value at the start, not
  // with zero.
  std::size_t vibrations = media::SystemSound::vibrationCount();

  // Holding the answer keeps the screen in the search for as long as the checks below need.
  // Otherwise the list could open between two of them.
  server_->holdCalls();
  shake();
  EXPECT_EQ(screen->state(), State::Shaking);
  EXPECT_TRUE(screen->isWobbling());
  // The clock has not moved yet, so this is the angle set as the shake begins. The sign is dropped
  // because the first swing may go to either side.
  EXPECT_NEAR(std::fabs(angleOf(screen->handImageView().transform())), Shake::kWobbleAngle, 1e-9);
  ASSERT_TRUE(waitState(*screen, State::Searching));
  EXPECT_FALSE(screen->isWobbling());
  EXPECT_TRUE(screen->handImageView().transform().isIdentity());
  EXPECT_FALSE(screen->lineImageView().isHidden());
  // Kept to compare later: if a second shake started a new search, the screen would have another
  // task.
  auto search = screen->searchTask();
  ASSERT_TRUE(search);
  // The line turns a quarter every half second while the search runs.
  double before = angleOf(screen->lineImageView().transform());
  advance(Shake::kLineQuarterSeconds);
  // The plain difference jumps where the angle wraps. From 3 pi / 4 to -3 pi / 4 it is -3 pi / 2,
  // and remainder() folds that to the real quarter turn, pi / 2.
  double turned = std::remainder(angleOf(screen->lineImageView().transform()) - before, 2 * M_PI);
  EXPECT_NEAR(turned, M_PI / 2, 1e-6);
  // Shakes during the search start nothing.
  shake();
  advance(0.2);
  EXPECT_EQ(screen->searchTask(), search);
  // Nothing vibrates while the answer is outstanding; the one vibration comes after the calls are
  // released.
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations);

  server_->releaseCalls();
  ASSERT_TRUE(listShown());
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations + 1);
  EXPECT_EQ(screen->state(), State::Idle);
  EXPECT_TRUE(screen->lineImageView().isHidden());
  EXPECT_FALSE(screen->isLineTurning());

  auto list = std::dynamic_pointer_cast<ZATeamShakeListViewController>(stack_->currentWidget());
  ASSERT_TRUE(list);
  ZEJson groups = ZATeamShakeData::groupList();
  auto& table = list->tableView();
  // Rows and groups match one to one, as this list has no load-more row.
  ASSERT_EQ(list->numberOfRows(table, 0), sandbox::ShakeRoutes::kGroupsPerShake);
  EXPECT_EQ(list->heightForRow(table, ui::IndexPath::forRow(0, 0)), 94);
  // Cells are taken from the screen, not from the table, so rows below the visible part are
  // checked too.
  for (int row = 0; row < list->numberOfRows(table, 0); ++row) {
    auto cell = std::dynamic_pointer_cast<ZATeamShakeListTableViewCell>(
        list->cellForRow(table, ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    ZEJson group = groups.getJsonForIndex(row);
    EXPECT_EQ(cell->name().text(), std::string(group.getStringForKey("name")));
    EXPECT_EQ(cell->numberOfPeople().text(), std::to_string(group.getIntForKey("pnum")));
    // A group with 6 members shows 4 pictures, one with 2 shows 2. The type is spelled out because
    // min() needs both arguments to be alike.
    EXPECT_EQ(cell->memberPannel().subviews().size(),
              std::min<std::size_t>(group.getJsonForKey("list").count(), 4));
  }
  // A row opens its group's page.
  advance(0.5);
  // Row 1 and not row 0, so a handler that ignored the index would be noticed.
  list->didSelectRow(table, ui::IndexPath::forRow(1, 0));
  EXPECT_EQ(top(), "ZATeamDetailViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("gid")),
            std::string(groups.getJsonForIndex(1).getStringForKey("gid")));
  EXPECT_EQ(std::string(opened.getStringForKey("title")),
            std::string(groups.getJsonForIndex(1).getStringForKey("name")));
}

TEST_F(ShakeScreenTest, NoGroupsOrAFailedSearchShowTheRetryOverlayAndOpenNoList) {
  // The peer account is in no group: the server finds none for it.
  signInAs(sandbox::DemoWorld::kPeerUid);
  // Opened after the change of account, so the search runs as the peer.
  auto screen = openFromGroupHome();
  ASSERT_TRUE(screen);
  std::size_t vibrations = media::SystemSound::vibrationCount();
  shake();
  ASSERT_TRUE(waitUi([&] { return overlayShows("请重新尝试"); }));
  EXPECT_EQ(screen->state(), State::Idle);
  // An answer without groups vibrates as a full one does; only the overlay takes the place of the
  // list.
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations + 1);
  EXPECT_EQ(stack_->currentWidget(), screen);

  // A failed search: the end sound and the vibration still come, the list does not.
  advance(1.5);
  // The first overlay must be gone before the next shake, or the wait below would be met at once
  // by the old one.
  EXPECT_FALSE(overlayShows("请重新尝试"));
  sandbox::SandboxServer::Faults faults;
  // One failure, limited to the path the search uses, so a call to another path cannot use it up.
  faults.failFirst = 1;
  faults.pathPrefix = "/mobile/agent3.json";
  server_->setFaults(faults);
  shake();
  ASSERT_TRUE(waitUi([&] { return overlayShows("请重新尝试"); }));
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations + 2);
  EXPECT_EQ(stack_->currentWidget(), screen);
}

TEST_F(ShakeScreenTest, ASoundThatCannotBePlayedLeavesTheShakeSilentButNotStuck) {
  auto screen = openFromGroupHome();
  ASSERT_TRUE(screen);
  testing_support::TempDir empty;
  // Switched only once the screen is open, so its pictures are already loaded and just the sounds
  // are missing when the shake starts.
  base::Paths::setResourcesDirOverride(empty.path());
  shake();
  // The outcome is stored and asserted after the override is lifted. A failing ASSERT returns at
  // once and would leave the empty folder in force for later tests.
  bool shown = listShown();
  base::Paths::setResourcesDirOverride({});
  ASSERT_TRUE(shown);
  // Both no player at all and a player that is not playing are accepted.
  EXPECT_FALSE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());
}

TEST_F(ShakeScreenTest, AnAnswerAfterTheScreenGaveUpIsDropped) {
  auto screen = openFromGroupHome();
  ASSERT_TRUE(screen);
  std::size_t vibrations = media::SystemSound::vibrationCount();
  // The answer has to arrive after the screen is covered, so it is held until then.
  server_->holdCalls();
  shake();
  ASSERT_TRUE(waitState(*screen, State::Searching));
  // Something covers the screen while the search runs: it goes back to rest.
  ASSERT_TRUE(stack_->pushWidget(screen.get(), "ZATeamDetailViewController", {}, false));
  advance(0.35);
  EXPECT_EQ(screen->state(), State::Idle);
  // The screen has let go of its task although the server has not answered yet.
  EXPECT_FALSE(screen->searchTask());

  server_->releaseCalls();
  // Checking that nothing happened means something only once the answer has been handled. The
  // extra second then gives a late sound or push time to show up.
  ASSERT_TRUE(waitUi(engineIdle));
  advance(1);
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations);
  EXPECT_EQ(top(), "ZATeamDetailViewController");
  // Looks through the whole stack, as top() alone would not notice a list opened beneath the
  // cover.
  EXPECT_FALSE(stack_->getWidgetInStack("ZATeamShakeListViewController")) << "no list opened under the cover";

  // Back on the screen, a new shake runs its whole course.
  stack_->popWidget(stack_->currentWidget().get(), false);
  advance(0.35);
  shake();
  ASSERT_TRUE(listShown());
  // One more than at the start of the test: the dropped answer added nothing and the new shake
  // added one.
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations + 1);
}

TEST_F(ShakeScreenTest, AnAnswerAfterAnAudioInterruptionStillEndsTheShake) {
  auto screen = openFromGroupHome();
  ASSERT_TRUE(screen);
  std::size_t vibrations = media::SystemSound::vibrationCount();
  server_->holdCalls();
  shake();
  ASSERT_TRUE(waitState(*screen, State::Searching));
  // The interruption is reported by calling the player's callback directly, and that call needs
  // the player itself.
  ASSERT_TRUE(screen->audioPlayer());
  // A call comes in while the server looks: the screen goes back to rest...
  screen->audioPlayerBeginInterruption(*screen->audioPlayer());
  // A covered screen is at rest in the same way, yet there the answer is dropped and here it
  // counts. The state alone therefore cannot decide what happens to a late answer.
  EXPECT_EQ(screen->state(), State::Idle);
  EXPECT_TRUE(screen->lineImageView().isHidden());
  // ...and the answer that follows still plays, vibrates and opens the list.
  server_->releaseCalls();
  ASSERT_TRUE(listShown());
  EXPECT_EQ(media::SystemSound::vibrationCount(), vibrations + 1);
}

TEST_F(ShakeScreenTest, ARowShowsBadgePictureAndAtMostFourMembers) {
  // Six members for four places, so the row has to cut the list.
  ZEJson six = detail_page_test::json(
      R"({"gid":"5000000001","name":"猫咪小组","pic":"","icon":"http://127.0.0.1/i.png",
      "pnum":25,"topic_num":7,"flag":1,"list":[{"logo50":"","gender":0},{"logo50":"","gender":1},
      {"logo50":"","gender":0},{"logo50":"","gender":1},{"logo50":"","gender":0},{"logo50":"","gender":1}]})");
  ZATeamShakeListTableViewCell cell;
  cell.setData(six);
  EXPECT_EQ(cell.name().text(), "猫咪小组");
  EXPECT_EQ(cell.numberOfPeople().text(), "25");
  EXPECT_EQ(cell.numberOfArticle().text(), "7");
  EXPECT_FALSE(cell.labelImageView().isHidden());
  EXPECT_FALSE(cell.labelImageView().image().isNull());
  auto& members = cell.memberPannel().subviews();
  // Must stop the test on failure, as the loop below starts from the first member.
  ASSERT_EQ(members.size(), 4u);
  // Measured from the first picture, so the panel's left margin does not matter: the others stand
  // at 31, 62 and 93.
  for (std::size_t i = 1; i < members.size(); ++i)
    EXPECT_DOUBLE_EQ(members[i]->frame().x() - members[0]->frame().x(), 31.0 * static_cast<double>(i));
  for (const auto& m : members) EXPECT_FALSE(std::dynamic_pointer_cast<ZAHeaderIconView>(m)->touchEnable());

  // Whether the badge view is shown and whether it has a picture are separate. Flag 0 hides the
  // view, 2 and 3 show it with a picture, and the unknown 9 shows it without one.
  struct Case {
    const char* json;
    bool badgeShown;
    bool badgeImage;
  };
  for (Case c : {Case{R"({"flag":0})", false, false}, Case{R"({"flag":2})", true, true},
                 Case{R"({"flag":3,"list":[]})", true, true}, Case{R"({"flag":9})", true, false}}) {
    // A new cell for each case, so no badge or member is left over from the one before.
    ZATeamShakeListTableViewCell row;
    row.setData(detail_page_test::json(c.json));
    EXPECT_EQ(!row.labelImageView().isHidden(), c.badgeShown) << c.json;
    EXPECT_EQ(!row.labelImageView().image().isNull(), c.badgeImage) << c.json;
    // A missing list and an empty list both give no members.
    EXPECT_TRUE(row.memberPannel().subviews().empty()) << c.json;
  }
}

}  // namespace
}  // namespace group_screen_test
