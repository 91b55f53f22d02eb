/*
 * Stores a view's geometry and looks, edits the tree, finds the view under a point and passes
 * touches, back requests and layout along that tree. The animated setters share one path: read the
 * on-screen value, store the model value, note the change, then hand the old value to
 * ViewAnimations. Adding and removing go through attach and detachFromSuperview, which keep
 * subviews_ and the unowned superview_ pointer in step. setNeedsLayout marks a view and tells its
 * window; layoutIfNeeded later clears the marks from the top down.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ViewAnimations.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewObservers.h"
#include "platform/ui/Window.h"

namespace ui {

View::View() = default;

View::View(const gfx::Rect& frame) { setFrame(frame); }

View::~View() {
  // Only the counter moves here. noteChange would also log a pointer to this dying view, while
  // forget blanks the entries that already hold one.
  countChange();
  ViewChanges::forget(this, noted_);
  ViewObservers::forget(this);
  // A subview can outlive this view through another shared pointer, so its raw back pointer must
  // be cleared.
  for (auto& sub : subviews_) sub->superview_ = nullptr;
}

// --- Geometry ---

gfx::Rect View::frame() const {
  // The bounds are laid around zero so that the transform turns about the center. Bounds of 100 by
  // 50 with center (60, 40) and no transform give the frame (10, 15, 100, 50).
  gfx::Rect local(-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height());
  gfx::Rect r = transform_.isIdentity() ? local : transform_.apply(local);
  r.origin.x += center_.x;
  r.origin.y += center_.y;
  return r;
}

void View::setFrame(const gfx::Rect& frame) {
  gfx::Rect f(frame.minX(), frame.minY(), std::abs(frame.width()), std::abs(frame.height()));
  setCenter({f.midX(), f.midY()});
  // Under a transform the frame only moves the view; its size stays in bounds.
  if (transform_.isIdentity()) setBounds({bounds_.origin, f.size});
  // Sent once both values are stored, even when the frame is unchanged. Calling setCenter or
  // setBounds directly does not send it.
  ViewObservers::notify(*this, "frame");
}

void View::setBounds(const gfx::Rect& bounds) {
  // Read before bounds_ changes. During an animation the screen differs from the model, and a new
  // animation has to start from what is on screen.
  gfx::Rect old = presentationBounds();
  gfx::Size oldSize = bounds_.size;
  bounds_ = bounds;
  noteChange();
  ViewAnimations::recordChange(*this, AnimatedProperty::Bounds, AnimatedValue(old));
  // A new origin alone, as in scrolling, needs neither layout nor resizing. resizeSubviews comes
  // after the assignment because it takes bounds_.size as the new size.
  if (oldSize != bounds.size) {
    setNeedsLayout();
    setNeedsDisplay();
    resizeSubviews(oldSize);
  }
}

void View::setCenter(gfx::Point center) {
  gfx::Point old = presentationCenter();
  center_ = center;
  noteChange();
  ViewAnimations::recordChange(*this, AnimatedProperty::Center, AnimatedValue(old));
}

void View::setTransform(const gfx::AffineTransform& transform) {
  gfx::AffineTransform old = presentationTransform();
  transform_ = transform;
  noteChange();
  ViewAnimations::recordChange(*this, AnimatedProperty::Transform, AnimatedValue(old));
}

void View::setAlpha(double alpha) {
  double old = presentationAlpha();
  // NaN is turned into 0 first, since its comparisons are all false and clamp would let it
  // through.
  alpha_ = std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0);
  noteChange();
  ViewAnimations::recordChange(*this, AnimatedProperty::Alpha, AnimatedValue(old));
}

void View::setBackgroundColor(gfx::Color color) {
  gfx::Color old = presentationBackgroundColor();
  backgroundColor_ = color;
  noteChange();
  ViewAnimations::recordChange(*this, AnimatedProperty::BackgroundColor, AnimatedValue(old));
}

void View::setHidden(bool hidden) {
  hidden_ = hidden;
  noteChange();
}

// --- Autoresizing ---

void View::resizeSubviews(gfx::Size oldSize) {
  if (!autoresizesSubviews_) return;
  // Walks a copy because autoresize sets frames, which notifies observers, and those may edit the
  // subviews.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->autoresize(oldSize, bounds_.size);
}

namespace {

// Spreads the change of the superview's length over the flexible parts of one
// axis in proportion to their current lengths (evenly when they are all zero).
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double& lead, double& size,
                double& trail) {
  int count = flexLead + flexSize + flexTrail;
  if (count == 0 || delta == 0) return;
  double total = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
  // A superview growing from 100 to 150 around left 20, width 60 and right 20, with width and
  // right flexible, has total 80. Width gains 50 * 60 / 80 = 37.5 and right gains 12.5, which
  // again adds up to 150. A total of zero or less is split evenly.
  auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
  double dLead = flexLead ? share(lead) : 0;
  double dSize = flexSize ? share(size) : 0;
  double dTrail = flexTrail ? share(trail) : 0;
  lead += dLead;
  size += dSize;
  trail += dTrail;
}

}  // namespace

void View::autoresize(gfx::Size oldSuper, gfx::Size newSuper) {
  unsigned m = autoresizingMask_;
  if (m == kAutoresizingNone) return;
  gfx::Rect f = frame();
  // The right and bottom margins are not stored, so they come from the superview's old size: in a
  // width of 200, a frame from 20 to 120 leaves 80.
  double left = f.x(), width = f.width(), right = oldSuper.width - f.maxX();
  double top = f.y(), height = f.height(), bottom = oldSuper.height - f.maxY();
  distribute(newSuper.width - oldSuper.width, m & kFlexibleLeftMargin, m & kFlexibleWidth,
             m & kFlexibleRightMargin, left, width, right);
  distribute(newSuper.height - oldSuper.height, m & kFlexibleTopMargin, m & kFlexibleHeight,
             m & kFlexibleBottomMargin, top, height, bottom);
  // A shrinking superview can push a flexible size below zero, and setFrame would turn that into a
  // positive size, hence the floor. The size change then resizes this view's own subviews in the
  // same way.
  setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
}

// --- Tree ---

Window* View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  // The isWindow_ flag is what makes the downcast valid. A tree whose root is a plain view has no
  // window.
  return v->isWindow_ ? static_cast<Window*>(const_cast<View*>(v)) : nullptr;
}

bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

View* View::viewWithTag(int tag) {
  // Tags start at 0, so a search for 0 stops at the first untagged view, often this one.
  if (tag_ == tag) return this;
  for (auto& sub : subviews_)
    if (View* found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

std::size_t View::indexOf(const View* view) const {
  for (std::size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i].get() == view) return i;
  // The count stands for "not found"; callers compare against it before using the index.
  return subviews_.size();
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
  // isDescendantOf counts the view itself, so this also refuses adding a view to itself.
  if (!view || isDescendantOf(view.get())) return;
  noteChange();
  if (view->superview_ == this) {
    // Moving within the same superview only reorders.
    std::size_t from = indexOf(view.get());
    subviews_.erase(subviews_.begin() + from);
    // The index refers to the list before the erase. Moving A to 2 in [A, B, C] leaves [B, C], so
    // the index drops to 1 and gives [B, A, C]. No tree hooks run for a reorder.
    subviews_.insert(subviews_.begin() + std::min(index > from ? index - 1 : index, subviews_.size()), view);
    return;
  }
  std::shared_ptr<View> keep = view;
  // Must be read before detaching, because window() climbs through superview_.
  Window* oldWindow = view->window();
  view->willMoveToSuperview(this);
  view->detachFromSuperview();
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  view->didMoveToSuperview();
  didAddSubview(view.get());
  // A move within one window skips the window hooks for the whole subtree.
  if (oldWindow != view->window()) view->notifyWindowChange();
}

void View::detachFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  parent->noteChange();
  // The hook runs while the view is still in the tree. The index is looked up afterwards, in case
  // the hook changed the list.
  parent->willRemoveSubview(this);
  std::size_t i = parent->indexOf(this);
  // Cleared before the erase, which may drop the last reference; no member of this view may be
  // touched after that.
  superview_ = nullptr;
  if (i < parent->subviews_.size()) parent->subviews_.erase(parent->subviews_.begin() + i);
}

void View::notifyWindowChange() {
  // A view marked while outside any window had nobody to schedule its layout, so the request is
  // made on arrival.
  if (Window* w = window(); w && needsLayout_) w->scheduleLayout();
  didMoveToWindow();
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyWindowChange();
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attach(view, index); }

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
  std::size_t i = indexOf(sibling);
  // An unknown sibling puts the view in front of all others; in insertSubviewBelow it goes behind
  // them all.
  attach(view, i < subviews_.size() ? i + 1 : subviews_.size());
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
  std::size_t i = indexOf(sibling);
  attach(view, i < subviews_.size() ? i : 0);
}

void View::bringSubviewToFront(const View* view) {
  std::size_t i = indexOf(view);
  if (i >= subviews_.size()) return;
  noteChange();
  // The views in front each step back one place: with i = 1, [A, B, C, D] becomes [A, C, D, B].
  std::rotate(subviews_.begin() + i, subviews_.begin() + i + 1, subviews_.end());
}

void View::sendSubviewToBack(const View* view) {
  std::size_t i = indexOf(view);
  if (i >= subviews_.size()) return;
  noteChange();
  // Only the part up to the view turns: with i = 2, [A, B, C, D] becomes [C, A, B, D].
  std::rotate(subviews_.begin(), subviews_.begin() + i, subviews_.begin() + i + 1);
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
  if (a >= subviews_.size() || b >= subviews_.size()) return;
  std::swap(subviews_[a], subviews_[b]);
  noteChange();
}

void View::removeFromSuperview() {
  if (!superview_) return;
  // The superview may hold the last reference.
  std::shared_ptr<View> keep = base::weakFrom<View>(this).lock();
  Window* oldWindow = window();
  willMoveToSuperview(nullptr);
  detachFromSuperview();
  didMoveToSuperview();
  if (oldWindow) notifyWindowChange();
}

// --- Hit testing and conversion ---

View* View::hitTest(gfx::Point point, const Event* event) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  if (animations_ && animations_->blocksTouches()) return nullptr;
  // This also rules out subviews that reach past the bounds, even where they are drawn unclipped.
  if (!pointInside(point, event)) return nullptr;
  // Subviews are stored back to front, so the reverse walk finds the frontmost hit first.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* sub = it->get();
    // A view squeezed to nothing (scale 0) covers no point.
    auto toSub = sub->transformToSuperview().inverted();
    if (!toSub) continue;
    if (View* hit = sub->hitTest(toSub->apply(point), event)) return hit;
  }
  return this;
}

bool View::pointInside(gfx::Point point, const Event*) const { return bounds_.contains(point); }

gfx::AffineTransform View::transformToSuperview() const {
  // Moves the middle of the bounds to zero, applies the transform, then moves to center_. With
  // bounds (0, 30, 100, 50), center (60, 40) and no transform, the point (0, 30) lands on (10,
  // 15), the frame's origin.
  return gfx::AffineTransform::makeTranslation(-bounds_.x() - bounds_.width() / 2,
                                               -bounds_.y() - bounds_.height() / 2)
      .concat(transform_)
      .concat(gfx::AffineTransform::makeTranslation(center_.x, center_.y));
}

namespace {

const View* rootOf(const View* v) {
  while (v->superview()) v = v->superview();
  return v;
}

// From v's bounds space to the space its root lives in (a window's screen space).
// With includeRoot false it stops at the root's bounds space.
gfx::AffineTransform toRoot(const View* v, bool includeRoot) {
  gfx::AffineTransform t;
  for (; v && (includeRoot || v->superview()); v = v->superview()) t = t.concat(v->transformToSuperview());
  return t;
}

gfx::AffineTransform between(const View* from, const View* to) {
  const View* fromRoot = rootOf(from);
  if (!to) return toRoot(from, false);
  // Views of different trees meet in the space that holds their roots.
  bool sameTree = fromRoot == rootOf(to);
  // Within one tree the root's own transform is left out on both sides, as it would only cancel.
  gfx::AffineTransform up = toRoot(from, !sameTree);
  gfx::AffineTransform down = toRoot(to, !sameTree);
  // A target scaled to zero has no inverse; the identity then leaves the point in the shared
  // space.
  return up.concat(down.inverted().value_or(gfx::AffineTransform{}));
}

}  // namespace

gfx::Point View::convertPointTo(gfx::Point p, const View* view) const { return between(this, view).apply(p); }

gfx::Point View::convertPointFrom(gfx::Point p, const View* view) const {
  if (!view) return toRoot(this, false).inverted().value_or(gfx::AffineTransform{}).apply(p);
  return between(view, this).apply(p);
}

gfx::Rect View::convertRectTo(const gfx::Rect& r, const View* view) const {
  return between(this, view).apply(r);
}

gfx::Rect View::convertRectFrom(const gfx::Rect& r, const View* view) const {
  if (!view) return toRoot(this, false).inverted().value_or(gfx::AffineTransform{}).apply(r);
  return between(view, this).apply(r);
}

// --- Going back ---

bool View::backOrCancel() {
  if (controller_) {
    // The controller may go with what it closes.
    auto keep = controller_->weak_from_this().lock();
    return controller_->backOrCancel();
  }
  return backOrCancelSubviews();
}

bool View::backOrCancelSubviews() {
  // A copy: an answer changes the tree.
  auto subviews = subviews_;
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    // The copy keeps each view alive, and the superview test below skips one that left while an
    // earlier view was being asked.
    View& sub = **it;
    // What a person cannot see or touch has no back to press.
    if (sub.superview_ != this || sub.hidden_ || !sub.userInteractionEnabled_ || sub.alpha_ < 0.01) continue;
    if (sub.backOrCancel()) return true;
  }
  return false;
}

// --- Touches ---

void View::touchesBegan(const TouchSet& t, const Event& e) {
  // The same set and event climb unchanged until an override stops them; past the root they are
  // dropped.
  if (superview_) superview_->touchesBegan(t, e);
}
void View::touchesMoved(const TouchSet& t, const Event& e) {
  if (superview_) superview_->touchesMoved(t, e);
}
void View::touchesEnded(const TouchSet& t, const Event& e) {
  if (superview_) superview_->touchesEnded(t, e);
}
void View::touchesCancelled(const TouchSet& t, const Event& e) {
  if (superview_) superview_->touchesCancelled(t, e);
}

// --- Layout and drawing ---

void View::setNeedsLayout() {
  // Comes before the early return, so a repeated request still counts as a change.
  noteChange();
  if (needsLayout_) return;
  needsLayout_ = true;
  if (Window* w = window()) w->scheduleLayout();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared first, so that a setNeedsLayout made during layoutSubviews marks the view again
    // instead of being wiped out.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Unmarked views are walked too, since a mark may sit deeper. Subviews come after their parent
  // so that they see the sizes it gave them.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->layoutIfNeeded();
}

gfx::Size View::sizeThatFits(gfx::Size) const { return bounds_.size; }

void View::sizeToFit() {
  gfx::Size s = sizeThatFits(bounds_.size);
  gfx::Rect f = frame();
  // Keeps the top left corner, so the center moves: fitting (10, 15, 100, 50) to 40 by 20 takes it
  // from (60, 40) to (30, 25). Under a transform setFrame leaves the size alone.
  setFrame({f.origin, s});
}

void View::draw(gfx::Canvas&, const gfx::Rect&) {}

}  // namespace ui
