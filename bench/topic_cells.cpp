// The group topic card. BM_TopicListFirstScreen: a table of 500 topics, each with
// two lines of text, a grid of nine pictures and three comments, reloads and lays
// out its first screen: every row's height from its item, the cards of the rows
// on screen filled from their items, avatars and pictures in memory. FreeType
// metrics. Goal: median at most 2 ms. BM_TopicCardSetInfo: one card filled again
// (a row coming on screen).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "core/ZEJson.h"
#include "groups/ZATeamDetailTableViewCell.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"

namespace {

// Also the wrap-around bound in BM_TopicCardSetInfo, so it must equal the number of items that
// topics() builds.
constexpr int kTopics = 500;
constexpr const char* kHost = "http://127.0.0.1:9";

// The full address doubles as the image cache key: cachePictures stores under the same strings
// that the items carry.
std::string url(const std::string& path) { return std::string(kHost) + path; }

// Builds the list as a JSON array whose index is the table row. Text, name and the nine picture
// addresses differ from topic to topic, while avatars repeat every 40 topics: topics 3 and 43 both
// use /pic/u3.png.
ZEJson topics() {
  auto list = base::Array::make();
  for (int i = 0; i < kTopics; ++i) {
    // The id needs more than 32 bits, hence the LL. It goes into the picture names, so topic 3
    // gets t9000000003_0.png to t9000000003_8.png and shares none with another topic.
    std::string id = std::to_string(9000000000LL + i);
    auto images = base::Array::make();
    for (int k = 0; k < 9; ++k) images->push(url("/pic/t" + id + "_" + std::to_string(k) + ".png"));
    auto comments = base::Array::make();
    for (int c = 0; c < 3; ++c)
      comments->push(base::Dictionary::make(
          {{"content",
            base::Array::make(
                {base::Dictionary::make(
                     {{"t", "2"}, {"c", base::Dictionary::make({{"uid", "10002"}, {"name", "阿桔："}})}}),
                 base::Dictionary::make({{"t", "1"}, {"c", "说得好 " + std::to_string(c)}})})}}));
    list->push(base::Dictionary::make(
        {{"topicid", id},
         {"gid", "101"},
         {"user", base::Dictionary::make({{"uid", "10001"},
                                          {"name", "小桔" + std::to_string(i)},
                                          {"logo", url("/pic/u" + std::to_string(i % 40) + ".png")},
                                          {"is_admin", i % 7 == 0}})},
         {"unread_news", i % 5},
         {"post_time", 1700000000 + i},
         {"content",
          base::Array::make({base::Dictionary::make(
              {{"t", "1"}, {"c", "周末去爬山吧，天气预报说晴天，带上相机拍拍照片，回来一起分享 #" + id}})})},
         {"image", base::Value(images)},
         {"cnum", 120},
         {"upnum", i},
         {"comment_list", base::Value(comments)}}));
  }
  return ZEJson::jsonWithObject(base::Value(list));
}

// Reads the addresses back out of the finished list instead of building them again, so the keys
// follow topics() if its naming changes. One 180x180 picture is stored under 4,500 grid addresses
// and 40 avatar addresses; repeated avatars are stored again under the same key.
void cachePictures(const ZEJson& list) {
  auto& cache = ui::ImageCache::shared();
  gfx::Image picture = gfx::Image::create(180, 180);
  for (std::size_t i = 0; i < list.count(); ++i) {
    const ZEJson& t = list.getJsonForIndex(static_cast<int>(i));
    cache.storeImage(t.getJsonForKey("user").getStringForKey("logo"), picture);
    const ZEJson& images = t.getJsonForKey("image");
    for (std::size_t k = 0; k < images.count(); ++k)
      cache.storeImage(images.getStringForIndex(static_cast<int>(k)), picture);
  }
}

class Source : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit Source(ZEJson list) : list_(std::move(list)) {}
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(list_.count()); }
  // The height is worked out from the item alone, with no card built. It must read the same item
  // as cellForRow, or a card would not fit its row.
  double heightForRow(ui::TableView&, ui::IndexPath path) override {
    return ZATeamDetailTableViewCell::height(list_.getJsonForIndex(path.row));
  }
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath path) override {
    // The cast gives null both when no card is waiting for reuse and when the card is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<ZATeamDetailTableViewCell>(
        table.dequeueReusableCell(ZATeamDetailTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<ZATeamDetailTableViewCell>();
    // Runs for reused cards too, which still show the row they held before.
    cell->setInfo(list_.getJsonForIndex(path.row));
    return cell;
  }

 private:
  ZEJson list_;
};

void setUp() { gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared()); }

void BM_TopicListFirstScreen(benchmark::State& state) {
  // Each benchmark sets the measurer itself, so either can run alone under a filter.
  setUp();
  ZEJson list = topics();
  cachePictures(list);
  // Lives on the stack and is passed by reference, so it has to outlast the table's use of it.
  Source source(list);
  int shown = bench_support::timeTableFirstScreen(state, source, 436);
  state.counters["rows"] = kTopics;
  state.counters["first_screen_rows"] = shown;
}

void BM_TopicCardSetInfo(benchmark::State& state) {
  setUp();
  ZEJson list = topics();
  cachePictures(list);
  auto cell = std::make_shared<ZATeamDetailTableViewCell>();
  int i = 0;
  for (auto _ : state) {
    cell->setInfo(list.getJsonForIndex(i));
    // Moves to the next topic so that the card is never refilled with the item it already shows;
    // after 499 comes 0.
    i = (i + 1) % kTopics;
  }
}

}  // namespace

BENCHMARK(BM_TopicListFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopicCardSetInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
