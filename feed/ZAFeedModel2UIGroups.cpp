// Gifts, group topics and joined groups.

#include <algorithm>

#include "core/ZAConfigs.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEBaseData.h"
#include "feed/FeedElements.h"
#include "feed/ParamButton.h"
#include "feed/ZAFeedImageView.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAGiftView.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "platform/ui/BundleImages.h"

using namespace FeedElements;

namespace {

// Returns the first non-empty value among `icon140`, `icon300` and `gif`, in that order. When none
// has a value the result is empty, and giftData still adds a gift view with that empty URL.
std::string giftUrl(const ZEJson& gift) {
  ZEJson icon = gift.getJsonForKey("gicon");
  for (const char* key : {"icon140", "icon300", "gif"})
    if (std::string url = icon.getStringForKey(key); !url.empty()) return url;
  return {};
}

}  // namespace

// Files a group under the user keys, with `gid` in the uid entry. The id is read as a generic
// value, whereas name and logo are read as strings. joinTeamData attaches the result to a group
// icon as its touch data.
base::DictionaryRef ZAFeedModel2UI::parseRichTextTeamInfo(const ZEJson& group) {
  auto info = base::Dictionary::make();
  info->set(ZAUtils_Dynamic::kUserUid, group.getObjectForKey("gid"));
  info->set(ZAUtils_Dynamic::kUserName, group.getStringForKey("name"));
  info->set(ZAUtils_Dynamic::kUserLogo, group.getStringForKey("logo"));
  return info;
}

// Measuring and drawing must agree on the height. The intro is therefore laid out in both modes,
// while the time stamp, receiver line, button and gifts are built only for drawing and have no
// influence on `t`.
base::DictionaryRef ZAFeedModel2UI::giftData(const ZEJson& item, ui::IndexPath, int, bool onlyHeight) {
  auto list = base::Array::make();
  auto receivers = base::Array::make();
  if (!onlyHeight) {
    // The time stamp goes first because the width it returns is taken off the receiver line: with
    // w 50 the line gets 190 of its 240.
    double w = generateTimeStamp(*list, item);
    ZEJson users = item.getJsonForKey("recvusers");
    int count = users.json().isArray() ? static_cast<int>(users.count()) : 0;
    std::int64_t me = ZEBaseData::signedInUid();
    RichText line;
    line.inStyle(style(fonts().font15(), ZATextCache::colorClickable()), [&] {
      for (int i = 0; i < count; ++i) {
        ZEJson user = users.getJsonForIndex(i);
        auto info = ZAUtils_Dynamic::feedUserInfoOfData(user);
        // The signed-in user is kept out of `receivers` but still counts in the sentence. For A, B
        // and C the line reads "A、B等3人": two links, a separator after the first, then the full
        // total.
        if (user.getLongLongForKey("fuid") != me) receivers->push(info);
        if (i < 2) line.appendUserInfo(info);
        if (i == 0 && count >= 2) line.appendText("、", false);
      }
      if (count > 2) line.appendText("等" + std::to_string(count) + "人", false);
    });
    layoutRichText(line, {60, 17, 240 - w, 19}, fonts().fontFeedLarge(), ZATextCache::color333333(), 1,
                   kTruncateTail, list.get());
  }
  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used = layoutRichText(intro, {60, 41, 243, kUnbounded}, fonts().font15(),
                                  ZATextCache::color666666(), 0, kClip, onlyHeight ? nullptr : list.get());
  // Top of the row under the intro, after a gap of 7. An intro 36 high gives t = 84 and a returned
  // height of 129; a fraction is carried along until the final cast drops it.
  double t = 41 + used.size.height + 7;
  if (!onlyHeight) {
    // Empty when there were no receivers or the signed-in user was the sole one; the button would
    // then have nobody to pass on.
    if (!receivers->empty()) {
      addView(*list, [receivers, t] {
        auto button = std::make_shared<ParamButton>(gfx::Rect(267, t, 37, 37));
        button->setBackgroundImage(FeedElements::bundleImage("dynamic_btn_gifts@2x.png"));
        button->setTouchBackgroundImage(FeedElements::bundleImage("dynamic_btn_gifts_pressed@2x.png"));
        button->setParam(
            touch(kTouchGift, base::Dictionary::make({{"kGiftViewController_Array_Receivers", receivers}})));
        return button;
      });
    }
    ZEJson gifts = item.getJsonForKey("sub_giftlist");
    // The cap is applied while the count is still a size_t, so the cast to int sees 3 at most.
    // Gifts stand at x 61, 106 and 151, the last ending at 186, left of the button at 267.
    int count = gifts.json().isArray() ? static_cast<int>(std::min<std::size_t>(gifts.count(), 3)) : 0;
    for (int i = 0; i < count; ++i) {
      addView(*list,
              [url = giftUrl(gifts.getJsonForIndex(i)), frame = gfx::Rect(61.0 + 45 * i, t + 1, 35, 35)] {
                // The view comes from a cache and may have shown another gift, so frame,
                // background and URL are set afresh.
                auto view = Uniview::getCachedUIView<ZAGiftView>();
                view->setFrame(frame);
                view->setBackgroundColor(gfx::Color::clear());
                view->setGiftFileUrl(url);
                return view;
              });
    }
  }
  return base::Dictionary::make({{kElements, list}, {kHeight, static_cast<int>(t + 45)}});
}

// Places at most one picture and reports where it ends. `image_video_end_y` is a position on the
// card, and `kHeight` repeats it rather than giving the picture's own height. An empty URL leaves
// the end equal to the start, which is how teamData recognises a topic without a picture.
base::DictionaryRef ZAFeedModel2UI::typesettingImages(const std::string& url, gfx::Point start,
                                                      bool onlyComputeHeight, ui::IndexPath indexPath) {
  auto elements = base::Array::make();
  int y = static_cast<int>(start.y), end = y;
  if (!url.empty()) {
    if (!onlyComputeHeight) {
      addView(*elements, [url, y, indexPath] {
        auto view = Uniview::getCachedUIView<ZAFeedImageView>();
        view->setFrame({60, static_cast<double>(y), 243, 181});
        view->setTag(kTagFirstPicture);
        view->setImageUrl(url, {});
        view->setParam(
            touch(kTouchGroupPicture, base::Dictionary::make({{kIndexPathKey, indexPathValue(indexPath)},
                                                              {kImageTagKey, kTagFirstPicture},
                                                              {"large", url}})));
        return view;
      });
    }
    // Stands outside the drawing branch so that a measured row comes out as tall as a drawn one: a
    // start of 100 gives an end of 281.
    end = y + 181;
  }
  return base::Dictionary::make({{"image_video_elements", elements},
                                 {"image_video_url_images", base::Array::make()},
                                 {"image_video_end_y", end},
                                 {kHeight, end}});
}

// Stacks the group name, topic text, optional picture and tail downwards. `y` carries the position
// from one step to the next, so the order of the steps matters, and what generateItemTail returns
// becomes the card's height.
base::DictionaryRef ZAFeedModel2UI::teamData(const ZEJson& item, ui::IndexPath indexPath, int,
                                             bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) {
    double w = generateTimeStamp(*list, item);
    ZEJson group = item.getJsonForKey("glist").getJsonForIndex(0);
    auto team = base::Dictionary::make();
    team->set(ZAUtils_Dynamic::kUserUid, group.getObjectForKey("gid"));
    team->set(ZAUtils_Dynamic::kUserName, group.getStringForKey("name"));
    RichText line;
    line.appendTeamInfo(team);
    layoutRichText(line, {60, 17, 240 - w, kUnbounded}, fonts().fontFeedLarge(),
                   ZATextCache::colorClickable(), 1, kTruncateTail, list.get());
  }
  // The author speaks first: "<name>发言:" before the topic's own text.
  auto author = base::Dictionary::make();
  author->set("uid", item.getObjectForKey("fuid"));
  author->set("name", item.getStringForKey("fname"));
  author->set("logo", item.getStringForKey("flogo"));
  // The author and the words after the name take the same segment form as the entries of `intro`:
  // type 2 holds a dictionary, type 1 a plain string. One RichText can then wrap them together
  // with the topic.
  auto segments = base::Array::make({base::Dictionary::make({{"t", "2"}, {"c", author}}),
                                     base::Dictionary::make({{"t", "1"}, {"c", "发言:"}})});
  ZEJson intro = item.getJsonForKey("intro");
  // An `intro` that is not an array adds nothing, leaving just the author's part. The entries are
  // deep-copied so that the new array does not share them with `item`, which is also returned
  // under `kUniviewInfo`.
  for (std::int32_t i = 0; intro.json().isArray() && i < static_cast<std::int32_t>(intro.count()); ++i)
    segments->push(intro.json().arrayValue()->at(i).deepCopy());
  RichText text{base::Value(segments)};
  gfx::Rect used =
      layoutRichText(text, {60, 41, 248, kUnbounded}, fonts().fontFeedLarge(), ZATextCache::color333333(), 0,
                     kTruncateTail, onlyHeight ? nullptr : list.get());
  int y = advance(41, used.size.height + 8);
  auto picture =
      typesettingImages(item.getStringForKey("imglist"), {60, static_cast<double>(y)}, onlyHeight, indexPath);
  UniviewArray::combineRichTextElementGroupInfo(*list, picture->get("image_video_elements").arrayValue());
  int end = static_cast<int>(picture->get("image_video_end_y").intValue());
  // The gap of 7 is added only below an actual picture: a y of 100 becomes 288 with one and stays
  // 100 without.
  if (end != y) y = end + 7;
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("zan"), 88,
                       item.getLongLongForKey("topic_id"), true);
  return base::Dictionary::make(
      {{kElements, list}, {kHeight, y}, {kDownloadUrls, base::Array::make()}, {kUniviewInfo, item.json()}});
}

// The icon row takes a fixed 45 below the intro however many groups there are, so measuring can
// skip `glist` and still match the drawn height.
base::DictionaryRef ZAFeedModel2UI::joinTeamData(const ZEJson& item, ui::IndexPath, int, bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) generateItemHead(*list, item, "");
  RichText intro;
  intro.inStyle(style(fonts().font15(), ZATextCache::color333333()),
                [&] { intro.addInstructions(RichText::instructionsOf(item.getObjectForKey("intro"))); });
  gfx::Rect used = layoutRichText(intro, {60, 41, 243, kUnbounded}, fonts().font15(),
                                  ZATextCache::color333333(), 0, kClip, onlyHeight ? nullptr : list.get());
  int u = advance(41, used.size.height + 7);
  if (!onlyHeight) {
    ZEJson groups = item.getJsonForKey("glist");
    int count = groups.json().isArray() ? static_cast<int>(groups.count()) : 0;
    // At most five icons, at x 60, 105, 150, 195 and 240. From a sixth group on, the ellipsis at
    // 276 stands for the rest; exactly five groups get none.
    for (int i = 0; i < std::min(count, 5); ++i) {
      addView(*list, [group = groups.getJsonForIndex(i),
                      origin = gfx::Point{60.0 + 45 * i, static_cast<double>(u)}] {
        auto icon = Uniview::getCachedUIView<ZAHeaderIconView>();
        icon->setTouchEnable(true);
        icon->setIconTypeFrameOriginAnchor(10, origin);
        icon->setImageWithURL(
            ZAUtils_URL::imageUrlWithSize(group.getStringForKey("icon"), "s80x80").value_or(""), 0);
        icon->setParam(touch(kTouchGroup, parseRichTextTeamInfo(group)));
        return icon;
      });
    }
    if (count > 5) addImage(*list, "global_icon_ellipsis@2x.png", {276, u + 2.0, 29, 29});
  }
  return base::Dictionary::make({{kElements, list}, {kHeight, u + 45}, {kUniviewInfo, item.json()}});
}
