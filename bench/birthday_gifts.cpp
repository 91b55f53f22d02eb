// The gifts of start-up and of the gift screen: at launch the 500 scheduled gifts
// are read from the preferences store and those due today found (goal, with the
// pruning below, at most 2 ms); on every birthday answer the given-gift list of
// 1,000 ids is pruned against 200 birthdays.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/ZAConfigs.h"
#include "friends/BirthdayGifts.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"

namespace {

std::string day(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "1990-%02d-%02d", i % 12 + 1, i % 28 + 1);
  return text;
}

// 500 scheduled gifts spread over the year, stored as the send-gift screen stores them.
void storeScheduled() {
  static bool stored = [] {
    base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-gifts");
    std::vector<base::Value> entries;
    for (int i = 0; i < 500; ++i) {
      auto receiver = base::Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(100000 + i)},
                                              {"UNIVIEW_USER_BIRTHDAY_DISPLAY", day(i)}});
      entries.push_back(
          birthday_gifts::entryFor(base::Value(receiver), "生日快乐，天天开心！", i % 2, 3001 + i % 40));
    }
    base::Preferences::standard().remove(birthday_gifts::kScheduledKey);
    return birthday_gifts::schedule(entries);
  }();
  benchmark::DoNotOptimize(stored);
}

void BM_StartUpGifts(benchmark::State& state) {
  storeScheduled();
  const std::string today = ZAConfigs::formateDateToString();
  for (auto _ : state) {
    auto scheduled = birthday_gifts::scheduled();
    auto due = birthday_gifts::dueOn(scheduled, today);
    benchmark::DoNotOptimize(due);
  }
}

void BM_PruneReceivers(benchmark::State& state) {
  auto stored = base::Array::make();
  for (int i = 0; i < 1000; ++i) stored->push(std::to_string(100000 + i * 3));
  auto birthList = base::Array::make();
  for (int i = 0; i < 200; ++i)
    birthList->push(
        base::Dictionary::make({{"fuid", static_cast<long long>(100000 + i * 5)}, {"fname", "好友"}}));
  const base::Value list(birthList);
  for (auto _ : state) {
    auto kept = birthday_gifts::pruned(stored, list);
    benchmark::DoNotOptimize(kept);
  }
}

}  // namespace

BENCHMARK(BM_StartUpGifts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PruneReceivers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
