#include "layout/UniviewValue.h"

namespace {

bool readNumber(const base::Value& v, double& out) {
  if (!v.isNumber()) return false;
  out = v.doubleValue();
  return true;
}

// Reads the named numbers of a geometry dictionary; false when any is missing.
template <std::size_t N>
bool readGeometry(const base::Dictionary& d, std::string_view key, const char* const (&names)[N], double (&out)[N]) {
  const base::Value& v = d.get(key);
  if (!v.isDictionary() || !v.dictionaryValue()) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (!readNumber(v.dictionaryValue()->get(names[i]), out[i])) return false;
  return true;
}

}  // namespace

bool UniviewValue::FontBox::isEqual(const base::Object& o) const {
  auto* f = dynamic_cast<const FontBox*>(&o);
  return f && f->font == font;
}

bool UniviewValue::ColorBox::isEqual(const base::Object& o) const {
  auto* c = dynamic_cast<const ColorBox*>(&o);
  return c && c->color == color;
}

base::Value UniviewValue::fromFont(const gfx::Font& font) { return base::Value(std::make_shared<FontBox>(font)); }

base::Value UniviewValue::fromColor(const gfx::Color& color) { return base::Value(std::make_shared<ColorBox>(color)); }

std::optional<gfx::Font> UniviewValue::font(const base::Value& v) {
  if (auto f = v.objectAs<FontBox>()) return f->font;
  return std::nullopt;
}

std::optional<gfx::Color> UniviewValue::color(const base::Value& v) {
  if (auto c = v.objectAs<ColorBox>()) return c->color;
  return std::nullopt;
}

void UniviewValue::setRect(base::Dictionary& d, std::string_view key, const gfx::Rect& r) {
  d.set(key, base::Dictionary::make({{"X", r.x()}, {"Y", r.y()}, {"Width", r.width()}, {"Height", r.height()}}));
}

void UniviewValue::setPoint(base::Dictionary& d, std::string_view key, const gfx::Point& p) {
  d.set(key, base::Dictionary::make({{"X", p.x}, {"Y", p.y}}));
}

void UniviewValue::setSize(base::Dictionary& d, std::string_view key, const gfx::Size& s) {
  d.set(key, base::Dictionary::make({{"Width", s.width}, {"Height", s.height}}));
}

gfx::Rect UniviewValue::rect(const base::Dictionary& d, std::string_view key) {
  static const char* const names[] = {"X", "Y", "Width", "Height"};
  double v[4];
  if (!readGeometry(d, key, names, v)) return {};
  return {v[0], v[1], v[2], v[3]};
}

gfx::Point UniviewValue::point(const base::Dictionary& d, std::string_view key) {
  static const char* const names[] = {"X", "Y"};
  double v[2];
  if (!readGeometry(d, key, names, v)) return {};
  return {v[0], v[1]};
}

gfx::Size UniviewValue::size(const base::Dictionary& d, std::string_view key) {
  static const char* const names[] = {"Width", "Height"};
  double v[2];
  if (!readGeometry(d, key, names, v)) return {};
  return {v[0], v[1]};
}

std::int64_t UniviewValue::intValue(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  return v.isNumber() ? v.intValue() : 0;
}

bool UniviewValue::boolValue(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  return v.isNumber() && v.boolValue();
}

std::string UniviewValue::string(const base::Dictionary& d, std::string_view key) {
  const base::Value& v = d.get(key);
  return v.isString() ? v.stringValue() : std::string();
}
