#pragma once

// What the topic page's header and rows share: rich-text segments laid out in
// the system font of 15 points, the grey time label, the user segment of a
// person, and avatars taken from the memory cache (the page loads the rest).

#include <memory>
#include <string>
#include <vector>

#include "core/ZEJson.h"
#include "platform/base/Value.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

class ZAHeaderIconView;
namespace ui {
class Label;
}

namespace topic_text {

// The elements of the segments laid out at the width, without a line limit; the
// laid-out size goes to `size`.
base::ArrayRef layOut(const base::Value& segments, double width, gfx::Color color, gfx::Size* size,
                      unsigned maxLines = 0);
// A clear label in the system font of 11 points, #B4B4B4.
std::shared_ptr<ui::Label> timeLabel(const gfx::Rect& frame);
// {"t": "2", "c": {"uid", "name", "gender", "logo"}} of the person, as text.
base::DictionaryRef userSegment(const ZEJson& person);
// The cached picture of the address with the sex, else the default picture.
void showCachedLogo(ZAHeaderIconView& view, const std::string& url, int sex);
// The address when the memory cache lacks its picture.
std::vector<std::string> missingLogo(const std::string& url);

}  // namespace topic_text
