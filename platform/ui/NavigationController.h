#pragma once

// The phone's own navigation controller, kept minimal: a stack of controllers
// under a 44-point bar that shows the top one's title; push and pop, with or
// without a 0.3 s slide. Its own appearing and disappearing (presented, covered,
// dismissed) is its top controller's.

#include <memory>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  std::shared_ptr<ViewController> popViewController(bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
  }

  View& navigationBar();
  Label& titleLabel() {
    navigationBar();
    return *titleLabel_;
  }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden);
  // Puts the top controller's bar item views into the bar (its title when it has no title view).
  void updateBarItems(bool animated);

  // The top screen's own back first; else a pop, or on the root the dismissal of
  // a presented stack.
  bool backOrCancel() override;

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 protected:
  ViewRef loadView() override;

 private:
  gfx::Rect contentFrame();
  void show(const std::shared_ptr<ViewController>& incoming, const std::shared_ptr<ViewController>& outgoing,
            bool animated, bool forward);

  std::vector<std::shared_ptr<ViewController>> stack_;
  bool barHidden_ = false;
  std::vector<ViewRef> barItems_;

 protected:
  // Made by loadView (subclasses restyle them there).
  ViewRef bar_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
