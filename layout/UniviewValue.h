#pragma once

// How element dictionaries carry what is not a plain value: fonts and colours as
// small boxed objects; rectangles, points and sizes as geometry values (one small
// box each, written to files in the dictionary form {"X","Y","Width","Height"}).
// Readers are forgiving: a missing or mistyped value reads as nothing or zero, and
// the dictionary form reads as well.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

class UniviewValue {
 public:
  class FontBox : public base::Object {
   public:
    explicit FontBox(gfx::Font f) : font(f) {}
    bool isEqual(const base::Object& o) const override;
    gfx::Font font;
  };
  class ColorBox : public base::Object {
   public:
    explicit ColorBox(gfx::Color c) : color(c) {}
    bool isEqual(const base::Object& o) const override;
    gfx::Color color;
  };

  static base::Value fromFont(const gfx::Font& font);
  static base::Value fromColor(const gfx::Color& color);
  static std::optional<gfx::Font> font(const base::Value& v);
  static std::optional<gfx::Color> color(const base::Value& v);

  // The values that the setters below store.
  static base::Value rectValue(const gfx::Rect& r);
  static base::Value pointValue(const gfx::Point& p);
  static base::Value sizeValue(const gfx::Size& s);
  static void setRect(base::Dictionary& d, std::string_view key, const gfx::Rect& r);
  static void setPoint(base::Dictionary& d, std::string_view key, const gfx::Point& p);
  static void setSize(base::Dictionary& d, std::string_view key, const gfx::Size& s);
  static void setInt(base::Dictionary& d, std::string_view key, std::int64_t v) {
    d.set(key, base::Value(static_cast<long long>(v)));
  }
  static void setBool(base::Dictionary& d, std::string_view key, bool v) { d.set(key, base::Value(v)); }

  static gfx::Rect rect(const base::Dictionary& d, std::string_view key);
  static gfx::Point point(const base::Dictionary& d, std::string_view key);
  static gfx::Size size(const base::Dictionary& d, std::string_view key);
  static std::int64_t intValue(const base::Dictionary& d, std::string_view key);
  static bool boolValue(const base::Dictionary& d, std::string_view key);
  static std::string string(const base::Dictionary& d, std::string_view key);
};
