#pragma once

// The device screen and system facts the application asks about. Tests and the
// driver choose the screen (the 480-point or 568-point phone, scale 2) and the
// system version.

#include <string>

#include "platform/gfx/Geometry.h"

namespace ui {

class Screen {
 public:
  static constexpr gfx::Size kSize480{320, 480};
  static constexpr gfx::Size kSize568{320, 568};

  static Screen& main();

  gfx::Rect bounds() const { return {{0, 0}, size_}; }
  double scale() const { return scale_; }
  void setSize(gfx::Size size) { size_ = size; }
  void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  // The system version text, such as "6.1.3".
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
  // Back to the 480-point screen at scale 2 running "6.1".
  void reset();

 private:
  gfx::Size size_ = kSize480;
  double scale_ = 2;
  std::string systemVersion_ = "6.1";
};

}  // namespace ui
