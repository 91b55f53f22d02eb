#pragma once

// The action panel's buttons: an icon and a counter ("99+" from 100 on), the
// comment, forward and like buttons, the last with its liked state.

#include "feed/ParamButton.h"

class ZAFeedUgcBtn : public ParamButton {
 public:
  ZAFeedUgcBtn();
  explicit ZAFeedUgcBtn(const gfx::Rect& frame);

  int actionNumber() const { return actionNumber_; }
  void setActionNumber(int number);
  const gfx::Image& normalIconImage() const { return normalIconImage_; }
  void setNormalIconImage(gfx::Image image) { normalIconImage_ = std::move(image); }
  const gfx::Image& touchedIconImage() const { return touchedIconImage_; }
  void setTouchedIconImage(gfx::Image image) { touchedIconImage_ = std::move(image); }

 protected:
  void drawContent(gfx::Canvas& canvas, const gfx::Image& icon) override;
  bool drawsBackground() const override { return false; }
  // Icons and the counter's look.
  void initialize(const char* normalIcon, const char* touchedIcon);

 private:
  gfx::Image normalIconImage_, touchedIconImage_;
  int actionNumber_ = 0;
};

class ZAUgcCommentButton : public ZAFeedUgcBtn {
 public:
  ZAUgcCommentButton();
};

class ZAUgcRepeatButton : public ZAFeedUgcBtn {
 public:
  ZAUgcRepeatButton();
};

class ZAUgcLikeButton : public ZAFeedUgcBtn {
 public:
  ZAUgcLikeButton();
  bool liked() const { return liked_; }
  // Swaps the icon; the counter set with it redraws.
  void setLiked(bool liked);

 private:
  bool liked_ = false;
};
