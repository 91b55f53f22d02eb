/*
 * Keeps the cached line height in step with the font and compares styles attribute by attribute.
 */
#include "layout/rich_style.h"

void rich_style::setFont(std::optional<gfx::Font> font) {
  if (font == font_) return;
  font_ = font;
  textHeight_ = font_ ? font_->lineHeight() : 0;
}

bool rich_style::isEqual(const base::Object& other) const {
  return isEqualStyle(dynamic_cast<const rich_style*>(&other));
}

bool rich_style::isEqualStyle(const rich_style* o) const {
  // A failed cast arrives here as null. The exact type check keeps the comparison symmetric
  // between a style and one of a derived class.
  if (!o || typeid(*o) != typeid(*this)) return false;
  if (align_ != o->align_) return false;
  if (!font_ || !o->font_ || !(*font_ == *o->font_)) return false;
  if (!textColor_ || !o->textColor_ || !(*textColor_ == *o->textColor_)) return false;
  if (!shadowColor_ || !o->shadowColor_ || !(*shadowColor_ == *o->shadowColor_)) return false;
  return shadowOffset_ == o->shadowOffset_;
}
