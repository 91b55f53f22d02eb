/*
 * Plays keyframe groups on subviews that are found by tag. startAnimation stores the groups and
 * guide lines and starts a repeating timer; each tick measures the elapsed time, finds the current
 * segment of each group, interpolates it and sets the subview's transform, centre or alpha. Sizes
 * are applied before angles because both share the transform. The delegate hears of the first real
 * motion and of the stop, which comes from a call or when all groups and drawChildView are done.
 */
#include "compose/ZEAnimationView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"

ZEAnimationView::ZEAnimationView(const gfx::Rect& frame) : ui::View(frame) {}

ZEAnimationView::~ZEAnimationView() { animationTimer_.cancel(); }

// A raw delegate takes precedence over the weak one. The returned pointer owns nothing, so it is
// fetched anew for each notification and not kept.
ZEAnimationViewDelegate* ZEAnimationView::delegate() const {
  if (rawDelegate_) return rawDelegate_;
  return delegate_.lock().get();
}

void ZEAnimationView::startAnimation(std::vector<ZEAnimationParamsGroupRef> groups, std::string name,
                                     std::vector<GuidLineRef> guidLines) {
  // Must come before the members are replaced: stopping reports the old animation's name and its
  // progress, which is computed from the old groups.
  if (animationTimer_) stopAnimation();
  transformDicMade_ = true;
  animationParamsArray_ = std::move(groups);
  animationName_ = std::move(name);
  guidLines_ = std::move(guidLines);
  animationStartTime_ = base::Clock::nowSeconds();
  animationStarted_ = false;
  // The timer holds the view weakly, so a running animation does not keep it alive. The locked
  // pointer does keep it alive for the length of one tick.
  std::weak_ptr<ZEAnimationView> weak = std::static_pointer_cast<ZEAnimationView>(ref());
  animationTimer_ = base::Timer::every(animationCycle_, [weak] {
    if (auto self = weak.lock()) self->tick();
  });
}

void ZEAnimationView::stopAnimation() {
  // Without a running timer nothing is reported, so one run gives at most one animationStoped.
  if (!animationTimer_) return;
  animationTimer_.cancel();
  // The timer is cleared before the delegate is called. A delegate that starts the next animation
  // from its callback then finds none running and does not trigger a second stop.
  animationTimer_ = base::Timer();
  if (auto* d = delegate()) {
    // The length is the latest final keyframe of all groups. If groups end at 2 and 3 seconds, a
    // stop after 1.5 seconds reports 0.5. The last tick usually comes a little late, hence the cap
    // at 1; without any length the fraction is 1.
    double length = 0;
    for (const auto& g : animationParamsArray_)
      if (g && !g->paramsArray.empty())
        length = std::max(length, static_cast<double>(g->paramsArray.back()->time));
    double fraction = 1;
    if (length > 0) fraction = std::min(1.0, (base::Clock::nowSeconds() - animationStartTime_) / length);
    d->animationStoped(animationName_, static_cast<float>(fraction));
  }
  animationStarted_ = false;
}

void ZEAnimationView::tick() {
  const double t = base::Clock::nowSeconds() - animationStartTime_;
  // Holds the subviews scaled during this tick, so entries of the previous tick must not survive.
  transformDic_.clear();
  bool finished = true;
  // Keep the groups alive through the pass even if a delegate restarts the animation.
  auto groups = animationParamsArray_;
  auto pass = [&](auto accepts) {
    for (const auto& g : groups) {
      if (!g || !accepts(g->paramsType)) continue;
      // The subview may be missing. The update methods accept null and still report whether their
      // time is over, so the animation can end.
      ui::View* sub = viewWithTag(static_cast<int>(g->subviewID));
      bool done = true;
      switch (g->paramsType) {
        case ZEAnimationParams::kSize:
          done = updateSubViewsSize(g->paramsArray, sub, t);
          break;
        case ZEAnimationParams::kAngle:
          done = updateSubViewsAngle(g->paramsArray, sub, t);
          break;
        case ZEAnimationParams::kCenter:
          done = updateSubViewsCenter(g->paramsArray, sub, t);
          break;
        case ZEAnimationParams::kGuidLine:
          done = updateSubViewsGuid(g->paramsArray, sub, t);
          break;
        case ZEAnimationParams::kAlpha:
          done = updateSubViewsAlpha(g->paramsArray, sub, t);
          break;
        default:
          break;
      }
      finished = finished && done;
    }
  };
  // Sizes go first because they replace the transform, and an angle is then turned on top of it.
  // In the opposite order the scale would wipe out the rotation.
  pass([](int type) { return type == ZEAnimationParams::kSize; });
  pass([](int type) { return type == ZEAnimationParams::kAngle; });
  pass([](int type) {
    return type == ZEAnimationParams::kCenter || type == ZEAnimationParams::kGuidLine ||
           type == ZEAnimationParams::kAlpha;
  });
  // drawChildView stands on the left so that it runs on every tick, not just when the groups are
  // finished. By returning false it keeps the animation going.
  if (drawChildView(t) && finished) stopAnimation();
}

// --- One group ---

ZEAnimationView::Where ZEAnimationView::locate(const std::vector<ZEAnimationParamsRef>& list, double t,
                                               std::size_t& k) const {
  // k is not set for an empty list, so callers must not use it then. With keyframes at 0, 1 and 3,
  // t = 0 is Before, t = 0.5 and t = 1 are Inside with k = 1, and t = 4 is After with k = 2.
  // Inside therefore guarantees that k - 1 exists.
  if (list.empty()) return Where::Empty;
  for (k = 0; k < list.size(); ++k)
    if (list[k]->time >= t) return k == 0 ? Where::Before : Where::Inside;
  k = list.size() - 1;
  return Where::After;
}

// Motion with constant acceleration that still arrives exactly at the next keyframe: the starting
// speed is derived from the distance, the duration and the acceleration. From 0 to 10 in 2 seconds
// with acceleration 2 it is (10 - 4) / 2 = 3, which gives 4 after one second and 6 + 4 = 10 at the
// end.
std::vector<double> ZEAnimationView::interpolate(const ZEAnimationParams& p, const ZEAnimationParams& k,
                                                 double t) const {
  const double d = static_cast<double>(k.time) - p.time;
  const double u = t - p.time;
  auto pv = p.components(), kv = k.components();
  std::vector<double> out(pv.size());
  for (std::size_t i = 0; i < pv.size() && i < kv.size(); ++i) {
    const double a = i == 0 ? p.acceleration : p.acceleration2;
    // A segment without duration jumps to its end value, which keeps the divisions below away from
    // zero.
    if (d <= 0) {
      out[i] = kv[i];
    } else if (a == 0) {
      out[i] = pv[i] + (u / d) * (kv[i] - pv[i]);
    } else {
      out[i] = pv[i] + ((kv[i] - pv[i] - d * d * a / 2) / d) * u + u * u * a / 2;
    }
  }
  return out;
}

void ZEAnimationView::reportMotion(const ZEAnimationParams& p, const std::vector<double>& pv,
                                   const std::vector<double>& kv) {
  // A segment from time 0 with equal values is a hold and does not count as motion; one that
  // begins later counts even if its values are equal. With keyframes 100, 100, 200 at 0, 1 and 2
  // seconds the start is reported once t passes 1.
  bool moving = p.time > 0 || (p.time == 0 && pv != kv);
  if (!moving || animationStarted_) return;
  animationStarted_ = true;
  if (auto* d = delegate()) d->animationWillStart(animationName_);
}

bool ZEAnimationView::updateSubViewsCenter(const std::vector<ZEAnimationParamsRef>& list, ui::View* sub,
                                           double t) {
  std::size_t k = 0;
  switch (locate(list, t, k)) {
    case Where::Empty:
      return true;
    case Where::Before:
      // Before the first keyframe the subview is left as it is, but the group is not done.
      return false;
    case Where::After: {
      // Two components are read without a check, so the group's keyframes must be of a kind that
      // has two.
      auto v = list[k]->components();
      if (sub) sub->setCenter({v[0], v[1]});
      return true;
    }
    case Where::Inside:
      break;
  }
  auto v = interpolate(*list[k - 1], *list[k], t);
  if (sub) sub->setCenter({static_cast<float>(v[0]), static_cast<float>(v[1])});
  reportMotion(*list[k - 1], list[k - 1]->components(), list[k]->components());
  return false;
}

bool ZEAnimationView::updateSubViewsSize(const std::vector<ZEAnimationParamsRef>& list, ui::View* sub,
                                         double t) {
  std::size_t k = 0;
  Where where = locate(list, t, k);
  if (where == Where::Empty) return true;
  if (where == Where::Before) return false;
  auto first = list.front()->components();
  auto v = where == Where::After ? list[k]->components() : interpolate(*list[k - 1], *list[k], t);
  // A first keyframe without area gives no scale to measure against.
  if (sub && first[0] != 0 && first[1] != 0) {
    // The scale is relative to the group's first keyframe, not to the subview's frame. From a
    // first size of 100 x 50, a current 150 x 50 gives the factors 1.5 and 1.
    sub->setTransform(gfx::AffineTransform::makeScale(v[0] / first[0], v[1] / first[1]));
    transformDic_[sub->tag()] = sub;
  }
  if (where == Where::After) return true;
  reportMotion(*list[k - 1], list[k - 1]->components(), list[k]->components());
  return false;
}

bool ZEAnimationView::updateSubViewsAngle(const std::vector<ZEAnimationParamsRef>& list, ui::View* sub,
                                          double t) {
  std::size_t k = 0;
  Where where = locate(list, t, k);
  if (where == Where::Before) return false;
  // An empty group is not turned away here: it sets a rotation of 0 and counts as done.
  double angle = 0;
  if (where == Where::After) angle = list[k]->components()[0];
  if (where == Where::Inside) angle = static_cast<float>(interpolate(*list[k - 1], *list[k], t)[0]);
  if (sub) {
    // A subview scaled in this tick has a fresh transform, so rotating it does not add up from
    // tick to tick. For the others the rotation is set outright for the same reason.
    if (transformDic_.count(sub->tag()))
      sub->setTransform(sub->transform().rotated(angle));
    else
      sub->setTransform(gfx::AffineTransform::makeRotation(angle));
  }
  if (where != Where::Inside) return true;
  reportMotion(*list[k - 1], list[k - 1]->components(), list[k]->components());
  return false;
}

bool ZEAnimationView::updateSubViewsAlpha(const std::vector<ZEAnimationParamsRef>& list, ui::View* sub,
                                          double t) {
  std::size_t k = 0;
  Where where = locate(list, t, k);
  if (where == Where::Empty) return true;
  if (where == Where::Before) return false;
  if (where == Where::After) {
    // A finished group sets its final alpha again on each tick until the whole animation stops.
    if (sub) sub->setAlpha(list[k]->components()[0]);
    return true;
  }
  auto v = interpolate(*list[k - 1], *list[k], t);
  if (sub) sub->setAlpha(static_cast<float>(v[0]));
  reportMotion(*list[k - 1], list[k - 1]->components(), list[k]->components());
  return false;
}

void ZEAnimationView::placeOnGuide(const ZEAnimationParamsGuidLine& key, double position, bool exact,
                                   ui::View* sub) {
  if (!sub) return;
  // Points become the table's half points. A final x of 100 gives 200 exactly; an interpolated
  // 50.3 gives 100.6, cut to 100.
  const std::int64_t h =
      exact ? 2 * static_cast<std::int64_t>(key.x) : static_cast<std::int64_t>(std::trunc(2 * position));
  std::int64_t clamped = h;
  std::int32_t y = 0;
  // With no such guide line the position stays unclamped and the height is 0, so the offsets alone
  // decide the vertical place.
  if (key.guidid >= 0 && static_cast<std::size_t>(key.guidid) < guidLines_.size() && guidLines_[key.guidid]) {
    const GuidLine& line = *guidLines_[key.guidid];
    if (line.length() > 0)
      clamped = std::clamp<std::int64_t>(h, line.startX,
                                         static_cast<std::int64_t>(line.startX) + line.length() - 1);
    y = line.heightAt(clamped);
  }
  // Integer division returns to whole points: a table position of 101 becomes 50 and a height of
  // 961 becomes 480.
  sub->setCenter({static_cast<double>(static_cast<float>(key.offsetx + clamped / 2)),
                  static_cast<double>(static_cast<float>(key.offsety + y / 2))});
  // Placing makes the subview fully visible. Guide-line and alpha groups share one pass in list
  // order, so an alpha group for the same subview has to follow this one to take effect.
  sub->setAlpha(1);
}

bool ZEAnimationView::updateSubViewsGuid(const std::vector<ZEAnimationParamsRef>& list, ui::View* sub,
                                         double t) {
  std::size_t k = 0;
  Where where = locate(list, t, k);
  if (where == Where::Empty) return true;
  if (where == Where::Before) return false;
  // Guide line and offsets come from the keyframe that ends the segment, not the one that begins
  // it. A keyframe of another kind moves nothing, but the group still finishes on time.
  auto* key = dynamic_cast<const ZEAnimationParamsGuidLine*>(list[k].get());
  if (!key) return where == Where::After;
  if (where == Where::After) {
    placeOnGuide(*key, key->x, true, sub);
    return true;
  }
  auto v = interpolate(*list[k - 1], *list[k], t);
  placeOnGuide(*key, static_cast<float>(v[0]), false, sub);
  reportMotion(*list[k - 1], list[k - 1]->components(), list[k]->components());
  return false;
}
