#pragma once

// Builder of one element dictionary: properties mirror the keys, and
// convert2Dictionary writes each key only when its value is set.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

class UniviewObject {
 public:
  static std::shared_ptr<UniviewObject> object() { return std::make_shared<UniviewObject>(); }
  // "UNText" with line-break mode 2 (clip).
  static std::shared_ptr<UniviewObject> textObj();
  static std::shared_ptr<UniviewObject> imageObj();
  static std::shared_ptr<UniviewObject> viewObj();

  gfx::Rect frame;
  gfx::Rect bounds;
  gfx::Size text_offset;
  std::int64_t z_index = 0;
  bool touch_enabled = false;
  std::optional<std::string> draw_selector;
  gfx::Point offset;
  std::int64_t lineBreakModel = 0;
  std::optional<std::string> element_type, text, file_path, resource_name, key;
  std::optional<gfx::Color> backgroundColor, textColor, shado_color, highlighted_color;
  std::optional<gfx::Font> font;
  base::Value image;         // an image object
  base::Value element_info;  // any object
  base::Value group;         // a number
  base::ArrayRef elements;
  base::Value view;  // a view object

  base::DictionaryRef convert2Dictionary() const;
  base::DictionaryRef convert2ImageElement() const;
  base::DictionaryRef convert2ViewElement() const;
  // The one-line size of the text in the font for a "UNText" builder; zero otherwise.
  gfx::Size measureSize() const;

  // Reuse hooks that keep nothing.
  static std::shared_ptr<UniviewObject> dequeueUniviewObject(const std::string&) { return nullptr; }
  bool pushToReuseablePool() { return false; }
  static void onMemoryWarning() {}
};

using UniviewObjectRef = std::shared_ptr<UniviewObject>;
