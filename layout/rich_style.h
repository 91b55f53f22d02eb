#pragma once

// The style of a run of rich text: font, colours, shadow, vertical alignment within
// its line and extra line spacing. Styles travel inside push-style instructions and
// are shared by reference, so the typesetter can complete a style that has no font.

#include <memory>
#include <optional>

#include "platform/base/Object.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

class rich_style : public base::Object {
 public:
  enum Align { kAlignTop = 0, kAlignCenter = 1, kAlignBottom = 2 };

  static std::shared_ptr<rich_style> make() { return std::make_shared<rich_style>(); }

  // The height of one line of the font; 0 without a font.
  double textHeight() const { return textHeight_; }

  const std::optional<gfx::Font>& font() const { return font_; }
  void setFont(std::optional<gfx::Font> font);

  const std::optional<gfx::Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<gfx::Color> c) { textColor_ = c; }
  const std::optional<gfx::Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<gfx::Color> c) { shadowColor_ = c; }
  const std::optional<gfx::Color>& highLightedColor() const { return highLightedColor_; }
  void setHighLightedColor(std::optional<gfx::Color> c) { highLightedColor_ = c; }

  int align() const { return align_; }
  void setAlign(int a) { align_ = a; }
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double s) { lineSpacing_ = s; }
  gfx::Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }

  // Same align, fonts, text colours, shadow colours and shadow offsets. A missing
  // font or colour equals nothing, not even another missing one; the highlight
  // colour and the line spacing are not compared.
  bool isEqual(const base::Object& other) const override;
  bool isEqualStyle(const rich_style* other) const;

 private:
  double textHeight_ = 0;
  std::optional<gfx::Font> font_;
  std::optional<gfx::Color> textColor_;
  std::optional<gfx::Color> shadowColor_;
  std::optional<gfx::Color> highLightedColor_;
  int align_ = 0;
  double lineSpacing_ = 0;
  gfx::Size shadowOffset_;
};

using RichStyleRef = std::shared_ptr<rich_style>;
