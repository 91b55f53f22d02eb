/*
 * Moves widgets on and off a stack and shows the top one under the title bar. A push or pop
 * changes stack_ first, keeps the outgoing and incoming widgets in removeController_ and
 * addController_, then runs either transition, which ends in animationDidStop, or
 * handleAnimationNo, which ends at once. Both ends reach popCompelete, where popped widgets get
 * their last calls. Presenting and dismissing other stacks follows the same pattern with
 * removeContext_ and addContext_. The two animation flags say which kind of move is running, and
 * the shield view stays up while either is set.
 */
#include "frame/ZENavigationController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "core/Utils.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Singleton.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"

namespace {

// Shared by the stacks of the process. The loaded flag is kept apart from entries so that an
// absent or empty file is not looked for again at each lookup.
struct Registry {
  bool loaded = false;
  std::unordered_map<std::string, base::DictionaryRef> entries;
};

Registry& registry() {
  static base::Singleton<Registry> r;
  return *r;
}

void fillRegistry(const base::ArrayRef& rows) {
  auto& r = registry();
  r.entries.clear();
  r.loaded = true;
  if (!rows) return;
  for (const auto& row : *rows) {
    if (!row.isDictionary()) continue;
    const auto& entry = row.dictionaryValue();
    const auto& uuid = entry->get("uuid");
    const auto& cls = entry->get("class");
    // Both keys must be non-empty strings, which is why getController can read the class name
    // without testing its type again.
    if (!uuid.isString() || !cls.isString() || uuid.stringValue().empty() || cls.stringValue().empty())
      continue;
    r.entries[uuid.stringValue()] = entry;  // a later row with the same id wins
  }
}

// The status-bar window level is 1000; the top view's window sits just under it.
constexpr double kTopViewWindowLevel = 999;

}  // namespace

// --- Contexts ---

void ZENavigationController::Context::setStatus(Widget::Status s) const {
  // An empty context ignores the call, so callers need not test for one. The moves below fill at
  // most one of the two members.
  if (widget) widget->setStatus(s);
  if (stack) stack->setStatus(s);
}

ui::ViewRef ZENavigationController::Context::view() const {
  if (widget) return widget->view();
  return stack;
}

// --- Creation and registry ---

ZENavigationController::ZENavigationController(const gfx::Rect& frame) : ui::View(frame) { initlize(); }

void ZENavigationController::initlize() {
  loadRegistry();
  stack_.reserve(10);
  modalStack_.reserve(10);
  popControllers_.reserve(10);
  navigationbar_ = std::make_shared<ZENavigationBar>(gfx::Rect(0, 0, bounds().width(), 44));
  protectView_ = ui::View::make(gfx::Rect({0, 0}, bounds().size));
  protectView_->setBackgroundColor(gfx::Color::clear());
  addSubview(protectView_);
  protectView_->setHidden(true);
  // Screens are inserted below the bar, so it has to be a subview before the first push.
  addSubview(navigationbar_);
  setStatus(Widget::kShown);
}

ZENavigationController::~ZENavigationController() {
  // A screen that is on show, or about to be, first gets the disappear pair, so it is not popped
  // while it still believes it is visible.
  if (!stack_.empty() && (displayStatus_ == Widget::kAppearing || displayStatus_ == Widget::kShown)) {
    stack_.back()->widgetWillDisAppear();
    stack_.back()->widgetDidDisAppear();
  }
  // From the top down, the reverse of the push order. Clearing the context matters because a
  // widget held elsewhere outlives this stack and was given a plain pointer to it.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    (*it)->widgetDidPop();
    (*it)->setContext(nullptr);
    (*it)->setData({});
    (*it)->setUuid({});
  }
  base::RunLoop::main().cancelCalls(this);
}

void ZENavigationController::loadRegistry() {
  // setRegistryRows sets the same flag, so rows supplied before the first stack is made are not
  // overwritten from the file.
  if (registry().loaded) return;
  base::ArrayRef rows;
  if (auto path = Utils::getFilePath("Controllers.plist")) rows = base::PropertyList::readArray(*path);
  fillRegistry(rows);
}

void ZENavigationController::setRegistryRows(const base::ArrayRef& rows) { fillRegistry(rows); }

base::DictionaryRef ZENavigationController::widgetInfo(const std::string& uuid) {
  loadRegistry();
  auto& entries = registry().entries;
  auto it = entries.find(uuid);
  return it == entries.end() ? nullptr : it->second;
}

// Null when the id has no row or its class cannot be created as a Widget; the push by id then
// returns false and leaves the stack alone.
WidgetRef ZENavigationController::getController(const std::string& uuid) const {
  auto info = widgetInfo(uuid);
  if (!info) return nullptr;
  auto widget = base::ClassRegistry::createAs<Widget>(info->get("class").stringValue());
  if (!widget) return nullptr;
  const auto& nib = info->get("nib");
  widget->initWithNibName(nib.isString() ? std::optional<std::string>(nib.stringValue()) : std::nullopt);
  // The row's data stays in place for direct callers of getController. A push by id replaces it
  // with the caller's value, even when that is an empty Value.
  widget->setData(info->get("data"));
  widget->setUuid(uuid);
  return widget;
}

// --- Push family ---

bool ZENavigationController::pushWidget(Widget* caller, const std::string& uuid) {
  return pushWidget(caller, uuid, true);
}

// Each shorter form fills in one default and passes on, so the checks in the longest form hold for
// every push by id.
bool ZENavigationController::pushWidget(Widget* caller, const std::string& uuid, bool animated) {
  return pushWidget(caller, uuid, base::Value(), animated);
}

bool ZENavigationController::pushWidget(Widget* caller, const std::string& uuid, const base::Value& data) {
  return pushWidget(caller, uuid, data, true);
}

bool ZENavigationController::pushWidget(Widget* caller, const std::string& uuid, const base::Value& data,
                                        bool animated) {
  return pushWidget(caller, uuid, data, animated, pushAnimation_);
}

bool ZENavigationController::pushWidgetWithType(Widget* caller, const std::string& uuid,
                                                const base::Value& data, TransitionType animateType) {
  return pushWidget(caller, uuid, data, true, animateType);
}

bool ZENavigationController::pushWidget(Widget* caller, const std::string& uuid, const base::Value& data,
                                        bool animated, TransitionType animateType) {
  if (caller != currentWidget().get()) return false;
  // A second push while one transition runs would lose track of the first
  // incoming screen; it is refused like a push from a covered screen.
  if (bPushPopAnimation_) return false;
  auto widget = getController(uuid);
  if (!widget) return false;
  widget->setData(data);
  // True from here on means the widget was found and handed over. Its widgetWillShow may still
  // decline, which leaves the stack as it was.
  pushViewController(widget, animated, animateType);
  return true;
}

void ZENavigationController::pushViewController(const WidgetRef& widget, bool animated,
                                                TransitionType animateType) {
  if (!widget || bPushPopAnimation_) return;
  // One object has one view and cannot sit at two levels. Another widget with the same uuid is
  // accepted.
  if (std::find(stack_.begin(), stack_.end(), widget) != stack_.end()) return;
  // Asked before anything else has changed, so a refusal has only the data to take back.
  if (!widget->widgetWillShow(animated)) {
    widget->setData({});
    return;
  }
  if (displayStatus_ != Widget::kHidden) widget->view();
  // Must be read before push_back, while the old top is still the current widget. On an empty
  // stack it stays null and nothing slides out.
  if (!removeController_) removeController_ = currentWidget();
  stack_.push_back(widget);
  setSwipes();
  widget->setContext(this);
  base::RunLoop::main().cancelCalls(this, "_handle_animation_no");
  addController_ = widget;
  if (animated) {
    transition(addController_, removeController_, animateType);
  } else {
    handleAnimationNo();
  }
  // After an animated push this runs while the screen is still sliding in; after an unanimated one
  // the screen is already shown.
  widget->widgetDidPush(animated);
}

// --- Pop family ---

void ZENavigationController::popWidget(Widget* caller, bool animated) {
  // The cast comes before the subtraction because an unsigned size would wrap. Three screens give
  // index 1; a single screen gives -1, which empties the stack.
  if (caller && caller == currentWidget().get()) pop_to_index(static_cast<long>(stack_.size()) - 2, animated);
}

bool ZENavigationController::popToWidget(Widget* caller, const std::string& uuid, bool animated) {
  if (!caller || caller != currentWidget().get()) return false;
  // Searches from the top, so of several screens with one uuid the nearest is chosen. If that is
  // the caller itself, the answer is true and nothing moves.
  for (long i = static_cast<long>(stack_.size()) - 1; i >= 0; --i) {
    if (stack_[i]->uuid() == uuid) {
      pop_to_index(i, animated);
      return true;
    }
  }
  return false;
}

bool ZENavigationController::popToStackWidget(Widget* caller, int offset, bool animated) {
  if (!caller || caller != currentWidget().get() || offset >= 0) return false;
  // With four screens, offset -2 gives 3 - 2 = 1 and leaves two of them; -4 gives -1 and empties
  // the stack; -5 gives -2 and is refused.
  long index = static_cast<long>(stack_.size()) - 1 + offset;
  if (index < -1) return false;
  pop_to_index(index, animated);
  return true;
}

void ZENavigationController::popToRootWidget(Widget* caller, bool animated) {
  if (caller && caller == currentWidget().get()) pop_to_index(0, animated);
}

void ZENavigationController::private_navigate_back() { navigateBack(); }

bool ZENavigationController::navigateBack() {
  auto& shell = ZEFrameShell::shared();
  long count = static_cast<long>(stack_.size());
  // While the cover is open, going back from its bottom screen closes the cover and leaves that
  // screen on the stack.
  if (shell.sidePanelState() == ZEFrameShell::kStateCoverOpen) {
    if (count == 1) {
      shell.setCoverPanelHidden(true, true);
    } else {
      pop_to_index(count - 2, true);
    }
    return true;
  }
  // The bottom screen has nowhere to go back to.
  if (count < 2) return false;
  pop_to_index(count - 2, true);
  return true;
}

bool ZENavigationController::backOrCancel() {
  if (isTransitioning()) return true;
  if (!modalStack_.empty()) {
    // A presented stack is asked first and is dismissed only if it had nothing to go back from.
    // The copy is needed: dismissModalContext takes a reference and erases the vector's entry, so
    // passing modalStack_.back() itself would leave that reference dangling.
    auto top = modalStack_.back();
    if (!top->backOrCancel()) dismissModalContext(top, true);
    return true;
  }
  auto widget = currentWidget();
  if (!widget) return false;
  // The screen may pop itself and go with it.
  auto keep = widget;
  return widget->backOrCancel() || navigateBack();
}

void ZENavigationController::pop_to_index(long index, bool animated) {
  pop_to_index(index, animated, popAnimation_);
}

// The index names the screen that ends up on top, and -1 means none. With screens A, B, C, D and
// index 1, C and D leave, D is the outgoing widget and B the incoming one. An index that is
// already on top or out of range, or a running push or pop, makes the call do nothing.
void ZENavigationController::pop_to_index(long index, bool animated, TransitionType animateType) {
  long count = static_cast<long>(stack_.size());
  if (index == count - 1 || index < -1 || index >= count || bPushPopAnimation_) return;
  WidgetRef target = index == -1 ? nullptr : stack_[index];
  if (!removeController_) removeController_ = currentWidget();
  // The popped widgets stay owned here until popCompelete, since the outgoing one still has to
  // slide away after it has left stack_.
  popControllers_.insert(popControllers_.end(), stack_.begin() + (index + 1), stack_.end());
  stack_.erase(stack_.begin() + (index + 1), stack_.end());
  setSwipes();
  base::RunLoop::main().cancelCalls(this, "_handle_animation_no");
  addController_ = target;
  if (!animated) {
    handleAnimationNo();
  } else if (!stack_.empty()) {
    transition(addController_, removeController_, animateType);
  } else {
    // With no incoming widget there is nothing for transition to slide in, and it would
    // dereference null. The move is finished at once and the cover holding the empty stack is
    // closed; an unanimated pop leaves the cover as it is.
    handleAnimationNo();
    ZEFrameShell::shared().setCoverPanelHidden(true, true);
  }
}

void ZENavigationController::setSwipes() const {
  // Reads the new depth, so it has to be called after stack_ has changed. From the second screen
  // on, the shell's swipes are switched off.
  bool allow = stack_.size() < 2;
  auto& shell = ZEFrameShell::shared();
  shell.setAllowLeftSwipe(allow);
  shell.setAllowRightSwipe(allow);
  shell.setAllowCoverSwipe(allow);
}

// --- Layout ---

double ZENavigationController::barHeight() const {
  // Goes by the intended state, not by the view's hidden flag, so layout is already right while
  // the bar is still sliding.
  return navigationbar_->naviHidden() ? 0 : navigationbar_->frame().height();
}

gfx::Rect ZENavigationController::contentArea() const {
  double b = barHeight();
  // For bounds of 320 by 480, a 44-point bar and no split distance this is {0, 44, 320, 436}; with
  // the bar hidden it is {0, 0, 320, 480}.
  return {0, splitDistance_ + b, bounds().width(), bounds().height() - b};
}

std::string ZENavigationController::backTitle() const {
  // Looks one below the top, so during a push the new widget must already be on stack_ for the
  // title to be that of the screen it covers.
  if (stack_.size() < 2) return {};
  return stack_[stack_.size() - 2]->navigationItem()->title();
}

void ZENavigationController::addTitleContent(const WidgetRef& widget, bool withBack) {
  auto item = widget->navigationItem();
  auto display = item->displayViewcheckItemsWithBack(withBack ? backTitle() : std::string(), this,
                                                     static_cast<int>(bounds().width()),
                                                     static_cast<int>(navigationbar_->frame().height()));
  item->positionDisplayContent(0);
  navigationbar_->addSubview(display);
  // A transition fades the outgoing title content to 0, so content that is used again has to be
  // made opaque.
  display->setAlpha(1);
}

void ZENavigationController::showShield() {
  // Views added since the last move lie above the shield, so it is raised anew each time.
  bringSubviewToFront(protectView_.get());
  protectView_->setHidden(false);
}

void ZENavigationController::hideShieldIfIdle() {
  // A push and a presentation can overlap; the one that ends first must not let touches through
  // while the other still runs.
  if (!bPushPopAnimation_ && !bModalDissmissAnimation_) protectView_->setHidden(true);
}

// --- Transitions ---

void ZENavigationController::transition(const WidgetRef& incoming, const WidgetRef& outgoing,
                                        TransitionType type) {
  // Taken before the status calls, in which a screen may show or hide the bar. Comparing with it
  // afterwards tells whether the bar has to slide too.
  bool wasHidden = navigationbar_->naviHidden();
  bPushPopAnimation_ = true;
  insertSubviewBelow(incoming->view(), navigationbar_.get());
  if (outgoing) outgoing->setStatus(Widget::kDisappearing);
  incoming->setStatus(Widget::kAppearing);

  double w = bounds().width(), h = bounds().height();
  // Titles travel a third of the width while the screens travel all of it: 106 points against 320.
  int third = static_cast<int>(w / 3);
  auto inItem = incoming->navigationItem();
  auto inDisplay = inItem->displayViewcheckItemsWithBack({}, this, static_cast<int>(w),
                                                         static_cast<int>(navigationbar_->frame().height()));
  navigationbar_->addSubview(inDisplay);

  bool push = type == TransitionType::FromRight;
  // Read after the status calls, so the incoming view is laid out for the bar state that screen
  // has chosen.
  double s = splitDistance_, b = barHeight();
  auto inView = incoming->view();
  // Start values are set outside the animation block and end values inside it. At width 320 a push
  // takes the incoming view from 320 to 0 and the outgoing one from 0 to -320; a pop mirrors both.
  inView->setFrame({push ? w : -w, s + b, w, h - b});
  inItem->positionDisplayContent(push ? third : -third);
  inDisplay->setAlpha(0);
  auto outItem = outgoing ? outgoing->navigationItem() : nullptr;
  auto outView = outgoing ? outgoing->view() : nullptr;

  std::string name = push ? "push" : "pop";
  // The block captures locals by reference and so must run before this method returns. The
  // completion runs later, so it copies the name and reaches this object through base::weakly.
  ui::Animation::animate(
      0.3,
      [&] {
        inView->setFrame({0, s + b, w, h - b});
        if (outView) {
          auto f = outView->frame();
          // Only x changes. The outgoing view may have been laid out for another bar state, and
          // its height should not jump on the way out.
          outView->setFrame({push ? -w : w, f.y(), f.width(), f.height()});
        }
        inItem->positionDisplayContent(0);
        if (outItem) {
          outItem->positionDisplayContent(push ? -third : third);
          if (outItem->displayView()) outItem->displayView()->setAlpha(0);
        }
        inDisplay->setAlpha(1);
      },
      base::weakly(this, [name](ZENavigationController& self) { self.animationDidStop(name); }));

  if (navigationbar_->naviHidden() != wasHidden) {
    navigationbar_->setAnimationCount(navigationbar_->animationCount() + 1);
    // Even a bar that is going away must be visible to slide. Its final hidden flag is set in
    // animationDidStop once the count is back to zero.
    navigationbar_->setHidden(false);
    double bh = std::trunc(navigationbar_->frame().height());
    bool nowHidden = navigationbar_->naviHidden();
    // A bar coming in starts on the same side as the incoming screen, 320 or -320 at that width. A
    // bar going out starts where it is.
    if (!nowHidden) navigationbar_->setFrame({push ? w : -w, 0, w, bh});
    auto bar = navigationbar_;
    ui::Animation::animate(
        0.3,
        [&] {
          bar->setFrame({nowHidden ? w : 0, 0, w, bh});
        },
        base::weakly(this, [](ZENavigationController& self) { self.animationDidStop("NavigationBar"); }));
  }
  showShield();
}

void ZENavigationController::animationDidStop(const std::string& name) {
  if (name == "NavigationBar") {
    navigationbar_->setAnimationCount(navigationbar_->animationCount() - 1);
    // Overlapping bar animations add one each, so an earlier one cannot hide a bar that a later
    // one is still moving.
    if (navigationbar_->animationCount() <= 0) {
      navigationbar_->setAnimationCount(0);
      navigationbar_->setHidden(navigationbar_->naviHidden());
    }
    return;
  }
  if (name == "push" || name == "pop") {
    auto out = removeController_;
    auto in = addController_;
    if (out && out->navigationItem()->displayView())
      out->navigationItem()->displayView()->removeFromSuperview();
    bPushPopAnimation_ = false;
    if (out) {
      out->setStatus(Widget::kHidden);
      out->view()->removeFromSuperview();
    }
    // If a stack is being presented over the incoming widget at the same moment, that widget is
    // about to be hidden and is not reported as shown.
    if (in && !(removeContext_.widget == in)) in->setStatus(Widget::kShown);
    removeController_.reset();
    addController_.reset();
    // Comes last, so popped widgets have been told they are hidden and have lost their view before
    // widgetDidPop reaches them.
    popCompelete();
  } else if (name == "modal" || name == "dismiss") {
    bModalDissmissAnimation_ = false;
    removeContext_.setStatus(Widget::kHidden);
    if (removeContext_.widget) removeContext_.widget->view()->removeFromSuperview();
    if (removeContext_.stack) removeContext_.stack->removeFromSuperview();
    // A stack came up while a push or pop was unfinished. The incoming widget now lies under it,
    // so it is hidden and taken out here, and clearing addController_ keeps the end of that move
    // from showing it.
    if (addContext_.stack && addController_) {
      addController_->setStatus(Widget::kHidden);
      addController_->view()->removeFromSuperview();
      if (auto d = addController_->navigationItem()->displayView()) d->removeFromSuperview();
      addController_.reset();
    }
    addContext_.setStatus(Widget::kShown);
    removeContext_ = {};
    addContext_ = {};
  }
  hideShieldIfIdle();
}

void ZENavigationController::popCompelete() {
  // Moved to a local so that a widgetDidPop which pops again fills a fresh list and does not
  // disturb this loop. C and D popped together are told in the order D, C.
  auto popped = std::move(popControllers_);
  popControllers_.clear();
  for (auto it = popped.rbegin(); it != popped.rend(); ++it) {
    (*it)->widgetDidPop();
    (*it)->setData({});
    (*it)->setContext(nullptr);
  }
}

void ZENavigationController::handleAnimationNo() {
  auto out = removeController_;
  auto in = addController_;
  // Cleared before any status call, so that a screen starting another move from its callback finds
  // no leftovers.
  removeController_.reset();
  addController_.reset();
  // With nothing pending both are null and therefore equal, which lets callers settle a stack
  // without knowing whether a move is open.
  if (out != in) {
    if (out) {
      out->setStatus(Widget::kHidden);
      out->view()->removeFromSuperview();
    }
    if (in) {
      addTitleContent(in, true);
      if (out && out->navigationItem()->displayView())
        out->navigationItem()->displayView()->removeFromSuperview();
      auto view = in->view();
      view->setFrame(contentArea());
      in->setStatus(Widget::kShown);
      insertSubviewBelow(view, navigationbar_.get());
    } else if (out && out->navigationItem()->displayView()) {
      out->navigationItem()->displayView()->removeFromSuperview();
    }
  }
  popCompelete();
}

void ZENavigationController::finishNoAnimationInThisRunLoop() {
  base::RunLoop::main().cancelCalls(this, "_handle_animation_no");
  handleAnimationNo();
}

// --- Modal contexts ---

bool ZENavigationController::presentModalContext(const std::shared_ptr<ZENavigationController>& context,
                                                 bool animated) {
  if (!context || context.get() == this) return false;
  if (std::find(modalStack_.begin(), modalStack_.end(), context) != modalStack_.end()) return false;
  modalStack_.push_back(context);
  addContext_ = {nullptr, context};
  // Counted after the push_back. A size of 1 means the current widget is being covered; a size of
  // 2 means the stack at index 0 is.
  removeContext_ = modalStack_.size() == 1 ? Context{currentWidget(), nullptr}
                                           : Context{nullptr, modalStack_[modalStack_.size() - 2]};
  if (animated) {
    makeModalAnimation(modalAnimation_);
    return true;
  }
  context->setFrame({0, 0, bounds().width(), bounds().height()});
  addSubview(context);
  removeContext_.setStatus(Widget::kHidden);
  // Settles the presented stack's own pending move first, so its top screen is in place before the
  // stack is marked as shown.
  context->finishNoAnimationInThisRunLoop();
  context->setStatus(Widget::kShown);
  if (removeContext_.widget) removeContext_.widget->view()->removeFromSuperview();
  if (removeContext_.stack) removeContext_.stack->removeFromSuperview();
  // While addContext_ is set, forwardStatus sends status changes there, so both contexts have to
  // be emptied as soon as the move is over.
  removeContext_ = {};
  addContext_ = {};
  return true;
}

bool ZENavigationController::dismissModalContext(const std::shared_ptr<ZENavigationController>& context,
                                                 bool animated) {
  auto it = std::find(modalStack_.begin(), modalStack_.end(), context);
  if (!context || it == modalStack_.end()) return false;
  removeContext_ = {nullptr, context};
  modalStack_.erase(it);
  // Looked up after the erase. With A and then B presented, dismissing B uncovers A, and
  // dismissing A after that uncovers the current widget.
  addContext_ =
      modalStack_.empty() ? Context{currentWidget(), nullptr} : Context{nullptr, modalStack_.back()};
  if (animated) {
    makeDismissAnimation(dismissAnimation_);
    return true;
  }
  gfx::Rect full(0, 0, bounds().width(), bounds().height());
  if (addContext_.stack) {
    addContext_.stack->setFrame(full);
    addSubview(addContext_.stack);
  }
  context->setStatus(Widget::kHidden);
  context->removeFromSuperview();
  removeContext_ = {};
  if (addContext_.widget) {
    // The uncovered screen's view was taken out when the context was presented:
    // lay it back under the bar before it is shown again.
    auto view = addContext_.widget->view();
    view->setFrame(contentArea());
    insertSubviewBelow(view, navigationbar_.get());
    handleAnimationNo();
  }
  addContext_.setStatus(Widget::kShown);
  addContext_ = {};
  return true;
}

void ZENavigationController::makeModalAnimation(TransitionType type) {
  bModalDissmissAnimation_ = true;
  removeContext_.setStatus(Widget::kDisappearing);
  addContext_.stack->finishNoAnimationInThisRunLoop();
  addContext_.setStatus(Widget::kAppearing);
  if (type == TransitionType::FromLeft) {
    double w = bounds().width(), h = bounds().height();
    auto context = addContext_.stack;
    context->setFrame({0, h, w, h});
    addSubview(context);
    ui::Animation::animate(
        0.3,
        [&] {
          // The qualified call skips this class's setFrame. The stack was laid out at full size
          // just before the block, and only its origin moves, from y = h to 0.
          context->ui::View::setFrame({0, 0, w, h});
        },
        base::weakly(this, [](ZENavigationController& self) { self.animationDidStop("modal"); }));
  }
  showShield();
}

void ZENavigationController::makeDismissAnimation(TransitionType type) {
  bModalDissmissAnimation_ = true;
  removeContext_.setStatus(Widget::kDisappearing);
  addContext_.setStatus(Widget::kAppearing);
  if (type == TransitionType::FromLeft) {
    double w = bounds().width(), h = bounds().height();
    auto context = removeContext_.stack;
    context->setFrame({0, 0, w, h});
    if (addContext_.stack) {
      addContext_.stack->setFrame({0, 0, w, h});
      // Whatever is uncovered has to be in place beneath the sinking stack before it starts to
      // move, or the space it leaves would be empty.
      insertSubviewBelow(addContext_.stack, context.get());
    } else if (addContext_.widget) {
      addTitleContent(addContext_.widget, true);
      double b = barHeight();
      auto view = addContext_.widget->view();
      view->setFrame({0, b, w, h - b});
      insertSubviewBelow(view, navigationbar_.get());
    }
    ui::Animation::animate(
        0.3,
        [&] {
          context->ui::View::setFrame({0, h, w, h});
        },
        base::weakly(this, [](ZENavigationController& self) { self.animationDidStop("dismiss"); }));
  }
  showShield();
}

// --- Status ---

void ZENavigationController::setStatus(Widget::Status status) {
  Widget::Status current = displayStatus_;
  if (status == current) return;
  if (current == Widget::kHidden) {
    displayStatus_ = status;
    forwardStatus(status == Widget::kDisappearing ? Widget::kAppearing : status);
    return;
  }
  // A step between kAppearing and kShown, in either direction, is only recorded in displayStatus_.
  // From a visible state, just kDisappearing and kHidden are passed on.
  bool quiet = (current == Widget::kAppearing || current == Widget::kShown) &&
               (status == Widget::kAppearing || status == Widget::kShown);
  if (!quiet) forwardStatus(status);
  displayStatus_ = status;
}

void ZENavigationController::forwardStatus(Widget::Status status) {
  // During a move the incoming side receives the status. Otherwise it goes to the topmost
  // presented stack, and to the current widget only when no stack covers it.
  if (addContext_ || addController_) {
    addContext_.setStatus(status);
    if (addController_) addController_->setStatus(status);
  } else if (!modalStack_.empty()) {
    modalStack_.back()->setStatus(status);
  } else if (auto current = currentWidget()) {
    current->setStatus(status);
  }
}

// --- Bar ---

void ZENavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == navigationbar_->naviHidden()) return;
  navigationbar_->setNaviHidden(hidden);
  auto current = currentWidget();
  auto view = current ? current->view() : nullptr;
  // Depends on the flag set above: computed earlier, it would still give the area for the old bar
  // state.
  auto area = contentArea();
  if (animated) {
    navigationbar_->setAnimationCount(navigationbar_->animationCount() + 1);
    navigationbar_->setHidden(false);
    ui::Animation::animate(
        0.3,
        [&] {
          if (view) view->setFrame(area);
        },
        base::weakly(this, [](ZENavigationController& self) { self.animationDidStop("NavigationBar"); }));
  } else {
    if (view) view->setFrame(area);
    // If a bar animation is still counted, the bar stays visible for now and animationDidStop
    // applies the flag at the end.
    navigationbar_->setHidden(hidden && navigationbar_->animationCount() == 0);
  }
}

// --- Queries and settings ---

WidgetRef ZENavigationController::getControllerWithIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(stack_.size())) return nullptr;
  return stack_[index];
}

WidgetRef ZENavigationController::getWidgetInStack(const std::string& uuid) const {
  // Searches from the bottom, unlike popToWidget, so of several screens with one uuid the lowest
  // is returned.
  for (const auto& w : stack_) {
    if (w->uuid() == uuid) return w;
  }
  return nullptr;
}

void ZENavigationController::setSplitDistance(int distance) {
  if (distance == splitDistance_) return;
  splitDistance_ = distance;
  // Applying the same frame again lays the content out at the new distance. As the size is
  // unchanged, the title content is not rebuilt.
  setFrame(frame());
}

void ZENavigationController::setFrame(const gfx::Rect& rect) {
  // Must be read before the base class applies the new frame, or the comparison below would find
  // no change.
  gfx::Size oldSize = bounds().size;
  ui::View::setFrame(rect);
  double w = bounds().width(), h = bounds().height();
  auto current = currentWidget();
  // Only the topmost presented stack is resized. The stack or screen beneath it gets its frame
  // when it is uncovered.
  if (!modalStack_.empty()) {
    modalStack_.back()->setFrame({0, 0, w, h});
  } else if (current) {
    current->view()->setFrame(contentArea());
  }
  if (!(oldSize == bounds().size)) {
    double barH = navigationbar_->frame().height();
    if (current) {
      current->navigationItem()->displayViewcheckItemsWithBack(backTitle(), this, static_cast<int>(w),
                                                               static_cast<int>(barH));
    }
    navigationbar_->setFrame({0, 0, w, barH});
    if (current) current->navigationItem()->positionDisplayContent(0);
  }
  protectView_->setFrame({0, 0, w, h});
}

ui::ViewRef ZENavigationController::getTopView() {
  // The window is built once and kept, and later calls find the same view by its tag. If that view
  // has been taken out of the window, the result is null, as it is not made again.
  if (!parentWnd_) {
    parentWnd_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    parentWnd_->setWindowLevel(kTopViewWindowLevel);
    parentWnd_->setHidden(false);
    parentWnd_->setUserInteractionEnabled(true);
    parentWnd_->setMultipleTouchEnabled(true);
    auto top = ui::View::make(parentWnd_->bounds());
    top->setTag(1101);
    parentWnd_->addSubview(top);
  }
  for (const auto& sub : parentWnd_->subviews()) {
    if (sub->tag() == 1101) return sub;
  }
  return nullptr;
}
