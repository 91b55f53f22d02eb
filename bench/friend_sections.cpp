// The friend list of 5,000 friends, as the service may send it: building the A-Z
// sections and the index on the main thread (goal at most 8 ms), and one keystroke
// of the search over the whole list, the friend list's and the picker's (goal at
// most 2 ms each).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/ZEJson.h"
#include "friends/FriendSections.h"

namespace {

constexpr const char* kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴",
                                     "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                     "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
                                     "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋"};
constexpr const char* kGiven[] = {"伟", "芳",   "娜", "敏", "静", "丽",   "强",   "磊",
                                  "军", "洋",   "勇", "艳", "杰", "娟",   "涛",   "明",
                                  "超", "秀英", "霞", "平", "刚", "桂英", "小红", "晨"};
constexpr const char* kLatin[] = {"Ann", "ivy", "Leo", "zoe", "Max", "uma", "Victor", "Olivia"};

// 5,000 friends: most with Chinese names, some Latin, some digits; a third online.
const base::Value& answer() {
  static const base::Value friends = [] {
    auto list = base::Array::make();
    std::uint32_t s = 12345;
    auto next = [&s] { return s = s * 1103515245 + 12345, (s >> 8); };
    for (int i = 0; i < 5000; ++i) {
      std::string name;
      std::uint32_t kind = next() % 20;
      if (kind == 0) {
        name = std::to_string(next() % 10000);
      } else if (kind < 3) {
        name = kLatin[next() % 8] + std::to_string(i);
      } else {
        name = std::string(kSurnames[next() % 39]) + kGiven[next() % 24];
      }
      list->push(
          base::Dictionary::make({{"fuid", static_cast<long long>(100000 + i)},
                                  {"fname", name},
                                  {"flogo_120", "http://img.tavelo.test/a/" + std::to_string(i) + ".jpg"},
                                  {"online", std::to_string(next() % 3 == 0 ? 1 : 0)},
                                  {"gender", 1},
                                  {"birthday", "1990-01-01"}}));
    }
    return base::Value(list);
  }();
  return friends;
}

void BM_SectionsAndIndex(benchmark::State& state) {
  const base::Value& friends = answer();
  for (auto _ : state) {
    auto sections = FriendSections::build(friends);
    auto keys = FriendSections::keys(sections);
    benchmark::DoNotOptimize(keys);
  }
}

void BM_SearchKeystroke(benchmark::State& state) {
  const base::Value& friends = answer();
  const bool picker = state.range(0) == 1;
  for (auto _ : state) {
    auto found = picker ? FriendSections::searchInListOrder(friends, "张")
                        : FriendSections::searchByNameThenLetter(friends, "张");
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(picker ? "picker" : "friend list");
}

}  // namespace

BENCHMARK(BM_SectionsAndIndex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
