// The desktop window's drawing. A list screen (a 320 x 480 window with a bar and
// a 320 x 436 table of the home feed's 20 items: rich text, faces, pictures) is
// put on the window's pixels at scale 2 by the compositor:
//   BM_ScrollFrame   one frame after a 10-point scroll: the rows move as kept
//                    renderings, rows coming into sight are drawn. Goal: median
//                    at most 8 ms on one core.
//   BM_FullRedraw    the same screen drawn whole, every view again (what every
//                    frame would cost without kept renderings).
//   BM_FirstFrame    the first frame of the screen: every row in sight drawn and
//                    kept. Goal: at most 30 ms.
// The idle client in its own window is bench/idle_window.cpp.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ObjectListModelController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

using bench_support::cachePictures;
using bench_support::kHost;
using bench_support::kUser;

struct ListScreen {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<ObjectListModelController> list;

  ListScreen() {
    setenv("http_proxy", kHost, 1);
    base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-window");
    gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
    std::string answer = bench_support::feedAnswer();
    cachePictures(answer);
    auto data = ZEDataManager::sharedInstance().getZEDataForCategory("DynamicData");
    data->processJson(ZEJson::jsonWithJsonString(answer),
                      ZETask::createWithSender(nullptr, "DynamicData", 0, kUser));
    window = ui::View::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
    window->setBackgroundColor(gfx::Color::white());
    auto bar = ui::View::make(gfx::Rect(0, 0, 320, 44));
    bar->setBackgroundColor(gfx::Color::rgba(0.77, 0.16, 0.13));
    table = std::make_shared<ui::TableView>(gfx::Rect(0, 44, 320, 436));
    window->addSubview(table);
    window->addSubview(bar);
    window->makeKeyAndVisible();
    list = ObjectListModelController::open(
        {.table = table, .category = "DynamicData", .dataId = kUser, .listId = "dynamic_list"});
    list->displayToOffset(0);
    base::RunLoop::main().runUntilIdle();
  }
  ~ListScreen() { list->removeDataObserver(); }

  // Ten points down, or back to the top at the end of the list.
  void scroll() {
    double y = table->contentOffset().y + 10;
    if (y > table->maxContentOffset().y) y = 0;
    table->setContentOffset({0, y});
  }
};

void BM_ScrollFrame(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  ui::Compositor compositor(2);
  compositor.compose(*screen.window, canvas);
  // Once down the list and back: every row has been in sight and kept once.
  for (int i = 0; i < 2000 && !(i > 0 && screen.table->contentOffset().y == 0); ++i) {
    screen.scroll();
    compositor.compose(*screen.window, canvas);
  }
  int rendered = 0, frames = 0;
  for (auto _ : state) {
    screen.scroll();
    compositor.compose(*screen.window, canvas);
    rendered += compositor.lastStats().rendered;
    ++frames;
  }
  state.counters["rows"] = screen.table->numberOfRows(0);
  state.counters["views_drawn_per_frame"] = frames ? double(rendered) / frames : 0;
}

void BM_FullRedraw(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  for (auto _ : state) {
    screen.scroll();
    ui::Renderer::render(*screen.window, canvas);
  }
}

void BM_FirstFrame(benchmark::State& state) {
  ListScreen screen;
  gfx::Canvas canvas({320, 480}, 2);
  int rendered = 0;
  for (auto _ : state) {
    ui::Compositor compositor(2);
    compositor.compose(*screen.window, canvas);
    rendered = compositor.lastStats().rendered;
  }
  state.counters["views_drawn"] = rendered;
}

}  // namespace

BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
