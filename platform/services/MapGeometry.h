#pragma once

// Web-Mercator maths of the map view: at zoom level z the world is 256 x 2^z points
// wide and high, longitude -180 at x 0, latitude +85.0511 at y 0 (the projection's
// edge; positions nearer the poles are drawn there). Tiles are 256-point squares
// numbered z/x/y from the top left, as web maps number them.

#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/services/LocationManager.h"

namespace services {

struct CoordinateSpan {
  double latitudeDelta = 0;   // degrees north-south
  double longitudeDelta = 0;  // degrees east-west
  bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
  Coordinate center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};

struct TileKey {
  int z = 0;
  std::int64_t x = 0, y = 0;
  bool operator==(const TileKey&) const = default;
};

// A tile and where it stands in the world (points at its level; the world repeats
// sideways, so a tile of the next world over has the same key further right).
struct TilePlacement {
  TileKey key;
  gfx::Rect rect;
};

class MapGeometry {
 public:
  static constexpr double kTileSize = 256;
  static constexpr double kMaxLatitude = 85.05112877980659;
  // Metres along a degree of latitude (and of longitude at the equator).
  static constexpr double kMetresPerDegree = 111319.49079327357;

  // The world's width in points at a zoom level.
  static double worldSize(double zoom);
  // A position's point in the world at a zoom level; longitudes wrap, latitudes clamp.
  static gfx::Point project(const Coordinate& c, double zoom);
  static Coordinate unproject(gfx::Point p, double zoom);

  // A region `latitudeMetres` north to south and `longitudeMetres` east to west.
  static CoordinateRegion regionWithDistance(const Coordinate& center, double latitudeMetres,
                                             double longitudeMetres);
  // The zoom level at which the region just fits a view of `size` points.
  static double zoomToFit(const CoordinateRegion& region, gfx::Size size);
  // The region a view of `size` shows around `center` at `zoom`.
  static CoordinateRegion regionShown(const Coordinate& center, double zoom, gfx::Size size);

  // The tiles of level `z` that cover the world rectangle `rect` (points at level z),
  // x wrapped into 0..2^z-1 (so the world repeats sideways), rows outside the world left out.
  static std::vector<TilePlacement> tilesCovering(const gfx::Rect& rect, int z);
};

}  // namespace services
