#pragma once

// Internal: the running property animations of one view and the groups
// (one per animate call or begin/commit pair) they belong to.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Animation.h"

namespace ui {

class View;

enum class AnimatedProperty { Bounds, Center, Transform, Alpha, BackgroundColor };

using AnimatedValue = std::variant<gfx::Rect, gfx::Point, gfx::AffineTransform, double, gfx::Color>;

struct AnimationGroup {
  std::string name;
  std::any context;
  std::weak_ptr<AnimationDelegate> delegate;
  Animation::Completion completion;
  double duration = 0.2;
  double delay = 0;
  AnimationOptions options;
  AnimationTransition transition = AnimationTransition::None;
  // Transitions change their views at once; nothing is interpolated.
  bool recordsProperties = true;
  std::vector<View*> touched;  // only while the group is open

  bool committed = false;
  bool done = false;
  bool finished = true;
  int live = 0;  // property animations still running
  bool animatedAny = false;
  base::Clock::TimePoint beginTime{};  // when the motion starts
};

struct PropertyAnimation {
  AnimatedProperty property;
  AnimatedValue from;
  std::shared_ptr<AnimationGroup> group;
};

class ViewAnimations {
 public:
  // Called by a view's setters after the model value changed; `oldPresentation`
  // is what was on screen just before.
  static void recordChange(View& view, AnimatedProperty property, const AnimatedValue& oldPresentation);
  // Ends a group: completion and delegate, once.
  static void finish(const std::shared_ptr<AnimationGroup>& group);

  // The on-screen value, or nothing when the property is not animating.
  std::optional<AnimatedValue> presentation(AnimatedProperty property, const AnimatedValue& model) const;
  bool blocksTouches() const;
  bool isRunning() const;
  void cancelAll();

 private:
  void remove(std::size_t index);
  void prune();

  std::vector<PropertyAnimation> running_;
};

}  // namespace ui
