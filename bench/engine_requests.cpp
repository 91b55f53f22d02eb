// 1000 friend-list refreshes through ZEEngine (signing, queue, parse, merge, cache
// write, observer callback) against the sandbox on loopback, and the same
// 1000 requests sent with plain libcurl on one kept-alive handle, in one run. The
// plain requests are signed beforehand (each with its own nonce, as the engine's are)
// and accept compressed answers like the engine's, so the server does the same work.
// Reports both times, their ratio and the resident memory after the 1000 cached answers
// (the sandbox serves from a child process, so the figure is the client's alone).

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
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
constexpr std::int64_t kDemoUid = 10001;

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

// The signed URLs the engine would send for that many refreshes.
std::vector<std::string> signedFriendListUrls(int count) {
  ZAMyFriendListData data;
  std::vector<std::string> urls;
  for (int i = 0; i < count; ++i) {
    auto task = ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, kDemoUid);
    urls.push_back(ZERequestBuilder::build(data.getDataRequestForTask(task))->url());
  }
  return urls;
}

double plainCurlSeconds(const std::vector<std::string>& urls) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  auto start = std::chrono::steady_clock::now();
  for (const auto& url : urls) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (curl_easy_perform(curl) != CURLE_OK) std::abort();
  }
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  curl_easy_cleanup(curl);
  return seconds;
}

double engineSeconds(Waiter& waiter) {
  auto& engine = ZEEngine::sharedInstance();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRequests; ++i) {
    int before = waiter.answers;
    engine.addTask(ZETask::createWithSender(nullptr, "ZAMyFriendListData", 0, kDemoUid));
    base::RunLoop::main().runUntil([&] { return waiter.answers > before || waiter.failures > 0; }, 30);
    if (waiter.failures > 0) std::abort();
  }
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  engine.waitForDataThread();
  return seconds;
}

void BM_FriendListRefreshEngineVsCurl(benchmark::State& state) {
  world();
  auto waiter = std::make_shared<Waiter>();
  ZEEngine::sharedInstance().addDataObserver(waiter, "ZAMyFriendListData");
  const auto urls = signedFriendListUrls(kRequests);
  double engineTotal = 0, curlTotal = 0;
  for (auto _ : state) {
    double curl = plainCurlSeconds(urls);
    double engine = engineSeconds(*waiter);
    curlTotal += curl;
    engineTotal += engine;
    state.SetIterationTime(engine);
  }
  ZEEngine::sharedInstance().removeDataObserver(waiter);
  double runs = static_cast<double>(state.iterations());
  state.counters["engine_ms_per_1000"] = 1000 * engineTotal / runs;
  state.counters["curl_ms_per_1000"] = 1000 * curlTotal / runs;
  state.counters["ratio"] = engineTotal / curlTotal;
  state.counters["rss_MB"] = bench_support::residentMegabytes();
}
BENCHMARK(BM_FriendListRefreshEngineVsCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
