// Map view speed: one frame of a pan over a full screen of the map with 200 pins,
// its tiles already in the picture cache (as after the first look), drawn through the
// compositor at scale 2 as the desktop window draws it: the finger moves the map a few
// points, the pins are placed again, and the changed screen is drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/services/MapView.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sandbox/Pictures.h"

namespace {

struct Pin : services::MapAnnotation {
  Pin(services::Coordinate c, std::string name) : c(c), name(std::move(name)) {}
  services::Coordinate coordinate() const override { return c; }
  std::string title() const override { return name; }
  services::Coordinate c;
  std::string name;
};

void BM_MapPanFrameWith200Pins(benchmark::State& state) {
  ui::Screen::main().setScale(2);
  services::MapView::setTileURLTemplate("http://127.0.0.1:9/tiles/{z}/{x}/{y}.png");
  auto window = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto map = ui::View::make<services::MapView>(window->bounds());
  window->addSubview(map);
  const services::Coordinate centre{39.9087, 116.3975};
  map->setCenterCoordinate(centre, 15, false);

  // Every tile the pan can reach, decoded in memory as the sandbox draws them.
  auto& cache = ui::ImageDownloader::shared().cache();
  gfx::Point mid = services::MapGeometry::project(centre, 15);
  for (const auto& tile :
       services::MapGeometry::tilesCovering(gfx::Rect(mid.x - 600, mid.y - 600, 1200, 1200), 15)) {
    auto png = sandbox::Pictures::tilePng(tile.key.z, tile.key.x, tile.key.y);
    auto image = cache.decode(base::Bytes(png->begin(), png->end()));
    if (image) cache.storeImage(services::MapView::tileURL(tile.key), *image);
  }
  std::vector<services::MapAnnotationRef> pins;
  for (int i = 0; i < 200; ++i)
    pins.push_back(std::make_shared<Pin>(services::Coordinate{centre.latitude + 0.006 * std::sin(i * 1.3),
                                                              centre.longitude + 0.008 * std::cos(i * 0.7)},
                                         "地点 " + std::to_string(i)));
  map->addAnnotations(pins);

  ui::Compositor compositor(2);
  gfx::Canvas canvas(window->bounds().size, 2);
  window->layoutIfNeeded();
  compositor.compose(*window, canvas);
  int step = 0;
  for (auto _ : state) {
    // Back and forth, a few points a frame, as a finger drags.
    double sign = (step++ / 40) % 2 ? -1 : 1;
    gfx::Point c = map->convertCoordinateToPoint(map->centerCoordinate());
    map->setCenterCoordinate(map->convertPointToCoordinate({c.x + 4 * sign, c.y + 2 * sign}), false);
    window->layoutIfNeeded();
    compositor.compose(*window, canvas);
  }
  if (map->tilesLoading() != 0) state.SkipWithError("a tile was not in the cache");
}
BENCHMARK(BM_MapPanFrameWith200Pins)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
