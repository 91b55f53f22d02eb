/*
 * Checks how the shared status bar overlay queues, times, replaces and hides its messages. Tests
 * post messages, move a manual clock and then compare what is showing with the delegate's log,
 * which keeps callbacks in the order they came. The delegate can also refuse a hide and put up a
 * message of its own. The overlay is one object shared by all these tests, so the fixture resets
 * it after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

// Logs each callback and agrees to hide while refuseWith is empty. Otherwise it posts that text as
// an error and refuses.
class RecordingDelegate : public StatusBarOverlayDelegate {
 public:
  void statusBarOverlayTapped(StatusBarOverlay&) override { log.push_back("tap"); }
  bool statusBarOverlayShouldHide(StatusBarOverlay& overlay) override {
    log.push_back("should-hide");
    if (refuseWith.empty()) return true;
    // Posts from inside the overlay's own question, so the overlay must accept a new message while
    // it is deciding whether to hide.
    overlay.postErrorMessage(refuseWith, StatusBarOverlay::kUntilReplaced, true);
    return false;
  }
  void statusBarOverlayDidSwitchMessage(StatusBarOverlay&, const std::string& from,
                                        const std::string& to) override {
    log.push_back("switch " + from + " -> " + to);
  }
  void statusBarOverlayDidHide(StatusBarOverlay&) override { log.push_back("hidden"); }

  std::vector<std::string> log;
  std::string refuseWith;
};

class StatusBarOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override { overlay_.setDelegate(delegate_); }
  void TearDown() override {
    // Clears the shared overlay for the next test, then runs leftover work while the manual clock
    // is still in place.
    overlay_.reset();
    base::RunLoop::current().runUntilIdle();
  }
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::current().runUntilIdle();
  }

  testing_support::ScopedManualClock clock_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  StatusBarOverlay& overlay_ = StatusBarOverlay::shared();
};

TEST_F(StatusBarOverlayTest, TimedMessageHidesItselfAndLaterMessagesWaitTheirTurn) {
  overlay_.postFinishMessage("上传成功", 3.0, true);
  overlay_.postMessage("上传中...", 2.0, false);
  EXPECT_TRUE(overlay_.isVisible());
  EXPECT_EQ(overlay_.message(), "上传成功");
  EXPECT_EQ(overlay_.messageType(), StatusBarMessageType::Finished);
  EXPECT_EQ(overlay_.pendingCount(), 1u);

  advance(2.9);
  EXPECT_EQ(overlay_.message(), "上传成功");
  advance(0.2);
  EXPECT_EQ(overlay_.message(), "上传中...");
  EXPECT_EQ(overlay_.messageType(), StatusBarMessageType::Activity);
  // The second message appears when the loop runs at 3.1, and its 2.0 seconds count from there:
  // still up at 5.0, gone by 5.2.
  advance(1.9);
  EXPECT_TRUE(overlay_.isVisible());
  advance(0.2);
  EXPECT_FALSE(overlay_.isVisible());
  // The delegate is asked about hiding only once the queue has run out; going from one message to
  // the next is logged as a switch.
  EXPECT_EQ(delegate_->log,
            (std::vector<std::string>{"switch 上传成功 -> 上传中...", "should-hide", "hidden"}));
}

TEST_F(StatusBarOverlayTest, UntilReplacedNeverExpiresAndGivesWayAtOnce) {
  overlay_.postMessage("上传中...", StatusBarOverlay::kUntilReplaced, true);
  advance(1e6);
  EXPECT_TRUE(overlay_.isVisible());
  EXPECT_EQ(overlay_.message(), "上传中...");

  overlay_.postErrorMessage("上传失败(1)", 1e300, false);  // longer still: also until replaced
  // No time has to pass: a message without an end gives way as soon as another is posted.
  EXPECT_EQ(overlay_.message(), "上传失败(1)");
  EXPECT_EQ(overlay_.messageType(), StatusBarMessageType::Error);
  overlay_.hide();
  EXPECT_FALSE(overlay_.isVisible());
  EXPECT_EQ(overlay_.pendingCount(), 0u);
}

TEST_F(StatusBarOverlayTest, HideWaitsForTheTimedMessageBeforeIt) {
  overlay_.postFinishMessage("上传成功", 3.0, false);
  // Queued behind the message, which still gets its full 3 seconds.
  overlay_.hide();
  EXPECT_TRUE(overlay_.isVisible());
  advance(3.0);
  EXPECT_FALSE(overlay_.isVisible());
  // The time-up and the queued hide collapse into one hide.
  EXPECT_EQ(delegate_->log, (std::vector<std::string>{"should-hide", "hidden"}));
}

TEST_F(StatusBarOverlayTest, DelegateRefusesHidingAndKeepsItsOwnMessageUp) {
  delegate_->refuseWith = "上传失败(2)";
  overlay_.postMessage("上传中...", StatusBarOverlay::kUntilReplaced, true);
  // The refusal's message replaces the one that was to be hidden.
  overlay_.hide();
  EXPECT_TRUE(overlay_.isVisible());
  EXPECT_EQ(overlay_.message(), "上传失败(2)");

  EXPECT_FALSE(overlay_.hideImmediately());
  EXPECT_TRUE(overlay_.isVisible());

  // A timed message whose time runs out is also refused.
  overlay_.postFinishMessage("上传成功", 3.0, false);
  advance(3.0);
  EXPECT_TRUE(overlay_.isVisible());
  EXPECT_EQ(overlay_.message(), "上传失败(2)");

  // With no text left to refuse with, the delegate agrees to the next hide.
  delegate_->refuseWith.clear();
  EXPECT_TRUE(overlay_.hideImmediately());
  EXPECT_FALSE(overlay_.isVisible());
  EXPECT_EQ(delegate_->log.back(), "hidden");
}

TEST_F(StatusBarOverlayTest, HideImmediatelyDropsWaitingMessagesAndTapsReachTheDelegate) {
  overlay_.postMessage("一", 5.0, false);
  overlay_.postMessage("二", 5.0, false);
  ASSERT_TRUE(overlay_.window()->tapView(*overlay_.window()));
  // The tap comes first because nothing has switched yet: the second message is still waiting.
  EXPECT_EQ(delegate_->log.front(), "tap");
  EXPECT_TRUE(overlay_.hideImmediately());
  // Long enough for both messages to have run their 5 seconds, had the second one stayed queued.
  advance(20);
  EXPECT_FALSE(overlay_.isVisible());
  // The text of the last message shown remains readable after hiding, which proves that the second
  // never came up.
  EXPECT_EQ(overlay_.message(), "一");
}

TEST_F(StatusBarOverlayTest, HideOnAnEmptyStripStillAsksTheDelegate) {
  delegate_->refuseWith = "上传失败(1)";
  // Nothing has been posted, yet the delegate is asked, and its refusal brings the overlay up.
  overlay_.hide();
  EXPECT_TRUE(overlay_.isVisible());
  EXPECT_EQ(overlay_.message(), "上传失败(1)");
}

}  // namespace
}  // namespace ui
