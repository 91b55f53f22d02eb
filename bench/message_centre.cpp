// The message centre's hot paths.
// BM_NoticeHook: the notice manager reading one answer's counts, as it does for every
// answer the engine accepts (the same count answer seen again: counts set, no new
// banner, the badge updated and the observers told). Goal: median at most 50 µs.
// BM_NoticesFirstScreen: a notices list of 1,000 rows (friend requests, notices with
// their buttons) bound to a 320 x 416 table: every row's height measured and kept in
// its item, and the rows of the first screen laid out. The items start without kept
// heights each time. FreeType metrics. Goal: median at most 2 ms.
// BM_NoticesReload: the message centre's notices table, 10,000 rows in sight of
// their first screen, reloaded after an answer (the items' kept heights dropped,
// as new items have none): the table as the message centre sets it up (/1: rows
// measured as they come into sight) beside every height measured first (/0).
// Goal: median at most 1 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZEJson.h"
#include "frame/ZAPulledTips.h"
#include "messages/ZAMessageCenterTableViewCell.h"
#include "messages/ZANoticeManager.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/TableView.h"

namespace {

using namespace bench_support;

ZEJson countAnswer() {
  auto item = [](int type, long long total, const char* text) {
    auto data = base::Dictionary::make(
        {{"content", base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", text}})})},
         {"user", base::Dictionary::make({{"flogo", "http://127.0.0.1:9/a.png"}})},
         {"mctype_big", type}});
    return base::Dictionary::make({{"type", type}, {"total", total}, {"data", data}});
  };
  return ZEJson::jsonWithObject(base::Dictionary::make(
      {{"ret", 1},
       {"notices", base::Array::make({item(3001, 3, "张伟 回复了你的记录"),
                                      item(3002, 2, "程晨 请求加你为好友"), item(3005, 8, "")})}}));
}

void BM_NoticeHook(benchmark::State& state) {
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-notices");
  auto manager = ZANoticeManager::make();
  ZAPulledTips::sharedInstance()->pauseMessage();
  const ZEJson answer = countAnswer();
  manager->processJson(answer);
  for (auto _ : state) manager->processJson(answer);
  base::RunLoop::main().runUntilIdle();
}

ZEJson noticesList(int n) {
  auto list = base::Array::make();
  for (int i = 0; i < n; ++i) {
    const int mctype = i % 3 == 0 ? 30025 : i % 3 == 1 ? 30026 : 30011;
    auto intro = [](const std::string& text) {
      return base::Dictionary::make(
          {{"intro", base::Array::make({base::Dictionary::make({{"t", "1"}, {"c", text}})})}});
    };
    list->push(base::Dictionary::make({{"mctype", mctype},
                                       {"ctime", "1800000000"},
                                       {"flogo_120", "http://127.0.0.1:9/a.png"},
                                       {"title_info", intro("用户" + std::to_string(i) + " 请求加你为好友")},
                                       {"main_info", intro("你好，我是同事[#(#微笑)#]")},
                                       {"sub_info", intro("请求加你为好友")}}));
  }
  return ZEJson::jsonWithObject(list);
}

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit Rows(ZEJson items) : items_(std::move(items)) {}
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(items_.count()); }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath p) override {
    auto cell = std::dynamic_pointer_cast<ZAMessageCenterTableViewCell>(
        table.dequeueReusableCell(ZAMessageCenterTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<ZAMessageCenterTableViewCell>();
    cell->setInfo(items_.getJsonForIndex(p.row));
    return cell;
  }
  double heightForRow(ui::TableView&, ui::IndexPath p) override {
    return ZAMessageCenterTableViewCell::height(items_.getJsonForIndex(p.row));
  }

 private:
  ZEJson items_;
};

void BM_NoticesFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-notices");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  ZEJson items = noticesList(1000);
  Rows rows(items);
  // The rows start without kept heights each round.
  int shown = timeTableFirstScreen(state, rows, 416, [&] {
    for (std::size_t i = 0; i < items.count(); ++i)
      items.getJsonForIndex(static_cast<std::int32_t>(i)).setDataForKey(-1, "cacheHeight");
  });
  state.counters["first_screen_rows"] = shown;
}

void BM_NoticesReload(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-notices");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  ZEJson items = noticesList(10000);
  Rows rows(items);
  auto table = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, 416));
  if (state.range(0)) table->setEstimatedRowHeight(ZAMessageCenterTableViewCell::kEstimatedHeight);
  table->setDataSource(&rows);
  table->setTableDelegate(&rows);
  table->reloadData();
  int asked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < items.count(); ++i)
      items.getJsonForIndex(static_cast<std::int32_t>(i)).setDataForKey(-1, "cacheHeight");
    state.ResumeTiming();
    table->reloadData();
    table->layoutIfNeeded();
    state.PauseTiming();
    asked = 0;
    for (std::size_t i = 0; i < items.count(); ++i)
      asked += items.getJsonForIndex(static_cast<std::int32_t>(i)).getIntForKey("cacheHeight") > 0;
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = table->numberOfRows(0);
  state.counters["heights_measured"] = asked;
  state.counters["shown"] = static_cast<double>(table->visibleCells().size());
  table->setDataSource(nullptr);
  table->setTableDelegate(nullptr);
}

}  // namespace

BENCHMARK(BM_NoticeHook)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NoticesFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NoticesReload)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
