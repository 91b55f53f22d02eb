#include "layout/UniviewObject.h"

#include "layout/UniviewValue.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

bool isZero(const gfx::Size& s) { return s.width == 0 && s.height == 0; }
bool isZero(const gfx::Point& p) { return p.x == 0 && p.y == 0; }

}  // namespace

std::shared_ptr<UniviewObject> UniviewObject::textObj() {
  auto o = object();
  o->element_type = "UNText";
  o->lineBreakModel = 2;
  return o;
}

std::shared_ptr<UniviewObject> UniviewObject::imageObj() {
  auto o = object();
  o->element_type = "UNImage";
  return o;
}

std::shared_ptr<UniviewObject> UniviewObject::viewObj() {
  auto o = object();
  o->element_type = "UNView";
  return o;
}

base::DictionaryRef UniviewObject::convert2Dictionary() const {
  auto d = base::Dictionary::make();
  if (!frame.isEmpty()) UniviewValue::setRect(*d, "frame", frame);
  if (!bounds.isEmpty()) UniviewValue::setRect(*d, "bounds", bounds);
  if (!isZero(text_offset)) UniviewValue::setSize(*d, "text_offset", text_offset);
  if (z_index != 0) UniviewValue::setInt(*d, "z_index", z_index);
  if (touch_enabled) UniviewValue::setBool(*d, "touch_enabled", true);
  if (draw_selector) d->set("draw_selector", *draw_selector);
  if (!isZero(offset)) UniviewValue::setPoint(*d, "offset", offset);
  if (lineBreakModel > 0) UniviewValue::setInt(*d, "lineBreakModel", lineBreakModel);
  if (element_type) d->set("element_type", *element_type);
  if (text) d->set("text", *text);
  if (file_path) d->set("file_path", *file_path);
  if (resource_name) d->set("resource_name", *resource_name);
  if (key) d->set("key", *key);
  if (backgroundColor) d->set("backgroundColor", UniviewValue::fromColor(*backgroundColor));
  if (textColor) d->set("textColor", UniviewValue::fromColor(*textColor));
  if (shado_color) d->set("shado_color", UniviewValue::fromColor(*shado_color));
  if (highlighted_color) d->set("highlighted_color", UniviewValue::fromColor(*highlighted_color));
  if (font) d->set("font", UniviewValue::fromFont(*font));
  if (image) d->set("image", image);
  if (element_info) d->set("element_info", element_info);
  if (group) d->set("group", group);
  if (elements) d->set("elements", elements);
  if (view) d->set("view", view);
  return d;
}

base::DictionaryRef UniviewObject::convert2ImageElement() const {
  auto d = base::Dictionary::make({{"element_type", "UNImage"}});
  if (!frame.isEmpty()) UniviewValue::setRect(*d, "frame", frame);
  if (!bounds.isEmpty()) UniviewValue::setRect(*d, "bounds", bounds);
  if (!isZero(text_offset)) UniviewValue::setSize(*d, "text_offset", text_offset);
  if (z_index != 0) UniviewValue::setInt(*d, "z_index", z_index);
  if (touch_enabled) UniviewValue::setBool(*d, "touch_enabled", true);
  if (draw_selector) d->set("draw_selector", *draw_selector);
  if (!isZero(offset)) UniviewValue::setPoint(*d, "offset", offset);
  if (backgroundColor) d->set("backgroundColor", UniviewValue::fromColor(*backgroundColor));
  if (file_path) d->set("file_path", *file_path);
  if (resource_name) d->set("resource_name", *resource_name);
  if (image) d->set("image", image);
  return d;
}

base::DictionaryRef UniviewObject::convert2ViewElement() const {
  auto d = base::Dictionary::make({{"element_type", "UNView"}});
  if (view) d->set("view", view);
  if (z_index != 0) UniviewValue::setInt(*d, "z_index", z_index);
  if (draw_selector) d->set("draw_selector", *draw_selector);
  return d;
}

gfx::Size UniviewObject::measureSize() const {
  if (element_type != "UNText" || !text) return {};
  gfx::Font f = font ? *font : gfx::Font::systemFont(16);
  return gfx::TextMeasurer::current()->size(f, std::string_view(*text));
}
