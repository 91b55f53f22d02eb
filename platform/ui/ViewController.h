#pragma once

// A controller of one view: loads it on first use, hears appearance calls,
// holds child controllers, and presents another controller modally over
// itself (sliding up over 0.3 s on the clock when animated).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;

class ViewController : public base::Object {
 public:
  using Completion = std::function<void()>;

  ViewController() = default;
  ~ViewController() override;

  ViewRef view();
  bool isViewLoaded() const { return view_ != nullptr; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // --- What a navigation controller's bar shows while this controller is on top:
  // views at the left and right ends and one in the middle in place of the title ---
  const ViewRef& leftBarItemView() const { return leftBarItemView_; }
  void setLeftBarItemView(ViewRef view, bool animated = false);
  const ViewRef& rightBarItemView() const { return rightBarItemView_; }
  void setRightBarItemView(ViewRef view, bool animated = false);
  const ViewRef& titleView() const { return titleView_; }
  void setTitleView(ViewRef view);

  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void didReceiveMemoryWarning() {}
  virtual Application::StatusBarStyle preferredStatusBarStyle() const {
    return Application::StatusBarStyle::Default;
  }
  // Presented over the screen, a controller that prefers the status bar hidden
  // hides it until it is dismissed.
  virtual bool prefersStatusBarHidden() const { return false; }

  // --- Containment ---
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  ViewController* parentViewController() const { return parent_; }
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  NavigationController* navigationController() const;

  // --- Modal presentation ---
  // Refused (false) while this controller already presents one.
  bool presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             Completion completion = {});
  // Dismisses what this controller presents (or, on the presented one, itself).
  void dismissViewController(bool animated, Completion completion = {});
  const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
  ViewController* presentingViewController() const { return presenting_; }

  // --- Going back (see View::backOrCancel) ---
  // What this screen's back or cancel does. By default something shown inside the
  // view takes it first; else a presented controller is dismissed. A screen whose
  // back or cancel button does more answers with that button's action.
  virtual bool backOrCancel();

 protected:
  virtual ViewRef loadView();
  // Something shown inside the view (a sheet) took the request.
  bool backOrCancelInView() { return view_ && view_->backOrCancelSubviews(); }

 private:
  friend class NavigationController;
  ViewRef view_;
  std::string title_;
  ViewRef leftBarItemView_, rightBarItemView_, titleView_;
  std::vector<std::shared_ptr<ViewController>> children_;
  ViewController* parent_ = nullptr;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  bool transitioning_ = false;
  // Shown again when this presented controller goes: it hid the status bar.
  bool showsStatusBarWhenDismissed_ = false;
};

using ViewControllerRef = std::shared_ptr<ViewController>;

}  // namespace ui
