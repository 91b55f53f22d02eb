#pragma once

// The application's image-by-name lookup. By default a name is a file in the resource
// folder (its "@2x" ending giving the scale), and a name without that ending finds
// its "@2x" file first on a screen of scale 2, as the phone does; the application
// may replace the lookup once, for every caller, with its own choice of files and
// its own cache.

#include <functional>
#include <string>

#include "platform/gfx/Image.h"

namespace ui {

class BundleImages {
 public:
  using Lookup = std::function<gfx::Image(const std::string& name)>;

  // A null image when nothing of that name can be read.
  static gfx::Image named(const std::string& name);
  // The plain file lookup of that very file, whatever lookup is installed.
  static gfx::Image fromResourceFile(const std::string& name);
  // An empty lookup goes back to the plain file lookup.
  static void setLookup(Lookup lookup);
};

}  // namespace ui
