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
  // Records (ntype 1018), check-ins (1192), photo and album forwards (1242) and the
  // photo of the photo page (its prepared photo, whose "user" is the author).
  static base::DictionaryRef recordFinalHeader(const ZEJson& item);
  static base::DictionaryRef checkinFinalHeader(const ZEJson& item);
  static base::DictionaryRef forwardAlbumPhotoFinalHeader(const ZEJson& item);
  static base::DictionaryRef photoFinalHeader(const ZEJson& photo);
  // The photo's height at 304 points wide, or 282 while its size is unknown (a
  // height or a width of 0 or less).
  static int photoHeight(const ZEJson& photo);

 private:
  // The author's avatar at the anchor and the one-line name beside it.
  static void addAuthor(base::Array& list, const base::DictionaryRef& user, gfx::Point anchor);
};
