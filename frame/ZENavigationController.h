#pragma once

// The application's own screen stack: a view that holds widgets bottom to top,
// shows the top widget's view under its title bar, creates widgets by registry
// id from "Controllers.plist", animates pushes and pops (0.3 s on the clock),
// presents other stacks modally over itself, drives each widget's display
// status and keeps touches out while a transition runs.
//
// Only the top widget may push or pop, and a push is refused while a push or pop
// transition is still running.

#include <memory>
#include <string>
#include <vector>

#include "frame/Widget.h"
#include "frame/ZENavigationBar.h"
#include "platform/base/Value.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

class ZENavigationController : public ui::View {
 public:
  // How a move of the stack is animated, numbered as the screens set it. FromRight
  // (1, for pushes) slides the incoming screen in from the right, FromLeft (0, for
  // pops) from the left; with FromLeft a presented stack rises from the bottom and a
  // dismissed one sinks, with FromRight they appear and go without moving.
  enum class TransitionType : int { FromLeft = 0, FromRight = 1 };

  explicit ZENavigationController(const gfx::Rect& frame);
  ~ZENavigationController() override;

  // --- Screen registry (one per process, loaded on the first stack) ---
  static base::DictionaryRef widgetInfo(const std::string& uuid);
  // Replaces the registry with these rows, as if read from the file (tests, the demo).
  static void setRegistryRows(const base::ArrayRef& rows);
  WidgetRef getController(const std::string& uuid) const;
  WidgetRef getWidget(const std::string& uuid) const { return getController(uuid); }

  // --- Push family (the caller must be the current widget; null for an empty stack) ---
  bool pushWidget(Widget* caller, const std::string& uuid);
  bool pushWidget(Widget* caller, const std::string& uuid, bool animated);
  bool pushWidget(Widget* caller, const std::string& uuid, const base::Value& data);
  bool pushWidget(Widget* caller, const std::string& uuid, const base::Value& data, bool animated);
  bool pushWidget(Widget* caller, const std::string& uuid, const base::Value& data, bool animated,
                  TransitionType animateType);
  bool pushWidgetWithType(Widget* caller, const std::string& uuid, const base::Value& data,
                          TransitionType animateType);
  void pushViewController(const WidgetRef& widget, bool animated, TransitionType animateType);

  // --- Pop family ---
  void popWidget(Widget* caller, bool animated = true);
  bool popToWidget(Widget* caller, const std::string& uuid, bool animated = true);
  bool popToStackWidget(Widget* caller, int offset, bool animated = true);
  void popToRootWidget(Widget* caller, bool animated = true);
  // The back button's action.
  void private_navigate_back();
  // The same; answers whether it went anywhere (the bottom screen of the main
  // stack has nowhere to go).
  bool navigateBack();
  // Escape and the mouse's back button: the top modal context's or the top
  // screen's own back or cancel (Widget::backOrCancel), else the back button's.
  // Taken, and nothing more, while a transition runs: its touches are shut out too.
  bool backOrCancel() override;

  // --- Modal contexts (other stacks presented over this one) ---
  bool presentModalContext(const std::shared_ptr<ZENavigationController>& context, bool animated);
  bool dismissModalContext(const std::shared_ptr<ZENavigationController>& context, bool animated);
  void finishNoAnimationInThisRunLoop();
  const std::vector<std::shared_ptr<ZENavigationController>>& modalStack() const { return modalStack_; }

  // --- Bar ---
  bool isNavigationBarHidden() const { return navigationbar_->naviHidden(); }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  ZENavigationBar& navigationbar() { return *navigationbar_; }

  // --- Queries and settings ---
  WidgetRef currentWidget() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top screen as a `Screen`; none when the stack is empty or another screen is on top.
  template <class Screen>
  std::shared_ptr<Screen> currentWidget() const {
    return std::dynamic_pointer_cast<Screen>(currentWidget());
  }
  WidgetRef getControllerWithIndex(int index) const;
  int getControllerStackCount() const { return static_cast<int>(stack_.size()); }
  WidgetRef getWidgetInStack(const std::string& uuid) const;
  Widget::Status status() const { return displayStatus_; }
  void setStatus(Widget::Status status);
  TransitionType pushAnimation() const { return pushAnimation_; }
  void setPushAnimation(TransitionType type) { pushAnimation_ = type; }
  TransitionType popAnimation() const { return popAnimation_; }
  void setPopAnimation(TransitionType type) { popAnimation_ = type; }
  TransitionType modalAnimation() const { return modalAnimation_; }
  void setModalAnimation(TransitionType type) { modalAnimation_ = type; }
  TransitionType dismissAnimation() const { return dismissAnimation_; }
  void setDismissAnimation(TransitionType type) { dismissAnimation_ = type; }
  int splitDistance() const { return splitDistance_; }
  void setSplitDistance(int distance);
  // Applies the frame and lays the top (modal context or current widget) out again.
  void setFrame(const gfx::Rect& frame);
  // A separate window just under the status bar, made on first use.
  ui::ViewRef getTopView();
  // True while a push, pop, presentation or dismissal animation runs.
  bool isTransitioning() const { return bPushPopAnimation_ || bModalDissmissAnimation_; }
  const ui::View& protectView() const { return *protectView_; }

 private:
  // A context of a modal move: a stack, or the covered widget.
  struct Context {
    WidgetRef widget;
    std::shared_ptr<ZENavigationController> stack;
    explicit operator bool() const { return widget || stack; }
    bool operator==(const Context& o) const { return widget == o.widget && stack == o.stack; }
    void setStatus(Widget::Status s) const;
    ui::ViewRef view() const;
  };

  void initlize();
  static void loadRegistry();
  void pop_to_index(long index, bool animated);
  void pop_to_index(long index, bool animated, TransitionType animateType);
  void setSwipes() const;
  gfx::Rect contentArea() const;
  double barHeight() const;
  void transition(const WidgetRef& incoming, const WidgetRef& outgoing, TransitionType type);
  void animationDidStop(const std::string& name);
  void popCompelete();
  void handleAnimationNo();
  void addTitleContent(const WidgetRef& widget, bool withBack);
  std::string backTitle() const;
  void makeModalAnimation(TransitionType type);
  void makeDismissAnimation(TransitionType type);
  void forwardStatus(Widget::Status status);
  void showShield();
  void hideShieldIfIdle();

  std::vector<WidgetRef> stack_;
  std::vector<std::shared_ptr<ZENavigationController>> modalStack_;
  std::vector<WidgetRef> popControllers_;
  WidgetRef removeController_;
  WidgetRef addController_;
  Context removeContext_;
  Context addContext_;
  ui::ViewRef protectView_;
  std::shared_ptr<ZENavigationBar> navigationbar_;
  TransitionType pushAnimation_ = TransitionType::FromRight;
  TransitionType popAnimation_ = TransitionType::FromLeft;
  TransitionType modalAnimation_ = TransitionType::FromLeft;
  TransitionType dismissAnimation_ = TransitionType::FromLeft;
  Widget::Status displayStatus_ = Widget::kShown;
  bool bPushPopAnimation_ = false;
  bool bModalDissmissAnimation_ = false;
  int splitDistance_ = 0;
  std::shared_ptr<ui::Window> parentWnd_;
};
