/*
 * Turns a builder's properties into an element dictionary. The factories preset "element_type",
 * callers fill in the fields, and one of three converters writes them out. convert2Dictionary
 * covers every property, while the image and view converters write a fixed type and a smaller set
 * of keys. Properties left at zero or unset are omitted, which keeps dictionaries small and costs
 * readers nothing, because UniviewValue reads a missing number as zero. The converters are const,
 * so one builder can be converted repeatedly.
 */
#include "layout/UniviewObject.h"

#include "core/DictionaryExtending.h"
#include "layout/UniviewValue.h"
#include "platform/base/Singleton.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

// Exact comparison is enough here: it only detects a field left at its default, and the smallest
// nonzero offset still gets written.
bool isZero(const gfx::Size& s) { return s.width == 0 && s.height == 0; }
bool isZero(const gfx::Point& p) { return p.x == 0 && p.y == 0; }

}  // namespace

std::shared_ptr<UniviewObject> UniviewObject::textObj() {
  auto o = object();
  o->element_type = "UNText";
  // Being above zero, this mode is written out by convert2Dictionary; the other factories leave 0,
  // which is omitted.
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
  // Every element has these keys: literals, so an element's keys are neither
  // copied nor counted (several per element, a few thousand per list).
  struct Keys {
    base::String frame{base::String::literal("frame")}, bounds{base::String::literal("bounds")},
        text_offset{base::String::literal("text_offset")}, z_index{base::String::literal("z_index")},
        touch_enabled{base::String::literal("touch_enabled")},
        draw_selector{base::String::literal("draw_selector")}, offset{base::String::literal("offset")},
        lineBreakModel{base::String::literal("lineBreakModel")},
        element_type{base::String::literal("element_type")}, text{base::String::literal("text")},
        file_path{base::String::literal("file_path")}, resource_name{base::String::literal("resource_name")},
        key{base::String::literal("key")}, backgroundColor{base::String::literal("backgroundColor")},
        textColor{base::String::literal("textColor")}, shado_color{base::String::literal("shado_color")},
        highlighted_color{base::String::literal("highlighted_color")}, font{base::String::literal("font")},
        image{base::String::literal("image")}, element_info{base::String::literal("element_info")},
        group{base::String::literal("group")}, elements{base::String::literal("elements")},
        view{base::String::literal("view")};
  };
  // Built once and shared by all calls; each put below refers to these strings instead of making a
  // key from text.
  static const base::Singleton<const Keys> k;
  // Each key goes in at most once, so nothing is looked up before it goes in.
  auto d = base::Dictionary::withCapacity(
      static_cast<std::size_t>(!frame.isEmpty()) + !bounds.isEmpty() + !isZero(text_offset) + (z_index != 0) +
      touch_enabled + draw_selector.has_value() + !isZero(offset) + (lineBreakModel > 0) +
      element_type.has_value() + text.has_value() + file_path.has_value() + resource_name.has_value() +
      key.has_value() + backgroundColor.has_value() + textColor.has_value() + shado_color.has_value() +
      highlighted_color.has_value() + font.has_value() + !image.isAbsent() + !element_info.isAbsent() +
      !group.isAbsent() + (elements != nullptr) + !view.isAbsent());
  // The capacity sum above and the puts below test the same 23 properties, so a new key has to be
  // added to both. A textObj() with only its text set counts 3: lineBreakModel, element_type and
  // text. The append does no lookup, so putting a name twice would not replace the first entry.
  auto put = [&d](const base::String& name, base::Value value) {
    d->appendUnchecked(name, std::move(value));
  };
  // A frame that has a position but counts as empty is dropped whole, position included.
  if (!frame.isEmpty()) put(k->frame, UniviewValue::rectValue(frame));
  if (!bounds.isEmpty()) put(k->bounds, UniviewValue::rectValue(bounds));
  // text_offset is a size and offset a point, so they are stored as different geometry kinds and
  // read back with size() and point().
  if (!isZero(text_offset)) put(k->text_offset, UniviewValue::sizeValue(text_offset));
  // Negative z_index values are kept; only zero, the default, is left out.
  if (z_index != 0) put(k->z_index, static_cast<long long>(z_index));
  if (touch_enabled) put(k->touch_enabled, true);
  if (draw_selector) put(k->draw_selector, *draw_selector);
  if (!isZero(offset)) put(k->offset, UniviewValue::pointValue(offset));
  // Unlike z_index, negative modes are dropped along with zero.
  if (lineBreakModel > 0) put(k->lineBreakModel, static_cast<long long>(lineBreakModel));
  if (element_type) put(k->element_type, *element_type);
  if (text) put(k->text, *text);
  if (file_path) put(k->file_path, *file_path);
  if (resource_name) put(k->resource_name, *resource_name);
  if (key) put(k->key, *key);
  // Equal colours made on one thread normally share a box, so many elements of one colour cost
  // little.
  if (backgroundColor) put(k->backgroundColor, UniviewValue::fromColor(*backgroundColor));
  if (textColor) put(k->textColor, UniviewValue::fromColor(*textColor));
  if (shado_color) put(k->shado_color, UniviewValue::fromColor(*shado_color));
  if (highlighted_color) put(k->highlighted_color, UniviewValue::fromColor(*highlighted_color));
  if (font) put(k->font, UniviewValue::fromFont(*font));
  if (image) put(k->image, image);
  if (element_info) put(k->element_info, element_info);
  if (group) put(k->group, group);
  // Tests the pointer and not the count, so an empty array is still written.
  if (elements) put(k->elements, elements);
  if (view) put(k->view, view);
  return d;
}

// The type is "UNImage" whatever element_type holds. Text, font, key, group, element_info,
// elements and view are not carried over, even when set.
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

// Writes at most four keys. The frame, bounds and touch flag are left out, so a caller that needs
// them in the element must use convert2Dictionary.
base::DictionaryRef UniviewObject::convert2ViewElement() const {
  auto d = base::Dictionary::make({{"element_type", "UNView"}});
  if (view) d->set("view", view);
  if (z_index != 0) UniviewValue::setInt(*d, "z_index", z_index);
  if (draw_selector) d->set("draw_selector", *draw_selector);
  return d;
}

gfx::Size UniviewObject::measureSize() const {
  // An unset element_type also differs from "UNText", so a plain object() measures as zero even
  // with text.
  if (element_type != "UNText" || !text) return {};
  // The 16-point system font stands in for measuring only; convert2Dictionary writes no "font" key
  // when none is set.
  gfx::Font f = font ? *font : gfx::Font::systemFont(16);
  return gfx::TextMeasurer::current()->size(f, std::string_view(*text));
}
