#pragma once

// The view tree every screen stands on. A view owns its subviews (shared
// pointers, back to front) and knows its superview without owning it.
// Geometry follows the phone: bounds and center are the stored values, the
// transform turns around the center, and frame is worked out from the three.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewChanges.h"

namespace gfx {
class Canvas;
}

namespace ui {

class Window;
class ViewAnimations;
class ViewController;
class GestureRecognizer;

// Which margins and sizes stretch when the superview changes size.
enum Autoresizing : unsigned {
  kAutoresizingNone = 0,
  kFlexibleLeftMargin = 1 << 0,
  kFlexibleWidth = 1 << 1,
  kFlexibleRightMargin = 1 << 2,
  kFlexibleTopMargin = 1 << 3,
  kFlexibleHeight = 1 << 4,
  kFlexibleBottomMargin = 1 << 5,
};

// How the contents image (and an image view's image) fills the bounds.
enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

class View : public base::Object {
 public:
  View();
  explicit View(const gfx::Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  template <class T = View, class... Args>
  static std::shared_ptr<T> make(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }
  std::shared_ptr<View> ref() { return base::sharedFrom<View>(this); }

  // --- Geometry (model values; animations change these at once) ---
  gfx::Rect frame() const;
  void setFrame(const gfx::Rect& frame);
  gfx::Rect bounds() const { return bounds_; }
  void setBounds(const gfx::Rect& bounds);
  gfx::Point center() const { return center_; }
  void setCenter(gfx::Point center);
  gfx::AffineTransform transform() const { return transform_; }
  void setTransform(const gfx::AffineTransform& transform);

  // --- Appearance ---
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) {
    opaque_ = opaque;
    noteChange();
  }
  // Fully clear (alpha 0) means no background is drawn.
  gfx::Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(gfx::Color color);
  bool clipsToBounds() const { return layer_ && layer_->masksToBounds; }
  void setClipsToBounds(bool clips) {
    if (clips || layer_) layer().masksToBounds = clips;
    noteChange();
  }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) {
    contentMode_ = mode;
    noteChange();
  }
  // Taken for writing, the layer counts as changed. Most views never set one: their
  // layer is made the first time it is taken for writing, and until then reads see
  // the plain one.
  Layer& layer() {
    noteChange();
    if (!layer_) layer_ = std::make_unique<Layer>();
    return *layer_;
  }
  const Layer& layer() const { return layer_ ? *layer_ : plainLayer(); }

  // --- Identity and input ---
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // Depth first, this view included.
  View* viewWithTag(int tag);
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  // --- Gesture recognisers (see GestureRecognizer.h) ---
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }

  // --- Autoresizing ---
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

  // --- Tree ---
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window at the root of this view's tree, if the root is one.
  Window* window() const;
  bool isDescendantOf(const View* view) const;
  // Adding a view that already has a superview moves it; adding a view to itself
  // or to one of its own descendants is refused (the tree would become a loop).
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(std::size_t index1, std::size_t index2);
  void removeFromSuperview();

  // --- Hit testing and conversion (points in this view's bounds space) ---
  virtual View* hitTest(gfx::Point point, const Event* event = nullptr);
  virtual bool pointInside(gfx::Point point, const Event* event = nullptr) const;
  // A null view means the coordinates of this view's window (the root of the tree).
  gfx::Point convertPointTo(gfx::Point point, const View* view) const;
  gfx::Point convertPointFrom(gfx::Point point, const View* view) const;
  gfx::Rect convertRectTo(const gfx::Rect& rect, const View* view) const;
  gfx::Rect convertRectFrom(const gfx::Rect& rect, const View* view) const;
  // From this view's bounds space to its superview's.
  gfx::AffineTransform transformToSuperview() const;

  // --- Touches: by default they travel up to the superview ---
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);

  // --- Layout ---
  // Marks the view; a view in a window is laid out on the next run-loop turn (or
  // earlier by layoutIfNeeded or rendering).
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays this view out when marked, then its subviews, top down.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual gfx::Size sizeThatFits(gfx::Size size) const;
  void sizeToFit();

  // --- Drawing ---
  void setNeedsDisplay() {
    needsDisplay_ = true;
    noteChange();
  }
  void setNeedsDisplayInRect(const gfx::Rect&) { setNeedsDisplay(); }
  bool needsDisplay() const { return needsDisplay_; }
  void clearNeedsDisplay() { needsDisplay_ = false; }
  // Draws the view's own content in its bounds space, after the background and
  // contents image and before the subviews.
  virtual void draw(gfx::Canvas& canvas, const gfx::Rect& rect);

  // --- Going back (the desktop's Escape key and the mouse's back button) ---
  // Does what the top screen's back or cancel does: pops a pushed screen, closes a
  // sheet, a panel or a viewer. Answers whether something took the request; a modal
  // panel takes it even when it stays. A controller's view leaves the answer to its
  // controller; any other view asks its shown subviews, front first.
  virtual bool backOrCancel();
  // The shown subviews, front first, until one takes the request.
  bool backOrCancelSubviews();
  // The controller whose view this is, while it lives.
  ViewController* viewController() const { return controller_; }

  // --- Tree hooks ---
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // --- Presentation (what is on screen while animations run) ---
  gfx::Rect presentationBounds() const;
  gfx::Point presentationCenter() const;
  gfx::AffineTransform presentationTransform() const;
  double presentationAlpha() const;
  gfx::Color presentationBackgroundColor() const;
  gfx::Rect presentationFrame() const;
  // Removes every running animation of this view; their completions learn finished = false.
  void cancelAnimations();
  bool hasAnimations() const;

  // --- Changes ---
  // Moves with every change of any view that can alter what is drawn: geometry,
  // appearance, layer, the tree, layout and display requests. Where it has not
  // moved and no view is animating, a drawing made since is still current.
  static std::uint64_t changeCount() { return changeCount_.load(std::memory_order_relaxed); }

 private:
  friend class ViewAnimations;
  friend class ViewController;
  friend class Window;
  void attach(const std::shared_ptr<View>& view, std::size_t index);
  void detachFromSuperview();
  void notifyWindowChange();
  void resizeSubviews(gfx::Size oldSize);
  void autoresize(gfx::Size oldSuperSize, gfx::Size newSuperSize);
  std::size_t indexOf(const View* view) const;
  // Views belong to the main thread; relaxed is enough to keep a stray change
  // elsewhere from being undefined. The view is the one whose own look or
  // subtree changed (a parent for a child taken out).
  void noteChange() const {
    countChange();
    ViewChanges::note(this, noted_);
  }
  static void countChange() {
    changeCount_.store(changeCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  static inline std::atomic<std::uint64_t> changeCount_{0};
  mutable ViewChanges::Mark noted_;

  gfx::Rect bounds_;
  gfx::Point center_;
  gfx::AffineTransform transform_;
  double alpha_ = 1.0;
  bool hidden_ = false;
  bool opaque_ = true;
  gfx::Color backgroundColor_ = gfx::Color::clear();
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  static const Layer& plainLayer() {
    static const Layer plain;
    return plain;
  }
  std::unique_ptr<Layer> layer_;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = false;
  bool needsDisplay_ = true;
  bool isWindow_ = false;  // set by Window for its lifetime
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;  // set and cleared by the controller
  std::vector<std::shared_ptr<View>> subviews_;
  std::unique_ptr<ViewAnimations> animations_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

using ViewRef = std::shared_ptr<View>;

}  // namespace ui
