/*
 * Turns property changes made while an AnimationGroup is open into values that move over time.
 * openGroup() puts a group on a stack, recordChange() stores a property's old value with the view,
 * and commitGroup() fixes the start time and sets the timers. No value is stepped: the
 * presentation getters compute it from the clock when asked. A group ends in finish(), reached by
 * its timer, or earlier once its last property has been taken over or cancelled.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimations.h"

namespace ui {

namespace {

// Open animations, innermost last. Views live on the main thread only.
std::vector<std::shared_ptr<AnimationGroup>>& openGroups() {
  static std::vector<std::shared_ptr<AnimationGroup>> groups;
  return groups;
}

bool& enabledFlag() {
  static bool enabled = true;
  return enabled;
}

base::Clock::TimePoint now() { return base::Clock::now(); }

// Seconds from `from` to `to` on the steady axis, exact to the nanosecond.
double since(base::Clock::TimePoint from, base::Clock::TimePoint to) {
  return base::Clock::toSeconds(to - from);
}

// x(t) of a cubic Bézier from (0,0) to (1,1) with control points (x1,y1), (x2,y2),
// solved for the given x by bisection.
double bezier(double x1, double y1, double x2, double y2, double x) {
  // One coordinate of the curve; the end points 0 and 1 are built in, so the first term drops out
  // and the last has no factor.
  auto curve = [](double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  // Bisection needs x(t) to rise with t, which holds for control x values within 0 to 1, as ease()
  // passes. Fifty halvings narrow t to 2^-50.
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 50; ++i) {
    t = (lo + hi) / 2;
    if (curve(x1, x2, t) < x)
      lo = t;
    else
      hi = t;
  }
  return curve(y1, y2, t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t) {
  return std::visit(
      [&](const auto& a) -> AnimatedValue {
        using T = std::decay_t<decltype(a)>;
        // Both values must hold the same type; std::get throws otherwise.
        const T& b = std::get<T>(to);
        if constexpr (std::is_same_v<T, double>) {
          return lerp(a, b, t);
        } else if constexpr (std::is_same_v<T, gfx::Point>) {
          return gfx::Point{lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
        } else if constexpr (std::is_same_v<T, gfx::Rect>) {
          return gfx::Rect(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                           lerp(a.height(), b.height(), t));
        } else if constexpr (std::is_same_v<T, gfx::Color>) {
          return gfx::Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
        } else {
          // The matrix entries are blended one by one, not as an angle: halfway from the identity
          // to a half turn, a is lerp(1, -1, 0.5) = 0.
          return gfx::AffineTransform{lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
                                      lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
        }
      },
      from);
}

std::shared_ptr<AnimationGroup> openGroup(double duration, double delay, AnimationOptions options) {
  auto group = std::make_shared<AnimationGroup>();
  // Negative and non-finite times become 0; an infinite one would pass through max() and give a
  // timer with no end.
  group->duration = std::max(0.0, std::isfinite(duration) ? duration : 0.0);
  group->delay = std::max(0.0, std::isfinite(delay) ? delay : 0.0);
  group->options = options;
  openGroups().push_back(group);
  return group;
}

void commitGroup(const std::shared_ptr<AnimationGroup>& group) {
  if (group->options.layoutSubviews) {
    // Runs while the group is still open, so frames set by the layout join the animation. That can
    // append to touched during the loop, hence the index instead of iterators.
    for (std::size_t i = 0; i < group->touched.size(); ++i) group->touched[i]->layoutIfNeeded();
  }
  auto& groups = openGroups();
  groups.erase(std::find(groups.begin(), groups.end(), group));
  group->touched.clear();
  group->committed = true;
  // With animations off or no duration the delay is dropped too, and the completion still comes
  // through a timer of 0 rather than from inside commit.
  bool moving = enabledFlag() && group->duration > 0;
  group->beginTime = now() + base::Clock::toDuration(moving ? group->delay : 0.0);
  base::RunLoop& loop = base::RunLoop::current();
  std::weak_ptr<AnimationGroup> weak = group;
  if (!group->delegate.expired()) {
    loop.addTimer(moving ? group->delay : 0.0, [weak] {
      auto g = weak.lock();
      // A group that ended before its delay was over does not announce a start.
      if (!g || g->done) return;
      if (auto d = g->delegate.lock()) d->animationWillStart(g->name, g->context);
    });
  }
  // The timer keeps the group alive until it ends; the group holds no timer, so
  // nothing keeps it alive in a loop. A group that ended early ignores it.
  loop.addTimer(moving ? group->delay + group->duration : 0.0, [group] { ViewAnimations::finish(group); });
  // Covers a group whose recorded properties were all taken over before the commit: remove() posts
  // nothing for an uncommitted group, so the early end is posted here, with finished already
  // false.
  if (group->animatedAny && group->live == 0) loop.post([group] { ViewAnimations::finish(group); });
}

}  // namespace

// --- Animation ---

double Animation::ease(AnimationCurve curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear:
      return t;
    case AnimationCurve::EaseIn:
      return bezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut:
      return bezier(0, 0, 0.58, 1, t);
    case AnimationCurve::EaseInOut:
      return bezier(0.42, 0, 0.58, 1, t);
  }
  return t;
}

void Animation::animate(double duration, const Changes& changes, Completion completion) {
  animate(duration, 0, {}, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, AnimationOptions options, const Changes& changes,
                        Completion completion) {
  auto group = openGroup(duration, delay, options);
  group->completion = std::move(completion);
  // Runs synchronously between opening and committing, so changes made inside it find this group
  // innermost, unless they open one of their own.
  if (changes) changes();
  commitGroup(group);
}

void Animation::transition(View&, double duration, AnimationTransition kind, const Changes& changes,
                           Completion completion) {
  auto group = openGroup(duration, 0, {});
  group->transition = kind;
  // Makes recordChange() treat the changes as not animated, so they show at once while the group
  // still times the completion.
  group->recordsProperties = false;
  group->completion = std::move(completion);
  if (changes) changes();
  commitGroup(group);
}

void Animation::begin(std::string name, std::any context) {
  // Stays open until commit(), with 0.2 s unless setDuration() changes it; begin() and commit()
  // must therefore be paired.
  auto group = openGroup(0.2, 0, {});
  group->name = std::move(name);
  group->context = std::move(context);
}

namespace {
// Null when no animation is open; the setters below then do nothing.
AnimationGroup* innermost() { return openGroups().empty() ? nullptr : openGroups().back().get(); }
}  // namespace

void Animation::setDuration(double seconds) {
  if (auto g = innermost()) g->duration = std::max(0.0, std::isfinite(seconds) ? seconds : 0.0);
}
void Animation::setDelay(double seconds) {
  if (auto g = innermost()) g->delay = std::max(0.0, std::isfinite(seconds) ? seconds : 0.0);
}
void Animation::setCurve(AnimationCurve curve) {
  if (auto g = innermost()) g->options.curve = curve;
}
void Animation::setBeginsFromCurrentState(bool on) {
  if (auto g = innermost()) g->options.beginFromCurrentState = on;
}
void Animation::setTransition(AnimationTransition kind, View*) {
  if (auto g = innermost()) g->transition = kind;
}
void Animation::setDelegate(std::weak_ptr<AnimationDelegate> delegate) {
  if (auto g = innermost()) g->delegate = std::move(delegate);
}

void Animation::commit() {
  if (openGroups().empty()) return;
  // A copy: committing takes the group off the list, which may hold its last reference.
  auto group = openGroups().back();
  commitGroup(group);
}

void Animation::setEnabled(bool enabled) { enabledFlag() = enabled; }

bool Animation::areEnabled() { return enabledFlag(); }

void Animation::performWithoutAnimation(const Changes& changes) {
  // Restoring the earlier value rather than true keeps nested calls, and a prior
  // setEnabled(false), in force.
  bool was = enabledFlag();
  enabledFlag() = false;
  if (changes) changes();
  enabledFlag() = was;
}

// --- ViewAnimations ---

void ViewAnimations::recordChange(View& view, AnimatedProperty property, const AnimatedValue& old) {
  AnimationGroup* open = innermost();
  bool animate = open && enabledFlag() && open->recordsProperties && open->duration > 0;
  // A view gets its ViewAnimations with its first animated change; before that a plain change has
  // nothing to take over.
  if (!view.animations_) {
    if (!animate) return;
    view.animations_ = std::make_unique<ViewAnimations>();
  }
  ViewAnimations& mine = *view.animations_;
  // Must come before the search: an entry whose time is up but whose timer has not fired yet would
  // otherwise go through remove() and turn its group's finished to false.
  mine.prune();
  // A new value, animated or not, takes the property over from a running animation.
  auto group = animate ? openGroups().back() : nullptr;
  // Keeps at most one entry per property. For a plain change group is null and matches no entry,
  // so a running one is removed and the new value shows at once.
  for (std::size_t i = 0; i < mine.running_.size(); ++i) {
    if (mine.running_[i].property != property) continue;
    // A second change in the same animation keeps the first starting value.
    if (mine.running_[i].group == group) return;
    mine.remove(i);
    break;
  }
  if (!animate) return;
  mine.running_.push_back({property, old, group});
  // live counts the entries that can still end the group early; animatedAny stays set, so
  // commitGroup() can tell a group that lost its entries from one that had none.
  group->live++;
  group->animatedAny = true;
  if (std::find(group->touched.begin(), group->touched.end(), &view) == group->touched.end())
    group->touched.push_back(&view);
}

void ViewAnimations::remove(std::size_t index) {
  // A copy, since erasing the entry may drop the last other reference to the group.
  std::shared_ptr<AnimationGroup> group = running_[index].group;
  running_.erase(running_.begin() + index);
  if (group->done) return;
  // One lost property is enough: if alpha and center move together and alpha is taken over, live
  // falls to 1, center runs on, and the timer later reports finished = false.
  group->finished = false;
  if (--group->live == 0 && group->committed) {
    // Taken over or cancelled: its completion comes on the next turn, not from
    // inside the setter that took it over.
    base::RunLoop::current().post([group] { ViewAnimations::finish(group); });
  }
}

void ViewAnimations::prune() {
  auto t = now();
  std::erase_if(running_, [&](const PropertyAnimation& a) {
    const AnimationGroup& g = *a.group;
    // Leaves live and finished alone, unlike remove(): these entries ran their full time, and the
    // timer completes the group.
    return g.done || (g.committed && since(g.beginTime, t) >= g.duration);
  });
}

void ViewAnimations::finish(const std::shared_ptr<AnimationGroup>& group) {
  // The timer and a posted early end can both arrive here; the first one wins.
  if (group->done) return;
  group->done = true;
  // Cleared before the call: the completion often holds the views that hold the group.
  auto completion = std::move(group->completion);
  group->completion = nullptr;
  if (completion) completion(group->finished);
  if (auto d = group->delegate.lock()) d->animationDidStop(group->name, group->finished, group->context);
}

// An empty result means the model value is what shows. The target is the model passed in, so an
// entry stores just its starting value.
std::optional<AnimatedValue> ViewAnimations::presentation(AnimatedProperty property,
                                                          const AnimatedValue& model) const {
  for (const PropertyAnimation& a : running_) {
    if (a.property != property) continue;
    const AnimationGroup& g = *a.group;
    if (g.done) return std::nullopt;
    if (!g.committed) return a.from;
    double elapsed = since(g.beginTime, now());
    if (elapsed >= g.duration) return std::nullopt;
    // During the delay elapsed is negative and the old value holds. With delay 0.1 and duration
    // 0.3, 0.25 s after the commit elapsed is 0.15 and f is 0.5; a linear alpha from 1 to 0 then
    // shows 0.5.
    double f = elapsed <= 0 ? 0.0 : elapsed / g.duration;
    return interpolate(a.from, model, Animation::ease(g.options.curve, f));
  }
  return std::nullopt;
}

bool ViewAnimations::blocksTouches() const {
  auto t = now();
  return std::any_of(running_.begin(), running_.end(), [&](const PropertyAnimation& a) {
    const AnimationGroup& g = *a.group;
    // Uncommitted and delayed animations block as well, because the time since beginTime is below
    // the duration before the start. A single entry without allowUserInteraction is enough.
    return !g.done && !g.options.allowUserInteraction && (!g.committed || since(g.beginTime, t) < g.duration);
  });
}

bool ViewAnimations::isRunning() const {
  auto t = now();
  return std::any_of(running_.begin(), running_.end(), [&](const PropertyAnimation& a) {
    const AnimationGroup& g = *a.group;
    return !g.done && (!g.committed || since(g.beginTime, t) < g.duration);
  });
}

// Going through remove() marks the groups unfinished and posts their completions, so no completion
// runs inside this loop.
void ViewAnimations::cancelAll() {
  while (!running_.empty()) remove(running_.size() - 1);
}

// --- View's presentation values ---

namespace {
template <class T>
T presented(const std::unique_ptr<ViewAnimations>& anims, AnimatedProperty p, const T& model) {
  if (!anims) return model;
  auto v = anims->presentation(p, AnimatedValue(model));
  return v ? std::get<T>(*v) : model;
}
}  // namespace

gfx::Rect View::presentationBounds() const {
  return presented(animations_, AnimatedProperty::Bounds, bounds_);
}
gfx::Point View::presentationCenter() const {
  return presented(animations_, AnimatedProperty::Center, center_);
}
gfx::AffineTransform View::presentationTransform() const {
  return presented(animations_, AnimatedProperty::Transform, transform_);
}
double View::presentationAlpha() const { return presented(animations_, AnimatedProperty::Alpha, alpha_); }
gfx::Color View::presentationBackgroundColor() const {
  return presented(animations_, AnimatedProperty::BackgroundColor, backgroundColor_);
}

gfx::Rect View::presentationFrame() const {
  gfx::Rect b = presentationBounds();
  gfx::Point c = presentationCenter();
  gfx::AffineTransform t = presentationTransform();
  // The transform acts about the view's centre, so the rectangle is first centred on the origin.
  // Bounds of 100 by 40 with scale 2 and centre (160, 200) give (-100, -40, 200, 80), then a frame
  // of (60, 160, 200, 80).
  gfx::Rect local(-b.width() / 2, -b.height() / 2, b.width(), b.height());
  gfx::Rect r = t.isIdentity() ? local : t.apply(local);
  return {r.x() + c.x, r.y() + c.y, r.width(), r.height()};
}

void View::cancelAnimations() {
  if (!animations_) return;
  animations_->cancelAll();
  // Removing the entries makes the on-screen values jump to the model, which is a change even
  // though no property was set.
  noteChange();
}

bool View::hasAnimations() const { return animations_ && animations_->isRunning(); }

}  // namespace ui
