#pragma once

// One opinion of a repaste as a button of the tag strip, and the strip's layout:
// at most 15 buttons in rows 33 points high, each as wide as its name plus 20,
// coloured from red to dark red for the first seven and in lightening greys after.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"

class TagButton : public ui::Button {
 public:
  static constexpr int kMaxTags = 15;
  static constexpr double kRowHeight = 33;

  explicit TagButton(const gfx::Rect& frame);

  std::int64_t tagid() const { return tagid_; }
  void setTagid(std::int64_t tagid) { tagid_ = tagid; }
  // Keeps the colour and hands it to the button.
  void setBackgroundColor(gfx::Color color);
  gfx::Color backgroundColor() const { return backgroundColor_; }

  // The colour of the opinion at `index` (0-based), red and grey as 0-255 values.
  static gfx::Color colorAt(int index);
  // Removes the container's subviews and lays "taglist" ({"id", "name"} items) out
  // in it; each button calls onTap. The strip's height: the last row's y + 33, or
  // 0 with no opinion.
  static double layoutTagStrip(const base::Value& taglist, ui::View& container,
                               const std::function<void(TagButton&)>& onTap);

 private:
  std::int64_t tagid_ = 0;
  gfx::Color backgroundColor_ = gfx::Color::clear();
};
