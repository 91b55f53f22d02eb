/*
 * Builds the elements of one diary row, or just its size. Both modes go through the same vertical
 * sums, from font line heights and the measured content, so a measured row and a drawn one come
 * out equally high. A change to a drawn position therefore has to go into the shared sums too.
 */
#include "profile/ZADirayListModel2UI.h"

#include "core/ZEStringExtend.h"
#include "feed/FeedElements.h"
#include "feed/ZATextCache.h"
#include "layout/RichText.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Strings.h"
#include "profile/ZAAlbumListModel2UI.h"

TAVELO_REGISTER_CLASS(ZADirayListModel2UI);
TAVELO_REGISTER_CLASS(ZAProfileDirayCell);

using namespace FeedElements;

namespace {

// An empty string counts as blank, but one holding only line breaks does not.
bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

base::DictionaryRef ZADirayListModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                                  bool onlyComputeHeight) {
  ZEJson diary = ZEJson::jsonWithObject(item);
  auto& fonts = ZATextCache::sharedInstance();
  const double t = lineHeight(fonts.font15());
  const double s = lineHeight(fonts.font11());
  auto list = base::Array::make();
  bool draw = !onlyComputeHeight;
  std::int64_t privacy = diary.getLongLongForKey("privacy");
  if (draw) {
    if (const char* icon = ZAAlbumListModel2UI::privacyIcon(privacy); privacy != 0 && icon)
      addImage(*list, icon, {3, 8, 23, 23});
    // The title moves right for every non-zero privacy, even when no icon was found for it.
    addText(*list, std::string(diary.getStringForKey("title")), {privacy != 0 ? 27.0 : 7.0, 10, 300, t},
            {.font = gfx::Font::boldSystemFont(15), .color = ZATextCache::color333333()});
  }
  // The title's top (10), its line and a gap of 6. With line heights of 18 and 13, y0 is 34; a
  // blank content puts the time at 54, and the row is 54 + 13 + 9 = 76 high.
  int y0 = static_cast<int>(t + 6 + 10);
  int y1 = 0;
  std::string content(diary.getStringForKey("content"));
  if (blank(content)) {
    if (draw) addImage(*list, "global_icon_ellipsis@2x.png", {2, y0 - 6.0, 29, 29});
    y1 = y0 + 20;
  } else {
    RichText text(content, true);
    // The layout runs even when only measuring, because the time's position needs the used height;
    // a null list then takes no elements.
    gfx::Rect used = layoutRichText(text, {7, static_cast<double>(y0), 306, 1e9}, fonts.font15(),
                                    ZATextCache::color666666(), 0xFFFFFFFF, 2, draw ? list.get() : nullptr);
    y1 = static_cast<int>(y0 + used.height() + 7);
  }
  if (draw)
    addText(*list, std::string(diary.getStringForKey("strctime")), {7, static_cast<double>(y1), 300, s},
            {.font = fonts.font11(),
             .color = ZATextCache::colorB4B4B4(),
             .shadow = ZATextCache::colorTxtShadow(),
             .shadowOffset = {0, 1},
             .lineBreak = kTruncateTail});
  gfx::Size size{static_cast<double>(width), static_cast<double>(static_cast<int>(y1 + s + 9))};
  return cellInfo(size, draw ? list : nullptr, item);
}
