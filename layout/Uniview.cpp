#include "layout/Uniview.h"

#include <filesystem>

#include "layout/TextCache.h"
#include "layout/UniviewValue.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/BundleImages.h"

namespace {

bool isType(const base::Dictionary& e, std::string_view type) {
  const auto& t = e.get("element_type");
  return t.isString() && t.stringValue() == type;
}

// Where an element draws its content: its frame, or the part of it its bounds name.
gfx::Rect contentArea(const base::Dictionary& e, const gfx::Rect& frame) {
  if (!e.contains("bounds")) return frame;
  gfx::Rect b = UniviewValue::rect(e, "bounds");
  if (b.x() < 0 || b.y() < 0 || b.isEmpty() || b.maxX() > frame.width() || b.maxY() > frame.height())
    return frame;
  return {frame.x() + b.x(), frame.y() + b.y(), b.width(), b.height()};
}

}  // namespace

Uniview::Uniview(const gfx::Rect& frame) : ui::View(frame), elements_(base::Array::make()) {
  setBackgroundColor(gfx::Color::clear());
}

void Uniview::setElements(base::ArrayRef elements) {
  if (!elements) elements = base::Array::make();
  if (elements == elements_) return;
  elements_ = std::move(elements);
  rebuild();
}

void Uniview::setHighLigthed(bool on) {
  if (on == highLigthed_) return;
  highLigthed_ = on;
  rebuild();
}

// Orders the drawable elements by z-index; equal ones keep list order, and
// nothing is placed after the trailing "UNGroup".
void Uniview::rebuild() {
  drawList_.clear();
  for (const auto& element : *elements_) {
    if (!element.isDictionary()) continue;
    const auto& e = *element.dictionaryValue();
    if (isType(e, "UNView")) continue;
    auto z = UniviewValue::intValue(e, "z_index");
    auto pos = drawList_.begin();
    while (pos != drawList_.end()) {
      const auto& other = *pos->dictionaryValue();
      if (UniviewValue::intValue(other, "z_index") > z || isType(other, "UNGroup")) break;
      ++pos;
    }
    drawList_.insert(pos, element);
  }
  setNeedsDisplay();
}

void Uniview::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::View::draw(canvas, rect);
  base::Array list(drawList_, false);
  drawList(canvas, list, {0, 0});
}

void Uniview::drawList(gfx::Canvas& canvas, const base::Array& list, gfx::Point offset) const {
  for (const auto& element : list) {
    if (!element.isDictionary()) continue;
    const auto& e = *element.dictionaryValue();
    if (isType(e, "UNText")) {
      drawText(canvas, e, offset);
    } else if (isType(e, "UNImage")) {
      drawImage(canvas, e, offset);
    } else if (isType(e, "UNSub")) {
      const auto& sub = e.get("elements");
      gfx::Point o = UniviewValue::point(e, "offset");
      if (sub.isArray()) drawList(canvas, *sub.arrayValue(), {offset.x + o.x, offset.y + o.y});
    }
  }
}

void Uniview::drawText(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) const {
  gfx::Rect f = UniviewValue::rect(e, "frame");
  f = {f.x() + offset.x, f.y() + offset.y, f.width(), f.height()};
  if (f.isEmpty()) return;
  gfx::Rect c = contentArea(e, f);
  bool touch = UniviewValue::boolValue(e, "touch_enabled");
  auto color = UniviewValue::color(e.get("textColor"))
                   .value_or(touch ? TextCache::sharedInstance().actionColor()
                                   : TextCache::sharedInstance().textColor());
  if (highLigthed_) color = UniviewValue::color(e.get("highlighted_color")).value_or(color);
  auto font = UniviewValue::font(e.get("font")).value_or(gfx::Font::systemFont(16));
  auto shadowColor = UniviewValue::color(e.get("shado_color"));
  gfx::Size s = shadowColor ? UniviewValue::size(e, "text_offset") : gfx::Size{};
  canvas.save();
  canvas.clipToRect(f);
  if (auto bg = UniviewValue::color(e.get("backgroundColor"))) canvas.fillRect(f, *bg);
  canvas.clipToRect({c.x(), c.y(), c.width() + s.width, c.height() + s.height});
  const auto& text = e.get("text");
  if (text.isString()) {
    gfx::Canvas::TextShadow shadow{shadowColor.value_or(gfx::Color::clear()), s};
    canvas.drawText(text.stringValue(), c.origin, font, color, shadowColor ? &shadow : nullptr);
  }
  canvas.restore();
}

void Uniview::drawImage(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) const {
  gfx::Rect f = UniviewValue::rect(e, "frame");
  f = {f.x() + offset.x, f.y() + offset.y, f.width(), f.height()};
  if (f.isEmpty()) return;
  gfx::Rect c = contentArea(e, f);
  gfx::Image image;
  if (auto name = UniviewValue::string(e, "resource_name"); !name.empty())
    image = ui::BundleImages::named(name);
  if (image.isNull()) {
    auto path = UniviewValue::string(e, "file_path");
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
      if (auto loaded = gfx::Image::fromFile(path)) image = *loaded;
    }
  }
  canvas.save();
  canvas.clipToRect(f);
  if (auto bg = UniviewValue::color(e.get("backgroundColor"))) canvas.fillRect(f, *bg);
  if (!image.isNull()) {
    if (e.contains("leftCapWidth") || e.contains("topCapHeight")) {
      image = image.stretchable(UniviewValue::intValue(e, "leftCapWidth"),
                                UniviewValue::intValue(e, "topCapHeight"));
    }
    canvas.drawImage(image, c);
  }
  canvas.restore();
}
