/*
 * Converts between latitude/longitude and points of a flat square world, and builds regions,
 * fitting zooms and tile lists on that conversion. It keeps no state: each result follows from the
 * arguments, so a point is only meaningful together with the zoom it was projected at. y grows
 * southwards, so the north edge of a region has the smaller y.
 */
#include "platform/services/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

double MapGeometry::worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

gfx::Point MapGeometry::project(const Coordinate& c, double zoom) {
  double size = worldSize(zoom);
  // tan and 1/cos grow without bound towards the poles, so the latitude is clamped first.
  double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180;
  double x = (c.longitude + 180) / 360 * size;
  double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / kPi) / 2 * size;
  return {x, y};
}

Coordinate MapGeometry::unproject(gfx::Point p, double zoom) {
  double size = worldSize(zoom);
  double lon = p.x / size * 360 - 180;
  // Brings an x from a neighbouring copy of the world back into range: at zoom 1 the world is 512
  // wide, so x 600 gives 241.875 degrees, which becomes -118.125. fmod keeps the sign of its
  // input, hence the added 360.
  lon = std::fmod(lon + 180, 360);
  if (lon < 0) lon += 360;
  lon -= 180;
  double n = kPi * (1 - 2 * p.y / size);
  double lat = std::atan(std::sinh(n)) * 180 / kPi;
  return {std::clamp(lat, -kMaxLatitude, kMaxLatitude), lon};
}

CoordinateRegion MapGeometry::regionWithDistance(const Coordinate& center, double latitudeMetres,
                                                 double longitudeMetres) {
  // A degree of longitude shrinks with cos(latitude): at 60 degrees it is half as long, so the
  // same metres span twice the degrees. The floor avoids dividing by zero at the poles.
  double cosLat = std::max(1e-6, std::cos(center.latitude * kPi / 180));
  return {
      center,
      {latitudeMetres / kMetresPerDegree, std::min(360.0, longitudeMetres / (kMetresPerDegree * cosLat))}};
}

double MapGeometry::zoomToFit(const CoordinateRegion& region, gfx::Size size) {
  if (size.width <= 0 || size.height <= 0) return 0;
  // At zoom 0, how many points the region takes in each direction.
  double lonPoints = std::max(1e-9, region.span.longitudeDelta) / 360 * kTileSize;
  Coordinate north{region.center.latitude + region.span.latitudeDelta / 2, region.center.longitude};
  Coordinate south{region.center.latitude - region.span.latitudeDelta / 2, region.center.longitude};
  double latPoints = std::max(1e-9, project(south, 0).y - project(north, 0).y);
  // The tighter direction decides. 360 degrees take 256 points at zoom 0, so a width of 512 allows
  // log2(2) = 1. The result may be negative or fractional; limits are the caller's work.
  return std::log2(std::min(size.width / lonPoints, size.height / latPoints));
}

CoordinateRegion MapGeometry::regionShown(const Coordinate& center, double zoom, gfx::Size size) {
  gfx::Point c = project(center, zoom);
  Coordinate north = unproject({c.x, c.y - size.height / 2}, zoom);
  Coordinate south = unproject({c.x, c.y + size.height / 2}, zoom);
  double lonDelta = std::min(360.0, size.width / worldSize(zoom) * 360);
  return {center, {north.latitude - south.latitude, lonDelta}};
}

std::vector<TilePlacement> MapGeometry::tilesCovering(const gfx::Rect& rect, int z) {
  std::vector<TilePlacement> tiles;
  const std::int64_t count = std::int64_t(1) << z;
  auto x0 = static_cast<std::int64_t>(std::floor(rect.x() / kTileSize));
  // The small subtraction keeps a rectangle ending exactly at 512 from taking in column 2.
  auto x1 = static_cast<std::int64_t>(std::floor((rect.maxX() - 1e-9) / kTileSize));
  auto y0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(rect.y() / kTileSize)));
  auto y1 = std::min<std::int64_t>(count - 1,
                                   static_cast<std::int64_t>(std::floor((rect.maxY() - 1e-9) / kTileSize)));
  // x may be negative or past the last column; only the key is wrapped. With 4 columns, x -1 gets
  // key 3 but keeps its place at -256.
  for (std::int64_t y = y0; y <= y1; ++y)
    for (std::int64_t x = x0; x <= x1; ++x)
      tiles.push_back({{z, ((x % count) + count) % count, y},
                       gfx::Rect(static_cast<double>(x) * kTileSize, static_cast<double>(y) * kTileSize,
                                 kTileSize, kTileSize)});
  return tiles;
}

}  // namespace services
