// Voice records, re-shares and avatar changes.

#include "feed/FeedElements.h"
#include "feed/ZAFeedModel2UI.h"
#include "feed/ZAFeedRepeastBtn.h"
#include "feed/ZAHeaderIconView.h"
#include "feed/ZATextCache.h"
#include "feed/ZAUtils_Dynamic.h"
#include "feed/ZEAudioPlayerViewProvider.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"

using namespace FeedElements;

namespace {

// An empty audio dictionary does not count as a clip, so no player is placed for it.
bool hasClip(const ZEJson& object) {
  return object.getObjectForKey("audio").isDictionary() && object.getJsonForKey("audio").count() > 0;
}

}  // namespace

// Moves a clip embedded in the intro to the item's "audio" key, changing the item itself. Once
// "audio" is a dictionary the first line returns, so running it in the height pass and again when
// drawing is harmless.
void ZAFeedModel2UI::normaliseVoiceClip(const ZEJson& object) {
  if (object.getObjectForKey("audio").isDictionary()) return;
  ZEJson intro = object.getJsonForKey("intro");
  if (!intro.json().isArray()) return;
  // Searches from the end, so the last segment of type 5 is taken. If its content is not a
  // dictionary the search stops there and earlier segments are not tried.
  for (std::int32_t i = static_cast<std::int32_t>(intro.count()) - 1; i >= 0; --i) {
    ZEJson segment = intro.getJsonForIndex(i);
    if (segment.getIntForKey("t") != 5) continue;
    base::Value clip = segment.getObjectForKey("c");
    if (!clip.isDictionary()) return;
    ZEJson target = object;
    // The clip is copied first and its segment removed only after the insert has succeeded, so a
    // failed insert leaves the intro intact.
    if (target.insertDataForKey(clip.deepCopy(), "audio")) intro.removeDataAtIndex(i);
    return;
  }
}

base::DictionaryRef ZAFeedModel2UI::audioData(const ZEJson& item, ui::IndexPath indexPath, int,
                                              bool onlyHeight) {
  auto list = base::Array::make();
  bool hasForwarded = item.haveJsonValueForKey("sub_info");
  // Has to run before the intro is read and before hasClip is asked. Otherwise the clip would
  // still be laid out as part of the intro and no player would be placed.
  normaliseVoiceClip(item);
  if (!onlyHeight) generateItemHead(*list, item, hasForwarded ? " 转发语音" : "");
  RichText intro(item.getObjectForKey("intro"));
  gfx::Rect used =
      layoutRichText(intro, {60, 41, 248, kUnbounded}, fonts().fontFeedLarge(), ZATextCache::color333333(), 0,
                     kTruncateTail, onlyHeight ? nullptr : list.get());
  int y = advance(41, used.size.height + 8);
  ZEJson images = item.getJsonForKey("images");
  if (images.json().isArray() && images.count() > 0) {
    // The block reports both its elements and its bottom edge, so y is replaced by that edge
    // rather than advanced by a height.
    auto block = typesettingImages(images, ZEJson(), {0, static_cast<double>(y)}, 0, onlyHeight, indexPath);
    UniviewArray::combineRichTextElementGroupInfo(*list, block->get("image_video_elements").arrayValue());
    y = static_cast<int>(block->get("image_video_end_y").intValue()) + 7;
  }
  if (hasClip(item)) {
    if (!onlyHeight) {
      y += 3;
      ZEJson clip = item.getJsonForKey("audio");
      ZEAudioPlayerViewProvider::place(*list, clip.getStringForKey("link"), item.getLongLongForKey("rid"), 2,
                                       clip.getIntForKey("aulen"), {61, static_cast<double>(y), 204, 36});
    }
    y += 43;
  }
  // The same flag picks the header's wording and this block, which keeps the two in step.
  if (hasForwarded)
    y = generateForwardedItem(*list, item.getJsonForKey("sub_info"), y, onlyHeight, indexPath, true,
                              item.getLongLongForKey("rid"));
  y = generateLocationLine(*list, item, y, onlyHeight);
  y = generateItemTail(*list, item, y, onlyHeight, indexPath, item.getCountForKey("upnum"), 1018,
                       item.getLongLongForKey("rid"));
  return base::Dictionary::make(
      {{kElements, list}, {kHeight, y}, {kDownloadUrls, base::Array::make()}, {kUniviewInfo, item.json()}});
}

// Stacks one button per entry between a separator at the top and a footer. c is the bottom edge of
// the last entry and y the top of the next one.
base::DictionaryRef ZAFeedModel2UI::repeastData(const ZEJson& item, ui::IndexPath, int, bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) {
    generateItemHead(*list, item, " 转帖给大家");
    UniviewArray::combineRichTextElementGroupInfo(*list, generateBubleSeperateLineElementFromStartY(41));
  }
  ZEJson entries = item.getJsonForKey("replist");
  int n = entries.json().isArray() ? static_cast<int>(entries.count()) : 0;
  // Start value for an empty list: the separator then goes to 40, the footer icon to 41, and the
  // item is 70 high.
  int c = 42;
  if (n > 0) {
    auto author = ZAUtils_Dynamic::feedUserInfoOfData(item);
    int y = 41;
    for (int i = 0; i < n; ++i) {
      ZEJson entry = entries.getJsonForIndex(i);
      // Sized without creating a view, so the height pass can use it too. Only the first entry may
      // show its digest.
      gfx::Size size = ZAFeedRepeastBtn::sizeForEntry(entry, i == 0);
      if (!onlyHeight) {
        addView(*list, [entry, first = i == 0, frame = gfx::Rect(52, y, 259, size.height), author] {
          auto button = Uniview::getCachedUIView<ZAFeedRepeastBtn>();
          button->updateRepeateInfo(entry, first);
          button->setFrame(frame);
          button->setParam(
              touch(kTouchRepaste, base::Dictionary::make({{"user", author}, {"repaste", entry.json()}})));
          return button;
        });
      }
      // Each entry overlaps the one before by a point, where the separator is drawn. A first entry
      // of 100 ends at 141, so a second of 33 runs from 140 to 173 and the item is 201 high.
      c = y + static_cast<int>(size.height);
      y = c - 1;
      if (!onlyHeight && i + 1 < n)
        UniviewArray::combineRichTextElementGroupInfo(*list, generateSubSeperateLineElementFromStartY(c - 1));
    }
  }
  if (!onlyHeight) {
    UniviewArray::combineRichTextElementGroupInfo(*list, generateBubleSeperateLineElementFromStartY(c - 2));
    addImage(*list, "global_icon_ellipsis@2x.png", {58, c - 1.0, 29, 29});
    addText(*list, "查看TA的全部转帖", {93, c + 6.0, 92, 14},
            {fonts().font11(), ZATextCache::colorB4B4B4(), ZATextCache::colorTxtShadow(), {0, 1}});
  }
  return base::Dictionary::make({{kElements, list}, {kHeight, c + 28}, {kUniviewInfo, item.json()}});
}

// Nothing is measured: the height is a constant 137, so moving or resizing the avatar means
// adjusting that number by hand.
base::DictionaryRef ZAFeedModel2UI::modifyLogoData(const ZEJson& item, ui::IndexPath indexPath, int,
                                                   bool onlyHeight) {
  auto list = base::Array::make();
  if (!onlyHeight) {
    generateItemHead(*list, item, " 更新头像");
    // "imglist" is read as a single object with a "large" URL here, not as an array of pictures.
    addView(*list, [logo = item.getJsonForKey("imglist"), indexPath] {
      auto view = Uniview::getCachedUIView<ZAHeaderIconView>();
      view->setIconTypeFrameOriginAnchor(7, {64, 49});
      view->setImageWithURL(logo.getStringForKey("large"), 0);
      view->setTag(kTagNewAvatar);
      view->setParam(touch(kTouchNewAvatar, pictureInfo(logo.json(), indexPath, kTagNewAvatar)));
      return view;
    });
  }
  return base::Dictionary::make({{kElements, list}, {kHeight, 137}});
}
