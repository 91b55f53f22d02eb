// The shell against the sandbox: what start-up sends, and a session the server
// rejects; and `tavelo shots` run as a user runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "ShellTestSupport.h"
#include "app/ZAMotionWindow.h"
#include "core/ZEEngine.h"
#include "core/ZETask.h"
#include "frame/ZENavigationController.h"
#include "sandbox/SandboxServer.h"
#include "support/Command.h"

namespace {

using shell_test::journal;

class ShellSandboxTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sandbox::SandboxServer::Options options;
    options.consumers = {{"shell-key", "shell-secret"}};
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    ASSERT_TRUE(server_->start());
    EXPECT_TRUE(base::Preferences::standard().set("api_host", server_->baseUrl()));
    ZAConfigs::resetSharedInstance();
  }
  void TearDown() override {
    ShellTest::TearDown();
    server_->stop();
  }
  void signInAtTheSandbox() {
    auto& configs = ZAConfigs::sharedInstance();
    configs.setConsumerKey("shell-key");
    configs.setConsumerSecret("shell-secret");
    auto token = server_->database().issueToken(10001);
    configs.setupOAuthSuccesWithToken(token.token, token.secret, std::string("10001"));
    configs.setIsLoginedForAnimation(true);
  }
  bool waitFor(const std::function<bool()>& predicate) {
    return base::RunLoop::main().runUntil(predicate, 120);
  }

  std::unique_ptr<sandbox::SandboxServer> server_;
};

TEST_F(ShellSandboxTest, TheInstallPingReachesTheApiHostWithTheDeviceIdOnly) {
  launch();
  ASSERT_TRUE(waitFor([&] { return !server_->database().installPings().empty(); }));
  auto pings = server_->database().installPings();
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0].udid, ZAConfigs::sharedInstance().deviceId().value_or(""));
  EXPECT_FALSE(pings[0].devicename);
}

TEST_F(ShellSandboxTest, ARejectedSessionCurlsDownToTheLoginScreensAndIsCleared) {
  signInAtTheSandbox();
  auto shell = launch();
  advance(0.5);
  // The start-up's requests are answered first: a new one would join theirs.
  ASSERT_TRUE(waitFor([] { return ZEEngine::sharedInstance().getAllRequest().empty(); }));
  auto& configs = ZAConfigs::sharedInstance();
  configs.setTokenSecret(std::string("not-the-secret"));  // every signed call now answers 40101
  ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, 10001)->addToEngine();
  ASSERT_TRUE(waitFor(
      [] { return std::count(journal().begin(), journal().end(), "ZAChatServiceManager.reset") == 1; }));
  EXPECT_EQ(shell->loginNavigation()->view()->superview(), shell->window().get());
  advance(0.9);
  EXPECT_FALSE(configs.accessToken());
  EXPECT_FALSE(configs.uid());
  EXPECT_FALSE(configs.isLoginedForAnimation());
  EXPECT_GT(server_->rejectedCount(), 0);
}

TEST(ShotsCommand, WritesTheLoginCoverAndTheSignedInHomeOnAFreshFolder) {
  sandbox::SandboxServer::Options options;
  options.consumers = {{"cli-key", "cli-secret"}};
  sandbox::SandboxServer server(options);
  ASSERT_TRUE(server.start());
  testing_support::TempDir home, out;
  auto result =
      testing_support::runCommand(TAVELO_CLI,
                                  {"--home", home.str(), "--api-host", server.baseUrl(), "shots", "--out",
                                   out.str(), "--account", "demo@tavelo.test", "--password", "tavelo123"},
                                  {{"TAVELO_CONSUMER_KEY", "cli-key"},
                                   {"TAVELO_CONSUMER_SECRET", "cli-secret"},
                                   {"XDG_PICTURES_DIR", testing_support::fixturePath("pictures").string()}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> expected;
  for (const char* name : {"01-login-cover", "02-login", "03-login-error", "04-captcha", "05-register",
                           "06-profile-completion", "07-profile-birthday-picker", "08-profile-place-picker",
                           "09-home", "10-home-menu-open", "11-home-menu-closed", "12-feed-list"})
    expected.push_back((out.path() / (std::string(name) + ".png")).string());
  std::vector<std::string> printed;
  std::string line;
  for (char c : result.out) {
    if (c != '\n') {
      line += c;
      continue;
    }
    printed.push_back(line);
    line.clear();
  }
  // The shell's own pictures come first; screens that other parts register follow.
  ASSERT_GE(printed.size(), expected.size()) << result.out;
  EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + expected.size()), expected);
  for (const auto& path : printed) EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
  // The index names every picture's screen on top: a stack's screen, the left menu,
  // a presented composer, the shell's splash.
  std::map<std::string, std::string> screenOf;
  std::ifstream index(out.path() / "shots.tsv");
  for (std::string row; std::getline(index, row);) {
    std::size_t tab = row.find('\t');
    ASSERT_NE(tab, std::string::npos) << row;
    screenOf[row.substr(0, tab)] = row.substr(tab + 1);
  }
  EXPECT_EQ(screenOf.size(), printed.size());
  auto screenOfStep = [&](const std::string& step) {
    for (const auto& [file, screen] : screenOf)
      // "NN-" and the step's own name: "profile-friends" is not "friends".
      if (file.find('-') != std::string::npos && file.substr(file.find('-') + 1) == step + ".png")
        return screen;
    return std::string("(no picture)");
  };
  for (const auto& path : printed)
    EXPECT_FALSE(screenOf[std::filesystem::path(path).filename().string()].empty()) << path;
  EXPECT_EQ(screenOfStep("home"), "DynamicViewController");
  EXPECT_EQ(screenOfStep("home-menu-open"), "ZEDashboardViewController");
  EXPECT_EQ(screenOfStep("repaste-page"), "ZADetailViewController");
  EXPECT_EQ(screenOfStep("camera"), "ColorTrackingViewController");
  EXPECT_EQ(screenOfStep("splash-ad"), "ZEAppDelegate");
  // A game from the game list, the square's pages, the link kinds and the video page.
  for (auto [step, screen] :
       std::vector<std::pair<const char*, const char*>>{{"game-page", "ZAWebViewController"},
                                                        {"game-share-sheet", "ZAWebViewController"},
                                                        {"game-score", "ZAWebViewController"},
                                                        {"game-ranking", "ZARankingListViewController"},
                                                        {"recommended-apps", "ZARecommendAppViewController"},
                                                        {"enjoy-life", "ZAEnjoyLifeViewController"},
                                                        {"square-web-page", "ZASquareWebViewController"},
                                                        {"web-links", "ZAWebViewController"},
                                                        {"video-page", "ZAWebVideoViewController"}})
    EXPECT_EQ(screenOfStep(step), screen) << step;
  // The square panel and its topic pages, a debate, the horoscope on both sides.
  for (auto [step, screen] :
       std::vector<std::pair<const char*, const char*>>{{"square-panel", "ZASquareViewController"},
                                                        {"latest-topics", "ZAHotTopicsViewController"},
                                                        {"topic-page", "ZATopicFinalViewController"},
                                                        {"hot-forwards", "ZAHotForwardRecordsViewController"},
                                                        {"debate", "ZAPKActivityController"},
                                                        {"debate-vote", "ZAPKActivityController"},
                                                        {"fortune", "ZEFortuneController"},
                                                        {"fortune-today", "ZEFortuneController"},
                                                        {"fortune-week", "ZEFortuneController"},
                                                        {"fortune-dial-again", "ZEFortuneController"}})
    EXPECT_EQ(screenOfStep(step), screen) << step;
  // The friend list from the menu, and the picker from the record composer's "@".
  for (const char* step : {"friends", "friends-birthdays", "friends-search", "friends-public-pages"})
    EXPECT_EQ(screenOfStep(step), "ZAFriendListViewController") << step;
  EXPECT_EQ(screenOfStep("friend-picker"), "ZAFriendSelectViewController");
  // A check-in reached by a tap on a place row, and the nearby empty state.
  EXPECT_EQ(screenOfStep("checkin-composer"), "ZACheckInController");
  EXPECT_EQ(screenOfStep("nearby-empty"), "ZANearbyViewController");
  // A group's page from the user's groups: its tabs, the comment bar, the administrator's
  // sheet, and the join prompt of a group the user is not in.
  for (const char* step : {"group-page", "group-page-reply", "group-page-todayhot", "group-page-hot",
                           "group-page-comment", "group-page-admin-sheet", "group-page-join-prompt"})
    EXPECT_EQ(screenOfStep(step), "ZATeamDetailViewController") << step;
  // Finding friends from the friend list's add button, and the connections.
  for (auto [step, screen] : std::vector<std::pair<const char*, const char*>>{
           {"add-friend", "ZAAddFriendViewController"},
           {"add-friend-requested", "ZAAddFriendViewController"},
           {"friend-search-results", "ZASearchFriendViewController"},
           {"connections", "ZAConnectionListViewController"},
           {"connections-filter", "ZAConnectionScreenViewController"},
           {"connections-request-sent", "ZAConnectionListViewController"},
           {"common-friends", "ZAConnectionCommonFriendsViewController"}})
    EXPECT_EQ(screenOfStep(step), screen) << step << "\n" << result.err;
  EXPECT_EQ(screenOfStep("record-composer-mentions"), "ZAWriteRecordController");
  // The record written in the walk, with its picture, is in the demo user's world.
  auto records = server.database().recordsOf(10001);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().content, "傍晚的湖边，风很轻 #周末#");
  EXPECT_FALSE(records.back().picture.empty());
  // So is the voice clip recorded from the fixture sound, and the feed showed it.
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) { return r.audio.size() > 6; }));
  for (const char* name : {"voice-composer", "voice-composer-recorded", "voice-feed"})
    EXPECT_NE(result.out.find(std::string(name) + ".png"), std::string::npos) << name;
  // The home feed scrolled, a picture open in the viewer, a snowfall over it.
  for (const char* name : {"home-scrolled", "home-picture-viewer", "home-snowfall"})
    EXPECT_NE(result.out.find(std::string(name) + ".png"), std::string::npos) << name << "\n" << result.err;
  for (const char* name : {"create-menu-open", "camera", "record-composer-picture", "record-posted-feed",
                           "photo-composer", "crop", "diary-composer"})
    EXPECT_NE(result.out.find(std::string(name) + ".png"), std::string::npos) << name;
  // The user's record list; the newest record deleted from its page is gone from
  // the list, from the feed on screen and from the feed at the server.
  for (const char* name :
       {"record-list", "record-delete-confirm", "record-list-after-delete", "feed-after-delete"})
    EXPECT_NE(result.out.find(std::string("-") + name + ".png"), std::string::npos) << name << "\n"
                                                                                    << result.err;
  for (const auto& row : server.database().feedPage(10001, 0, 0, 1000))
    EXPECT_EQ(row.json.find("\"rid\":\"" + std::to_string(records.back().id) + "\""), std::string::npos);
  // The profile pages: the own one from the left menu with its visitors and friends,
  // a friend's from a home feed avatar with its menu, the second account's diaries
  // with the password prompt, a public account's page.
  for (const char* step :
       {"profile-own", "profile-friend", "profile-friend-menu", "profile-peer", "profile-public"})
    EXPECT_EQ(screenOfStep(step), "ZAProfileViewController") << step;
  EXPECT_EQ(screenOfStep("profile-visitors"), "ZAProfileVisitorListController");
  EXPECT_EQ(screenOfStep("profile-friends"), "ZAProfileFriendListController");
  // The own card on each tab, with the birthday and city wheels; the level activities.
  for (const char* step : {"profile-card", "profile-card-birthday", "profile-card-city", "profile-card-tasks",
                           "profile-card-ranking", "profile-card-ranking-gap"})
    EXPECT_EQ(screenOfStep(step), "ZAProfileCardController") << step << "\n" << result.err;
  EXPECT_EQ(screenOfStep("level-activities"), "ZAActivityViewController") << result.err;
  for (const char* step : {"diaries-of-peer", "diary-password-prompt"})
    EXPECT_EQ(screenOfStep(step), "ZADirayListController") << step;
  // The group screens: the home as the menu opens it and as a first-run user sees it,
  // its lists, a friend's groups, a group's card with its members and notice editor.
  for (const char* step : {"groups", "group-welcome"})
    EXPECT_EQ(screenOfStep(step), "ZATeamHomePageViewController") << step;
  for (const char* step : {"group-mine", "group-often", "group-category"})
    EXPECT_EQ(screenOfStep(step), "ZATeamListViewController") << step;
  EXPECT_EQ(screenOfStep("group-find"), "ZATeamFindViewController");
  for (const char* step : {"group-search", "group-search-results"})
    EXPECT_EQ(screenOfStep(step), "ZATeamSearchViewController") << step;
  EXPECT_EQ(screenOfStep("group-user-groups"), "ZATeamAddGroupViewController");
  EXPECT_EQ(screenOfStep("group-info"), "ZATeamDetailInfoViewController");
  EXPECT_EQ(screenOfStep("group-members"), "ZATeamFriendListViewController");
  EXPECT_EQ(screenOfStep("group-notice-editor"), "ZATeamEditNoticeViewController");
  // The post composer with pictures, then with a recorded clip.
  for (const char* step : {"group-post-pictures", "group-post-voice"})
    EXPECT_EQ(screenOfStep(step), "ZATeamWriteMessageViewController") << step << "\n" << result.err;
  // Shake-to-find from the group home and the groups a shake found; the contact shake.
  EXPECT_EQ(screenOfStep("group-shake"), "ZATeamShakeViewController");
  EXPECT_EQ(screenOfStep("group-shake-found"), "ZATeamShakeListViewController") << result.err;
  EXPECT_NE(screenOfStep("contact-shake"), "(no picture)") << result.err;
  // The settings screens, opened from their rows' registry ids.
  for (const char* name : {"settings", "push-settings", "feedback"})
    EXPECT_NE(result.out.find(std::string("-") + name + ".png"), std::string::npos) << name << "\n"
                                                                                    << result.err;

  // Signed in now: a second walk starts at the home screen.
  testing_support::TempDir again;
  result = testing_support::runCommand(
      TAVELO_CLI, {"--home", home.str(), "--api-host", server.baseUrl(), "shots", "--out", again.str()},
      {{"TAVELO_CONSUMER_KEY", "cli-key"}, {"TAVELO_CONSUMER_SECRET", "cli-secret"}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind((again.path() / "01-home.png").string(), 0), 0u) << result.out;
}

}  // namespace
