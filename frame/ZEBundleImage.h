#pragma once

// Pictures of the resource bundle by name ("foo@2x.png", "foo.png" or "foo").
// A name that is not a plain file name or names no picture gives the null
// image, so the view that wanted it stays empty.

#include <string_view>

#include "platform/gfx/Image.h"

class ZEBundleImage {
 public:
  static gfx::Image named(std::string_view name);
};
