/*
 * Sizes, fills and draws one re-share entry as a touchable row. layoutOf decides from the JSON
 * which digest parts exist and how high the row is. sizeForEntry and updateRepeateInfo both use
 * it, so a height computed without a view matches the filled one. updateRepeateInfo stores the
 * results and asks for a redraw; draw then paints icon, title and abstract from those fields,
 * while the digest picture is a subview.
 */
#include "feed/ZAFeedRepeastBtn.h"

#include <cmath>

#include "feed/FeedElements.h"
#include "feed/ZATextCache.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextMeasurer.h"

namespace {

const char* iconOf(int type) {
  switch (type) {
    case 20:
      return "global_viewed_icon_diary@2x.png";
    case 30:
      return "global_viewed_icon_picture@2x.png";
    case 40:
      return "global_viewed_icon_video@2x.png";
    default:
      return "global_viewed_icon_internet@2x.png";
  }
}

constexpr double kAbstractWidth = 124;

}  // namespace

ZAFeedRepeastBtn::ZAFeedRepeastBtn() : ZAFeedRepeastBtn(gfx::Rect()) {}

ZAFeedRepeastBtn::ZAFeedRepeastBtn(const gfx::Rect& frame) : ui::Control(frame) {
  setBackgroundColor(gfx::Color::clear());
  typeIconImage_ = FeedElements::bundleImage(iconOf(type_));
  digestImgView_ = std::make_shared<ZACommonImageView>(gfx::Rect(40, 31, 79, 58));
  // Lets touches on the picture reach the row itself.
  digestImgView_->setUserInteractionEnabled(false);
  digestImgView_->setHidden(true);
  addSubview(digestImgView_);
  // The handler is looked up at the moment of the touch, so it can be set or replaced after
  // construction.
  addTarget(
      this,
      [this](ui::Control&) {
        if (handler_) handler_(*this);
      },
      ui::kTouchUpInside);
}

// Every category other than 20, 30 and 40 becomes 10, which iconOf then maps to its default icon.
int ZAFeedRepeastBtn::typeOfCategory(std::int64_t category) {
  return category == 20 || category == 30 || category == 40 ? static_cast<int>(category) : 10;
}

// Only a picture raises the height from 33 to 100. An abstract without a picture is still
// returned, but it gets no rectangle and draw skips it.
ZAFeedRepeastBtn::Layout ZAFeedRepeastBtn::layoutOf(const ZEJson& entry, bool show) {
  Layout l;
  if (!show) return l;
  ZEJson pictures = entry.getJsonForKey("imglist");
  if (pictures.json().isArray() && pictures.count() > 0)
    if (std::string first = pictures.getStringForIndex(0); !first.empty()) l.picture = first;
  if (std::string abstract = entry.getStringForKey("abstract"); !abstract.empty()) l.abstract = abstract;
  if (l.picture) {
    l.abstractRect.origin = {127, 30};
    if (l.abstract) {
      const gfx::Font& font = ZATextCache::sharedInstance().font12();
      // Estimates the lines from the unwrapped width: 300 points over 124 is 2.42, so 3 lines.
      // Beyond four lines the text is cut when drawn.
      double lines = std::ceil(gfx::TextMeasurer::current()->width(font, *l.abstract) / kAbstractWidth);
      l.abstractRect.size = {kAbstractWidth, font.lineHeight() * std::min(lines, 4.0) + 4};
    }
    l.height = 100;
  }
  return l;
}

gfx::Size ZAFeedRepeastBtn::sizeForEntry(const ZEJson& entry, bool showDigestInfo) {
  return {259, layoutOf(entry, showDigestInfo).height};
}

gfx::Size ZAFeedRepeastBtn::updateRepeateInfo(const ZEJson& entry, bool showDigestInfo) {
  title_ = entry.getStringForKey("title");
  Layout l = layoutOf(entry, showDigestInfo);
  digestImgUrl_ = l.picture;
  digestTxt_ = l.abstract;
  if (l.picture) digestTxtRect_ = l.abstractRect;
  // Hidden again when the new entry has no picture, because the row may have shown another entry
  // before.
  digestImgView_->setHidden(!l.picture);
  if (l.picture) digestImgView_->setImageUrl(*l.picture, {});
  type_ = typeOfCategory(entry.getLongLongForKey("category"));
  typeIconImage_ = FeedElements::bundleImage(iconOf(type_));
  setNeedsDisplay();
  return {259, l.height};
}

void ZAFeedRepeastBtn::setHighlighted(bool highlighted) {
  ui::Control::setHighlighted(highlighted);
  // The pressed background is painted in draw, so a change of state needs a redraw.
  setNeedsDisplay();
}

void ZAFeedRepeastBtn::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
  ui::Control::draw(canvas, rect);
  auto& text = ZATextCache::sharedInstance();
  if (isHighlighted())
    canvas.drawImage(FeedElements::bundleImage("global_viewed_list_pressed.png").stretchable(0, 3), bounds());
  gfx::Size icon = typeIconImage_.isNull() ? gfx::Size{} : typeIconImage_.size();
  if (!typeIconImage_.isNull()) canvas.drawImage(typeIconImage_, {{4, 1}, icon});
  canvas.drawText(FeedElements::tailTruncated(text.fontFeedLarge(), title_, 210), {icon.width - 1, 7},
                  text.fontFeedLarge(), ZATextCache::color333333());
  if (digestTxt_ && digestImgUrl_) {
    // The abstract over its lines, the last visible one cut at the end.
    const gfx::Font& font = text.font12();
    double line = font.lineHeight();
    std::string_view rest = *digestTxt_;
    auto measurer = gfx::TextMeasurer::current();
    double y = digestTxtRect_.origin.y;
    while (!rest.empty() && y + line <= digestTxtRect_.origin.y + digestTxtRect_.size.height) {
      // True when no further whole line fits. With 14-point lines and a rectangle of 46, the lines
      // at 0 and 14 are followed by another and the one at 28 is the last.
      bool last = y + 2 * line > digestTxtRect_.origin.y + digestTxtRect_.size.height;
      std::size_t n = measurer->fittingLength(font, rest, digestTxtRect_.size.width);
      // Nothing fits the width, so rest would never shrink and the loop would not end.
      if (n == 0) break;
      std::string shown = last && n < rest.size()
                              ? FeedElements::tailTruncated(font, rest, digestTxtRect_.size.width)
                              : std::string(rest.substr(0, n));
      canvas.drawText(shown, {digestTxtRect_.origin.x, y}, font, ZATextCache::color666666());
      rest.remove_prefix(n);
      y += line;
    }
  }
}
