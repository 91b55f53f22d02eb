#pragma once

// A view that plays one keyframe animation at a time over its subviews: every
// 20 ms it finds, for each group, the keyframe segment around the elapsed time,
// interpolates the value (linearly, or with a constant acceleration that still
// lands on the next keyframe) and applies it to the subview with the group's tag.
// Sizes go first, then angles (so that a size and an angle of one subview combine
// into scale then rotation), then centres, guide-line positions and alphas.
//
// The delegate hears the start of visible motion and the end of the animation
// under the animation's name; every way to stop (the end, a stop, a restart)
// reports the fraction of the animation reached. Values stay on the subviews.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compose/ZEAnimationParams.h"
#include "platform/base/Timer.h"
#include "platform/ui/View.h"

class ZEAnimationViewDelegate {
 public:
  virtual ~ZEAnimationViewDelegate() = default;
  virtual void animationWillStart(const std::string& /*name*/) {}
  // `finished`: the fraction of the animation reached, 0 to 1.
  virtual void animationStoped(const std::string& /*name*/, float /*finished*/) {}
};

class ZEAnimationView : public ui::View {
 public:
  static constexpr double kAnimationCycle = 0.02;

  explicit ZEAnimationView(const gfx::Rect& frame);
  ~ZEAnimationView() override;

  void startAnimation(std::vector<ZEAnimationParamsGroupRef> groups, std::string name,
                      std::vector<GuidLineRef> guidLines);
  void stopAnimation();
  // One step at the clock's current time (the timer calls it).
  void tick();

  // Applying one group at elapsed time `t`; true when the group has finished.
  bool updateSubViewsCenter(const std::vector<ZEAnimationParamsRef>& list, ui::View* subView, double t);
  bool updateSubViewsGuid(const std::vector<ZEAnimationParamsRef>& list, ui::View* subView, double t);
  bool updateSubViewsSize(const std::vector<ZEAnimationParamsRef>& list, ui::View* subView, double t);
  bool updateSubViewsAngle(const std::vector<ZEAnimationParamsRef>& list, ui::View* subView, double t);
  bool updateSubViewsAlpha(const std::vector<ZEAnimationParamsRef>& list, ui::View* subView, double t);

  // Called once per tick after the groups; the animation ends only on a tick on
  // which it answers true.
  virtual bool drawChildView(double /*elapsed*/) { return true; }

  double animationCycle() const { return animationCycle_; }
  bool isAnimating() const { return static_cast<bool>(animationTimer_); }
  // Visible motion of the running animation has begun.
  bool animationStarted() const { return animationStarted_; }
  const std::string& animationName() const { return animationName_; }
  const std::vector<ZEAnimationParamsGroupRef>& animationParamsArray() const { return animationParamsArray_; }
  const std::vector<GuidLineRef>& guidLines() const { return guidLines_; }

  // Not retained.
  void setDelegate(std::weak_ptr<ZEAnimationViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // For a view that is its own delegate (not retained either).
  void setDelegate(ZEAnimationViewDelegate* delegate) { rawDelegate_ = delegate; }

 protected:
  ZEAnimationViewDelegate* delegate() const;

 private:
  // Where `t` falls in a keyframe list; for Inside, `k` is the segment's later keyframe.
  enum class Where { Before, Inside, After, Empty };
  Where locate(const std::vector<ZEAnimationParamsRef>& list, double t, std::size_t& k) const;
  std::vector<double> interpolate(const ZEAnimationParams& p, const ZEAnimationParams& k, double t) const;
  void reportMotion(const ZEAnimationParams& p, const std::vector<double>& pv, const std::vector<double>& kv);
  void placeOnGuide(const ZEAnimationParamsGuidLine& key, double position, bool exact, ui::View* subView);

  double animationCycle_ = kAnimationCycle;
  std::map<int, ui::View*> transformDic_;
  bool transformDicMade_ = false;
  std::string animationName_;
  base::Timer animationTimer_;
  std::vector<ZEAnimationParamsGroupRef> animationParamsArray_;
  double animationStartTime_ = 0;
  bool animationStarted_ = false;
  std::weak_ptr<ZEAnimationViewDelegate> delegate_;
  ZEAnimationViewDelegate* rawDelegate_ = nullptr;
  std::vector<GuidLineRef> guidLines_;
};
