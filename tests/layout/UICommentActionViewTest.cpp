/*
 * Drives a comment input bar through its public calls and checks the text, cursor, frames and
 * delegate calls that result. The fixture supplies a key window, a manual clock, fixed text
 * metrics and a shared face list of "smile" and "cry". Every test gets its bar through bar(),
 * which attaches the recording listener. Where animations matter, the test calls settle() before
 * it reads frames or lifetimes, because time passes only when the clock is advanced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/UICommentActionView.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

// Keeps the order of commit, cancel, finish and exit calls in one list, while text changes are
// only counted. The commit text is read during the call, since the field is already empty once a
// send has returned.
class Listener : public UICommentActionDelegate {
 public:
  void inputCommit(UICommentActionView& bar) override {
    heard.push_back("commit " + bar.obj()->get("text").stringValue());
  }
  void inputCancel(UICommentActionView&) override { heard.push_back("cancel"); }
  void inputFinish(UICommentActionView&) override { heard.push_back("finish"); }
  void inputIsChanged(UICommentActionView&) override { ++changes; }
  void inputeAreaMoveToRect(ui::View& bar) override { moves.push_back(bar.frame()); }
  void exitCompelete(UICommentActionView&) override { heard.push_back("gone"); }
  std::vector<std::string> heard;
  std::vector<gfx::Rect> moves;
  int changes = 0;
};

class UICommentActionViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZAUtils_Emotional::setSharedInstance(
        std::make_shared<ZAUtils_Emotional>(std::vector<std::string>{"smile", "cry"}));
    window_->makeKeyAndVisible();
  }
  // The keyboard is hidden before settle() so that the one-second advance covers what the hide
  // starts. The application is reset last, once the run loop is idle.
  void TearDown() override {
    if (ui::Keyboard::isVisible()) ui::Keyboard::hide();
    ZAUtils_Emotional::setSharedInstance(nullptr);
    settle();
    ui::Application::shared().reset();
  }
  void settle() {
    clock_->advance(1.0);
    base::RunLoop::current().runUntilIdle();
  }
  std::shared_ptr<UICommentActionView> bar(std::shared_ptr<UICommentActionView> b) {
    b->setDelegate(listener_);
    return b;
  }

  // Members are built in this order and destroyed in reverse, so the text metrics and the clock
  // are in place before the window and outlast it.
  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

TEST_F(UICommentActionViewTest, FacesGoInAtTheRememberedCursorAsTheirCodes) {
  auto b = bar(UICommentActionView::initWithComment());
  auto face = std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216),
                                                std::weak_ptr<ZAFaceInputViewDelegate>());
  auto& keyboard = *face;
  b->text_input().setText("ab");
  b->setSelectRange({1, 0});
  b->faceInputViewFaceSelect(keyboard, "smile");
  // "(#smile)" is 8 units long, so inserting it at 1 moves the remembered cursor to 1 + 8 = 9.
  EXPECT_EQ(b->text_input().text(), "a(#smile)b");
  EXPECT_EQ(b->selectRange(), (ui::TextRange{9, 0}));
  // Without a remembered position the next face is appended at the end of the text.
  b->setSelectRange({UICommentActionView::kNotFound, 0});
  b->faceInputViewFaceSelect(keyboard, "cry");
  EXPECT_EQ(b->text_input().text(), "a(#smile)b(#cry)");
  EXPECT_EQ(listener_->changes, 2);
}

TEST_F(UICommentActionViewTest, TheDeleteKeyTakesBracketedFacesAndPairsWhole) {
  auto b = bar(UICommentActionView::initWithComment());
  auto keyboard = std::make_shared<ZAFaceInputView>(gfx::Rect(0, 264, 320, 216),
                                                    std::weak_ptr<ZAFaceInputViewDelegate>());
  struct Case {
    const char* text;
    std::size_t cursor;
    const char* after;
    // The remembered cursor moves by its own rule and may end past the text: "ab[smile]" loses 7
    // units, yet the cursor goes from 9 to 8 while 2 units remain. Positions count UTF-16 units,
    // so an emoji takes two.
    std::size_t cursorAfter;
  } cases[] = {
      {"ab[smile]", 9, "ab", 8},    // a bracketed face name goes whole
      {"ab[xyz]", 7, "ab[xyz", 6},  // a bracketed word that is no face: only the "]"
      {"a😀", 3, "a", 1},            // back over the pair, which goes whole
      {"😀", 2, "", 1},              // below 3 the cursor goes back one unit
      {"abc", 1, "ab", 0},          // the delete key works at the end of the text
      {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    b->text_input().setText(c.text);
    b->setSelectRange({c.cursor, 0});
    // Taken after setText(), so that only the delete key's own report is counted. One change is
    // expected per press, even when the text was already empty.
    int changes = listener_->changes;
    b->faceInputViewBackWord(*keyboard, nullptr);
    EXPECT_EQ(b->text_input().text(), c.after);
    EXPECT_EQ(b->selectRange().location, c.cursorAfter);
    EXPECT_EQ(listener_->changes, changes + 1);
  }
}

// Unlike the face keyboard's delete key, backspace takes any closed bracketed run, whether or not
// it names a face: "ab" is not in the face list and still goes whole.
TEST_F(UICommentActionViewTest, BackspaceInsideABracketedRunRemovesTheRun) {
  auto b = bar(UICommentActionView::initWithComment());
  auto& field = b->text_input();
  struct Case {
    const char* text;
    std::size_t cursor;
    const char* after;
  } cases[] = {
      {"x[ab]y", 4, "xy"},             // on the "b"
      {"x[ab]y", 5, "xy"},             // right after the "]"
      {"[a] x [b]", 5, "[a]  [b]"},    // between two runs: one character
      {"[ab x [cd]", 5, "[ab  [cd]"},  // an unclosed opening is no run
      {"plain", 3, "plin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    field.setText(c.text);
    // The field's selection and the bar's remembered range are set alike, so the result does not
    // depend on which of them the deletion reads.
    field.setSelectedRange({c.cursor, 0});
    b->setSelectRange({c.cursor, 0});
    field.deleteBackward();
    EXPECT_EQ(field.text(), c.after);
  }
}

TEST_F(UICommentActionViewTest, SendingTakesTrimmedTextOnlyWhileShown) {
  auto b = bar(UICommentActionView::initWithComment());
  b->text_input().setText("not yet");
  b->send();
  EXPECT_TRUE(listener_->heard.empty());

  b->show();
  EXPECT_EQ(b->status(), UICommentActionView::kShowing);
  EXPECT_TRUE(b->text_input().isFirstResponder());
  // A space, a newline and a full-width space trim to nothing, so send() reports no commit even
  // though the bar is shown.
  b->text_input().setText(" \n　");
  b->send();
  EXPECT_TRUE(listener_->heard.empty());
  b->text_input().setText("  你好 \n");
  b->text_input().pressReturn();  // the return key sends and types nothing
  EXPECT_EQ(listener_->heard, (std::vector<std::string>{"commit 你好"}));
  EXPECT_EQ(b->text_input().text(), "");
  EXPECT_EQ(b->status(), UICommentActionView::kShowing);
  // A shown bar keeps itself alive, so it has to be cancelled and its hide animation run out
  // before the test ends.
  b->cancel();
  settle();
}

TEST_F(UICommentActionViewTest, ShowingFollowsTheKeyboardsAndCancellingLetsTheBarGo) {
  auto b = bar(UICommentActionView::initWithFloat());
  b->cancel();  // never shown: nothing
  EXPECT_TRUE(listener_->heard.empty());
  std::weak_ptr<UICommentActionView> weak = b;
  b->show();
  b->show();  // once
  auto keyboard = b->faceKeyboard();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->superview(), window_.get());
  EXPECT_EQ(b->comment_view().superview(), window_.get());
  EXPECT_EQ(window_->viewWithTag(UICommentActionView::kFaceKeyboardTag), keyboard.get());
  b.reset();  // the shown bar keeps itself
  ASSERT_FALSE(weak.expired());
  auto bar = weak.lock();
  settle();
  // 264 is the keyboard's top edge (480 - 216). The 48-point bar sits on it with one point of
  // overlap, at y = 217.
  EXPECT_EQ(bar->comment_view().frame().y(), 264 - 48 + 1);  // on the system keyboard
  EXPECT_EQ(keyboard->frame().y(), 480 - 216);
  EXPECT_FALSE(bar->isEmotion());

  // The face keyboard already stands at y = 264 behind the system one, so after the switch the bar
  // rests at the same 217.
  bar->emotionChangeClicked();  // the system keyboard falls onto the faces
  settle();
  EXPECT_TRUE(bar->isEmotion());
  EXPECT_EQ(bar->comment_view().frame().y(), 480 - 216 - 48 + 1);
  bar->text_input().setText("ab");
  bar->setSelectRange({9, 3});
  bar->emotionChangeClicked();  // back to typing; a remembered range past the end puts the cursor last
  EXPECT_TRUE(bar->text_input().isFirstResponder());
  EXPECT_EQ(bar->text_input().selectedRange(), (ui::TextRange{2, 0}));

  bar->text_input().setText("");
  bar->cancel();
  // The second cancel finds the bar already leaving and adds no further "cancel".
  bar->cancel();
  EXPECT_EQ(listener_->heard, (std::vector<std::string>{"cancel"}));
  bar.reset();
  EXPECT_FALSE(weak.expired());  // until the hide animation ends
  settle();
  EXPECT_EQ(listener_->heard, (std::vector<std::string>{"cancel", "gone"}));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(keyboard->superview(), nullptr);
  EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(UICommentActionViewTest, TheBarGrowsUpwardWithItsRows) {
  auto b = bar(UICommentActionView::initWithFloat());
  auto& field = b->text_input();
  EXPECT_EQ(field.frame(), gfx::Rect(9, 14, 263, 31));
  gfx::Rect before = b->comment_view().frame();
  std::string rows;
  for (int i = 0; i < 20; ++i) rows += "字";  // 16 fit a row of this width
  field.setText(rows);
  settle();
  EXPECT_EQ(field.frame(), gfx::Rect(9, 13, 263, 47));
  // Twenty characters at 16 a row make two rows. The bar grows by 19 and its top rises by 19, so
  // its bottom edge stays put.
  EXPECT_EQ(b->comment_view().frame(), gfx::Rect(before.x(), before.y() - 19, 320, before.height() + 19));
  // The send button keeps its distance from the bottom, with its top 41 points above the bar's
  // lower edge.
  EXPECT_EQ(b->sendButton().frame().y(), before.height() + 19 - 41);
  EXPECT_FALSE(listener_->moves.empty());
}

TEST_F(UICommentActionViewTest, TheLockMarksASecretCommentAndItsHint) {
  auto b = bar(UICommentActionView::initWithSecretComment("悄悄话", false));
  ASSERT_NE(b->secretButton(), nullptr);
  // The lock button takes room on the left: the field starts at 42 instead of 9 and is 245 wide
  // instead of 263.
  EXPECT_EQ(b->text_input().frame().x(), 42);
  EXPECT_EQ(b->text_input().frame().width(), 245);
  EXPECT_TRUE(b->placeholderLabel()->isHidden());
  // The hint shows only while the comment is secret and the field is empty, so both typing and
  // unlocking hide it.
  b->onSecretClick();
  EXPECT_TRUE(b->isSecretComment());
  EXPECT_FALSE(b->placeholderLabel()->isHidden());
  EXPECT_EQ(b->placeholderLabel()->text(), "悄悄话");
  b->text_input().insertText("嘘");
  EXPECT_TRUE(b->placeholderLabel()->isHidden());
  b->onSecretClick();
  EXPECT_FALSE(b->isSecretComment());
  EXPECT_TRUE(b->placeholderLabel()->isHidden());
  EXPECT_EQ(UICommentActionView::create({}, UICommentActionView::kReply)->logo(),
            nullptr);  // no avatar view here
}

}  // namespace
