/*
 * Creates a controller's view on first use, keeps the tree of parents and children, and slides one
 * controller's view over another's. Ownership runs downward: children_ and presented_ are shared
 * pointers, while parent_ and presenting_ are raw back-pointers that must be cleared when either
 * side goes. Presenting and dismissing make the will calls at once and the did calls from a finish
 * step, run directly or when the animation ends; transitioning_ stays set in between and blocks a
 * second start.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace ui {

// Children and a presented controller may be held elsewhere and outlive this one, so their raw
// pointers back to it are cleared. The view's pointer is cleared just when it still names this
// controller.
ViewController::~ViewController() {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

void ViewController::setLeftBarItemView(ViewRef view, bool animated) {
  leftBarItemView_ = std::move(view);
  if (auto* nav = navigationController(); nav && nav->topViewController().get() == this)
    nav->updateBarItems(animated);
}

void ViewController::setRightBarItemView(ViewRef view, bool animated) {
  rightBarItemView_ = std::move(view);
  if (auto* nav = navigationController(); nav && nav->topViewController().get() == this)
    nav->updateBarItems(animated);
}

void ViewController::setTitleView(ViewRef view) {
  titleView_ = std::move(view);
  if (auto* nav = navigationController(); nav && nav->topViewController().get() == this)
    nav->updateBarItems(false);
}

ViewRef ViewController::loadView() { return View::make(Screen::main().bounds()); }

ViewRef ViewController::view() {
  if (!view_) {
    view_ = loadView();
    if (!view_) view_ = View::make(Screen::main().bounds());
    // Both steps before viewDidLoad matter: view_ is set, so a call to view() from there returns
    // instead of loading again, and a view that already has a controller keeps it.
    if (!view_->controller_) view_->controller_ = this;
    viewDidLoad();
  }
  return view_;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  // The parent's list may hold the last reference; this one keeps the object alive through the
  // erase and the calls after it.
  auto self = base::sharedFrom<ViewController>(this);
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
  for (auto* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

bool ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
  if (!controller || presented_ || transitioning_ || controller->presenting_) return false;
  auto host = view();
  View* root = host.get();
  while (root->superview()) root = root->superview();
  presented_ = controller;
  controller->presenting_ = this;
  auto shown = controller->view();
  // The flag marks a bar that this presentation hid itself, so dismissal leaves a bar that was
  // hidden before as it was.
  if (controller->prefersStatusBarHidden() && !Application::shared().isStatusBarHidden()) {
    // Hidden first: the window may take the whole screen then.
    controller->showsStatusBarWhenDismissed_ = true;
    Application::shared().setStatusBarHidden(true);
  }
  gfx::Rect full = root->bounds();
  viewWillDisappear(animated);
  controller->viewWillAppear(animated);
  auto finish = [self = base::sharedFrom<ViewController>(this), controller, animated, completion] {
    self->transitioning_ = false;
    self->viewDidDisappear(animated);
    controller->viewDidAppear(animated);
    if (completion) completion();
  };
  if (!animated) {
    shown->setFrame(full);
    root->addSubview(shown);
    finish();
    return true;
  }
  transitioning_ = true;
  // Starts just below the root: with a full frame of 320 x 480 at the origin, y begins at 480 and
  // slides to 0.
  shown->setFrame({full.x(), full.y() + full.height(), full.width(), full.height()});
  root->addSubview(shown);
  Animation::animate(
      0.3, [&] { shown->setFrame(full); }, [finish](bool) { finish(); });
  return true;
}

void ViewController::dismissViewController(bool animated, Completion completion) {
  // With A presenting B and B presenting C, a call on C goes to B, and a call on B removes C
  // rather than B itself.
  if (!presented_ && presenting_) {
    presenting_->dismissViewController(animated, std::move(completion));
    return;
  }
  if (!presented_ || transitioning_) return;
  auto controller = presented_;
  auto shown = controller->view();
  controller->viewWillDisappear(animated);
  viewWillAppear(animated);
  auto finish = [self = base::sharedFrom<ViewController>(this), controller, shown, animated, completion] {
    shown->removeFromSuperview();
    self->transitioning_ = false;
    self->presented_.reset();
    controller->presenting_ = nullptr;
    if (std::exchange(controller->showsStatusBarWhenDismissed_, false))
      Application::shared().setStatusBarHidden(false);
    controller->viewDidDisappear(animated);
    self->viewDidAppear(animated);
    if (completion) completion();
  };
  if (!animated) {
    finish();
    return;
  }
  transitioning_ = true;
  auto f = shown->frame();
  Animation::animate(
      0.3,
      [&] {
        shown->setFrame({f.x(), f.y() + f.height(), f.width(), f.height()});
      },
      [finish](bool) { finish(); });
}

bool ViewController::backOrCancel() {
  if (backOrCancelInView()) return true;
  // False tells the caller that nothing here used the request.
  if (!presenting_) return false;
  // While it slides in or out the request is taken and nothing more happens.
  dismissViewController(true);
  return true;
}

}  // namespace ui
