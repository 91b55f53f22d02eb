/*
 * Lays out detail headers from an item's JSON by working down the page with a running y, where
 * each block starts at the height the one before it left. The voice header joins the author row,
 * the intro, the picture and video block, the player, an optional forwarded block and the source
 * and location line, in that order. Pictures that are not cached get a fallback size, and their
 * addresses are gathered for the caller to download. The order of the blocks matters, because
 * moving one changes the y of all that follow.
 */
#include "feed/ZADynamicFinalModel2UI.h"

#include <algorithm>

#include "feed/FeedElements.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedVideoImageView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZARepeatBGView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZEAudioPlayerViewProvider.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "layout/UniviewValue.h"
#include "platform/ui/ImageCache.h"

using namespace FeedElements;

namespace {

// The left edge of a media column, the size of a picture or video that stands alone (full), and
// the size of each when the two share a row (half).
struct Column {
  int x, fullW, fullH, halfW, halfH;
};
constexpr Column kItemColumn{8, 304, 228, 151, 113};
constexpr Column kForwardedColumn{13, 294, 163, 146, 109};
// Left edge of a video with a picture beside it, which fits both columns. The half pictures end at
// 8 + 151 = 159 and 13 + 146 = 159, leaving a gap of 2, and the videos end at 161 + 151 = 312 and
// 161 + 146 = 307, the right edges of the two columns. Changing a half width means checking this
// value too.
constexpr int kVideoXBeside = 161;

// An empty "audio" dictionary counts as no clip, so no room is kept for a player.
bool hasClip(const ZEJson& object) {
  return object.getObjectForKey("audio").isDictionary() && object.getJsonForKey("audio").count() > 0;
}

void placePlayer(base::Array& list, const ZEJson& object, std::int64_t rid, double x, int y) {
  ZEJson clip = object.getJsonForKey("audio");
  ZEAudioPlayerViewProvider::place(list, clip.getStringForKey("link"), rid, 1, clip.getIntForKey("aulen"),
                                   {x, static_cast<double>(y), 242, 36});
}

}  // namespace

void ZADynamicFinalModel2UI::addAuthor(base::Array& list, const base::DictionaryRef& user,
                                       gfx::Point anchor) {
  auto avatar = Uniview::getCachedUIView<ZAHeaderIconView>();
  avatar->setIconTypeFrameOriginAnchor(0, anchor);
  avatar->setTouchEnable(true);
  avatar->setParam(touch(ZAFeedModel2UI::kTouchUser, user));
  avatar->setImageWithURL(user->get(ZAUtils_Dynamic::kUserLogo), 0);
  addView(list, avatar);

  RichText name;
  name.appendUserInfo(user);
  RichText::Layout style;
  style.font = fonts().fontFeedLarge();
  style.textColor = ZATextCache::colorClickable();
  style.shadowColor = ZATextCache::colorTxtShadow();
  style.shadowOffset = {0, 1};
  style.maxLines = 1;
  style.lineBreakMode = kTruncateTail;
  gfx::Rect used;
  UniviewArray::combineRichTextElementGroupInfo(
      list,
      name.generateElements({anchor.x + 45, anchor.y + 9, kUnbounded, kUnbounded}, nullptr, &used, style));
}

base::ArrayRef ZADynamicFinalModel2UI::generateUserHeader(const ZEJson& item, gfx::Point anchor,
                                                          int* outEndY) {
  auto list = base::Array::make();
  addAuthor(*list, ZAUtils_Dynamic::feedUserInfoOfData(item), anchor);

  std::string stime = item.getStringForKey("stime");
  gfx::Size size = stime.empty() ? gfx::Size{} : textSize(fonts().fontFeedTipInfo(), stime);
  // The stamp ends at x 313 whatever its width. Its y of 22 is fixed and does not follow the
  // anchor as the name and the rules do, so it matches an anchor of {8, 10}; with that anchor the
  // rules fall at 56 and 57 and the end y is 58.
  addText(*list, stime, {313 - size.width, 22, size.width, size.height},
          {fonts().fontFeedTipInfo(), ZATextCache::colorB4B4B4(), gfx::Color::white(), {0, 1}});
  addFill(*list, {anchor.x, anchor.y + 46, 303, 1}, gfx::Color::hex(0xEDE8E3));
  addFill(*list, {anchor.x, anchor.y + 47, 303, 1}, gfx::Color::rgba(1, 1, 1, 0.5));
  *outEndY = static_cast<int>(anchor.y + 48);
  return list;
}

base::DictionaryRef ZADynamicFinalModel2UI::typesettingImages(const ZEJson& images, const ZEJson& videos,
                                                              gfx::Point start, bool forwarded) {
  // Callers also pass true for the outer item when it forwards another one, so that item's own
  // pictures take the narrower column as well.
  const Column& c = forwarded ? kForwardedColumn : kItemColumn;
  int y = static_cast<int>(start.y);
  auto elements = base::Array::make();
  auto downloads = base::Array::make();
  ZEJson picture = images.json().isArray() ? images.getJsonForIndex(0) : ZEJson();
  std::string thumbnail = picture.getStringForKey("thumbnail");
  bool hasPicture = picture.getObjectForKey("thumbnail").isString() && !thumbnail.empty();
  bool hasVideo = videos.json().isArray() && videos.count() > 0;
  // Starts at the top, so an "endy" equal to the start y tells the caller that nothing was placed
  // and no gap is needed.
  int end = y;
  if (hasPicture) {
    auto cached = cachedPicture(thumbnail);
    int w = c.fullW, h = c.fullH;
    // A cached picture keeps its proportions at the column's width: 608 x 400 pixels in the 304
    // column gives a height of 200. One that is not cached takes the column's full height until it
    // is laid out again.
    if (cached)
      h = static_cast<int>(static_cast<double>(c.fullW) * cached->pixelHeight() / cached->pixelWidth());
    else
      downloads->push(thumbnail);
    // Beside a video the scaled height is given up for the fixed half size, so that both views are
    // equally high.
    if (hasVideo) {
      w = c.halfW;
      h = c.halfH;
    }
    auto view = Uniview::getCachedUIView<ZAFeedImageView>();
    view->setImage(cached ? *cached : gfx::Image());
    view->setOpaque(true);
    view->setFrame(
        {static_cast<double>(c.x), static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)});
    view->setTag(ZAFeedModel2UI::kTagFirstPicture);
    view->setParam(touch(ZAFeedModel2UI::kTouchRecordPicture,
                         pictureInfo(picture.json(), std::nullopt, ZAFeedModel2UI::kTagFirstPicture)));
    addView(*elements, view);
    end = y + h;
  }
  if (hasVideo) {
    ZEJson video = videos.getJsonForIndex(0);
    std::string thumb = video.getStringForKey("thumb");
    auto cached = cachedPicture(thumb);
    // A video without a thumb still gets its view and its touch record, with an empty image and
    // nothing to download.
    if (!cached && !thumb.empty()) downloads->push(thumb);
    double x = hasPicture ? kVideoXBeside : c.x;
    int w = hasPicture ? c.halfW : c.fullW, h = hasPicture ? c.halfH : c.fullH;
    auto view = Uniview::getCachedUIView<ZAFeedVideoImageView>();
    view->setImage(cached ? *cached : gfx::Image());
    view->setOpaque(true);
    view->setUserInteractionEnabled(true);
    view->setFrame({x, static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)});
    view->setParam(touch(ZAFeedModel2UI::kTouchVideo,
                         base::Dictionary::make({{"link", video.getStringForKey("url")},
                                                 {"title", video.getStringForKey("title")},
                                                 {"type", video.getObjectForKey("type")}})));
    addView(*elements, view);
    end = std::max(end, y + h);
  }
  return base::Dictionary::make({{"elements", elements}, {"downloads_url", downloads}, {"endy", end}});
}

base::DictionaryRef ZADynamicFinalModel2UI::audioFinalHeader(const ZEJson& item) {
  auto list = base::Array::make();
  auto downloads = base::Array::make();
  int y = 10;
  auto header = generateUserHeader(item, {8, 10}, &y);
  // Done ahead of hasClip and placePlayer, which read "audio" from the same item.
  ZAFeedModel2UI::normaliseVoiceClip(item);
  UniviewArray::combineRichTextElementGroupInfo(*list, header);
  y += 9;
  bool hasForwarded = item.haveJsonValueForKey("sub_info");
  std::int64_t rid = item.getLongLongForKey("rid");

  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used =
      layoutRichText(intro, {8, static_cast<double>(y), 306, kUnbounded}, fonts().fontFeedLarge(),
                     ZATextCache::color333333(), 0, kTruncateTail, list.get());
  y = advance(y, used.size.height + 6);
  auto block = typesettingImages(item.getJsonForKey("images"), item.getJsonForKey("video"),
                                 {8, static_cast<double>(y)}, hasForwarded);
  mergeElements(*list, block->get("elements"));
  appendAll(*downloads, block->get("downloads_url"));
  // The gap of 7 is added only if the block placed something. From y 100, a picture 228 high ends
  // at 328 and y becomes 335; with no picture or video the end is still 100 and y stays.
  if (int end = static_cast<int>(block->get("endy").intValue()); end != y) y = end + 7;
  if (hasClip(item)) {
    placePlayer(*list, item, rid, 10, y);
    // The player's height of 36 plus a gap of 7.
    y += 43;
  }

  if (hasForwarded) {
    ZEJson sub = item.getJsonForKey("sub_info");
    // Remembers where the forwarded block begins, since its background is framed from here once
    // the content is laid out.
    int top = y;
    y += 4;
    ZAFeedModel2UI::normaliseVoiceClip(sub);
    RichText text(sub.getObjectForKey("intro"));
    used = layoutRichText(text, {12, static_cast<double>(y), 294, kUnbounded}, fonts().fontFeedSubContent(),
                          ZATextCache::color666666(), 0, kTruncateTail, list.get());
    y = advance(y, used.size.height + 4);
    auto inner = typesettingImages(sub.getJsonForKey("images"), sub.getJsonForKey("video"),
                                   {12, static_cast<double>(y)}, true);
    mergeElements(*list, inner->get("elements"));
    appendAll(*downloads, inner->get("downloads_url"));
    if (int end = static_cast<int>(inner->get("endy").intValue()); end != y) y = end + 5;
    if (hasClip(sub)) {
      placePlayer(*list, sub, rid, 13, y);
      y += 43;
    }
    // Comes after the forwarded content because only then is the height known. It spans from 4
    // above the text to the y the content reached, and the 7 added afterwards lies outside it.
    auto background = Uniview::getCachedUIView<ZAFinalRepeatBGView>();
    background->setOpaque(true);
    background->setFrame({8, static_cast<double>(top), 304, static_cast<double>(y - top)});
    addView(*list, background, -1);
    y += 7;
  }

  double left = hasForwarded ? 12 : 8;
  std::string source = item.getStringForKey("source"), location = item.getStringForKey("location");
  // Source and location share one line, so y advances once for both. The source alone starts at
  // the left edge; with a location it moves to the right and ends at x 304, so a source 80 wide
  // starts at 224.
  if (!source.empty() || !location.empty()) {
    const gfx::Font& font = fonts().fontFeedTipInfo();
    double line = lineHeight(font);
    double w = 0;
    if (!source.empty()) {
      std::string text = "来自" + source;
      w = textSize(font, text).width;
      addText(*list, text, {location.empty() ? left : 304 - w, static_cast<double>(y), w, line},
              {font, ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}, kTruncateTail});
    }
    if (!location.empty()) {
      addImage(*list, "global_icon_lbs@2x.png", {left, static_cast<double>(y), 12, 12});
      addText(*list, location, {left + 12, static_cast<double>(y), 292 - w, line},
              {font, ZATextCache::color666666(), ZATextCache::colorTxtShadow(), {0, 1}, kTruncateTail});
    }
    y = advance(y, line + 7);
  }
  auto result = base::Dictionary::make({{"elements", list}, {"downloads_url", downloads}});
  UniviewValue::setSize(*result, "size", {320, static_cast<double>(y)});
  return result;
}
