#pragma once

// The element trees of detail-page headers, 320 points wide: the author header and
// the pictures block that every header kind shares, and the header of voice records.
// Headers are always laid out in full. Each header answers "elements", "size"
// (320 wide, as high as the layout) and "downloads_url" (pictures not cached yet).

#include <cstdint>

#include "core/ZEJson.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

class ZADynamicFinalModel2UI {
 public:
  // Avatar, name, time stamp and two rules from the anchor; writes the end y.
  static base::ArrayRef generateUserHeader(const ZEJson& item, gfx::Point anchor, int* outEndY);
  // The first picture and the first video: "elements", "downloads_url" and "endy".
  // Only the start y is used; `forwarded` picks the column of a forwarded item.
  static base::DictionaryRef typesettingImages(const ZEJson& images, const ZEJson& videos, gfx::Point start,
                                               bool forwarded);
  static base::DictionaryRef audioFinalHeader(const ZEJson& item);
};
