#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/gfx/Canvas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewChanges.h"

namespace ui {

namespace {

// Kept renderings larger than this many pixels are not kept: such a view draws
// straight onto the window each time it is in a changed part.
constexpr double kMaxKeptPixels = 4096.0 * 4096.0;

gfx::AffineTransform presentationToSuperview(const View& v) {
  gfx::Rect b = v.presentationBounds();
  gfx::Point c = v.presentationCenter();
  return gfx::AffineTransform::makeTranslation(-b.x() - b.width() / 2, -b.y() - b.height() / 2)
      .concat(v.presentationTransform())
      .concat(gfx::AffineTransform::makeTranslation(c.x, c.y));
}

bool isTranslation(const gfx::AffineTransform& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1; }

gfx::Rect grow(const gfx::Rect& r, double by) {
  return {r.x() - by, r.y() - by, r.width() + 2 * by, r.height() + 2 * by};
}

// A rendering with no see-through pixel (a picture) is kept without alpha: put
// on the window it is then copied rather than blended, the same pixels for less.
cairo_surface_t* withoutAlphaIfOpaque(cairo_surface_t* bitmap) {
  int w = cairo_image_surface_get_width(bitmap), h = cairo_image_surface_get_height(bitmap);
  int stride = cairo_image_surface_get_stride(bitmap);
  const unsigned char* data = cairo_image_surface_get_data(bitmap);
  if (!data) return bitmap;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return bitmap;
  }
  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(opaque) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(opaque);
    return bitmap;
  }
  cairo_t* cr = cairo_create(opaque);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(opaque);
  cairo_surface_destroy(bitmap);
  return opaque;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

struct Compositor::Kept {
  std::weak_ptr<base::Object> owner;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;  // null: the view draws nothing
  gfx::Rect rect;                                            // where the surface goes, bounds space
  gfx::Size size;                                            // the bounds size it was drawn for
  const void* contents = nullptr;                            // the contents image it was drawn with
  gfx::Size contentsSize;
  int contentMode = 0;
  bool direct = false;  // too large to keep: drawn each time
  std::uint64_t version = 0;
  std::uint64_t seen = 0;
};

bool Compositor::Item::sameLook(const Item& o) const {
  return toWindow == o.toWindow && bounds == o.bounds && clipBox == o.clipBox && alpha == o.alpha &&
         background == o.background && radius == o.radius && clips == o.clips &&
         shadowColor == o.shadowColor && shadowOpacity == o.shadowOpacity && shadowOffset == o.shadowOffset &&
         shadowRadius == o.shadowRadius && shadowPath == o.shadowPath && borderWidth == o.borderWidth &&
         borderColor == o.borderColor && content == o.content && area == o.area;
}

Compositor::Compositor(double scale) : scale_(scale > 0 ? scale : 1) {}
Compositor::~Compositor() = default;

std::size_t Compositor::keptCount() const {
  return static_cast<std::size_t>(
      std::count_if(kept_.begin(), kept_.end(), [](const auto& k) { return k.second->surface != nullptr; }));
}

bool Compositor::hasChanges(const View& root) const {
  return fullRedraw_ || animating_ || &root != composed_ || View::changeCount() != composedAt_;
}

const DirtyRegion& Compositor::compose(View& root, gfx::Canvas& canvas) {
  stats_ = {};
  if (!hasChanges(root)) {
    dirty_.clear();
    return dirty_;
  }
  // Whatever the frame itself touches (layout, the views' drawing) is in it.
  struct Done {
    Compositor& c;
    const View& root;
    ~Done() {
      c.composed_ = &root;
      c.composedAt_ = View::changeCount();
      c.notedAt_ = ViewChanges::noted();
    }
  } done{*this, root};
  ++frame_;
  stats_.walked = true;
  animating_ = false;
  root.layoutIfNeeded();
  dirty_.clear();
  auto branch = fullRedraw_ ? std::nullopt : changedBranch(root);
  if (branch == kNothingChanged) {
    // Only views outside the tree changed.
    stats_.walked = false;
    animatingViews_.clear();
    return dirty_;
  }
  if (branch) {
    stats_.partial = true;
    rewalk(*const_cast<View*>(items_[*branch].view), *branch);
  } else {
    gfx::Rect b = root.presentationBounds();
    windowRect_ = {0, 0, b.width(), b.height()};
    previous_.swap(items_);
    items_.clear();
    clips_.clear();
    animatingViews_.clear();
    walk(root, gfx::AffineTransform::makeTranslation(-b.x(), -b.y()), -1, 1);
    for (auto it = kept_.begin(); it != kept_.end();)
      it = it->second->seen == frame_ ? std::next(it) : kept_.erase(it);
    if (fullRedraw_) {
      dirty_.add(windowRect_);
      fullRedraw_ = false;
    } else {
      diff(previous_, 0, items_.size(), dirty_);
    }
  }
  dirty_.alignTo(scale_, windowRect_);
  if (dirty_.isEmpty()) return dirty_;

  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (const auto& r : dirty_.rects())
    cairo_rectangle(cr, r.x() * scale_, r.y() * scale_, r.width() * scale_, r.height() * scale_);
  cairo_clip(cr);
  // What lies under the topmost opaque square body that covers the whole changed
  // part cannot show: painting starts at that body (a banner turning inside the
  // home screen repaints the banner, not the window, panel and table under it).
  std::size_t first = items_.size();
  while (first > 0 && !coversChange(items_[first - 1])) --first;
  if (first == 0) {
    // The window's own backdrop: black, as the screen under every window.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  } else {
    --first;
  }
  for (std::size_t i = first; i < items_.size(); ++i)
    if (dirty_.intersects(items_[i].area)) paint(items_[i], canvas);
  cairo_restore(cr);
  return dirty_;
}

std::optional<std::size_t> Compositor::changedBranch(const View& root) const {
  if (&root != composed_ || items_.empty() || clips_.size() > 1024 + items_.size()) return std::nullopt;
  // Changes made on another thread are not in this thread's log.
  if (View::changeCount() - composedAt_ != ViewChanges::noted() - notedAt_) return std::nullopt;
  // The common ancestor of the changed views' superviews: a view's change shows
  // in its superview's branch. Kept from the branch up to the root.
  std::vector<const View*> chain;
  bool rootChanged = false;
  auto add = [&](const View* changed) {
    // A view that has gone, or that stands outside this tree, changes nothing in
    // it: one taken out of the tree had its superview noted then.
    if (!changed || rootChanged) return;
    if (changed == &root) {
      rootChanged = true;
      return;
    }
    const View* parent = changed->superview();
    if (chain.empty()) {
      std::vector<const View*> up;
      for (const View* v = parent; v; v = v->superview()) up.push_back(v);
      if (!up.empty() && up.back() == &root) chain = std::move(up);
      return;
    }
    for (const View* v = parent; v; v = v->superview())
      if (auto it = std::find(chain.begin(), chain.end(), v); it != chain.end()) {
        chain.erase(chain.begin(), it);
        return;
      }
  };
  if (!ViewChanges::since(notedAt_, add)) return std::nullopt;
  // What animated in the last frame may have moved on with the clock alone.
  for (const auto& weak : animatingViews_) {
    auto view = weak.lock();
    if (!view) return std::nullopt;
    add(static_cast<const View*>(view.get()));
  }
  if (rootChanged) return std::nullopt;
  if (chain.empty()) return kNothingChanged;
  if (chain.front() == &root) return std::nullopt;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].view == chain.front() && !items_[i].border) return i;
  return std::nullopt;
}

void Compositor::rewalk(View& branch, std::size_t at) {
  const Item head = items_[at];
  std::size_t oldEnd = head.end;
  std::vector<Item> old(items_.begin() + static_cast<std::ptrdiff_t>(at),
                        items_.begin() + static_cast<std::ptrdiff_t>(oldEnd));
  std::vector<Item> after(items_.begin() + static_cast<std::ptrdiff_t>(oldEnd), items_.end());
  items_.resize(at);
  // Nothing outside the branch animated (see changedBranch).
  animatingViews_.clear();
  walk(branch, head.toWindow, head.clip, head.inherited);
  // What was in the branch and is no longer walked (taken out, hidden) lets go of
  // its kept rendering, as a walk of the whole tree would have it.
  for (const Item& item : old)
    if (auto it = kept_.find(item.view); it != kept_.end() && it->second->seen != frame_) kept_.erase(it);
  std::size_t newEnd = items_.size();
  // The branches that hold this one, and those after it, end where they did, moved.
  for (std::size_t i = 0; i < at; ++i)
    if (items_[i].end > at) items_[i].end = items_[i].end - oldEnd + newEnd;
  for (Item& item : after) {
    item.end = item.end - oldEnd + newEnd;
    items_.push_back(std::move(item));
  }
  diff(old, at, newEnd, dirty_);
}

void Compositor::noteAnimating(View& v) {
  if (v.isHidden() || !v.hasAnimations()) return;
  animating_ = true;
  animatingViews_.push_back(v.weak_from_this());
}

void Compositor::walk(View& v, const gfx::AffineTransform& toWindow, int clip, double alpha) {
  // Noted even when it cannot be seen now: a fade from nothing (still waiting out
  // its delay) shows in a later frame.
  noteAnimating(v);
  double a = v.presentationAlpha();
  if (v.isHidden() || !(a > 0)) return;
  ++stats_.views;
  double inherited = alpha;
  alpha *= std::min(a, 1.0);
  gfx::Rect b = v.presentationBounds();
  gfx::Rect clipBox = clip >= 0 ? clips_[clip].box : windowRect_;
  const Layer& l = std::as_const(v).layer();

  Item item;
  item.view = &v;
  item.toWindow = toWindow;
  item.bounds = b;
  item.clip = clip;
  item.clipBox = clipBox;
  item.inherited = inherited;
  item.alpha = alpha;
  item.background = v.presentationBackgroundColor();
  item.radius = Renderer::cornerRadius(v, b);
  item.clips = v.clipsToBounds();
  item.shadowOpacity = std::clamp(l.shadowOpacity, 0.0, 1.0) * l.shadowColor.a;
  if (item.shadowOpacity > 0) {
    item.shadowColor = l.shadowColor;
    item.shadowOffset = l.shadowOffset;
    item.shadowRadius = l.shadowRadius;
    item.shadowPath = l.shadowPath;
  }
  gfx::Rect reach = b;
  if (item.shadowOpacity > 0) {
    gfx::Rect shape = l.shadowPath.value_or(b);
    shape.origin.x += l.shadowOffset.width;
    shape.origin.y += l.shadowOffset.height;
    reach = rectUnion(reach, grow(shape, std::max(0.0, l.shadowRadius) + 1));
  }
  item.area = rectIntersection(toWindow.apply(reach), clipBox);
  std::size_t at = items_.size();
  bool shown = item.area.width() > 0;
  // The branch ends when the walk leaves this view, however it leaves.
  struct End {
    std::vector<Item>& items;
    std::size_t at;
    bool shown;
    ~End() {
      if (shown) items[at].end = items.size();
    }
  } end{items_, at, shown};
  if (shown) {
    // Only what can be seen is rendered; a view out of sight keeps what it had.
    Kept* kept = keptFor(v, b);
    item.content = kept->version;
    items_.push_back(item);
  } else if (auto it = kept_.find(&v); it != kept_.end()) {
    it->second->seen = frame_;
  }

  int inner = clip;
  if (v.clipsToBounds()) {
    Clip c{toWindow, b, item.radius, clip, rectIntersection(toWindow.apply(b), clipBox)};
    if (!(c.box.width() > 0)) return;  // nothing inside can show
    clips_.push_back(c);
    inner = static_cast<int>(clips_.size()) - 1;
  }
  for (const ViewRef& sub : std::vector<ViewRef>(v.subviews())) {
    gfx::AffineTransform t = presentationToSuperview(*sub);
    if (!t.inverted()) {
      noteAnimating(*sub);  // growing from a point, say
      continue;
    }
    walk(*sub, t.concat(toWindow), inner, alpha);
  }
  if (l.borderWidth > 0 && l.borderColor.a > 0) {
    Item border = item;
    border.border = true;
    border.borderWidth = l.borderWidth;
    border.borderColor = l.borderColor;
    border.content = 0;
    border.area = rectIntersection(toWindow.apply(b), clipBox);
    border.end = items_.size() + 1;
    if (border.area.width() > 0) items_.push_back(border);
  }
}

Compositor::Kept* Compositor::keptFor(View& v, const gfx::Rect& b) {
  auto& slot = kept_[&v];
  // A view that died and left its address to a new one gets a fresh rendering.
  if (slot && slot->owner.expired()) slot.reset();
  const gfx::Image& contents = std::as_const(v).layer().contents;
  const void* pixels = contents.isNull() ? nullptr : contents.pixels();
  bool stale = !slot || v.needsDisplay() || slot->size != b.size || slot->contents != pixels ||
               (pixels && (slot->contentsSize != contents.size() ||
                           slot->contentMode != static_cast<int>(v.contentMode())));
  if (!slot) {
    slot = std::make_unique<Kept>();
    slot->owner = v.weak_from_this();
  }
  slot->seen = frame_;
  if (stale) {
    render(v, b, *slot);
    slot->contents = pixels;
    slot->contentsSize = pixels ? contents.size() : gfx::Size{};
    slot->contentMode = static_cast<int>(v.contentMode());
    slot->size = b.size;
    slot->version = nextVersion_++;
    v.clearNeedsDisplay();
    ++stats_.rendered;
  }
  return slot.get();
}

void Compositor::render(View& v, const gfx::Rect& b, Kept& kept) {
  kept.surface.reset();
  kept.direct = false;
  // Recorded first: the ink it leaves says whether and where a bitmap is needed.
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  {
    gfx::Canvas canvas(recording, b.size, scale_);
    canvas.clipToRect(b);  // a layer's drawing stays inside its bounds
    if (!std::as_const(v).layer().contents.isNull())
      Renderer::drawImage(canvas, std::as_const(v).layer().contents, b, v.contentMode());
    v.draw(canvas, b);
  }
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
  if (w > 0 && h > 0 && std::isfinite(w * h)) {
    double x0 = std::floor(x), y0 = std::floor(y), x1 = std::ceil(x + w), y1 = std::ceil(y + h);
    if ((x1 - x0) * (y1 - y0) > kMaxKeptPixels) {
      kept.direct = true;
    } else {
      int pw = static_cast<int>(x1 - x0), ph = static_cast<int>(y1 - y0);
      cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
      cairo_t* cr = cairo_create(bitmap);
      cairo_set_source_surface(cr, recording, -x0, -y0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_flush(bitmap);
      kept.surface.reset(withoutAlphaIfOpaque(bitmap));
      kept.rect = {x0 / scale_, y0 / scale_, pw / scale_, ph / scale_};
    }
  }
  cairo_surface_destroy(recording);
}

void Compositor::diff(const std::vector<Item>& old, std::size_t from, std::size_t to,
                      DirtyRegion& dirty) const {
  struct Key {
    const View* view;
    bool border;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.view) ^ (k.border ? 1 : 0);
    }
  };
  std::unordered_map<Key, std::size_t, KeyHash> before;
  before.reserve(old.size());
  for (std::size_t i = 0; i < old.size(); ++i) before.emplace(Key{old[i].view, old[i].border}, i);
  std::vector<bool> matched(old.size(), false);
  // A piece that now comes after one it used to lie under has changed its
  // stacking: its area is drawn again.
  std::size_t highest = 0;
  bool any = false;
  for (std::size_t n = from; n < to; ++n) {
    const Item& item = items_[n];
    auto it = before.find(Key{item.view, item.border});
    if (it == before.end()) {
      dirty.add(item.area);
      continue;
    }
    const Item& was = old[it->second];
    matched[it->second] = true;
    if (!was.sameLook(item)) {
      dirty.add(was.area);
      dirty.add(item.area);
    } else if (any && it->second < highest) {
      dirty.add(item.area);
    }
    highest = any ? std::max(highest, it->second) : it->second;
    any = true;
  }
  for (std::size_t i = 0; i < old.size(); ++i)
    if (!matched[i]) dirty.add(old[i].area);
}

void Compositor::setMatrix(cairo_t* cr, const gfx::AffineTransform& t) const {
  cairo_matrix_t m{t.a * scale_, t.b * scale_, t.c * scale_, t.d * scale_, t.tx * scale_, t.ty * scale_};
  // Moved by whole pixels, kept renderings are copied rather than resampled.
  if (isTranslation(t)) {
    m.x0 = std::round(m.x0);
    m.y0 = std::round(m.y0);
  }
  cairo_set_matrix(cr, &m);
}

void Compositor::applyClip(cairo_t* cr, int clip) const {
  if (clip < 0) return;
  const Clip& c = clips_[static_cast<std::size_t>(clip)];
  applyClip(cr, c.parent);
  cairo_new_path(cr);
  if (c.radius == 0 && isTranslation(c.toWindow)) {
    // Where the view really is: a list scrolled by part of a pixel keeps its edges
    // on whole pixels, and the clip stays a box rather than a mask.
    gfx::Rect r = c.toWindow.apply(c.rect);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, r.x() * scale_, r.y() * scale_, r.width() * scale_, r.height() * scale_);
    cairo_clip(cr);
    return;
  }
  setMatrix(cr, c.toWindow);
  if (c.radius > 0) {
    double r = c.radius, x = c.rect.x(), y = c.rect.y(), w = c.rect.width(), h = c.rect.height();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  } else {
    cairo_rectangle(cr, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
  }
  cairo_clip(cr);
}

bool Compositor::coversChange(const Item& item) const {
  if (item.border || item.alpha < 1 || item.background.a < 1 || item.radius > 0) return false;
  const gfx::AffineTransform& t = item.toWindow;
  if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0) return false;
  for (int c = item.clip; c >= 0; c = clips_[static_cast<std::size_t>(c)].parent)
    if (clips_[static_cast<std::size_t>(c)].radius > 0) return false;
  gfx::Rect body = rectIntersection(t.apply(item.bounds), item.clipBox);
  for (const auto& r : dirty_.rects())
    if (r.minX() < body.minX() || r.minY() < body.minY() || r.maxX() > body.maxX() || r.maxY() > body.maxY())
      return false;
  return true;
}

void Compositor::paint(const Item& item, gfx::Canvas& canvas) {
  ++stats_.painted;
  cairo_t* cr = canvas.cairo();
  View& v = *const_cast<View*>(item.view);
  const gfx::Rect& b = item.bounds;
  cairo_save(cr);
  applyClip(cr, item.clip);
  setMatrix(cr, item.toWindow);
  bool layered = item.alpha < 1;
  if (layered) cairo_push_group(cr);
  if (item.border) {
    Renderer::drawLayerBorder(canvas, v, b);
  } else {
    Renderer::drawLayerUnder(canvas, v, b);
    auto it = kept_.find(item.view);
    const Kept* kept = it != kept_.end() ? it->second.get() : nullptr;
    if (kept && (kept->surface || kept->direct)) {
      cairo_save(cr);
      if (item.clips) {
        Renderer::addBoundsShape(canvas, v, b);
        canvas.clip();
      }
      if (kept->direct) {
        canvas.clipToRect(b);
        if (!std::as_const(v).layer().contents.isNull())
          Renderer::drawImage(canvas, std::as_const(v).layer().contents, b, v.contentMode());
        v.draw(canvas, b);
      } else {
        cairo_translate(cr, kept->rect.x(), kept->rect.y());
        cairo_scale(cr, 1 / scale_, 1 / scale_);
        cairo_set_source_surface(cr, kept->surface.get(), 0, 0);
        cairo_paint(cr);
      }
      cairo_restore(cr);
    }
  }
  if (layered) {
    cairo_pop_group_to_source(cr);
    cairo_identity_matrix(cr);
    cairo_paint_with_alpha(cr, item.alpha);
  }
  cairo_restore(cr);
}

}  // namespace ui
