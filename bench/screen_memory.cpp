// What a screen keeps once it is gone: the process's resident size (VmRSS, and
// its anonymous part RssAnon) before the screen's work, at its height, and after
// the screen's last object was let go, as counters in MB; for the camera also its
// peak while open (peak_mb), where a photo's read-back copies come and go. The
// camera takes the filter view and its GL context, previews a 1280x960 frame through each of the
// thirteen filters and takes a 960x1280 photo, as a person trying the filters
// does. The album grid of 1,000 photos is pushed on a widget stack in a window
// with its first screen's photos in memory as after their download (640x480, as
// the service sends an album's photos), laid out, drawn and popped. The horoscope
// page opens on its sign dial, is drawn and let go. The photos of a place are
// pushed with their twelve whole photos in memory and popped. The coach mark shows
// its full-screen picture and hides. Run one benchmark per process
// (--benchmark_filter): the first run is the one that loads the driver, and what
// one leaves in the allocator's free pages is taken by the next. The allocator
// hands freed pages back as the client has it do.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ScreenStack.h"
#include "compose/GLProcessConfig.h"
#include "compose/ProcessGLView.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ZAInternalGuideView.h"
#include "frame/ZENavigationController.h"
#include "location/ZANearbyData.h"
#include "platform/base/FreedPages.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/media/CaptureDevice.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "profile/ZAAlbumPhotoListController.h"
#include "square/ZEFortuneController.h"

namespace {

// A field of /proc/self/status in MB.
double statusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

// Resident sizes around a screen's life, in MB, and the counters they make: what the
// screen took while open and what it still holds once it is gone.
struct Held {
  double before = 0, opened = 0, after = 0, beforeAnon = 0, afterAnon = 0;
  void begin() {
    before = statusMB("VmRSS");
    beforeAnon = statusMB("RssAnon");
  }
  void open() { opened = statusMB("VmRSS"); }
  void end() {
    after = statusMB("VmRSS");
    afterAnon = statusMB("RssAnon");
  }
  void report(benchmark::State& state) const {
    state.counters["open_mb"] = opened - before;
    state.counters["held_mb"] = after - before;
    state.counters["held_anon_mb"] = afterAnon - beforeAnon;
  }
};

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
  base::returnFreedPagesAtOnce();
  Held held;
  double peak = 0;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak (VmHWM) counts from here
    held.begin();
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
      held.open();
      peak = statusMB("VmHWM");
    }
    held.end();
  }
  held.report(state);
  state.counters["peak_mb"] = peak - held.before;
}
BENCHMARK(BM_CameraGivesBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Signed in to a host that never answers, with FreeType metrics and a data folder
// of its own.
void signInOffline(const char* folder) {
  setenv("http_proxy", bench_support::kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / folder);
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(bench_support::kHost);
  configs.setConsumerKey("bench-key");
  configs.setConsumerSecret("bench-secret");
  configs.setupOAuthSuccesWithToken("bench-token", "bench-secret", std::to_string(bench_support::kUser));
}

void draw(ui::Window& window) {
  window.layoutIfNeeded();
  benchmark::DoNotOptimize(ui::Renderer::renderToImage(window, 2).pixels());
}

// A photo as downloaded: 640x480 pixels, each one different.
gfx::Image photo(int seed) {
  std::vector<std::uint32_t> pixels(640u * 480u);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xff000000u | static_cast<std::uint32_t>((i * 2654435761u) ^ static_cast<std::size_t>(seed));
  return gfx::Image::fromPixels(640, 480, std::move(pixels), 1);
}

// Opens the screen over the stack's root as a tap does, draws it, notes what it
// took, and closes it, its network calls ended.
void pushDrawAndPop(bench_support::ScreenStack& screens, const char* name, base::Value args, Held& held) {
  screens.stack->pushWidget(screens.root.get(), name, std::move(args), false);
  base::RunLoop::main().runUntilIdle();
  draw(*screens.window);
  held.open();
  screens.stack->popWidget(screens.stack->currentWidget().get(), false);
  ZEEngine::sharedInstance().cancelAllNetWork();
  base::RunLoop::main().runUntilIdle();
  draw(*screens.window);
}

void BM_AlbumGivesBack(benchmark::State& state) {
  base::returnFreedPagesAtOnce();
  constexpr std::int64_t kAlbum = 77;
  constexpr int kPhotos = 1000;
  signInOffline("tavelo-bench-album-memory");
  auto url = [](int i) {
    return std::string(bench_support::kHost) + "/pic/photo/p" + std::to_string(i) + ".png";
  };
  auto screens = bench_support::screenStack("ZAAlbumPhotoListController", "ZAAlbumPhotoListController");
  auto& window = screens.window;
  draw(*window);
  Held held;
  for (auto _ : state) {
    held.begin();
    {
      auto photos = base::Array::make();
      for (int i = 0; i < kPhotos; ++i)
        photos->push(
            base::Dictionary::make({{"pid", 3000000000LL + i}, {"large", url(i)}, {"upnum", i % 7}}));
      auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZAAlbumPhotoListData");
      data->processJson(ZEJson::jsonWithObject(base::Value(
                            base::Dictionary::make({{"ret", 1}, {"total", kPhotos}, {"photos", photos}}))),
                        ZETask::createWithSender(nullptr, "ZAAlbumPhotoListData", 0, kAlbum));
      for (int i = 0; i < 28; ++i) ui::ImageCache::shared().storeImage(url(i), photo(i));
      auto entry = base::Dictionary::make({{ZAAlbumPhotoListController::kFuid, bench_support::kUser},
                                           {ZAAlbumPhotoListController::kAlbumId, kAlbum},
                                           {ZAAlbumPhotoListController::kAlbumTitle, "千张照片"}});
      pushDrawAndPop(screens, "ZAAlbumPhotoListController", base::Value(entry), held);
    }
    held.end();
  }
  held.report(state);
  state.counters["pictures_held"] = static_cast<double>(ui::ImageCache::shared().memoryCount());
}
BENCHMARK(BM_AlbumGivesBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FortuneGivesBack(benchmark::State& state) {
  base::returnFreedPagesAtOnce();
  signInOffline("tavelo-bench-fortune-memory");
  (void)base::Preferences::standard().set(ZEFortuneController::kShowAlertKey, base::Value(true));
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  draw(*window);
  Held held;
  bool dial = false;
  for (auto _ : state) {
    held.begin();
    {
      auto page = std::make_shared<ZEFortuneController>();
      window->addSubview(page->view());
      base::RunLoop::main().runUntilIdle();
      draw(*window);
      dial = page->dialShown();
      held.open();
      page->view()->removeFromSuperview();
      ZEEngine::sharedInstance().cancelAllNetWork();
      base::RunLoop::main().runUntilIdle();
    }
    base::RunLoop::main().runUntilIdle();
    draw(*window);
    held.end();
  }
  if (!dial) state.SkipWithError("the page did not show its dial");
  held.report(state);
}
BENCHMARK(BM_FortuneGivesBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A photo of a place as downloaded: 640x640 pixels, each one different.
gfx::Image placePhoto(int seed) {
  std::vector<std::uint32_t> pixels(640u * 640u);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xff000000u | static_cast<std::uint32_t>((i * 2246822519u) ^ static_cast<std::size_t>(seed));
  return gfx::Image::fromPixels(640, 640, std::move(pixels), 1);
}

// The photos of a place: twelve whole photos in memory as after their download, the
// page pushed over a screen, laid out, drawn and popped.
void BM_PlacePhotosGiveBack(benchmark::State& state) {
  base::returnFreedPagesAtOnce();
  constexpr int kPhotos = 12;
  const std::string poiid = "B000A8UIN8";
  signInOffline("tavelo-bench-place-photos-memory");
  auto url = [](int i) {
    return std::string(bench_support::kHost) + "/pic/photo/place" + std::to_string(i) + "_640x640.png";
  };
  auto screens =
      bench_support::screenStack("ZANearbyPhotoDetailViewController", "ZANearbyPhotoDetailViewController");
  auto& window = screens.window;
  draw(*window);
  Held held;
  for (auto _ : state) {
    held.begin();
    {
      auto photos = base::Array::make();
      for (int i = 0; i < kPhotos; ++i)
        photos->push(base::Dictionary::make({{"pid", 4000000000LL + i},
                                             {"large", url(i)},
                                             {"thumbnail", url(i)},
                                             {"owner_info", base::Dictionary::make({{"uid", 10002}})}}));
      auto data = ZEDataManager::sharedInstance().getZEDataForCategory(ZANearbyData::kCategory);
      data->processJson(
          ZEJson::jsonWithObject(
              base::Value(base::Dictionary::make({{"ret", 1}, {"total", kPhotos}, {"photos", photos}}))),
          ZETask::createWithSender(nullptr, ZANearbyData::kCategory, 0, ZANearbyData::placeDataID(poiid)));
      for (int i = 0; i < kPhotos; ++i) ui::ImageCache::shared().storeImage(url(i), placePhoto(i));
      pushDrawAndPop(screens, "ZANearbyPhotoDetailViewController",
                     base::Value(base::Dictionary::make({{"poiid", poiid}, {"name", "北海公园"}})), held);
    }
    held.end();
  }
  held.report(state);
  state.counters["pictures_held"] = static_cast<double>(ui::ImageCache::shared().memoryCount());
}
BENCHMARK(BM_PlacePhotosGiveBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The launch coach mark: its full-screen picture over the window, as the first launch
// of a version shows it, then hidden as a touch outside the hint hides it.
void BM_CoachMarkGivesBack(benchmark::State& state) {
  base::returnFreedPagesAtOnce();
  signInOffline("tavelo-bench-coach-memory");
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  draw(*window);
  auto hint = ZAInternalGuideView::sharedInstance();
  auto& loop = base::RunLoop::main();
  Held held;
  bool shown = false;
  for (auto _ : state) {
    std::filesystem::remove(ZAInternalGuideView::configFilePath());
    hint->loadConfig();
    held.begin();
    shown = hint->show(ZAInternalGuideView::kLaunchHint, window->bounds(), window->bounds(), 0, 0);
    loop.runUntil([&] { return hint->guideWindow()->alpha() >= 1; }, 5);
    draw(*hint->guideWindow());
    held.open();
    hint->hiddenInternalGuideWidnow();
    loop.runUntil([&] { return hint->guideWindow()->isHidden(); }, 10);
    held.end();
  }
  if (!shown) state.SkipWithError("the coach mark did not show");
  held.report(state);
}
BENCHMARK(BM_CoachMarkGivesBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
