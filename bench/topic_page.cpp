// The group topic page. BM_TopicPageFirstScreen: a topic with text, eight likers and 1,000 comments held in
// memory (avatars in memory), shown before in the run (the comments keep their row heights); the page takes
// the topic's answer and the comments' answer, lays out its header and the rows of the first screen. FreeType
// metrics. Goal: median at most 2 ms. BM_TopicPageFreshComments: the same with every comment new to the page,
// so that each row's height is laid out once (no goal; what a first answer costs).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "groups/ZATeamRepasteViewController.h"
#include "groups/ZATeamTopicData.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"

namespace {

using namespace bench_support;

// The topic's answer gives its comment count as the literal "1000" in detailAnswer, so a change
// here has to be made there too.
constexpr int kComments = 1000;
// detailAnswer writes this id out by hand as well; the tasks and the page's entry take it from
// here.
constexpr std::int64_t kTopic = 7005;

std::string avatar(int uid) {
  return std::string(kHost) + "/pic/s/f/zozododo3/avatar/" + std::to_string(uid) + "_90x90.png";
}

// Pastes its values into the JSON unescaped, so nothing put in may hold a quote or a backslash.
std::string person(int uid) {
  return R"({"uid":")" + std::to_string(uid) + R"(","name":"用户)" + std::to_string(uid) +
         R"(","gender":1,"logo":")" + avatar(uid) + R"("})";
}

std::string detailAnswer() {
  std::string likers;
  for (int i = 0; i < 8; ++i) likers += (i ? "," : "") + person(10002 + i);
  return R"({"ret":1,"data":{"topicid":"7005","author":)" + person(10005) +
         R"(,"post_time":1700000000,"content":[{"t":"1","c":"周末有人一起去爬山吗？早上八点在山脚集合，带好水和午饭。"}],"image":[],"audio":[],"list":[)" +
         likers +
         R"(],"upnum":"120","cnum":"1000","collectnum":"3","like_flag":"0","collect_flag":"0","is_admin":"1"}})";
}

std::string commentsAnswer() {
  std::string items;
  for (int i = 0; i < kComments; ++i) {
    // Every fourth comment answers the one before it: for i = 3, comment 900003 names 900002 as
    // its source. The one before is never a reply itself, and the rest carry the source "0".
    bool reply = i % 4 == 3;
    // The time is joined from digits, "1700000" and a number from 100 to 899, so i = 0 gives
    // 1700000100 and i = 800 starts again at that value. Twenty users take turns, 10002 to 10021.
    items += (i ? "," : "") + std::string(R"({"comment_id":")") + std::to_string(900000 + i) +
             R"(","source_comment_id":")" + (reply ? std::to_string(900000 + i - 1) : std::string("0")) +
             R"(","comment_time":1700000)" + std::to_string(100 + i % 800) + R"(,"user":)" +
             person(10002 + i % 20) + R"(,"content":[{"t":"1","c":"说得好，算我一个 )" + std::to_string(i) +
             R"("}]})";
  }
  return R"({"ret":1,"data":{"comment_list":[)" + items + "]}}";
}

// Hands an answer to the category's shared data object under a task for kTopic, the id the page's
// own tasks carry.
void load(const char* category, const std::string& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  data->processJson(ZEJson::jsonWithJsonString(answer),
                    ZETask::createWithSender(nullptr, category, 0, kTopic));
}

void BM_TopicPageFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-topic-page");
  ZAConfigs::sharedInstance().setUid(std::to_string(kUser));
  ZAConfigs::sharedInstance().setApiHostStr(kHost);
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  std::string detail = detailAnswer(), comments = commentsAnswer();
  cachePictures(detail + comments);
  auto entry = base::Value(base::Dictionary::make({{"topicid", std::to_string(kTopic)},
                                                   {"gid", "101"},
                                                   {"fuid", "10005"},
                                                   {"title", "用户10005的发言"}}));
  auto detailTask = ZETask::createWithSender(nullptr, ZATeamGetTopicDetailData::kCategory, 0, kTopic);
  auto commentsTask = ZETask::createWithSender(nullptr, ZATeamCommentListData::kCategory, 0, kTopic);
  int rows = 0, shown = 0;
  bool fresh = state.range(0) != 0;
  // With Arg(0) these are the only loads of the call, so its iterations show the same comments
  // again and again.
  load(ZATeamGetTopicDetailData::kCategory, detail);
  load(ZATeamCommentListData::kCategory, comments);
  for (auto _ : state) {
    state.PauseTiming();
    if (fresh) {
      load(ZATeamGetTopicDetailData::kCategory, detail);
      load(ZATeamCommentListData::kCategory, comments);
    }
    auto page = std::make_shared<ZATeamRepasteViewController>();
    page->setData(entry);
    page->view();
    // Runs whatever building the page has queued, so that this work stays out of the timed part.
    base::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
    page->requestSuccessForTask(detailTask);
    page->requestSuccessForTask(commentsTask);
    // Has the table lay itself out now; left pending, the cost of the rows could fall outside the
    // timed part.
    page->tableView()->layoutIfNeeded();
    state.PauseTiming();
    rows = page->tableView()->numberOfRows(0);
    shown = static_cast<int>(page->tableView()->visibleCells().size());
    // The page learns that it was popped while it still exists; the loop then runs dry, so its
    // leftovers don't weigh on the next page's time.
    page->widgetDidPop();
    page.reset();
    base::RunLoop::main().runUntilIdle();
    // The timer has to be running again when the next pass calls PauseTiming.
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["first_screen_rows"] = shown;
}

}  // namespace

BENCHMARK(BM_TopicPageFirstScreen)
    ->Name("BM_TopicPageFirstScreen")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TopicPageFirstScreen)
    ->Name("BM_TopicPageFreshComments")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
