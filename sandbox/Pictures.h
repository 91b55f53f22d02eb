#pragma once

// Pictures the sandbox serves for its world: avatars, photos, group icons, gifts,
// video stills and maps, drawn from their name so that the same URL always gives
// the same picture. A name may end in "_<w>x<h>" to ask for a size.

#include <cstdint>
#include <optional>
#include <string>

namespace sandbox {

class SandboxServer;

class Pictures {
 public:
  static constexpr int kMaxSide = 1200;

  // The PNG bytes of a picture path under "/pic/" (for example
  // "/pic/s/f/zozododo3/photo/p1_640x480.png"); nothing for a path it does not know.
  static std::optional<std::string> png(const std::string& path);
  // A captcha picture showing the digits of `code` among noise.
  static std::string captchaPng(const std::string& code);
  // A plain map tile, 256 x 256 (land, streets, its number) as served at
  // "/tiles/z/x/y.png"; nothing for a tile outside the world or past kMaxTileZoom.
  static constexpr int kMaxTileZoom = 22;
  static std::optional<std::string> tilePng(int z, std::int64_t x, std::int64_t y);
  static void install(SandboxServer& server);
};

}  // namespace sandbox
