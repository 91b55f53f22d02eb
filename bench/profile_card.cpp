// The profile card.
//
// BM_OwnCardFirstScreen pushes the signed-in user's own card ("ZAProfileCardController")
// onto a widget stack of 320 x 460 in a window, with the user information held in
// memory as after an earlier visit (two schools and three jobs as rich-text rows),
// and times the push up to the first screen laid out: the tab bar, the city table
// read from its resource (every province with its cities), the level header and the
// information table's rows, the education and work rows laid out as rich text. The
// request for the user information goes to a host that never answers. Pictures are in
// memory; FreeType metrics. Goal: median at most 5 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "ScreenStack.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "core/ZETask.h"
#include "frame/ZENavigationController.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/FreeTypeTextMeasurer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "profile/ZAProfileCardController.h"

namespace {

using namespace bench_support;

std::string picture(const char* name) { return std::string(kHost) + "/pic/" + name + ".png"; }

base::Value information() {
  auto job = [](const char* from, const char* month, const char* to, const char* company, const char* dept) {
    return base::Dictionary::make({{"beginyear", from},
                                   {"beginmonth", month},
                                   {"endyear", to},
                                   {"endmonth", ""},
                                   {"company", company},
                                   {"dept", dept}});
  };
  auto user = base::Dictionary::make(
      {{"fuid", static_cast<long long>(kUser)},
       {"fname", "桔瓦小演"},
       {"flogo120", picture("avatar")},
       {"gender", 0},
       {"birthdaynew", "1990-3-7"},
       {"astro", "双鱼座"},
       {"hometown", "江苏 南京"},
       {"city", "浙江 杭州"},
       {"mobile", "13800138000"},
       {"education",
        base::Array::make(
            {base::Dictionary::make({{"school", "杭州第二中学"}, {"class", "高三(2)班"}, {"year", "2004"}}),
             base::Dictionary::make({{"school", "浙江大学计算机科学与技术学院"}, {"year", "2007"}})})},
       {"career", base::Array::make({job("2011", "7", "2013", "西湖网络", ""),
                                     job("2013", "4", "2016", "钱塘江数据科技有限公司", "平台研发部"),
                                     job("2016", "9", "", "桔瓦科技", "产品部")})},
       {"upgrade_info",
        base::Dictionary::make({{"level", "12"},
                                {"title", "资深桔友"},
                                {"exp", "1440"},
                                {"image", base::Dictionary::make({{"middle", picture("badge")}})}})}});
  return base::Dictionary::make({{"ret", 1}, {"friends", base::Array::make({user})}});
}

void storeInformation(const base::Value& answer) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZAUserInformationData");
  if (!data) std::abort();
  auto task = ZETask::createWithSender(nullptr, std::string_view("ZAUserInformationData"), 0, kUser);
  data->processJson(ZEJson::jsonWithObject(answer.deepCopy()), task);
}

void BM_OwnCardFirstScreen(benchmark::State& state) {
  setenv("http_proxy", kHost, 1);
  base::Paths::setDataDirOverride(std::filesystem::temp_directory_path() / "tavelo-bench-card");
  gfx::TextMeasurer::setCurrent(gfx::FreeTypeTextMeasurer::shared());
  auto& configs = ZAConfigs::sharedInstance();
  configs.setApiHostStr(kHost);
  configs.setConsumerKey("bench-key");
  configs.setConsumerSecret("bench-secret");
  configs.setupOAuthSuccesWithToken("bench-token", "bench-secret", std::to_string(kUser));
  for (const char* name : {"avatar", "badge"})
    ui::ImageCache::shared().storeImage(picture(name), gfx::Image::create(120, 120));
  base::Value info = information();

  auto screens = bench_support::screenStack("ZAProfileCardController", "ZAProfileCardController");
  auto& stack = screens.stack;
  auto& root = screens.root;
  auto entry = base::Dictionary::make({{"UNIVIEW_USER_UID", std::to_string(kUser)}});
  std::shared_ptr<ZAProfileCardController> card;
  auto openCard = [&] {
    stack->pushWidget(root.get(), "ZAProfileCardController", entry, false);
    card = std::dynamic_pointer_cast<ZAProfileCardController>(stack->currentWidget());
    if (!card) std::abort();
    card->profileTableView().layoutIfNeeded();
  };
  auto closeCard = [&] {
    stack->popWidget(card.get(), false);
    card.reset();
    ZEEngine::sharedInstance().cancelAllNetWork();
    base::RunLoop::main().runUntilIdle();
  };
  for (int round = 0; round < 3; ++round) {  // texts measured, pictures decoded
    storeInformation(info);
    openCard();
    closeCard();
  }
  int cells = 0, provinces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    storeInformation(info);
    state.ResumeTiming();
    openCard();
    state.PauseTiming();
    cells = static_cast<int>(card->profileTableView().visibleCells().size());
    provinces = card->cityArray() ? static_cast<int>(card->cityArray()->count()) : 0;
    if (!card->profileTableView().tableHeaderView()) std::abort();
    closeCard();
    state.ResumeTiming();
  }
  state.counters["visible_rows"] = cells;
  state.counters["provinces"] = provinces;
}

}  // namespace

BENCHMARK(BM_OwnCardFirstScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
