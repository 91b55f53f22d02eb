/*
 * Converts fonts, colours and geometry to and from the values stored in element dictionaries.
 * Fonts and colours go through boxed, which hands out a shared box for equal keys; geometry is
 * built directly by rectValue, pointValue and sizeValue, which the setters reuse. Scalar readers
 * check the stored type first and fall back to zero, false or an empty string.
 */
#include "layout/UniviewValue.h"

#include <utility>
#include <vector>

#include "core/DictionaryExtending.h"

bool UniviewValue::FontBox::isEqual(const base::Object& o) const {
  // Compares contents, since equal fonts can sit in different boxes, made on different threads or
  // before and after the table was cleared.
  auto* f = dynamic_cast<const FontBox*>(&o);
  return f && f->font == font;
}

bool UniviewValue::ColorBox::isEqual(const base::Object& o) const {
  auto* c = dynamic_cast<const ColorBox*>(&o);
  return c && c->color == color;
}

namespace {

// Boxes never change, so one box serves every element of a font or colour. A
// layout uses a handful of each; the table forgets them all past this many.
constexpr std::size_t kBoxesKept = 256;

template <class Box, class Key>
base::Value boxed(const Key& key) {
  // Each box type has its own table on each thread, so no lock is needed.
  thread_local std::vector<std::pair<Key, base::Value>> made;
  for (const auto& [k, v] : made)
    if (k == key) return v;
  // With 256 entries kept, the next new key empties the table and becomes its only entry. Boxes
  // already handed out live on in the values holding them.
  if (made.size() >= kBoxesKept) made.clear();
  made.emplace_back(key, base::Value(std::make_shared<Box>(key)));
  return made.back().second;
}

}  // namespace

base::Value UniviewValue::fromFont(const gfx::Font& font) { return boxed<FontBox>(font); }

base::Value UniviewValue::fromColor(const gfx::Color& color) { return boxed<ColorBox>(color); }

std::optional<gfx::Font> UniviewValue::font(const base::Value& v) {
  // The font is copied out, so changing the result leaves the shared box alone.
  if (auto f = v.objectAs<FontBox>()) return f->font;
  return std::nullopt;
}

std::optional<gfx::Color> UniviewValue::color(const base::Value& v) {
  if (auto c = v.objectAs<ColorBox>()) return c->color;
  return std::nullopt;
}

base::Value UniviewValue::rectValue(const gfx::Rect& r) {
  return base::Value(base::Geometry{base::Geometry::Kind::Rect, r.x(), r.y(), r.width(), r.height()});
}

base::Value UniviewValue::pointValue(const gfx::Point& p) {
  return base::Value(base::Geometry{base::Geometry::Kind::Point, p.x, p.y, 0, 0});
}

base::Value UniviewValue::sizeValue(const gfx::Size& s) {
  // Width and height take the last two slots, as in a rectangle; a point uses the first two.
  return base::Value(base::Geometry{base::Geometry::Kind::Size, 0, 0, s.width, s.height});
}

void UniviewValue::setRect(base::Dictionary& d, std::string_view key, const gfx::Rect& r) {
  d.set(key, rectValue(r));
}

void UniviewValue::setPoint(base::Dictionary& d, std::string_view key, const gfx::Point& p) {
  d.set(key, pointValue(p));
}

void UniviewValue::setSize(base::Dictionary& d, std::string_view key, const gfx::Size& s) {
  d.set(key, sizeValue(s));
}

gfx::Rect UniviewValue::rect(const base::Dictionary& d, std::string_view key) {
  return rectValueForKey(d, key);
}

gfx::Point UniviewValue::point(const base::Dictionary& d, std::string_view key) {
  return pointValueForKey(d, key);
}

gfx::Size UniviewValue::size(const base::Dictionary& d, std::string_view key) {
  return sizeValueForKey(d, key);
}

std::int64_t UniviewValue::intValue(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  return v.isNumber() ? v.intValue() : 0;
}

bool UniviewValue::boolValue(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  // A string such as "true" is not a number and reads as false.
  return v.isNumber() && v.boolValue();
}

std::string UniviewValue::string(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  return v.isString() ? v.stringValue() : std::string();
}
