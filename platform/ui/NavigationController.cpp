/*
 * Keeps a stack of screens and shows the top one beneath a bar. Push and pop change the stack
 * first and then, once the view is loaded, pass both screens to show(), which runs their
 * appearance steps, swaps the views and refreshes the bar. Before loading, only the stack and the
 * parent links change, and loadView() later installs whatever is on top.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animation.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) {
    stack_.push_back(root);
  }
}

ViewRef NavigationController::loadView() {
  auto root = ViewController::loadView();
  bar_ = View::make(gfx::Rect(0, 0, root->bounds().width(), 44));
  bar_->setBackgroundColor(gfx::Color::black());
  titleLabel_ = std::make_shared<Label>(bar_->bounds());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setTextColor(gfx::Color::white());
  titleLabel_->setFont(gfx::Font::boldSystemFont(18));
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  bar_->addSubview(titleLabel_);
  root->addSubview(bar_);
  for (auto& c : stack_) addChildViewController(c);
  if (auto top = topViewController()) {
    auto v = top->view();
    v->setFrame({0, 44, root->bounds().width(), root->bounds().height() - 44});
    // Screens go below the bar, so it stays in front of them.
    root->insertSubviewBelow(v, bar_.get());
    titleLabel_->setText(top->title());
  }
  updateBarItems(false);
  return root;
}

// This and the three methods after it speak for the whole stack through its top screen; the
// screens underneath are told nothing.
void NavigationController::viewWillAppear(bool animated) {
  if (auto top = topViewController()) top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated) {
  if (auto top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
  if (auto top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
  if (auto top = topViewController()) top->viewDidDisappear(animated);
}

// Rebuilds the bar from the top screen. The old items are taken out first, so repeated calls leave
// no duplicates, and before loadView() has made the bar the call does nothing.
void NavigationController::updateBarItems(bool animated) {
  if (!bar_) return;
  for (auto& v : barItems_) v->removeFromSuperview();
  barItems_.clear();
  auto top = topViewController();
  titleLabel_->setText(top ? top->title() : std::string());
  titleLabel_->setHidden(top && top->titleView());
  if (!top) return;
  constexpr double kEdge = 5;
  double w = bar_->bounds().width();
  double h = bar_->bounds().height();
  auto place = [&](const ViewRef& v, double x) {
    if (!v) return;
    // An item keeps its own size and is centred vertically: one 30 points high in the 44-point bar
    // gets y = 7. In a bar 320 wide, a title view of 120 starts at x = 100 and a right item of 50
    // at x = 265.
    v->setFrame({x, (h - v->frame().height()) / 2, v->frame().width(), v->frame().height()});
    bar_->addSubview(v);
    barItems_.push_back(v);
    if (animated) {
      v->setAlpha(0);
      Animation::animate(0.3, [v] { v->setAlpha(1); });
    }
  };
  if (auto& t = top->titleView()) place(t, (w - t->frame().width()) / 2);
  if (auto& l = top->leftBarItemView()) place(l, kEdge);
  if (auto& r = top->rightBarItemView()) place(r, w - kEdge - r->frame().width());
}

View& NavigationController::navigationBar() {
  // Asking for the view first gets the bar built by loadView().
  view();
  return *bar_;
}

// For a 320 by 480 view this is {0, 44, 320, 436}, or the full view when the bar is hidden.
gfx::Rect NavigationController::contentFrame() {
  auto b = view()->bounds();
  double top = barHidden_ ? 0 : 44;
  return {0, top, b.width(), b.height() - top};
}

void NavigationController::setNavigationBarHidden(bool hidden) {
  barHidden_ = hidden;
  navigationBar().setHidden(hidden);
  // navigationBar() may just have loaded the view, and loadView() leaves 44 points for the bar
  // even when it is hidden, so the frame is set after it.
  if (auto top = topViewController()) top->view()->setFrame(contentFrame());
}

void NavigationController::show(const std::shared_ptr<ViewController>& incoming,
                                const std::shared_ptr<ViewController>& outgoing, bool animated,
                                bool forward) {
  auto root = view();
  if (outgoing) outgoing->viewWillDisappear(animated);
  ViewRef inView;
  if (incoming) {
    inView = incoming->view();
    incoming->viewWillAppear(animated);
    root->insertSubviewBelow(inView, bar_.get());
  }
  // After the incoming screen's will-appear step, which may hide or show the bar.
  auto area = contentFrame();
  double w = area.width();
  updateBarItems(false);
  // Holds both controllers by value because an animated change finishes after show() has returned;
  // a popped screen thus lives until its view is out and it has been told.
  auto finish = [incoming, outgoing, animated] {
    if (outgoing) {
      outgoing->view()->removeFromSuperview();
      outgoing->viewDidDisappear(animated);
    }
    if (incoming) incoming->viewDidAppear(animated);
  };
  if (!animated) {
    if (inView) inView->setFrame(area);
    finish();
    return;
  }
  // With a width of 320, a push brings the new screen from x = 320 to 0 and sends the old one from
  // 0 to -320; a pop mirrors both.
  if (inView) inView->setFrame({forward ? w : -w, area.y(), w, area.height()});
  auto outView = outgoing ? outgoing->view() : nullptr;
  Animation::animate(
      0.3,
      [&] {
        if (inView) inView->setFrame(area);
        if (outView) outView->setFrame({forward ? -w : w, area.y(), w, area.height()});
      },
      [finish](bool) { finish(); });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
  if (!controller || controller->parent_) return;
  auto outgoing = topViewController();
  stack_.push_back(controller);
  addChildViewController(controller);
  if (isViewLoaded()) show(controller, outgoing, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root is never popped; the null result also tells backOrCancel() to try a dismissal
  // instead.
  if (stack_.size() < 2) return nullptr;
  auto outgoing = stack_.back();
  stack_.pop_back();
  if (isViewLoaded()) show(stack_.back(), outgoing, animated, false);
  // The parent link goes at once, even while the slide is still running.
  outgoing->removeFromParentViewController();
  return outgoing;
}

bool NavigationController::backOrCancel() {
  // The top screen's view (its controller answers) or a sheet over it.
  if (isViewLoaded() && view()->backOrCancelSubviews()) return true;
  if (popViewController(true)) return true;
  // A root that was not presented has nothing to go back to, so false reports the request as
  // unhandled.
  if (!presentingViewController()) return false;
  dismissViewController(true);
  return true;
}

}  // namespace ui
