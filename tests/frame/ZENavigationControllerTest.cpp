/*
 * Checks a stack of screens: pushing, popping, going back, covering it with a modal stack and
 * tearing it down. The screens write their lifecycle calls into one shared journal, and the tests
 * compare the order of those calls as well as statuses, frames and the stack count. Animated
 * changes happen in two steps, the first calls at once and the rest after advance() has moved the
 * clock past the slide, so the journal is read before and after it. A fake shell records what the
 * stack asks of its surroundings.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "frame/ZENavigationController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace frame_test {
namespace {

using Calls = std::vector<std::string>;

class ZENavigationControllerTest : public FrameTest {
 protected:
  // Copies the journal and empties it, so a check sees just the calls made since the last take()
  // or clear.
  Calls take() {
    auto calls = journal();
    journal().clear();
    return calls;
  }
  // A stack holding A (bottom) and B (top), idle.
  std::shared_ptr<ZENavigationController> stackAB() {
    // The caller passed to pushWidget() must be the top screen, hence null for the empty stack and
    // A for the second push. The journal is cleared so that a test starts without the calls of
    // this setup.
    auto stack = makeStack();
    EXPECT_TRUE(stack->pushWidget(nullptr, "A", false));
    EXPECT_TRUE(stack->pushWidget(top(*stack).get(), "B", false));
    journal().clear();
    return stack;
  }
};

TEST_F(ZENavigationControllerTest, PushAndPopByIdFollowTheLifecycleOrder) {
  auto stack = makeStack();
  ASSERT_TRUE(stack->pushWidget(nullptr, "A", false));
  // Without animation the whole appearance runs inside the push, so didAppear comes before
  // didPush. In the animated push below, didPush comes first and didAppear waits for the end of
  // the slide.
  EXPECT_EQ(take(), (Calls{"A:willShow", "A:viewDidLoad", "A:willAppear", "A:didAppear", "A:didPush"}));
  auto a = top(*stack);
  EXPECT_EQ(a->status(), Widget::kShown);
  EXPECT_EQ(a->context(), stack.get());
  EXPECT_EQ(a->view()->superview(), stack.get());
  // The stack is 320 by 460 and the bar takes the top 44 points, which leaves 460 - 44 = 416 for
  // the screen.
  EXPECT_EQ(a->view()->frame(), gfx::Rect(0, 44, 320, 416));

  ASSERT_TRUE(stack->pushWidget(a.get(), "B", base::Dictionary::make({{"k", 1}})));
  EXPECT_EQ(take(), (Calls{"B:willShow", "B:viewDidLoad", "A:willDisAppear", "B:willAppear", "B:didPush"}));
  auto b = top(*stack);
  EXPECT_EQ(a->status(), Widget::kDisappearing);
  EXPECT_EQ(b->status(), Widget::kAppearing);
  EXPECT_TRUE(stack->isTransitioning());
  EXPECT_EQ(b->view()->frame().x(), 0);  // the model value is the end of the slide
  EXPECT_EQ(b->view()->presentationFrame().x(), 320);
  advance(0.3);
  // The end of the slide finishes the leaving screen before the entering one, and A's view is
  // taken out of the stack while A itself stays in it.
  EXPECT_EQ(take(), (Calls{"A:didDisAppear", "B:didAppear"}));
  EXPECT_EQ(a->status(), Widget::kHidden);
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_FALSE(stack->isTransitioning());
  EXPECT_EQ(b->data().dictionaryValue()->get("k").intValue(), 1);

  stack->popWidget(b.get());
  EXPECT_EQ(take(), (Calls{"B:willDisAppear", "A:willAppear"}));
  advance(0.3);
  // didPop is the last call, after the screen below has fully appeared. The popped screen is cut
  // off from the stack: no context and no data, though the test still holds it.
  EXPECT_EQ(take(), (Calls{"B:didDisAppear", "A:didAppear", "B:didPop"}));
  EXPECT_EQ(stack->getControllerStackCount(), 1);
  EXPECT_EQ(b->context(), nullptr);
  EXPECT_TRUE(b->data().isAbsent());
  EXPECT_EQ(a->view()->superview(), stack.get());
}

TEST_F(ZENavigationControllerTest, RefusedPushesChangeNothing) {
  auto stack = stackAB();
  auto a = stack->getControllerWithIndex(0);
  auto b = top(*stack);
  EXPECT_FALSE(stack->pushWidget(a.get(), "C"));        // not the top screen
  EXPECT_FALSE(stack->pushWidget(b.get(), "Nope"));     // not in the registry
  EXPECT_FALSE(stack->pushWidget(b.get(), "Ghost"));    // class resolves to nothing
  EXPECT_FALSE(stack->pushWidget(b.get(), "NoClass"));  // row without a class was skipped
  EXPECT_EQ(stack->getControllerStackCount(), 2);
  EXPECT_TRUE(journal().empty());

  // A screen that declines to show is not pushed and loses its data; the push still answers YES.
  auto c = std::static_pointer_cast<RecordingScreen>(stack->getController("C"));
  c->acceptShow = false;
  c->setData(base::Value("x"));
  stack->pushViewController(c, true, ZENavigationController::TransitionType::FromRight);
  EXPECT_EQ(stack->getControllerStackCount(), 2);
  EXPECT_TRUE(c->data().isAbsent());

  // Pushing a screen that is already stacked does nothing.
  journal().clear();
  stack->pushViewController(a, false, ZENavigationController::TransitionType::FromRight);
  EXPECT_EQ(stack->getControllerStackCount(), 2);
  EXPECT_TRUE(journal().empty());
}

TEST_F(ZENavigationControllerTest, SecondPushWhileATransitionRunsIsRefused) {
  auto stack = makeStack();
  ASSERT_TRUE(stack->pushWidget(nullptr, "A", false));
  // This push is animated, so the stack is still in transition when the next one is tried,
  // although B already counts as the top screen.
  ASSERT_TRUE(stack->pushWidget(top(*stack).get(), "B"));
  auto b = top(*stack);
  EXPECT_FALSE(stack->pushWidget(b.get(), "C"));
  advance(0.3);
  EXPECT_EQ(stack->getControllerStackCount(), 2);
  EXPECT_EQ(b->status(), Widget::kShown);
  EXPECT_EQ(stack->getControllerWithIndex(0)->status(), Widget::kHidden);
  // Once idle, the push goes through.
  EXPECT_TRUE(stack->pushWidget(b.get(), "C"));
}

TEST_F(ZENavigationControllerTest, PopFamilyRules) {
  auto stack = stackAB();
  auto b = top(*stack);
  // The stack is now A, B, B, so the rules are tested with an id that occurs twice.
  ASSERT_TRUE(stack->pushWidget(b.get(), "B", false));  // a second screen with id B
  auto b2 = top(*stack);
  EXPECT_FALSE(stack->popToWidget(b2.get(), "Nope"));
  EXPECT_TRUE(stack->popToWidget(b2.get(), "B"));  // its own id: nothing moves
  EXPECT_EQ(stack->getControllerStackCount(), 3);
  EXPECT_FALSE(stack->popToWidget(b.get(), "A"));  // caller not on top
  // The position counts down from the top: -1 is the screen below. 0 would move nowhere and -4
  // goes past the three stacked screens, so both are refused.
  EXPECT_FALSE(stack->popToStackWidget(b2.get(), 0));
  EXPECT_FALSE(stack->popToStackWidget(b2.get(), -4));

  EXPECT_TRUE(stack->popToStackWidget(b2.get(), -1, false));
  EXPECT_EQ(stack->currentWidget(), b);
  // A pop while a pop animation runs is ignored.
  stack->popWidget(b.get(), true);
  // The running pop has already lowered the count from 2 to 1. Had this second pop been carried
  // out, the count would be 0.
  stack->popWidget(stack->currentWidget().get(), true);
  EXPECT_EQ(stack->getControllerStackCount(), 1);
  advance(0.3);
  // With one screen left, -1 takes that one off too, so this call may empty the stack.
  EXPECT_TRUE(stack->popToStackWidget(stack->currentWidget().get(), -1, false));
  EXPECT_EQ(stack->getControllerStackCount(), 0);
}

TEST_F(ZENavigationControllerTest, RegistryDataOnlyReachesWidgetsMadeByGetController) {
  // getController() fills in the data from the registry and sets the id as the uuid. Pushing the
  // same id, further down, leaves the data absent.
  auto made = makeStack()->getController("A");
  EXPECT_EQ(made->data().dictionaryValue()->get("from").stringValue(), "registry");
  EXPECT_EQ(made->uuid(), "A");
  auto stack = makeStack();
  ASSERT_TRUE(stack->pushWidget(nullptr, "A", false));
  EXPECT_TRUE(top(*stack)->data().isAbsent());
}

TEST_F(ZENavigationControllerTest, SwipesAndCoverPanelFollowTheCount) {
  auto stack = makeStack();
  stack->pushWidget(nullptr, "A", false);
  stack->pushWidget(top(*stack).get(), "B", false);
  // One entry per push: true with one screen on the stack, false with two. Popping back down turns
  // it to true again.
  EXPECT_EQ(shell_->swipes, (std::vector<bool>{true, false}));
  stack->popWidget(top(*stack).get(), false);
  stack->popWidget(top(*stack).get(), true);  // empties the stack, animated
  EXPECT_EQ(stack->getControllerStackCount(), 0);
  EXPECT_EQ(shell_->swipes.back(), true);
  EXPECT_EQ(shell_->coverCalls, (std::vector<std::string>{"11"}));
}

TEST_F(ZENavigationControllerTest, BackButton) {
  auto main = makeStack();
  main->pushWidget(nullptr, "A", false);
  main->private_navigate_back();  // one widget on the main stack: nothing
  EXPECT_EQ(main->getControllerStackCount(), 1);
  EXPECT_EQ(top(*main)->navigationItem()->backBarButton(), nullptr);

  auto square = makeStack();
  // The shell must know the square stack before the push, since the first screen gets a back
  // button there and none on the main stack.
  shell_->square = square;
  square->pushWidget(nullptr, "B", false);
  EXPECT_NE(top(*square)->navigationItem()->backBarButton(), nullptr);
  shell_->state = ZEFrameShell::kStateCoverOpen;
  // With the cover open, going back from the square stack's first screen calls the shell and
  // leaves the screen on its stack.
  square->private_navigate_back();
  EXPECT_EQ(shell_->coverCalls, (std::vector<std::string>{"11"}));
  EXPECT_EQ(square->getControllerStackCount(), 1);
  shell_->square.reset();
}

// Escape and the mouse's back button: what the top screen shows over itself, then
// the screen's own back, then the back button's; nothing on the bottom screen.
TEST_F(ZENavigationControllerTest, EscapeGoesBackAsTheTopScreenOrItsBackButtonWould) {
  // Answers true, meaning the press is used up, so the stack must not pop as well. The counter
  // shows that it was asked once.
  struct OwnBack : RecordingScreen {
    bool backOrCancel() override {
      ++presses;
      return true;
    }
    int presses = 0;
  };
  auto stack = stackAB();
  EXPECT_TRUE(stack->backOrCancel());
  EXPECT_TRUE(stack->isTransitioning());
  EXPECT_TRUE(stack->backOrCancel());  // taken while the pop slides, nothing more
  advance(0.4);
  EXPECT_EQ(top(*stack)->uuid(), "A");
  // A is the bottom screen of a plain stack: there is nowhere to go back to, so the press is left
  // unused and the answer is false.
  EXPECT_FALSE(stack->backOrCancel());
  EXPECT_EQ(stack->getControllerStackCount(), 1);

  auto own = std::make_shared<OwnBack>();
  // A screen made by the test can be pushed as an object; the registry is not involved.
  stack->pushViewController(own, false, ZENavigationController::TransitionType::FromRight);
  EXPECT_TRUE(stack->backOrCancel());
  EXPECT_EQ(own->presses, 1);
  EXPECT_EQ(stack->getControllerStackCount(), 2);

  stack->pushWidget(own.get(), "B", false);
  // The sheet lies over the top screen, so it takes the press first. It closes, and the stack
  // keeps its three screens: A, own and B.
  auto sheet = std::make_shared<ui::ActionSheet>("", nullptr, "取消", "");
  sheet->showInView(*top(*stack)->view());
  EXPECT_TRUE(stack->backOrCancel());
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(stack->getControllerStackCount(), 3);

  // A modal context goes back on its own stack first, then is dismissed.
  auto modal = makeStack();
  modal->pushWidget(nullptr, "C", false);
  modal->pushWidget(top(*modal).get(), "B", false);
  // The presses go to the outer stack, which passes them on. The first pops B from the modal
  // stack, 2 to 1; the second finds C alone there and dismisses the whole modal stack, while the
  // outer count stays 3.
  ASSERT_TRUE(stack->presentModalContext(modal, false));
  EXPECT_TRUE(stack->backOrCancel());
  advance(0.4);
  EXPECT_EQ(modal->getControllerStackCount(), 1);
  EXPECT_TRUE(stack->backOrCancel());
  advance(0.4);
  EXPECT_TRUE(stack->modalStack().empty());
  EXPECT_EQ(stack->getControllerStackCount(), 3);

  // The square stack's first screen closes the cover.
  auto square = makeStack();
  shell_->square = square;
  shell_->state = ZEFrameShell::kStateCoverOpen;
  square->pushWidget(nullptr, "B", false);
  // One screen is on this stack too, yet the press is taken, unlike on the plain stack above,
  // because the shell's cover can be closed.
  EXPECT_TRUE(square->backOrCancel());
  EXPECT_EQ(shell_->coverCalls, (std::vector<std::string>{"11"}));
  shell_->square.reset();
}

TEST_F(ZENavigationControllerTest, ModalContextWithoutAnimationPutsTheCoveredViewBack) {
  auto stack = stackAB();
  auto b = top(*stack);
  auto modal = makeStack();
  modal->pushWidget(nullptr, "C", false);
  journal().clear();
  ASSERT_TRUE(stack->presentModalContext(modal, false));
  EXPECT_EQ(b->status(), Widget::kHidden);
  EXPECT_EQ(b->view()->superview(), nullptr);
  EXPECT_EQ(modal->superview(), stack.get());
  // The covered screen goes through its full disappearance at once, and its view leaves the stack
  // to make room for the modal stack.
  EXPECT_EQ(take(), (Calls{"B:willDisAppear", "B:didDisAppear"}));

  // A stack that was not presented cannot be dismissed, and null cannot be presented. Neither call
  // disturbs the context that is up.
  EXPECT_FALSE(stack->dismissModalContext(makeStack(), false));
  EXPECT_FALSE(stack->presentModalContext(nullptr, false));
  ASSERT_TRUE(stack->dismissModalContext(modal, false));
  EXPECT_EQ(modal->superview(), nullptr);
  EXPECT_EQ(b->status(), Widget::kShown);
  EXPECT_EQ(b->view()->superview(), stack.get());
  EXPECT_EQ(b->view()->frame(), gfx::Rect(0, 44, 320, 416));
  // The modal stack's top screen has finished disappearing before the covered one starts to
  // appear.
  EXPECT_EQ(take(), (Calls{"C:willDisAppear", "C:didDisAppear", "B:willAppear", "B:didAppear"}));
}

TEST_F(ZENavigationControllerTest, AnimatedModalContextMovesStatusesAndBlocksTouches) {
  // tap() looks for the view under a point, so the stack has to sit in a visible window for the
  // touch checks.
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 460));
  window->makeKeyAndVisible();
  auto stack = stackAB();
  window->addSubview(stack);
  auto b = top(*stack);
  auto modal = makeStack();
  modal->pushWidget(nullptr, "C", false);
  auto c = top(*modal);

  ASSERT_TRUE(stack->presentModalContext(modal, true));
  EXPECT_EQ(b->status(), Widget::kDisappearing);
  EXPECT_EQ(modal->status(), Widget::kAppearing);
  // While the modal stack slides in, the protect view covers the place and takes the touch, so
  // neither B nor C gets it. It is hidden again when the slide ends.
  EXPECT_EQ(window->tap({160, 300}), &stack->protectView());
  advance(0.3);
  EXPECT_EQ(b->status(), Widget::kHidden);
  EXPECT_EQ(modal->status(), Widget::kShown);
  EXPECT_TRUE(stack->protectView().isHidden());
  EXPECT_EQ(window->tap({160, 300}), c->view().get());

  ASSERT_TRUE(stack->dismissModalContext(modal, true));
  // B's view goes back at the start of the dismissal, not at its end, so that it is already there
  // while the modal stack slides away.
  EXPECT_EQ(b->view()->superview(), stack.get());
  advance(0.3);
  EXPECT_EQ(b->status(), Widget::kShown);
  EXPECT_EQ(modal->status(), Widget::kHidden);
  EXPECT_EQ(modal->superview(), nullptr);
  EXPECT_EQ(window->tap({160, 300}), b->view().get());
  // The application object is shared by the tests, so the window made key here must not stay
  // behind in it.
  ui::Application::shared().reset();
}

TEST_F(ZENavigationControllerTest, BarHiddenDuringAPushSlidesOutAndHidesAtTheEnd) {
  auto stack = makeStack();
  stack->pushWidget(nullptr, "A", false);
  auto b = std::static_pointer_cast<RecordingScreen>(stack->getController("B"));
  // Has to be set before the push, because the screen hides the bar while it appears.
  b->hideBarOnAppear = true;
  stack->pushViewController(b, true, ZENavigationController::TransitionType::FromRight);
  auto& bar = stack->navigationbar();
  // naviHidden() gives the wanted state and changes at once; isHidden() changes when the slide is
  // over. Until then the bar is still drawn, with its frame already at the end position, x = 320.
  EXPECT_TRUE(bar.naviHidden());
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(bar.animationCount(), 1);
  EXPECT_EQ(bar.frame().x(), 320);
  // The screen is laid out for the hidden bar from the start: no 44 points at the top, the full
  // height of 460.
  EXPECT_EQ(b->view()->frame(), gfx::Rect(0, 0, 320, 460));
  advance(0.3);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(bar.animationCount(), 0);
}

TEST_F(ZENavigationControllerTest, WidgetStatusTableAndStackGating) {
  // from, to, calls ("view" marks a view read on a screen whose view is not loaded yet)
  using S = Widget::Status;
  struct Case {
    S from, to;
    Calls calls;
  };
  // Twelve rows: each of the four statuses to the three others. A jump makes up the calls it
  // skips. From kDisappearing to kShown, for example, the disappearance is finished first with
  // didDisAppear, then willAppear and didAppear follow. Going from kShown back to kAppearing calls
  // nothing.
  const std::vector<Case> cases = {
      {S::kAppearing, S::kShown, {"didAppear"}},
      {S::kAppearing, S::kDisappearing, {"willDisAppear", "didAppear"}},
      {S::kAppearing, S::kHidden, {"willDisAppear", "didDisAppear"}},
      {S::kShown, S::kAppearing, {}},
      {S::kShown, S::kDisappearing, {"willDisAppear"}},
      {S::kShown, S::kHidden, {"willDisAppear", "didDisAppear"}},
      {S::kDisappearing, S::kAppearing, {"didDisAppear", "willAppear"}},
      {S::kDisappearing, S::kShown, {"didDisAppear", "willAppear", "didAppear"}},
      {S::kDisappearing, S::kHidden, {"didDisAppear"}},
      {S::kHidden, S::kAppearing, {"viewDidLoad", "willAppear"}},
      {S::kHidden, S::kShown, {"viewDidLoad", "willAppear", "didAppear"}},
      {S::kHidden, S::kDisappearing, {"viewDidLoad", "didDisAppear", "willAppear", "willDisAppear"}},
  };
  for (const auto& c : cases) {
    auto w = std::make_shared<RecordingScreen>();
    // A new screen is already hidden, and its view must stay unloaded for those rows, which expect
    // viewDidLoad first.
    if (c.from != S::kHidden) {
      // Reach the start state through a path, then forget its calls.
      w->setStatus(c.from == S::kDisappearing ? S::kShown : c.from);
      if (c.from == S::kDisappearing) w->setStatus(S::kDisappearing);
    }
    journal().clear();
    w->setStatus(c.to);
    Calls expected;
    for (const auto& call : c.calls) expected.push_back(":" + call);
    EXPECT_EQ(take(), expected) << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
    EXPECT_EQ(w->status(), c.to);
    // Setting the status it already has must be silent; a second round of calls would show up in
    // the journal.
    w->setStatus(c.to);
    EXPECT_TRUE(journal().empty());
  }

  auto stack = stackAB();
  auto b = top(*stack);
  // Hiding the stack hides its top screen with it. After that the screen cannot be shown on its
  // own.
  stack->setStatus(Widget::kHidden);
  EXPECT_EQ(b->status(), Widget::kHidden);
  journal().clear();
  b->setStatus(Widget::kShown);  // the stack is hidden: nothing, not even the status
  EXPECT_EQ(b->status(), Widget::kHidden);
  EXPECT_TRUE(journal().empty());
}

TEST_F(ZENavigationControllerTest, MemoryWarningUnloadsOnlyCoveredViews) {
  auto stack = stackAB();
  auto a = std::static_pointer_cast<RecordingScreen>(stack->getControllerWithIndex(0));
  auto b = top(*stack);
  // A is covered by B, so its view can be dropped and made again later. B's view is in use and
  // stays.
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(take(), (Calls{"A:viewDidUnload"}));
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_TRUE(b->isViewLoaded());
  stack->popWidget(b.get(), false);
  // The unloaded view is made again by the pop: A:viewDidLoad comes before A:willAppear, as at a
  // first showing.
  EXPECT_EQ(take(), (Calls{"B:willDisAppear", "B:didDisAppear", "A:viewDidLoad", "A:willAppear",
                           "A:didAppear", "B:didPop"}));
}

TEST_F(ZENavigationControllerTest, RootScreenGetsTheMenuButtonAndMenuCallsDoNothingWithoutTheMenu) {
  auto stack = makeStack();
  stack->pushWidget(nullptr, "A", false);
  auto a = top(*stack);
  auto left = a->navigationItem()->leftBarViewItem();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->frame().size, (gfx::Size{44, 44}));
  auto* button = dynamic_cast<ui::Control*>(left->subviews().at(0).get());
  ASSERT_NE(button, nullptr);
  // Sends the touch event straight to the button, with no window or touch needed, and the shell
  // counts the opening.
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(shell_->leftPanelOpened, 1);

  stack->pushWidget(a.get(), "Menu", false);
  auto menu = top(*stack);
  EXPECT_TRUE(menu->shouldShowUGCMenu());
  EXPECT_EQ(menu->navigationItem()->leftBarViewItem(), nullptr);

  auto plain = std::make_shared<RecordingScreen>();
  // Must come before widgetWillAppear(), which is called by hand here. The id is that of the root
  // screen that got the button above, so what keeps the left side empty is this switch.
  plain->setAutoSetDespNavigationButton(false);
  plain->setUuid("A");
  plain->setContext(stack.get());
  plain->widgetWillAppear();
  EXPECT_EQ(plain->navigationItem()->leftBarViewItem(), nullptr);
  // The context was set by hand and this screen was not pushed, so the test takes the bare pointer
  // back itself.
  plain->setContext(nullptr);
}

TEST_F(ZENavigationControllerTest, TeardownTellsEveryStackedScreen) {
  auto stack = stackAB();
  auto b = top(*stack);
  stack.reset();
  // The screens are told from the top down. B was showing and first goes through its
  // disappearance; A was covered and already hidden, so it gets didPop alone.
  EXPECT_EQ(take(), (Calls{"B:willDisAppear", "B:didDisAppear", "B:didPop", "A:didPop"}));
  EXPECT_EQ(b->context(), nullptr);
}

}  // namespace
}  // namespace frame_test
