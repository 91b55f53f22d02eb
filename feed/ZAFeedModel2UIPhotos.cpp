// New photos, forwarded photos and albums, diaries and check-ins, and the photo area they share.

#include <algorithm>
#include <limits>

#include "feed/FeedElements.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZARepeatBGView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZAWebImageView.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "platform/ui/ImageCache.h"

using namespace FeedElements;

namespace {

// Upper bound in points for one picture's height. scaledHeight applies it when asked to limit, and
// checkInData applies it to the height taken from the cached image.
constexpr int kMaxPictureHeight = 324;
constexpr int kUnknownPictureHeight = 282;

// Packs what the builders here return: the element list, the total height and the item's own JSON.
// checkInData adds its download list to the dictionary afterwards.
base::DictionaryRef result(const base::ArrayRef& elements, int height, const ZEJson& item) {
  return base::Dictionary::make({{ZAFeedModel2UI::kElements, elements},
                                 {ZAFeedModel2UI::kHeight, height},
                                 {ZAFeedModel2UI::kUniviewInfo, item.json()}});
}

// Anything but an array counts as zero pictures, so a missing or malformed list takes the early
// return in the layout methods.
int pictureCount(const ZEJson& images) {
  return images.json().isArray() ? static_cast<int>(images.count()) : 0;
}

// A width's share of a picture's height, A * height / width in whole points. A
// picture without a size of its own (none, zero or negative) gets the fixed
// height, and heights beyond what a row shows stop at the cap.
int scaledHeight(int areaWidth, const ZEJson& picture, bool limit) {
  // With a width of 243, a 600 x 400 picture gives 243 * 400 / 600 = 162, and a 300 x 600 one
  // gives 486, which the limit cuts to 324.
  std::int64_t w = picture.getLongLongForKey("width"), h = picture.getLongLongForKey("height");
  if (w < 1 || h < 1) return kUnknownPictureHeight;
  // Without the limit the ceiling is still half of the int range, which leaves the callers room to
  // add their y to the height without overflowing.
  long double cap = limit ? kMaxPictureHeight : std::numeric_limits<int>::max() / 2;
  long double scaled = static_cast<long double>(std::max(areaWidth, 0)) * h / w;
  // Compared before the cast, because converting a floating value outside the int range is
  // undefined.
  if (scaled >= cap) return static_cast<int>(cap);
  return static_cast<int>(scaled);
}

// Prepares the frame, tag and touch parameter but loads nothing; loadPicture follows for that. The
// tag is set on the view and also passed into pictureInfo, so the two have to stay the same
// number.
std::shared_ptr<ZAWebImageView> pictureView(const ZEJson& picture, const gfx::Rect& frame, int tag,
                                            std::optional<ui::IndexPath> indexPath) {
  auto view = Uniview::getCachedUIView<ZAWebImageView>();
  view->setFrame(frame);
  view->setTag(tag);
  view->setParam(touch(ZAFeedModel2UI::kTouchPhotoPicture, pictureInfo(picture.json(), indexPath, tag)));
  return view;
}

void loadPicture(const std::shared_ptr<ZAWebImageView>& view, const ZEJson& picture, bool gifTag) {
  if (gifTag) view->setEnableGifTag(true);
  view->setImageUrl(picture.getStringForKey("thumbnail"));
}

// The author line alone: in the height pass in a fixed frame, when drawing beside the time stamp.
gfx::Rect authorLine(base::Array* list, const ZEJson& item, bool besideTime) {
  RichText author;
  author.appendUserInfo(ZAUtils_Dynamic::feedUserInfoOfData(item));
  double width = kUnbounded;
  // generateTimeStamp gets the list and also answers how much of the 240 points to give up, so a
  // caller that passes besideTime must not generate the stamp a second time. The height pass can
  // skip this because the line is limited to one row whatever its width.
  if (list && besideTime) width = 240 - ZAFeedModel2UI::generateTimeStamp(*list, item);
  return layoutRichText(author, {60, 17, width, 19}, fonts().fontFeedLarge(), ZATextCache::colorClickable(),
                        1, kTruncateTail, list);
}

}  // namespace

// Places one, two or three pictures from the anchor down and reports the bottom edge through
// outEndY. A longer list shows its first three. The height pass follows the same branches and sets
// the same outEndY but returns an empty list, so a change to a frame must change the reported end
// with it.
base::ArrayRef ZAFeedModel2UI::typesettingPhotoAreaAnchorFrom(gfx::Point anchor, int areaWidth,
                                                              const ZEJson& images, bool bSubPhotos,
                                                              bool onlyComputeHeight, int* outEndY,
                                                              std::optional<ui::IndexPath> indexPath) {
  auto list = base::Array::make();
  int n = pictureCount(images);
  // outEndY is left untouched here, so callers set their variable to the starting y beforehand.
  if (n == 0) return list;
  double x = anchor.x;
  int y = static_cast<int>(anchor.y);
  auto place = [&](int i, const gfx::Rect& frame, bool gif) {
    if (onlyComputeHeight) return;
    // The lambda captures its picture, frame and tag index by value, so building the view does not
    // depend on this method's locals.
    addView(*list, [picture = images.getJsonForIndex(i), frame, i, indexPath, gif] {
      auto view = pictureView(picture, frame, kTagPhotoArea + i, indexPath);
      loadPicture(view, picture, gif);
      return view;
    });
  };
  if (n == 1) {
    // A single picture takes the full width and is always limited: 243 wide with a 400 x 600
    // picture would be 364 high and becomes 324.
    int h = scaledHeight(areaWidth, images.getJsonForIndex(0), true);
    place(0, {x, static_cast<double>(y), static_cast<double>(areaWidth), static_cast<double>(h)}, true);
    *outEndY = y + h;
  } else if (n == 2) {
    // Two equal boxes with one point between them, 4:3 in shape. For a width of 243 each is 121
    // wide, 90.75 is cut to 90 high, and the second starts at x + 122.
    int w = static_cast<int>((areaWidth - 1) * 0.5), h = static_cast<int>(w * 0.75);
    place(0, {x, static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)}, false);
    place(1, {x + w + 1, static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)}, true);
    *outEndY = y + h;
  } else {
    // These sizes are fixed and ignore areaWidth. They fill the widths the callers pass: 160 + 1 +
    // 82 = 243 for a plain item and 153 + 1 + 79 = 233 inside a forwarded one.
    gfx::Size large = bSubPhotos ? gfx::Size{153, 117} : gfx::Size{160, 121};
    gfx::Size small = bSubPhotos ? gfx::Size{79, 58} : gfx::Size{82, 60};
    place(0, {{x, static_cast<double>(y)}, large}, true);
    // The two small pictures stack to the height of the large one, 60 + 1 + 60 = 121 or 58 + 1 +
    // 58 = 117, which is why the large height alone gives the end.
    place(1, {{x + large.width + 1, static_cast<double>(y)}, small}, false);
    place(2, {{x + large.width + 1, y + small.height + 1}, small}, false);
    *outEndY = y + static_cast<int>(large.height);
  }
  return list;
}

// The variant for callers that bring their own margin and three-picture sizes. It passes no index
// path to the touch parameter and lets the caller lift the height limit. As in the other overload,
// an empty list leaves outEndY as it was.
base::ArrayRef ZAFeedModel2UI::typesettingPhotoAreaAnchorFrom(gfx::Point anchor, int areaWidth,
                                                              const ZEJson& images, const int imageWidths[2],
                                                              const int imageHeights[2], int margin,
                                                              bool onlyComputeHeight, int* outEndY,
                                                              bool shouldLimitHeight) {
  auto list = base::Array::make();
  int n = pictureCount(images);
  if (n == 0) return list;
  double x = anchor.x;
  int y = static_cast<int>(anchor.y);
  auto place = [&](int i, const gfx::Rect& frame, bool gif) {
    if (onlyComputeHeight) return;
    addView(*list, [picture = images.getJsonForIndex(i), frame, i, gif] {
      auto view = pictureView(picture, frame, kTagPhotoArea + i, std::nullopt);
      loadPicture(view, picture, gif);
      return view;
    });
  };
  if (n == 1) {
    // With shouldLimitHeight false a tall picture keeps its full proportions instead of stopping
    // at 324.
    int h = scaledHeight(areaWidth, images.getJsonForIndex(0), shouldLimitHeight);
    place(0, {x, static_cast<double>(y), static_cast<double>(areaWidth), static_cast<double>(h)}, true);
    *outEndY = y + h;
  } else if (n == 2) {
    int w = static_cast<int>((areaWidth - margin) * 0.5), h = static_cast<int>(w * 0.75);
    place(0, {x, static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)}, false);
    place(1, {x + w + 1, static_cast<double>(y), static_cast<double>(w), static_cast<double>(h)}, false);
    *outEndY = y + h;
  } else {
    // Index 0 sizes the first picture and index 1 sizes both of the others. Only the first height
    // goes into outEndY, so the sizes must satisfy 2 * h1 + margin <= h0 for the stacked pair to
    // stay above whatever comes next.
    double w0 = imageWidths[0], h0 = imageHeights[0], w1 = imageWidths[1], h1 = imageHeights[1];
    place(0, {x, static_cast<double>(y), w0, h0}, false);
    place(1, {x + w0 + margin, static_cast<double>(y), w1, h1}, false);
    place(2, {x + w0 + margin, y + h1 + margin, w1, h1}, false);
    *outEndY = y + imageHeights[0];
  }
  return list;
}

// Runs a single y from the author line through intro, pictures, title and tail. Both passes go
// through the same y steps and differ only in whether elements are added, which keeps the
// announced height equal to the drawn one.
base::DictionaryRef ZAFeedModel2UI::photoData(const ZEJson& item, ui::IndexPath indexPath, int,
                                              bool onlyHeight) {
  auto list = base::Array::make();
  gfx::Rect name = authorLine(onlyHeight ? nullptr : list.get(), item, true);
  int y = advance(17, name.size.height + 5);
  // Measured outside the drawing check because the height pass needs it too. The intro takes
  // exactly one line, even when its text is empty.
  double line = lineHeight(fonts().font15());
  if (!onlyHeight)
    addText(*list, item.getStringForKey("intro"), {60, static_cast<double>(y), 242, line},
            {fonts().font15(), ZATextCache::colorB4B4B4(), std::nullopt, {}, kTruncateTail});
  y = advance(y, line + 3);
  ZEJson images = item.getJsonForKey("imglist");
  // Preset to y because an item without pictures never writes it; the title then starts 9 points
  // further down.
  int end = y;
  auto area = typesettingPhotoAreaAnchorFrom({60, static_cast<double>(y)}, 243, images, false, onlyHeight,
                                             &end, indexPath);
  UniviewArray::combineRichTextElementGroupInfo(*list, area);
  y = end + 9;
  // The title belongs to the first picture's entry, not to the item.
  RichText title(images.getJsonForIndex(0).getObjectForKey("title"));
  gfx::Rect used =
      layoutRichText(title, {60, static_cast<double>(y), 243, kUnbounded}, fonts().font15(),
                     ZATextCache::color333333(), 0, kTruncateTail, onlyHeight ? nullptr : list.get());
  y = advance(y, used.size.height + 6);
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 1,
                       item.getLongLongForKey("id"));
  return result(list, y, item);
}

// Lays out the forwarder's line and intro, then a panel with the forwarded sub title and pictures,
// then the tail. The panel's background can only be made once its contents have been measured.
base::DictionaryRef ZAFeedModel2UI::repeatPhotoOrAlbumData(const ZEJson& item, ui::IndexPath indexPath, int,
                                                           bool onlyHeight) {
  auto list = base::Array::make();
  // Not narrowed for a time stamp, because the verb follows directly at the measured right edge of
  // the name. The stamp is therefore generated separately below.
  gfx::Rect name = authorLine(onlyHeight ? nullptr : list.get(), item, false);
  if (!onlyHeight) {
    TextStyle verb{fonts().fontFeedLarge(), ZATextCache::colorB4B4B4(), gfx::Color::white(), {0, 1}};
    gfx::Size size = textSize(verb.font, "转发照片");
    addText(*list, "转发照片", {{name.origin.x + name.size.width + 3, name.origin.y}, size}, verb);
    generateTimeStamp(*list, item);
  }
  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used = layoutRichText(intro, {60, 41, 243, kUnbounded}, fonts().font15(),
                                  ZATextCache::color666666(), 0, kClip, onlyHeight ? nullptr : list.get());
  int top = advance(41, used.size.height + 5);
  // top is the panel's upper edge and y the first content line, 4 points lower. The content is
  // also inset by 5 points at each side: the panel spans 60 to 303 and the pictures 65 to 298.
  int y = top + 4;
  RichText subTitle(item.getObjectForKey("sub_title"));
  used = layoutRichText(subTitle, {65, static_cast<double>(y), 234, kUnbounded}, fonts().fontFeedSubContent(),
                        ZATextCache::colorB4B4B4(), 0, kClip, onlyHeight ? nullptr : list.get());
  y = advance(y, used.size.height + 3);
  int end = y;
  // The sub-photo sizes are needed here, since the plain three-picture row is 243 wide and would
  // overrun the 233 available.
  UniviewArray::combineRichTextElementGroupInfo(
      *list, typesettingPhotoAreaAnchorFrom({65, static_cast<double>(y)}, 233, item.getJsonForKey("imglist"),
                                            true, onlyHeight, &end, indexPath));
  y = end + 5;
  // Added after the contents because its height, y - top, is known only now; y already includes
  // the 5 points of padding below the pictures.
  if (!onlyHeight) {
    addView(
        *list,
        [frame = gfx::Rect(60, top, 243, y - top)] {
          auto background = Uniview::getCachedUIView<ZARepeatBGView>();
          background->setFrame(frame);
          return background;
        },
        -1);
  }
  // Added after the background has taken its height, so this gap lies outside the panel.
  y += 7;
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 1242,
                       item.getLongLongForKey("id"));
  return result(list, y, item);
}

// The header is generated only when drawing. The height pass relies on the fixed start at 41
// instead, so the head must keep fitting above that line.
base::DictionaryRef ZAFeedModel2UI::dirayData(const ZEJson& item, ui::IndexPath indexPath, int,
                                              bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) generateItemHead(*list, item, " 发表日记");
  double line = lineHeight(fonts().font15());
  if (!onlyHeight)
    addText(*list, item.getStringForKey("title"), {60, 41, 243, line},
            {fonts().font15(), ZATextCache::color333333()});
  int y = advance(41, line + 4);
  // The intro is read as a plain string here, whereas the forwarded photo item hands its intro
  // over as a JSON value.
  RichText intro(item.getStringForKey("intro"), true);
  gfx::Rect used = layoutRichText(intro, {60, static_cast<double>(y), 243, kUnbounded}, fonts().font15(),
                                  ZATextCache::color666666(), 0, kClip, onlyHeight ? nullptr : list.get());
  y = advance(y, used.size.height + 6);
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 2,
                       item.getLongLongForKey("id"));
  return result(list, y, item);
}

// The height depends on what the image cache holds at the time of the call. If the picture is
// missing, its URL is returned under kDownloadUrls, and the item has to be laid out again after
// the download to take the picture's real proportions.
base::DictionaryRef ZAFeedModel2UI::checkInData(const ZEJson& item, ui::IndexPath indexPath, int,
                                                bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) generateItemHead(*list, item, " 签到");
  int y = 41;
  if (!onlyHeight) {
    addImage(*list, "global_icon_lbs_red@2x.png", {59, y + 4.0, 14, 14});
    addText(*list, item.getJsonForKey("title").getStringForKey("poiname"), {73, y + 1.0, 230, 40},
            {fonts().font15(), ZATextCache::color333333()});
  }
  y = advance(y, lineHeight(fonts().font15()) + 7);
  ZEJson intro = item.getJsonForKey("intro");
  // Only a non-empty array takes up space; otherwise the picture moves up directly under the place
  // name.
  if (intro.json().isArray() && intro.count() > 0) {
    RichText text(intro.json());
    gfx::Rect used = layoutRichText(text, {60, static_cast<double>(y), 247, kUnbounded}, fonts().font15(),
                                    ZATextCache::color666666(), 0, kClip, onlyHeight ? nullptr : list.get());
    y = advance(y, used.size.height + 7);
  }

  // The picture is sized from the cached image; one still to come gets a fixed box.
  ZEJson images = item.getJsonForKey("imglist");
  // The first picture of the list wins over the item's own thumbnail. The same flag later chooses
  // the default height, the tag and the touch action.
  bool fromList = pictureCount(images) > 0;
  ZEJson picture = images.getJsonForIndex(0);
  std::string url = fromList ? picture.getStringForKey("thumbnail") : item.getStringForKey("thumbnail");
  std::optional<gfx::Image> cached;
  if (!url.empty()) cached = ui::ImageCache::shared().imageFromKey(url);
  // An item with no picture URL at all keeps the default of 92 and still gets a view with an empty
  // image.
  int h = fromList ? 182 : 92;
  auto downloads = base::Array::make();
  // A cached 600 x 400 image gives 400 / 600 * 243 = 162. A cached image without a size keeps the
  // default height and is not queued for download, since only a cache miss is.
  if (cached && cached->pixelWidth() > 0 && cached->pixelHeight() > 0)
    h = static_cast<int>(static_cast<double>(cached->pixelHeight()) / cached->pixelWidth() * 243);
  else if (!cached && !url.empty())
    downloads->push(url);
  // A cached 400 x 800 image would come to 486 and stops at 324 here.
  h = std::min(h, kMaxPictureHeight);
  if (!onlyHeight) {
    // The picture as the layout found it in the cache, sized by it.
    addView(*list, [cached = cached.value_or(gfx::Image()), frame = gfx::Rect(60, y, 243, h), fromList,
                    picture, item, indexPath] {
      auto view = Uniview::getCachedUIView<ZAFeedImageView>();
      view->setImage(cached);
      view->setOpaque(true);
      view->setFrame(frame);
      view->setUserInteractionEnabled(true);
      // A listed picture passes its own picture info on touch, while the thumbnail fallback passes
      // the whole item.
      if (fromList) {
        view->setTag(kTagCheckIn);
        view->setParam(touch(kTouchCheckInPicture, pictureInfo(picture.json(), indexPath, kTagCheckIn)));
      } else {
        view->setTag(0);
        view->setParam(touch(kTouchCheckInItem, item.json()));
      }
      return view;
    });
  }
  y += h + 9;
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 1192,
                       item.getLongLongForKey("id"));
  auto r = result(list, y, item);
  // Set even when the array is empty; it holds at most one URL.
  r->set(kDownloadUrls, downloads);
  return r;
}
