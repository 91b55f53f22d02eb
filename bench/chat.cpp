// Chat: opening the demo world's 10,000-message conversation (goal at most 16 ms:
// the latest page's history answer turned into bubbles with their time lines and
// heights, and the first screen of cells laid out), one scroll frame of it (goal at
// most 2 ms: a cell that comes into view laid out for its bubble), reading the
// whole conversation back from the chat store, and a peer's message reaching this
// client over loopback (goal at most 100 ms median: from the server taking it to the
// record announced on the client's main loop through the long poll).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SandboxWorld.h"
#include "core/ZAConfigs.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "messages/ChatKeys.h"
#include "messages/ZAChatDBManager.h"
#include "messages/ZAChatDetailViewController.h"
#include "messages/ZAChatServiceManager.h"
#include "messages/ZAMessageDetailCell.h"
#include "platform/base/Json.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "sandbox/ChatRoutes.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/SandboxServer.h"

namespace {

constexpr std::int64_t kDemoUid = 10001;

using World = bench_support::SandboxWorld;

World& world() {
  static World w("tavelo-bench-chat");
  return w;
}

// The latest page of the long conversation as IM.getBuddyMessage answers it.
std::string latestPage() {
  auto& hub = world().server->chat();
  auto msgs = base::Array::make();
  for (const auto& row : hub.history(kDemoUid, sandbox::DemoWorld::kLongChatUid, 0, 20)) {
    std::time_t t = static_cast<std::time_t>(row.time + 8 * 3600);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    msgs->push(base::Dictionary::make({{"direction", row.from == kDemoUid ? "send" : "recv"},
                                       {"ctime", when},
                                       {"content", row.text},
                                       {"cmid", std::to_string(row.cmid)}}));
  }
  return base::Json::write(
             base::Dictionary::make({{"ret", 1}, {"data", base::Dictionary::make({{"msgs", msgs}})}}))
      .value_or("{}");
}

std::vector<ZAMessageDetailObj> bubblesOf(const std::string& answer) {
  ZEJson reply = ZEJson::jsonWithJsonString(answer);
  const ZEJson& msgs = reply.getJsonForKey("data").getJsonForKey("msgs");
  std::vector<ZAMessageDetailObj> list;
  for (std::size_t i = 0; i < msgs.count(); ++i) {
    const ZEJson& m = msgs.getJsonForIndex(static_cast<std::int32_t>(i));
    ZAMessageDetailObj item;
    item.fuid = std::string(m.getStringForKey("direction")) == "send" ? "10001" : "10003";
    item.ctime = 1700000000 + static_cast<std::int64_t>(i) * 60;
    item.chatContentString = std::string(m.getStringForKey("content"));
    item.cmid = m.getStringForKey("cmid");
    item.convertUnsupportMsg();
    list.insert(list.begin(), std::move(item));
  }
  ZAChatDetailViewController::addTimeTags(list);
  return list;
}

void BM_OpenLongConversation(benchmark::State& state) {
  const std::string answer = latestPage();
  ZAMessageDetailCell cell;
  for (auto _ : state) {
    auto list = bubblesOf(answer);
    double height = 0;
    for (const auto& item : list) height += ZAMessageDetailCell::height(&item);
    // The first screen: the last eight rows.
    for (std::size_t i = list.size() > 8 ? list.size() - 8 : 0; i < list.size(); ++i) cell.setInfo(list[i]);
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BM_OpenLongConversation)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollFrame(benchmark::State& state) {
  auto list = bubblesOf(latestPage());
  ZAMessageDetailCell cell;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& item = list[i++ % list.size()];
    benchmark::DoNotOptimize(ZAMessageDetailCell::height(&item));
    cell.setInfo(item);
  }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoredConversationRead(benchmark::State& state) {
  world();
  auto& store = *ZAChatDBManager::sharedInstance();
  if (store.messageCount("10003", false) < 10000) {
    for (int i = 0; i < 10000; ++i) {
      ZAChatJsonData r;
      r.uid = "10003";
      r.chatcmid = std::to_string(i + 1);
      r.contents = R"({"content":"第)" + std::to_string(i + 1) + R"(条消息"})";
      r.time = 1700000000 + i * 60;
      store.insertSingleChatWithData(r);
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.getChatDataArrWithUid("10003", false));
}
BENCHMARK(BM_StoredConversationRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PeerMessageOverLoopback(benchmark::State& state) {
  world();
  ZEEngine::installSessionProviders();  // the poll's user id comes from the session
  auto chat = ZAChatServiceManager::sharedInstance();
  chat->start();
  if (!base::RunLoop::main().runUntil(
          [&] { return chat->status() == ZAChatServiceManager::kConnected && chat->isPolling(); }, 30))
    std::abort();
  int arrived = 0;
  int token = 0;
  ZAUtils_EventBus::addEventListener(chat_keys::kNewChatArrive, &token, [&](const base::Notification& n) {
    if (ZEJson::jsonWithObject(n.object).haveStringValueForKey("_uid")) ++arrived;
  });
  auto& hub = world().server->chat();
  int n = 0;
  for (auto _ : state) {
    const int before = arrived;
    // The poll is back at the server, waiting.
    base::RunLoop::main().runUntil([&] { return hub.heldPolls() > 0; }, 10);
    auto start = std::chrono::steady_clock::now();
    hub.sendSingle(sandbox::DemoWorld::kPeerUid, kDemoUid, "延迟测试 " + std::to_string(n++),
                   static_cast<std::int64_t>(std::time(nullptr)));
    if (!base::RunLoop::main().runUntil([&] { return arrived > before; }, 10)) std::abort();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ZAUtils_EventBus::removeEventListenerWithTarget(&token);
  chat->stop();
}
BENCHMARK(BM_PeerMessageOverLoopback)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
