/*
 * Draws a tree of dictionary elements onto one view, hosts the real views that some elements carry
 * and reports taps and long presses to a delegate. A new list or a changed highlight leads to
 * rebuild, which sorts the elements into drawList_ and gathers the views in shownViews_ and
 * shownViewRefs_, two lists that share their indexes. Drawing, hit testing and the text lookups
 * then read drawList_. Each followed touch has an entry in records_ from its start to its end or
 * cancel; isPressed reads the entries while drawing, and locate finds which list holds a pressed
 * element, at what offset.
 */
#include "layout/Uniview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "layout/LayoutResources.h"
#include "layout/PackedElements.h"
#include "layout/TextCache.h"
#include "layout/UniviewValue.h"
#include "layout/UniviewViewRecipe.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewPrefetch.h"

namespace {

// The pointer is borrowed from the value. Its address also serves as the element's identity:
// holds, locate and viewFor compare addresses, so an equal copy of an element is a different
// element.
const base::Dictionary* dict(const base::Value& v) {
  return v.isDictionary() ? v.dictionaryValue().get() : nullptr;
}

bool isType(const base::Dictionary& e, std::string_view type) {
  const auto& t = e.get("element_type");
  return t.isString() && t.stringValue() == type;
}

bool hasType(const base::Dictionary& e) { return e.get("element_type").isString(); }

std::int64_t zIndex(const base::Dictionary& e) { return UniviewValue::intValue(e, "z_index"); }

bool touchEnabled(const base::Dictionary& e) { return UniviewValue::boolValue(e, "touch_enabled"); }

gfx::Point add(gfx::Point a, gfx::Point b) { return {a.x + b.x, a.y + b.y}; }

gfx::Rect moved(const gfx::Rect& r, gfx::Point by) {
  return {r.x() + by.x, r.y() + by.y, r.width(), r.height()};
}

gfx::Rect grown(const gfx::Rect& r, double by) {
  return {r.x() - by, r.y() - by, r.width() + 2 * by, r.height() + 2 * by};
}

// The "UNGroup" that ends a list, or null.
const base::Dictionary* groupElement(const base::Array* list) {
  if (!list || list->empty()) return nullptr;
  const base::Dictionary* last = dict(list->at(list->count() - 1));
  return last && isType(*last, "UNGroup") ? last : nullptr;
}

// The member array of group `g` in the list's group table, or null.
const base::Array* groupMembers(const base::Array* list, const base::Dictionary& element) {
  const auto& g = element.get("group");
  const base::Dictionary* table = groupElement(list);
  if (!g.isNumber() || !table) return nullptr;
  const auto& groups = table->get("element_info");
  // A negative group is refused before the cast, which would turn -1 into a huge index.
  if (!groups.isArray() || g.intValue() < 0) return nullptr;
  const auto& members = groups.arrayValue()->at(static_cast<std::size_t>(g.intValue()));
  return members.isArray() ? members.arrayValue().get() : nullptr;
}

bool holds(const base::Array& members, const base::Dictionary& element) {
  return std::any_of(members.begin(), members.end(),
                     [&](const base::Value& m) { return dict(m) == &element; });
}

// Where an element draws its content: its frame, or the part of it its bounds name.
gfx::Rect contentArea(const base::Dictionary& e, const gfx::Rect& frame) {
  // The bounds are relative to the frame. With a frame of (10, 20, 100, 40), bounds of (5, 5, 50,
  // 20) give (15, 25, 50, 20), while (5, 5, 98, 20) reach to 103, past the width of 100, and the
  // whole frame is used.
  if (!e.contains("bounds")) return frame;
  gfx::Rect b = UniviewValue::rect(e, "bounds");
  if (b.x() < 0 || b.y() < 0 || b.isEmpty() || b.maxX() > frame.width() || b.maxY() > frame.height())
    return frame;
  return {frame.x() + b.x(), frame.y() + b.y(), b.width(), b.height()};
}

// What one line of text shows within `width` in the platform's line-break mode.
std::string fittedText(const std::string& text, const gfx::Font& font, double width, std::int64_t mode) {
  using ui::LineBreakMode;
  LineBreakMode m;
  switch (mode) {
    case 3:
      m = LineBreakMode::HeadTruncation;
      break;
    case 4:
      m = LineBreakMode::TailTruncation;
      break;
    case 5:
      m = LineBreakMode::MiddleTruncation;
      break;
    default:
      return text;  // wrapping modes and clip: the clip cuts what does not fit
  }
  ui::Label probe;
  probe.setFont(font);
  probe.setLineBreakMode(m);
  probe.setText(text);
  auto lines = probe.linesForWidth(width);
  return lines.empty() ? std::string() : lines.front().text;
}

gfx::Image elementImage(const base::Dictionary& e) {
  // The boxed image comes first, then the named resource, then the file. A source that yields
  // nothing hands on to the next, and a null image comes back when all fail.
  if (auto boxed = e.get("image").objectAs<gfx::ImageObject>(); boxed && !boxed->image().isNull())
    return boxed->image();
  if (auto name = UniviewValue::string(e, "resource_name"); !name.empty()) {
    gfx::Image image = LayoutResources::image(name);
    if (!image.isNull()) return image;
  }
  auto path = UniviewValue::string(e, "file_path");
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    if (auto loaded = gfx::Image::fromFile(path)) return *loaded;
  }
  return {};
}

constexpr gfx::Color kPressedTextBackground = gfx::Color::rgba(0.7843, 0.8784, 0.9373, 1);

// The element-tree views alive now. A placed view may outlive the view that placed
// it (a tagged one waits for its delayed revoke), so its tap handler holds the
// placer's slot and that slot's generation, and reports only while both still match.
struct LiveSlot {
  Uniview* view = nullptr;
  std::uint32_t generation = 0;
};
// Slots are reused through the free list and the vector does not shrink, so an index held by an
// old handler stays in range. Nothing here locks: views must be made, destroyed and tapped on one
// thread.
struct LiveViews {
  std::vector<LiveSlot> slots;
  std::vector<std::uint32_t> free;
};
LiveViews& liveViews() {
  static LiveViews views;
  return views;
}

// Small and plain, so that a handler holds it without an allocation of its own.
struct PlacedViewTap {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  bool doubleTap = false;
  void operator()(ui::View& sender) const {
    const LiveSlot& live = liveViews().slots[slot];
    // Say a view in slot 3 with generation 0 dies: the slot moves to generation 1 and may go to a
    // new view. A handler still holding 3 and 0 then does nothing, where a bare slot number would
    // report to the new view.
    if (live.generation != generation || !live.view) return;
    if (doubleTap) {
      live.view->doubleTouchDelegate(sender);
    } else {
      live.view->touchDelegate(sender);
    }
  }
};
static_assert(sizeof(PlacedViewTap) <= 16 && std::is_trivially_copyable_v<PlacedViewTap>);

}  // namespace

Uniview::Uniview(const gfx::Rect& frame) : ui::View(frame), elements_(base::Array::make()) {
  LiveViews& live = liveViews();
  if (live.free.empty()) {
    liveSlot_ = static_cast<std::uint32_t>(live.slots.size());
    live.slots.emplace_back();
  } else {
    liveSlot_ = live.free.back();
    live.free.pop_back();
  }
  live.slots[liveSlot_].view = this;
  setBackgroundColor(gfx::Color::clear());
  drawList_.reserve(10);
  shownViews_.reserve(10);
  newViews_.reserve(10);
  shownViewRefs_.reserve(10);
  newViewRefs_.reserve(10);
}

Uniview::~Uniview() {
  LiveViews& live = liveViews();
  // Raising the generation silences the handlers this view gave out, before the slot is offered to
  // the next view.
  live.slots[liveSlot_] = {nullptr, live.slots[liveSlot_].generation + 1};
  live.free.push_back(liveSlot_);
  // Cold when a long list goes away: the views that go back to the pool, asked for
  // together, arrive together.
  for (const auto& view : shownViewRefs_) ui::prefetchView(view.get());
  for (auto& view : shownViewRefs_) {
    releaseShownView(view);
    internalRelease(std::move(view));
  }
  // Long-press calls hold a bare this and are keyed by touch, so the ones still waiting are
  // cancelled before the view is gone.
  for (const auto& r : records_) base::RunLoop::main().cancelCalls(r.touch.get());
}

// --- Elements ---

void Uniview::setElements(base::ArrayRef elements) {
  if (!elements) elements = base::Array::make();
  if (elements == elements_) return;
  // A new list makes the remembered packed object stale; kept, it would let setCellElements skip a
  // list that is no longer shown.
  packed_.reset();
  elements_ = std::move(elements);
  rebuild(true);
}

void Uniview::setCellElements(const base::Value& elements) {
  const base::ObjectRef& packed = elements.objectValue();
  // The null test matters: a value without an object would otherwise equal an empty packed_ and be
  // skipped.
  if (packed && packed == packed_) return;
  setElements(PackedElements::elementsOf(elements));
  // Stored after setElements, which clears it; the other way round, handing in the same packed
  // object again would unpack it anew.
  packed_ = packed;
}

void Uniview::setHighLigthed(bool on) {
  if (on == highLigthed_) return;
  highLigthed_ = on;
  // False says the list is the same, so carried views in nested lists are not moved by their
  // offset a second time.
  rebuild(false);
}

// Orders the drawable elements by z-index (equal ones keep list order, nothing
// passes the trailing "UNGroup"), collects the "UNView" elements, lets go of the
// views no longer shown and places the others.
void Uniview::rebuild(bool listChanged) {
  drawList_.clear();
  newViews_.clear();
  newViewRefs_.clear();
  // Each element's place in the order, read once: its z-index, and whether it is a
  // group table, which nothing passes.
  std::vector<std::pair<std::int64_t, bool>> keys;
  keys.reserve(elements_->count());
  for (const auto& element : *elements_) {
    const base::Dictionary* e = dict(element);
    if (!e) continue;
    if (isType(*e, "UNView")) {
      base::Array one({element}, false);
      collectViews(one, {0, 0}, false);
      continue;
    }
    bool group = false;
    // A nested list takes both ways: its views are collected here, and the element itself joins
    // drawList_ for its texts and images.
    if (isType(*e, "UNSub")) {
      const auto& sub = e->get("elements");
      if (sub.isArray()) collectViews(*sub.arrayValue(), UniviewValue::point(*e, "offset"), listChanged);
    } else {
      group = isType(*e, "UNGroup");
    }
    const std::int64_t z = zIndex(*e);
    // Stops at the first larger z-index, so equal ones keep their order: with 0 and 2 placed,
    // another 0 goes to index 1. Both keys and drawList_ get the same insertion, to stay in step.
    auto pos = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.second || k.first > z; });
    drawList_.insert(drawList_.begin() + (pos - keys.begin()), element);
    keys.insert(pos, {z, group});
  }

  // The views stay listed beside their elements, read once when collected.
  std::vector<base::DictionaryRef> previous = std::move(shownViews_);
  // Taken only after collecting, because viewFor searches shownViews_ for recipe views already
  // made. The local refs also keep a dropped view alive until the loop below is done with it.
  std::vector<ui::ViewRef> previousRefs = std::move(shownViewRefs_);
  shownViews_.clear();
  shownViewRefs_.clear();
  for (const auto& view : previousRefs) {
    releaseShownView(view);
    bool stays = std::find(newViewRefs_.begin(), newViewRefs_.end(), view) != newViewRefs_.end();
    if (stays) continue;
    // The parent is read on both sides of internalRelease: the view is taken out here only if it
    // was a direct child and still is.
    bool mine = view->superview() == this;
    internalRelease(view);
    if (mine && view->superview() == this) view->removeFromSuperview();
  }
  shownViews_ = std::move(newViews_);
  shownViewRefs_ = std::move(newViewRefs_);
  newViews_.clear();
  newViewRefs_.clear();
  // Placing calls out to views and the view tree; working on copies keeps the loop steady if that
  // leads to another rebuild.
  const std::vector<base::DictionaryRef> placing = shownViews_;
  const std::vector<ui::ViewRef> placingRefs = shownViewRefs_;
  for (std::size_t i = 0; i < placing.size(); ++i) placeView(*placing[i], placingRefs[i]);
  setNeedsDisplay();
}

// Adds the "UNView" elements of a list (and of its nested lists) to the new-view
// list in z order, their views moved by the list's origin.
void Uniview::collectViews(const base::Array& list, gfx::Point offset, bool moveFrames) {
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e) continue;
    if (isType(*e, "UNSub")) {
      const auto& sub = e->get("elements");
      if (sub.isArray())
        collectViews(*sub.arrayValue(), add(offset, UniviewValue::point(*e, "offset")), moveFrames);
      continue;
    }
    if (!isType(*e, "UNView")) continue;
    ViewSource source = ViewSource::kCarried;
    auto view = viewFor(*e, source);
    if (!view) continue;
    // A view made just now stands in the element list's own coordinates; one kept
    // from before was moved when it was made.
    bool move = source == ViewSource::kMade || (source == ViewSource::kCarried && moveFrames);
    // A recipe's view made at x 10 in a list offset by 30 goes to 40; moved again on a rebuild it
    // would reach 70. A carried view is moved for each new list, so its frame must then be in that
    // list's own coordinates.
    if (move && (offset.x != 0 || offset.y != 0)) view->setFrame(moved(view->frame(), offset));
    // The z-index is compared across all lists: a nested view with 3 goes above a top-level one
    // with 2, whatever its list's own z-index.
    auto z = zIndex(*e);
    auto pos = std::find_if(newViews_.begin(), newViews_.end(),
                            [&](const base::DictionaryRef& other) { return zIndex(*other) > z; });
    // The refs go in first, while pos is still valid; inserting into newViews_ invalidates it.
    newViewRefs_.insert(newViewRefs_.begin() + (pos - newViews_.begin()), std::move(view));
    newViews_.insert(pos, element.dictionaryValue());
  }
}

// The view an element carries, or for a recipe the one made when this view took
// the element (kept while the element stays) or a new one; null for neither.
ui::ViewRef Uniview::viewFor(const base::Dictionary& element, ViewSource& source) {
  const base::ObjectRef& object = element.get("view").objectValue();
  source = ViewSource::kCarried;
  if (!object) return nullptr;
  if (const auto* recipe = univiewCast<UniviewViewRecipe>(object.get())) {
    source = ViewSource::kKept;
    for (std::size_t i = 0; i < shownViews_.size(); ++i)
      if (shownViews_[i].get() == &element) return shownViewRefs_[i];
    source = ViewSource::kMade;
    return recipe->make();
  }
  ui::View* view = univiewCast<ui::View>(object.get());
  return view ? ui::ViewRef(object, view) : nullptr;
}

void Uniview::placeView(const base::Dictionary& element, const ui::ViewRef& view) {
  if (auto* clickable = univiewCast<UniviewParamClickable>(view.get())) {
    const std::uint32_t generation = liveViews().slots[liveSlot_].generation;
    clickable->setTouchDelegate(PlacedViewTap{liveSlot_, generation, false});
    clickable->setTouchDelegateWithDoubleTap(PlacedViewTap{liveSlot_, generation, false},
                                             PlacedViewTap{liveSlot_, generation, true});
  }
  if (auto* tagged = univiewCast<UniviewTagDelegate>(view.get())) {
    // Pairs with the step down in releaseShownView. A delayed revoke still waiting from an earlier
    // release is cancelled, so that it does not hit a view that is shown again.
    tagged->setUniviewRetain(tagged->univiewRetain() + 1);
    base::RunLoop::main().cancelCalls(view.get(), "delayRevoke");
  }
  // A negative z-index puts the view behind this one, as a sibling, so its frame has to be in the
  // superview's coordinates: with this view at (100, 50) and unscrolled, (10, 5) becomes (110,
  // 55). A view already there is not converted again. Each goes directly below this view, so of -3
  // and then -1, the latter ends up nearer.
  if (zIndex(element) < 0 && superview()) {
    if (view->superview() != superview()) view->setFrame(convertRectTo(view->frame(), superview()));
    superview()->insertSubviewBelow(view, this);
  } else {
    addSubview(view);
  }
}

// A shown view that a tagged view counts as one fewer holder.
void Uniview::releaseShownView(const ui::ViewRef& view) {
  if (auto* tagged = univiewCast<UniviewTagDelegate>(view.get())) {
    rememberTagged(tagged->univiewTag(), view);
    tagged->setUniviewRetain(tagged->univiewRetain() - 1);
  }
}

// --- Taps of placed views ---

void Uniview::touchDelegate(ui::View& sender) {
  auto* clickable = univiewCast<UniviewParamClickable>(&sender);
  auto d = delegate();
  if (!clickable || !d) return;
  d->touchUpUniview(*this, clickable->param(), base::Value());
}

void Uniview::doubleTouchDelegate(ui::View& sender) {
  auto* clickable = univiewCast<UniviewParamClickable>(&sender);
  auto d = delegate();
  if (!clickable || !d) return;
  d->doubleTapUniview(*this, clickable->param(), base::Value());
}

// --- Drawing ---

void Uniview::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  drawList(canvas, {drawList_.data(), drawList_.size()}, {0, 0});
}

void Uniview::drawList(gfx::Canvas& canvas, base::ElementRange<base::Value> list, gfx::Point offset) {
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e) continue;
    if (auto name = UniviewValue::string(*e, "draw_selector"); !name.empty()) {
      // Custom drawing that returns true replaces the built-in one; on false the element is drawn
      // by its type. Coming before the type test, it also serves elements without a type.
      if (performDrawSelector(name, canvas, *e)) continue;
    }
    if (!hasType(*e)) continue;
    if (isType(*e, "UNText")) {
      drawText(canvas, *e, offset);
    } else if (isType(*e, "UNImage")) {
      drawImage(canvas, *e, offset);
    } else if (isType(*e, "ellipsis")) {
      drawEllipsis(canvas, *e, offset);
    } else if (isType(*e, "UNSub")) {
      // Only the top level was sorted by rebuild; a nested list is drawn in the order given, later
      // elements over earlier ones.
      const auto& sub = e->get("elements");
      if (sub.isArray())
        drawList(canvas, sub.arrayValue()->items(), add(offset, UniviewValue::point(*e, "offset")));
    }
  }
}

// The group of the pressed element is looked up in the table of the list that
// holds the pressed element.
bool Uniview::isPressed(const base::Dictionary& e, bool text) const {
  for (const auto& r : records_) {
    if (r.state != kPressed || !r.element) continue;
    // With long presses supported, a record may hold an element that is not touch-enabled. Texts
    // show no background for it, while images still darken.
    if (text && !touchEnabled(*r.element)) continue;
    if (r.element.get() == &e) return true;
    Location where;
    // Group numbers belong to one list, so group 0 of a nested list is not group 0 of the top
    // level; locate says whose table to read.
    if (!r.element->get("group").isNumber() || !locate(*r.element, where)) continue;
    if (const base::Array* members = groupMembers(where.list, *r.element); members && holds(*members, e))
      return true;
  }
  return false;
}

bool Uniview::isPressed(const base::DictionaryRef& element) const {
  Location where;
  if (!element || !locate(*element, where)) return false;
  return isPressed(*element, isType(*element, "UNText"));
}

void Uniview::drawText(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) {
  gfx::Rect f = moved(UniviewValue::rect(e, "frame"), offset);
  if (f.isEmpty()) return;
  gfx::Rect c = contentArea(e, f);
  auto color = UniviewValue::color(e.get("textColor"))
                   .value_or(touchEnabled(e) ? TextCache::sharedInstance().actionColor()
                                             : TextCache::sharedInstance().textColor());
  auto font = UniviewValue::font(e.get("font")).value_or(gfx::Font::systemFont(16));
  std::int64_t mode = e.contains("lineBreakModel") ? UniviewValue::intValue(e, "lineBreakModel") : 2;
  auto shadowColor = UniviewValue::color(e.get("shado_color"));
  gfx::Size s = shadowColor ? UniviewValue::size(e, "text_offset") : gfx::Size{};

  canvas.save();
  // Drawn before the clip, since the rounded box reaches one point beyond the frame on each side
  // and would lose its edge.
  if (isPressed(e, true)) {
    canvas.beginPath();
    canvas.addRoundedRect(grown(f, 1), 3);
    canvas.fill(kPressedTextBackground);
  }
  canvas.clipToRect(f);
  if (auto bg = UniviewValue::color(e.get("backgroundColor"))) canvas.fillRect(f, *bg);
  canvas.save();
  // Widened by the shadow's offset: a 100-point content with an offset of 1 may draw 101 points
  // wide, so the shadow at its edge is kept, though not past the frame clipped above.
  canvas.clipToRect({c.x(), c.y(), c.width() + s.width, c.height() + s.height});
  if (highLigthed_) color = UniviewValue::color(e.get("highlighted_color")).value_or(color);
  const auto& text = e.get("text");
  if (text.isString()) {
    gfx::Canvas::TextShadow shadow{shadowColor.value_or(gfx::Color::clear()), s};
    canvas.drawText(fittedText(text.stringValue(), font, c.width(), mode), c.origin, font, color,
                    shadowColor ? &shadow : nullptr);
  }
  canvas.restore();
  canvas.restore();
}

void Uniview::drawImage(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) {
  gfx::Rect f = moved(UniviewValue::rect(e, "frame"), offset);
  if (f.isEmpty()) return;
  gfx::Rect c = contentArea(e, f);
  gfx::Image image = elementImage(e);
  canvas.save();
  canvas.clipToRect(f);
  if (auto bg = UniviewValue::color(e.get("backgroundColor"))) canvas.fillRect(f, *bg);
  canvas.save();
  canvas.clipToRect(c);
  if (!image.isNull()) {
    bool stretch = e.contains("leftCapWidth") || e.contains("topCapHeight");
    gfx::Rect target = c;
    if (stretch) {
      image = image.stretchable(UniviewValue::intValue(e, "leftCapWidth"),
                                UniviewValue::intValue(e, "topCapHeight"));
    } else if (UniviewValue::intValue(e, "contentMode") == 4) {
      gfx::Size size = image.size();
      // Each axis is centred by itself, and only when the image is smaller there. An image of 120
      // by 21 in an area of 100 by 40 is squeezed to 100 wide and keeps its height of 21, moved
      // down by floor(9.5) = 9.
      if (size.width < c.width()) {
        target.origin.x = c.x() + std::floor((c.width() - size.width) / 2);
        target.size.width = size.width;
      }
      if (size.height < c.height()) {
        target.origin.y = c.y() + std::floor((c.height() - size.height) / 2);
        target.size.height = size.height;
      }
    }
    canvas.drawImage(image, target);
  }
  if (isPressed(e, false)) {
    canvas.save();
    // ATOP shades only where something is already painted, so the 30 percent black follows the
    // image's shape and leaves transparent parts alone.
    cairo_set_operator(canvas.cairo(), CAIRO_OPERATOR_ATOP);
    canvas.fillRect(c, gfx::Color::rgba(0, 0, 0, 0.3));
    canvas.restore();
  }
  canvas.restore();
  canvas.restore();
}

// The end of a cut line keeps the mask's alpha, so it fades out.
void Uniview::drawEllipsis(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) {
  gfx::Rect f = moved(UniviewValue::rect(e, "frame"), offset);
  const gfx::Image& mask = TextCache::sharedInstance().ellipsis();
  if (f.isEmpty() || mask.isNull()) return;
  canvas.save();
  // DEST_IN multiplies the alpha of what is already drawn by the mask's, so this element has to
  // come after the text it fades in drawing order.
  cairo_set_operator(canvas.cairo(), CAIRO_OPERATOR_DEST_IN);
  canvas.drawImage(mask, f);
  canvas.restore();
}

// --- Hit testing ---

namespace {

// The element under a point in a list at an offset: the highest z-index wins,
// the earlier one on equal z-indexes.
const base::Value* hitIn(base::ElementRange<base::Value> list, gfx::Point point, gfx::Point offset) {
  // Here p is in this list's coordinates. The point stays in the view's, and the summed offset
  // goes down with it: a list at (10, 20) inside one at (5, 5) is tested with an offset of (15,
  // 25).
  gfx::Point p{point.x - offset.x, point.y - offset.y};
  const base::Value* best = nullptr;
  std::int64_t bestZ = 0;
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e || isType(*e, "UNView") || isType(*e, "UNGroup")) continue;
    const base::Value* candidate = nullptr;
    if (isType(*e, "UNSub")) {
      const auto& sub = e->get("elements");
      if (sub.isArray())
        candidate = hitIn(sub.arrayValue()->items(), point, add(offset, UniviewValue::point(*e, "offset")));
    } else if (UniviewValue::rect(*e, "frame").contains(p)) {
      candidate = &element;
    }
    if (!candidate) continue;
    // A hit inside a nested list competes with its own z-index, not the list's.
    std::int64_t z = zIndex(*candidate->dictionaryValue());
    if (!best || z > bestZ) {
      best = candidate;
      bestZ = z;
    }
  }
  return best;
}

}  // namespace

base::DictionaryRef Uniview::hitTestElements(gfx::Point point) const {
  const base::Value* hit = hitIn({drawList_.data(), drawList_.size()}, point, {0, 0});
  return hit ? hit->dictionaryValue() : nullptr;
}

bool Uniview::locate(const base::Dictionary& element, Location& out) const {
  std::function<bool(base::ElementRange<base::Value>, const base::Array*, gfx::Point, const base::Value&)>
      search = [&](base::ElementRange<base::Value> list, const base::Array* holder, gfx::Point offset,
                   const base::Value& subId) {
        for (const auto& v : list) {
          const base::Dictionary* e = dict(v);
          if (!e) continue;
          if (e == &element) {
            out = {holder, offset, subId};
            return true;
          }
          if (isType(*e, "UNSub")) {
            const auto& sub = e->get("elements");
            if (sub.isArray() &&
                search(sub.arrayValue()->items(), sub.arrayValue().get(),
                       add(offset, UniviewValue::point(*e, "offset")), e->get("element_info")))
              return true;
          }
        }
        return false;
      };
  // The search walks drawList_ but names elements_ as the top-level holder, because the group
  // table is looked for at the end of the list, and sorting may have changed the order in
  // drawList_.
  return search({drawList_.data(), drawList_.size()}, elements_.get(), {0, 0}, base::Value());
}

// Whether a point still counts as inside what the finger pressed: its frame or,
// for a group member, any member's frame, each grown by the tap slop.
bool Uniview::insideTapArea(const TouchRecord& record, gfx::Point point) const {
  // A record without an element stands for a press on the view itself.
  if (!record.element) return grown(bounds(), kTapSlop).contains(point);
  Location where;
  // If the list was replaced during the touch and the element is gone, it counts as outside, and
  // touchesEnded reports nothing.
  if (!locate(*record.element, where)) return false;
  gfx::Point p{point.x - where.offset.x, point.y - where.offset.y};
  if (grown(UniviewValue::rect(*record.element, "frame"), kTapSlop).contains(p)) return true;
  const base::Array* members = groupMembers(where.list, *record.element);
  if (!members) return false;
  return std::any_of(members->begin(), members->end(), [&](const base::Value& m) {
    const base::Dictionary* member = dict(m);
    return member && grown(UniviewValue::rect(*member, "frame"), kTapSlop).contains(p);
  });
}

// A group member reports its group's tap info from the table of the list that
// holds it; any other touch-enabled element its own.
base::Value Uniview::tapInfo(const base::Dictionary& element, const Location& where) const {
  if (!touchEnabled(element)) return {};
  const auto& g = element.get("group");
  if (!g.isNumber()) return element.get("element_info");
  // The group number indexes two arrays in the table: element_info holds the members, group_info
  // the info reported for whichever member is tapped. Without a table the info stays empty.
  const base::Dictionary* table = groupElement(where.list);
  if (!table || g.intValue() < 0) return {};
  const auto& infos = table->get("group_info");
  if (!infos.isArray()) return {};
  const base::Value& info = infos.arrayValue()->at(static_cast<std::size_t>(g.intValue()));
  return info.isNull() ? base::Value() : info;
}

// --- Touches ---

Uniview::TouchRecord* Uniview::recordFor(const ui::Touch* touch) {
  for (auto& r : records_)
    if (r.touch.get() == touch) return &r;
  return nullptr;
}

void Uniview::scheduleLongPress(const ui::TouchRef& touch) {
  // The touch's address is the key for cancelling. The record holds the touch, so no other touch
  // can take that address meanwhile.
  const ui::Touch* key = touch.get();
  base::RunLoop::main().callLater(key, kLongPressDelay, [this, key] { longPressFired(key); });
}

void Uniview::cancelLongPress(const ui::Touch* touch) { base::RunLoop::main().cancelCalls(touch); }

void Uniview::longPressFired(const ui::Touch* touch) {
  TouchRecord* r = recordFor(touch);
  if (!r) return;
  // From this state touchesEnded reports no tap for the touch, and touchesMoved leaves it as it
  // is.
  r->state = kLongPressed;
  setNeedsDisplay();
  auto d = delegate();
  if (!d) return;
  base::Value info, subId;
  if (r->element) {
    // Unlike a tap, a long press on a group member reports the member's own info, not the group's.
    if (touchEnabled(*r->element)) info = r->element->get("element_info");
    Location where;
    if (locate(*r->element, where)) subId = where.subGroupId;
  }
  auto keep = weak_from_this().lock();
  d->longPressedUniview(*this, info, subId);
}

void Uniview::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  ui::TouchSet missed;
  bool claimed = false;
  for (const auto& t : touches) {
    auto e = hitTestElements(t->locationInView(this));
    if (e && (touchEnabled(*e) || supportLongPressed_)) {
      records_.push_back({e, t, kPressed});
      if (supportLongPressed_) scheduleLongPress(t);
      claimed = true;
    } else {
      missed.push_back(t);
    }
  }
  if (supportLongPressed_) {
    // Touches that hit no element are followed as presses on the view itself, but only if no touch
    // of this batch hit one. With long presses supported none is passed on to the base class.
    if (!claimed) {
      for (const auto& t : missed) {
        records_.push_back({nullptr, t, kPressed});
        scheduleLongPress(t);
      }
      claimed = !missed.empty();
    }
  } else if (!missed.empty()) {
    ui::View::touchesBegan(missed, event);
  }
  if (claimed) setNeedsDisplay();
}

void Uniview::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  ui::TouchSet passOn;
  bool changed = false;
  for (const auto& t : touches) {
    TouchRecord* r = recordFor(t.get());
    if (!r) {
      passOn.push_back(t);
      continue;
    }
    // Any move ends the wait for a long press, even inside the slop, and it is not started again.
    cancelLongPress(t.get());
    if (r->state == kLongPressed) continue;
    // The finger may leave and come back: the state follows it both ways, and a redraw is needed
    // only when pressed turns on or off.
    int state = insideTapArea(*r, t->locationInView(this)) ? kPressed : kMovedOut;
    changed = changed || ((state == kPressed) != (r->state == kPressed));
    r->state = state;
  }
  if (changed) setNeedsDisplay();
  if (!supportLongPressed_ && !passOn.empty()) ui::View::touchesMoved(passOn, event);
}

void Uniview::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  // The delegate may drop this view while the loop still uses its members.
  auto keep = weak_from_this().lock();
  ui::TouchSet passOn;
  bool dropped = false;
  for (const auto& t : touches) {
    TouchRecord* found = recordFor(t.get());
    if (!found) {
      passOn.push_back(t);
      continue;
    }
    // Copied and erased before the delegate is called, since that call may change records_ or the
    // list, and found is invalid after the erase.
    TouchRecord r = *found;
    std::erase_if(records_, [&](const TouchRecord& x) { return x.touch == t; });
    cancelLongPress(t.get());
    dropped = true;
    auto d = delegate();
    // The point where the finger lifts decides, not the state left by the last move.
    if (!d || !insideTapArea(r, t->locationInView(this))) continue;
    base::Value info, subId;
    if (r.element) {
      Location where;
      if (locate(*r.element, where)) {
        info = tapInfo(*r.element, where);
        subId = where.subGroupId;
      }
    }
    if (r.state != kLongPressed) d->touchUpUniview(*this, info, subId);
  }
  if (dropped) setNeedsDisplay();
  if (!supportLongPressed_ && !passOn.empty()) ui::View::touchesEnded(passOn, event);
}

void Uniview::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  ui::TouchSet passOn;
  bool dropped = false;
  for (const auto& t : touches) {
    if (!recordFor(t.get())) {
      passOn.push_back(t);
      continue;
    }
    // A cancelled touch is dropped like an ended one, together with its waiting long press, but
    // nothing is reported.
    std::erase_if(records_, [&](const TouchRecord& x) { return x.touch == t; });
    cancelLongPress(t.get());
    dropped = true;
  }
  if (dropped) setNeedsDisplay();
  if (!supportLongPressed_ && !passOn.empty()) ui::View::touchesCancelled(passOn, event);
}

// --- Lookups ---

base::DictionaryRef Uniview::getUniviewInfoByKey(std::string_view key) const {
  // Looks at the top level only, in the order given; the first match wins.
  for (const auto& element : *elements_) {
    const base::Dictionary* e = dict(element);
    if (e && e->get("key").isString() && e->get("key").stringValue() == key) return element.dictionaryValue();
  }
  return nullptr;
}

base::Value Uniview::getUniviewObjectByKey(std::string_view key) const {
  auto e = getUniviewInfoByKey(key);
  return e ? e->get("univiewobject") : base::Value();
}

namespace {

// The draw list, or the elements of the "UNSub" whose id equals `id` with the
// offsets of the sub-lists on the way to it.
using Elements = base::ElementRange<base::Value>;

std::optional<Elements> findSubList(Elements list, const base::Value& id, gfx::Point offset,
                                    gfx::Point& outOffset) {
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e || !isType(*e, "UNSub")) continue;
    const auto& sub = e->get("elements");
    if (!sub.isArray()) continue;
    // The offset includes the list's own, so a match reports where its elements start in the view.
    // When nothing matches, outOffset is left alone.
    gfx::Point o = add(offset, UniviewValue::point(*e, "offset"));
    if (e->get("element_info") == id) {
      outOffset = o;
      return sub.arrayValue()->items();
    }
    if (auto found = findSubList(sub.arrayValue()->items(), id, o, outOffset)) return found;
  }
  return std::nullopt;
}

void joinTexts(Elements list, std::string& out) {
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e) continue;
    if (isType(*e, "UNSub")) {
      if (e->get("elements").isArray()) joinTexts(e->get("elements").arrayValue()->items(), out);
    } else if (e->get("text").isString()) {
      out += e->get("text").stringValue();
    }
  }
}

// The box of the frames, a nested list counting as its own box moved by its offset.
std::optional<gfx::Rect> boxOf(Elements list) {
  std::optional<gfx::Rect> box;
  auto unite = [&](const gfx::Rect& r) {
    if (!box) {
      box = r;
      return;
    }
    // Spans both by their outer edges: (0, 0, 50, 20) and (40, 10, 30, 30) give (0, 0, 70, 40).
    double x0 = std::min(box->minX(), r.minX()), y0 = std::min(box->minY(), r.minY());
    double x1 = std::max(box->maxX(), r.maxX()), y1 = std::max(box->maxY(), r.maxY());
    box = gfx::Rect(x0, y0, x1 - x0, y1 - y0);
  };
  for (const auto& element : list) {
    const base::Dictionary* e = dict(element);
    if (!e) continue;
    if (isType(*e, "UNSub")) {
      if (!e->get("elements").isArray()) continue;
      if (auto inner = boxOf(e->get("elements").arrayValue()->items()))
        unite(moved(*inner, UniviewValue::point(*e, "offset")));
    } else {
      unite(UniviewValue::rect(*e, "frame"));
    }
  }
  return box;
}

}  // namespace

std::optional<std::string> Uniview::getRichString(const base::Value& subGroupId) const {
  std::optional<Elements> list = Elements(drawList_.data(), drawList_.size());
  gfx::Point offset;
  // An absent id means the whole tree. An id that matches no list gives no string, which differs
  // from the empty string of a list without texts.
  if (!subGroupId.isAbsent()) list = findSubList(*list, subGroupId, {0, 0}, offset);
  if (!list) return std::nullopt;
  std::string out;
  joinTexts(*list, out);
  return out;
}

gfx::Rect Uniview::getRichTextRect(const base::Value& subGroupId) const {
  std::optional<Elements> list = Elements(drawList_.data(), drawList_.size());
  gfx::Point offset;
  if (!subGroupId.isAbsent()) list = findSubList(*list, subGroupId, {0, 0}, offset);
  if (!list) return {};
  auto box = boxOf(*list);
  // The box is in the sub-list's coordinates until the offset moves it into the view's.
  return box ? moved(*box, offset) : gfx::Rect();
}
