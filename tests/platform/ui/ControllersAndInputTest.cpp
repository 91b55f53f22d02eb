/*
 * Tests view controller presentation and navigation, alert and action sheet buttons, and text
 * input with its keyboard, by driving them through a 320 by 480 window and checking what they
 * report. A shared log of lifecycle calls lets a test compare the exact order in which several
 * controllers are told things. Time moves only when a test advances the manual clock, so an
 * animated change can be checked both before and after it finishes. Each test starts with an empty
 * log and a key window, and ends by draining the run loop and resetting the application.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/ScopedObservation.h"
#include "platform/gfx/FixedMetricsTextMeasurer.h"
#include "platform/gfx/PixelProbe.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"

namespace ui {
namespace {

// One log for all recorders in a test, so that calls to different controllers keep their relative
// order. Tests clear it midway to leave setup calls out of a later comparison.
std::vector<std::string> calls;

// Logs each lifecycle call as its name, a colon and the event, such as "modal:willAppear". The
// animated argument is dropped, so animated and plain transitions can be compared as the same
// strings.
class Recorder : public ViewController {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void viewDidLoad() override { calls.push_back(name_ + ":load"); }
  void viewWillAppear(bool) override { calls.push_back(name_ + ":willAppear"); }
  void viewDidAppear(bool) override { calls.push_back(name_ + ":didAppear"); }
  void viewWillDisappear(bool) override { calls.push_back(name_ + ":willDisappear"); }
  void viewDidDisappear(bool) override { calls.push_back(name_ + ":didDisappear"); }

 private:
  std::string name_;
};

// Members are built in order, so the manual clock is in place before the window exists and
// outlives it on destruction.
class ControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    window_->makeKeyAndVisible();
  }
  // Pending work runs while the window and clock are still alive, since the fixture's members are
  // destroyed only after this. Draining before the reset keeps leftover callbacks from running in
  // the next test.
  void TearDown() override {
    base::RunLoop::current().runUntilIdle();
    Application::shared().reset();
  }
  // The clock must move first: the run loop then finds the work that has come due by the new time
  // and runs it before this returns.
  void advance(double s) {
    clock_->advance(s);
    base::RunLoop::current().runUntilIdle();
  }
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(ControllersTest, ModalPresentationAndDismissalWithAndWithoutAnimation) {
  auto base = std::make_shared<Recorder>("base");
  window_->addSubview(base->view());
  auto modal = std::make_shared<Recorder>("modal");
  EXPECT_TRUE(base->presentViewController(modal, true));
  EXPECT_FALSE(base->presentViewController(std::make_shared<Recorder>("x"), false));  // already presenting
  // Both views load before either controller is told of the change, and the refused "x" leaves no
  // entry at all. The two "did" calls are missing because the animation has not yet run.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"base:load", "modal:load", "base:willDisappear", "modal:willAppear"}));
  // The slide starts with the modal just below the visible area, at the window's height of 480.
  EXPECT_EQ(modal->view()->presentationFrame().y(), 480);
  advance(0.3);
  EXPECT_EQ(calls.back(), "modal:didAppear");
  EXPECT_EQ(modal->presentingViewController(), base.get());
  calls.clear();
  bool done = false;
  // Without animation the whole exchange, completion included, is over when the call returns, so
  // no clock advance is needed before the checks.
  modal->dismissViewController(false, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(calls, (std::vector<std::string>{"modal:willDisappear", "base:willAppear", "modal:didDisappear",
                                             "base:didAppear"}));
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_EQ(base->presentedViewController(), nullptr);
}

// A full-screen screen that prefers the status bar hidden hides it while it is up,
// and takes the window as it is once hidden (here it grows to the whole screen).
TEST_F(ControllersTest, APresentedControllerThatPrefersTheStatusBarHiddenHidesItUntilItGoes) {
  struct FullScreen : Recorder {
    using Recorder::Recorder;
    bool prefersStatusBarHidden() const override { return true; }
  };
  window_->setFrame({0, 20, 320, 460});
  // Plays the part of the window's owner: it gives the window y 0 and height 480 while the bar is
  // hidden, and y 20 and height 460 while it shows.
  base::ScopedObservation follow(base::NotificationCenter::defaultCenter().observe(
      Application::kStatusBarHiddenDidChange, [this](const base::Notification&) {
        double top = Application::shared().isStatusBarHidden() ? 0 : 20;
        window_->setFrame({0, top, 320, 480 - top});
      }));
  auto base = std::make_shared<Recorder>("base");
  window_->addSubview(base->view());
  auto camera = std::make_shared<FullScreen>("camera");
  ASSERT_TRUE(base->presentViewController(camera, false));
  EXPECT_TRUE(Application::shared().isStatusBarHidden());
  // The height is 480 and not 460, so the bar has to be hidden, and the window resized by the
  // handler above, before the presented view takes its frame.
  EXPECT_EQ(camera->view()->frame(), gfx::Rect(0, 0, 320, 480));
  // Over it, a screen with the bar: nothing changes until the camera goes.
  auto plain = std::make_shared<Recorder>("plain");
  ASSERT_TRUE(camera->presentViewController(plain, false));
  plain->dismissViewController(false);
  EXPECT_TRUE(Application::shared().isStatusBarHidden());
  camera->dismissViewController(false);
  EXPECT_FALSE(Application::shared().isStatusBarHidden());
  EXPECT_EQ(window_->frame(), gfx::Rect(0, 20, 320, 460));

  // Hidden already: the bar stays as its owner left it.
  Application::shared().setStatusBarHidden(true);
  // The same controller can be presented again after its dismissal. This time it did not hide the
  // bar itself, so dismissing it must not bring the bar back.
  ASSERT_TRUE(base->presentViewController(camera, false));
  camera->dismissViewController(false);
  EXPECT_TRUE(Application::shared().isStatusBarHidden());
}

TEST_F(ControllersTest, ContainmentAndNavigationController) {
  auto root = std::make_shared<Recorder>("root");
  root->setTitle("首页");
  auto nav = std::make_shared<NavigationController>(root);
  window_->addSubview(nav->view());
  EXPECT_EQ(root->parentViewController(), nav.get());
  EXPECT_EQ(root->navigationController(), nav.get());
  EXPECT_EQ(nav->titleLabel().text(), "首页");
  calls.clear();
  auto next = std::make_shared<Recorder>("next");
  next->setTitle("详情");
  nav->pushViewController(next, true);
  // The title changes as soon as the push begins, without waiting for the animation.
  EXPECT_EQ(nav->titleLabel().text(), "详情");
  advance(0.3);
  // Here the outgoing screen is told before the new view loads, unlike a modal presentation, where
  // loading comes first.
  EXPECT_EQ(calls, (std::vector<std::string>{"root:willDisappear", "next:load", "next:willAppear",
                                             "root:didDisappear", "next:didAppear"}));
  // The bar takes the top 44 points, which leaves 480 - 44 = 436 for the screen.
  EXPECT_EQ(next->view()->frame(), gfx::Rect(0, 44, 320, 436));
  EXPECT_EQ(nav->popViewController(false), next);
  EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
  EXPECT_EQ(next->parentViewController(), nullptr);
  EXPECT_EQ(nav->topViewController(), root);
}

// A presented navigation controller's appearing is its top screen's (a composer
// takes the keyboard when it has appeared).
TEST_F(ControllersTest, APresentedNavigationControllerTellsItsTopScreen) {
  auto base = std::make_shared<Recorder>("base");
  window_->addSubview(base->view());
  auto nav = std::make_shared<NavigationController>(std::make_shared<Recorder>("first"));
  // Drops "base:load" only. The first screen's view is not loaded by building the navigation
  // controller, so "first:load" still turns up in the list below.
  calls.clear();
  ASSERT_TRUE(base->presentViewController(nav, false));
  EXPECT_EQ(calls, (std::vector<std::string>{"first:load", "base:willDisappear", "first:willAppear",
                                             "base:didDisappear", "first:didAppear"}));
  calls.clear();
  nav->dismissViewController(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:willDisappear", "base:willAppear", "first:didDisappear",
                                             "base:didAppear"}));
}

TEST_F(ControllersTest, BarShowsTheTopControllersItemViewsInPlaceOfItsTitle) {
  auto root = std::make_shared<Recorder>("root");
  root->setTitle("首页");
  auto nav = std::make_shared<NavigationController>(root);
  window_->addSubview(nav->view());
  auto next = std::make_shared<Recorder>("next");
  next->setTitle("详情");
  auto left = View::make(gfx::Rect(0, 0, 44, 44));
  auto right = View::make(gfx::Rect(0, 0, 44, 30));
  auto title = View::make(gfx::Rect(0, 0, 80, 30));
  next->setLeftBarItemView(left);
  next->setTitleView(title);
  nav->pushViewController(next, false);
  EXPECT_EQ(left->superview(), &nav->navigationBar());
  // Items sit 5 points in from the edge and are centred vertically in the 44-point bar: (44 - 44)
  // / 2 = 0.
  EXPECT_EQ(left->frame(), gfx::Rect(5, 0, 44, 44));
  // Centred both ways: (320 - 80) / 2 = 120 across and (44 - 30) / 2 = 7 down.
  EXPECT_EQ(title->frame(), gfx::Rect(120, 7, 80, 30));
  EXPECT_TRUE(nav->titleLabel().isHidden());
  // Set while on top: placed at once.
  next->setRightBarItemView(right, true);
  // The right edge keeps the same 5-point inset: 320 - 5 - 44 = 271.
  EXPECT_EQ(right->frame(), gfx::Rect(271, 7, 44, 30));

  // Popping has to take the departing screen's items out of the bar as well as bring back the
  // title label, or they would stay over the root's title.
  nav->popViewController(false);
  EXPECT_EQ(left->superview(), nullptr);
  EXPECT_EQ(right->superview(), nullptr);
  EXPECT_FALSE(nav->titleLabel().isHidden());
  EXPECT_EQ(nav->titleLabel().text(), "首页");
}

TEST_F(ControllersTest, AlertAndActionSheetButtonIndexes) {
  // One delegate serves both kinds of dialog. Sheet indexes are logged with 100 added, so button 3
  // of the sheet reads as 103 and can't be confused with an alert button.
  struct D : AlertViewDelegate, ActionSheetDelegate {
    std::vector<int> clicked;
    void clickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
    void clickedButtonAtIndex(ActionSheet&, int i) override { clicked.push_back(100 + i); }
  } d;
  auto alert =
      std::make_shared<AlertView>("提示", "确定删除？", &d, "取消", std::vector<std::string>{"删除", "举报"});
  // An alert numbers its cancel button first, then the others in order: cancel 0, the two given
  // titles 1 and 2, and the added one 3.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->addButtonWithTitle("更多"), 3);
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "举报");
  // An index past the last button gives an empty title.
  EXPECT_EQ(alert->buttonTitleAtIndex(9), "");
  // An empty cancel title makes no button: the cancel index is -1 and the others start at 0.
  auto noCancel = std::make_shared<AlertView>("t", "m", nullptr, "", std::vector<std::string>{"好"});
  EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
  EXPECT_EQ(noCancel->firstOtherButtonIndex(), 0);

  alert->show();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_TRUE(window_->tapView(*alert->buttonAtIndex(1)));
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(alert->superview(), nullptr);

  auto sheet =
      std::make_shared<ActionSheet>("", &d, "取消", "删除", std::vector<std::string>{"拍照", "相册"});
  // A sheet numbers differently from an alert: destructive first at 0, the others at 1 and 2, and
  // cancel last at 3.
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  sheet->showInView(*window_);
  EXPECT_TRUE(window_->tapView(*sheet->buttonAtIndex(3)));
  EXPECT_EQ(d.clicked, (std::vector<int>{1, 103}));
}

TEST_F(ControllersTest, ActionSheetDrawsItsTitleAboveTheButtons) {
  auto sheet = std::make_shared<ActionSheet>("是否保存记录", nullptr, "取消", "不保存",
                                             std::vector<std::string>{"保存草稿"});
  sheet->showInView(*window_);
  ASSERT_NE(sheet->titleLabel(), nullptr);
  gfx::Rect title = sheet->titleLabel()->frame();
  EXPECT_GT(title.height(), 10);
  EXPECT_LE(title.maxY(), sheet->buttonAtIndex(0)->frame().y());
  // A correct frame doesn't prove that the text is drawn, so the window is rendered and the inked
  // pixels in the title's area are counted.
  EXPECT_GT(testing_support::inkPixels(Renderer::renderToImage(*window_, 2), title), 200);

  auto untitled = std::make_shared<ActionSheet>("", nullptr, "取消", "删除");
  EXPECT_EQ(untitled->titleLabel(), nullptr);
}

TEST_F(ControllersTest, TextFieldCountsUtf16AndDrivesTheKeyboard) {
  std::vector<std::string> notes;
  gfx::Rect shownFrame;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name :
       {Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillHide, Keyboard::kDidHide}) {
    // The address of the list serves as the observer's key, and the same key removes all four
    // registrations at the end, before the captured locals go away.
    center.addObserver(&notes, name, [&](const base::Notification& n) {
      notes.push_back(n.name);
      if (n.name == Keyboard::kWillShow)
        shownFrame = Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey);
    });
  }
  struct Limit : TextFieldDelegate {
    bool shouldChangeCharacters(TextField& f, TextRange r, const std::string& s) override {
      // The result is the current length less the replaced range plus the new text. Replacing two
      // units of "a😀" with "bc" gives 3 - 2 + 2 = 3 and passes; adding ten digits to "abc" gives 3
      // - 0 + 10 = 13 and is refused.
      return f.length() - r.length + s.size() <= 8;  // bytes as a rough cap
    }
    int returns = 0;
    // Refuses the first return and accepts the second, which is why two presses below count as one
    // exit.
    bool textFieldShouldReturn(TextField&) override { return ++returns > 1; }
  } limit;
  TextField field({0, 0, 200, 30});
  field.setDelegate(&limit);
  field.setText("a😀");
  EXPECT_EQ(field.length(), 3u);  // the emoji is a surrogate pair
  EXPECT_EQ(field.selectedRange(), (TextRange{3, 0}));
  EXPECT_TRUE(field.becomeFirstResponder());
  EXPECT_EQ(shownFrame, gfx::Rect(0, 480 - 216, 320, 216));
  // Covers both halves of the surrogate pair, so the emoji is replaced whole and "a" stays.
  field.setSelectedRange({1, 2});
  EXPECT_TRUE(field.insertText("bc"));
  EXPECT_EQ(field.text(), "abc");
  EXPECT_FALSE(field.insertText("0123456789"));
  field.setText("x😀");
  // One backward delete removes the whole pair, two units, and never leaves half an emoji behind.
  field.deleteBackward();
  EXPECT_EQ(field.text(), "x");
  int exits = 0;
  field.addTarget(
      &exits, [&](Control&) { ++exits; }, kEditingDidEndOnExit);
  field.pressReturn();
  field.pressReturn();
  EXPECT_EQ(exits, 1);
  field.resignFirstResponder();
  EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillShow, Keyboard::kDidShow, Keyboard::kWillHide,
                                             Keyboard::kDidHide}));
  center.removeObserver(&notes);
}

TEST_F(ControllersTest, TextViewContentSizeFollowsTheMeasuredText) {
  // Fixed metrics keep the heights below independent of the fonts installed on the machine.
  gfx::TextMeasurer::Scope fixed(std::make_shared<gfx::FixedMetricsTextMeasurer>());
  TextView view({0, 0, 100, 60});
  double empty = view.contentSize().height;
  view.becomeFirstResponder();
  view.insertText(std::string(80, 'x'));
  EXPECT_GT(view.contentSize().height, empty * 2);
  EXPECT_EQ(view.selectedRange(), (TextRange{80, 0}));
  view.resignFirstResponder();
  EXPECT_FALSE(Keyboard::isVisible());

  // A 15-point font sets rows 19 apart inside 8-point margins.
  view.setFont(gfx::Font::systemFont(15));
  view.setText("");
  // Empty text still takes one row: 8 + 19 + 8 = 35.
  EXPECT_EQ(view.contentSize().height, 35);
  view.setText("a\nb\nc");
  // Three rows: 8 + 3 * 19 + 8 = 73.
  EXPECT_EQ(view.contentSize().height, 73);

  auto& bar = StatusBarOverlay::shared();
  bar.postMessage("正在上传 1/3");
  bar.setProgress(0.5);
  EXPECT_TRUE(bar.isVisible());
  EXPECT_GT(bar.window()->windowLevel(), 1000);
  bar.hide();
  EXPECT_FALSE(bar.isVisible());
  // The overlay is a shared object, so it is reset here to keep its state out of later tests.
  bar.reset();
}

TEST_F(ControllersTest, OneInputHasTheKeyboardAndHandsItOverWithoutItFalling) {
  std::vector<std::string> notes;
  auto& center = base::NotificationCenter::defaultCenter();
  for (const char* name : {Keyboard::kWillShow, Keyboard::kWillHide})
    center.addObserver(&notes, name, [&](const base::Notification& n) { notes.push_back(n.name); });
  auto field = std::make_shared<TextField>(gfx::Rect(0, 0, 100, 30));
  auto view = std::make_shared<TextView>(gfx::Rect(0, 40, 100, 60));
  field->becomeFirstResponder();
  view->becomeFirstResponder();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_TRUE(view->isFirstResponder());
  EXPECT_EQ(Keyboard::firstResponder(), view.get());
  // A single will-show and no will-hide: the keyboard stays up while the second input takes over
  // from the first.
  EXPECT_EQ(notes, std::vector<std::string>{Keyboard::kWillShow});
  // This is the only owner here, so the view is destroyed. The field that had the keyboard earlier
  // does not get it back.
  view.reset();  // an input that goes takes the keyboard down with it
  EXPECT_FALSE(Keyboard::isVisible());
  EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillShow, Keyboard::kWillHide}));
  center.removeObserver(&notes);
}

TEST_F(ControllersTest, TextViewTypingAsksItsDelegateAndTellsEveryone) {
  struct Refuser : TextViewDelegate {
    bool shouldChangeText(TextView&, TextRange range, const std::string& text) override {
      // Logged as location+length:text before the answer is given, so refused changes are recorded
      // too.
      asked.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) + ":" + text);
      return text != "no";
    }
    std::vector<std::string> asked;
  } delegate;
  auto view = std::make_shared<TextView>(gfx::Rect(0, 0, 100, 60));
  view->setTextDelegate(&delegate);
  int notices = 0;
  base::NotificationCenter::defaultCenter().addObserver(&notices, TextView::kTextDidChangeNotification,
                                                        [&](const base::Notification& n) {
                                                          EXPECT_EQ(n.object.objectValue().get(), view.get());
                                                          ++notices;
                                                        });
  view->insertText("ab😀");
  view->insertText("no");
  view->deleteBackward();
  view->pressReturn();
  EXPECT_EQ(view->text(), "ab\n");
  // After "ab😀" the text is 4 units long, so "no" is asked at 4+0. The delete asks to replace the
  // emoji's two units, 2+2, with nothing, and return is asked as a newline at 2+0.
  EXPECT_EQ(delegate.asked, (std::vector<std::string>{"0+0:ab😀", "4+0:no", "2+2:", "2+0:\n"}));
  // Four changes were asked for and one was refused; the refused one sends no notification.
  EXPECT_EQ(notices, 3);
  base::NotificationCenter::defaultCenter().removeObserver(&notices);
  view->setTextDelegate(nullptr);
}

}  // namespace
}  // namespace ui
