/*
 * Shows an icon with a counter and swaps the icon while pressed. Each subclass constructor calls
 * initialize with its own icons; setActionNumber later updates the title that drawContent paints
 * beside the icon.
 */
#include "feed/ZAFeedUgcBtn.h"

#include "feed/FeedElements.h"
#include "feed/ZATextCache.h"
#include "platform/ui/BundleImages.h"

ZAFeedUgcBtn::ZAFeedUgcBtn() : ZAFeedUgcBtn(gfx::Rect()) {}

// Matches the initial actionNumber_ of 0, since setActionNumber(0) returns early and would not set
// the title.
ZAFeedUgcBtn::ZAFeedUgcBtn(const gfx::Rect& frame) : ParamButton(frame) { setTitle("0"); }

void ZAFeedUgcBtn::initialize(const char* normalIcon, const char* touchedIcon) {
  normalIconImage_ = FeedElements::bundleImage(normalIcon);
  if (touchedIcon) touchedIconImage_ = FeedElements::bundleImage(touchedIcon);
  setFont_color(ZATextCache::colorB4B4B4());
  setFont(ZATextCache::sharedInstance().font10());
}

void ZAFeedUgcBtn::setActionNumber(int number) {
  if (number == actionNumber_) return;
  actionNumber_ = number;
  setTitle(number < 100 ? std::to_string(number) : "99+");
}

// The like button has no touched icon, so it keeps its normal one while pressed.
void ZAFeedUgcBtn::drawContent(gfx::Canvas& canvas, const gfx::Image&) {
  const gfx::Image& icon =
      looksPressed() && !touchedIconImage_.isNull() ? touchedIconImage_ : normalIconImage_;
  drawIconAndTitle(canvas, icon, true);
}

ZAUgcCommentButton::ZAUgcCommentButton() {
  initialize("ugc_btn_comment@2x.png", "ugc_btn_comment_pressed@2x.png");
}

ZAUgcRepeatButton::ZAUgcRepeatButton() {
  initialize("ugc_btn_forwarded@2x.png", "ugc_btn_forwarded_pressed@2x.png");
}

ZAUgcLikeButton::ZAUgcLikeButton() { initialize("ugc_btn_praise@2x.png", nullptr); }

void ZAUgcLikeButton::setLiked(bool liked) {
  if (liked == liked_) return;
  // The liked state lives in the normal icon, so it persists after the touch ends.
  setNormalIconImage(
      FeedElements::bundleImage(liked ? "ugc_btn_praise_pressed@2x.png" : "ugc_btn_praise@2x.png"));
  liked_ = liked;
}
