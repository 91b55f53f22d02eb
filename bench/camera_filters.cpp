// The camera's filters on OpenGL ES (llvmpipe here): one 1280x960 camera frame
// uploaded once, then drawn through each of the thirteen programs into a
// 960x1280 photo and read back into an image, as the shutter does. Run with
// --benchmark_repetitions=N for the median per frame. A second case times the
// live preview's work per frame: frame upload, draw into the 320x480 view, read back.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "compose/GLProcessConfig.h"
#include "compose/ProcessGLView.h"
#include "platform/media/CaptureDevice.h"

namespace {

std::vector<std::uint8_t> cameraFrame() {
  std::vector<std::uint8_t> bgra(1280u * 960u * 4u);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x) {
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * 1280 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / 1280);
      p[1] = static_cast<std::uint8_t>(y * 255 / 960);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
      p[3] = 255;
    }
  return bgra;
}

void BM_FilterPhoto(benchmark::State& state) {
  auto gl = ProcessGLView::sharedProcessGLView();
  if (!gl) {
    state.SkipWithError("no OpenGL ES");
    return;
  }
  static const std::vector<std::uint8_t> frame = cameraFrame();
  const unsigned texture = ProcessGLView::setupTextureFromFrame({1280, 960, 1280 * 4, frame.data()});
  const int filter = static_cast<int>(state.range(0));
  GLProcessConfig::sharedInstance().setFilter(filter);
  gl->saveImageFromGLView({960, 1280}, texture, 1);  // the program compiles outside the timing
  for (auto _ : state) {
    gfx::Image photo = gl->saveImageFromGLView({960, 1280}, texture, 1);
    benchmark::DoNotOptimize(photo.pixels());
  }
  ProcessGLView::setupTextureFromFrame({}, texture);
  state.SetLabel(ProcessGLView::kFilters[filter].program);
}
BENCHMARK(BM_FilterPhoto)->DenseRange(0, 12)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewFrame(benchmark::State& state) {
  auto gl = ProcessGLView::sharedProcessGLView();
  if (!gl) {
    state.SkipWithError("no OpenGL ES");
    return;
  }
  static const std::vector<std::uint8_t> frame = cameraFrame();
  GLProcessConfig::sharedInstance().setFilter(static_cast<int>(state.range(0)));
  unsigned texture = 0;
  for (auto _ : state) {
    texture = ProcessGLView::setupTextureFromFrame({1280, 960, 1280 * 4, frame.data()}, texture);
    gl->setDisplayFramebuffer();
    gl->drawGL(ProcessGLView::kCameraPreviewQuad, texture);
    gl->presentFramebuffer();
  }
  ProcessGLView::setupTextureFromFrame({}, texture);
}
BENCHMARK(BM_PreviewFrame)->Arg(0)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
