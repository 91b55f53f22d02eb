// The horoscope page's layout speed.
//
// BM_FortuneBothPeriods: the page with a stored sign and both answers at hand fills
// itself from each period's answer as the period switch shows it (labels, stars,
// the sign button, the reading), lays out the week's readings as the list
// shows them (heights and cells) and lays the window out. FreeType metrics.
// Goal: at most 3 ms for both periods.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/FileFunctions.h"
#include "core/ZAConfigs.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/Window.h"
#include "square/FortuneSigns.h"
#include "square/ZEFortuneController.h"

namespace {

base::Value answer(bool week) {
  std::string reading =
      R"({"title":"整体运势","content":"本周整体运势平稳向上，前半周宜静不宜动，把手头的事情理清楚；)"
      R"(后半周机会增多，遇到合适的机会不妨大胆争取，周末适合和朋友小聚。"})";
  std::string text =
      R"json({"name":"桔瓦用户","logo":"","uid":10001,"starnameDesc":{"name":"狮子座 (7.23-8.22)"},)json"
      R"("starinfo":{"name":"狮子座","total_idx":68,"color":"金色","number":"1",)";
  text += week ? R"("goodstar":"射手座","badstar":"水瓶座","matchstar":"白羊座",)"
               : R"("love_idx":72,"health_idx":45,"money_idx":90,"work_idx":33,)";
  text += R"("result":[)" + reading;
  if (week)
    for (int i = 0; i < 3; ++i) text += "," + reading;
  return base::Json::parse(text + "]}}").value_or(base::Value());
}

void BM_FortuneBothPeriods(benchmark::State& state) {
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-fortune");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  ZAConfigs::sharedInstance().setupOAuthSuccesWithToken("bench", "bench", "10001");
  (void)base::FileUtil::makeDirs(documents_dir_path() + "/10001");
  (void)FortuneSigns::store("10001", 4);
  (void)base::Preferences::standard().set(ZEFortuneController::kShowAlertKey, base::Value(true));
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 568));
  auto page = std::make_shared<ZEFortuneController>();
  window->addSubview(page->view());
  const base::Value today = answer(false), week = answer(true);
  page->takeAnswer(4, week);
  page->takeAnswer(1, today);
  for (auto _ : state) {
    // Each switch fills the page from the period's answer.
    page->onSwitchButtonClicked();
    window->layoutIfNeeded();
    page->onSwitchButtonClicked();
    auto& table = *page->fortuneTableView();
    for (int row = 0; row < page->numberOfRows(table, 0); ++row) {
      benchmark::DoNotOptimize(page->heightForRow(table, ui::IndexPath::forRow(row, 0)));
      benchmark::DoNotOptimize(page->cellForRow(table, ui::IndexPath::forRow(row, 0)));
    }
    window->layoutIfNeeded();
  }
  base::RunLoop::main().runUntilIdle();
}

}  // namespace

BENCHMARK(BM_FortuneBothPeriods)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
