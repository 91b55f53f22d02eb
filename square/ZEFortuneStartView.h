#pragma once

// Five stars in a row (12 points each, tagged 100 to 104), the first n lit.

#include "platform/ui/View.h"

class ZEFortuneStartView : public ui::View {
 public:
  static constexpr int kStars = 5;
  static constexpr int kFirstTag = 100;
  explicit ZEFortuneStartView(const gfx::Rect& frame);
  // n <= 0 lights none, n >= 5 all five.
  void setStarLevel(int n);
  int starLevel() const { return level_; }
  // Stars of a fortune index 0..100: one per 20 begun, none for 0 or less.
  static int starsOfIndex(long long value);

 private:
  int level_ = 0;
};
