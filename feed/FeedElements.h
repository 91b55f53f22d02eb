#pragma once

// Small builders the feed's item layouts share: text, picture, line and view
// elements, rich text laid out into a rectangle and merged into an element list,
// and the touch dictionaries that views and groups carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "layout/RichText.h"
#include "layout/UniviewObject.h"
#include "layout/UniviewViewRecipe.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

namespace FeedElements {

// Heights and widths that no layout bounds.
inline constexpr double kUnbounded = 3.4028234663852886e38;

// Line-break modes the layouts hand on: 2 clips, 4 truncates the tail.
inline constexpr int kClip = 2;
inline constexpr int kTruncateTail = 4;

struct TextStyle {
  gfx::Font font;
  gfx::Color color;
  std::optional<gfx::Color> shadow{};
  gfx::Size shadowOffset{};
  int lineBreak = 0;  // 0: the builder's default
};

// A one-line text element.
void addText(base::Array& list, const std::string& text, const gfx::Rect& frame, const TextStyle& style);
// A filled rectangle (a text element without text).
void addFill(base::Array& list, const gfx::Rect& frame, gfx::Color color);
// A picture among the application's resources.
void addImage(base::Array& list, const std::string& resource, const gfx::Rect& frame);
// A real view; negative z puts it behind the element-tree view.
void addView(base::Array& list, const ui::ViewRef& view, std::int64_t z = 0);
// A view made (and set up) only when the row is shown, by a callable answering it:
// the laid-out item itself holds none.
void addView(base::Array& list, std::shared_ptr<UniviewViewRecipe> recipe, std::int64_t z = 0);
template <class Make>
requires std::is_invocable_v<const Make&>
void addView(base::Array& list, Make make, std::int64_t z = 0) {
  addView(list, UniviewViewRecipe::of(std::move(make)), z);
}

// The size of a text on one line in a font.
gfx::Size textSize(const gfx::Font& font, std::string_view text);
double lineHeight(const gfx::Font& font);

// Lays the rich text out in the rectangle (its height is not used) and merges the
// result into the list when `draw` is set. Answers the frame the text used.
gfx::Rect layoutRichText(RichText& text, const gfx::Rect& rect, const gfx::Font& font, gfx::Color color,
                         unsigned maxLines, int lineBreak, base::Array* list);

// y + h truncated toward zero, the running-y rule of the layouts.
inline int advance(int y, double h) { return static_cast<int>(y + h); }

// {"touch_type": type, "touch_info": info}
base::DictionaryRef touch(int type, base::Value info);
// A copy of a picture object with the row's index path (when given) and the picture's tag.
base::DictionaryRef pictureInfo(const base::Value& picture, std::optional<ui::IndexPath> indexPath, int tag);
// The index path as the touch information carries it.
base::Value indexPathValue(ui::IndexPath indexPath);

// A rich-text style of one colour and font, with an optional text shadow.
RichStyleRef style(const gfx::Font& font, gfx::Color color, std::optional<gfx::Color> shadow = std::nullopt,
                   gfx::Size shadowOffset = {});

}  // namespace FeedElements

namespace FeedElements {

// The text cut to fit the width, ending in "…" when it had to be cut.
std::string tailTruncated(const gfx::Font& font, std::string_view text, double maxWidth);

}  // namespace FeedElements

#include "platform/gfx/Image.h"

namespace FeedElements {

// An application image by name, read once and kept (main thread).
const gfx::Image& bundleImage(const std::string& name);
// The picture the image cache holds under the URL, when it has a size.
std::optional<gfx::Image> cachedPicture(const std::string& url);

// Merges an element list (an array; anything else adds nothing) into the list.
void mergeElements(base::Array& list, const base::Value& elements);
// Appends every value of an array (anything else adds nothing).
void appendAll(base::Array& to, const base::Value& from);

}  // namespace FeedElements
