/*
 * Lays out rich text, makes time labels and user segments, and picks avatars for a topic's rows
 * without loading anything. The two avatar functions complement each other: showCachedLogo draws
 * what memory holds, and missingLogo names the address whose picture the caller still has to
 * fetch.
 */
#include "groups/TopicText.h"

#include <cfloat>

#include "feed/ZAHeaderIconView.h"
#include "layout/RichText.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"

namespace topic_text {

base::ArrayRef layOut(const base::Value& segments, double width, gfx::Color color, gfx::Size* size,
                      unsigned maxLines) {
  RichText text(segments);
  gfx::Rect printed;
  // The height is left practically unbounded, so the width and maxLines alone decide where the
  // text ends; printed receives the size actually used.
  auto elements = text.generateElements({0, 0, width, FLT_MAX}, &printed, gfx::Font::systemFont(15), color,
                                        maxLines, nullptr);
  // A caller that needs just the elements may pass null for size.
  if (size) *size = printed.size;
  return elements;
}

std::shared_ptr<ui::Label> timeLabel(const gfx::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::systemFont(11));
  label->setTextColor(gfx::Color::hex(0xB4B4B4));
  return label;
}

base::DictionaryRef userSegment(const ZEJson& person) {
  auto text = [&](const char* key) { return std::string(person.getStringForKey(key)); };
  return base::Dictionary::make({{"t", "2"},
                                 {"c", base::Dictionary::make({{"uid", text("uid")},
                                                               {"name", text("name")},
                                                               {"gender", text("gender")},
                                                               {"logo", text("logo")}})}});
}

void showCachedLogo(ZAHeaderIconView& view, const std::string& url, int sex) {
  auto& cache = ui::ImageCache::shared();
  if (url.empty()) {
    view.setImageWithURL(base::Value(""), 0);
    return;
  }
  // The clipped picture is kept as the avatar view keeps it, so a row shown again
  // clips nothing.
  std::string clipped = ZAHeaderIconView::cacheKey(url, view.icon_clip_type(), sex);
  // First showing with the plain picture in memory: the last lookup finds it, the view clips it,
  // and the result is stored under the clipped key. The next showing with the same address, clip
  // type and sex takes this branch.
  if (cache.imageFromMemory(clipped)) {
    view.setImageWithURL(base::Value(url), sex);
  } else if (auto cached = cache.imageFromMemory(url)) {
    view.setImageSex(*cached, sex);
    cache.storeImage(clipped, view.shownImage());
  } else {
    view.setImageWithURL(base::Value(""), 0);
  }
}

std::vector<std::string> missingLogo(const std::string& url) {
  // An empty address counts as nothing to load; otherwise the plain picture's key is checked, not
  // the clipped one.
  if (url.empty() || ui::ImageCache::shared().imageFromMemory(url)) return {};
  return {url};
}

}  // namespace topic_text
