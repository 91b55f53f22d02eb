#pragma once

// Base of the controls: target-action per control event and the
// normal/highlighted/disabled/selected states. A control tracks a touch from
// touch down to touch up and sends the matching events: a touch that ends within
// 70 points of the control's bounds counts as inside, as on the phone.

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum ControlEvent : unsigned {
  kTouchDown = 1u << 0,
  kTouchDownRepeat = 1u << 1,
  kTouchDragInside = 1u << 2,
  kTouchDragOutside = 1u << 3,
  kTouchDragEnter = 1u << 4,
  kTouchDragExit = 1u << 5,
  kTouchUpInside = 1u << 6,
  kTouchUpOutside = 1u << 7,
  kTouchCancel = 1u << 8,
  kValueChanged = 1u << 12,
  kEditingDidBegin = 1u << 16,
  kEditingChanged = 1u << 17,
  kEditingDidEnd = 1u << 18,
  kEditingDidEndOnExit = 1u << 19,
  kAllTouchEvents = 0x00000FFFu,
  kAllEditingEvents = 0x000F0000u,
  kAllEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
  kStateNormal = 0,
  kStateHighlighted = 1u << 0,
  kStateDisabled = 1u << 1,
  kStateSelected = 1u << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  Control() = default;
  explicit Control(const gfx::Rect& frame) : View(frame) {}

  // `target` only names the registration for removeTarget; it is not retained.
  void addTarget(const void* target, Action action, unsigned events);
  // A null target removes every registration for the events.
  void removeTarget(const void* target, unsigned events = kAllEvents);
  // Adds the registration unless the target already has one for any of the events
  // (a control's own action, set again each time it is reused).
  void addTargetOnce(const void* target, Action action, unsigned events);
  // Registrations for any of the events.
  std::size_t actionCount(unsigned events = kAllEvents) const;
  // Calls the actions registered for any of the events, in the order added.
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
  }
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
  }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  // Called when a tracked touch ends, after the touch-up events went out.
  virtual void endTracking(bool /*inside*/) {}
  virtual void stateChanged() {
    setNeedsLayout();
    setNeedsDisplay();
  }

 private:
  struct Registration {
    const void* target;
    Action action;
    unsigned events;
  };
  bool inside(const TouchSet& touches) const;

  std::vector<Registration> registrations_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
