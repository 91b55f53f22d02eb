/*
 * Opens the settings screens in a navigation stack inside a 320 by 480 window, works their rows,
 * switches, picker and buttons, and checks the result on screen, in the sandbox server, in the
 * usage log and on disk. Time comes from a manual clock, so timed work moves on when settle()
 * steps it, while answers from the server are awaited with waitFor. The settings and usage-log
 * singletons are reset around each test, because the screens and the tests share them. Several
 * effects come only when a screen is left, which makes back() a step under test and not mere
 * cleanup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../core/EngineSandbox.h"
#include "account/ZASettingConfig.h"
#include "account/ZASystemSettingController.h"
#include "account/ZASystemSettingFeedBackController.h"
#include "account/ZASystemSettingPushController.h"
#include "core/ZALogService.h"
#include "core/ZAUtils_Common.h"
#include "frame/ZASttingTableViewCell.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "layout/ZATableViewCell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/ScopedManualClock.h"

namespace {

using engine_test::kDemoUid;

// Screens the settings rows open that belong to other subsystems.
class PlaceholderScreen : public ZEBaseViewController {};
// The registry rows point foreign uuids at this name, so a push succeeds and top() still reports
// the uuid that was asked for.
TAVELO_REGISTER_CLASS_NAMED(PlaceholderScreen, "TestSettingsPlaceholder");

// Counts logout requests instead of carrying them out, so a test can tell a confirmed logout from
// a cancelled one.
class LogoutShell : public ZEFrameShell {
 public:
  void requestLogout() override { ++logouts; }
  int logouts = 0;
};

// The text an overlay shows (its label sits inside its custom view).
std::string labelIn(const ui::View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
    return label->text();
  // Depth first in subview order: the first label with text wins, and a blank label does not end
  // the search.
  for (const auto& sub : view.subviews())
    if (auto text = labelIn(*sub); !text.empty()) return text;
  return "";
}

class SettingsScreensTest : public engine_test::EngineSandboxTest {
 protected:
  // The shell and the registry rows must be in place before the first pushWidget, which looks
  // screens up by uuid. No root screen is pushed, so top() is "" until a test opens something and
  // again after its last screen pops.
  void SetUp() override {
    EngineSandboxTest::SetUp();
    ZASettingConfig::purgeSharedInstance();
    ZALogService::resetSharedInstance();
    ZALogService::sharedInstance().startService();
    ZEFrameShell::install(shell_);
    auto rows = base::Array::make();
    auto row = [&](const char* uuid, const char* cls) {
      rows->push(base::Value(base::Dictionary::make({{"uuid", uuid}, {"class", cls}})));
    };
    row("ZASystemSettingController", "ZASystemSettingController");
    row("ZASystemSettingPushController", "ZASystemSettingPushController");
    row("ZASystemSettingFeedBackController", "ZASystemSettingFeedBackController");
    for (const char* other : {"ZASystemSettingSNSViewController", "ZAProfileCoverSelectionController",
                              "ZABgAnimationConfigViewController", "ZAProfileViewController"})
      row(other, "TestSettingsPlaceholder");
    ZENavigationController::setRegistryRows(rows);
    window_->makeKeyAndVisible();
    window_->addSubview(stack_);
  }
  void TearDown() override {
    stack_->removeFromSuperview();
    ZEFrameShell::install(nullptr);
    ZASettingConfig::purgeSharedInstance();
    ZALogService::resetSharedInstance();
    EngineSandboxTest::TearDown();
  }
  // Pushes without animation on top of the current widget, which is null for the first screen.
  // Returns null when the widget now on top is not a T, so a wrong class in the registry rows
  // shows up there.
  template <class T>
  std::shared_ptr<T> open(const char* uuid) {
    auto current = stack_->currentWidget();
    EXPECT_TRUE(stack_->pushWidget(current.get(), uuid, base::Value(), false)) << uuid;
    settle();
    return std::dynamic_pointer_cast<T>(stack_->currentWidget());
  }
  std::string top() {
    auto w = stack_->currentWidget();
    return w ? w->uuid() : "";
  }
  // Moves the clock two seconds in 20 steps of 0.1, running the loop before each one, so a timer
  // started by an earlier callback can still fire within the same call. The last run handles what
  // the final step made due.
  void settle() {
    for (int i = 0; i < 20; ++i) {
      base::RunLoop::main().runUntilIdle();
      clock_->advance(0.1);
    }
    base::RunLoop::main().runUntilIdle();
  }
  void back() {
    stack_->popWidget(stack_->currentWidget().get(), false);
    settle();
  }
  // Lays out first so that the picture shows the current state. A failed ASSERT here ends only
  // this helper; the calling test is marked failed but goes on.
  void render(const std::string& name) {
    window_->layoutIfNeeded();
    auto dir = testing_support::outputDir("account");
    ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, dir / (name + ".png"), 2)));
  }
  // Usage-log entries, as "type:action"; only those of `type` when given.
  std::vector<std::string> logged(const std::string& type = "") {
    std::vector<std::string> out;
    for (const auto& e : *ZALogService::sharedInstance().entries()) {
      std::string t = e.dictionaryValue()->get("logtype").description();
      if (type.empty() || t == type)
        out.push_back(t + ":" + e.dictionaryValue()->get("action").stringValue());
    }
    return out;
  }
  std::map<std::string, std::string> pushConfig() {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : server_->database().pushConfig(kDemoUid)) out[k] = v;
    return out;
  }
  bool idle() { return ZEEngine::sharedInstance().getAllRequest().empty(); }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<LogoutShell> shell_ = std::make_shared<LogoutShell>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZENavigationController> stack_ =
      std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
};

TEST_F(SettingsScreensTest, RowsOpenWhatTheyNameAndLogoutAsksFirst) {
  auto screen = open<ZASystemSettingController>("ZASystemSettingController");
  ASSERT_TRUE(screen);
  auto& table = screen->tableView();
  EXPECT_EQ(table.numberOfSections(), 5);
  render("settings");
  // Every row is a settings cell with its arrow drawn at the right.
  window_->layoutIfNeeded();
  // One picture serves all the cells below, so the layout pass has to come before it.
  gfx::Image shot = ui::Renderer::renderToImage(*window_, 2);
  ASSERT_FALSE(table.visibleCells().empty());
  for (const auto& visible : table.visibleCells()) {
    auto cell = std::dynamic_pointer_cast<ZASttingTableViewCell>(visible);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->arrowImageView().isHidden());
    gfx::Rect arrow = cell->arrowImageView().convertRectTo(cell->arrowImageView().bounds(), window_.get());
    // An arrow that reaches below the window's 480 points is cut off in the picture, so its ink
    // can't be judged.
    if (arrow.maxY() > 480) continue;
    EXPECT_GT(arrow.maxX(), 280) << cell->textLabel().text();
    EXPECT_GT(testing_support::inkPixels(shot, arrow), 20) << cell->textLabel().text();
  }
  // Asks the screen for the cell directly, so rows scrolled out of sight can be checked too.
  auto settingCell = [&](int section, int row) {
    return std::dynamic_pointer_cast<ZASttingTableViewCell>(screen->cellForRow(table, {section, row}));
  };
  // Row 1 of section 4 is left out because it opens a web address and not a screen; it is checked
  // after the loop.
  struct Case {
    int section, row;
    const char* title;
    const char* opens;
  } cases[] = {{1, 0, "消息推送设置", "ZASystemSettingPushController"},
               {1, 1, "平台帐号绑定", "ZASystemSettingSNSViewController"},
               {2, 0, "背景设置", "ZAProfileCoverSelectionController"},
               {2, 1, "动画设置", "ZABgAnimationConfigViewController"},
               {4, 0, "官方公共主页", "ZAProfileViewController"},
               {4, 2, "用户反馈", "ZASystemSettingFeedBackController"}};
  for (const auto& c : cases) {
    EXPECT_EQ(settingCell(c.section, c.row)->textLabel().text(), c.title);
    screen->didSelectRow(table, {c.section, c.row});
    settle();
    EXPECT_EQ(top(), c.opens) << c.title;
    if (top() == "ZAProfileViewController") {
      // The placeholder keeps the data it was pushed with, so the name handed to the profile
      // screen can be checked without the real screen.
      EXPECT_EQ(stack_->currentWidget()->data().dictionaryValue()->get("UNIVIEW_USER_NAME").stringValue(),
                "桔瓦小助手");
    }
    back();
    ASSERT_EQ(top(), "ZASystemSettingController");
  }
  // The list belongs to the shared application, so the test compares its size before and after
  // instead of expecting a fixed count.
  auto opened = ui::Application::shared().openedURLs().size();
  screen->didSelectRow(table, {4, 1});
  EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened + 1);
  // Cell types: top and bottom of a three-row section, single for one row.
  EXPECT_EQ(settingCell(4, 1)->cellType(), 2);
  EXPECT_EQ(settingCell(4, 2)->cellType(), 3);
  EXPECT_EQ(settingCell(0, 0)->cellType(), 4);

  screen->toLogout();
  ASSERT_TRUE(screen->actionSheet());
  // Cancelling must not reach the shell. The second toLogout() then has to bring up a sheet that
  // works again after the first was dismissed.
  screen->actionSheet()->dismissWithClickedButtonIndex(screen->actionSheet()->cancelButtonIndex(), false);
  EXPECT_EQ(shell_->logouts, 0);
  screen->toLogout();
  screen->actionSheet()->dismissWithClickedButtonIndex(screen->actionSheet()->destructiveButtonIndex(),
                                                       false);
  EXPECT_EQ(shell_->logouts, 1);
}

TEST_F(SettingsScreensTest, UpgradeCheckComparesNumbersAndOpensOnlyWebAddresses) {
  auto screen = open<ZASystemSettingController>("ZASystemSettingController");
  ZAUtils_Common::sharedInstance();
  // The cases are built from the running version, so they hold after a version change: adding ".1"
  // gives one more part and therefore a newer version.
  const std::string current = ZAUtils_Common::sharedInstance().softwareVersion();
  auto& db = server_->database();
  struct Case {
    std::string version, download;
    // offered means the alert carries the server's text; opened means that button 1 leads to an
    // address. They differ for 99.0 alone, which is newer but comes with a javascript: address
    // that must not be opened.
    bool offered, opened;
  } cases[] = {{current + ".1", "https://get.tavelo.test/a", true, true},
               {current, "https://get.tavelo.test/b", false, false},
               {"99.0", "javascript:alert(1)", true, false},
               {"0.1", "https://get.tavelo.test/c", false, false}};
  for (const auto& c : cases) {
    db.setClientVersion({2, c.version, "新版本来了", c.download});
    screen->toCheckNewVersion();
    // Checked before the loop runs again, while the request is still under way.
    EXPECT_FALSE(screen->activityview().isHidden());
    // An idle engine is not enough, since the code below reads the alert.
    ASSERT_TRUE(waitFor([&] { return idle() && screen->alert(); }));
    settle();
    EXPECT_TRUE(screen->activityview().isHidden()) << c.version;
    ASSERT_TRUE(screen->alert());
    EXPECT_EQ(screen->alert()->message(), c.offered ? "新版本来了" : "当前客户端已经是最新版本") << c.version;
    if (c.offered) render("settings-upgrade");
    auto before = ui::Application::shared().openedURLs().size();
    screen->alert()->dismissWithClickedButtonIndex(1, false);
    bool opened = ui::Application::shared().openedURLs().size() == before + 1;
    EXPECT_EQ(opened, c.opened) << c.version;
  }

  // A failed check stops the spinner and says so.
  server_->setFaults({.failFirst = 1});
  screen->toCheckNewVersion();
  ASSERT_TRUE(waitFor([&] { return idle(); }));
  settle();
  server_->setFaults({});
  EXPECT_TRUE(screen->activityview().isHidden());
  EXPECT_EQ(screen->alert()->message(), "检查更新失败，请稍后再试");
}

TEST_F(SettingsScreensTest, ClearingReportsSuccessAndFailureAndKeepsDrafts) {
  auto screen = open<ZASystemSettingController>("ZASystemSettingController");
  auto docs = base::Paths::documentsDir();
  auto touch = [](const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  };
  // Three files with different fates: the request cache in the user's folder must go, while the
  // input draft beside it and the queued upload under "(null)" must stay.
  touch(docs / "10001" / "ZAPushGetConfigData" / "0.dat");
  touch(docs / "10001" / "inputCache2.plist");
  touch(docs / "(null)" / "ZEUploadQueueItemsManager" / "uploadItems" / "7.dat");
  screen->toClearCache();
  ASSERT_TRUE(screen->clearingHUD());
  EXPECT_EQ(labelIn(*screen->clearingHUD()), "正在清除缓存");
  // The screen drops its HUD when clearing has ended, so a null clearingHUD() is the signal that
  // the files may be checked.
  ASSERT_TRUE(waitFor([&] { return !screen->clearingHUD(); }));
  EXPECT_FALSE(std::filesystem::exists(docs / "10001" / "ZAPushGetConfigData"));
  EXPECT_TRUE(std::filesystem::exists(docs / "10001" / "inputCache2.plist"));
  EXPECT_TRUE(
      std::filesystem::exists(docs / "(null)" / "ZEUploadQueueItemsManager" / "uploadItems" / "7.dat"));
  auto log = logged();
  EXPECT_NE(std::find(log.begin(), log.end(), "120:cachedelete"), log.end());
  // Each match overwrites the text, so the last ProgressHUD among the window's subviews wins. That
  // is the one added latest, even if an older one is still there.
  auto overlayText = [&] {
    std::string text;
    for (const auto& v : window_->subviews())
      if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v)) text = labelIn(*hud);
    return text;
  };
  EXPECT_EQ(overlayText(), "清除成功");
  settle();
  // No deletion fails in this test; the failure message is reached by calling the closing step
  // directly with false.
  screen->closeClearingView(false);
  EXPECT_EQ(overlayText(), "清除失败");
}

TEST_F(SettingsScreensTest, PushMasterSwitchSavesAndRestoresTheKinds) {
  auto& config = ZASettingConfig::sharedInstance();
  // Both kinds are set opposite to their first-run values and stored before the screen opens.
  // Otherwise restoring the saved kinds would look the same as falling back to the defaults.
  config.setRepastePush(false);
  config.setFortunePush(true);
  config.synchronize();
  auto screen = open<ZASystemSettingPushController>("ZASystemSettingPushController");
  ASSERT_TRUE(screen);
  // The hour is padded to two characters with a space, hence the blank before 0:00.
  EXPECT_EQ(screen->labelOfPushTime().text(), " 0:00 - 23:00");
  render("push-settings");

  // Setting the position and then calling the handler stands for one tap; the other flips in this
  // test use the same pair.
  screen->switchOfPushSetting().setOn(false);
  screen->toChangePushSettingValue();
  EXPECT_FALSE(screen->switchOfGamePush().isEnabled());
  EXPECT_FALSE(screen->buttonOfPushTime().isEnabled());
  EXPECT_TRUE(screen->switchOfGamePush().isOn()) << "keeps showing its old position";
  render("push-settings-off");
  back();
  ASSERT_TRUE(waitFor([&] { return idle() && pushConfig()["status"] == "0"; }));
  // With the master switch off every kind is sent as 0, even game push, whose switch still shows
  // on, and fortune push, which was stored as on.
  EXPECT_EQ(pushConfig(),
            (std::map<std::string, std::string>{
                {"apptype", "1"}, {"gamestatus", "0"}, {"lpush", "0"}, {"rpush", "0"}, {"status", "0"}}));
  EXPECT_EQ(logged("116"), std::vector<std::string>{"116:close"});

  // Drops the entry of the first visit, so the check further down counts the second visit alone.
  // The new service instance has to be started again.
  ZALogService::resetSharedInstance();
  ZALogService::sharedInstance().startService();
  screen = open<ZASystemSettingPushController>("ZASystemSettingPushController");
  screen->switchOfPushSetting().setOn(true);
  screen->toChangePushSettingValue();
  // The kinds come back as they were before the master switch went off: repaste off, fortune on.
  // The zeros sent to the server did not overwrite them.
  EXPECT_TRUE(screen->switchOfGamePush().isOn());
  EXPECT_FALSE(screen->switchOfRepastePush().isOn());
  EXPECT_TRUE(screen->switchOfFortunePush().isOn());
  // Off and on again: still on, unlike at opening.
  screen->switchOfPushSetting().setOn(false);
  screen->toChangePushSettingValue();
  screen->switchOfPushSetting().setOn(true);
  screen->toChangePushSettingValue();
  back();
  ASSERT_TRUE(waitFor([&] { return idle() && pushConfig()["status"] == "4095"; }));
  EXPECT_EQ(pushConfig()["gamestatus"], "1");
  EXPECT_EQ(pushConfig()["rpush"], "0");
  EXPECT_EQ(pushConfig()["lpush"], "1");
  // Three flips give one entry, because the position on leaving is compared with the one at
  // opening: off then, on now, so "open".
  EXPECT_EQ(logged("116"), std::vector<std::string>{"116:open"});

  // From on, off and on again before leaving logs nothing.
  ZALogService::resetSharedInstance();
  ZALogService::sharedInstance().startService();
  screen = open<ZASystemSettingPushController>("ZASystemSettingPushController");
  for (bool on : {false, true}) {
    screen->switchOfPushSetting().setOn(on);
    screen->toChangePushSettingValue();
  }
  back();
  EXPECT_TRUE(logged("116").empty());
}

TEST_F(SettingsScreensTest, PickerNudgesAndConfirmSendsTheWindow) {
  auto screen = open<ZASystemSettingPushController>("ZASystemSettingPushController");
  // Column 0 holds the start, where the row is the hour. Column 1 holds the end, where the row is
  // the hour minus 1, so row 8 means 9 and row 23 means 24. pickRow takes the row first and the
  // column second.
  auto& picker = screen->pickerOfPushTime();
  screen->toChangePushTime();
  settle();
  // A top edge above the view's bottom edge means the picker has come into sight.
  EXPECT_LT(screen->viewOfPushTimePicker().frame().origin.y, screen->view()->bounds().height());
  render("push-settings-picker");
  picker.selectRow(8, 1, false);  // end 9
  picker.pickRow(9, 0);           // start 9: end moves to 10
  // When start and end become equal, the column just picked keeps its value and the other gives
  // way. Start 9 meets end 9, so the end goes to 10; later end 3 meets start 3, so the start goes
  // to 2.
  EXPECT_EQ(picker.selectedRow(1) + 1, 10);
  picker.pickRow(3, 0);
  picker.pickRow(2, 1);  // end 3 while start 3: start moves to 2
  EXPECT_EQ(picker.selectedRow(0), 2);

  picker.pickRow(22, 0);
  picker.pickRow(23, 1);
  screen->toConfrimPushTime();
  settle();
  EXPECT_EQ(screen->labelOfPushTime().text(), "22:00 - 24:00");
  // The request is sent after the confirm, so the label can be checked at once but the server's
  // values have to be awaited.
  ASSERT_TRUE(waitFor([&] { return idle() && pushConfig()["begin"] == "2200"; }));
  EXPECT_EQ(pushConfig()["end"], "2400");
  // Drops the values held in memory, so the 24 read next can only come from what confirming
  // stored.
  ZASettingConfig::purgeSharedInstance();
  EXPECT_EQ(ZASettingConfig::sharedInstance().settingPushEndTime(), 24) << "stored";

  // Start 23 and row 6, meaning end 7. Only equal hours are nudged, so this order of hours stays
  // as picked.
  picker.pickRow(23, 0);
  picker.pickRow(6, 1);
  screen->toConfrimPushTime();
  ASSERT_TRUE(waitFor([&] { return idle() && pushConfig()["begin"] == "2300"; }));
  EXPECT_EQ(pushConfig()["end"], "700") << "a start after the end is sent unchanged";
}

TEST_F(SettingsScreensTest, FeedbackDraftStaysUntilTheServerTakesIt) {
  auto path = ZASystemSettingFeedBackController::draftPath();
  // Written before the screen opens, because the screen fills its input from the draft while
  // opening. Restored text also enables the send button.
  ASSERT_TRUE(base::PropertyList::writeFile(
      path, base::Value(base::Dictionary::make({{"content", "上次没写完的"}}))));
  auto screen = open<ZASystemSettingFeedBackController>("ZASystemSettingFeedBackController");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->textViewOfInput().text(), "上次没写完的");
  EXPECT_TRUE(screen->rightButton().isEnabled());
  render("feedback");

  // Limits: a selection replaced by less is always taken; otherwise nothing past 400.
  auto& text = screen->textViewOfInput();
  text.setText(std::string(395, 'a'));
  // Ranges are position and length. Nothing is selected here, so 395 + 10 = 405 passes 400 and is
  // refused, while five more characters give exactly 400 and are taken below.
  EXPECT_FALSE(screen->shouldChangeText(text, {395, 0}, "0123456789"));
  EXPECT_TRUE(screen->shouldChangeText(text, {0, 10}, "abcde"));
  // Replacing 5 characters with 6 would leave 396, yet it is refused: the selected part is not
  // subtracted, so the count is 395 + 6 = 401. Only a replacement shorter than the selection skips
  // the count.
  EXPECT_FALSE(screen->shouldChangeText(text, {0, 5}, "abcdef"));
  EXPECT_TRUE(screen->shouldChangeText(text, {395, 0}, "abcde"));

  // A failed send keeps the text and the draft.
  text.setText("  a&b=c ");
  server_->setFaults({.failFirst = 1});
  screen->_onRightNavigationButtonClick();
  // Checked before the loop runs, so the button is already off while the first request is still
  // out, and a second tap can't send the text twice.
  EXPECT_FALSE(screen->rightButton().isEnabled()) << "one send at a time";
  ASSERT_TRUE(waitFor([&] { return idle() && !screen->isSending(); }));
  server_->setFaults({});
  EXPECT_EQ(text.text(), "  a&b=c ");
  // The draft file now holds the text of the failed send, blanks included, in place of the one
  // written at the start.
  EXPECT_EQ(base::PropertyList::readDictionary(path)->get("content").stringValue(), "  a&b=c ");
  EXPECT_TRUE(server_->database().feedbacks(kDemoUid).empty());
  EXPECT_EQ(top(), "ZASystemSettingFeedBackController");

  screen->_onRightNavigationButtonClick();
  ASSERT_TRUE(waitFor([&] { return idle() && !screen->isSending(); }));
  settle();
  EXPECT_EQ(server_->database().feedbacks(kDemoUid), std::vector<std::string>{"  a&b=c "});
  EXPECT_FALSE(std::filesystem::exists(path));
  // The feedback screen was the only one on the stack, so popping it leaves no current widget.
  EXPECT_EQ(top(), "") << "pops once sent";
}

TEST_F(SettingsScreensTest, FeedbackLeftWithTextKeepsADraftAndEmptyRemovesIt) {
  auto screen = open<ZASystemSettingFeedBackController>("ZASystemSettingFeedBackController");
  EXPECT_FALSE(screen->rightButton().isEnabled());
  screen->textViewOfInput().setText("想说的话");
  back();
  auto draft = base::PropertyList::readDictionary(ZASystemSettingFeedBackController::draftPath());
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->get("content").stringValue(), "想说的话");
  screen = open<ZASystemSettingFeedBackController>("ZASystemSettingFeedBackController");
  // The reopened screen has loaded the draft, so the text must be emptied by hand. Leaving then
  // deletes the file instead of writing an empty draft.
  screen->textViewOfInput().setText("");
  back();
  EXPECT_FALSE(std::filesystem::exists(ZASystemSettingFeedBackController::draftPath()));
}

}  // namespace
