// The detail headers of records, check-ins, photo and album forwards and photos.

#include <algorithm>
#include <limits>
#include <string>

#include "core/ZAUtils_Time.h"
#include "feed/FeedElements.h"
#include "feed/ZADynamicFinalModel2UI.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZARepeatBGView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZAWebImageView.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "layout/UniviewValue.h"
#include "platform/base/Saturating.h"
#include "platform/ui/ImageCache.h"

using namespace FeedElements;

namespace {

// Wraps a finished list as the header's answer. With null `downloads` the "downloads_url" key is
// left out altogether, which differs from an empty list.
base::DictionaryRef result(const base::ArrayRef& list, int height, const base::ArrayRef& downloads) {
  auto out = base::Dictionary::make({{"elements", list}});
  if (downloads) out->set("downloads_url", downloads);
  UniviewValue::setSize(*out, "size", {320, static_cast<double>(height)});
  return out;
}

double d(int v) { return static_cast<double>(v); }

// Height of a picture 304 wide from its cached size, else `fallback`; never above 324.
int scaledHeight(const std::optional<gfx::Image>& image, int fallback) {
  // The division is done in floating point and cut to whole points at the end. A cached 608 x 400
  // picture gives 400 / 608 * 304 = 200, while a 304 x 600 one would give 600 and is held at 324;
  // the callers keep the width at 304 even then.
  int h = image ? static_cast<int>(static_cast<double>(image->pixelHeight()) / image->pixelWidth() * 304)
                : fallback;
  return std::min(h, 324);
}

}  // namespace

// Follows the voice header's order without the players: author row, intro, media, forwarded block,
// then source and location. The author row ends at 58, so the intro starts at 67.
base::DictionaryRef ZADynamicFinalModel2UI::recordFinalHeader(const ZEJson& item) {
  auto list = base::Array::make();
  auto downloads = base::Array::make();
  int y = 10;
  UniviewArray::combineRichTextElementGroupInfo(*list, generateUserHeader(item, {8, 10}, &y));
  y += 9;
  bool forwarded = item.haveJsonValueForKey("sub_info");

  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used = layoutRichText(intro, {8, d(y), 306, kUnbounded}, fonts().fontFeedLarge(),
                                  ZATextCache::color333333(), 0, kTruncateTail, list.get());
  y = advance(y, used.size.height + 6);
  // When the record forwards another item, its own media also go into the forwarded column, 13
  // from the left and 294 wide instead of 8 and 304.
  auto block =
      typesettingImages(item.getJsonForKey("images"), item.getJsonForKey("video"), {8, d(y)}, forwarded);
  mergeElements(*list, block->get("elements"));
  appendAll(*downloads, block->get("downloads_url"));
  // An end equal to y means the block is empty, and then no gap is added. Otherwise the next block
  // starts 7 below the media.
  if (int end = static_cast<int>(block->get("endy").intValue()); end != y) y = end + 7;

  double left = 8;
  if (forwarded) {
    ZEJson sub = item.getJsonForKey("sub_info");
    // Kept for the background, which needs the block's top after y has moved on.
    int top = y;
    y = top + 4;
    RichText text(sub.getObjectForKey("intro"));
    used = layoutRichText(text, {12, d(y), 294, kUnbounded}, fonts().fontFeedSubContent(),
                          ZATextCache::color666666(), 0, kTruncateTail, list.get());
    y = advance(y, used.size.height + 4);
    auto inner = typesettingImages(sub.getJsonForKey("images"), sub.getJsonForKey("video"), {12, d(y)}, true);
    mergeElements(*list, inner->get("elements"));
    appendAll(*downloads, inner->get("downloads_url"));
    if (int end = static_cast<int>(inner->get("endy").intValue()); end != y) y = end + 5;
    // Framed last, when y holds the block's bottom. The height includes the 4 above the text and,
    // if there are media, the 5 below them; the 7 added next separates the block from what
    // follows.
    auto background = Uniview::getCachedUIView<ZAFinalRepeatBGView>();
    background->setOpaque(true);
    background->setFrame({8, d(top), 304, d(y - top)});
    addView(*list, background, -1);
    y += 7;
    // Brings the source and location line into line with the forwarded text, which also starts at
    // 12.
    left = 12;
  }

  std::string source = item.getStringForKey("source"), location = item.getStringForKey("location");
  if (!source.empty() || !location.empty()) {
    const gfx::Font& font = fonts().fontFeedTipInfo();
    double line = lineHeight(font);
    TextStyle tip{font, ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}, kTruncateTail};
    double w = 0;
    if (!source.empty()) {
      std::string text = "来自" + source;
      w = textSize(font, text).width;
      // The source stands at the left when it is alone, but ends at x 304 when a location takes
      // the left side. The location's width is reduced by `w`, which stays 0 without a source.
      addText(*list, text, {location.empty() ? left : 304 - w, d(y), w, line}, tip);
    }
    if (!location.empty()) {
      addImage(*list, "global_icon_lbs@2x.png", {left, d(y), 12, 12});
      addText(*list, location, {left + 12, d(y), 292 - w, line}, tip);
    }
    y = advance(y, line + 7);
  }
  return result(list, y, downloads);
}

// Stacks the author row, the place name, the intro, an optional picture and the map. Both image
// heights depend on what is cached, so the header's size can differ when the same item is laid out
// again after its downloads.
base::DictionaryRef ZADynamicFinalModel2UI::checkinFinalHeader(const ZEJson& item) {
  auto list = base::Array::make();
  auto downloads = base::Array::make();
  ZEJson title = item.getJsonForKey("title");
  int y = 10;
  UniviewArray::combineRichTextElementGroupInfo(*list, generateUserHeader(item, {8, 10}, &y));
  y += 9;

  addImage(*list, "global_icon_lbs_red@2x.png", {8, d(y), 14, 14});
  const gfx::Font& font15 = fonts().font15();
  std::string poi = title.getStringForKey("poiname");
  // An empty place name is not measured and takes a zero size. The row keeps its height
  // regardless, because y advances by the font's line height and not by this size.
  gfx::Size poiSize = poi.empty() ? gfx::Size{} : textSize(font15, poi);
  // Starts at 22, directly after the icon, which is 14 wide from x 8.
  addText(*list, poi, {22, d(y - 1), poiSize.width, poiSize.height}, {font15, ZATextCache::color333333()});
  y = advance(y, lineHeight(font15) + 7);

  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used = layoutRichText(intro, {8, d(y), 247, kUnbounded}, font15, ZATextCache::color666666(), 0,
                                  kClip, list.get());
  y = advance(y, used.size.height + 8);

  ZEJson picture = item.getJsonForKey("imglist").getJsonForIndex(0);
  // Without a "thumbnail" string the picture takes no room at all, unlike the map below.
  if (picture.getObjectForKey("thumbnail").isString()) {
    std::string thumbnail = picture.getStringForKey("thumbnail");
    auto image = cachedPicture(thumbnail);
    if (!image) downloads->push(thumbnail);
    // Uses 182 until the picture is cached, then its scaled height. With 182 the map starts 182 +
    // 10 = 192 below the picture's top.
    int h = scaledHeight(image, 182);
    auto view = Uniview::getCachedUIView<ZAFeedImageView>();
    view->setImage(image ? *image : gfx::Image());
    view->setOpaque(true);
    view->setUserInteractionEnabled(true);
    view->setFrame({8, d(y), 304, d(h)});
    view->setTag(ZAFeedModel2UI::kTagCheckIn);
    view->setParam(touch(ZAFeedModel2UI::kTouchCheckInPicture,
                         pictureInfo(picture.json(), std::nullopt, ZAFeedModel2UI::kTagCheckIn)));
    addView(*list, view);
    y += h + 10;
  }

  // The map area is laid out even without a map.
  std::string map = title.getStringForKey("url");
  auto mapImage = cachedPicture(map);
  if (!mapImage && !map.empty()) downloads->push(map);
  // With no cached map the area is 92 high, and y advances by 92 + 8 = 100.
  int h = scaledHeight(mapImage, 92);
  auto mapView = Uniview::getCachedUIView<ZAWebImageView>();
  mapView->setOpaque(true);
  mapView->setUserInteractionEnabled(true);
  mapView->setFrame({8, d(y), 304, d(h)});
  mapView->setImageUrl(map);
  // An absent item is passed on as an explicit null, so the touch record still gets a value.
  mapView->setParam(
      touch(ZAFeedModel2UI::kTouchCheckInItem, item.json().isAbsent() ? base::Value::null() : item.json()));
  addView(*list, mapView);
  y += h + 8;
  return result(list, y, downloads);
}

// Lays out the author row and the intro, then a shaded block with the forwarded title and its
// photos. The block's background is added at the end, when the photo area has reported where it
// stops.
base::DictionaryRef ZADynamicFinalModel2UI::forwardAlbumPhotoFinalHeader(const ZEJson& item) {
  auto list = base::Array::make();
  int y = 10;
  UniviewArray::combineRichTextElementGroupInfo(*list, generateUserHeader(item, {8, 10}, &y));
  y += 9;
  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used = layoutRichText(intro, {8, d(y), 306, kUnbounded}, fonts().font15(),
                                  ZATextCache::color333333(), 0, kClip, list.get());
  // Cut to whole points, so the shaded block begins on an integer. With y 67 and a text height of
  // 18.5, the sum 90.5 becomes 90 and the block's text starts at 94.
  int top = static_cast<int>(y + used.size.height + 5);
  y = top + 4;
  RichText subTitle(item.getObjectForKey("sub_title"));
  used = layoutRichText(subTitle, {13, d(y), 294, kUnbounded}, fonts().fontFeedSubContent(),
                        ZATextCache::color666666(), 0, kClip, list.get());
  y = advance(y, used.size.height + 3);
  const int widths[2] = {192, 100};
  const int heights[2] = {148, 73};
  // Passed by address to receive the bottom of the photo area. It starts as y so that the line
  // after the call has a usable value even if nothing is written to it.
  int end = y;
  auto photos = ZAFeedModel2UI::typesettingPhotoAreaAnchorFrom({13, d(y)}, 294, item.getJsonForKey("imglist"),
                                                               widths, heights, 3, false, &end, false);
  UniviewArray::combineRichTextElementGroupInfo(*list, photos);
  // This gap of 5 is added without a test for an empty area, unlike the gaps after the picture and
  // video blocks of records.
  y = end + 5;
  auto background = Uniview::getCachedUIView<ZAFinalRepeatBGView>();
  background->setOpaque(true);
  background->setFrame({8, d(top), 303, d(y - top)});
  addView(*list, background, -1);
  y += 8;
  // Null instead of a list, so this header's answer has no "downloads_url" and a reader must cope
  // with the missing key.
  return result(list, y, nullptr);
}

int ZADynamicFinalModel2UI::photoHeight(const ZEJson& photo) {
  std::int64_t height = photo.getLongLongForKey("height");
  std::int64_t width = photo.getLongLongForKey("width");
  // A photo whose width is unknown keeps the space of one whose height is.
  if (height < 1 || width < 1) return 282;
  // Computed wide so that absurd sizes from the server cannot overflow.
  long double h = static_cast<long double>(height) * 304 / static_cast<long double>(width);
  // A photo 608 wide and 912 high gives 912 * 304 / 608 = 456. The limit of half the largest int
  // leaves headroom for the offsets that photoFinalHeader adds to this height, such as the 76 down
  // to the caption.
  return static_cast<int>(std::min<long double>(h, std::numeric_limits<int>::max() / 2));
}

// Places everything below the photo relative to its height `q`, so the picture, the caption row
// and the running y must change together. The title and the activity line are optional and take no
// room when they are missing.
base::DictionaryRef ZADynamicFinalModel2UI::photoFinalHeader(const ZEJson& photo) {
  auto list = base::Array::make();
  // A photo without a "user" dictionary gets an empty one, because addAuthor reads the logo
  // through the reference it is given.
  ZEJson userJson = photo.getJsonForKey("user");
  base::DictionaryRef user =
      userJson.json().isDictionary() ? userJson.json().dictionaryValue() : base::Dictionary::make();
  // Calls addAuthor directly, since the time here is made from "ctime" and not taken from "stime".
  // The stamp and the two rules are therefore placed below by hand, at the spots
  // generateUserHeader gives for the same anchor: 10 + 46 = 56 and 10 + 47 = 57.
  addAuthor(*list, user, {8, 10});

  const gfx::Font& tipFont = fonts().fontFeedTipInfo();
  // A photo without its time shows none rather than the start of the epoch.
  std::int64_t ctime = photo.getLongLongForKey("ctime");
  std::string time = ctime > 0 ? ZAUtils_Time::convert2ChatTime(static_cast<double>(ctime)) : std::string();
  if (!time.empty()) {
    gfx::Size timeSize = textSize(tipFont, time);
    addText(*list, time, {313 - timeSize.width, 22, timeSize.width, timeSize.height},
            {tipFont, ZATextCache::colorB4B4B4(), gfx::Color::white(), {0, 1}});
  }
  addFill(*list, {8, 56, 303, 1}, gfx::Color::hex(0xEDE8E3));
  addFill(*list, {8, 57, 303, 1}, gfx::Color::rgba(1, 1, 1, 0.5));

  // Known from the photo's own data before it is loaded, so a later arrival of the picture does
  // not move the rest. With an unknown size `q` is 282: the picture runs from 66 to 348 and the
  // caption row starts 10 lower, at 358.
  int q = photoHeight(photo);
  auto picture = Uniview::getCachedUIView<ZAWebImageView>();
  picture->setOpaque(true);
  picture->setEnableGifTag(true);
  picture->setUserInteractionEnabled(true);
  picture->setFrame({8, 66, 304, d(q)});
  picture->setTag(911);
  picture->setParam(base::Dictionary::make({{"touch_type", 7}, {"viewtag", 911}}));
  picture->setImageUrl(photo.getStringForKey("nHD"));
  addView(*list, picture);

  const gfx::Font& font15 = fonts().font15();
  double line15 = lineHeight(font15);
  TextStyle grey{font15, ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}, kTruncateTail};
  addText(*list, "《" + std::string(photo.getStringForKey("albumname")) + "》", {8, d(q + 76), 256, line15},
          grey);
  const gfx::Font& font12 = fonts().font12();
  // The stored index counts from 0 and the shown one from 1, so index 0 of 12 reads "1/12". The
  // saturating add keeps the largest int from overflowing.
  std::string position = std::to_string(base::saturatingAdd(photo.getIntForKey("index"), 1)) + "/" +
                         std::to_string(photo.getCountForKey("total"));
  gfx::Size posSize = textSize(font12, position);
  // Placed by its measured width so that it ends near x 314, on the same row as the album name.
  addText(*list, position,
          {d(static_cast<int>(314 - posSize.width)), d(q + 76), posSize.width, posSize.height},
          {font12, ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}});
  // The row's top, one line and a gap of 8: with `q` 282 and a line height of 18, y becomes 384.
  int y = static_cast<int>(q + 76 + line15 + 8);

  base::Value title = photo.getObjectForKey("title");
  if (title.isString() && !title.stringValue().empty()) {
    RichText text(std::string(title.stringValue()), false);
    gfx::Rect used = layoutRichText(text, {8, d(y), 304, kUnbounded}, font15, ZATextCache::color333333(), 0,
                                    0, list.get());
    y = advance(y, used.size.height + 8);
  }

  ZEJson activity = photo.getJsonForKey("activity");
  base::Value activityTitle = activity.getObjectForKey("title");
  // The whole line, brackets included, appears only if the activity has a title that is a
  // non-empty string.
  if (activityTitle.isString() && !activityTitle.stringValue().empty()) {
    RichText link;
    // The group start carries the touch record and the group end closes it, with only the
    // activity's title between them, so the brackets and the lead-in stay outside the touchable
    // part. Both pairs, group start with end and beginStyle with commitStyle, must stay balanced
    // around the title.
    link.inStyle(FeedElements::style(font15, ZATextCache::colorB4B4B4()), [&] {
      link.appendText("（来自照片活动：", false);
      link.addDictionary(
          base::Dictionary::make({{"type", RichText::kGroupStart},
                                  {"info", base::Dictionary::make({{"touch_type", 29},
                                                                   {"url", activity.getObjectForKey("url")},
                                                                   {"id", activity.getObjectForKey("id")},
                                                                   {"title", activityTitle}})}}));
      link.beginStyle(FeedElements::style(font15, ZATextCache::colorClickable()));
      link.addDictionary(base::Dictionary::make({{"type", RichText::kText}, {"text", activityTitle}}));
      link.commitStyle();
      link.addDictionary(base::Dictionary::make({{"type", RichText::kGroupEnd}}));
      link.appendText("）", false);
    });
    gfx::Rect used = layoutRichText(link, {8, d(y), 304, kUnbounded}, font15, ZATextCache::colorB4B4B4(), 0,
                                    kClip, list.get());
    y = advance(y, used.size.height + 8);
  }
  // The picture's address was handed to its view above, and this answer lists no downloads.
  return result(list, y, nullptr);
}
