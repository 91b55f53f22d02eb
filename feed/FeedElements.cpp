/*
 * Turns texts, fills, pictures and views into layout elements and appends them to an element list
 * the caller owns. The add functions fill in a UniviewObject and hand it to UniviewArray, while
 * layoutRichText() measures and, if asked, merges its elements the same way. The rest builds the
 * dictionaries that travel with touches, shortens text to a width, and looks up images, where
 * bundleImage() keeps a map shared by its callers.
 */
#include "feed/FeedElements.h"

#include "layout/UniviewArray.h"
#include "platform/base/Singleton.h"
#include "platform/gfx/TextMeasurer.h"

namespace FeedElements {

namespace {

// The builders live on the stack: only the element dictionary outlives the call.
UniviewObject builder(const char* type) {
  UniviewObject o;
  o.element_type = type;
  return o;
}

}  // namespace

// A lineBreak of 0 or less falls back to clipping: 0 becomes kClip (2), 4 stays 4. The shadow
// offset is passed on only together with a shadow colour.
void addText(base::Array& list, const std::string& text, const gfx::Rect& frame, const TextStyle& style) {
  UniviewObject e = builder("UNText");
  e.lineBreakModel = style.lineBreak > 0 ? style.lineBreak : kClip;
  e.text = text;
  e.font = style.font;
  e.textColor = style.color;
  if (style.shadow) {
    e.shado_color = style.shadow;
    e.text_offset = style.shadowOffset;
  }
  e.frame = frame;
  UniviewArray::addElementFromUnivewObject(list, e);
}

void addFill(base::Array& list, const gfx::Rect& frame, gfx::Color color) {
  UniviewObject e = builder("UNText");
  e.lineBreakModel = kClip;
  e.backgroundColor = color;
  e.frame = frame;
  UniviewArray::addElementFromUnivewObject(list, e);
}

void addImage(base::Array& list, const std::string& resource, const gfx::Rect& frame) {
  UniviewObject e = builder("UNImage");
  e.resource_name = resource;
  e.frame = frame;
  UniviewArray::addElementFromUnivewObject(list, e);
}

// A null view adds nothing, so callers may pass an optional view unchecked.
void addView(base::Array& list, const ui::ViewRef& view, std::int64_t z) {
  if (!view) return;
  auto e = UniviewObject::viewObj();
  e->view = base::Value(view);
  e->z_index = z;
  UniviewArray::addUnviewObject(list, *e);
}

// The recipe goes into the same view field that otherwise holds a real view, so code reading that
// field has to tell the two apart.
void addView(base::Array& list, std::shared_ptr<UniviewViewRecipe> recipe, std::int64_t z) {
  if (!recipe) return;
  auto e = UniviewObject::viewObj();
  e->view = base::Value(base::ObjectRef(std::move(recipe)));
  e->z_index = z;
  UniviewArray::addUnviewObject(list, *e);
}

gfx::Size textSize(const gfx::Font& font, std::string_view text) {
  return gfx::TextMeasurer::current()->size(font, text);
}

double lineHeight(const gfx::Font& font) { return font.lineHeight(); }

// With a null list this only measures: the elements are generated and dropped, and the used frame
// is still answered. The line count is required by the call but not passed on.
gfx::Rect layoutRichText(RichText& text, const gfx::Rect& rect, const gfx::Font& font, gfx::Color color,
                         unsigned maxLines, int lineBreak, base::Array* list) {
  gfx::Rect used;
  unsigned lines = 0;
  base::ArrayRef elements = text.generateElements(rect, &used, font, color, maxLines, &lines, lineBreak);
  if (list && elements) UniviewArray::combineRichTextElementGroupInfo(*list, elements);
  return used;
}

// With an absent info the "touch_info" key is left out altogether, so readers must allow for it
// missing.
base::DictionaryRef touch(int type, base::Value info) {
  auto t = base::Dictionary::make({{"touch_type", type}});
  if (info) t->set("touch_info", std::move(info));
  return t;
}

base::Value indexPathValue(ui::IndexPath indexPath) {
  return base::Dictionary::make({{"section", indexPath.section}, {"row", indexPath.row}});
}

base::DictionaryRef pictureInfo(const base::Value& picture, std::optional<ui::IndexPath> indexPath, int tag) {
  base::DictionaryRef info;
  // The deep copy keeps the index path and tag out of the feed's own data. A picture that is not a
  // dictionary yields a new one holding just those added keys.
  if (picture.isDictionary())
    info = picture.deepCopy().dictionaryValue();
  else
    info = base::Dictionary::make();
  if (indexPath) info->set("kFeedCell_IndexPath", indexPathValue(*indexPath));
  info->set("kFeedImage_Tag_Key", tag);
  return info;
}

RichStyleRef style(const gfx::Font& font, gfx::Color color, std::optional<gfx::Color> shadow,
                   gfx::Size shadowOffset) {
  auto s = rich_style::make();
  s->setFont(font);
  s->setTextColor(color);
  if (shadow) {
    s->setShadowColor(shadow);
    s->setShadowOffset(shadowOffset);
  }
  return s;
}

}  // namespace FeedElements

namespace FeedElements {

// Room for the "…" is set aside before cutting: with a limit of 100 and an ellipsis 10 wide, a
// text 130 wide keeps what fits in 90. A text exactly 100 wide is returned whole, and a limit no
// wider than the ellipsis gives an empty string.
std::string tailTruncated(const gfx::Font& font, std::string_view text, double maxWidth) {
  auto measurer = gfx::TextMeasurer::current();
  if (measurer->width(font, text) <= maxWidth) return std::string(text);
  static constexpr std::string_view kEllipsis = "…";
  double room = maxWidth - measurer->width(font, kEllipsis);
  if (room <= 0) return {};
  return std::string(text.substr(0, measurer->fittingLength(font, text, room))) + std::string(kEllipsis);
}

}  // namespace FeedElements

#include <unordered_map>

#include "platform/ui/BundleImages.h"
#include "platform/ui/ImageCache.h"

namespace FeedElements {

// The returned reference stays valid while other images are added, because an unordered_map does
// not move its elements when it grows and nothing is erased here.
const gfx::Image& bundleImage(const std::string& name) {
  static base::Singleton<std::unordered_map<std::string, gfx::Image>> images;
  auto it = images->find(name);
  if (it == images->end()) it = images->emplace(name, ui::BundleImages::named(name)).first;
  return it->second;
}

std::optional<gfx::Image> cachedPicture(const std::string& url) {
  if (url.empty()) return std::nullopt;
  auto image = ui::ImageCache::shared().imageFromKey(url);
  // A cached image less than one pixel wide or high is treated as not cached, so callers never get
  // a picture without a size.
  if (image && (image->pixelWidth() < 1 || image->pixelHeight() < 1)) return std::nullopt;
  return image;
}

void mergeElements(base::Array& list, const base::Value& elements) {
  if (elements.isArray()) UniviewArray::combineRichTextElementGroupInfo(list, elements.arrayValue());
}

// Pushes the values one by one, without the merging that mergeElements() leaves to UniviewArray.
// The source must be a different array from the target, which grows during the loop.
void appendAll(base::Array& to, const base::Value& from) {
  if (from.isArray())
    for (const auto& v : *from.arrayValue()) to.push(v);
}

}  // namespace FeedElements
