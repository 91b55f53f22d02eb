#pragma once

// Puts a view tree on a window's pixels the way the phone's layers do: every
// view keeps a rendering of its own content (contents image and drawing), made
// again only when the view asks for display or changes size; a frame walks the
// tree, compares what each view shows and where with the frame before, and draws
// only the union of what changed, from the kept renderings. A view that only
// moves is composited at its new place without being drawn again, so scrolling
// a list moves kept pictures.
//
// Backgrounds, shadows and borders are drawn as shapes each time they are in a
// changed part; alpha multiplies down the tree. Views outside the window are
// walked but never rendered until they come into sight. A view that leaves the
// tree (or is hidden) loses its kept rendering.
//
// When every change since the last frame lies under one view that itself stayed
// as it was (a banner's strip turning inside a still feed), only that view's
// branch is walked again and compared; the rest of the last frame's walk stands.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/DirtyRegion.h"

namespace base {
class Object;
}

namespace gfx {
class Canvas;
}

namespace ui {

class View;

class Compositor {
 public:
  struct Stats {
    int views = 0;         // views walked
    int rendered = 0;      // views whose content was drawn again
    int painted = 0;       // pieces composited into the changed part
    bool walked = false;   // false: nothing had changed, the tree was not looked at
    bool partial = false;  // only the branch that holds the changes was walked
  };

  explicit Compositor(double scale);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  double scale() const { return scale_; }

  // Lays `root` out, works out what changed since the last frame and draws that
  // part onto `canvas`: the root's bounds at this compositor's scale (a window's
  // pixels, kept between frames). Answers the part drawn, in window points
  // (empty when nothing changed). When no view has changed since the last frame
  // of the same root and none was animating, nothing is walked at all.
  const DirtyRegion& compose(View& root, gfx::Canvas& canvas);
  // Whether composing `root` now could draw anything (see compose).
  bool hasChanges(const View& root) const;
  // The next frame draws everything (the pixels were lost or the canvas is new).
  void invalidateAll() { fullRedraw_ = true; }
  // Some view was animating in the last frame: another frame is due.
  bool animating() const { return animating_; }
  const Stats& lastStats() const { return stats_; }
  // Views that hold a kept rendering (those that draw something of their own).
  std::size_t keptCount() const;

 private:
  struct Kept;
  struct Clip {
    gfx::AffineTransform toWindow;
    gfx::Rect rect;
    double radius = 0;
    int parent = -1;
    gfx::Rect box;  // window points, cut by the parents' boxes
  };
  struct Item {
    const View* view = nullptr;
    bool border = false;  // the border, drawn after the subviews
    gfx::AffineTransform toWindow;
    gfx::Rect bounds;
    int clip = -1;
    gfx::Rect clipBox;
    double inherited = 1;  // the alpha it stands under
    double alpha = 1;
    gfx::Color background;
    double radius = 0;
    bool clips = false;
    gfx::Color shadowColor;
    double shadowOpacity = 0;
    gfx::Size shadowOffset;
    double shadowRadius = 0;
    std::optional<gfx::Rect> shadowPath;
    double borderWidth = 0;
    gfx::Color borderColor;
    std::uint64_t content = 0;  // version of the kept rendering (0: none)
    gfx::Rect area;             // what it paints, window points
    std::size_t end = 0;        // one past the last item of its branch (its own border included)
    bool sameLook(const Item& o) const;
  };

  void walk(View& view, const gfx::AffineTransform& toWindow, int clip, double alpha);
  // An animating view that is not hidden makes another frame due, in which it is
  // walked again, even when nothing of it can be seen in this one.
  void noteAnimating(View& view);
  // The item of the view whose branch holds every change since the last frame of
  // `root`, the view itself unchanged; kNothingChanged when no change is in the
  // tree; none when the whole tree must be walked.
  static constexpr std::size_t kNothingChanged = static_cast<std::size_t>(-1);
  std::optional<std::size_t> changedBranch(const View& root) const;
  // Walks `branch` again in place of its part of the last frame.
  void rewalk(View& branch, std::size_t at);
  Kept* keptFor(View& view, const gfx::Rect& bounds);
  void render(View& view, const gfx::Rect& bounds, Kept& kept);
  // Compares the items of this frame from `from` to `to` with `old`.
  void diff(const std::vector<Item>& old, std::size_t from, std::size_t to, DirtyRegion& dirty) const;
  void paint(const Item& item, gfx::Canvas& canvas);
  // Whether the item's opaque, square body hides everything under the changed part.
  bool coversChange(const Item& item) const;
  void applyClip(cairo_t* cr, int clip) const;
  void setMatrix(cairo_t* cr, const gfx::AffineTransform& toWindow) const;

  double scale_;
  gfx::Rect windowRect_;
  bool fullRedraw_ = true;
  bool animating_ = false;
  const View* composed_ = nullptr;                           // the root of the last frame
  std::uint64_t composedAt_ = 0;                             // View::changeCount() when it was finished
  std::uint64_t notedAt_ = 0;                                // and this thread's ViewChanges::noted()
  std::vector<std::weak_ptr<base::Object>> animatingViews_;  // found animating in the last frame
  std::uint64_t frame_ = 0;
  std::uint64_t nextVersion_ = 1;
  std::vector<Item> items_, previous_;
  std::vector<Clip> clips_;
  std::unordered_map<const View*, std::unique_ptr<Kept>> kept_;
  DirtyRegion dirty_;
  Stats stats_;
};

}  // namespace ui
