/*
 * Drives the comment bar and its hinted text view in a 320 x 480 window, using fixed text metrics
 * and a hand-moved clock so that every frame can be given as an exact number. The fixture builds
 * one bar per test and attaches a recording delegate; the tests then edit text, press keys or
 * change the bar's state, and compare the field, the frames and the recorded calls. Animated moves
 * and deferred callbacks need the clock advanced or the run loop drained before their outcome is
 * checked. The keyboard, the face table and the system version are shared by the whole process, so
 * whatever a test changes there has to be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/ZAUtils_EventBus.h"
#include "layout/ZAUICommentInputView.h"
#include "layout/ZAUtils_Emotional.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Utf16.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/ui/Application.h"
#include "platform/ui/BundleImages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace {

// Records each delegate call without reacting to it, so a test can check how often the bar
// reported something and with which values.
class Owner : public ZAUICommentInputDelegate {
 public:
  void commentInputViewCommitString(ZAUICommentInputView&, const std::string& text) override {
    commits.push_back(text);
  }
  void commentInputViewBeginEdit(ZAUICommentInputView&, ui::TextView&) override { ++beginEdits; }
  void commentInputViewWillChangeFrame(ZAUICommentInputView&, const gfx::Rect& f) override {
    willFrames.push_back(f);
  }
  void commentInputViewDidChangeFrame(ZAUICommentInputView&, const gfx::Rect& f) override {
    didFrames.push_back(f);
  }
  void commentInputViewClickOut(ZAUICommentInputView&) override { ++clickOuts; }
  std::vector<std::string> commits;
  // Kept apart because the two arrive at different times: the first holds the frame announced when
  // a move starts, the second the frame reported once it has been made.
  std::vector<gfx::Rect> willFrames, didFrames;
  int beginEdits = 0;
  int clickOuts = 0;
};

// Screen 320 x 480; with the fixed metrics a 15-point CJK character is 15 wide and
// text-view rows are 19 apart, so one row of a bar without buttons holds 19 of them.
class ZAUICommentInputViewTest : public ::testing::Test {
 protected:
  // The face table is installed and the window made key before the bar is created. No test adds
  // the bar to the window, yet it is found among the window's subviews, so the window has to be
  // there first.
  void SetUp() override {
    ZAUtils_Emotional::setSharedInstance(
        std::make_shared<ZAUtils_Emotional>(std::vector<std::string>{"smile", "cry"}));
    window_->makeKeyAndVisible();
    bar_ = ZAUICommentInputView::inputView(1);
    bar_->setDelegate(owner_);
    // The fixture itself is the listener's target, which lets TearDown remove it by the same
    // pointer. The count shows whether an edit signalled a change at all.
    ZAUtils_EventBus::addEventListener(ui::TextView::kTextDidChangeNotification, this,
                                       [this](const base::Notification&) { ++textChanges_; });
  }
  // The listener goes first because its lambda captures this fixture. The bar is released while
  // the window and the face table still exist, a keyboard left up by a test is lowered, and the
  // run loop is drained before the application is reset, so that no queued work runs into the next
  // test.
  void TearDown() override {
    ZAUtils_EventBus::removeEventListenerWithTarget(this);
    bar_.reset();
    if (ui::Keyboard::isVisible()) ui::Keyboard::hide();
    ZAUtils_Emotional::setSharedInstance(nullptr);
    base::RunLoop::current().runUntilIdle();
    ui::Application::shared().reset();
  }
  // Advances the clock by one second, which outlasts the bar's moves, then runs what became due.
  // Without it a test would read a frame from the middle of an animation.
  void settle() {
    clock_->advance(1.0);
    base::RunLoop::current().runUntilIdle();
  }
  ZAUIPlaceHolderTextView& field() { return bar_->inputViewOfTxt(); }
  // The mentions and faces of an editor text, as if the pickers had put them in.
  static std::vector<EditorTokens::Token> pickedTokens(const std::string& text) {
    // Positions and lengths count UTF-16 units, the same units as the text view's selection. For
    // "[@@123(#Ann#)@]hi" the mention opens at 0 and its closing "@]" stands at 13, so the token
    // is start 0, length 15.
    std::vector<EditorTokens::Token> tokens;
    std::u16string u = base::utf8ToUtf16(text);
    for (auto [open, close, kind] : {std::tuple{u"[@@", u"@]", EditorTokens::Kind::Mention},
                                     std::tuple{u"[#(#", u")#]", EditorTokens::Kind::Face}})
      for (std::size_t at = u.find(open); at != std::u16string::npos; at = u.find(open, at + 1)) {
        // The search for the end starts at the opening mark, so an earlier stray closing mark
        // cannot be matched. An opening without an end yields no token.
        std::size_t end = u.find(close, at);
        if (end != std::u16string::npos)
          tokens.push_back({kind, at, end + std::char_traits<char16_t>::length(close) - at});
      }
    // The loop collects the mentions first and then the faces, so a face standing before a mention
    // would otherwise come after it in the list.
    std::sort(tokens.begin(), tokens.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return tokens;
  }
  // Puts editor text in, its tokens as the pickers would, with the cursor at a position.
  void edit(const std::string& text, std::size_t cursor) {
    // The text goes in before the selection, as the cursor position refers to the new text.
    bar_->setText(text, pickedTokens(text));
    field().setSelectedRange({cursor, 0});
  }
  std::size_t cursor() { return field().selectedRange().location; }

  // Declared first, so the metrics are in force before the window and the bar are built and are
  // withdrawn after both are gone, members being destroyed in reverse order.
  gfx::TextMeasurer::Scope metrics_{std::make_shared<gfx::FixedMetricsTextMeasurer>()};
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ZAUICommentInputView> bar_;
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  int textChanges_ = 0;
};

// text() gives the form sent out and originalText() the form being edited. A picked mention loses
// its outer brackets and gains a trailing space, so "[@@123(#Ann#)@]hi" becomes "@123(#Ann#) hi";
// a picked face loses its outer marks and gains no space.
TEST_F(ZAUICommentInputViewTest, TokensTravelInTheirWireForm) {
  struct Case {
    const char* editor;
    bool picked;  // put in by the pickers, or typed
    const char* wire;
  } cases[] = {
      {"[@@123(#Ann#)@]hi", true, "@123(#Ann#) hi"},
      {"a[#(#smile)#]b", true, "a(#smile)b"},
      {"#话题# [@@1(#甲#)@][#(#cry)#]", true, "#话题# @1(#甲#) (#cry)"},
      // Typed look-alikes stay text and reach the server inert.
      {"typed [@@1(#甲#)@] [# and @] too", false, "typed [@@\u200B1(#甲#)@] [# and @] too"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    // The characters alone do not decide what is a token: the list passed along does. With an
    // empty list the same brackets are plain text, and a zero-width space splits the mention's
    // opening on the way out.
    bar_->setText(c.editor, c.picked ? pickedTokens(c.editor) : std::vector<EditorTokens::Token>{});
    EXPECT_EQ(bar_->text(), c.wire);
    EXPECT_EQ(bar_->originalText(), c.editor);
  }
}

// Cursors are in UTF-16 units. "[#(#cry)#]" is 10 long and follows a 12-long face, so a backspace
// at 22 removes just the second token and leaves the cursor at 12. The "ok]" case shows that a
// closing bracket by itself is no token end.
TEST_F(ZAUICommentInputViewTest, BackspaceOnATokensEndRemovesTheWholeToken) {
  struct Case {
    const char* text;
    std::size_t cursor;
    const char* after;
    std::size_t cursorAfter;
  } cases[] = {
      {"[@@123(#Ann#)@]hi", 15, "hi", 0},  // right after "@]"
      {"[@@123(#Ann#)@]hi", 14, "hi", 0},  // on the "@" of "@]"
      {"[@@123(#Ann#)@]hi", 10, "hi", 0},  // inside the name
      {"x[#(#smile)#]", 13, "x", 1},
      {"[#(#smile)#][#(#cry)#]", 22, "[#(#smile)#]", 12},
      {"ok]", 3, "ok", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit(c.text, c.cursor);
    field().deleteBackward();
    EXPECT_EQ(field().text(), c.after);
    EXPECT_EQ(cursor(), c.cursorAfter);
  }
  // A typed look-alike loses one character.
  bar_->setText("[@@1(#x#)@]");
  // 11 is the full length of the look-alike, the place where a picked token would go as a whole.
  field().setSelectedRange({11, 0});
  field().deleteBackward();
  EXPECT_EQ(field().text(), "[@@1(#x#)@");
}

// Calls the bar's face keyboard callbacks directly, as the keyboard would on a tap. The face lands
// at the cursor, not at the end: inserted at 1, the 12-unit token leaves the cursor at 13.
TEST_F(ZAUICommentInputViewTest, FaceKeysInsertTokensAndTheDeleteKeyTakesTokensAndPairsWhole) {
  auto& keyboard = bar_->inputViewOfEmotion();
  bar_->faceInputViewFaceSelect(keyboard, "smile");
  EXPECT_EQ(field().text(), "[#(#smile)#]");
  edit("ab", 1);
  bar_->faceInputViewFaceSelect(keyboard, "smile");
  EXPECT_EQ(field().text(), "a[#(#smile)#]b");
  EXPECT_EQ(bar_->text(), "a(#smile)b");
  EXPECT_EQ(cursor(), 13u);

  // The key is null when the delete does not come from a key of the grid, as with the face
  // keyboard's custom delete button.
  bar_->faceInputViewBackWord(keyboard, nullptr);
  EXPECT_EQ(field().text(), "ab");
  EXPECT_EQ(cursor(), 1u);

  // The emoji is a surrogate pair, so the text is three units long and the cursor stands at its
  // end. Removing one unit would leave half a character.
  edit("x😀", 3);
  bar_->faceInputViewBackWord(keyboard, nullptr);
  EXPECT_EQ(field().text(), "x");

  edit("abc", 0);
  int before = textChanges_;
  bar_->faceInputViewBackWord(keyboard, nullptr);
  EXPECT_EQ(field().text(), "abc");
  EXPECT_EQ(textChanges_, before);  // nothing happened, nothing signalled
}

// Covers three ways to commit: the field's return, the face keyboard's return callback and its
// custom button. A commit hands over the wire form and empties the field, which brings the hint
// back.
TEST_F(ZAUICommentInputViewTest, CommitsFollowTheReturnAndEmptyRules) {
  bar_->setPlaceHoldString("说点什么吧");
  bar_->setReturnIsCommit(true);
  field().pressReturn();
  EXPECT_TRUE(owner_->commits.empty());
  EXPECT_EQ(field().text(), "");  // no newline either

  // Only truly empty text is held back by the empty rule; blanks count as text and are committed
  // untrimmed.
  edit("   ", 3);
  field().pressReturn();
  edit("[@@7(#Bo#)@]", 12);
  bar_->faceInputViewReturnEntered(bar_->inputViewOfEmotion(), nullptr);
  EXPECT_EQ(owner_->commits, (std::vector<std::string>{"   ", "@7(#Bo#) "}));
  EXPECT_EQ(field().text(), "");
  EXPECT_TRUE(field().isPlaceholderShown());

  // With this on, the custom button commits even the field emptied by the previous commit, and the
  // owner hears an empty string.
  bar_->setEmptyIsCommit(true);
  bar_->inputViewOfEmotion().onClickCustomButton();
  EXPECT_EQ(owner_->commits.back(), "");

  // Return is an ordinary character again, and a lone newline after the text is kept.
  bar_->setReturnIsCommit(false);
  edit("a", 1);
  field().pressReturn();
  EXPECT_EQ(field().text(), "a\n");
  EXPECT_FALSE(field().isPlaceholderShown());
}

TEST_F(ZAUICommentInputViewTest, TheTextGrowsToThreeRowsThenScrolls) {
  // Docked, the bar rests on the window's bottom edge, so extra height has to move its top: at 71
  // high it starts at 409.
  bar_->setState(ZAUICommentInputView::kDocked);
  auto cjk = [](int chars) {
    std::string s;
    for (int i = 0; i < chars; ++i) s += "字";
    return s;
  };
  // The cases run in order on one bar. Each further row adds 19, so 20 characters need two rows
  // (31 + 19 = 50) and 39 need three (69); 58 need a fourth, which scrolls instead. The bar is 21
  // higher than the text throughout. The last case shows that scrolling stays enabled after the
  // text shrinks back to one row.
  struct Case {
    int chars;
    double textHeight, barHeight;
    bool scrolls;
  } cases[] = {
      {1, 31, 52, false}, {20, 50, 71, false}, {39, 69, 90, false}, {58, 69, 90, true}, {1, 31, 52, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chars);
    bar_->setText(cjk(c.chars));
    EXPECT_EQ(field().frame().height(), c.textHeight);
    EXPECT_EQ(bar_->frame(), gfx::Rect(0, 480 - c.barHeight, 320, c.barHeight));
    EXPECT_EQ(field().isScrollEnabled(), c.scrolls);
  }
  // Buttons keep their distance from the bar's foot.
  bar_->addFaceButton();
  // Twenty characters take two rows, which makes the bar 71 high; a centre at 46 is thus 25 above
  // its foot.
  bar_->setText(cjk(20));
  EXPECT_EQ(bar_->commonButtons()[0]->center(), (gfx::Point{295.5, 46}));
}

// The first button added stands rightmost and each later one 41 further left (271, then 230). The
// field gives up the same room, 304 - 2 x 41 = 222, and gets it back when the buttons are removed.
TEST_F(ZAUICommentInputViewTest, ButtonsStandFromTheRightEnd) {
  bar_->addCommonButton(std::make_shared<ui::Button>());
  bar_->addFaceButton();
  ASSERT_EQ(bar_->commonButtons().size(), 2u);
  EXPECT_EQ(bar_->commonButtons()[0]->frame().x(), 271);
  EXPECT_EQ(bar_->commonButtons()[1]->frame().x(), 230);
  EXPECT_EQ(bar_->commonButtons()[1]->tag(), ZAUICommentInputView::kFaceButtonTag);
  EXPECT_EQ(field().frame(), gfx::Rect(9, 12, 222, 31));
  EXPECT_EQ(bar_->imageViewOfInputBackground().frame(), gfx::Rect(8, 11, 222, 34));
  bar_->removeAllCommonButton();
  EXPECT_EQ(field().frame(), gfx::Rect(9, 12, 304, 31));
  EXPECT_TRUE(bar_->commonButtons().empty());
}

TEST_F(ZAUICommentInputViewTest, StatesMoveTheBarWithTheKeyboards) {
  // In the window: the catch view, then the face keyboard, then the bar on top.
  auto& subviews = window_->subviews();
  // Returns the view's place in the window's subviews. A later place is drawn above an earlier
  // one, so comparing two places compares their stacking.
  auto at = [&](const ui::View& v) {
    return std::find_if(subviews.begin(), subviews.end(),
                        [&](const ui::ViewRef& s) { return s.get() == &v; });
  };
  EXPECT_LT(at(bar_->catchView()), at(bar_->inputViewOfEmotion()));
  EXPECT_LT(at(bar_->inputViewOfEmotion()), at(*bar_));
  EXPECT_EQ(window_->viewWithTag(ZAUICommentInputView::kCatchViewTag), &bar_->catchView());
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kUnset);
  bar_->addFaceButton();
  auto& toggle = *bar_->commonButtons()[0];

  // The toggle gives no way to open the bar: from the unset state it closes it, and from the
  // closed state it changes nothing.
  bar_->toEmotionOrKeybroad(toggle);  // from -1: stays closed
  settle();
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kClosed);
  EXPECT_EQ(bar_->frame().y(), 480);  // just below the screen
  bar_->toEmotionOrKeybroad(toggle);
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kClosed);

  // Cleared so that the last entry can only come from the move to typing.
  owner_->willFrames.clear();
  bar_->setStateAnimated(ZAUICommentInputView::kTyping, true);
  EXPECT_TRUE(field().isFirstResponder());
  EXPECT_TRUE(ui::Keyboard::isVisible());
  // The target is announced at once, before the clock has moved: 480 less the 216-high keyboard
  // less the 52-high bar gives 212. The delegate's second frame is checked after settling.
  EXPECT_EQ(owner_->willFrames.back(), gfx::Rect(0, 212, 320, 52));
  settle();
  EXPECT_EQ(bar_->frame(), gfx::Rect(0, 212, 320, 52));  // on the keyboard
  EXPECT_EQ(owner_->didFrames.back(), bar_->frame());
  // The catch view covers exactly what remains above the bar, so its height equals the bar's top.
  EXPECT_EQ(bar_->catchView().frame(), gfx::Rect(0, 0, 320, 212));

  bar_->toEmotionOrKeybroad(toggle);  // faces
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kFaces);
  EXPECT_FALSE(bar_->inputViewOfEmotion().isHidden());
  EXPECT_FALSE(ui::Keyboard::isVisible());
  settle();
  EXPECT_EQ(bar_->frame().y(), 480 - 216 - 52);  // resting on the face keyboard
  // The images are compared by size, which is enough to see that the toggle now offers the
  // keyboard.
  EXPECT_EQ(toggle.currentImage().size(), ui::BundleImages::named("globle_keyboard_btn@2x.png").size());

  bar_->toEmotionOrKeybroad(toggle);  // back to typing, the face keyboard under the rising keyboard
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kTyping);
  EXPECT_FALSE(bar_->inputViewOfEmotion().isHidden());
  EXPECT_TRUE(ui::Keyboard::isVisible());

  bar_->setStateAnimated(ZAUICommentInputView::kDocked, true);
  settle();
  EXPECT_EQ(bar_->frame().y(), 480 - 52);
  EXPECT_TRUE(bar_->inputViewOfEmotion().isHidden());
  // Counting the announcements shows that repeating the current state is dropped before any frame
  // is reported.
  int frames = static_cast<int>(owner_->willFrames.size());
  bar_->setState(ZAUICommentInputView::kDocked);  // the same state again does nothing
  EXPECT_EQ(static_cast<int>(owner_->willFrames.size()), frames);

  // Docked, another input's keyboard lifts the bar and its fall brings it back.
  auto other = std::make_shared<ui::TextField>(gfx::Rect(10, 10, 200, 30));
  window_->addSubview(other);
  other->becomeFirstResponder();
  settle();
  // The bar follows the other field's keyboard without leaving its docked state, which is why it
  // returns to the bottom edge afterwards.
  EXPECT_EQ(bar_->frame().y(), 480 - 216 - 52);
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kDocked);
  other->resignFirstResponder();
  settle();
  EXPECT_EQ(bar_->frame().y(), 480 - 52);

  // Closed, the bar ignores the keyboard; a fall of no duration is ignored too.
  bar_->setState(ZAUICommentInputView::kClosed);
  other->becomeFirstResponder();
  settle();
  EXPECT_EQ(bar_->frame().y(), 480);
  bar_->setState(ZAUICommentInputView::kDocked);
  settle();
  auto info = base::Dictionary::make({{ui::Keyboard::kDurationKey, 0.0}});
  // Posted by hand, so the other field keeps its focus and only the bar's handling of a zero
  // duration is exercised.
  base::NotificationCenter::defaultCenter().post(ui::Keyboard::kWillHide, {}, info);
  settle();
  EXPECT_EQ(bar_->frame().y(), 480 - 52);
  other->resignFirstResponder();
}

// A desktop's own keyboard types and none is drawn: back from the faces, the bar
// rests on the bottom edge and the face keyboard goes, as nothing covers it.
TEST_F(ZAUICommentInputViewTest, BackFromTheFacesWithoutAnOnScreenKeyboardTheFacesGo) {
  // This switch belongs to the whole process and is set back at the end of the test; other tests
  // expect a drawn keyboard 216 high.
  ui::Keyboard::setOnScreen(false);
  bar_->addFaceButton();
  auto& toggle = *bar_->commonButtons()[0];
  bar_->setState(ZAUICommentInputView::kTyping);
  settle();
  // Typing, yet with no keyboard drawn the bar has nothing to rest on and stays at 428.
  EXPECT_EQ(bar_->frame().y(), 480 - 52);
  bar_->toEmotionOrKeybroad(toggle);
  settle();
  EXPECT_FALSE(bar_->inputViewOfEmotion().isHidden());
  EXPECT_EQ(bar_->frame().y(), 480 - 216 - 52);
  bar_->toEmotionOrKeybroad(toggle);
  settle();
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kTyping);
  EXPECT_TRUE(bar_->inputViewOfEmotion().isHidden());
  EXPECT_EQ(bar_->frame().y(), 480 - 52);
  ui::Keyboard::setOnScreen(true);
}

TEST_F(ZAUICommentInputViewTest, ATapIntoTheTextStartsTypingAndTouchesAboveAreCaughtWhenAsked) {
  bar_->setEnableClickOut(true);
  bar_->setState(ZAUICommentInputView::kDocked);
  settle();
  // The tap on the field itself moves the docked bar to typing, and the owner hears of the edit
  // once.
  EXPECT_TRUE(window_->tapView(field()));
  EXPECT_EQ(bar_->state(), ZAUICommentInputView::kTyping);
  EXPECT_EQ(owner_->beginEdits, 1);
  settle();

  auto below = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(0, 0, 320, 100));
  int taps = 0;
  below->addTarget(
      &taps, [&](ui::Control&) { ++taps; }, ui::kTouchUpInside);
  // Inserted at the very back, so the button lies beneath the catch view and gets the touch only
  // when that view lets it through.
  window_->insertSubview(below, 0);
  window_->tap({100, 50});
  EXPECT_EQ(owner_->clickOuts, 0);  // heard on a later turn
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(owner_->clickOuts, 1);
  EXPECT_EQ(taps, 0);

  bar_->setEnableClickOut(false);
  // Repeating the current state does nothing, so the bar passes through closed to make the return
  // to typing a real change.
  bar_->setState(ZAUICommentInputView::kClosed);
  bar_->setState(ZAUICommentInputView::kTyping);
  window_->tap({100, 50});
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(owner_->clickOuts, 1);
  EXPECT_EQ(taps, 1);
}

// The bar puts two helper views into the window and must take them along. Weak references show
// whether anything still holds them.
TEST_F(ZAUICommentInputViewTest, TheCatchViewAndTheFaceKeyboardLeaveWithTheBar) {
  std::weak_ptr<ui::View> keyboard = bar_->inputViewOfEmotion().ref();
  std::weak_ptr<ui::View> catchView = bar_->catchView().ref();
  bar_->setEnableClickOut(true);
  bar_->setState(ZAUICommentInputView::kFaces);
  bar_->removeFromSuperview();
  // Leaving the window detaches the face keyboard while the bar still owns it; releasing the bar
  // then destroys both helpers.
  EXPECT_EQ(keyboard.lock()->superview(), nullptr);
  bar_.reset();
  EXPECT_TRUE(keyboard.expired());
  EXPECT_TRUE(catchView.expired());
  // Nothing is left in the window to report to the bar that went.
  window_->tap({100, 50});
  base::RunLoop::current().runUntilIdle();
  EXPECT_EQ(owner_->clickOuts, 0);
}

}  // namespace

namespace {

// The hint is refreshed by the text-change notice of any text view, but each view decides by its
// own text. A second view that merely types is therefore enough to correct a stale hint.
TEST(ZAUIPlaceHolderTextViewTest, TheHintFollowsItsOwnTextWhateverViewChanged) {
  auto hinted = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(0, 0, 200, 40));
  auto silent = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(0, 0, 200, 40));
  auto other = std::make_shared<ui::TextView>(gfx::Rect(0, 0, 200, 40));
  hinted->setPlaceholder("写评论...");
  EXPECT_TRUE(hinted->isPlaceholderShown());
  EXPECT_EQ(hinted->placeholderLabel()->tag(), ZAUIPlaceHolderTextView::kPlaceholderTag);
  EXPECT_EQ(hinted->placeholderLabel()->frame().origin, (gfx::Point{8, 8}));
  hinted->setText("有字");
  EXPECT_FALSE(hinted->isPlaceholderShown());
  // The qualified call bypasses the override that refreshes the hint, and posts no notice either.
  hinted->ui::TextView::setText("");  // changed behind its back: the next change notice shows the hint
  EXPECT_FALSE(hinted->isPlaceholderShown());
  other->insertText("x");
  EXPECT_TRUE(hinted->isPlaceholderShown());
  hinted->setText("再来");
  hinted->setText("");  // emptied through the view itself: the hint is back at once
  EXPECT_TRUE(hinted->isPlaceholderShown());
  silent->setText("");
  // The label is not even created while the hint is empty.
  EXPECT_EQ(silent->placeholderLabel(), nullptr);  // an empty hint never shows
}

TEST(ZAUIPlaceHolderTextViewTest, OldSystemsInsertAtTheSelectionRememberedOnResigning) {
  // The version is shared by the process and selects the behaviour under test; the reset at the
  // end restores it for later tests.
  ui::Screen::main().setSystemVersion("4.3.2");
  auto view = std::make_shared<ZAUIPlaceHolderTextView>(gfx::Rect(0, 0, 200, 40));
  view->setText("你好ab");
  view->setSelectedRange({2, 0});
  view->resignFirstResponder();
  view->setSelectedRange({0, 0});  // moved since: the remembered place counts
  // The remembered place 2 lies after the two Chinese characters, one unit each. The emoji adds
  // two units, so the cursor ends at 4.
  view->insertText("😀");
  EXPECT_EQ(view->text(), "你好😀ab");
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{4, 0}));
  view->setText("x");  // shorter than the remembered place: appended
  view->insertText("y");
  EXPECT_EQ(view->text(), "xy");
  ui::Screen::main().reset();
}

}  // namespace
