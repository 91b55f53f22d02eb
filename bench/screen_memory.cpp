// What a screen keeps once it is gone: the process's resident size (VmRSS, and
// its anonymous part RssAnon) before the screen's work, at its height, and after
// the screen's last object was let go, as counters in MB. The camera takes the
// filter view and its GL context, previews a 1280x960 frame through each of the
// thirteen filters and takes a 960x1280 photo, as a person trying the filters
// does. Run once per process: the first run is the one that loads the driver.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "compose/GLProcessConfig.h"
#include "compose/ProcessGLView.h"
#include "platform/media/CaptureDevice.h"

namespace {

// A field of /proc/self/status in MB.
double statusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

std::vector<std::uint8_t> cameraFrame(int seed) {
  std::vector<std::uint8_t> bgra(1280u * 960u * 4u);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * 1280 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / 1280 + seed);
      p[1] = static_cast<std::uint8_t>(y * 255 / 960);
      p[2] = static_cast<std::uint8_t>((x ^ y ^ seed) & 0xff);
      p[3] = 255;
    }
  return bgra;
}

void BM_CameraGivesBack(benchmark::State& state) {
  double before = 0, opened = 0, after = 0, beforeAnon = 0, afterAnon = 0;
  for (auto _ : state) {
    before = statusMB("VmRSS");
    beforeAnon = statusMB("RssAnon");
    {
      auto gl = ProcessGLView::sharedProcessGLView();
      if (!gl) {
        state.SkipWithError("no OpenGL ES");
        return;
      }
      unsigned texture = 0;
      for (int filter = 0; filter < 13; ++filter) {
        const std::vector<std::uint8_t> frame = cameraFrame(filter);
        texture = ProcessGLView::setupTextureFromFrame({1280, 960, 1280 * 4, frame.data()}, texture);
        GLProcessConfig::sharedInstance().setFilter(filter);
        gl->setDisplayFramebuffer();
        gl->drawGL(ProcessGLView::kCameraPreviewQuad, texture);
        gl->presentFramebuffer();
      }
      gfx::Image photo = gl->saveImageFromGLView({960, 1280}, texture, 1);
      benchmark::DoNotOptimize(photo.pixels());
      ProcessGLView::setupTextureFromFrame({}, texture);
      GLProcessConfig::sharedInstance().reset();
      opened = statusMB("VmRSS");
    }
    after = statusMB("VmRSS");
    afterAnon = statusMB("RssAnon");
  }
  state.counters["open_mb"] = opened - before;
  state.counters["held_mb"] = after - before;
  state.counters["held_anon_mb"] = afterAnon - beforeAnon;
}
BENCHMARK(BM_CameraGivesBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
