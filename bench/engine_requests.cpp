// 1000 friend-list refreshes through ZEEngine (signing, queue, parse, merge, cache
// write, observer callback) against the sandbox on loopback, and the same 1000
// requests sent with plain libcurl on one kept-alive handle, in one run. The plain
// requests are signed beforehand (each with its own nonce, as the engine's are) and
// accept compressed answers like the engine's, so the server does the same work.
// The two sides take turns in rounds of 100 requests, the one that starts changing
// each round, so a shift of load on the shared machine falls on both alike; the
// ratio is the engine's time over curl's (whole run, and the median of the rounds).
// Every refresh is stored under an id of its own, so the engine ends holding 1,000
// answers, parsed and cached one by one; the resident memory after them is the
// client's alone (the sandbox serves from a child process).

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Interleaved.h"
#include "SandboxWorld.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "core/ZERequestBuilder.h"
#include "friends/ZAMyFriendListData.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "sandbox/SandboxServer.h"

namespace {

constexpr int kRequests = 1000;

using World = bench_support::SandboxWorld;

World& world() {
  static World w("tavelo-bench", World::Server::ChildProcess);
  return w;
}

class Waiter : public ZEDataObserver {
 public:
  void requestSuccessForTask(const std::shared_ptr<ZETask>&) override { ++answers; }
  void requestFailedForTask(const std::shared_ptr<ZETask>&, const base::Error&) override { ++failures; }
  int answers = 0;
  int failures = 0;
};

std::size_t keepBody(char* data, std::size_t size, std::size_t n, void* body) {
  static_cast<std::string*>(body)->assign(data, size * n);
  return size * n;
}

constexpr int kRoundRequests = 100;

// A refresh of the friend list stored under the id; ids 1 ... kRequests.
std::shared_ptr<ZETask> refreshTask(int i) {
  return ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, static_cast<std::int64_t>(1 + i));
}

// The signed URLs the engine would send for the refreshes.
std::vector<std::string> signedFriendListUrls(int count) {
  ZAMyFriendListData data;
  std::vector<std::string> urls;
  for (int i = 0; i < count; ++i)
    urls.push_back(ZERequestBuilder::build(data.getDataRequestForTask(refreshTask(i)))->url());
  return urls;
}

struct PlainCurl {
  PlainCurl() {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  }
  ~PlainCurl() { curl_easy_cleanup(curl); }
  PlainCurl(const PlainCurl&) = delete;
  PlainCurl& operator=(const PlainCurl&) = delete;

  void send(const std::string& url) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (curl_easy_perform(curl) != CURLE_OK) std::abort();
  }

  CURL* curl = curl_easy_init();
  std::string body;
};

double engineSeconds(Waiter& waiter, int from, int to) {
  auto& engine = ZEEngine::sharedInstance();
  auto start = std::chrono::steady_clock::now();
  for (int i = from; i < to; ++i) {
    int before = waiter.answers;
    engine.addTask(refreshTask(i));
    base::RunLoop::main().runUntil([&] { return waiter.answers > before || waiter.failures > 0; }, 30);
    if (waiter.failures > 0) std::abort();
  }
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The cache writes finish before the other side starts.
  engine.waitForDataThread();
  return seconds;
}

double curlSeconds(PlainCurl& curl, const std::vector<std::string>& urls, int from, int to) {
  auto start = std::chrono::steady_clock::now();
  for (int i = from; i < to; ++i) curl.send(urls[static_cast<std::size_t>(i)]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FriendListRefreshEngineVsCurl(benchmark::State& state) {
  world();
  auto waiter = std::make_shared<Waiter>();
  ZEEngine::sharedInstance().addDataObserver(waiter, "ZAMyFriendListData");
  const auto urls = signedFriendListUrls(kRequests);
  PlainCurl curl;
  bench_support::Interleaved rounds;
  double engineTotal = 0, curlTotal = 0;
  for (auto _ : state) {
    double engineRun = 0;
    for (int from = 0; from < kRequests; from += kRoundRequests) {
      const int to = std::min(kRequests, from + kRoundRequests);
      double engine = 0, plain = 0;
      if (rounds.rounds() % 2 == 0) {
        engine = engineSeconds(*waiter, from, to);
        plain = curlSeconds(curl, urls, from, to);
      } else {
        plain = curlSeconds(curl, urls, from, to);
        engine = engineSeconds(*waiter, from, to);
      }
      rounds.record(engine, plain);
      engineRun += engine;
      curlTotal += plain;
    }
    engineTotal += engineRun;
    state.SetIterationTime(engineRun);
  }
  ZEEngine::sharedInstance().removeDataObserver(waiter);
  const double runs = static_cast<double>(state.iterations());
  state.counters["engine_ms_per_1000"] = 1000 * engineTotal / runs;
  state.counters["curl_ms_per_1000"] = 1000 * curlTotal / runs;
  state.counters["ratio"] = engineTotal / curlTotal;
  state.counters["ratio_median_round"] = rounds.ratio();
  state.counters["ratio_p10"] = rounds.ratioLow();
  state.counters["ratio_p90"] = rounds.ratioHigh();
  int held = 0;
  if (auto data = ZEDataManager::sharedInstance().getZEDataForCategory("ZAMyFriendListData"))
    for (int i = 0; i < kRequests; ++i) held += data->objectListCountForID(1 + i) > 0;
  state.counters["cached_answers"] = held;
  state.counters["rss_MB"] = bench_support::residentMegabytes();
}
BENCHMARK(BM_FriendListRefreshEngineVsCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
